// The attendance rules at "/staff/rules": the organisation's or one branch's late ladder, pay
// basis, excused-time policy and module rules on one declared form, a preview of what a late
// arrival costs a sample employee, a confirmation listing the changes, one save bar, and a
// branch's overrides it may hand back to the business.
#pragma once

#include "pages/resume_clock.h"
#include "team/data/rules_queries.h"
#include "team/data/rules_values.h"

#include "state/forms/form_draft.h"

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
class DashSaveBar;
class DashSelect;
} // namespace velto::kit

namespace velto::pages {
class FirstFrame;
class FormLines;
struct FormLinesSpec;
class FormView;
} // namespace velto::pages

namespace velto::team {

class RulesPreviewCard;
class SulvaneRefreshButton;

class AttendanceRulesView : public QWidget
{
public:
    AttendanceRulesView(platform::ProviderContainer &container,
                        std::shared_ptr<platform::widgets::PageNavigator> navigator,
                        QWidget *parent = nullptr);
    ~AttendanceRulesView() override;

    [[nodiscard]] state::FormDraft *draft() const { return m_draft.get(); }
    [[nodiscard]] pages::FormView *form() const { return m_form; }
    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_saveBar; }
    [[nodiscard]] RulesPreviewCard *preview() const { return m_preview; }
    [[nodiscard]] pages::FormLines *ladder() const { return m_ladder; }
    [[nodiscard]] const std::optional<QString> &branchId() const { return m_branchId; }
    [[nodiscard]] const QStringList &inherit() const { return m_inherit; }
    [[nodiscard]] bool saving() const { return m_saving; }
    // Whether cards of the form are still to come (the form is built over several turns).
    [[nodiscard]] bool building() const;
    [[nodiscard]] bool dirty() const;
    // The problems shown now, in field order.
    [[nodiscard]] std::map<RulesField, RulesProblem> shownProblems() const;
    [[nodiscard]] QString saveMessage() const;

    void setScope(const std::optional<QString> &branchId);
    void save();
    void discard();
    void toggleInherit(const QString &key);
    void chooseCover(const QString &choice);
    void followBusiness();
    void resumed();

private:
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
    std::unique_ptr<state::FormDraft> m_draft;
    RulesValues m_stored;
    QStringList m_inherit;
    bool m_pinCover = false;
    std::set<RulesField> m_touched;
    StaffSettings m_seededFrom;
    std::optional<std::pair<std::optional<QString>, bool>> m_seededFor;
    bool m_justSaved = false;
    bool m_saving = false;
    bool m_rosterRight = false;
    PayExample m_example;
    QList<api::BranchRules> m_branches;
    std::set<QString> m_listened;

    SulvaneRefreshButton *m_refresh = nullptr;
    kit::DashSelect *m_scope = nullptr;
    QWidget *m_host = nullptr;
    QVBoxLayout *m_hostColumn = nullptr;
    QPointer<QWidget> m_body;
    // The note that the rules were never saved, while the form built with it stands.
    QPointer<QWidget> m_firstUse;
    QWidget *m_formBody = nullptr; // the cards; the form view stands hidden inside it
    QVBoxLayout *m_formColumn = nullptr;
    // The cards come over several turns, each after the loop has rested.
    QTimer *m_nextCard = nullptr;
    int m_cardsBuilt = 0;
    std::vector<QPointer<QWidget>> m_unshown; // made, to show in the next turn
    pages::FormView *m_form = nullptr;
    QWidget *m_parked = nullptr; // fields of the form this scope does not show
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
    kit::DashSaveBar *m_saveBar = nullptr;
    QString m_hiddenState;
    // Opened with the rules already read, the form waits for the view's first frame.
    pages::FirstFrame *m_frame = nullptr;
};

// The page behind the team page gate: shown to users who may view or edit the rules.
[[nodiscard]] QWidget *
attendanceRulesPage(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent);

} // namespace velto::team
