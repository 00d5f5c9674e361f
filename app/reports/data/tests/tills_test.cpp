// The till sessions report's data: the sales ranking and averages, the
// times of day across midnight, the durations and the exported sheet.

#include "reports/data/tills.h"

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using api::TillSessionRow;

// The integer division drops the part of the day and the multiplication restores the scale, which
// leaves midnight UTC. tillAt(60) is 01:00 that day, and 1440 or more falls on a later day.
state::Instant tillAt(qint64 minutes)
{
    return state::instantFromMillis(1'790'000'000'000 / 86'400'000 * 86'400'000 + minutes * 60'000);
}

// The status says closed but no closing time is set. Tests that need one set closedAt themselves,
// and the timing tests rely on its absence.
TillSessionRow tillRow(const char *id, qint64 sales = 0)
{
    TillSessionRow row;
    row.tillId = QString::fromLatin1(id);
    row.netSales = api::Piastres(sales);
    row.status = QStringLiteral("closed");
    return row;
}

// Minutes of the day in UTC, as the page asks of the scope's zone.
int tillUtcMinute(state::Instant at)
{
    // An opening at 22:15 gives 22 × 60 + 15 = 1335.
    const state::CivilFields fields = state::civilFields(at);
    return fields.hour * 60 + fields.minute;
}

TEST(TillsData, SalesRankKeepsTiesInOrderAndAveragesAskTheSharedRule)
{
    const QList<TillSessionRow> rows
        = {tillRow("a", 500), tillRow("b", 900), tillRow("c", 500), tillRow("d", 0)};
    // Row 1 leads with 900. Rows 0 and 2 tie at 500 and stay in that order, and row 3 with no
    // sales comes last.
    EXPECT_EQ(tillRankBySales(rows), (QList<int>{1, 0, 2, 3}));
    QList<std::pair<qint64, qint64>> asked;
    QList<TillSessionRow> counted = rows;
    counted[0].ordersCount = 3;
    counted[1].ordersCount = 4;
    // Returns the sum in place of a quotient, so each result shows which two numbers were handed
    // over: 1900 + 7 = 1907 and 1900 + 4 = 1904. It also proves that the average is left to the
    // callback.
    const TillSalesStats stats = tillSalesStats(counted, [&](qint64 total, qint64 count) {
        asked.append({total, count});
        return total + count;
    });
    EXPECT_EQ(stats.sessions, 4);
    EXPECT_EQ(stats.orders, 7);
    EXPECT_EQ(stats.sales, api::Piastres(1900));
    // The average per order is asked for first, then the average per till, both on the same sales
    // total.
    EXPECT_EQ(asked, (QList<std::pair<qint64, qint64>>{{1900, 7}, {1900, 4}}));
    EXPECT_EQ(stats.averageOrder, api::Piastres(1907));
    EXPECT_EQ(stats.averagePerTill, api::Piastres(1904));
}

// The plain mean of 23:30 and 00:30 would be 720, so the first case fails if the circle is ever
// given up. The single time and the morning check that the angle turns back into the exact minute.
TEST(TillsData, TimesOfDayAverageAroundTheClock)
{
    const struct
    {
        const char *name;
        QList<int> minutes;
        std::optional<int> mean;
    } cases[] = {
        {"either side of midnight", {23 * 60 + 30, 30}, 0},
        {"opposite times cancel", {6 * 60, 18 * 60}, std::nullopt},
        {"none", {}, std::nullopt},
        {"one", {9 * 60 + 15}, 9 * 60 + 15},
        {"a morning", {8 * 60, 10 * 60}, 9 * 60},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tillMeanTimeOfDay(c.minutes), c.mean) << c.name;
}

TEST(TillsData, DurationsSkipAClockFaultAndTheFirstLongestWins)
{
    QList<TillSessionRow> rows;
    // closeMs is a length counted from the opening, not a time of day. Milliseconds allow lengths
    // that differ by one, and nullopt leaves the session without a closing time.
    const auto add = [&](qint64 open, std::optional<qint64> closeMs) {
        TillSessionRow row = tillRow("t");
        row.openedAt = tillAt(open);
        if (closeMs)
            row.closedAt = state::instantFromMillis(state::floorMillis(row.openedAt) + *closeMs);
        rows.append(row);
    };
    add(22 * 60 + 15, (3 * 60 + 25) * 60'000); // closes at 01:40 the next day
    add(7 * 60, 1000);
    add(8 * 60, 1001);
    add(180, (3 * 60 + 25) * 60'000); // as long as the first
    add(240, -60'000);                // closed before it opened
    add(300, std::nullopt);
    const TillTimingStats stats = tillTimingStats(rows, tillUtcMinute);
    // Rows 0 and 3 both last 3 h 25 min, or 12,300,000 ms, and the earlier index is kept.
    EXPECT_EQ(stats.longest, 0);
    // Only the last row lacks a closing time. The row with the faulty clock has one, so it is not
    // still open.
    EXPECT_EQ(stats.stillOpen, 1);
    // (12,300,000 × 2 + 1,000 + 1,001) / 4, the half up.
    EXPECT_EQ(stats.meanDurationMs, (2 * 12'300'000LL + 2001 + 2) / 4);
    // The first session opened at 22:15.
    EXPECT_EQ(stats.openedByHour[22], 1);
    // The same session closed at 01:40, so its close is counted under the hour of the next day.
    EXPECT_EQ(stats.closedByHour[1], 1);
    EXPECT_EQ(stats.closedByHour[3], 1); // the faulty close still counts as a close

    // The mean of 1000 and 1001 is 1000.5, the smallest case that shows a half being rounded up.
    QList<TillSessionRow> pair;
    for (const qint64 ms : {1000, 1001}) {
        TillSessionRow row = tillRow("t");
        row.openedAt = tillAt(0);
        row.closedAt = state::instantFromMillis(state::floorMillis(row.openedAt) + ms);
        pair.append(row);
    }
    EXPECT_EQ(tillTimingStats(pair, tillUtcMinute).meanDurationMs, 1001);

    // Both rows carry the status "closed" from tillRow but have no closedAt. They count as still
    // open because the timing goes by the closing time, not the status.
    QList<TillSessionRow> open = {tillRow("x"), tillRow("y")};
    const TillTimingStats idle = tillTimingStats(open, tillUtcMinute);
    EXPECT_FALSE(idle.meanClose);
    EXPECT_FALSE(idle.meanDurationMs);
    EXPECT_FALSE(idle.longest);
    EXPECT_EQ(idle.stillOpen, 2);
}

TEST(TillsData, TheSheetHoldsEveryColumnAndLeavesAnOpenTillsCountEmpty)
{
    // Just two keys are translated. The others come back as the key itself, which the check of the
    // variance header below relies on.
    const state::Translator t(
        std::make_shared<state::Strings>(state::StringTables{
            {QStringLiteral("en"), state::StringTable{{"reports.tills.stillOpen", "Still open"},
                                                      {"reports.tills.title", "Till sessions"}}}}),
        QStringLiteral("en"));
    TillSessionRow open = tillRow("o", 123456);
    open.status = QStringLiteral("open");
    open.ordersCount = 7;
    TillSessionRow closed = tillRow("c");
    closed.closingCashDeclared = api::Piastres(100);
    closed.closingCashSystem = api::Piastres(120);
    closed.cashDiscrepancy = api::Piastres(-20);
    closed.closedAt = tillAt(10);
    const state::ExcelSheet sheet = tillsExportSheet(t, {open, closed});
    // The checks below read cells by position, so adding or moving a column means changing their
    // indexes too.
    ASSERT_EQ(sheet.columns().size(), 18);
    EXPECT_EQ(sheet.columns()[13].header, QStringLiteral("reports.tills.variance"));
    // The business date was written as text, so the workbook could not sort or filter by day.
    EXPECT_EQ(sheet.columns()[0].type, state::ExcelColumnType::Date);
    EXPECT_EQ(sheet.name(), QStringLiteral("Till sessions"));
    const QList<state::ExportRow> rows = sheet.rawRows();
    ASSERT_EQ(rows.size(), 2);
    // Declared cash, expected cash, variance and closing time: cells that must be empty for an
    // open till, not 0.
    for (const int column : {11, 12, 13, 16})
        EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[0][column])) << column;
    EXPECT_EQ(std::get<QString>(rows[0][17]), QStringLiteral("Still open"));
    EXPECT_EQ(std::get<std::int64_t>(rows[0][15]), 123456);
    EXPECT_EQ(std::get<std::int64_t>(rows[0][14]), 7);
    // The variance is written as the row holds it, with its sign; the sheet does not subtract 120
    // from 100 itself.
    EXPECT_EQ(std::get<std::int64_t>(rows[1][13]), -20);
}

} // namespace
} // namespace velto::reports
