/*
 * Checks the staff reports on labour against sales, payroll history and advances: the range rules
 * they share, who may read them, and their figures. Requests pass through the mock service and the
 * answers are compared as JSON. The labour test brings its own rows for November 2026, while the
 * other two reports are read from seeded months and advances. Rows edited in place, unlike
 * inserted ones, are followed by a call to changed().
 */
#include "mock/team/seed.h"
#include "test_support.h"

#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

class TeamReportsTest : public ::testing::Test
{
protected:
    TeamService service;

    // Keeps only the body, so a test that cares about the status calls send itself.
    json::value get(const QString &path) { return jsonOf(service.send("GET", path)); }
    // Adds one day of eight hours for a fixed employee id. The fixture does not create that
    // employee; the test has to insert the row, which carries the salary the minutes are priced
    // from.
    void worked(const char *date, json::object extra)
    {
        extra["org_id"] = jsonString(SeedIds::oakrunOrg());
        extra["employee_id"] = "labour-26k";
        extra["branch_id"] = jsonString(SeedIds::zamalek());
        extra["business_date"] = date;
        // The same check-in is stored whatever the date, and the days still come out apart:
        // business_date is what places a row in the report.
        extra["check_in_at"] = "2026-11-05T07:00:00Z";
        extra["worked_minutes"] = 480;
        service.db().table(QStringLiteral("attendance_records")).insert(extra);
    }
    // The refund is stored beside the full total, and the report is expected to subtract it.
    void sold(const char *at, std::int64_t total, std::int64_t refunded, const char *status)
    {
        service.db()
            .table(QStringLiteral("orders"))
            .insert(json::object{{"branch_id", jsonString(SeedIds::zamalek())},
                                 {"status", status},
                                 {"created_at", at},
                                 {"total_amount", total},
                                 {"refunded_amount", refunded}});
    }
};

TEST_F(TeamReportsTest, TheRangeIsCheckedBeforeAnythingElse)
{
    struct Row
    {
        const char *query;
        const char *error;
    };
    // The limit counts the days between the two dates. From 1 January 2025, 365 days lead to 1
    // January 2026 and 35 more to 5 February, exactly 400 and accepted; 6 February makes 401. One
    // and the same day is a range of 0 and is accepted too.
    for (const Row &row : {
             Row{"", "Bad request: Query deserialize error: missing field `from`"},
             Row{"?from=2026-01-01", "Bad request: Query deserialize error: missing field `to`"},
             Row{"?from=2026-01-01&to=soon",
                 "Bad request: Query deserialize error: input contains invalid characters"},
             Row{"?from=2026-01-02&to=2026-01-01", "Bad request: The range must be 0–400 days"},
             Row{"?from=2025-01-01&to=2026-02-06", "Bad request: The range must be 0–400 days"},
             Row{"?from=2025-01-01&to=2026-02-05", ""},
             Row{"?from=2026-01-01&to=2026-01-01", ""},
         }) {
        SCOPED_TRACE(row.query);
        for (const char *report : {"labour-vs-sales", "payroll-history", "advances"}) {
            const MockResponse answer
                = service.send("GET", QStringLiteral("/staff/reports/") + QLatin1String(report)
                                          + QLatin1String(row.query));
            // A good range is expected to give an empty error text. The expected text is read as
            // UTF-8 because the range message holds a dash outside Latin-1.
            EXPECT_EQ(errorOf(answer), QString::fromUtf8(row.error)) << report;
        }
    }
    // Without the right, a bad range still answers 400.
    service.actAs(Persona::Limited);
    EXPECT_EQ(service.send("GET", QStringLiteral("/staff/reports/advances?from=x&to=y")).status,
              400);
    // With a good range the same persona gets past the first check and is stopped by the missing
    // right.
    EXPECT_EQ(
        service.send("GET", QStringLiteral("/staff/reports/advances?from=2026-01-01&to=2026-01-02"))
            .status,
        403);
}

TEST_F(TeamReportsTest, LabourIsPricedFromWorkedMinutesAgainstTheDaysSales)
{
    service.db()
        .table(QStringLiteral("employees"))
        .insert(json::object{{"id", "labour-26k"},
                             {"org_id", jsonString(SeedIds::oakrunOrg())},
                             {"base_salary_piastres", 26000}});
    // 26,000 × 480 ÷ (26 × 480) = 1,000 a day; with 60 approved overtime minutes at the default
    // 1.35 the premium adds 43.75.
    worked("2026-11-05", {});
    // The 60 minutes are part of the 480 already priced, so only the extra 0.35 is added: 26,000 ×
    // 60 × 0.35 ÷ (26 × 480) = 43.75. That makes 1,043.75, rounded to 1,044.
    worked("2026-11-06", {{"overtime_status", "approved"}, {"overtime_minutes", 60}});
    worked("2026-11-06", {{"covered_employee_id", "x"}, {"cover_status", "pending"}});
    // Once confirmed, a cover is priced for its minutes like an ordinary day, but its approved
    // overtime adds nothing.
    worked("2026-11-07", {{"covered_employee_id", "x"},
                          {"cover_status", "confirmed"},
                          {"overtime_status", "approved"},
                          {"overtime_minutes", 60}});
    sold("2026-11-05T10:00:00Z", 45000, 5000, "completed");
    // A voided order carries no refund that would cancel its total, so it has to be left out by
    // status. Counted, it would lift the day's sales from 40,000 to 139,999.
    sold("2026-11-05T11:00:00Z", 99999, 0, "voided");
    sold("2026-11-05T12:00:00Z", 99999, 99999, "refunded");
    const json::value rows
        = get(QStringLiteral("/staff/reports/labour-vs-sales?from=2026-11-05&to=2026-11-07"));
    ASSERT_EQ(rows.as_array().size(), 3u) << json::serialize(rows);
    // The whole object is compared, so an added or missing key fails as well. The share is in
    // hundredths of a percent: 1,000 ÷ 40,000 is 2.5 %, or 250.
    EXPECT_EQ(rows.at(0), (json::object{{"date", "2026-11-05"},
                                        {"branch_id", jsonString(SeedIds::zamalek())},
                                        {"labour_piastres", 1000},
                                        {"sales_piastres", 40000},
                                        {"labour_share_bp", 250}}));
    EXPECT_EQ(rows.at(1).at("labour_piastres"), 1044) << "an unconfirmed cover counts nothing";
    // There are no sales on this day to divide by, so the share is null and not 0.
    EXPECT_TRUE(rows.at(1).at("labour_share_bp").is_null());
    EXPECT_EQ(rows.at(2).at("labour_piastres"), 1000) << "a cover day earns no premium";
    // Another branch's report leaves these out.
    EXPECT_TRUE(get(QStringLiteral(
                        "/staff/reports/labour-vs-sales?from=2026-11-05&to=2026-11-07&branch_id=")
                    + SeedIds::maadi())
                    .as_array()
                    .empty());
}

TEST_F(TeamReportsTest, PayrollHistoryTakesTheMonthsTouchingTheRange)
{
    // A range of a single day, the last of August, is enough to bring in the whole month.
    const json::value august
        = get(QStringLiteral("/staff/reports/payroll-history?from=2026-08-31&to=2026-08-31"));
    ASSERT_EQ(august.as_array().size(), 1u);
    EXPECT_EQ(august.at(0).at("name"), "August 2026");
    EXPECT_GT(august.at(0).at("people").as_int64(), 0);
    // The range covers half of August and one day of September, and both months are listed in
    // full.
    const json::value both
        = get(QStringLiteral("/staff/reports/payroll-history?from=2026-08-15&to=2026-09-01"));
    ASSERT_EQ(both.as_array().size(), 2u);
    EXPECT_EQ(both.at(0).at("name"), "September 2026") << "newest first";
    EXPECT_TRUE(get(QStringLiteral("/staff/reports/payroll-history?from=2026-07-01&to=2026-07-31"))
                    .as_array()
                    .empty());
    service.actAs(Persona::Manager);
    // Sent directly because the status is what counts. The range is a good one, so the refusal
    // comes from the manager's rights.
    EXPECT_EQ(service
                  .send("GET", QStringLiteral(
                                   "/staff/reports/payroll-history?from=2026-08-01&to=2026-08-31"))
                  .status,
              403);
}

TEST_F(TeamReportsTest, AdvancesGivenInTheRange)
{
    const json::value report
        = get(QStringLiteral("/staff/reports/advances?from=2026-07-01&to=2026-10-08"));
    const json::array &salary = report.at("salary").as_array();
    // The approved and the settled advance; the pending ones were never given.
    ASSERT_EQ(salary.size(), 2u);
    EXPECT_EQ(textAt(salary[0], "id"), TeamSeedIds::advance(teamPersonKey(u"O6")));
    EXPECT_EQ(textAt(salary[1], "id"), TeamSeedIds::advance(teamPersonKey(u"O12")));
    // The settled advance still counts as given, while the amount not yet repaid is totalled
    // apart.
    EXPECT_EQ(report.at("salary_given_piastres"), 600000);
    EXPECT_EQ(report.at("salary_outstanding_piastres"), 300000);
    // Oakrun's two expense advances, the latest first; Quarrow's is not here.
    const json::array &expense = report.at("expense").as_array();
    ASSERT_EQ(expense.size(), 2u);
    EXPECT_EQ(expense[0].at("via"), "till");
    EXPECT_EQ(report.at("expense_given_piastres"), 185000);
}

TEST_F(TeamReportsTest, ATotalPastSixtyFourBitsIsAServerErrorNotAWrappedFigure)
{
    const QString path = QStringLiteral("/staff/reports/advances?from=2026-07-01&to=2026-10-08");
    // Shows that the same request succeeds with the seeded amounts, so the failure below can only
    // come from the new ones.
    ASSERT_EQ(service.send("GET", path).status, 200);
    // One amount at the 64-bit maximum still fits; adding the second of the two listed advances is
    // what overflows. The rows are edited through their handles, for all organisations alike.
    for (const MockRow &row : service.db().table(QStringLiteral("expense_advances")).rows())
        (*row)["amount_piastres"] = std::numeric_limits<std::int64_t>::max();
    // The edits above bypass insert, so the table is told of them before the next request reads
    // it.
    service.db().table(QStringLiteral("expense_advances")).changed();
    EXPECT_EQ(service.send("GET", path).status, 500);
}

} // namespace
