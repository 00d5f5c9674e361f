#include "team/data/shift_form.h"

#include "api/client/model.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

QString keyText(const QString &key)
{
    return key;
}

QStringList keysOf(const QList<std::pair<QString, QString>> &problems)
{
    QStringList keys;
    for (const auto &[key, text] : problems)
        keys.append(key + QLatin1Char('=') + text);
    return keys;
}

ShiftValues named()
{
    ShiftValues values = ShiftValues::of(nullptr);
    values.name = QStringLiteral("Morning");
    return values;
}

} // namespace

TEST(ShiftForm, ANewShiftStartsFromTheDefaultsAndAnEmptyDayListMeansEveryDay)
{
    const ShiftValues fresh = ShiftValues::of(nullptr);
    EXPECT_EQ(fresh.branch, kWholeBusiness);
    EXPECT_EQ(fresh.start, QStringLiteral("09:00"));
    EXPECT_EQ(fresh.days.size(), 7);
    EXPECT_FALSE(fresh.hasDayTimes());

    api::WorkShift shift;
    shift.startTime = QStringLiteral("22:00:00");
    shift.endTime = QStringLiteral("8:00");
    api::DayTime friday;
    friday.dayOfWeek = 5;
    friday.startTime = QStringLiteral("10:00:00");
    friday.endTime = QStringLiteral("18:00:00");
    shift.dayTimes = QList<api::DayTime>{friday};
    const ShiftValues existing = ShiftValues::of(&shift);
    EXPECT_EQ(existing.start, QStringLiteral("22:00"));
    EXPECT_EQ(existing.end, QStringLiteral("8:00")); // kept, and refused below
    EXPECT_EQ(existing.days.size(), 7);
    EXPECT_TRUE(existing.hasDayTimes());
    EXPECT_TRUE(
        keysOf(shiftProblems(existing, keyText)).contains(QStringLiteral("end=staff.errTime")));
}

TEST(ShiftForm, ProblemsOnePerFieldInOrder)
{
    struct Row
    {
        const char *name;
        std::function<void(ShiftValues &)> edit;
        QStringList problems;
    };
    const std::vector<Row> rows = {
        {"valid", [](ShiftValues &) {}, {}},
        {"overnight is fine",
         [](ShiftValues &v) {
             v.start = "16:00";
             v.end = "00:00";
         },
         {}},
        {"same time", [](ShiftValues &v) { v.start = v.end = "09:00"; }, {"end=staff.errSameTime"}},
        {"blank name", [](ShiftValues &v) { v.name = "  "; }, {"name=staff.errShiftName"}},
        {"grace zero", [](ShiftValues &v) { v.graceMinutes = 0; }, {}},
        {"grace negative",
         [](ShiftValues &v) { v.graceMinutes = -1; },
         {"grace=staff.errNonNegative"}},
        {"grace emptied",
         [](ShiftValues &v) { v.graceMinutes.reset(); },
         {"grace=staff.errNumber"}},
        {"multiplier zero",
         [](ShiftValues &v) { v.otMultiplier = 0; },
         {"otMultiplier=staff.errPositive"}},
        {"day rate emptied", [](ShiftValues &v) { v.otDayMultiplier.reset(); }, {}},
        {"no days", [](ShiftValues &v) { v.days.clear(); }, {"days=staff.errNoDays"}},
        {"half a day pair",
         [](ShiftValues &v) {
             v.dayTimes[3] = {"10:00", ""};
         },
         {"day:3=staff.errBothTimes"}},
        // The same half-filled pair on a day the shift does not run is not looked at.
        {"unselected day",
         [](ShiftValues &v) {
             v.days = {1};
             v.dayTimes[3] = {"10:00", ""};
         },
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ShiftValues values = named();
        row.edit(values);
        EXPECT_EQ(keysOf(shiftProblems(values, keyText)), row.problems);
    }
}

TEST(ShiftForm, TheBodySortsDaysRoundsMinutesAndDropsUnselectedDayHours)
{
    ShiftValues values = named();
    values.days = {3, 1};
    values.breakMinutes = 7.5;
    values.dayTimes[1] = {QStringLiteral("10:00"), QStringLiteral("18:00")};
    values.dayTimes[4] = {QStringLiteral("11:00"), QStringLiteral("19:00")};
    const api::UpsertWorkShiftRequest body = shiftBody(values);
    EXPECT_EQ(body.validDays, (QList<qint64>{1, 3}));
    EXPECT_EQ(body.breakMinutes, 8);
    EXPECT_EQ(body.startTime, QStringLiteral("09:00:00"));
    ASSERT_EQ(body.dayTimes.size(), 1);
    EXPECT_EQ(body.dayTimes.front().dayOfWeek, 1);
    EXPECT_FALSE(body.branchId.has_value());
    EXPECT_FALSE(body.otDayMultiplier.has_value());
    EXPECT_TRUE(body.explicitNulls.contains(QStringLiteral("branch_id")));
}

TEST(ShiftForm, APresetRenamesOnlyABlankOrPresetName)
{
    const QStringList labels{QStringLiteral("Morning"), QStringLiteral("Night")};
    EXPECT_TRUE(presetMayRename(QStringLiteral("  "), labels));
    EXPECT_TRUE(presetMayRename(QStringLiteral("Night"), labels));
    EXPECT_FALSE(presetMayRename(QStringLiteral("Night "), labels));
    EXPECT_FALSE(presetMayRename(QStringLiteral("Bar crew"), labels));
}
