// The payroll at "/staff/payroll": the current pay period (or an older one still to settle) with
// its phase as three steps, the people still lacking a salary, its four figures and its
// payslips, and the approval that moves an open period on.
#pragma once

#include "team/data/payroll_lines.h"
#include "team/resume_clock.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::team {

class SulvaneRefreshButton;

// The next thing to do in a period's phase, as its text key.
[[nodiscard]] QString payrollNextKey(PayPhase phase, qint64 blocked, qint64 paid, qint64 people);
// A step's state against the phase: done, current or to come.
enum class StepState { Done, Current, ToCome };
[[nodiscard]] StepState payrollStepState(int step, PayPhase phase);

class PayrollBody : public QWidget
{
public:
    PayrollBody(platform::ProviderContainer &container,
                std::shared_ptr<platform::widgets::PageNavigator> navigator,
                QWidget *parent = nullptr);

    [[nodiscard]] kit::DashButton *approveButton() const { return m_approve; }
    void approve();
    void resumed();

private:
    void apply();
    [[nodiscard]] QWidget *buildSteps(PayPhase phase, qint64 blocked, qint64 paid, qint64 people);
    [[nodiscard]] QWidget *buildNotice(const QString &title, const QString &body, QWidget *action,
                                       const QString &name, bool warning);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    StaffResumeClock m_resume;
    SulvaneRefreshButton *m_refresh = nullptr;
    QWidget *m_phase = nullptr; // holds the phase pill
    kit::DashButton *m_approve = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_column = nullptr;
    QString m_signature;
};

[[nodiscard]] QWidget *payrollPage(platform::ProviderContainer &container,
                                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                   QWidget *parent);

} // namespace velto::team
