/*
 * Loads payroll data and merges it into one PayrollShown. The view notifier holds the tab and the
 * chosen period; payrollShownProvider combines that choice with the current payroll, the slips of
 * an older period when one is chosen, and the employees. payrollShownOf does the merging from its
 * arguments alone, without touching a provider. Loading and error state follow the read that
 * supplies the rows, and loadSlips waits on that same read before handing the rows out.
 */
#include "team/data/payroll_queries.h"

#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/memory/list_memory.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

namespace velto::team {

namespace {

const QString kPayrollMemory = QStringLiteral("team.payroll");

// The names work both ways: remember stores them and build looks them up again, so changing one
// orphans tabs already stored under the old name.
const std::vector<std::pair<PayrollTab, QString>> &payrollTabNames()
{
    static const std::vector<std::pair<PayrollTab, QString>> names{
        {PayrollTab::Payslips, QStringLiteral("payslips")},
        {PayrollTab::Lines, QStringLiteral("lines")},
        {PayrollTab::Advances, QStringLiteral("advances")},
        {PayrollTab::Expenses, QStringLiteral("expenses")},
        {PayrollTab::History, QStringLiteral("history")},
    };
    return names;
}

QString payrollTabName(PayrollTab tab)
{
    for (const auto &[member, name] : payrollTabNames())
        if (member == tab)
            return name;
    return QStringLiteral("payslips");
}

QCoro::Task<std::optional<api::CurrentPayroll>> loadCurrentPayroll(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/payroll/current"));
    // Lacking the right or an organisation gives an empty answer, not an error, and current() is
    // not called.
    if (!ref.watch(payrollCanReadProvider) || !ref.watch(state::orgIdProvider))
        co_return std::nullopt;
    co_return co_await api->staff().current();
}

// A draft's slips come computed from the preview, those of other periods from their stored
// payslips. The type held in OlderSlips tells payrollShownOf which it got.
QCoro::Task<OlderSlips> loadOlderSlips(platform::Ref ref, OlderKey key)
{
    const QString base = QStringLiteral("/staff/payroll/periods/") + key.id;
    // Each answer is held in a local before it is wrapped: the compiler frees the list a braced
    // co_return builds around a co_await while the read still shows it.
    if (key.draft) {
        const auto api = state::serviceRead(ref, base + QStringLiteral("/preview"));
        QList<api::ComputedPayslip> preview = co_await api->staff().previewPeriod(key.id);
        co_return OlderSlips{std::move(preview)};
    }
    const auto api = state::serviceRead(ref, base + QStringLiteral("/payslips"));
    QList<api::Payslip> stored = co_await api->staff().listPayslips(key.id);
    co_return OlderSlips{std::move(stored)};
}

// The text argument is not used by the load; it only tells members of the family apart. The
// condition below mirrors payrollShownProvider, which reads older slips only with the right to do
// so.
QCoro::Task<std::vector<SlipRow>> loadSlips(platform::Ref ref, QString)
{
    const PayrollShown shown = ref.watch(payrollShownProvider);
    // The table's loading and failure are those of the read the rows come from.
    if (shown.older && ref.read(payrollCanReadProvider))
        (void)co_await platform::watchFuture(ref,
                                             payrollOlderSlipsProvider(olderKey(*shown.older)));
    else
        (void)co_await platform::watchFuture(ref, payrollCurrentProvider);
    // Read afresh because shown was taken before the wait and may hold no rows or outdated ones.
    co_return ref.read(payrollShownProvider).rows;
}

QCoro::Task<QList<api::Adjustment>> loadPayrollAdjustments(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/adjustments"));
    co_return co_await api->staff().listAdjustments();
}

QCoro::Task<QList<api::SalaryAdvance>> loadAdvances(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/payroll/advances"));
    co_return co_await api->staff().listAdvances();
}

// An empty branch id is passed as no branch, not as a blank one.
QCoro::Task<QList<api::ExpenseAdvance>> loadExpenses(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/expense-advances"));
    co_return co_await api->staff().listExpenseAdvances(
        branchId.isEmpty() ? std::nullopt : std::optional<QString>(branchId));
}

} // namespace

// Restores the tab and the period, with Payslips as the default tab. An opened history entry does
// not come back, since remember does not write it.
PayrollView PayrollViewNotifier::build()
{
    const auto memory = ref().read(state::dashListMemoryProvider);
    PayrollView view;
    if (!memory)
        return view;
    const state::DashMemo memo = memory->recall(kPayrollMemory);
    view.tab = memo.enumOr(QStringLiteral("tab"), payrollTabNames(), PayrollTab::Payslips);
    view.month = memo.string(QStringLiteral("month"));
    return view;
}

// The state is set before the memory is looked up, so the view changes even when there is no
// memory. Having no period is stored as an empty text.
void PayrollViewNotifier::remember(PayrollView view)
{
    setState(view);
    if (const auto memory = ref().read(state::dashListMemoryProvider))
        memory->remember(kPayrollMemory,
                         {{QStringLiteral("tab"), payrollTabName(view.tab)},
                          {QStringLiteral("month"), view.month.value_or(QString())}});
}

void PayrollViewNotifier::setTab(PayrollTab tab)
{
    PayrollView view = state();
    view.tab = tab;
    view.history.reset();
    remember(view);
}

// Replaces the whole view, so an opened history entry is dropped along with the old tab and
// period.
void PayrollViewNotifier::openMonth(const std::optional<QString> &periodId)
{
    remember(PayrollView{PayrollTab::Payslips, periodId, std::nullopt});
}

// Uses setState and not remember, so opening a history entry leaves the stored tab and period
// untouched.
void PayrollViewNotifier::showHistory(const std::optional<QString> &periodId)
{
    PayrollView view = state();
    view.history = periodId;
    setState(view);
}

// With the draft flag in the key, a period that leaves draft gets a new family entry and reads its
// stored payslips instead of keeping its preview.
OlderKey olderKey(const api::PayrollPeriod &period)
{
    return OlderKey{period.status == u"draft", period.id};
}

// Despite its name, month holds a period id. The history goes first because it has full records,
// while an unsettled entry has only part of one. An id found in neither gives none, and
// payrollShownOf then falls back to the current period.
std::optional<api::PayrollPeriod> olderPeriod(const std::optional<api::CurrentPayroll> &current,
                                              const std::optional<QString> &month,
                                              const std::vector<Unsettled> &unsettled,
                                              const state::DashFormat &format)
{
    if (!current || !month)
        return std::nullopt;
    for (const api::PayrollPeriod &period : current->history)
        if (period.id == *month)
            return period;
    for (const Unsettled &entry : unsettled) {
        if (entry.periodId != *month)
            continue;
        api::PayrollPeriod period;
        period.id = entry.periodId;
        period.name = monthLabel(format, entry.startsOn, entry.endsOn);
        period.startDate = entry.startsOn;
        period.endDate = entry.endsOn;
        period.status = entry.status;
        period.employeeCount = entry.people;
        period.totalNetPiastres = entry.netPiastres;
        // An unsettled entry lacks these three fields, so they are filled from the current period;
        // the two times are that period's, not this one's.
        period.orgId = current->period.orgId;
        period.createdAt = current->period.createdAt;
        period.updatedAt = current->period.updatedAt;
        return period;
    }
    return std::nullopt;
}

// olderSlips is null while that read has no answer. The rows then stay empty, so the current
// payroll's slips do not appear under an older period.
PayrollShown payrollShownOf(const std::optional<api::CurrentPayroll> &current,
                            const PayrollView &view, const state::DashFormat &format,
                            const OlderSlips *olderSlips, const QList<api::Employee> &employees)
{
    PayrollShown shown;
    shown.current = current;
    shown.unsettled = unsettledOf(current);
    shown.older = olderPeriod(current, view.month, shown.unsettled, format);
    shown.period
        = shown.older ? shown.older : (current ? std::optional(current->period) : std::nullopt);
    shown.phase = shown.period ? payPhaseOf(shown.period->status) : PayPhase::Open;
    for (const api::Employee &employee : employees)
        shown.employees.insert(employee.id, employee);
    // Looks in shown.employees, so the loop above has to run first. A slip's own name still wins
    // over the one found here.
    const auto fallback = [&](const QString &id) {
        const auto found = shown.employees.constFind(id);
        return found == shown.employees.constEnd() ? QString() : found->name;
    };
    std::vector<SlipRow> rows;
    const auto addStored = [&](const QList<api::Payslip> &slips) {
        for (const api::Payslip &slip : slips)
            rows.push_back(SlipRow::frozen(slip, fallback(slip.employeeId)));
    };
    const auto addComputed = [&](const QList<api::ComputedPayslip> &slips) {
        for (const api::ComputedPayslip &slip : slips)
            rows.push_back(SlipRow::computed(slip, fallback(slip.employeeId)));
    };
    if (shown.older) {
        if (olderSlips) {
            if (const auto *stored = std::get_if<QList<api::Payslip>>(&olderSlips->slips))
                addStored(*stored);
            else
                addComputed(std::get<QList<api::ComputedPayslip>>(olderSlips->slips));
        }
    } else if (current) {
        // A single stored payslip is enough to leave the preview out.
        if (!current->payslips.isEmpty())
            addStored(current->payslips);
        else
            addComputed(current->preview);
    }
    shown.rows = unpaidFirst(std::move(rows));
    for (const SlipRow &row : shown.rows) {
        if (row.salaryMissing)
            shown.missingRows.push_back(row);
        if (row.paidByHand())
            ++shown.handPaidCount;
    }
    // An older period's totals are added up from its rows, while the current one uses the
    // service's. Stored slips do not set salaryMissing, so for an older period the missing count
    // can pass 0 only when its slips come from a preview.
    if (shown.older) {
        const auto sumOf = [&shown](state::Piastres SlipRow::*figure) {
            std::vector<state::Piastres> figures;
            figures.reserve(shown.rows.size());
            for (const SlipRow &row : shown.rows)
                figures.push_back(row.*figure);
            return state::checkedSum(figures);
        };
        shown.stats.advances = sumOf(&SlipRow::advancePiastres);
        shown.stats.deductions = sumOf(&SlipRow::deductionsPiastres);
        shown.stats.net = sumOf(&SlipRow::netPiastres);
        // A method of "none" counts as paid here, though handPaidCount leaves it out.
        for (const SlipRow &row : shown.rows)
            shown.stats.paid += row.settled() ? 1 : 0;
        shown.stats.people = qint64(shown.rows.size());
        shown.missingCount = qint64(shown.missingRows.size());
    } else if (current) {
        shown.stats
            = PayrollStats{current->totals.advancesPiastres, current->totals.deductionsPiastres,
                           current->totals.netPiastres, current->paidCount, current->totals.people};
        shown.missingCount = current->missingSalaryCount;
    } else {
        shown.stats.people = qint64(shown.rows.size());
    }
    return shown;
}

const platform::Provider<bool> payrollCanReadProvider{
    "payrollCanReadProvider",
    [](const platform::Ref &ref) {
        return ref.watch(state::authzProvider)
            .canAny({QStringLiteral("hr.payroll.read"), QStringLiteral("hr.payroll.run")});
    },
    platform::kAutoDispose};
const platform::FutureProvider<std::optional<api::CurrentPayroll>> payrollCurrentProvider{
    "payrollCurrentProvider", loadCurrentPayroll, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<OlderSlips>, OlderKey> payrollOlderSlipsProvider{
    "payrollOlderSlipsProvider", loadOlderSlips, platform::kAutoDispose};
const platform::NotifierProvider<PayrollViewNotifier> payrollViewProvider{
    "payrollViewProvider", platform::NotifierProvider<PayrollViewNotifier>::defaultFactory(),
    platform::kAutoDispose};

const platform::Provider<PayrollShown> payrollShownProvider{
    "payrollShownProvider",
    [](const platform::Ref &ref) {
        const state::DashFormat format = ref.watch(state::formatProvider);
        const auto currentRead = ref.watch(payrollCurrentProvider);
        const PayrollView view = ref.watch(payrollViewProvider);
        const bool canRead = ref.watch(payrollCanReadProvider);
        // A read without a value and one that answered with no payroll both become none here.
        const std::optional<api::CurrentPayroll> current
            = currentRead.value() ? *currentRead.value() : std::nullopt;
        // Worked out here to know which slips to read, and once more inside payrollShownOf. Both
        // calls need the same inputs, or the slips could belong to another period than the one
        // shown.
        const auto older = olderPeriod(current, view.month, unsettledOf(current), format);
        std::optional<platform::AsyncValue<OlderSlips>> olderRead;
        if (older && canRead)
            olderRead = ref.watch(payrollOlderSlipsProvider(olderKey(*older)));
        QList<api::Employee> employees;
        if (canRead) {
            // The list sits under nested layers, each tested before the next is opened. Until it
            // arrives, a slip without a name of its own shows a dash.
            const auto people = ref.watch(staffActiveEmployeesProvider);
            if (people.value() && *people.value() && **people.value())
                employees = ***people.value();
        }
        const OlderSlips *slips = olderRead && olderRead->value() ? &*olderRead->value() : nullptr;
        PayrollShown shown = payrollShownOf(current, view, format, slips, employees);
        if (olderRead) {
            shown.loading = state::awaitingFirst(*olderRead);
            shown.error = olderRead->error();
            // A value being reloaded does not count as settled; otherwise slipRecord could call a
            // payslip gone on the strength of outdated rows.
            shown.settled = olderRead->hasValue() && !olderRead->isLoading();
        } else {
            shown.loading = state::awaitingFirst(currentRead);
            shown.error = currentRead.error();
            // An older period unread for want of rights has no rows of its own.
            shown.settled = !shown.older && current.has_value() && !currentRead.isLoading();
        }
        return shown;
    },
    platform::kAutoDispose};

// A row that is found counts as Shown even during a reload. Gone needs a settled read, as a
// missing row may otherwise just not have arrived; an older period that may not be read therefore
// stays Waiting.
SlipRecord slipRecord(const PayrollShown &shown, const QString &employeeId)
{
    if (!shown.period)
        return SlipRecord::Waiting;
    for (const SlipRow &row : shown.rows)
        if (row.employeeId == employeeId)
            return SlipRecord::Shown;
    return shown.settled ? SlipRecord::Gone : SlipRecord::Waiting;
}

const platform::Family<platform::FutureProvider<std::vector<SlipRow>>, QString>
    payrollSlipsProvider{"payrollSlipsProvider", loadSlips, platform::kAutoDispose};
const platform::FutureProvider<QList<api::Adjustment>> payrollAdjustmentsProvider{
    "payrollAdjustmentsProvider", loadPayrollAdjustments, platform::kAutoDispose};
const platform::FutureProvider<QList<api::SalaryAdvance>> payrollAdvancesProvider{
    "payrollAdvancesProvider", loadAdvances, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::ExpenseAdvance>>, QString>
    payrollExpensesProvider{"payrollExpensesProvider", loadExpenses, platform::kAutoDispose};

} // namespace velto::team

// Takes in the draft flag as well as the id, matching the two reads loadOlderSlips can make for
// one period.
std::size_t
std::hash<velto::team::OlderKey>::operator()(const velto::team::OlderKey &key) const noexcept
{
    return velto::state::hashKey(key.draft, key.id);
}
