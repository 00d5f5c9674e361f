#include "team/payroll_dialogs.h"

#include "team/data/payroll_forms.h"
#include "team/data/payroll_queries.h"
#include "team/data/setup_data.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/payroll_money_frame.h"
#include "team/payroll_month_field.h"

#include "pages/form_view.h"

#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

#include <QPointer>

#include <cmath>

namespace velto::team {

namespace {

QCoro::Task<QString> mdAdjustment(std::shared_ptr<api::DashboardApi> api, api::NewAdjustment body,
                                  QString pending, QString added)
{
    auto request = api->staff().createAdjustment(std::move(body));
    const api::Adjustment created = co_await std::move(request);
    co_return created.status == u"pending" ? pending : added;
}

QCoro::Task<QString> mdRecord(std::shared_ptr<api::DashboardApi> api, api::RecordAdvance body,
                              QString done)
{
    auto request = api->staff().recordAdvance(std::move(body));
    (void)co_await std::move(request);
    co_return done;
}

QCoro::Task<QString> mdReview(std::shared_ptr<api::DashboardApi> api, api::ReviewAdvance body,
                              QString id, QString done)
{
    auto request = api->staff().reviewAdvance(std::move(body), std::move(id));
    (void)co_await std::move(request);
    co_return done;
}

QCoro::Task<QString> mdExpense(std::shared_ptr<api::DashboardApi> api, api::NewExpenseAdvance body,
                               QString done)
{
    auto request = api->staff().logExpenseAdvance(std::move(body));
    (void)co_await std::move(request);
    co_return done;
}

QCoro::Task<QString> mdCorrect(std::shared_ptr<api::DashboardApi> api, QString id,
                               std::optional<QString> employeeId, QString reason, QString done)
{
    if (employeeId) {
        api::ReassignExpenseAdvance body;
        body.employeeId = *employeeId;
        body.reason = std::move(reason);
        auto request = api->staff().reassignExpenseAdvance(std::move(body), std::move(id));
        (void)co_await std::move(request);
    } else {
        auto request = api->staff().clearExpenseAdvance(std::move(id), std::move(reason));
        co_await std::move(request);
    }
    co_return done;
}

QString mdPounds(qint64 piastres)
{
    return QString::number(double(piastres) / 100.0, 'f', 2);
}

// The people a money record may be for, in the read's order; one's own record left out when
// `excludeSelf`.
std::vector<kit::DashOption> mdPeople(platform::widgets::ProviderWatcher &watcher, bool excludeSelf)
{
    std::vector<kit::DashOption> options;
    const auto people = watcher.watch(staffActiveEmployeesProvider);
    std::optional<QString> self;
    if (excludeSelf) {
        const auto session = watcher.watch(state::sessionProvider);
        if (session.value() && *session.value())
            self = (*session.value())->user.id;
    }
    if (people.value() && *people.value() && **people.value())
        for (const api::Employee &employee : ***people.value())
            if (!self || employee.userId != self)
                options.push_back(kit::dashOption(employee.id, employee.name));
    return options;
}

class AdjustmentDialog final : public MoneyDialog
{
public:
    AdjustmentDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                     bool bonus, std::optional<QString> employeeId)
        : MoneyDialog(
            container, route, adjustmentForm(!employeeId),
            MoneyFrameSpec{
                QStringLiteral("payroll-adjustment"),
                container.read(state::tProvider)(QStringLiteral("sulvane.addPayLine")),
                container.read(state::tProvider)(QStringLiteral("sulvane.addPayLineHint")),
                QString(), false, PayrollErrorContext{true, ReasonFor::PayLine}})
        , m_employee(std::move(employeeId))
    {
        const state::Translator t = container.read(state::tProvider);
        m_month = new MoneyMonthField;
        m_month->setDescription(t(QStringLiteral("sulvane.monthHint")));
        state::FormDraft *form = &draft();
        m_month->setOnChanged(
            [form](const QString &month) { (void)form->setValue(QStringLiteral("month"), month); });
        QPointer<MoneyMonthField> month(m_month);
        this->form()->setEditor(QStringLiteral("month"),
                                {m_month,
                                 [month](const QVariant &value) {
                                     if (month)
                                         month->setValue(value.toString());
                                 },
                                 [month](const std::optional<QString> &error) {
                                     if (month)
                                         month->setErrorText(error);
                                 }});
        fill(QStringLiteral("kind"), bonus ? QStringLiteral("bonus") : QStringLiteral("deduction"));
        AdjustmentDialog::follow();
    }

protected:
    void follow() override
    {
        if (!m_employee)
            form()->setOptions(QStringLiteral("employee"), mdPeople(m_watcher, true));
        // The month proposed follows the payroll as it loads; a month typed stays.
        std::optional<api::PayrollPeriod> period;
        if (m_watcher.watch(payrollCanReadProvider)) {
            const auto current = m_watcher.watch(payrollCurrentProvider);
            if (current.value() && *current.value())
                period = (*current.value())->period;
        }
        const QString proposed = firstOpenMonth(period, teamTodayIsoOf(m_container));
        if (!userSet(QStringLiteral("month")))
            fill(QStringLiteral("month"), proposed);
        arrange();
    }

    void changed(const QString &) override { arrange(); }

    std::optional<MoneyCall> request() override
    {
        const state::Translator t = m_container.read(state::tProvider);
        api::NewAdjustment body;
        body.kind = draft().text(QStringLiteral("kind"));
        const bool percent
            = body.kind == u"bonus" && draft().text(QStringLiteral("mode")) == u"percent";
        if (percent) {
            body.percentOfBase
                = state::readPercent(draft().text(QStringLiteral("percent")), pfPercentRules())
                      .value.value_or(0);
            body.explicitNulls.append(QStringLiteral("amount_piastres"));
        } else {
            body.amountPiastres = draft().piastres(QStringLiteral("amount"));
            body.explicitNulls.append(QStringLiteral("percent_of_base"));
        }
        body.effectiveDate = monthToDate(draft().text(QStringLiteral("month")).trimmed());
        body.employeeId = m_employee.value_or(draft().text(QStringLiteral("employee")));
        body.reason = draft().text(QStringLiteral("reason")).trimmed();
        body.recurring = draft().flag(QStringLiteral("recurring"));
        return MoneyCall([body, pending = t(QStringLiteral("sulvane.payLinePending")),
                          added = t(QStringLiteral("sulvane.payLineAdded"))](
                             std::shared_ptr<api::DashboardApi> api) {
            return mdAdjustment(std::move(api), body, pending, added);
        });
    }

private:
    // A deduction is always an amount; the month's label says whether it repeats.
    void arrange()
    {
        const bool bonus = draft().text(QStringLiteral("kind")) == u"bonus";
        const bool percent = bonus && draft().text(QStringLiteral("mode")) == u"percent";
        form()->setFieldVisible(QStringLiteral("mode"), bonus);
        form()->setFieldVisible(QStringLiteral("percent"), percent);
        form()->setFieldVisible(QStringLiteral("amount"), !percent);
        const state::Translator t = m_container.read(state::tProvider);
        m_month->setLabel(t(draft().flag(QStringLiteral("recurring"))
                                ? QStringLiteral("sulvane.recurringFrom")
                                : QStringLiteral("sulvane.effectiveMonth")));
        if (percent != m_percentShown) {
            // The shared figure moves to the field now shown, in its unit.
            m_percentShown = percent;
            const QString from
                = draft().text(percent ? QStringLiteral("amount") : QStringLiteral("percent"));
            // Read by the grammar both fields share; an unreadable figure stays where it was.
            const state::TypedValue<double> value = state::readNumber(from);
            const auto piastres = value.ok()
                                      ? state::checkedPiastres(*value.value, state::kMaxPiastres)
                                      : std::nullopt;
            if (piastres)
                fill(percent ? QStringLiteral("percent") : QStringLiteral("amount"),
                     percent ? state::jsNumberText(*value.value) : mdPounds(*piastres));
        }
    }

    std::optional<QString> m_employee;
    MoneyMonthField *m_month = nullptr;
    bool m_percentShown = false;
};

class RecordAdvanceDialog final : public MoneyDialog
{
public:
    RecordAdvanceDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route)
        : MoneyDialog(
            container, route, recordAdvanceForm(),
            MoneyFrameSpec{
                QStringLiteral("payroll-record-advance"),
                container.read(state::tProvider)(QStringLiteral("sulvane.recordAdvance")),
                container.read(state::tProvider)(QStringLiteral("sulvane.recordAdvanceHint")),
                QString(),
                false,
                {}})
    {
        RecordAdvanceDialog::follow();
    }

protected:
    void follow() override
    {
        form()->setOptions(QStringLiteral("employee"), mdPeople(m_watcher, false));
    }

    std::optional<MoneyCall> request() override
    {
        const state::Translator t = m_container.read(state::tProvider);
        api::RecordAdvance body;
        body.amountPiastres = draft().piastres(QStringLiteral("amount")).value_or(0);
        body.employeeId = draft().text(QStringLiteral("employee"));
        body.installments
            = installmentsOf(draft().text(QStringLiteral("installments"))).value_or(1);
        const QString reason = draft().text(QStringLiteral("reason")).trimmed();
        if (reason.isEmpty())
            body.explicitNulls.append(QStringLiteral("reason"));
        else
            body.reason = reason;
        return MoneyCall([body, done = t(QStringLiteral("sulvane.advanceRecorded"))](
                             std::shared_ptr<api::DashboardApi> api) {
            return mdRecord(std::move(api), body, done);
        });
    }
};

class ReviewAdvanceDialog final : public MoneyDialog
{
public:
    ReviewAdvanceDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                        api::SalaryAdvance advance)
        : MoneyDialog(
            container, route, reviewAdvanceForm(),
            MoneyFrameSpec{
                QStringLiteral("payroll-review-advance"),
                container.read(state::tProvider)(
                    QStringLiteral("sulvane.reviewAdvance"),
                    textArgs({{"name", advance.employeeName.value_or(QString())}})),
                container.read(state::tProvider)(QStringLiteral("sulvane.reviewAdvanceHint")),
                container.read(state::tProvider)(QStringLiteral("common.approve")),
                false,
                {}})
        , m_advance(std::move(advance))
    {
        ReviewAdvanceDialog::follow();
    }

protected:
    // The advance as the live read has it; its figures fill the form until it is touched.
    void follow() override
    {
        const auto read = m_watcher.watch(payrollAdvancesProvider);
        if (const auto *list = read.value())
            for (const api::SalaryAdvance &advance : *list)
                if (advance.id == m_advance.id)
                    m_advance = advance;
        if (!touched()) {
            fill(QStringLiteral("amount"), mdPounds(m_advance.amountPiastres));
            fill(QStringLiteral("installments"), QString::number(m_advance.installments));
        }
    }

    std::optional<MoneyCall> request() override
    {
        const state::Translator t = m_container.read(state::tProvider);
        api::ReviewAdvance body;
        body.approve = true;
        const auto amount = draft().piastres(QStringLiteral("amount"));
        if (amount && *amount != m_advance.amountPiastres)
            body.amountPiastres = amount;
        else
            body.explicitNulls.append(QStringLiteral("amount_piastres"));
        body.installments = installmentsOf(draft().text(QStringLiteral("installments")));
        const QString note = draft().text(QStringLiteral("note")).trimmed();
        if (note.isEmpty())
            body.explicitNulls.append(QStringLiteral("note"));
        else
            body.note = note;
        return MoneyCall([body, id = m_advance.id, done = t(QStringLiteral("staff.decisionSaved"))](
                             std::shared_ptr<api::DashboardApi> api) {
            return mdReview(std::move(api), body, id, done);
        });
    }

private:
    api::SalaryAdvance m_advance;
};

class ExpenseAdvanceDialog final : public MoneyDialog
{
public:
    ExpenseAdvanceDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route)
        : MoneyDialog(
            container, route, expenseAdvanceForm(teamTodayIsoOf(container)),
            MoneyFrameSpec{
                QStringLiteral("payroll-expense"),
                container.read(state::tProvider)(QStringLiteral("sulvane.logExpense")),
                container.read(state::tProvider)(QStringLiteral("sulvane.logExpenseHint")),
                QString(),
                false,
                {}})
    {
        ExpenseAdvanceDialog::follow();
    }

protected:
    void follow() override
    {
        form()->setOptions(QStringLiteral("employee"), mdPeople(m_watcher, false));
        std::vector<kit::DashOption> branches;
        const auto read = m_watcher.watch(state::branchesProvider);
        if (read.value() && *read.value())
            for (const api::Branch &branch : **read.value())
                branches.push_back(kit::dashOption(branch.id, branch.name));
        form()->setOptions(QStringLiteral("branch"), std::move(branches));
    }

    std::optional<MoneyCall> request() override
    {
        const state::Translator t = m_container.read(state::tProvider);
        api::NewExpenseAdvance body;
        body.amountPiastres = draft().piastres(QStringLiteral("amount")).value_or(0);
        const QString branch = draft().text(QStringLiteral("branch"));
        if (!branch.isEmpty())
            body.branchId = branch;
        body.employeeId = draft().text(QStringLiteral("employee"));
        body.givenOn = draft().text(QStringLiteral("given_on"));
        body.purpose = draft().text(QStringLiteral("purpose")).trimmed();
        body.via = draft().text(QStringLiteral("via"));
        return MoneyCall([body, done = t(QStringLiteral("sulvane.expenseLogged"))](
                             std::shared_ptr<api::DashboardApi> api) {
            return mdExpense(std::move(api), body, done);
        });
    }
};

class CorrectTagDialog final : public MoneyDialog
{
public:
    CorrectTagDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                     api::ExpenseAdvance advance)
        : MoneyDialog(
            container, route, correctTagForm(advance.employeeId),
            MoneyFrameSpec{
                QStringLiteral("payroll-correct-tag"),
                container.read(state::tProvider)(QStringLiteral("sulvane.correctTagTitle"),
                                                 textArgs({{"name", advance.employeeName}})),
                container.read(state::tProvider)(QStringLiteral("sulvane.correctTagHint")),
                QString(), false, PayrollErrorContext{false, ReasonFor::CorrectAdvance}})
        , m_advance(std::move(advance))
    {
        CorrectTagDialog::follow();
    }

protected:
    void follow() override
    {
        form()->setOptions(QStringLiteral("employee"), mdPeople(m_watcher, false));
    }

    // Clearing the tag asks for nobody.
    void changed(const QString &) override
    {
        form()->setFieldVisible(QStringLiteral("employee"),
                                draft().text(QStringLiteral("mode")) == u"reassign");
    }

    std::optional<MoneyCall> request() override
    {
        const state::Translator t = m_container.read(state::tProvider);
        const bool reassign = draft().text(QStringLiteral("mode")) == u"reassign";
        return MoneyCall(
            [id = m_advance.id,
             employee = reassign ? std::optional<QString>(draft().text(QStringLiteral("employee")))
                                 : std::nullopt,
             reason = draft().text(QStringLiteral("reason")).trimmed(),
             done = t(reassign ? QStringLiteral("sulvane.tagReassigned")
                               : QStringLiteral("sulvane.tagCleared"))](
                std::shared_ptr<api::DashboardApi> api) {
                return mdCorrect(std::move(api), id, employee, reason, done);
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
    return showMoneyDialog(context, [&container, bonus, employeeId](kit::DashOverlayRoute *route) {
        return new AdjustmentDialog(container, route, bonus, employeeId);
    });
}

kit::DashOverlayRoute *showRecordAdvanceDialog(QWidget *context,
                                               platform::ProviderContainer &container)
{
    return showMoneyDialog(context, [&container](kit::DashOverlayRoute *route) {
        return new RecordAdvanceDialog(container, route);
    });
}

kit::DashOverlayRoute *showReviewAdvanceDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               const api::SalaryAdvance &advance)
{
    return showMoneyDialog(context, [&container, advance](kit::DashOverlayRoute *route) {
        return new ReviewAdvanceDialog(container, route, advance);
    });
}

kit::DashOverlayRoute *showExpenseAdvanceDialog(QWidget *context,
                                                platform::ProviderContainer &container)
{
    return showMoneyDialog(context, [&container](kit::DashOverlayRoute *route) {
        return new ExpenseAdvanceDialog(container, route);
    });
}

kit::DashOverlayRoute *showCorrectExpenseTagDialog(QWidget *context,
                                                   platform::ProviderContainer &container,
                                                   const api::ExpenseAdvance &advance)
{
    return showMoneyDialog(context, [&container, advance](kit::DashOverlayRoute *route) {
        return new CorrectTagDialog(container, route, advance);
    });
}

} // namespace velto::team
