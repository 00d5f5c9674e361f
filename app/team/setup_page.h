// The team set-up at "/staff/setup": four steps an organisation needs before attendance and
// payroll work (every branch pinned, someone active, an active shift, the rules saved once),
// with the progress the reads give, free movement between the steps, and each step's own
// component. The page writes nothing itself.
#pragma once

#include "pages/resume_clock.h"
#include "team/data/setup_data.h"

#include "state/modules/state.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
}

namespace velto::pages {
class FirstFrame;
class ReadMarkLine;
} // namespace velto::pages

namespace velto::team {

class SetupBranchesStep;
class SetupPeopleStep;
class SetupRulesStep;
class SetupShiftsStep;
class SetupStepper;
class SulvaneRefreshButton;

class TeamSetupView : public QWidget
{
    Q_OBJECT
public:
    TeamSetupView(platform::ProviderContainer &container,
                  std::shared_ptr<platform::widgets::PageNavigator> navigator,
                  QWidget *parent = nullptr);
    ~TeamSetupView() override;

    [[nodiscard]] const std::optional<state::SetupStep> &current() const { return m_current; }
    void choose(state::SetupStep step);
    void resumed();

    // Whether the steps not shown have their rows too (a rest after the first are built).
    [[nodiscard]] bool everyStepFilled() const { return m_othersDue; }
    [[nodiscard]] SetupBranchesStep *branchesStep() const { return m_branches; }
    [[nodiscard]] SetupRulesStep *rulesStep() const { return m_rules; }

private:
    void apply();
    // The body for what is loaded: waiting, failed, or the steps once the first frame is out.
    void present();
    void showBody(QWidget *body);
    [[nodiscard]] QWidget *buildContent();
    void showStep();
    void fillSteps(state::SetupStep current);
    [[nodiscard]] QString branchName(const std::optional<QString> &id) const;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    pages::ResumeClock m_resume;
    std::optional<state::SetupStep> m_current;
    state::SetupProgress m_progress;
    TeamSetupData m_data;
    bool m_mayEdit = false;
    QString m_language;
    bool m_listening = false;
    QString m_bodyState;

    SulvaneRefreshButton *m_refresh = nullptr;
    QLabel *m_subtitle = nullptr;
    QVBoxLayout *m_host = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_content;
    SetupStepper *m_stepper = nullptr;
    QWidget *m_complete = nullptr;
    // Whether the completion panel was shown or hidden once: only a change after is told.
    bool m_completeSeen = false;
    QWidget *m_card = nullptr;
    QLabel *m_stepOf = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
    kit::DashButton *m_back = nullptr;
    QLabel *m_comeBack = nullptr;
    kit::DashButton *m_next = nullptr;
    SetupBranchesStep *m_branches = nullptr;
    SetupPeopleStep *m_people = nullptr;
    SetupShiftsStep *m_shifts = nullptr;
    SetupRulesStep *m_rules = nullptr;
    std::array<QWidget *, 4> m_stepBodies{};
    // The rows are built once the page's first frame is out, the steps not shown a rest later.
    pages::FirstFrame *m_framed = nullptr;
    bool m_othersDue = false;
};

// The page behind the team page gate: shown to users who may edit the rules.
[[nodiscard]] QWidget *teamSetupPage(platform::ProviderContainer &container,
                                     std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                     QWidget *parent);

} // namespace velto::team
