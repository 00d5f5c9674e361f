// The payroll's reads and the page's view state: the current pay period's answer, an older
// unsettled period's payslips, the advances, expenses and pay lines, and everything the page
// shows for the chosen period as one record. The page's tab and older period are remembered
// under "team.payroll".
#pragma once

#include "team/data/payroll_lines.h"
#include "team/data/setup_data.h"

#include "api/client/staff_payroll.h"
#include "platform/async_value.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QHash>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace velto::state {
class DashFormat;
}

namespace velto::team {

enum class PayrollTab { Payslips, Lines, Advances, Expenses, History };

struct PayrollView
{
    PayrollTab tab = PayrollTab::Payslips;
    std::optional<QString> month;   // an older period shown in place of the current one
    std::optional<QString> history; // the period open in the history sheet
    bool operator==(const PayrollView &) const = default;
};

class PayrollViewNotifier : public platform::Notifier<PayrollView>
{
public:
    [[nodiscard]] PayrollView build() override;
    void setTab(PayrollTab tab);
    void openMonth(const std::optional<QString> &periodId);
    void showHistory(const std::optional<QString> &periodId);

private:
    void remember(PayrollView view);
};

// The older period's payslips: a draft's preview, else its stored payslips.
struct OlderKey
{
    bool draft = false;
    QString id;
    bool operator==(const OlderKey &) const = default;
};
struct OlderSlips
{
    std::variant<QList<api::ComputedPayslip>, QList<api::Payslip>> slips;
};

extern const platform::Provider<bool> payrollCanReadProvider;
extern const platform::FutureProvider<std::optional<api::CurrentPayroll>> payrollCurrentProvider;
extern const platform::Family<platform::FutureProvider<OlderSlips>, OlderKey>
    payrollOlderSlipsProvider;
extern const platform::NotifierProvider<PayrollViewNotifier> payrollViewProvider;

// The shown month's money: the service's totals, or an older month's payslips summed (none when
// the sum passes 64 bits).
struct PayrollStats
{
    std::optional<state::Piastres> advances = state::Piastres();
    std::optional<state::Piastres> deductions = state::Piastres();
    std::optional<state::Piastres> net = state::Piastres();
    qint64 paid = 0;
    qint64 people = 0;
    bool operator==(const PayrollStats &) const = default;
};

struct PayrollShown
{
    std::optional<api::CurrentPayroll> current;
    std::vector<Unsettled> unsettled;
    std::optional<api::PayrollPeriod> older;
    std::optional<api::PayrollPeriod> period;
    PayPhase phase = PayPhase::Open;
    std::vector<SlipRow> rows;
    bool loading = false; // the rows' read waits for its first answer
    // The rows are the service's answer for the shown period, read to its end: not a read on its
    // way, a first read that failed, nor the empty record read without rights or organisation.
    bool settled = false;
    std::exception_ptr error;
    QHash<QString, api::Employee> employees;
    PayrollStats stats;
    std::vector<SlipRow> missingRows;
    qint64 missingCount = 0;
    qint64 handPaidCount = 0;
};

[[nodiscard]] OlderKey olderKey(const api::PayrollPeriod &period);
// The period `month` names: one of the history, else an unsettled entry made a period.
[[nodiscard]] std::optional<api::PayrollPeriod>
olderPeriod(const std::optional<api::CurrentPayroll> &current, const std::optional<QString> &month,
            const std::vector<Unsettled> &unsettled, const state::DashFormat &format);
// The shown record from the answers at hand; `olderSlips` none while not read.
[[nodiscard]] PayrollShown payrollShownOf(const std::optional<api::CurrentPayroll> &current,
                                          const PayrollView &view, const state::DashFormat &format,
                                          const OlderSlips *olderSlips,
                                          const QList<api::Employee> &employees);

extern const platform::Provider<PayrollShown> payrollShownProvider;

// Where one employee's payslip in the shown period stands for a panel over it: gone only once a
// settled answer lacks it; a read on its way or a record with no answer yet leave it waiting.
enum class SlipRecord { Waiting, Shown, Gone };
[[nodiscard]] SlipRecord slipRecord(const PayrollShown &shown, const QString &employeeId);

// The shown period's rows as a read of their own, for the payslips table: it waits for the read
// the rows come from (and fails with it), keyed by the shown period's id.
extern const platform::Family<platform::FutureProvider<std::vector<SlipRow>>, QString>
    payrollSlipsProvider;
extern const platform::FutureProvider<QList<api::Adjustment>> payrollAdjustmentsProvider;
extern const platform::FutureProvider<QList<api::SalaryAdvance>> payrollAdvancesProvider;
// Keyed by a branch id; empty reads every branch.
extern const platform::Family<platform::FutureProvider<QList<api::ExpenseAdvance>>, QString>
    payrollExpensesProvider;

} // namespace velto::team

template<> struct std::hash<velto::team::OlderKey>
{
    std::size_t operator()(const velto::team::OlderKey &key) const noexcept;
};
