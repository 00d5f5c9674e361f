/*
 * Checks what the payroll page shows for a chosen month, and what of that choice is remembered.
 * The first test passes one service answer through payrollShownOf with different months and older
 * payslips, and follows where the rows and figures come from: the service's own totals for the
 * current period, the payslips themselves for an older one. The second drives the view's notifier
 * in a provider container and reads back both its state and the list memory.
 */
#include "team/data/payroll_queries.h"

#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/memory/list_memory.h"
#include "state/testing/gateways.h"
#include "state/testing/time_port.h"

#include "platform/provider_container.h"

#include <boost/json/parse.hpp>

#include <limits>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

api::PayrollPeriod period(const char *id, const char *status, const char *start, const char *end)
{
    api::PayrollPeriod p;
    p.id = QString::fromLatin1(id);
    p.status = QString::fromLatin1(status);
    p.startDate = QString::fromLatin1(start);
    p.endDate = QString::fromLatin1(end);
    return p;
}

// A method of nullopt stands for a payslip not yet paid, which decides its place in the list. No
// base is set here.
api::Payslip stored(const char *employee, std::optional<QString> method, qint64 net)
{
    api::Payslip slip;
    slip.employeeId = QString::fromLatin1(employee);
    slip.paidMethod = std::move(method);
    slip.netPiastres = state::Piastres(net);
    return slip;
}

// The base is the same 600000 for each computed payslip, so a row with a base came from a preview
// and one without came from a stored payslip.
api::ComputedPayslip computed(const char *employee, bool missing)
{
    api::ComputedPayslip slip;
    slip.employeeId = QString::fromLatin1(employee);
    slip.basePiastres = state::Piastres(600000);
    slip.salaryMissing = missing;
    return slip;
}

api::CurrentPayroll currentAnswer()
{
    api::CurrentPayroll current;
    current.period = period("oct", "draft", "2026-10-01", "2026-10-31");
    current.history = {period("sep", "paid", "2026-09-01", "2026-09-30"),
                       period("aug", "draft", "2026-08-01", "2026-08-31")};
    current.preview = {computed("e1", true), computed("e2", false)};
    // These figures disagree with the two preview rows: 7 paid against 2 people, and a net of 999.
    // A total recounted from the rows would therefore fail the checks.
    current.paidCount = 7;
    current.missingSalaryCount = 1;
    current.totals.people = 2;
    current.totals.netPiastres = state::Piastres(999);
    return current;
}

} // namespace

TEST(TeamPayrollShown, TheCurrentOrAnOlderPeriodWithItsRowsAndFigures)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    api::Employee mona;
    mona.id = QStringLiteral("e1");
    mona.name = QStringLiteral("Mona");
    // Only e1 is listed, and the payslips carry no name, so "Mona" can reach a row only by
    // matching the employee id.
    const QList<api::Employee> people{mona};

    // The current period's preview, and the service's figures rather than counts of the rows.
    PayrollView view;
    // A view with no month means the current period, which needs no older payslips, hence the
    // nullptr.
    PayrollShown shown = payrollShownOf(currentAnswer(), view, format, nullptr, people);
    ASSERT_EQ(shown.rows.size(), 2u);
    EXPECT_EQ(shown.rows[0].name, QStringLiteral("Mona"));
    EXPECT_EQ(shown.stats.paid, 7);
    EXPECT_EQ(shown.stats.net, state::Piastres(999));
    EXPECT_EQ(shown.missingCount, 1);
    EXPECT_EQ(shown.phase, PayPhase::Open);

    // Stored payslips win over the preview.
    api::CurrentPayroll generated = currentAnswer();
    generated.period.status = QStringLiteral("generated");
    generated.payslips
        = {stored("e1", QStringLiteral("cash"), 100), stored("e2", std::nullopt, 50)};
    shown = payrollShownOf(generated, view, format, nullptr, people);
    EXPECT_EQ(shown.phase, PayPhase::Approved);
    ASSERT_EQ(shown.rows.size(), 2u);
    EXPECT_EQ(shown.rows[0].employeeId, QStringLiteral("e2")); // unpaid first
    // The missing base shows that this row is the stored payslip; the preview's e2 has 600000.
    EXPECT_FALSE(shown.rows[0].basePiastres);

    // A month that names nothing shows the current period.
    view.month = QStringLiteral("gone");
    EXPECT_EQ(payrollShownOf(currentAnswer(), view, format, nullptr, people).period->id,
              QStringLiteral("oct"));

    // An older settled period: stored rows and figures counted from them.
    view.month = QStringLiteral("sep");
    // Older payslips hold one of two lists: stored ones for a settled period, computed ones for a
    // draft. The flag in olderKey tells which, false for "sep" and true for "aug".
    OlderSlips paid{QList<api::Payslip>{stored("e1", QStringLiteral("none"), 300),
                                        stored("e2", QStringLiteral("bank"), 200)}};
    shown = payrollShownOf(currentAnswer(), view, format, &paid, people);
    EXPECT_EQ(olderKey(*shown.older), (OlderKey{false, QStringLiteral("sep")}));
    EXPECT_EQ(shown.phase, PayPhase::Paid);
    // Counted from the two rows, not taken from the answer: 2 paid rather than 7, and 300 + 200 =
    // 500 rather than 999.
    EXPECT_EQ(shown.stats.paid, 2);
    EXPECT_EQ(shown.stats.net, state::Piastres(500));
    EXPECT_EQ(shown.handPaidCount, 1); // "none" is settled, not paid by hand
    // The answer's count of 1 belongs to the current period and must not leak into an older one.
    EXPECT_EQ(shown.missingCount, 0);

    // Payslips whose net pay sums past 64 bits show the total as missing, never wrapped; the
    // other figures still count.
    OlderSlips huge{QList<api::Payslip>{
        stored("e1", QStringLiteral("bank"), std::numeric_limits<qint64>::max()),
        stored("e2", QStringLiteral("bank"), 1)}};
    shown = payrollShownOf(currentAnswer(), view, format, &huge, people);
    EXPECT_EQ(shown.stats.net, std::nullopt);
    EXPECT_EQ(shown.stats.deductions, state::Piastres(0));
    EXPECT_EQ(shown.stats.people, 2);

    // An older draft: computed rows from its preview.
    view.month = QStringLiteral("aug");
    OlderSlips draft{QList<api::ComputedPayslip>{computed("e1", true)}};
    shown = payrollShownOf(currentAnswer(), view, format, &draft, people);
    EXPECT_EQ(olderKey(*shown.older), (OlderKey{true, QStringLiteral("aug")}));
    ASSERT_EQ(shown.rows.size(), 1u);
    EXPECT_EQ(shown.rows[0].basePiastres, state::Piastres(600000));
    EXPECT_EQ(shown.missingCount, 1);

    // Nothing read: no period, no rows, every figure 0.
    shown = payrollShownOf(std::nullopt, PayrollView{}, format, nullptr, {});
    EXPECT_FALSE(shown.period);
    EXPECT_TRUE(shown.rows.empty());
    EXPECT_EQ(shown.stats, PayrollStats{});
}

TEST(TeamPayrollShown, TheViewRemembersItsTabAndMonthButNotTheHistorySheet)
{
    // Preferences are replaced by an in-memory gateway, so the test starts with nothing
    // remembered.
    platform::ProviderContainer container(
        {state::preferencesProvider.overrideWithValue(std::shared_ptr<state::PreferencesGateway>(
            std::make_shared<state::testing::MemoryPreferences>()))});
    auto &view = container.notifier(payrollViewProvider);
    view.openMonth(QStringLiteral("sep"));
    view.showHistory(QStringLiteral("aug"));
    EXPECT_EQ(container.read(payrollViewProvider).history, QStringLiteral("aug"));
    // The history sheet has to be open before the tab changes, since the next check is that
    // switching tabs closes it.
    view.setTab(PayrollTab::Advances);
    EXPECT_FALSE(container.read(payrollViewProvider).history);
    const state::DashMemo memo
        = container.read(state::dashListMemoryProvider)->recall(QStringLiteral("team.payroll"));
    // The tab is remembered as a word. The month is still "sep", so opening the history of "aug"
    // did not change the month being viewed.
    EXPECT_EQ(memo.string(QStringLiteral("tab")), QStringLiteral("advances"));
    EXPECT_EQ(memo.string(QStringLiteral("month")), QStringLiteral("sep"));
}
