#include "team/data/attendance_data.h"

#include "state/i18n/strings.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

state::Translator atTexts()
{
    state::StringTable table{{"staff.method_manager", "By a manager"},
                             {"staff.method_auto", "Automatic"},
                             {"staff.att_present", "Present"}};
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

api::AttendanceRecord atRecord(const char *employee, const char *shift)
{
    api::AttendanceRecord r;
    r.employeeId = QString::fromLatin1(employee);
    r.businessDate = QStringLiteral("2026-05-10");
    if (shift)
        r.workShiftId = QString::fromLatin1(shift);
    return r;
}

} // namespace

TEST(TeamAttendanceData, TotalsTextsAndCoverers)
{
    api::AttendanceSummary a;
    a.presentDays = 4;
    a.lateDays = 1;
    a.absentDays = 2;
    a.totalOvertimeMinutes = 90;
    a.halfDays = 7; // not summed
    api::AttendanceSummary b = a;
    EXPECT_EQ(attendanceTotals({a, b}), (AttendanceTotals{8, 2, 4, 180}));
    EXPECT_EQ(attendanceTotals({}), AttendanceTotals{});

    const state::Translator t = atTexts();
    EXPECT_EQ(punchMethodText(t, QStringLiteral("manager")), QStringLiteral("By a manager"));
    EXPECT_EQ(punchMethodText(t, QStringLiteral("mobile_gps")), QString());
    EXPECT_EQ(punchMethodText(t, std::nullopt), QString());
    EXPECT_EQ(attendanceStatusText(t, QStringLiteral("present")), QStringLiteral("Present"));
    EXPECT_EQ(attendanceStatusText(t, QStringLiteral("weird")), QStringLiteral("weird"));

    api::AttendanceRecord absent = atRecord("e1", "w1");
    api::AttendanceRecord cover = atRecord("e2", "w1");
    cover.employeeName = QStringLiteral("Sara");
    cover.coveredEmployeeId = QStringLiteral("e1");
    cover.coverStatus = QStringLiteral("confirmed");
    api::AttendanceRecord otherShift = cover;
    otherShift.workShiftId = QStringLiteral("w2");
    otherShift.employeeName = QStringLiteral("Hany");
    const QList<api::AttendanceRecord> rows{otherShift, absent, cover};
    EXPECT_EQ(recordCoverer(rows, absent), std::optional<QString>(QStringLiteral("Sara")));
    // A record with a check-in, or one that covers someone, has no coverer.
    api::AttendanceRecord punched = absent;
    punched.checkInAt = api::ApiDateTime{};
    EXPECT_EQ(recordCoverer(rows, punched), std::nullopt);
    EXPECT_EQ(recordCoverer(rows, cover), std::nullopt);
    cover.coverStatus = QStringLiteral("rejected");
    EXPECT_EQ(recordCoverer({otherShift, cover}, absent), std::nullopt);
}
