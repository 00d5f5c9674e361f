// The inventory settings page at "/inventory/settings": the organisation's stock-count variance
// threshold on one declared form with its save bar, and its ingredient categories (the default
// one marked) with a way to add one, rename one in its row and delete one.
#pragma once

#include "api/client/inventory_catalog.h"
#include "pages/form_page.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashListCard;
class DashSaveBar;
class DashTextInput;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::inventory {

// The variance threshold over the form host: its card, then what the page adds below it.
class InventoryThresholdForm : public pages::FormPage
{
public:
    InventoryThresholdForm(platform::ProviderContainer &container, QWidget *parent = nullptr);

    // The organisation the threshold saves to; none sends nothing.
    void setOrg(std::optional<QString> orgId) { m_orgId = std::move(orgId); }
    void addBelow(QWidget *widget);

protected:
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    [[nodiscard]] bool prepare() override { return m_orgId.has_value(); }

private:
    std::optional<QString> m_orgId;
};

class InventorySettingsPage : public QWidget
{
public:
    InventorySettingsPage(platform::ProviderContainer &container,
                          std::shared_ptr<platform::widgets::PageNavigator> navigator,
                          QWidget *parent = nullptr);
    ~InventorySettingsPage() override;

    [[nodiscard]] InventoryThresholdForm *thresholdForm() const { return m_threshold; }
    [[nodiscard]] pages::FormView *form() const { return m_threshold->form(); }
    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_threshold->saveBar(); }
    [[nodiscard]] state::FormDraft &draft() { return m_threshold->draft(); }
    [[nodiscard]] kit::DashTextInput *newCategoryName() const { return m_newName; }
    void saveThreshold() { m_threshold->save(); }
    void addCategory();
    // A category's row in rename mode with its name as typed; none leaves it.
    void editCategory(const std::optional<QString> &categoryId);
    void setEditedName(const QString &name);
    void renameCategory();
    void deleteCategory(const QString &categoryId);

private:
    void apply();
    void showCategories();
    void addRenameRow(QHBoxLayout *line, QWidget *row, const state::Translator &t);
    void addPackagingSwitch(QHBoxLayout *line, QWidget *row,
                            const api::IngredientCategory &category, bool canAdjust,
                            const state::Translator &t);
    void setPackaging(const QString &categoryId, bool packaging);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QString> m_orgId;
    QString m_categoriesShown;
    QList<api::IngredientCategory> m_listed;
    std::optional<std::pair<QString, QString>> m_inlineEdit;
    bool m_adding = false;
    bool m_renaming = false;
    InventoryThresholdForm *m_threshold = nullptr;
    kit::DashTextInput *m_newName = nullptr;
    kit::DashButton *m_add = nullptr;
    kit::DashListCard *m_categories = nullptr;
    QWidget *m_scaffold = nullptr;
    QWidget *m_noOrg = nullptr;
};

} // namespace velto::inventory
