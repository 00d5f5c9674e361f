/*
 * Checks the attendance helpers: totals over summaries, texts for methods and statuses, finding
 * who covered an absence, and turning typed branch times into instants and back. The time tests
 * run on a port that treats skipped times as the native one does, so daylight saving days give the
 * same result on any machine.
 */
#include "team/data/attendance_data.h"

#include "state/i18n/strings.h"
#include "state/testing/time_port.h"

#include "api/codec.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

state::Translator methodTexts()
{
    state::StringTable table{{"staff.method_manager", "By a manager"},
                             {"staff.method_auto", "Automatic"},
                             {"staff.att_present", "Present"}};
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

// A null shift leaves workShiftId at its default instead of setting it to an empty text.
api::AttendanceRecord shiftRecord(const char *employee, const char *shift)
{
    api::AttendanceRecord r;
    r.employeeId = QString::fromLatin1(employee);
    r.businessDate = QStringLiteral("2026-05-10");
    if (shift)
        r.workShiftId = QString::fromLatin1(shift);
    return r;
}

// The native rules on a skipped time: forward by the whole gap, with the offset before it (the
// shared test port moves to the gap's end instead).
class NativeGapPort : public state::testing::TzTimePort
{
public:
    // Asks the shared port first, then reads the answer back in the zone; if it shows the time
    // asked for, that time exists. Otherwise it was skipped: for 00:30 on 24 April 2026 in Cairo
    // the port gives 01:00, which is 22:00Z. The gap starts at 00:00, so 30 minutes are added,
    // giving 22:30Z or 01:30 local.
    std::optional<std::int64_t> localInstant(const std::string &date, int hour, int minute,
                                             const std::string &zone) override
    {
        const auto exact = TzTimePort::localInstant(date, hour, minute, zone);
        if (!exact)
            return exact;
        const auto parts = localParts(*exact, zone);
        if (parts && parts->date == date && parts->hour == hour && parts->minute == minute)
            return exact;
        // Skipped: the gap's end read back; the time moves on by the gap from there.
        const auto before = localParts(*exact - 60'000, zone);
        if (!before)
            return exact;
        const int wanted = hour * 60 + minute;
        // The minute before the gap can be 23:59, and 1439 + 1 must wrap to 0. Without the
        // remainder, 00:30 would give 30 - 1440 and move the time back by almost a day.
        const int gapStart = (before->hour * 60 + before->minute + 1) % (24 * 60);
        return *exact + std::int64_t(wanted - gapStart) * 60'000;
    }
};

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
    // The totals run present, late, absent, overtime minutes: two equal summaries double 4, 1, 2
    // and 90.
    EXPECT_EQ(attendanceTotals({a, b}), (AttendanceTotals{8, 2, 4, 180}));
    EXPECT_EQ(attendanceTotals({}), AttendanceTotals{});

    const state::Translator t = methodTexts();
    EXPECT_EQ(punchMethodText(t, QStringLiteral("manager")), QStringLiteral("By a manager"));
    // A method without a translation shows nothing, whereas an unknown status further down shows
    // its raw code.
    EXPECT_EQ(punchMethodText(t, QStringLiteral("mobile_gps")), QString());
    EXPECT_EQ(punchMethodText(t, std::nullopt), QString());
    EXPECT_EQ(attendanceStatusText(t, QStringLiteral("present")), QStringLiteral("Present"));
    EXPECT_EQ(attendanceStatusText(t, QStringLiteral("weird")), QStringLiteral("weird"));

    api::AttendanceRecord absent = shiftRecord("e1", "w1");
    api::AttendanceRecord cover = shiftRecord("e2", "w1");
    cover.employeeName = QStringLiteral("Sara");
    cover.coveredEmployeeId = QStringLiteral("e1");
    cover.coverStatus = QStringLiteral("confirmed");
    // Differs from the real cover in shift and name, and stands first in the list, so a search
    // that ignored the shift would answer "Hany".
    api::AttendanceRecord otherShift = cover;
    otherShift.workShiftId = QStringLiteral("w2");
    otherShift.employeeName = QStringLiteral("Hany");
    const QList<api::AttendanceRecord> rows{otherShift, absent, cover};
    EXPECT_EQ(recordCoverer(rows, absent), std::optional<QString>(QStringLiteral("Sara")));
    // A record with a check-in, or one that covers someone, has no coverer.
    api::AttendanceRecord punched = absent;
    // Even a default value counts as a check-in: what matters is that one is present, not its
    // time.
    punched.checkInAt = api::ApiDateTime{};
    EXPECT_EQ(recordCoverer(rows, punched), std::nullopt);
    EXPECT_EQ(recordCoverer(rows, cover), std::nullopt);
    // A rejected cover no longer names a coverer. The list is built anew below because rows still
    // holds the confirmed copy.
    cover.coverStatus = QStringLiteral("rejected");
    EXPECT_EQ(recordCoverer({otherShift, cover}, absent), std::nullopt);
}

TEST(TeamAttendanceData, WallClockTimesOfTheBranchOnCairosChangeDays)
{
    NativeGapPort rules;
    struct Case
    {
        const char *typed;
        const char *zone;
        const char *sent; // none: refused
    };
    // Spaces around the text are dropped. An unknown zone gives 07:00Z for 09:00, Cairo's winter
    // offset of two hours. Refused are a space for the "T", a one-digit hour, hour 24, digits
    // other than 0 to 9, and empty text.
    const Case cases[] = {
        {"2026-05-10T08:30", "Africa/Cairo", "2026-05-10T05:30:00.000Z"},
        // Clocks go forward at midnight: 00:30 does not exist and moves on by the hour.
        {"2026-04-24T00:30", "Africa/Cairo", "2026-04-23T22:30:00.000Z"},
        // Clocks go back at midnight: 23:30 happens twice, the first is taken.
        {"2026-10-29T23:30", "Africa/Cairo", "2026-10-29T20:30:00.000Z"},
        {" 2026-01-15T09:00 ", "Europe/London", "2026-01-15T09:00:00.000Z"},
        {"2026-01-15T09:00", "Not/AZone", "2026-01-15T07:00:00.000Z"},
        {"2026-01-15 09:00", "Africa/Cairo", nullptr},
        {"2026-01-15T9:00", "Africa/Cairo", nullptr},
        {"2026-01-15T24:10", "Africa/Cairo", nullptr},
        {"٢٠٢٦-01-15T09:00", "Africa/Cairo", nullptr},
        {"", "Africa/Cairo", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Decoded as UTF-8 so that the Arabic digits arrive as digits; read as Latin-1 they would
        // be refused for another reason.
        const auto at = fromZonedInput(rules, QString::fromUtf8(c.typed), c.zone);
        if (!c.sent) {
            EXPECT_EQ(at, std::nullopt);
            continue;
        }
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(api::encDateTime(*at), QString::fromLatin1(c.sent));
    }
    // Back in the branch's zone, whatever the machine's.
    EXPECT_EQ(toZonedInput(rules, *api::parseApiDateTime("2026-10-29T20:30:00Z"), "Africa/Cairo"),
              QStringLiteral("2026-10-29T23:30"));
    EXPECT_EQ(toZonedInput(rules, std::nullopt, "Africa/Cairo"), QString());

    // An empty check-out passes, as the shift may still be running. Otherwise it has to be later
    // than the check-in: the same minute fails, one minute more passes.
    EXPECT_TRUE(outAfterIn(QStringLiteral("2026-05-10T08:00"), QString()));
    EXPECT_FALSE(
        outAfterIn(QStringLiteral("2026-05-10T08:00"), QStringLiteral("2026-05-10T08:00")));
    EXPECT_TRUE(outAfterIn(QStringLiteral("2026-05-10T08:00"), QStringLiteral("2026-05-10T08:01")));
    // An empty stamp is acceptable, but a date without a time is not.
    EXPECT_TRUE(stampReadable(QString()));
    EXPECT_FALSE(stampReadable(QStringLiteral("2026-05-10")));
}
