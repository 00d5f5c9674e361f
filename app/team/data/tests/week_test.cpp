/*
 * Checks the date and duration helpers: steps and weekdays on ISO date texts, summaries of a set
 * of days, today's date in a time zone, and hour and minute texts in English and Arabic. Weekdays
 * are numbered from 0 for Sunday, but the week and its list of names start on Saturday, so much
 * here rests on mapping one order to the other.
 */
#include "team/data/team_format.h"
#include "team/data/week.h"

#include "state/format/dash_format.h"
#include "state/testing/time_port.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

// The list runs Saturday first, so weekday 6 is at index 0, weekday 0 at index 1 and weekday 5 at
// index 6. Reordering it would put wrong names in every summary.
const QStringList kShort{QStringLiteral("Sat"), QStringLiteral("Sun"), QStringLiteral("Mon"),
                         QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
                         QStringLiteral("Fri")};

} // namespace

TEST(TeamWeek, WholeDaysAndWeekdays)
{
    // 2024 is a leap year, so both directions have to stop at February 29.
    EXPECT_EQ(addDays(QStringLiteral("2024-02-28"), 1), QStringLiteral("2024-02-29"));
    EXPECT_EQ(addDays(QStringLiteral("2024-03-01"), -1), QStringLiteral("2024-02-29"));
    // Across Cairo's clock change the date moves by exactly one day.
    EXPECT_EQ(addDays(QStringLiteral("2026-10-29"), 1), QStringLiteral("2026-10-30"));
    // The week holds its first day and the six after it: the 3rd to the 9th.
    EXPECT_EQ(weekDays(QStringLiteral("2026-10-03")).last(), QStringLiteral("2026-10-09"));
    EXPECT_EQ(weekdayOf(QStringLiteral("2024-01-06")), 6);
    EXPECT_EQ(weekdayOf(QStringLiteral("2024-01-07")), 0);
    // An unreadable date gives no weekday. A 0 would pass for Sunday.
    EXPECT_EQ(weekdayOf(QStringLiteral("not a date")), std::nullopt);
    EXPECT_EQ(weekdayName(6, kShort), QStringLiteral("Sat"));
    EXPECT_EQ(weekdayName(0, kShort), QStringLiteral("Sun"));
}

TEST(TeamWeek, SummariesRunSaturdayFirst)
{
    struct Row
    {
        const char *name;
        QList<int> days;
        const char *language;
        const char *text;
    };
    // Runs are found in week order, whatever order the days come in: 0, 1, 2 and 4 give Sunday to
    // Tuesday as a run and Thursday apart. A repeated 4 counts once. A 9 names no day but the list
    // isn't empty, so the text is blank and not "No day". The language changes only the comma,
    // since the names come from the caller.
    const Row rows[] = {
        {"Saturday to Thursday", {6, 0, 1, 2, 3, 4}, "en", "Sat – Thu"},
        // Friday ends the week: it never joins Saturday.
        {"Friday and Saturday", {5, 6}, "en", "Sat, Fri"},
        {"apart", {1, 3}, "en", "Mon, Wed"},
        {"a run and one", {0, 1, 2, 4}, "en", "Sun – Tue, Thu"},
        {"every day, repeated", {3, 1, 0, 2, 6, 5, 4, 4}, "en", "Every day"},
        {"none", {}, "en", "No day"},
        {"out of range only counts", {9}, "en", ""},
        {"Arabic comma", {1, 3}, "ar", "Mon، Wed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(summarizeDays(row.days, kShort, QString::fromLatin1(row.language),
                                QStringLiteral("Every day"), QStringLiteral("No day")),
                  QString::fromUtf8(row.text));
    }
}

TEST(TeamWeek, TodayFallsBackToCairoForAnUnknownZone)
{
    state::testing::TzTime rules;
    // 2026-10-08 22:30 UTC is already the 9th in Cairo.
    const std::int64_t late = 1'791'498'600'000;
    EXPECT_EQ(isoDaysFromToday(*rules.port, 0, late, QStringLiteral("Africa/Cairo")),
              QStringLiteral("2026-10-09"));
    // Two days on from Cairo's 9th is the 11th. Counting from the UTC date, the 8th, would give
    // the 10th, so this shows which zone was used.
    EXPECT_EQ(isoDaysFromToday(*rules.port, 2, late, QStringLiteral("Nowhere/Else")),
              QStringLiteral("2026-10-11"));
    EXPECT_EQ(isoDaysFromToday(*rules.port, 0, late, QStringLiteral("UTC")),
              QStringLiteral("2026-10-08"));
}

TEST(TeamFormat, HoursMinutesAndSpans)
{
    // These are the right-to-left isolate and its closing mark, built from their code points
    // because they are invisible in source.
    const QString rtlOpen(QChar(0x2067));
    const QString close(QChar(0x2069));
    // A part that is zero is left out, except that 0 itself reads "0m". The sign stands once
    // before the whole length, and it is the true minus sign, not a hyphen.
    const std::pair<int, const char *> english[]
        = {{90, "1h 30m"}, {60, "1h"}, {45, "45m"}, {0, "0m"}, {-90, "−1h 30m"}, {-5, "−5m"}};
    for (const auto &[minutes, text] : english) {
        SCOPED_TRACE(minutes);
        EXPECT_EQ(fmtHours(QStringLiteral("en"), minutes), QString::fromUtf8(text));
    }
    EXPECT_EQ(fmtHours(QStringLiteral("ar"), 120), rtlOpen + QStringLiteral(u"2 س") + close);
    EXPECT_EQ(fmtHours(QStringLiteral("ar"), 90), rtlOpen + QStringLiteral(u"1 س 30 د") + close);
    EXPECT_EQ(formatSpan(510, QStringLiteral("en")), QStringLiteral("8 h 30 min"));
    EXPECT_EQ(formatSpan(480, QStringLiteral("en")), QStringLiteral("8 h"));
    // Minutes are rounded before they are split, so 89.6 becomes 90 and then 1 h 30 min.
    EXPECT_EQ(formatSpan(89.6, QStringLiteral("en")), QStringLiteral("1 h 30 min"));
    // Unlike fmtHours(), a span has no sign, and anything below zero shows as zero.
    EXPECT_EQ(formatSpan(-30, QStringLiteral("en")), QStringLiteral("0 min"));
}

TEST(TeamFormat, SignedElapsedMinutesKeepTheArabicIsolateFirst)
{
    state::testing::TzTime rules;
    const state::DashFormat english{"en", "Africa/Cairo", rules};
    const state::DashFormat arabic{"ar", "Africa/Cairo", rules};
    EXPECT_EQ(fmtMinutes(english, -90), QStringLiteral(u"−1h 30m"));
    const QString shown = fmtMinutes(arabic, -90);
    // The isolate has to open before the minus. With the sign outside it, the surrounding text's
    // direction could move the sign away from its number.
    EXPECT_EQ(shown.at(0), QChar(0x2067));
    EXPECT_EQ(shown.at(1), QChar(0x2212));
    EXPECT_EQ(fmtMinutes(english, 45), QStringLiteral("45m"));
}
