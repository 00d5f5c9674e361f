// The loyalty page's rewards tab: the reward catalogue of the organisation or of a branch, edited
// row by row (the cost as typed, a problem under each row, items added from the menu, rows
// removed) and saved whole with the one save bar; in a stamps programme the items that earn a
// stamp, likewise. Both are declared forms on the form host: a refetch keeps unsaved edits, and
// after an own save the rows follow the service's answer.
#pragma once

#include "settings/data/loyalty_rewards.h"
#include "settings/loyalty_item_picker.h"

#include "pages/form_page.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashTextInput;
} // namespace velto::kit

namespace velto::settings {

// What both list forms share: the scope, the menu once read and the right to edit.
struct LoyaltyListContext
{
    QString orgId;
    std::shared_ptr<RewardFormScope> scope;
    bool canEdit = false;
};

class LoyaltyRewardsForm : public pages::FormPage
{
public:
    LoyaltyRewardsForm(platform::ProviderContainer &container, LoyaltyListContext context,
                       QWidget *parent = nullptr);

    [[nodiscard]] QList<RewardRow> rows() const;
    [[nodiscard]] LoyaltyItemPicker *picker() const { return m_picker; }
    // Shown while the branch shows the organisation's list and nothing is edited: saves it as
    // the branch's own.
    [[nodiscard]] kit::DashButton *saveOwnButton() const { return m_saveOwn; }
    [[nodiscard]] kit::DashTextInput *costField(int row) const;
    [[nodiscard]] std::optional<RewardProblem> problem(int row) const;
    // The rows differ from the last answer (a cost of 10.0 is the stored 10).
    [[nodiscard]] bool edited() const;
    void setCost(int row, const QString &text);
    void removeRow(int row);
    void addItem(const QString &itemId);
    // The programme's unit or default cost changed.
    void programmeChanged(qint64 defaultCost);

protected:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] bool prepare() override;
    void stateChanged() override;

private:
    void setRows(const QList<RewardRow> &rows);
    void showPicker();
    void showRows(const QVariant &value);
    void buildRows();
    void showProblems();
    [[nodiscard]] std::optional<QList<api::MenuOptionItem>> menu() const;

    LoyaltyListContext m_context;
    qint64 m_defaultCost = 1;
    bool m_inherited = false;
    std::optional<QList<api::MenuOptionItem>> m_menu;
    QList<api::RewardItem> m_snapshot;
    QList<RewardRow> m_shown;
    QList<int> m_keys;
    int m_nextKey = 0;
    bool m_keysKept = false; // the rows changed by an edit here: their keys were adjusted
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    QPointer<QWidget> m_rowsContent;
    LoyaltyItemPicker *m_picker = nullptr;
    kit::DashButton *m_saveOwn = nullptr;
    struct Line
    {
        QPointer<kit::DashTextInput> cost;
        QPointer<QLabel> unit;
        QPointer<QWidget> problemLine;
        QPointer<QLabel> problemText;
    };
    std::vector<Line> m_lines;
};

class LoyaltyEarningForm : public pages::FormPage
{
public:
    LoyaltyEarningForm(platform::ProviderContainer &container, LoyaltyListContext context,
                       bool active, QWidget *parent = nullptr);

    [[nodiscard]] QList<EarningRow> rows() const;
    [[nodiscard]] LoyaltyItemPicker *picker() const { return m_picker; }
    [[nodiscard]] kit::DashButton *saveOwnButton() const { return m_saveOwn; }
    void removeRow(int row);
    void addItem(const QString &itemId);
    void setActive(bool active);

protected:
    void follow() override;
    [[nodiscard]] bool prepare() override;
    void stateChanged() override;

private:
    void showRows(const QVariant &value);
    void showPicker();

    LoyaltyListContext m_context;
    bool m_loaded = false;
    bool m_inherited = false;
    QList<api::MenuOptionItem> m_menu;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    QPointer<QWidget> m_rowsContent;
    QLabel *m_summary = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_inert = nullptr;
    QWidget *m_inheritedNote = nullptr;
    LoyaltyItemPicker *m_picker = nullptr;
    kit::DashButton *m_saveOwn = nullptr;
};

// The tab: loading, a failed read with its retry, or the notes and the two forms.
class LoyaltyRewardsPane : public QWidget
{
public:
    LoyaltyRewardsPane(platform::ProviderContainer &container, QString orgId,
                       std::optional<QString> branchId, bool canEdit, QWidget *parent = nullptr);

    [[nodiscard]] LoyaltyRewardsForm *rewards() const { return m_rewards; }
    [[nodiscard]] LoyaltyEarningForm *earning() const { return m_earning; }
    // Takes over the rows edited in the pane made before it (another language's).
    void takeEdits(const LoyaltyRewardsPane &from);

private:
    void update();

    platform::widgets::ProviderWatcher m_watcher;
    LoyaltyListContext m_context;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_state; // the skeleton or the error while there is no form
    QPointer<QWidget> m_inheritedNote;
    QPointer<QLabel> m_anyItem;
    QPointer<LoyaltyRewardsForm> m_rewards;
    QPointer<LoyaltyEarningForm> m_earning;
    std::optional<QString> m_shape;
};

} // namespace velto::settings
