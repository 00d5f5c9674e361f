/*
 * Opens the payroll dialogs and sends what they collect. Each show function gives
 * showPayrollDialog a factory that builds a form dialog on the route it receives. Reject, reopen,
 * stop, waive and unwaive share ReasonDialog and differ in their texts and in the callback that
 * sends the reason. Marking paid and overriding have dialogs of their own, which follow the live
 * payroll read and supply their own save. A save runs one of the coroutines below, which awaits
 * the request and returns the message to show.
 */
#include "team/payroll_dialogs.h"

#include "pages/declared_dialogs.h"
#include "team/data/payroll_forms.h"
#include "team/data/payroll_queries.h"
#include "team/data/team_format.h"
#include "team/payroll_frame.h"

#include "pages/form_view.h"

#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

namespace velto::team {

namespace {

// The reason the prompt's body holds.
QString reasonOf(const boost::json::object &body)
{
    // A missing key and a value that is not a string both give an empty text, so the callback that
    // receives it cannot tell them from a reason left blank.
    const boost::json::value *reason = body.if_contains("reason");
    if (!reason || !reason->is_string())
        return {};
    // The length is passed along, so the text does not end early at a null character inside it.
    return QString::fromUtf8(reason->get_string().data(), qsizetype(reason->get_string().size()));
}

// Runs the prompt's callback with the reason taken out of the form's body. The parameters are
// taken by value because the coroutine goes on after its caller's variables are gone. If the
// callback throws, the co_return is not reached and no done message comes out.
QCoro::Task<pages::FormSaved> sendReason(std::shared_ptr<api::DashboardApi> api, ReasonSend send,
                                         boost::json::object body, QString done)
{
    auto sending = send(std::move(api), reasonOf(body));
    co_await std::move(sending);
    co_return pages::FormSaved{std::nullopt, done, {}};
}

// Reopening is a status change: the period is set back to "draft", with the reason beside it. The
// response is dropped, as the caller needs only to know that the request ended without an
// exception.
QCoro::Task<> sendReopen(std::shared_ptr<api::DashboardApi> api, QString periodId, QString reason)
{
    api::PeriodStatusRequest body;
    body.reason = std::move(reason);
    body.status = QStringLiteral("draft");
    auto request = api->staff().setPeriodStatus(std::move(body), std::move(periodId));
    (void)co_await std::move(request);
}

// The id and the kind are both plain strings and travel outside the body, which holds the reason
// alone. Swapping them would compile and address another adjustment.
QCoro::Task<> sendStop(std::shared_ptr<api::DashboardApi> api, QString id, QString kind,
                       QString reason)
{
    api::StopAdjustment body;
    body.reason = std::move(reason);
    auto request = api->staff().stopAdjustment(std::move(body), std::move(id), std::move(kind));
    (void)co_await std::move(request);
}

// Serves both directions, since the two requests take the same body and id: `waive` true calls
// waiveDeduction and false calls unwaiveDeduction.
QCoro::Task<> sendWaive(std::shared_ptr<api::DashboardApi> api, QString id, bool waive,
                        QString reason)
{
    api::WaiveDeductionRequest body;
    body.reason = std::move(reason);
    if (waive) {
        auto request = api->staff().waiveDeduction(std::move(body), std::move(id));
        (void)co_await std::move(request);
    } else {
        auto request = api->staff().unwaiveDeduction(std::move(body), std::move(id));
        (void)co_await std::move(request);
    }
}

QCoro::Task<pages::FormSaved> sendMarkPaid(std::shared_ptr<api::DashboardApi> api,
                                           boost::json::object body, QString periodId,
                                           QString employeeId, QString done)
{
    // The request takes the employee before the period, the reverse of this function's own
    // parameters. Both are strings, so the compiler would not notice a swap.
    auto request = api->staff().markPaid(state::requestOf<api::MarkPaid>(body),
                                         std::move(employeeId), std::move(periodId));
    (void)co_await std::move(request);
    co_return pages::FormSaved{std::nullopt, done, {}};
}

// Unlike the reason prompts, this turns the form's whole body into the request type, so the form's
// keys have to fit what requestOf reads.
QCoro::Task<pages::FormSaved> sendOverride(std::shared_ptr<api::DashboardApi> api,
                                           boost::json::object body, QString id, QString done)
{
    auto request = api->staff().overrideDeduction(
        state::requestOf<api::OverrideDeductionRequest>(body), std::move(id));
    (void)co_await std::move(request);
    co_return pages::FormSaved{std::nullopt, done, {}};
}

// The host comes named at each prompt's own opening, where a scan of the sources reads it.
struct ReasonPrompt
{
    // Handed over without the prompt's save: reasonHost() sets that on a copy, replacing whatever
    // save was there.
    pages::FormHostSpec host;
    QString title;
    QString hint;
    QString actionLabel;
    QString doneMessage;
    bool destructive = false;
    // Passed to payrollReasonForm when the form is built. It stands right after another bool in a
    // struct filled by position, so the two are easily swapped.
    bool optional = false;
    // Empty when the reason field needs no description of its own.
    QString reasonHint;
    // Receives the API and the reason, and carries in its captures whatever else the request
    // needs, such as a period or deduction id.
    ReasonSend send;
};

// The dialog behind the prompts that ask for nothing but a reason. The prompt is read only during
// construction and no reference to it is kept, so it need not outlive the constructor.
class ReasonDialog final : public pages::FormDialog
{
public:
    ReasonDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                 const ReasonPrompt &prompt)
        : FormDialog(
            container, route, payrollReasonForm(prompt.optional), reasonHost(prompt),
            payrollFrame(prompt.title, prompt.hint, prompt.actionLabel, prompt.destructive))
    {
        if (!prompt.reasonHint.isEmpty())
            form()->setDescription(payrollKeys::reason, prompt.reasonHint);
    }

private:
    // Static because it is called while the base class's arguments are being worked out, when no
    // member of this object exists yet.
    static pages::FormHostSpec reasonHost(const ReasonPrompt &prompt)
    {
        pages::FormHostSpec host = prompt.host;
        // Holds its own copies of the callback and the message, as a save happens long after the
        // prompt is gone.
        host.save = [send = prompt.send, done = prompt.doneMessage](
                        std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
            // `send` and `done` are copied rather than moved out, so a second save after a failed
            // one still has them.
            return sendReason(std::move(api), send, std::move(body), done);
        };
        return host;
    }
};

kit::DashOverlayRoute *showReasonPrompt(QWidget *context, platform::ProviderContainer &container,
                                        ReasonPrompt prompt)
{
    // The prompt is copied into the factory, while the container is held by reference and has to
    // outlive the dialog.
    return showPayrollDialog(context, [&container, prompt](kit::DashOverlayRoute *route) {
        return new ReasonDialog(container, route, prompt);
    });
}

// Confirms that one person was paid by hand. It keeps the person as given at opening and a second
// copy brought up to date from the live read, so the name, amount and method on show can change
// while the dialog is open. The period and the employee it saves for stay fixed.
class MarkPaidDialog final : public pages::FormDialog
{
public:
    MarkPaidDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route, bool first,
                   QString periodId, MarkPaidPerson person)
        : FormDialog(
            container, route, markPaidForm(),
            payrollHost(container, QStringLiteral("payroll-mark-paid")),
            payrollFrame(container.read(state::tProvider)(QStringLiteral("sulvane.markPaidTitle"),
                                                          textArgs({{"name", person.name}})),
                         QString(),
                         container.read(state::tProvider)(QStringLiteral("sulvane.markPaid"))))
        , m_first(first)
        , m_periodId(std::move(periodId))
        , m_person(std::move(person))
    {
        // The base constructor cannot reach this override, because the derived part does not exist
        // yet while it runs. The first fill and the first watches are therefore made here, once
        // the members are set.
        MarkPaidDialog::follow();
    }

    [[nodiscard]] const MarkPaidPerson &shownPerson() const { return m_shown; }

protected:
    std::optional<pages::FormSave> saving() override
    {
        // The ids are copied into the save, so it does not reach back into the dialog. follow()
        // never changes the employee id, so this is still the person the dialog was opened for.
        return pages::FormSave(
            [periodId = m_periodId, employeeId = m_shown.employeeId,
             done = m_container.read(state::tProvider)(QStringLiteral("sulvane.markedPaid"))](
                std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                return sendMarkPaid(std::move(api), std::move(body), periodId, employeeId, done);
            });
    }

private:
    // The person and the hint follow the live read of the dialog's own period.
    void follow() override
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        const state::DashFormat format = m_watcher.watch(state::formatProvider);
        const PayrollShown shown = m_watcher.watch(payrollShownProvider);
        // Starts again from the opening values each time. If the live read has moved to another
        // period or no longer has the person's row, the dialog falls back to these instead of
        // keeping the last live ones.
        m_shown = m_person;
        bool first = m_first;
        // The live read may be showing a different period, whose amount for the same employee
        // would be the wrong one here.
        if (shown.period && shown.period->id == m_periodId) {
            for (const SlipRow &row : shown.rows) {
                if (row.employeeId != m_person.employeeId)
                    continue;
                m_shown.name = row.name;
                m_shown.netPiastres = row.netPiastres;
                const auto employee = shown.employees.constFind(row.employeeId);
                // An employee missing from the live map leaves the method unset, even if one was
                // known at opening.
                m_shown.payMethod = employee == shown.employees.constEnd()
                                        ? std::nullopt
                                        : std::optional<QString>(employee->payMethod);
                // Replaces the answer given at opening. With a count of 0 this is the first
                // payment by hand and the longer-known hint gives way to markPaidFirst; with 1 or
                // more markPaidHint is shown.
                first = shown.handPaidCount == 0;
                break;
            }
        }
        // Once the user has touched the form, a refresh must not overwrite the method they chose.
        if (!touched())
            fill(payrollKeys::method, markPaidMethodOf(m_shown.payMethod));
        setTitles(t(QStringLiteral("sulvane.markPaidTitle"), textArgs({{"name", m_shown.name}})),
                  QString());
        // Two sentences joined by a space: the amount with the name, then the hint that depends on
        // whether anyone was paid by hand before.
        setHint(
            t(QStringLiteral("sulvaneOps.markPaidAmount"),
              textArgs({{"amount", format.fmtMoney(m_shown.netPiastres)}, {"name", m_shown.name}}))
            + u' '
            + t(first ? QStringLiteral("sulvaneOps.markPaidFirst")
                      : QStringLiteral("sulvane.markPaidHint")));
    }

    // The answer at opening, used while the live read has no matching row.
    bool m_first;
    QString m_periodId;
    MarkPaidPerson m_person;
    // What is on show now, worked out anew by each follow().
    MarkPaidPerson m_shown;
};

// Sets another amount for one deduction. The title keeps the line text given at opening; only the
// proposed amount follows the live read.
class OverrideDialog final : public pages::FormDialog
{
public:
    OverrideDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                   state::Piastres amount, QString deductionId, const QString &lineText)
        : FormDialog(
            container, route, overrideForm(),
            payrollHost(container, QStringLiteral("payroll-override")),
            payrollFrame(container.read(state::tProvider)(QStringLiteral("sulvane.overrideTitle"),
                                                          textArgs({{"line", lineText}})),
                         container.read(state::tProvider)(QStringLiteral("sulvane.overrideHint")),
                         container.read(state::tProvider)(QStringLiteral("sulvane.override"))))
        , m_amount(amount)
        , m_deductionId(std::move(deductionId))
    {
        // Called here for the same reason as in MarkPaidDialog: the base constructor cannot
        // dispatch to it.
        OverrideDialog::follow();
    }

protected:
    std::optional<pages::FormSave> saving() override
    {
        return pages::FormSave(
            [id = m_deductionId,
             done = m_container.read(state::tProvider)(QStringLiteral("sulvane.overridden"))](
                std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                return sendOverride(std::move(api), std::move(body), id, done);
            });
    }

private:
    // Until touched, the amount is the deduction's as the live read has it now.
    void follow() override
    {
        // Watched before the touched() test, so the read is made on each call, even when the
        // amount is no longer refilled.
        const PayrollShown shown = m_watcher.watch(payrollShownProvider);
        if (!touched())
            fill(payrollKeys::amount,
                 payrollPoundsText(overrideAmountOf(shown.rows, m_deductionId, m_amount)));
    }

    // The amount at opening, handed to overrideAmountOf together with the live rows.
    state::Piastres m_amount;
    QString m_deductionId;
};

} // namespace

// The one reason prompt whose request comes from the caller, through onReason. The caller also
// decides on the title, the hint and whether the reason may be left out; the button, the done
// message and the note on the reason field are the same for each use.
kit::DashOverlayRoute *showRejectDialog(QWidget *context, platform::ProviderContainer &container,
                                        const QString &title, const QString &hint,
                                        ReasonSend onReason, bool optional)
{
    const state::Translator t = container.read(state::tProvider);
    return showReasonPrompt(
        context, container,
        ReasonPrompt{payrollHost(container, QStringLiteral("payroll-reject-prompt"),
                                 PayrollErrorContext{false, ReasonFor::Decline}),
                     title, hint, t(QStringLiteral("common.reject")),
                     t(QStringLiteral("staff.decisionSaved")), true, optional,
                     t(QStringLiteral("sulvaneOps.reasonSeen")), std::move(onReason)});
}

kit::DashOverlayRoute *showReopenDialog(QWidget *context, platform::ProviderContainer &container,
                                        const QString &periodId)
{
    const state::Translator t = container.read(state::tProvider);
    // The two bools are destructive and then optional, so this prompt is marked as destructive and
    // its reason as required. The empty text after them leaves the reason field without a
    // description.
    return showReasonPrompt(
        context, container,
        ReasonPrompt{payrollHost(container, QStringLiteral("payroll-reopen-prompt")),
                     t(QStringLiteral("sulvane.reopenTitle")),
                     t(QStringLiteral("sulvane.reopenHint")) + u' '
                         + t(QStringLiteral("sulvane.reopenReason")),
                     t(QStringLiteral("sulvane.reopen")), t(QStringLiteral("sulvane.reopened")),
                     true, false, QString(),
                     [periodId](std::shared_ptr<api::DashboardApi> api, QString reason) {
                         return sendReopen(std::move(api), periodId, std::move(reason));
                     }});
}

// The kind goes with the id into the request, so a caller must pass the two from the same
// adjustment. The line text is used only in the title.
kit::DashOverlayRoute *showStopDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &adjustmentId, const QString &kind,
                                      const QString &line)
{
    const state::Translator t = container.read(state::tProvider);
    return showReasonPrompt(
        context, container,
        ReasonPrompt{payrollHost(container, QStringLiteral("payroll-stop-prompt"),
                                 PayrollErrorContext{false, ReasonFor::StopLine}),
                     t(QStringLiteral("sulvane.stopTitle"), textArgs({{"line", line}})),
                     t(QStringLiteral("sulvane.stopHint")), t(QStringLiteral("sulvane.stop")),
                     t(QStringLiteral("sulvane.stoppedToast")), true, false, QString(),
                     [adjustmentId, kind](std::shared_ptr<api::DashboardApi> api, QString reason) {
                         return sendStop(std::move(api), adjustmentId, kind, std::move(reason));
                     }});
}

// Not marked destructive, unlike reject, reopen and stop, though a reason is still required. The
// `true` in its callback is what makes sendWaive waive.
kit::DashOverlayRoute *showWaiveDialog(QWidget *context, platform::ProviderContainer &container,
                                       const QString &deductionId, const QString &line)
{
    const state::Translator t = container.read(state::tProvider);
    return showReasonPrompt(
        context, container,
        ReasonPrompt{payrollHost(container, QStringLiteral("payroll-waive-prompt")),
                     t(QStringLiteral("sulvane.waiveTitle"), textArgs({{"line", line}})),
                     t(QStringLiteral("sulvane.waiveHint")), t(QStringLiteral("sulvane.waive")),
                     t(QStringLiteral("sulvane.waived")), false, false, QString(),
                     [deductionId](std::shared_ptr<api::DashboardApi> api, QString reason) {
                         return sendWaive(std::move(api), deductionId, true, std::move(reason));
                     }});
}

// The mirror of showWaiveDialog: the same steps with its own texts and host name, and `false` to
// take the waiver back.
kit::DashOverlayRoute *showUnwaiveDialog(QWidget *context, platform::ProviderContainer &container,
                                         const QString &deductionId, const QString &line)
{
    const state::Translator t = container.read(state::tProvider);
    return showReasonPrompt(
        context, container,
        ReasonPrompt{payrollHost(container, QStringLiteral("payroll-unwaive-prompt")),
                     t(QStringLiteral("sulvane.unwaiveTitle"), textArgs({{"line", line}})),
                     t(QStringLiteral("sulvane.unwaiveHint")), t(QStringLiteral("sulvane.unwaive")),
                     t(QStringLiteral("sulvane.unwaived")), false, false, QString(),
                     [deductionId](std::shared_ptr<api::DashboardApi> api, QString reason) {
                         return sendWaive(std::move(api), deductionId, false, std::move(reason));
                     }});
}

kit::DashOverlayRoute *showMarkPaidDialog(QWidget *context, platform::ProviderContainer &container,
                                          bool first, const QString &periodId,
                                          const MarkPaidPerson &person)
{
    // The factory holds copies of the person and the period id, so the caller's references are not
    // needed once this function has returned.
    return showPayrollDialog(
        context, [&container, first, periodId, person](kit::DashOverlayRoute *route) {
            return new MarkPaidDialog(container, route, first, periodId, person);
        });
}

kit::DashOverlayRoute *showOverrideDialog(QWidget *context, platform::ProviderContainer &container,
                                          state::Piastres amount, const QString &deductionId,
                                          const QString &lineText)
{
    // The amount is only a starting point, as the dialog looks the deduction up again by its id in
    // the live rows.
    return showPayrollDialog(
        context, [&container, amount, deductionId, lineText](kit::DashOverlayRoute *route) {
            return new OverrideDialog(container, route, amount, deductionId, lineText);
        });
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kRejectRequestOpens("payroll-reject-prompt", "/staff/requests",
                                                       "requests-reject");
// The first string repeats the host name used in showWaiveDialog. The other declarations here pair
// with their show functions in the same way, so a renamed host has to be renamed in both places.
const velto::pages::DeclaredDialog kWaiveOpens("payroll-waive-prompt", "/staff/payroll",
                                               "row:payroll-payslips-table", "",
                                               "payslip-line-*-waive");
const velto::pages::DeclaredDialog kOverrideOpens("payroll-override", "/staff/payroll",
                                                  "row:payroll-payslips-table", "",
                                                  "payslip-line-*-override");
// Shares its page and table row with waive and override; only the ending of the last name tells
// the three apart.
const velto::pages::DeclaredDialog kUnwaiveOpens("payroll-unwaive-prompt", "/staff/payroll",
                                                 "row:payroll-payslips-table", "",
                                                 "payslip-line-*-unwaive");
// Names "approved-payroll" as the reopen entry below does, whereas the three payslip line entries
// leave that place empty.
const velto::pages::DeclaredDialog kMarkPaidOpens("payroll-mark-paid", "/staff/payroll",
                                                  "payroll-tabs-0", "approved-payroll",
                                                  "payroll-mark-paid-*");
const velto::pages::DeclaredDialog kReopenOpens("payroll-reopen-prompt", "/staff/payroll",
                                                "payroll-reopen", "approved-payroll");
const velto::pages::DeclaredDialog kStopOpens("payroll-stop-prompt", "/staff/payroll",
                                              "payroll-tabs-1", "recurring-pay-line", "*-stop");

} // namespace
