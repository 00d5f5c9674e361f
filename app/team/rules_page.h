// The attendance rules at "/staff/rules": the organisation's or one branch's late ladder, pay
// basis, excused-time policy and module rules on one declared form saved in place through the
// form host (its bar, leave guard and single save), a preview of what a late arrival costs a
// sample employee, a confirmation listing the changes, and a branch's overrides it may hand back
// to the business.
#pragma once

#include "pages/resume_clock.h"
#include "team/data/rules_queries.h"
#include "team/data/rules_values.h"

#include "pages/form_page.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashChoiceChip;
class DashSelect;
} // namespace velto::kit

namespace velto::pages {
class FirstFrame;
class FormLines;
struct FormLinesSpec;
class FormView;
class ReadMarkLine;
} // namespace velto::pages

namespace velto::team {

class AttendanceRulesView;
class RulesPreviewCard;
class SulvaneRefreshButton;

// The rules' form on the form host, made again for each scope and edit right. The cards stand in
// its column; what the page holds beside the form (rules a branch hands back, a pinned cover
// mode) counts as an edit; a press first checks the rules, then asks to confirm the changes,
// and sends the body the scope writes.
class AttendanceRulesForm : public pages::FormPage
{
public:
    AttendanceRulesForm(platform::ProviderContainer &container, AttendanceRulesView &view,
                        bool readOnly);

    // A card at the end of the column, before the bar's room.
    void addCard(QWidget *card);
    // Shows cards added hidden, the column laid out once for them all.
    void showCards(const std::vector<QPointer<QWidget>> &cards);
    // Edits unsaved, the form's or beside it.
    [[nodiscard]] bool edited() const { return barState().dirty; }
    // The page's own state beside the form changed: the bar follows, and a refused press may go
    // again.
    void besideChanged();
    // What the page shows beside the form changed (a problem now shown): the bar follows.
    void refreshBar() { stateChanged(); }
    [[nodiscard]] bool editsToLose() const override;

protected:
    void changed(const QString &key) override;
    void discarded() override;
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    [[nodiscard]] BarState barState() const override;
    void finished(const QString &toast) override;

private:
    AttendanceRulesView &m_view;
    bool m_readOnly;
    // The press the user confirmed goes on past the question; one asks at a time.
    bool m_confirmed = false;
    bool m_asking = false;
    std::optional<boost::json::object> m_body;
    boost::json::object m_keyedBody; // what the submission's key was minted for
};

class AttendanceRulesView : public QWidget
{
public:
    AttendanceRulesView(platform::ProviderContainer &container,
                        std::shared_ptr<platform::widgets::PageNavigator> navigator,
                        QWidget *parent = nullptr);
    ~AttendanceRulesView() override;

    // The form of the scope shown, none before the rules are read.
    [[nodiscard]] AttendanceRulesForm *rulesForm() const { return m_rules; }
    [[nodiscard]] RulesPreviewCard *preview() const { return m_preview; }
    [[nodiscard]] pages::FormLines *ladder() const { return m_ladder; }
    [[nodiscard]] const std::optional<QString> &branchId() const { return m_branchId; }
    [[nodiscard]] const QStringList &inherit() const { return m_inherit; }
    // Whether cards of the form are still to come (the form is built over several turns, once the
    // view's first frame is out).
    [[nodiscard]] bool building() const;
    // The problems shown now, in field order.
    [[nodiscard]] std::map<RulesField, RulesProblem> shownProblems() const;

    void setScope(const std::optional<QString> &branchId);
    void toggleInherit(const QString &key);
    void chooseCover(const QString &choice);
    void followBusiness();
    void resumed();

private:
    friend class AttendanceRulesForm;
    struct Loaded;

    void apply();
    [[nodiscard]] Loaded loaded();
    void seed(const StaffSettings &settings, bool mayEdit, bool rebuild);
    void buildForm(bool mayEdit);
    // Makes the next card (hidden) or shows the ones made; false once all stand.
    bool buildNext();
    void buildLadderCard();
    [[nodiscard]] pages::FormLinesSpec ladderSpec();
    [[nodiscard]] QWidget *buildBranchCard();
    [[nodiscard]] QWidget *buildPayBasisCard();
    [[nodiscard]] QWidget *buildPoliciesCard();
    [[nodiscard]] QWidget *buildSulvaneCard(bool rosterRight);
    [[nodiscard]] QWidget *buildCoverTiles();
    void buildModeEditors(bool rosterRight);
    [[nodiscard]] QWidget *take(const QString &key);
    void park(const QString &key);
    void changed(const QString &key);
    // The form went back to its record: what the page held beside it goes too.
    void besideDropped();
    // Checks the rules and makes the scope's body; none when there is nothing to send (told).
    [[nodiscard]] std::optional<boost::json::object> bodyToSend();
    // Asks to confirm the changes when they need it; `answered` is told whether the user
    // confirmed. False when nothing is asked.
    bool confirmFirst(std::function<void(bool confirmed)> answered);
    [[nodiscard]] QString barMessage(bool edited) const;
    [[nodiscard]] bool neverSaved() const;
    void refreshCards();
    void refreshBranchCard();
    void showBody(QWidget *body);
    [[nodiscard]] PayExample example() const;
    [[nodiscard]] QStringList overridden() const;
    [[nodiscard]] QString branchName() const;
    [[nodiscard]] QString words(const RulesProblem &problem) const;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    pages::ResumeClock m_resume;

    std::optional<QString> m_branchId;
    RulesValues m_stored;
    QStringList m_inherit;
    bool m_pinCover = false;
    std::set<RulesField> m_touched;
    StaffSettings m_seededFrom;
    std::optional<std::pair<std::optional<QString>, bool>> m_seededFor;
    bool m_justSaved = false;
    bool m_rosterRight = false;
    PayExample m_example;
    QList<api::BranchRules> m_branches;
    std::set<QString> m_listened;

    SulvaneRefreshButton *m_refresh = nullptr;
    kit::DashSelect *m_scope = nullptr;
    QWidget *m_host = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QVBoxLayout *m_hostColumn = nullptr;
    QPointer<QWidget> m_body;
    // The note that the rules were never saved, while the form built with it stands.
    QPointer<QWidget> m_firstUse;
    // The cards on the form; its view stands hidden inside it.
    AttendanceRulesForm *m_rules = nullptr;
    // The cards come over several turns, each after the loop has rested.
    QTimer *m_nextCard = nullptr;
    int m_cardsBuilt = 0;
    std::vector<QPointer<QWidget>> m_unshown; // made, to show in the next turn
    QWidget *m_parked = nullptr;              // fields of the form this scope does not show
    bool m_readOnly = true;
    std::map<QString, kit::DashChoiceChip *> m_coverTiles;
    QWidget *m_chips = nullptr;
    QLabel *m_branchNone = nullptr;
    kit::DashButton *m_follow = nullptr;
    pages::FormLines *m_ladder = nullptr;
    QLabel *m_tierProblem = nullptr;
    RulesPreviewCard *m_preview = nullptr;
    QWidget *m_branchCard = nullptr;
    QLabel *m_moduleProblem = nullptr;
    QString m_hiddenState;
    // Opened with the rules already read, the form waits for the view's first frame.
    pages::FirstFrame *m_frame = nullptr;
    bool m_heldForFrame = false;
};

// The page behind the team page gate: shown to users who may view or edit the rules.
[[nodiscard]] QWidget *
attendanceRulesPage(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent);

} // namespace velto::team
