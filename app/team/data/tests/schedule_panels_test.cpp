/*
 * Checks the conversion between lists of staffing needs and an hourly grid, the reading of typed
 * head counts, the merging of two holiday lists and a few small text mappings. The builders fill
 * only the fields a test needs. Most coverage checks send needs through toGrid and back through
 * fromGrid, then flatten the result into one string, so a single comparison covers order, times
 * and counts together.
 */
#include "team/data/schedule_panels.h"

#include "api/client/model.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

api::CoverageNeed need(int day, const char *start, const char *end, int staff,
                       const char *department = nullptr)
{
    api::CoverageNeed n;
    n.dayOfWeek = day;
    n.bandStart = QString::fromLatin1(start);
    n.bandEnd = QString::fromLatin1(end);
    n.staff = staff;
    if (department)
        n.departmentId = QString::fromLatin1(department);
    return n;
}

// Writes each need as day, start, end and staff, for example "1 09:00:00-18:00:00 x4;". The
// department is left out, so a test that cares about it has to check departmentId separately.
std::string bands(const QList<api::CoverageNeed> &needs)
{
    std::string out;
    for (const api::CoverageNeed &n : needs)
        out += std::to_string(n.dayOfWeek) + " " + n.bandStart.toStdString() + "-"
               + n.bandEnd.toStdString() + " x" + std::to_string(n.staff) + ";";
    return out;
}

api::HolidayView holiday(const char *date, const char *name)
{
    api::HolidayView h;
    h.onDate = QString::fromLatin1(date);
    h.nameEn = QString::fromLatin1(name);
    return h;
}

} // namespace

TEST(ScheduleCoverage, BandsCoverEveryHourTheyTouchAndComeBackAsWholeHours)
{
    // 09:30 to 17:30 touches the hours 9 through 17, which makes nine cells. The half hours at
    // both ends are widened on the way, so the trip back gives 09:00 to 18:00 and not the times
    // that went in.
    const CoverageGrid half = toGrid({need(1, "09:30:00", "17:30:00", 4)});
    EXPECT_EQ(half.size(), 9);
    EXPECT_EQ(half.value(coverageKey(1, 9)), 4);
    EXPECT_EQ(half.value(coverageKey(1, 17)), 4);
    EXPECT_FALSE(half.contains(coverageKey(1, 18)));
    EXPECT_EQ(bands(fromGrid(half)), "1 09:00:00-18:00:00 x4;");

    // A department's need is not the branch's; a band ending before it starts sets nothing; the
    // later need wins a shared hour; an end past 23:00 covers the last hour.
    const CoverageGrid mixed = toGrid(
        {need(6, "08:00:00", "12:00:00", 2), need(6, "11:00:00", "23:59:59", 3),
         need(0, "10:00:00", "12:00:00", 9, "kitchen"), need(2, "12:00:00", "12:00:00", 5)});
    // Hours 8 to 10 keep 2, hour 11 is overwritten with 3, and a band that reaches through hour 23
    // is written back as ending at 23:59:59.
    EXPECT_EQ(bands(fromGrid(mixed)), "6 08:00:00-11:00:00 x2;6 11:00:00-23:59:59 x3;");

    // A cleared cell between equal cells splits the band.
    CoverageGrid split = toGrid({need(3, "08:00:00", "11:00:00", 2)});
    split.remove(coverageKey(3, 9));
    EXPECT_EQ(bands(fromGrid(split)), "3 08:00:00-09:00:00 x2;3 10:00:00-11:00:00 x2;");
    const auto out = fromGrid(split);
    // A band made from the grid names department_id among its explicit nulls, so the field is not
    // merely left unset.
    EXPECT_TRUE(out[0].explicitNulls.contains(QStringLiteral("department_id")));
}

TEST(ScheduleCoverage, ASaveSendsTheDepartmentsNeedsAsTheyCameThenTheGrid)
{
    api::CoverageView answer;
    answer.needs = {need(1, "09:00:00", "10:00:00", 1), need(2, "07:15:00", "09:00:00", 2, "bar")};
    answer.derived = {need(5, "12:00:00", "14:00:00", 6)};
    // The grid holds only day 4, so the branch's own need on day 1 disappears, and the derived
    // need on day 5 is not sent either. The bar's need keeps its 07:15 start, which a trip through
    // the grid would have widened to 07:00.
    const auto needs = coverageToSave(answer, toGrid({need(4, "10:00:00", "11:00:00", 3)}));
    EXPECT_EQ(bands(needs), "2 07:15:00-09:00:00 x2;4 10:00:00-11:00:00 x3;");
    EXPECT_EQ(needs[0].departmentId, QStringLiteral("bar"));
}

TEST(ScheduleCoverage, HoursStartAtSixUnlessAKeyIsEarlierAndCellsReadAsHeadCounts)
{
    EXPECT_EQ(coverageHours({}).front(), 6);
    EXPECT_EQ(coverageHours({}).back(), 23);
    // The hour is the part after the bar: "3|4" brings the start down to 4, while "6|9" lies after
    // 6 and changes nothing.
    EXPECT_EQ(coverageHours({QStringLiteral("6|9"), QStringLiteral("3|4")}).front(), 4);

    // A fraction is cut, so 3.9 gives 3, and counts stop at 200, so 250 and the grouped 1,000 both
    // give 200. Zero and below give no value, just as text does. A comma is accepted where it
    // groups thousands but not in 12,5, and exponents and inf are refused.
    const struct
    {
        const char *text;
        std::optional<int> value;
    } rows[] = {{"", std::nullopt},    {"two", std::nullopt},
                {"0", std::nullopt},   {"-1", std::nullopt},
                {" 12 ", 12},          {"3.9", 3},
                {"250", 200},          {"1e3", std::nullopt},
                {"inf", std::nullopt}, {"٣", 3},
                {"1,000", 200},        {"12,5", std::nullopt}};
    for (const auto &row : rows)
        EXPECT_EQ(readCoverageCell(QString::fromUtf8(row.text)), row.value) << row.text;
}

TEST(ScheduleHolidays, TheFirstListWinsADateAndDatesComeInOrder)
{
    // Either list may be absent; null for both gives an empty result.
    EXPECT_TRUE(mergeHolidays(nullptr, nullptr).isEmpty());
    const QList<api::HolidayView> upcoming{holiday("2026-05-10", "Upcoming"),
                                           holiday("2026-05-09", "Ninth")};
    const QList<api::HolidayView> week{holiday("2026-05-10", "Week"),
                                       holiday("2026-05-01", "First")};
    // Four entries become three: 2026-05-10 is in both lists and keeps the name from the first
    // argument. Neither input is sorted, so the date order has to come from the merge.
    const auto merged = mergeHolidays(&upcoming, &week);
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged[0].nameEn, QStringLiteral("First"));
    EXPECT_EQ(merged[1].nameEn, QStringLiteral("Ninth"));
    EXPECT_EQ(merged[2].nameEn, QStringLiteral("Upcoming"));
}

TEST(ScheduleMonth, AWeekBelongsToTheMonthItStartsIn)
{
    // 2025-03-29 is a Saturday, and its week runs into April, yet the month stays March.
    EXPECT_EQ(monthOf(QStringLiteral("2025-03-29")), QStringLiteral("2025-03-01"));
    EXPECT_EQ(monthOf(QStringLiteral("2025-03-01")), QStringLiteral("2025-03-01"));
    // The "staff." prefix is replaced by "sulvane."; a key without that prefix comes back
    // unchanged.
    EXPECT_EQ(suggestionReasonKey(QStringLiteral("staff.sg_gap")),
              QStringLiteral("sulvane.sg_gap"));
    EXPECT_EQ(suggestionReasonKey(QStringLiteral("other.key")), QStringLiteral("other.key"));
}

TEST(SchedulePreferences, AnUnknownTimeReadsAsNone)
{
    // A value that is not recognised and a missing one share the same fallback, so the caller
    // needs no separate case for nullopt.
    EXPECT_EQ(prefTimeChoice(QStringLiteral("night")), QStringLiteral("none"));
    EXPECT_EQ(prefTimeChoice(std::nullopt), QStringLiteral("none"));
    EXPECT_EQ(prefTimeChoice(QStringLiteral("evening")), QStringLiteral("evening"));
}
