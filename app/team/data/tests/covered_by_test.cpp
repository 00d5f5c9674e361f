/*
 * Checks how coveredBy finds who stands in for an employee on a day, and optionally on one shift.
 * It goes through attendance records, passes over those that do not count and gives the name of
 * the colleague covering, or no value when nobody does.
 */
#include "team/data/covered_by.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

api::AttendanceRecord cover(const char *who, const char *name, const char *covered,
                            const char *status, std::optional<QString> shift = std::nullopt)
{
    api::AttendanceRecord record;
    record.employeeId = QString::fromLatin1(who);
    if (name)
        record.employeeName = QString::fromLatin1(name);
    record.coveredEmployeeId = QString::fromLatin1(covered);
    record.coverStatus = QString::fromLatin1(status);
    record.businessDate = QStringLiteral("2026-10-07");
    record.workShiftId = std::move(shift);
    return record;
}

} // namespace

TEST(TeamCoveredBy, OnlyAColleaguesLiveCoverCounts)
{
    const QString day = QStringLiteral("2026-10-07");
    const QList<api::AttendanceRecord> records{
        cover("e1", "Self", "e1", "pending"),     // covering oneself never counts
        cover("e2", "Refused", "e1", "rejected"), // a refused cover is no cover
        cover("e3", "Omar", "e1", "confirmed", QStringLiteral("morning")),
        cover("e4", nullptr, "e5", "pending"),
    };
    EXPECT_EQ(coveredBy(records, QStringLiteral("e1"), day), QStringLiteral("Omar"));
    EXPECT_EQ(coveredBy(records, QStringLiteral("e1"), day,
                        std::optional<QString>(QStringLiteral("morning"))),
              QStringLiteral("Omar"));
    // An explicitly empty shift is not the same as leaving the argument out: it does not match
    // Omar's morning cover. Self and Refused have no shift either, so they have to be turned down
    // for the person and the status.
    EXPECT_EQ(coveredBy(records, QStringLiteral("e1"), day, std::optional<QString>()),
              std::nullopt);
    // A cover without a name still counts, so the answer is a dash and not the empty value that
    // means nobody.
    EXPECT_EQ(coveredBy(records, QStringLiteral("e5"), day), QStringLiteral(u"—"));
    EXPECT_EQ(coveredBy(records, QStringLiteral("e1"), QStringLiteral("2026-10-08")), std::nullopt);
}
