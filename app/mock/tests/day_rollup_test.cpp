/*
 * Groups table rows into local calendar days per branch and sums windows of time from those days.
 * Most tests follow one path: fill a MockRows list, set a Reading whose functions name a row's
 * branch, instant, zone and day and add the row to a sums type, then make a MockDayRollup from
 * both and ask it through sumsIn or visit. The sums types are small probes: Count shows how many
 * rows arrived, Settled when a day was compacted, Taken which rows came and in what order. The
 * first test needs no rollup and checks mockDaySpanOf directly.
 */
#include "mock/clock.h"
#include "mock/day_rollup.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace velto::mock {
namespace {

constexpr qint64 kHour = 60 * 60 * 1000;
// Twenty-four fixed hours, not a calendar day: the Cairo and London rows below have days of 23 and
// 25 hours.
constexpr qint64 kDay = 24 * kHour;

TEST(MockDayRollupTest, ADaySpansItsOwnLocalHoursAcrossClockChanges)
{
    struct Row
    {
        const char *name;
        const char *zone;
        qint64 at;
        const char *day;
        // Hours that really pass in the local day. 24 April in Cairo runs from 22:00 UTC on the
        // 23rd to 21:00 UTC on the 24th, which makes 23.
        qint64 hours;
    };
    // Cairo goes from +2 to +3 at the midnight that opens 24 April, so the second and third rows
    // stand on either side of that change, one millisecond apart. The London row lies in the last
    // half hour of its day: a span of 24 hours from the day's start, 23:00 UTC on the 24th, would
    // end at 23:00 UTC on the 25th and miss it.
    const Row rows[] = {
        {"Cairo's summer time starts at midnight", "Africa/Cairo", utcMillis(2026, 4, 24, 12),
         "2026-04-24", 23},
        {"its first instant", "Africa/Cairo", utcMillis(2026, 4, 23, 22), "2026-04-24", 23},
        {"the last instant of the day before", "Africa/Cairo", utcMillis(2026, 4, 23, 22) - 1,
         "2026-04-23", 24},
        {"Cairo's summer time ends at midnight", "Africa/Cairo", utcMillis(2026, 10, 29, 12),
         "2026-10-29", 25},
        {"London's clocks go back", "Europe/London", utcMillis(2026, 10, 25, 23, 30), "2026-10-25",
         25},
        {"a plain day", "UTC", utcMillis(2026, 10, 8, 0), "2026-10-08", 24},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QTimeZone zone(row.zone);
        // An id the system does not know gives an invalid QTimeZone, and the checks after it would
        // then say nothing about the span.
        ASSERT_TRUE(zone.isValid());
        const MockDaySpan span = mockDaySpanOf(row.at, zone);
        // The span is half-open: start belongs to the day and end is the first instant of the next
        // one. That is why the last date check looks at end - 1.
        EXPECT_LE(span.start, row.at);
        EXPECT_LT(row.at, span.end);
        EXPECT_EQ(span.end - span.start, row.hours * kHour);
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(span.start, zone).date().toString(Qt::ISODate),
                  QLatin1String(row.day));
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(span.end - 1, zone).date().toString(Qt::ISODate),
                  QLatin1String(row.day));
    }
}

// The smallest sums type used here: a reading's add counts a single row in, while this add merges
// another sum, as a total over several days needs.
struct Count
{
    int rows = 0;
    void add(const Count &other) { rows += other.rows; }
};

TEST(MockDayRollupTest, RowsOutOfTimeOrderLandOnTheirOwnDaysAndEachDayIsAskedOnce)
{
    // Later, earlier and back again, around Cairo's summer-time start: the day held for the row
    // before does not hold the next one.
    const qint64 rowsAt[] = {
        utcMillis(2026, 4, 24, 9),      utcMillis(2026, 4, 23, 21, 59), utcMillis(2026, 4, 24, 10),
        utcMillis(2026, 4, 23, 22),     utcMillis(2026, 4, 22, 23),     utcMillis(2026, 4, 23, 3),
        utcMillis(2026, 4, 24, 20, 59), utcMillis(2026, 4, 24, 21),
    };
    MockRows rows;
    for (const qint64 at : rowsAt)
        rows.push_back(std::make_shared<boost::json::object>(
            boost::json::object{{"branch", "b"}, {"at", at}}));
    // Held by shared pointer so that a copy of the reading still counts into the map the test
    // looks at.
    auto asked = std::make_shared<std::map<QString, int>>();
    MockDayRollup<Count>::Reading reading;
    reading.branchOf = [](const boost::json::object &) { return QStringLiteral("b"); };
    reading.instantOf = [](const boost::json::object &row) -> std::optional<qint64> {
        return row.at("at").as_int64();
    };
    reading.zoneOf = [](const QString &) { return QStringLiteral("Africa/Cairo"); };
    // Counts by the day's text rather than by the instant, so asking twice about one day shows as
    // 2 even when two different rows caused it.
    reading.dayOf = [asked](qint64 at, const QString &zone) {
        const QTimeZone timeZone(zone.toUtf8());
        MockDaySpan span = mockDaySpanOf(at, timeZone);
        span.key = QDateTime::fromMSecsSinceEpoch(at, timeZone).date().toString(Qt::ISODate);
        ++(*asked)[span.key];
        return span;
    };
    reading.add = [](Count &sums, const boost::json::object &, std::size_t) { ++sums.rows; };
    const MockDayRollup<Count> rollup(rows, reading);

    const std::map<QString, int> once{
        {QStringLiteral("2026-04-23"), 1},
        {QStringLiteral("2026-04-24"), 1},
        {QStringLiteral("2026-04-25"), 1},
    };
    EXPECT_EQ(*asked, once);
    const std::vector<QString> branch{QStringLiteral("b")};
    // Midnight at +2, which is 22:00 UTC the evening before. This holds up to 24 April; the 25th
    // opens at +3, so the checks below write its start out as 21:00 UTC.
    const auto cairoDay = [](int day) { return utcMillis(2026, 4, day - 1, 22); };
    // Whole days: 23 April (standard time), 24 April (from 00:00 +2 to 24:00 +3), 25 April.
    EXPECT_EQ(rollup.sumsIn(branch, cairoDay(23), cairoDay(24) - 1).rows, 3);
    // Both bounds of sumsIn are inclusive, so a window over a whole day stops one millisecond
    // before the next day starts. Without the - 1 the row at 21:00 UTC would come in and the sum
    // would be 5.
    EXPECT_EQ(rollup.sumsIn(branch, cairoDay(24), utcMillis(2026, 4, 24, 21) - 1).rows, 4);
    EXPECT_EQ(rollup.sumsIn(branch, utcMillis(2026, 4, 24, 21), std::nullopt).rows, 1);
    EXPECT_EQ(rollup.sumsIn(branch, std::nullopt, std::nullopt).rows, 8);
}

// A reader whose span misses the instant still has each instant asked once, and its rows land on
// the day it names.
TEST(MockDayRollupTest, ASpanThatMissesItsInstantIsAskedOncePerInstant)
{
    const qint64 morning = utcMillis(2026, 10, 8, 6);
    const qint64 evening = utcMillis(2026, 10, 8, 18);
    MockRows rows;
    for (const qint64 at : {morning, morning, evening, morning, evening})
        rows.push_back(std::make_shared<boost::json::object>(boost::json::object{{"at", at}}));
    auto asked = std::make_shared<std::map<qint64, int>>();
    MockDayRollup<Count>::Reading reading;
    reading.branchOf = [](const boost::json::object &) { return QStringLiteral("b"); };
    reading.instantOf = [](const boost::json::object &row) -> std::optional<qint64> {
        return row.at("at").as_int64();
    };
    reading.zoneOf = [](const QString &) { return QStringLiteral("UTC"); };
    // The span ends a whole day before the instant asked for, so none of these rows lies in a span
    // already given: the evening's ends at 18:00 on the 7th, before the morning row at 06:00 on
    // the 8th. Reuse by span alone would ask five times here instead of twice.
    reading.dayOf = [asked](qint64 at, const QString &) {
        ++(*asked)[at];
        // The day before's span with this day's text.
        return MockDaySpan{QStringLiteral("2026-10-08"), at - 2 * kDay, at - kDay};
    };
    reading.add = [](Count &sums, const boost::json::object &, std::size_t) { ++sums.rows; };
    const MockDayRollup<Count> rollup(rows, reading);

    EXPECT_EQ(*asked, (std::map<qint64, int>{{morning, 1}, {evening, 1}}));
    const std::vector<QString> branch{QStringLiteral("b")};
    EXPECT_EQ(rollup.sumsIn(branch, std::nullopt, std::nullopt).rows, 5);
    // The window is held against the rows' own instants, not against the span, which lies wholly
    // before it. Equal bounds keep the three morning rows; starting one millisecond later leaves
    // the two evening ones.
    EXPECT_EQ(rollup.sumsIn(branch, morning, morning).rows, 3);
    EXPECT_EQ(rollup.sumsIn(branch, morning + 1, std::nullopt).rows, 2);
}

// The rollup is kept for the run: a day of a few rows holds room for those rows alone, not for a
// busy day's, and still answers its sums.
TEST(MockDayRollupTest, ADayHoldsRoomForItsOwnRowsOnly)
{
    // Two, four and six rows on days 1 to 3, hourly from 08:00 UTC. With differing counts, one
    // capacity used for every day could not equal each day's size.
    MockRows rows;
    for (int day = 1; day <= 3; ++day)
        for (int hour = 0; hour < day * 2; ++hour)
            rows.push_back(std::make_shared<boost::json::object>(
                boost::json::object{{"at", utcMillis(2026, 10, day, 8 + hour)}}));
    MockDayRollup<Count>::Reading reading;
    reading.branchOf = [](const boost::json::object &) { return QStringLiteral("b"); };
    reading.instantOf = [](const boost::json::object &row) -> std::optional<qint64> {
        return row.at("at").as_int64();
    };
    reading.zoneOf = [](const QString &) { return QStringLiteral("UTC"); };
    reading.dayOf = [](qint64 at, const QString &) {
        MockDaySpan span = mockDaySpanOf(at, QTimeZone::utc());
        span.key
            = QDateTime::fromMSecsSinceEpoch(at, QTimeZone::utc()).date().toString(Qt::ISODate);
        return span;
    };
    reading.add = [](Count &sums, const boost::json::object &, std::size_t) { ++sums.rows; };
    const MockDayRollup<Count> rollup(rows, reading);

    std::vector<std::pair<std::size_t, std::size_t>> sizes;
    // With both bounds open the three days reach the first callback, which sees a day's own row
    // list; the second callback adds nothing to the sizes.
    rollup.visit(
        {QStringLiteral("b")}, std::nullopt, std::nullopt,
        [&](const auto &, const auto &day) {
            sizes.emplace_back(day.rows.size(), day.rows.capacity());
        },
        [](const auto &, const auto &) {});
    const std::vector<std::pair<std::size_t, std::size_t>> own{{2, 2}, {4, 4}, {6, 6}};
    EXPECT_EQ(sizes, own);
    // A window that cuts into a day: day 2 has rows at 08:00, 09:00, 10:00 and 11:00, and the
    // first two count, the second of them right on the inclusive bound.
    EXPECT_EQ(
        rollup.sumsIn({QStringLiteral("b")}, utcMillis(2026, 10, 2, 0), utcMillis(2026, 10, 2, 9))
            .rows,
        2);
}

// Sums that keep room for adding: each day is compacted once its branch moves on to another day
// (not only after the walk), and a row that comes back to a compacted day is still added.
struct Settled
{
    int rows = 0;
    // -1 stands for not compacted yet, since 0 could be a real row count. The first value is kept,
    // so a later compact cannot hide when the first one came.
    int rowsWhenFirstCompacted = -1;
    bool compacted = false;
    // Merges the counts alone: the two compaction marks describe a single day and mean nothing for
    // a sum over several.
    void add(const Settled &other) { rows += other.rows; }
    void compact()
    {
        if (rowsWhenFirstCompacted < 0)
            rowsWhenFirstCompacted = rows;
        compacted = true;
    }
};

TEST(MockDayRollupTest, ADayIsSettledOnceItsBranchMovesOnAndALateRowStillCounts)
{
    // Day 1 twice, day 2, day 1 again (late), day 3; a second branch in between does not move
    // the first one on.
    const std::pair<const char *, int> rowsAt[]
        = {{"b", 1}, {"b", 1}, {"c", 1}, {"b", 2}, {"b", 1}, {"b", 3}};
    MockRows rows;
    for (const auto &[branch, day] : rowsAt)
        rows.push_back(std::make_shared<boost::json::object>(
            boost::json::object{{"branch", branch}, {"at", utcMillis(2026, 10, day, 9)}}));
    MockDayRollup<Settled>::Reading reading;
    reading.branchOf = [](const boost::json::object &row) {
        return QString::fromUtf8(row.at("branch").as_string().c_str());
    };
    reading.instantOf = [](const boost::json::object &row) -> std::optional<qint64> {
        return row.at("at").as_int64();
    };
    reading.zoneOf = [](const QString &) { return QStringLiteral("UTC"); };
    reading.dayOf = [](qint64 at, const QString &) {
        MockDaySpan span = mockDaySpanOf(at, QTimeZone::utc());
        span.key
            = QDateTime::fromMSecsSinceEpoch(at, QTimeZone::utc()).date().toString(Qt::ISODate);
        return span;
    };
    reading.add = [](Settled &sums, const boost::json::object &, std::size_t) {
        ++sums.rows;
        // A new row takes the mark away, so a day that ends up compacted must have been compacted
        // after its last row.
        sums.compacted = false;
    };
    const MockDayRollup<Settled> rollup(rows, reading);

    struct Seen
    {
        int rows;
        int rowsWhenFirstCompacted;
        bool compacted;
        bool operator==(const Seen &) const = default;
    };
    std::vector<Seen> days;
    rollup.visit(
        {QStringLiteral("b")}, std::nullopt, std::nullopt,
        [&](const auto &, const auto &day) {
            days.push_back({day.sums.rows, day.sums.rowsWhenFirstCompacted, day.sums.compacted});
        },
        [](const auto &, const auto &) {});
    // Day 1 was settled with its first two rows when day 2 came, and again after its late row.
    const std::vector<Seen> expected{{3, 2, true}, {1, 1, true}, {1, 1, true}};
    EXPECT_EQ(days, expected);
    // The late row counts like any other, 3 + 1 + 1 for b, and the row of c stays out of it.
    EXPECT_EQ(rollup.sumsIn({QStringLiteral("b")}, std::nullopt, std::nullopt).rows, 5);
    EXPECT_EQ(rollup.sumsIn({QStringLiteral("c")}, std::nullopt, std::nullopt).rows, 1);
}

} // namespace
} // namespace velto::mock

namespace velto::mock {
namespace {

// The positions of the rows a sum took, in the order it took them.
struct Taken
{
    std::vector<std::size_t> positions;
    // Appends in the order of the calls, so two equal results agree on the order in which days
    // were merged as well as on the rows.
    void add(const Taken &other)
    {
        positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    }
};

// Made on several threads, the branches' days are the ones one thread makes: each branch's rows
// in table order, rows without a text branch or an instant included, with more threads than
// branches or one branch alone.
TEST(MockDayRollupTest, BranchesMadeSideBySideAreTheOnesMadeOnOneThread)
{
    MockRows rows;
    const char *branches[] = {"b1", "b2", "b3", "b4", "b5"};
    for (int i = 0; i < 600; ++i) {
        boost::json::object row;
        // Branch b1 takes most rows; every 37th has a number for its branch, every 41st no
        // instant.
        const int pick = i % 3 == 0 ? 0 : (i * 7) % 5;
        // Row 0 meets this condition and the one for the instant, so it has a number for its
        // branch and no time; rows 37 and 41 have one oddity each.
        if (i % 37 == 0)
            row["branch"] = i;
        else
            row["branch"] = branches[pick];
        // Instants lie on a grid of 240 steps of 20 minutes from 1 October 00:00 UTC. Since 7919
        // is 239 modulo 240, a row lies one step before the previous one until it wraps: row 1 is
        // at 07:40 on the 4th, row 2 at 07:20. Rows 240 apart share an instant when both have one.
        if (i % 41 != 0)
            row["at"] = utcMillis(2026, 10, 1, 0) + std::int64_t((i * 7919) % 240) * kHour / 3;
        rows.push_back(std::make_shared<boost::json::object>(std::move(row)));
    }
    // Builds the same rollup for a given key and thread count. The reading's functions keep no
    // state and write only to the sums they are handed, so their answers do not depend on the
    // calling thread.
    const auto rollupOf = [&rows](std::string_view branchKey, int threads) {
        MockDayRollup<Taken>::Reading reading;
        reading.branchOf = [](const boost::json::object &row) {
            const boost::json::value &branch = row.at("branch");
            return branch.is_string() ? QString::fromUtf8(branch.as_string().c_str())
                                      : QString::number(branch.to_number<qint64>());
        };
        reading.instantOf = [](const boost::json::object &row) -> std::optional<qint64> {
            const boost::json::value *at = row.if_contains("at");
            return at ? std::optional<qint64>(at->as_int64()) : std::nullopt;
        };
        // Gives the branches different day edges: 22:00 UTC on 2 October is still the 2nd for b2
        // but 01:00 on the 3rd for the Cairo ones.
        reading.zoneOf = [](const QString &branch) {
            return branch == u"b2" ? QStringLiteral("UTC") : QStringLiteral("Africa/Cairo");
        };
        reading.dayOf = [](qint64 at, const QString &zone) {
            const QTimeZone timeZone(zone.toUtf8());
            MockDaySpan span = mockDaySpanOf(at, timeZone);
            span.key = QDateTime::fromMSecsSinceEpoch(at, timeZone).date().toString(Qt::ISODate);
            return span;
        };
        reading.add = [](Taken &sums, const boost::json::object &, std::size_t position) {
            sums.positions.push_back(position);
        };
        reading.branchKey = branchKey;
        reading.threads = threads;
        return std::make_unique<MockDayRollup<Taken>>(rows, reading);
    };
    // Ends up with 22 names: the five texts and the 17 multiples of 37 below 600, written as
    // branchOf writes a number.
    std::vector<QString> every{"b1", "b2", "b3", "b4", "b5"};
    for (int i = 0; i < 600; i += 37)
        every.push_back(QString::number(i));
    const std::vector<std::vector<QString>> scopes{every, {"b1"}, {"b2", "b4", "0"}};
    // The second window is 3 and 4 October whole in Cairo, to the minute, yet cuts into b2's UTC
    // days. The third lies inside one day in both zones.
    const std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> windows{
        {std::nullopt, std::nullopt},
        {utcMillis(2026, 10, 2, 21), utcMillis(2026, 10, 4, 20, 59)},
        {utcMillis(2026, 10, 3, 7), utcMillis(2026, 10, 3, 15)},
    };
    const auto one = rollupOf({}, 1);
    for (const int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        const auto side = rollupOf("branch", threads);
        for (const auto &scope : scopes) {
            for (const auto &[from, to] : windows) {
                const std::vector<std::size_t> expected = one->sumsIn(scope, from, to).positions;
                // Two empty lists would also be equal, so an empty expectation would let the
                // comparison below pass without proving anything.
                EXPECT_FALSE(expected.empty());
                EXPECT_EQ(side->sumsIn(scope, from, to).positions, expected);
            }
        }
    }
}

} // namespace
} // namespace velto::mock
