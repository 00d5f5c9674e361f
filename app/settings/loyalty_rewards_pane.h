// The loyalty page's rewards tab: the reward catalogue of the organisation or of a branch, edited
// line by line on the host's lines (the cost as typed with its refusal under it, a problem of the
// item under its line, items picked from the menu, lines removed and moved); in a stamps
// programme the items that earn a stamp, likewise. Both lists are one declared form on the form
// host with one save bar, each list a write of its own: a refetch keeps unsaved edits, and after
// an own save the lines follow the service's answer.
#pragma once

#include "settings/data/loyalty_rewards.h"

#include "pages/form_lines.h"
#include "pages/form_page.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <boost/json/array.hpp>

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

// The tab's one form over both lists, with one save bar: the reward catalogue and, in a stamps
// programme, the items that earn a stamp. A save sends each list that changed, the rewards first,
// and a refused list has its reason under it.
class LoyaltyRewardsForm : public pages::FormPage
{
public:
    LoyaltyRewardsForm(platform::ProviderContainer &container, LoyaltyListContext context,
                       QWidget *parent = nullptr);

    [[nodiscard]] QList<RewardRow> rows() const;
    [[nodiscard]] pages::FormLines *lines() const { return m_lines; }
    // Shown while the branch shows the organisation's list and nothing is edited: saves it as
    // the branch's own.
    [[nodiscard]] kit::DashButton *saveOwnButton() const { return m_saveOwn; }
    [[nodiscard]] kit::DashTextInput *costField(int row) const;
    [[nodiscard]] std::optional<RewardProblem> problem(int row) const;
    // The rows differ from the last answers (a cost of 10.0 is the stored 10; the earning items'
    // order is none).
    [[nodiscard]] bool edited() const;
    // The row's cost as if typed.
    void setCost(int row, const QString &text);
    // The programme's unit or default cost changed.
    void programmeChanged(qint64 defaultCost);

    // The earning items: shown in a stamps programme, noted as inert while stamps count per order.
    void showEarning(bool shown, bool active);
    [[nodiscard]] QList<EarningRow> earningRows() const;
    [[nodiscard]] pages::FormLines *earningLines() const { return m_earningLines; }
    [[nodiscard]] QWidget *earningCard() const { return m_earningCard; }
    [[nodiscard]] kit::DashButton *earningSaveOwnButton() const { return m_earningSaveOwn; }

protected:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void stateChanged() override;

private:
    [[nodiscard]] pages::FormLinesSpec linesSpec(const state::Translator &t);
    [[nodiscard]] std::optional<pages::FormLineMark> mark(const pages::FormLine &line) const;
    void buildEarningCard(const state::Translator &t);
    [[nodiscard]] bool rewardsEdited() const;
    [[nodiscard]] bool earningEdited() const;
    // Sends the list shown as the branch's own.
    void saveOwn(bool rewards);

    LoyaltyListContext m_context;
    qint64 m_defaultCost = 1;
    bool m_inherited = false;
    std::optional<QList<api::MenuOptionItem>> m_menu;
    const void *m_seenMenu = nullptr;
    QList<api::RewardItem> m_snapshot;
    boost::json::array m_rewardsRecord;
    pages::FormLines *m_lines = nullptr;
    kit::DashButton *m_saveOwn = nullptr;

    bool m_earningShown = false;
    bool m_earningLoaded = false;
    bool m_earningInherited = false;
    QList<api::EarningItem> m_earningSnapshot;
    boost::json::array m_earningRecord;
    QWidget *m_earningCard = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_earningLoading = nullptr;
    QWidget *m_inert = nullptr;
    QWidget *m_earningInheritedNote = nullptr;
    pages::FormLines *m_earningLines = nullptr;
    kit::DashButton *m_earningSaveOwn = nullptr;
};

// The tab: loading, a failed read with its retry, or the notes and the form.
class LoyaltyRewardsPane : public QWidget
{
public:
    LoyaltyRewardsPane(platform::ProviderContainer &container, QString orgId,
                       std::optional<QString> branchId, bool canEdit, QWidget *parent = nullptr);

    [[nodiscard]] LoyaltyRewardsForm *rewards() const { return m_rewards; }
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
    std::optional<QString> m_shape;
};

} // namespace velto::settings
