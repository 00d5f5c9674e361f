/*
 * Runs the dialogs that add or correct money records: a pay line, a salary advance and its review,
 * an expense advance and its tag. Each class passes a declared form, a host spec and a frame to
 * FormDialog, then calls follow() to fill options and fields from watched providers. An edit
 * reaches changed(), where a dialog shows or hides fields. saving() hands out a lambda that starts
 * one of the coroutines at the top, which turns the draft's body into a request and answers with
 * the toast. Texts and ids travel by value, so a running save needs nothing from its dialog.
 */
#include "team/payroll_dialogs.h"

#include "team/data/payroll_forms.h"
#include "team/data/payroll_queries.h"
#include "team/data/setup_data.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/payroll_frame.h"
#include "team/payroll_month_field.h"

#include "pages/form_view.h"

#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "pages/declared_dialogs.h"

#include <QPointer>

#include <cmath>

namespace velto::team {

namespace {

// The saves: each sends the draft's body as the service's request and answers its toast.
QCoro::Task<pages::FormSaved> saveAdjustment(std::shared_ptr<api::DashboardApi> api,
                                             boost::json::object body, QString pending,
                                             QString added)
{
    // `api` and `body` are parameters by value, so they live in the coroutine's frame across the
    // wait, whatever becomes of the dialog meanwhile.
    auto request = api->staff().createAdjustment(state::requestOf<api::NewAdjustment>(body));
    const api::Adjustment created = co_await std::move(request);
    // Whether the line counts at once or waits is known only from the answer: status "pending"
    // picks the pending text, any other status the added one.
    co_return pages::FormSaved{std::nullopt, created.status == u"pending" ? pending : added, {}};
}

QCoro::Task<pages::FormSaved> recordAdvance(std::shared_ptr<api::DashboardApi> api,
                                            boost::json::object body, QString done)
{
    auto request = api->staff().recordAdvance(state::requestOf<api::RecordAdvance>(body));
    (void)co_await std::move(request);
    // The answer itself is not needed. A failed request throws at the co_await above, so this
    // toast is reached only after a success.
    co_return pages::FormSaved{std::nullopt, done, {}};
}

QCoro::Task<pages::FormSaved> reviewAdvance(std::shared_ptr<api::DashboardApi> api,
                                            boost::json::object body, QString id, QString done)
{
    auto request
        = api->staff().reviewAdvance(state::requestOf<api::ReviewAdvance>(body), std::move(id));
    (void)co_await std::move(request);
    co_return pages::FormSaved{std::nullopt, done, {}};
}

QCoro::Task<pages::FormSaved> saveExpense(std::shared_ptr<api::DashboardApi> api,
                                          boost::json::object body, QString done)
{
    auto request = api->staff().logExpenseAdvance(state::requestOf<api::NewExpenseAdvance>(body));
    (void)co_await std::move(request);
    co_return pages::FormSaved{std::nullopt, done, {}};
}

// A body naming someone moves the advance to them; one naming nobody clears the tag.
QCoro::Task<pages::FormSaved> correctExpense(std::shared_ptr<api::DashboardApi> api,
                                             boost::json::object body, QString id,
                                             QString reassigned, QString cleared)
{
    // Only the presence of employee_id decides, not the form's mode, so a body meant to clear the
    // tag must leave that key out even if someone had been picked before. The result is kept
    // because the toast at the end depends on it too.
    const bool reassign = body.contains("employee_id");
    if (reassign) {
        auto request = api->staff().reassignExpenseAdvance(
            state::requestOf<api::ReassignExpenseAdvance>(body), std::move(id));
        (void)co_await std::move(request);
    } else {
        // Clearing takes the reason as plain text and not as a request body. A reason that is
        // missing or no string is sent as an empty text.
        const boost::json::value *reason = body.if_contains("reason");
        const QString text = reason && reason->is_string()
                                 ? QString::fromUtf8(reason->get_string().data(),
                                                     qsizetype(reason->get_string().size()))
                                 : QString();
        auto request = api->staff().clearExpenseAdvance(std::move(id), text);
        co_await std::move(request);
    }
    co_return pages::FormSaved{std::nullopt, reassign ? reassigned : cleared, {}};
}

// The people a money record may be for, in the read's order; one's own record left out when
// `excludeSelf`.
std::vector<kit::DashOption> peopleOptions(platform::widgets::ProviderWatcher &watcher,
                                           bool excludeSelf)
{
    std::vector<kit::DashOption> options;
    const auto people = watcher.watch(staffActiveEmployeesProvider);
    // Stays empty while the session has not loaded or holds nobody, and then no one is left out; a
    // later pass with a session drops the user's own record.
    std::optional<QString> self;
    if (excludeSelf) {
        const auto session = watcher.watch(state::sessionProvider);
        if (session.value() && *session.value())
            self = (*session.value())->user.id;
    }
    // Each layer of the read is tested before it is dereferenced, and if one is empty the list is
    // empty too. The session knows a user and not an employee, so the match is on userId while the
    // option carries the employee's id: with user "u7" signed in, employee "e3" whose userId is
    // "u7" is left out.
    if (people.value() && *people.value() && **people.value())
        for (const api::Employee &employee : ***people.value())
            if (!self || employee.userId != self)
                options.push_back(kit::dashOption(employee.id, employee.name));
    return options;
}

// Adds a bonus or a deduction, for the employee given or for one picked in the form. The month has
// an editor of its own, wired to the draft in both directions, and arrange() keeps the visible
// fields in step with kind and mode.
class AdjustmentDialog final : public pages::FormDialog
{
public:
    // The base is initialised before the members, so the form is made from `employeeId` while it
    // is still whole; the move into m_employee comes after.
    AdjustmentDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                     bool bonus, std::optional<QString> employeeId)
        : FormDialog(
            container, route, adjustmentForm(employeeId),
            payrollHost(container, QStringLiteral("payroll-adjustment"),
                        PayrollErrorContext{true, ReasonFor::PayLine}),
            payrollFrame(
                container.read(state::tProvider)(QStringLiteral("sulvane.addPayLine")),
                container.read(state::tProvider)(QStringLiteral("sulvane.addPayLineHint"))))
        , m_employee(std::move(employeeId))
    {
        const state::Translator t = container.read(state::tProvider);
        m_month = new MoneyMonthField;
        m_month->setDescription(t(QStringLiteral("sulvane.monthHint")));
        state::FormDraft *form = &draft();
        // One half of the wiring: what the user picks goes into the draft. The callback holds a
        // plain pointer to the draft, which belongs to this dialog.
        m_month->setOnChanged(
            [form](const QString &month) { (void)form->setValue(payrollKeys::month, month); });
        // The form keeps the callbacks below, which carry values and errors from the draft to the
        // field. If the field is destroyed first, the QPointer turns null and they do nothing.
        QPointer<MoneyMonthField> month(m_month);
        // The local `form` above is the draft and hides the method of that name, hence `this->`.
        this->form()->setEditor(payrollKeys::month, {m_month,
                                                     [month](const QVariant &value) {
                                                         if (month)
                                                             month->setValue(value.toString());
                                                     },
                                                     [month](const std::optional<QString> &error) {
                                                         if (month)
                                                             month->setErrorText(error);
                                                     }});
        // Set before follow(), whose arrange() reads the kind to choose the fields.
        fill(payrollKeys::kind, bonus ? QStringLiteral("bonus") : QStringLiteral("deduction"));
        // A base constructor cannot reach this override, so the first fill has to happen here,
        // once m_month exists. The class name spells out that a virtual call from a constructor
        // goes no further than this class.
        AdjustmentDialog::follow();
    }

protected:
    void follow() override
    {
        // With an employee given there is nobody to choose. Otherwise the user's own record is
        // left out, unlike in the advance dialogs, which pass false.
        if (!m_employee)
            form()->setOptions(payrollKeys::employee, peopleOptions(m_watcher, true));
        // The month proposed follows the payroll as it loads; a month typed stays.
        std::optional<api::PayrollPeriod> period;
        // The current payroll is watched only for someone who may read it. Without that right, or
        // before it has loaded, firstOpenMonth() gets no period and has only today's date to go
        // by.
        if (m_watcher.watch(payrollCanReadProvider)) {
            const auto current = m_watcher.watch(payrollCurrentProvider);
            if (current.value() && *current.value())
                period = (*current.value())->period;
        }
        const QString proposed = firstOpenMonth(period, teamTodayIsoOf(m_container));
        if (!userSet(payrollKeys::month))
            fill(payrollKeys::month, proposed);
        arrange();
    }

    // The key does not matter: arrange() reads all it needs from the draft, and converts the
    // figure only when the percent field comes or goes.
    void changed(const QString &) override { arrange(); }

    std::optional<pages::FormSave> saving() override
    {
        const state::Translator t = m_container.read(state::tProvider);
        // Both texts go along, since saveAdjustment() can choose between them only after the
        // service has answered.
        return pages::FormSave(
            [pending = t(QStringLiteral("sulvane.payLinePending")),
             added = t(QStringLiteral("sulvane.payLineAdded"))](
                std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                return saveAdjustment(std::move(api), std::move(body), pending, added);
            });
    }

private:
    // A deduction is always an amount; the month's label says whether it repeats.
    void arrange()
    {
        // Percent needs a bonus as well as the mode. A mode left on "percent" when the kind turns
        // to deduction has no effect, and the amount field comes back.
        const bool bonus = draft().value(payrollKeys::kind) == u"bonus";
        const bool percent = bonus && draft().value(payrollKeys::mode) == u"percent";
        form()->setFieldVisible(payrollKeys::mode, bonus);
        form()->setFieldVisible(payrollKeys::percent, percent);
        form()->setFieldVisible(payrollKeys::amount, !percent);
        const state::Translator t = m_container.read(state::tProvider);
        m_month->setLabel(t(draft().value(payrollKeys::recurring)
                                ? QStringLiteral("sulvane.recurringFrom")
                                : QStringLiteral("sulvane.effectiveMonth")));
        // True only when the shown figure switches, not on other edits. The flag is updated before
        // fill(), so an arrange() set off by that fill would find no switch and would not convert
        // again.
        if (percent != m_percentShown) {
            // The shared figure moves to the field now shown, in its unit.
            m_percentShown = percent;
            // Reads the field just hidden: the amount when percent appears, the percent when the
            // amount returns. The number is kept and only its writing changes, so 10 percent
            // becomes 10 pounds and not a share of anything.
            const QString from
                = draft().value(percent ? payrollKeys::amount : payrollKeys::percent);
            // Read by the grammar both fields share; an unreadable figure stays where it was.
            const state::TypedValue<double> value = state::readNumber(from);
            // The ceiling for amounts is checked in both directions. A figure above it is not
            // carried over, and the field now shown keeps what it had.
            const auto piastres = value.ok()
                                      ? state::checkedPiastres(*value.value, state::kMaxPiastres)
                                      : std::nullopt;
            if (piastres)
                fill(percent ? payrollKeys::percent : payrollKeys::amount,
                     percent ? state::jsNumberText(*value.value)
                             : payrollPoundsText(state::Piastres(*piastres)));
        }
    }

    // Empty means the form asks whom the line is for, and follow() then has to supply the people.
    std::optional<QString> m_employee;
    MoneyMonthField *m_month = nullptr;
    // The figure shown at the last arrange(). It starts as the amount, so a dialog that opens
    // without percent converts nothing.
    bool m_percentShown = false;
};

// Records an advance for any active employee, the signed-in user included. The people are the one
// thing it follows; there are no fields to show or hide.
class RecordAdvanceDialog final : public pages::FormDialog
{
public:
    RecordAdvanceDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route)
        : FormDialog(
            container, route, recordAdvanceForm(),
            payrollHost(container, QStringLiteral("payroll-record-advance")),
            payrollFrame(
                container.read(state::tProvider)(QStringLiteral("sulvane.recordAdvance")),
                container.read(state::tProvider)(QStringLiteral("sulvane.recordAdvanceHint"))))
    {
        RecordAdvanceDialog::follow();
    }

protected:
    void follow() override
    {
        form()->setOptions(payrollKeys::employee, peopleOptions(m_watcher, false));
    }

    std::optional<pages::FormSave> saving() override
    {
        return pages::FormSave(
            [done = m_container.read(state::tProvider)(QStringLiteral("sulvane.advanceRecorded"))](
                std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                return recordAdvance(std::move(api), std::move(body), done);
            });
    }
};

// Approves an advance. It keeps its own copy, which is brought up to date from the live list, so
// the dialog can show figures before that list has loaded.
class ReviewAdvanceDialog final : public pages::FormDialog
{
public:
    ReviewAdvanceDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                        api::SalaryAdvance advance)
        : FormDialog(
            container, route, reviewAdvanceForm(),
            payrollHost(container, QStringLiteral("payroll-review-advance")),
            payrollFrame(
                container.read(state::tProvider)(
                    QStringLiteral("sulvane.reviewAdvance"),
                    textArgs({{"name", advance.employeeName.value_or(QString())}})),
                container.read(state::tProvider)(QStringLiteral("sulvane.reviewAdvanceHint")),
                container.read(state::tProvider)(QStringLiteral("common.approve"))))
        , m_advance(std::move(advance))
    {
        ReviewAdvanceDialog::follow();
    }

protected:
    // The advance as the live read has it: the form shows its figures until typed in, and an
    // amount equal to the one asked for is no change.
    void follow() override
    {
        // The copy is replaced only by an entry with the same id. While the list has no value, or
        // no longer has this advance, the last known figures stand.
        const auto read = m_watcher.watch(payrollAdvancesProvider);
        if (const auto *list = read.value())
            for (const api::SalaryAdvance &advance : *list)
                if (advance.id == m_advance.id)
                    m_advance = advance;
        // Runs even when nothing was found, which is how the first call, from the constructor,
        // fills the form from the copy given at opening.
        refill(m_advance.toJson());
    }

    std::optional<pages::FormSave> saving() override
    {
        // The lambda is not mutable, so `id` and `done` are copied on each call and not moved
        // away; a second attempt after a failure still has both.
        return pages::FormSave(
            [id = m_advance.id,
             done = m_container.read(state::tProvider)(QStringLiteral("staff.decisionSaved"))](
                std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                return reviewAdvance(std::move(api), std::move(body), id, done);
            });
    }

private:
    api::SalaryAdvance m_advance;
};

// Logs an expense advance against a person and a branch. Today's date is handed to the form once,
// at opening, while people and branches follow their reads.
class ExpenseAdvanceDialog final : public pages::FormDialog
{
public:
    ExpenseAdvanceDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route)
        : FormDialog(
            container, route, expenseAdvanceForm(teamTodayIsoOf(container)),
            payrollHost(container, QStringLiteral("payroll-expense")),
            payrollFrame(
                container.read(state::tProvider)(QStringLiteral("sulvane.logExpense")),
                container.read(state::tProvider)(QStringLiteral("sulvane.logExpenseHint"))))
    {
        ExpenseAdvanceDialog::follow();
    }

protected:
    void follow() override
    {
        form()->setOptions(payrollKeys::employee, peopleOptions(m_watcher, false));
        std::vector<kit::DashOption> branches;
        // Until the branches have loaded the field gets an empty list; the watch brings follow()
        // back to fill it.
        const auto read = m_watcher.watch(state::branchesProvider);
        if (read.value() && *read.value())
            for (const api::Branch &branch : **read.value())
                branches.push_back(kit::dashOption(branch.id, branch.name));
        form()->setOptions(payrollKeys::branch, std::move(branches));
    }

    std::optional<pages::FormSave> saving() override
    {
        return pages::FormSave(
            [done = m_container.read(state::tProvider)(QStringLiteral("sulvane.expenseLogged"))](
                std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                return saveExpense(std::move(api), std::move(body), done);
            });
    }
};

// Moves an expense advance to someone else or clears its tag. The form is made from the employee
// now on the advance, read before the advance is moved into the member.
class CorrectTagDialog final : public pages::FormDialog
{
public:
    CorrectTagDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                     api::ExpenseAdvance advance)
        : FormDialog(
            container, route, correctTagForm(advance.employeeId),
            payrollHost(container, QStringLiteral("payroll-correct-tag"),
                        PayrollErrorContext{false, ReasonFor::CorrectAdvance}),
            payrollFrame(
                container.read(state::tProvider)(QStringLiteral("sulvane.correctTagTitle"),
                                                 textArgs({{"name", advance.employeeName}})),
                container.read(state::tProvider)(QStringLiteral("sulvane.correctTagHint"))))
        , m_advance(std::move(advance))
    {
        CorrectTagDialog::follow();
    }

protected:
    void follow() override
    {
        form()->setOptions(payrollKeys::employee, peopleOptions(m_watcher, false));
    }

    // Clearing the tag asks for nobody.
    void changed(const QString &) override
    {
        // Goes together with correctExpense(), which takes any body that names an employee as a
        // reassignment.
        form()->setFieldVisible(payrollKeys::employee,
                                draft().value(payrollKeys::mode) == u"reassign");
    }

    std::optional<pages::FormSave> saving() override
    {
        const state::Translator t = m_container.read(state::tProvider);
        // The mode is not passed along: both toasts are, and correctExpense() picks one by what
        // the body holds.
        return pages::FormSave(
            [id = m_advance.id, reassigned = t(QStringLiteral("sulvane.tagReassigned")),
             cleared = t(QStringLiteral("sulvane.tagCleared"))](
                std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                return correctExpense(std::move(api), std::move(body), id, reassigned, cleared);
            });
    }

private:
    api::ExpenseAdvance m_advance;
};

} // namespace

kit::DashOverlayRoute *showAdjustmentDialog(QWidget *context,
                                            platform::ProviderContainer &container, bool bonus,
                                            const std::optional<QString> &employeeId)
{
    // `employeeId` may refer to the temporary of the default argument, which ends with the call,
    // so the lambda keeps a copy. The container is captured by reference and must still be there
    // when the dialog is built.
    return showPayrollDialog(context,
                             [&container, bonus, employeeId](kit::DashOverlayRoute *route) {
                                 return new AdjustmentDialog(container, route, bonus, employeeId);
                             });
}

kit::DashOverlayRoute *showRecordAdvanceDialog(QWidget *context,
                                               platform::ProviderContainer &container)
{
    return showPayrollDialog(context, [&container](kit::DashOverlayRoute *route) {
        return new RecordAdvanceDialog(container, route);
    });
}

kit::DashOverlayRoute *showReviewAdvanceDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               const api::SalaryAdvance &advance)
{
    // The advance is copied, so the caller's list may be rebuilt while the dialog is open.
    return showPayrollDialog(context, [&container, advance](kit::DashOverlayRoute *route) {
        return new ReviewAdvanceDialog(container, route, advance);
    });
}

kit::DashOverlayRoute *showExpenseAdvanceDialog(QWidget *context,
                                                platform::ProviderContainer &container)
{
    return showPayrollDialog(context, [&container](kit::DashOverlayRoute *route) {
        return new ExpenseAdvanceDialog(container, route);
    });
}

kit::DashOverlayRoute *showCorrectExpenseTagDialog(QWidget *context,
                                                   platform::ProviderContainer &container,
                                                   const api::ExpenseAdvance &advance)
{
    return showPayrollDialog(context, [&container, advance](kit::DashOverlayRoute *route) {
        return new CorrectTagDialog(container, route, advance);
    });
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kPayLineOpens("payroll-adjustment", "/staff/team",
                                                 "board-pay-line");
// The first argument repeats the name the dialog gives payrollHost(), as in the other declarations
// here, so the two have to be renamed together.
const velto::pages::DeclaredDialog kExpenseOpens("payroll-expense", "/staff/team", "board-expense");
const velto::pages::DeclaredDialog kRecordAdvanceOpens("payroll-record-advance", "/staff/payroll",
                                                       "payroll-tabs-2", "",
                                                       "payroll-record-advance");
const velto::pages::DeclaredDialog kReviewAdvanceOpens("payroll-review-advance", "/staff/payroll",
                                                       "payroll-tabs-2", "", "advance-review-*");
const velto::pages::DeclaredDialog kCorrectTagOpens("payroll-correct-tag", "/staff/payroll",
                                                    "payroll-tabs-3", "all-branches",
                                                    "expense-correct-*");

} // namespace
