// The new item's price or sizes: one price while the item has one size, else a row per size with
// its label, price and remove button, and the problems of each row under it. It holds the rows
// and tells whoever listens when they change.
#pragma once

#include "menu/data/item_create.h"

#include "platform/provider_container.h"
#include "state/i18n/strings.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashIconButton;
class DashSectionHeader;
class DashTextField;
} // namespace velto::kit

namespace velto::menu {

class MenuPriceField;

class ItemSizesSection : public QWidget
{
public:
    explicit ItemSizesSection(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~ItemSizesSection() override;

    [[nodiscard]] const QList<ItemSizeRow> &sizes() const { return m_sizes; }
    // The rows changed; a price alone changes no row's label.
    void setOnChanged(std::function<void(bool priceOnly)> changed)
    {
        m_onChanged = std::move(changed);
    }
    // Enter in a label or price.
    void setOnSubmit(std::function<void()> submit) { m_onSubmit = std::move(submit); }

    // Another set of rows (an edited item's stored sizes), keyed by newKey().
    void seed(QList<ItemSizeRow> rows);
    [[nodiscard]] int newKey() { return m_nextKey++; }
    void add();
    void remove(int key);
    void setLabel(int key, const QString &label);
    void setPrice(int key, const QString &price);
    // The rows' problems a save found, each under its row until that row is edited.
    void showProblems(ItemFormProblems problems);
    void focusFirstProblem();

    [[nodiscard]] kit::DashSectionHeader *title() const { return m_sizesTitle; }
    [[nodiscard]] kit::DashButton *addButton() const { return m_addSize; }
    [[nodiscard]] QLabel *error() const { return m_sizesError; }
    [[nodiscard]] kit::DashTextField *labelField(int key) const;
    [[nodiscard]] MenuPriceField *priceField(int key) const;
    [[nodiscard]] kit::DashIconButton *removeButton(int key) const;

private:
    struct SizeRef
    {
        QPointer<kit::DashTextField> label;
        QPointer<MenuPriceField> price;
        QPointer<kit::DashIconButton> remove;
    };

    void build();
    void refresh();
    void changed(bool priceOnly);
    void submitted();

    platform::ProviderContainer &m_container;
    state::Translator m_t;
    QString m_currency;
    int m_nextKey = 1;
    QList<ItemSizeRow> m_sizes;
    ItemFormProblems m_problems;
    std::function<void(bool)> m_onChanged;
    std::function<void()> m_onSubmit;
    QString m_sizesShape;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_sizesBox = nullptr;
    kit::DashSectionHeader *m_sizesTitle = nullptr;
    kit::DashButton *m_addSize = nullptr;
    QLabel *m_sizesError = nullptr;
    QHash<int, SizeRef> m_refs;
};

} // namespace velto::menu
