// The payroll's money dialogs and reason prompts, each a declared form on the page layer's form
// dialog: reject, reopen, stop, waive and restore (a reason each), marking a payslip paid,
// overriding a rule's deduction, a pay line, a salary advance and its review, and the expense
// advances. Each opener answers its route; its result is true once the request went through.
#pragma once

#include "team/data/payroll_errors.h"

#include "api/client/staff_payroll.h"
#include "platform/provider_container.h"
#include "state/format/piastres.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::team {

// What a reject prompt sends with the reason; it must hold its values itself.
using ReasonSend
    = std::function<QCoro::Task<>(std::shared_ptr<api::DashboardApi> api, QString reason)>;

kit::DashOverlayRoute *showRejectDialog(QWidget *context, platform::ProviderContainer &container,
                                        const QString &title, const QString &hint,
                                        ReasonSend onReason, bool optional = false);
kit::DashOverlayRoute *showReopenDialog(QWidget *context, platform::ProviderContainer &container,
                                        const QString &periodId);
kit::DashOverlayRoute *showStopDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &adjustmentId, const QString &kind,
                                      const QString &line);
kit::DashOverlayRoute *showWaiveDialog(QWidget *context, platform::ProviderContainer &container,
                                       const QString &deductionId, const QString &line);
kit::DashOverlayRoute *showUnwaiveDialog(QWidget *context, platform::ProviderContainer &container,
                                         const QString &deductionId, const QString &line);

struct MarkPaidPerson
{
    QString employeeId;
    QString name;
    std::optional<QString> payMethod;
    state::Piastres netPiastres;
};

kit::DashOverlayRoute *showMarkPaidDialog(QWidget *context, platform::ProviderContainer &container,
                                          bool first, const QString &periodId,
                                          const MarkPaidPerson &person);
// `amount` is the deduction as a positive amount.
kit::DashOverlayRoute *showOverrideDialog(QWidget *context, platform::ProviderContainer &container,
                                          state::Piastres amount, const QString &deductionId,
                                          const QString &lineText);

// No employee: the dialog asks whom for.
kit::DashOverlayRoute *showAdjustmentDialog(QWidget *context,
                                            platform::ProviderContainer &container,
                                            bool bonus = true,
                                            const std::optional<QString> &employeeId = {});
kit::DashOverlayRoute *showRecordAdvanceDialog(QWidget *context,
                                               platform::ProviderContainer &container);
kit::DashOverlayRoute *showReviewAdvanceDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               const api::SalaryAdvance &advance);
kit::DashOverlayRoute *showExpenseAdvanceDialog(QWidget *context,
                                                platform::ProviderContainer &container);
kit::DashOverlayRoute *showCorrectExpenseTagDialog(QWidget *context,
                                                   platform::ProviderContainer &container,
                                                   const api::ExpenseAdvance &advance);

} // namespace velto::team
