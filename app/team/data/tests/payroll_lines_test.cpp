/*
 * Turns hand-written payslip breakdowns into pay lines and checks their keys, labels, signs and
 * amounts. Rows start from a JSON text in rowWith, the test sets totals on the row where it needs
 * them, payslipLines builds the list and lineOf picks a line out by key. Amounts are whole
 * piastres held in 64 bits, so sums and negations are tried at the limit as well as at ordinary
 * sizes. The later tests cover pay phases, the order of rows and periods, month arithmetic on ISO
 * date texts, and how copies of a row share their breakdown.
 */
#include "team/data/payroll_lines.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/testing/time_port.h"

#include <boost/json/parse.hpp>

#include <limits>
#include <utility>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;
namespace json = boost::json;

namespace {

// The parser throws on malformed JSON, so a typo in a test's breakdown fails that test at once
// instead of giving an empty row. The employee id is fixed, so two rows made from the same text
// compare equal.
SlipRow rowWith(const char *breakdown)
{
    SlipRow row;
    row.employeeId = QStringLiteral("e1");
    row.breakdown = json::parse(breakdown);
    return row;
}

// The result points into the vector passed in, so keep that vector alive while using it. A call on
// a temporary list is good only within the same statement, as in the comparison with nullptr. With
// duplicate keys the first line wins.
const PayLine *lineOf(const std::vector<PayLine> &lines, const QString &key)
{
    for (const PayLine &line : lines)
        if (line.key == key)
            return &line;
    return nullptr;
}

} // namespace

TEST(TeamPayslipLines, SalaryOvertimeAndCappedFromAnyBreakdown)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    // A stored payslip's salary is what the other figures leave: 5000 + 1000 + 500 − 300 − 200.
    SlipRow stored = rowWith("[1, 2]");
    // No base is set and the breakdown is an array rather than an object, so the salary has to
    // come from these totals alone.
    stored.netPiastres = state::Piastres(5000);
    stored.deductionsPiastres = state::Piastres(1000);
    stored.advancePiastres = state::Piastres(500);
    stored.overtimePiastres = state::Piastres(300);
    stored.bonusesPiastres = state::Piastres(200);
    stored.carryOutPiastres = state::Piastres(700);
    const auto lines = payslipLines(stored, format);
    // Salary, overtime and capped are the whole list: the deduction, advance and bonus totals feed
    // the salary sum but make no line of their own when the breakdown has no entries for them.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].piastres, state::Piastres(6000));
    EXPECT_EQ(lines[0].labelKey, QStringLiteral("sulvane.lineSalary"));
    EXPECT_EQ(lines[1].key, QStringLiteral("ot"));
    EXPECT_EQ(lines[2].key, QStringLiteral("capped"));
    EXPECT_EQ(lines[2].piastres, state::Piastres(700)); // no "capped_piastres": the row's carry-out

    struct Partial
    {
        const char *breakdown;
        const char *label;
    };
    // The partial label needs some paid days but fewer than the window: 12 of 30 gets it, while 30
    // of 30 and 0 of 30 keep the plain one. The amount stays at the base of 120000 in all three,
    // so the line does not scale it by days.
    for (const Partial &row :
         {Partial{R"({"paid_days":30,"window_days":30})", "sulvane.lineSalary"},
          Partial{R"({"paid_days":0,"window_days":30})", "sulvane.lineSalary"},
          Partial{R"({"paid_days":12,"window_days":30})", "sulvane.lineSalaryPartial"}}) {
        SCOPED_TRACE(row.breakdown);
        SlipRow slip = rowWith(row.breakdown);
        slip.basePiastres = state::Piastres(120000);
        const auto salary = payslipLines(slip, format).front();
        EXPECT_EQ(salary.labelKey, QString::fromLatin1(row.label));
        EXPECT_EQ(salary.piastres, state::Piastres(120000));
    }
    // A capped figure present in the breakdown wins even when it is 0: the row's 900 carry-out is
    // not used as a fallback, and a zero cap makes no line.
    SlipRow zeroCap = rowWith(R"({"capped_piastres":0})");
    zeroCap.carryOutPiastres = state::Piastres(900);
    EXPECT_EQ(lineOf(payslipLines(zeroCap, format), QStringLiteral("capped")), nullptr);
}

TEST(TeamPayslipLines, AFigurePastSixtyFourBitsShowsAsMissingRatherThanWrapping)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    // The salary a stored payslip leaves (net + deductions + ...) would pass 64 bits.
    SlipRow stored = rowWith(R"({"paid_days":30,"window_days":30})");
    // The largest 64-bit value plus a deduction of 1 is already one too many, so the salary has no
    // value, and its line stays in the list without an amount.
    stored.netPiastres = state::Piastres(most);
    stored.deductionsPiastres = state::Piastres(1);
    EXPECT_EQ(payslipSalaryPiastres(stored), std::nullopt);
    EXPECT_EQ(payslipLines(stored, format).front().piastres, std::nullopt);
    // Its base, when the payslip has one, needs no sum.
    stored.basePiastres = state::Piastres(most);
    EXPECT_EQ(payslipSalaryPiastres(stored), state::Piastres(most));

    // The one deduction with no opposite; the largest one has its own.
    const SlipRow taken = rowWith(R"({"deductions":[
        {"id":"low","piastres":-9223372036854775808,"reason":"x"},
        {"id":"high","piastres":9223372036854775807,"reason":"x"}]})");
    const auto lines = payslipLines(taken, format);
    ASSERT_NE(lineOf(lines, QStringLiteral("d|low")), nullptr);
    // Deductions are shown negated, and the opposite of -9223372036854775808 is one more than the
    // type can hold. The line is kept with no amount, so the deduction can still be seen.
    EXPECT_EQ(lineOf(lines, QStringLiteral("d|low"))->piastres, std::nullopt);
    EXPECT_EQ(lineOf(lines, QStringLiteral("d|high"))->piastres, state::Piastres(-most));
    EXPECT_EQ(format.fmtMoneySigned(lineOf(lines, QStringLiteral("d|low"))->piastres),
              state::kMissingText);
}

TEST(TeamPayslipLines, DeductionsBonusesAndAdvances)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    const SlipRow row = rowWith(R"({
        "bonuses":[{"kind":"cover","piastres":1500},{"kind":"manual","id":"b7","reason":"Eid","piastres":2000}],
        "deductions":[
          {"kind":"rule","source":"rule","id":"d1","reason_code":"late","reason_vars":{"minutes":20},
           "override_reason":"","piastres":1250},
          {"kind":"rule","source":"rule","id":"d2","waived":true,"waive_reason":"","override_reason":"x",
           "reason_code":"mystery","reason":"Odd","piastres":400},
          {"kind":"manual","source":"manual","id":"d3","reason":"Broken glass","piastres":3000},
          {"kind":"carry","piastres":100}],
        "advances":[{"id":"a0","applied_piastres":0},{"id":"a1","applied_piastres":2500.4},
                    {"id":"a2","applied_piastres":2500.5},{"id":"a3","applied_piastres":1e300}]})");
    const auto lines = payslipLines(row, format);
    // Keys carry their group: "b|" for bonuses, "d|" for deductions, "adv|" for advances. An entry
    // with an id is keyed by it, while the cover bonus has none and is keyed by its kind.
    const PayLine *cover = lineOf(lines, QStringLiteral("b|cover"));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->labelKey, QStringLiteral("sulvane.lineCover"));
    const PayLine *eid = lineOf(lines, QStringLiteral("b|b7"));
    ASSERT_NE(eid, nullptr);
    EXPECT_EQ(eid->adjustmentKind, QStringLiteral("bonus"));

    const PayLine *late = lineOf(lines, QStringLiteral("d|d1"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->labelKey, QStringLiteral("sulvane.reason_late"));
    EXPECT_EQ(late->vars->at("minutes"), 20);
    // Deductions come in as positive figures and leave as negative ones, 1250 becoming -1250.
    EXPECT_EQ(late->piastres, state::Piastres(-1250));
    EXPECT_TRUE(late->fromRule);
    EXPECT_EQ(late->waivableId, QStringLiteral("d1"));
    // An empty override reason counts as none, so a caller can test for presence without also
    // checking for blank text.
    EXPECT_FALSE(late->overrideReason);

    const PayLine *waived = lineOf(lines, QStringLiteral("d|d2"));
    ASSERT_NE(waived, nullptr);
    // The code "mystery" has no label of its own, so neither a label key nor variables are set.
    EXPECT_FALSE(waived->labelKey);
    EXPECT_FALSE(waived->vars);
    // Waiving does not zero the line: it still carries -400, and the id moves from waivableId to
    // waivedId, so a line offers one or the other. The blank waive reason reads as none, and the
    // override text "x" is not carried over.
    EXPECT_EQ(waived->piastres, state::Piastres(-400));
    EXPECT_EQ(waived->waivedId, QStringLiteral("d2"));
    EXPECT_FALSE(waived->waivableId);
    EXPECT_FALSE(waived->waiveReason);
    EXPECT_FALSE(waived->overrideReason);

    const PayLine *manual = lineOf(lines, QStringLiteral("d|d3"));
    ASSERT_NE(manual, nullptr);
    EXPECT_FALSE(manual->fromRule);
    // A manual deduction can't be waived. It carries its adjustment kind and id instead, which
    // tell it apart from a manual bonus.
    EXPECT_FALSE(manual->waivableId);
    EXPECT_EQ(manual->adjustmentKind, QStringLiteral("deduction"));
    EXPECT_EQ(manual->adjustmentId, QStringLiteral("d3"));
    // The carried amount has no id in the breakdown, so its key is the bare word.
    const PayLine *carry = lineOf(lines, QStringLiteral("carry"));
    ASSERT_NE(carry, nullptr);
    EXPECT_EQ(carry->labelKey, QStringLiteral("sulvane.lineCarry"));
    EXPECT_FALSE(carry->fromRule);

    // An advance with nothing applied makes no line.
    EXPECT_EQ(lineOf(lines, QStringLiteral("adv|a0")), nullptr);
    // Fractions round to the nearest piastre before the sign is shown: 2500.4 gives -2500 and
    // 2500.5 gives -2501, where cutting the fraction off would give -2500 for both.
    EXPECT_EQ(lineOf(lines, QStringLiteral("adv|a1"))->piastres, state::Piastres(-2500));
    EXPECT_EQ(lineOf(lines, QStringLiteral("adv|a2"))->piastres, state::Piastres(-2501));
    // A figure past 64 bits reads as nothing, so it makes no line.
    EXPECT_EQ(lineOf(lines, QStringLiteral("adv|a3")), nullptr);
}

TEST(TeamPayslipLines, PhasesOrderAndUnsettledPeriods)
{
    EXPECT_EQ(payPhaseOf(QStringLiteral("generated")), PayPhase::Approved);
    EXPECT_EQ(payPhaseOf(QStringLiteral("paid")), PayPhase::Paid);
    EXPECT_EQ(payPhaseOf(QStringLiteral("closed")), PayPhase::Paid);
    EXPECT_EQ(payPhaseOf(QStringLiteral("draft")), PayPhase::Open);
    // An empty status counts as open, the same as a draft.
    EXPECT_EQ(payPhaseOf(QString()), PayPhase::Open);

    std::vector<SlipRow> rows(4);
    const char *names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        rows[i].name = QString::fromLatin1(names[i]);
    rows[0].paidMethod = QStringLiteral("cash");
    rows[2].paidMethod = QStringLiteral("none");
    QStringList order;
    for (const SlipRow &row : unpaidFirst(rows))
        order.append(row.name);
    // B and D have no paid method, so they move ahead; within each group the given order holds.
    // C's "none" still counts as settled and stays behind with A, though it is not paid by hand.
    EXPECT_EQ(order, (QStringList{"B", "D", "A", "C"}));
    EXPECT_TRUE(rows[0].paidByHand());
    EXPECT_FALSE(rows[2].paidByHand());

    api::Payslip slip;
    slip.employeeId = QStringLiteral("e9");
    slip.employeeName = QString();
    slip.paidMethod = QString();
    const SlipRow frozen = SlipRow::frozen(slip, QString());
    // With no name from either argument the row shows a dash, and an empty paid method reads as
    // not settled.
    EXPECT_EQ(frozen.name, QStringLiteral("—"));
    EXPECT_FALSE(frozen.settled());

    api::CurrentPayroll current;
    api::PayrollPeriod later, earlier, paid;
    later.id = QStringLiteral("p2"), later.startDate = QStringLiteral("2026-09-01"),
    later.status = QStringLiteral("generated");
    earlier.id = QStringLiteral("p1"), earlier.startDate = QStringLiteral("2026-08-01"),
    earlier.status = QStringLiteral("draft");
    paid.id = QStringLiteral("p0"), paid.startDate = QStringLiteral("2026-07-01"),
    paid.status = QStringLiteral("paid");
    // The history is out of date order on purpose of the check: p0 is paid and drops out, then p1
    // from August comes before p2 from September.
    current.history = {later, paid, earlier};
    const auto fromHistory = unsettledOf(current);
    ASSERT_EQ(fromHistory.size(), 2u);
    EXPECT_EQ(fromHistory[0].periodId, QStringLiteral("p1"));
    EXPECT_FALSE(fromHistory[0].paid);
    EXPECT_TRUE(unsettledOf(std::nullopt).empty());
}

TEST(TeamPayslipLines, MonthArithmetic)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    EXPECT_EQ(monthEnd(QStringLiteral("2024-02-10")), QStringLiteral("2024-02-29"));
    EXPECT_EQ(addMonths(QStringLiteral("2025-01"), -1), QStringLiteral("2024-12"));
    EXPECT_EQ(addMonths(QStringLiteral("2025-12"), 1), QStringLiteral("2026-01"));
    // Both ends count: 31 - 29 + 1 = 3. The last day itself still gives 1, and the day after the
    // end gives 0.
    EXPECT_EQ(daysStillToCome(QStringLiteral("2025-03-31"), QStringLiteral("2025-03-29")), 3);
    EXPECT_EQ(daysStillToCome(QStringLiteral("2025-03-31"), QStringLiteral("2025-03-31")), 1);
    EXPECT_EQ(daysStillToCome(QStringLiteral("2025-03-30"), QStringLiteral("2025-03-31")), 0);
    api::PayrollPeriod period;
    period.endDate = QStringLiteral("2025-12-31");
    period.status = QStringLiteral("generated");
    // An approved period is finished with, so the first open month is the one after it, here
    // across the year's end. A draft is still open and gives its own month; with no period,
    // today's month is used.
    EXPECT_EQ(firstOpenMonth(period, QStringLiteral("2026-02-02")), QStringLiteral("2026-01"));
    period.status = QStringLiteral("draft");
    EXPECT_EQ(firstOpenMonth(period, QStringLiteral("2026-02-02")), QStringLiteral("2025-12"));
    EXPECT_EQ(firstOpenMonth(std::nullopt, QStringLiteral("2026-02-02")),
              QStringLiteral("2026-02"));

    const QString whole
        = monthLabel(format, QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28"));
    EXPECT_FALSE(whole.contains(QStringLiteral("→"))) << whole.toStdString();
    // 2024 is a leap year, so the 28th is not the month's end and the label shows a range, unlike
    // the same days in 2025.
    EXPECT_TRUE(monthLabel(format, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-28"))
                    .contains(QStringLiteral("→")));
    EXPECT_TRUE(monthLabel(format, QStringLiteral("2025-02-02"), QStringLiteral("2025-02-28"))
                    .contains(QStringLiteral("→")));
    // Text that is not a date gives an empty result.
    EXPECT_EQ(monthEnd(QStringLiteral("soon")), QString());
}

// A row's copies share its breakdown rather than copy it, and still compare by what it holds.
TEST(SlipRow, CopiesShareTheBreakdownAndCompareByItsValue)
{
    SlipRow row = rowWith(R"({"paid_days":30,"bonuses":[{"id":"b1","piastres":100}]})");
    SlipRow copy = row;
    const SlipRow constCopy = std::as_const(row);
    // Comparing addresses proves the sharing; comparing values would pass for a deep copy too.
    EXPECT_EQ(&copy.breakdown.value(), &row.breakdown.value());
    EXPECT_EQ(&constCopy.breakdown.value(), &row.breakdown.value());
    EXPECT_EQ(copy, row);

    SlipRow same = rowWith(R"({"paid_days":30,"bonuses":[{"id":"b1","piastres":100}]})");
    EXPECT_EQ(same, row) << "made apart, equal by value";
    SlipRow other = rowWith(R"({"paid_days":29})");
    EXPECT_NE(other, row);
    // A row never given a breakdown still has a value to read, JSON null.
    EXPECT_TRUE(SlipRow().breakdown.value().is_null());
}
