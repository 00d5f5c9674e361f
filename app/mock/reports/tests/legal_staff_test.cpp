// The legal report's payroll, loyalty and attendance audits in the demo service: the four tables
// it seeds, row by row, and what the four audits answer from them for whom and over which period.

#include "mock/reports/legal.h"

#include "mock/admin/base_rows.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/tests/test_support.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

std::string text(const QString &value)
{
    return value.toStdString();
}

// The value as the seed wrote it: a text, or null for an empty expectation.
json::value textOrNull(const std::string &value)
{
    return value.empty() ? json::value(nullptr) : json::value(json::string(value));
}

std::vector<std::string> keysOf(const json::object &row)
{
    std::vector<std::string> keys;
    for (const auto &entry : row)
        keys.emplace_back(entry.key());
    return keys;
}

std::string user(const char16_t *key)
{
    return text(SeedIds::user(key));
}

std::string staff(const char16_t *key)
{
    return text(SeedIds::employee(key));
}

const std::string kOakrun = text(SeedIds::oakrunOrg());
const std::string kQuarrow = text(SeedIds::quarrowOrg());
const std::string kZamalek = text(SeedIds::zamalek());
const std::string kMaadi = text(SeedIds::maadi());
const std::string kNewCairo = text(SeedIds::newCairo());
const std::string kHeliopolis = text(SeedIds::heliopolis());
const std::string kDokki = text(SeedIds::dokki());
const std::string kNasrCity = text(SeedIds::nasrCity());

TEST(LegalSeed, AttendanceRowsAreTheEditedRecordsOfTheStory)
{
    const struct
    {
        std::string org, branch, employee, editor, reason, updated;
    } expected[] = {
        {kOakrun, kZamalek, staff(u"salma"), user(u"karim"), "Forgot to clock out after closing",
         "2026-09-15T07:00:00.000Z"},
        {kOakrun, kZamalek, staff(u"youssef"), user(u"karim"), "Approved punch correction request",
         "2026-09-23T06:30:00.000Z"},
        {kOakrun, kZamalek, staff(u"yasmin"), user(u"karim"), "Auto-closed: no checkout recorded",
         "2026-09-29T08:00:00.000Z"},
        // No edit reason.
        {kOakrun, kZamalek, staff(u"amr"), user(u"karim"), "", "2026-10-02T12:00:00.000Z"},
        {kOakrun, kZamalek, staff(u"sherif"), user(u"karim"),
         "Written by an approved punch correction", "2026-10-06T09:20:00.000Z"},
        {kOakrun, kMaadi, staff(u"nada"), user(u"omar"), "Approved punch correction request",
         "2026-09-17T07:10:00.000Z"},
        {kOakrun, kMaadi, staff(u"ali"), user(u"omar"), "Phone battery died at check-in",
         "2026-10-01T06:05:00.000Z"},
        {kOakrun, kNewCairo, staff(u"hassan"), user(u"dina"), "Marked automatically: no check-in",
         "2026-09-21T13:00:00.000Z"},
        {kOakrun, kNewCairo, staff(u"mariam"), user(u"dina"), "Auto-closed: no checkout recorded",
         "2026-10-05T05:50:00.000Z"},
        {kOakrun, kHeliopolis, staff(u"mostafa"), user(u"rana"), "Phone battery died at check-in",
         "2026-09-26T04:55:00.000Z"},
        {kOakrun, kHeliopolis, staff(u"heba"), user(u"rana"), "Approved punch correction request",
         "2026-10-07T15:00:00.000Z"},
        // No editor: closed by the system at three in the morning, Cairo time.
        {kOakrun, kMaadi, staff(u"ali"), "", "Auto-closed: no checkout recorded",
         "2026-09-30T00:00:00.000Z"},
        {kQuarrow, kDokki, staff(u"aya"), user(u"hoda"), "Approved punch correction request",
         "2026-09-20T06:00:00.000Z"},
        {kQuarrow, kNasrCity, staff(u"sayed"), user(u"hoda"), "Bakery door sensor was down",
         "2026-10-04T04:30:00.000Z"},
        {kQuarrow, kNasrCity, staff(u"noha"), user(u"hoda"), "Auto-closed: no checkout recorded",
         "2026-09-30T07:00:00.000Z"},
    };
    const std::vector<json::object> rows = legalAttendanceRows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("attendance row " + std::to_string(i + 1));
        const json::object &row = rows[i];
        const auto &want = expected[i];
        EXPECT_EQ(keysOf(row),
                  (std::vector<std::string>{"id", "org_id", "branch_id", "employee_id", "edited_by",
                                            "edit_reason", "updated_at"}));
        EXPECT_EQ(row.at("id"),
                  json::value(text(mockUuid(QStringLiteral("legal:attendance:%1").arg(i + 1)))));
        EXPECT_EQ(row.at("org_id"), json::value(want.org));
        EXPECT_EQ(row.at("branch_id"), json::value(want.branch));
        EXPECT_EQ(row.at("employee_id"), json::value(want.employee));
        EXPECT_EQ(row.at("edited_by"), textOrNull(want.editor));
        EXPECT_EQ(row.at("edit_reason"), textOrNull(want.reason));
        EXPECT_EQ(row.at("updated_at"), json::value(want.updated));
    }
}

TEST(LegalSeed, LoyaltyRowsAreOakrunsAdjustmentsAndTwoThatAreNot)
{
    const struct
    {
        std::string branch;
        std::int64_t points;
        std::string created, by, kind, source;
        int customer;
    } expected[] = {
        {kZamalek, 50, "2026-09-12T15:30:00.000Z", user(u"karim"), "adjust", "manual", 3},
        {kZamalek, 30, "2026-09-27T08:05:00.000Z", user(u"karim"), "adjust", "manual", 12},
        {kMaadi, -40, "2026-09-19T17:10:00.000Z", user(u"omar"), "reverse_adjust", "manual", 7},
        {kHeliopolis, 25, "2026-10-03T06:40:00.000Z", user(u"rana"), "adjust", "manual", 21},
        {kNewCairo, 60, "2026-09-30T14:15:00.000Z", user(u"dina"), "adjust", "manual", 5},
        // Organisation-wide: no branch.
        {"", 100, "2026-09-16T10:00:00.000Z", user(u"layla"), "adjust", "manual", 0},
        {kZamalek, 20, "2026-10-07T16:45:00.000Z", user(u"karim"), "adjust", "manual", 30},
        // A birthday grant and a sale's earn, not adjustments by hand.
        {kHeliopolis, 50, "2026-09-24T05:00:00.000Z", user(u"layla"), "adjust", "birthday", 9},
        {kMaadi, 12, "2026-09-25T06:00:00.000Z", user(u"nada"), "earn", "pos", 2},
        // In August.
        {kMaadi, 20, "2026-08-30T09:00:00.000Z", user(u"omar"), "adjust", "manual", 14},
    };
    const std::vector<json::object> rows = legalLoyaltyRows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("loyalty row " + std::to_string(i + 1));
        const json::object &row = rows[i];
        const auto &want = expected[i];
        EXPECT_EQ(keysOf(row),
                  (std::vector<std::string>{"id", "org_id", "branch_id", "customer_id", "kind",
                                            "source", "points", "created_by", "created_at"}));
        EXPECT_EQ(row.at("id"),
                  json::value(text(mockUuid(QStringLiteral("legal:loyalty:%1").arg(i + 1)))));
        EXPECT_EQ(row.at("org_id"), json::value(kOakrun));
        EXPECT_EQ(row.at("branch_id"), textOrNull(want.branch));
        EXPECT_EQ(row.at("customer_id"), json::value(text(MockSeed::customerId(want.customer))));
        EXPECT_EQ(row.at("kind"), json::value(want.kind));
        EXPECT_EQ(row.at("source"), json::value(want.source));
        EXPECT_EQ(row.at("points"), json::value(want.points));
        EXPECT_EQ(row.at("created_by"), json::value(want.by));
        EXPECT_EQ(row.at("created_at"), json::value(want.created));
    }
}

TEST(LegalSeed, DeductionsAreTheManualAndAutomaticOnesWithTheirWaiversAndOverrides)
{
    const std::string layla = user(u"layla");
    const std::string hoda = user(u"hoda");
    const struct
    {
        const char *key;
        std::string org, employee, source, reasonCode, reason;
        std::optional<std::int64_t> amount, charged;
        std::string created, by, effective, waivedAt, overriddenAt;
    } expected[] = {
        {"m1", kOakrun, staff(u"youssef"), "manual", "", "Broken glassware", 7500, 7500,
         "2026-09-14T13:20:00.000Z", layla, "2026-09-14", "", ""},
        // At 23:40 in Cairo: the Cairo date, though UTC is still the same day here.
        {"m2", kOakrun, staff(u"ali"), "manual", "", "Cash shortage at close", 12000, 12000,
         "2026-09-22T20:40:00.000Z", layla, "2026-09-22", "", ""},
        {"m3", kOakrun, staff(u"hassan"), "manual", "", "Cash shortage at close", 4500, 4500,
         "2026-10-01T20:25:00.000Z", layla, "2026-10-01", "", ""},
        {"m4", kOakrun, staff(u"heba"), "manual", "", "Uniform not returned", 25000, 25000,
         "2026-09-29T09:00:00.000Z", layla, "2026-09-29", "", ""},
        // No amount at all.
        {"m5", kOakrun, staff(u"amr"), "manual", "", "Late for opening, third time this month",
         std::nullopt, std::nullopt, "2026-10-04T07:15:00.000Z", layla, "2026-10-04", "", ""},
        {"m6", kOakrun, staff(u"salma"), "manual", "", "Broken glassware", 5000, 5000,
         "2026-10-06T15:05:00.000Z", layla, "2026-10-06", "", ""},
        {"m7", kOakrun, staff(u"mostafa"), "manual", "", "Cash shortage at close", 6000, 6000,
         "2026-08-25T20:10:00.000Z", layla, "2026-08-25", "", ""},
        {"m8", kQuarrow, staff(u"sayed"), "manual", "", "Damaged baking trays", 15000, 15000,
         "2026-09-18T11:00:00.000Z", hoda, "2026-09-18", "", ""},
        {"m9", kQuarrow, staff(u"aya"), "manual", "", "Cash shortage at close", 3500, 3500,
         "2026-10-03T18:30:00.000Z", hoda, "2026-10-03", "", ""},
        // Waived and unwaived in the log: stands as neither.
        {"a1", kOakrun, staff(u"youssef"), "late_penalty", "late", "Late check-in (25 min)", 5000,
         5000, "2026-09-18T20:59:00.000Z", layla, "2026-09-18", "", ""},
        {"a2", kOakrun, staff(u"salma"), "absence", "absent_no_punch", "Absent, no check-in", 10000,
         20000, "2026-09-19T20:59:00.000Z", layla, "2026-09-19", "", "2026-09-21T09:00:00.000Z"},
        {"a3", kOakrun, staff(u"mostafa"), "late_penalty", "late", "Late check-in (15 min)", 3000,
         3000, "2026-10-01T20:59:00.000Z", layla, "2026-10-01", "2026-10-02T08:30:00.000Z", ""},
        {"a4", kOakrun, staff(u"mariam"), "absence", "absent_no_punch", "Absent, no check-in",
         15000, 30000, "2026-09-27T20:59:00.000Z", layla, "2026-09-27", "",
         "2026-09-28T13:00:00.000Z"},
        {"a5", kOakrun, staff(u"hassan"), "late_penalty", "late", "Late check-in (20 min)", 4000,
         4000, "2026-10-04T20:59:00.000Z", layla, "2026-10-04", "2026-10-05T06:45:00.000Z", ""},
        {"a6", kOakrun, staff(u"nada"), "late_penalty", "late", "Late check-in (20 min)", 1000,
         2500, "2026-10-06T20:59:00.000Z", layla, "2026-10-06", "", "2026-10-07T10:10:00.000Z"},
        {"a7", kQuarrow, staff(u"tamer"), "late_penalty", "late", "Late check-in (30 min)", 4000,
         4000, "2026-09-24T20:59:00.000Z", hoda, "2026-09-24", "2026-09-25T07:00:00.000Z", ""},
        {"a8", kQuarrow, staff(u"eman"), "absence", "absent_no_punch", "Absent, no check-in", 9000,
         18000, "2026-10-01T20:59:00.000Z", hoda, "2026-10-01", "", "2026-10-02T12:00:00.000Z"},
    };
    const auto amount = [](const std::optional<std::int64_t> &value) {
        return value ? json::value(*value) : json::value(nullptr);
    };
    const std::vector<json::object> rows = legalDeductionRows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto &want = expected[i];
        SCOPED_TRACE(want.key);
        const json::object &row = rows[i];
        EXPECT_EQ(keysOf(row), (std::vector<std::string>{
                                   "id", "org_id", "employee_id", "source", "reason", "reason_code",
                                   "amount_piastres", "original_amount_piastres", "created_by",
                                   "created_at", "effective_date", "waived_at", "waived_by",
                                   "overridden_at", "overridden_by"}));
        // The id is made from the key alone, so it is the same on every run.
        EXPECT_EQ(row.at("id"),
                  json::value(text(mockUuid(QStringLiteral("legal:deduction:") + want.key))));
        EXPECT_EQ(row.at("org_id"), json::value(want.org));
        EXPECT_EQ(row.at("employee_id"), json::value(want.employee));
        EXPECT_EQ(row.at("source"), json::value(want.source));
        EXPECT_EQ(row.at("reason"), json::value(want.reason));
        EXPECT_EQ(row.at("reason_code"), textOrNull(want.reasonCode));
        EXPECT_EQ(row.at("amount_piastres"), amount(want.amount));
        EXPECT_EQ(row.at("original_amount_piastres"), amount(want.charged));
        EXPECT_EQ(row.at("created_by"), json::value(want.by));
        EXPECT_EQ(row.at("created_at"), json::value(want.created));
        EXPECT_EQ(row.at("effective_date"), json::value(want.effective));
        EXPECT_EQ(row.at("waived_at"), textOrNull(want.waivedAt));
        EXPECT_EQ(row.at("waived_by"), textOrNull(want.waivedAt.empty() ? "" : want.by));
        EXPECT_EQ(row.at("overridden_at"), textOrNull(want.overriddenAt));
        EXPECT_EQ(row.at("overridden_by"), textOrNull(want.overriddenAt.empty() ? "" : want.by));
    }
    EXPECT_EQ(legalDeductionId(QStringLiteral("a2")), mockUuid(u"legal:deduction:a2"));
}

TEST(LegalSeed, ThePayrollLogHoldsEveryWaiverAndOverrideAtTheDeductionsOwnTime)
{
    const std::string layla = user(u"layla");
    const std::string hoda = user(u"hoda");
    const struct
    {
        std::string org;
        const char *deduction;
        std::string employee, action, actor, created, reason;
        const char *details;
    } expected[] = {
        {kOakrun, "a1", staff(u"youssef"), "deduction.waive", layla, "2026-09-20T06:00:00.000Z",
         "Traffic accident on the ring road", R"({"amount_piastres":5000})"},
        {kOakrun, "a1", staff(u"youssef"), "deduction.unwaive", layla, "2026-09-22T07:00:00.000Z",
         "Waived by mistake: he was late on another day", R"({"amount_piastres":5000})"},
        {kOakrun, "a2", staff(u"salma"), "deduction.override", layla, "2026-09-21T09:00:00.000Z",
         "Half of it: she called in sick late", R"({"from_piastres":20000,"to_piastres":10000})"},
        {kOakrun, "a4", staff(u"mariam"), "deduction.override", layla, "2026-09-28T13:00:00.000Z",
         "Doctor's note for the second half of the shift",
         R"({"from_piastres":30000,"to_piastres":15000})"},
        {kOakrun, "a3", staff(u"mostafa"), "deduction.waive", layla, "2026-10-02T08:30:00.000Z",
         "Metro outage on line 3", R"({"amount_piastres":3000})"},
        {kOakrun, "a5", staff(u"hassan"), "deduction.waive", layla, "2026-10-05T06:45:00.000Z",
         "Covered a colleague's closing the night before", R"({"amount_piastres":4000})"},
        {kOakrun, "a6", staff(u"nada"), "deduction.override", layla, "2026-10-07T10:10:00.000Z",
         "Five minutes late, not twenty: the clock was fast",
         R"({"from_piastres":2500,"to_piastres":1000})"},
        {kQuarrow, "a7", staff(u"tamer"), "deduction.waive", hoda, "2026-09-25T07:00:00.000Z",
         "Power cut in Dokki that morning", R"({"amount_piastres":4000})"},
        {kQuarrow, "a8", staff(u"eman"), "deduction.override", hoda, "2026-10-02T12:00:00.000Z",
         "Left at noon with permission", R"({"from_piastres":18000,"to_piastres":9000})"},
    };
    const std::vector<json::object> rows = legalPayrollLogRows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("log row " + std::to_string(i + 1));
        const json::object &row = rows[i];
        const auto &want = expected[i];
        EXPECT_EQ(keysOf(row), (std::vector<std::string>{"id", "org_id", "entity", "entity_id",
                                                         "employee_id", "action", "actor_id",
                                                         "created_at", "reason", "details"}));
        EXPECT_EQ(row.at("id"),
                  json::value(text(mockUuid(QStringLiteral("legal:payroll-log:%1").arg(i + 1)))));
        EXPECT_EQ(row.at("org_id"), json::value(want.org));
        EXPECT_EQ(row.at("entity"), json::value("payroll_deductions"));
        EXPECT_EQ(row.at("entity_id"),
                  json::value(text(legalDeductionId(QString::fromLatin1(want.deduction)))));
        EXPECT_EQ(row.at("employee_id"), json::value(want.employee));
        EXPECT_EQ(row.at("action"), json::value(want.action));
        EXPECT_EQ(row.at("actor_id"), json::value(want.actor));
        EXPECT_EQ(row.at("created_at"), json::value(want.created));
        EXPECT_EQ(row.at("reason"), json::value(want.reason));
        EXPECT_EQ(row.at("details"), json::parse(want.details));
    }
}

// The demo service with the legal answers over the administration's people and branches.
struct LegalSeededAudits : ReportsService
{
    void SetUp() override
    {
        ReportsService::SetUp();
        admin::loadBaseTenantRows(context->db());
        registerLegalMocks(server);
    }
    json::value audit(Persona persona, const char *report, api::ApiQuery query = {})
    {
        const MockResponse response = ask(persona,
                                          QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg()
                                              + QLatin1Char('/') + QLatin1String(report),
                                          std::move(query));
        EXPECT_EQ(response.status, 200) << report;
        return response.status == 200 ? jsonOf(response.body) : json::value();
    }
};

struct Line
{
    const char *label;
    std::int64_t count;
    std::int64_t amount;
    const char *code = nullptr;
};

void expectBreakdown(const json::value &report, const char *key, const std::vector<Line> &lines)
{
    SCOPED_TRACE(key);
    const json::array &got = report.at(key).as_array();
    ASSERT_EQ(got.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].label);
        EXPECT_EQ(got[i].at("label").as_string(), lines[i].label);
        EXPECT_EQ(got[i].at("count").as_int64(), lines[i].count);
        EXPECT_EQ(got[i].at("amount_minor").as_int64(), lines[i].amount);
        EXPECT_EQ(got[i].as_object().contains("code"), lines[i].code != nullptr);
        if (lines[i].code && got[i].as_object().contains("code")) {
            EXPECT_EQ(got[i].at("code").as_string(), lines[i].code);
        }
    }
}

TEST_F(LegalSeededAudits, TheOwnerSeesEveryAuditOfTheOrganisationFromTheSeed)
{
    const json::value manual = audit(Persona::Owner, "manual-deductions-audit");
    // m1 to m7; m5 has no amount; Quarrow's two are another organisation's.
    EXPECT_EQ(manual.at("total_count").as_int64(), 7);
    EXPECT_EQ(manual.at("total_amount_minor").as_int64(), 60000);
    EXPECT_TRUE(manual.at("from").is_null());
    EXPECT_TRUE(manual.at("to").is_null());
    expectBreakdown(manual, "by_reason",
                    {{"Cash shortage at close", 3, 22500},
                     {"Broken glassware", 2, 12500},
                     {"Late for opening, third time this month", 1, 0},
                     {"Uniform not returned", 1, 25000}});
    expectBreakdown(manual, "by_issuer", {{"Layla Mansour", 7, 60000}});

    const json::value forgiven = audit(Persona::Owner, "deduction-overrides-audit");
    // a1 was waived and unwaived: in the history, not among the rows.
    EXPECT_EQ(forgiven.at("total_count").as_int64(), 5);
    EXPECT_EQ(forgiven.at("total_amount_minor").as_int64(), 10000 + 3000 + 15000 + 4000 + 1500);
    expectBreakdown(forgiven, "by_reason", {{"overridden", 3, 26500}, {"waived", 2, 7000}});

    const json::value loyalty = audit(Persona::Owner, "loyalty-adjustments-audit");
    // Rows 8 (a birthday grant) and 9 (a sale's earn) are not adjustments by hand.
    EXPECT_EQ(loyalty.at("total_count").as_int64(), 8);
    EXPECT_EQ(loyalty.at("total_amount_minor").as_int64(), 345);
    expectBreakdown(loyalty, "by_reason",
                    {{"Zamalek", 3, 100},
                     {"Maadi", 2, 60},
                     {"Heliopolis", 1, 25},
                     {"New Cairo", 1, 60},
                     {"unspecified", 1, 100}});

    const json::value attendance = audit(Persona::Owner, "attendance-corrections-audit");
    // Row 12 has no editor; 13 to 15 are Quarrow's.
    EXPECT_EQ(attendance.at("total_count").as_int64(), 11);
    EXPECT_EQ(attendance.at("total_amount_minor").as_int64(), 0);
    expectBreakdown(attendance, "by_reason",
                    {{"Approved punch correction request", 3, 0, "correction_request"},
                     {"Auto-closed: no checkout recorded", 2, 0, "auto_closed"},
                     {"Phone battery died at check-in", 2, 0},
                     {"Forgot to clock out after closing", 1, 0},
                     {"Marked automatically: no check-in", 1, 0, "marked_absent"},
                     {"Written by an approved punch correction", 1, 0, "correction_request"},
                     {"unspecified", 1, 0, "unspecified"}});
}

TEST_F(LegalSeededAudits, TheHistoryListsTheLogNewestFirstWithItsDeductionsFacts)
{
    const json::value report = audit(Persona::Owner, "deduction-overrides-audit");
    const json::array &history = report.at("history").as_array();
    const std::vector<json::object> log = legalPayrollLogRows();
    const int newestFirst[] = {7, 6, 5, 4, 2, 3, 1};
    ASSERT_EQ(history.size(), std::size(newestFirst));
    for (std::size_t i = 0; i < history.size(); ++i) {
        SCOPED_TRACE("log row " + std::to_string(newestFirst[i]));
        const json::object &row = log[std::size_t(newestFirst[i] - 1)];
        EXPECT_EQ(history[i].at("deduction_id"), row.at("entity_id"));
        EXPECT_EQ(history[i].at("at"), row.at("created_at"));
        EXPECT_EQ(history[i].at("actor_name").as_string(), "Layla Mansour");
    }
    const struct
    {
        std::size_t at;
        const char *action;
        std::int64_t before, after;
        const char *employee, *effective, *source, *reasonCode;
    } events[] = {
        {0, "override", 2500, 1000, "Nada Ashraf", "2026-10-06", "late_penalty", "late"},
        {1, "waive", 4000, 0, "Hassan Tarek", "2026-10-04", "late_penalty", "late"},
        {4, "unwaive", 0, 5000, "Youssef Nabil", "2026-09-18", "late_penalty", "late"},
        {5, "override", 20000, 10000, "Salma Yehia", "2026-09-19", "absence", "absent_no_punch"},
    };
    for (const auto &event : events) {
        SCOPED_TRACE(event.at);
        const json::value &got = history[event.at];
        EXPECT_EQ(got.at("action").as_string(), event.action);
        EXPECT_EQ(got.at("amount_before_piastres").as_int64(), event.before);
        EXPECT_EQ(got.at("amount_after_piastres").as_int64(), event.after);
        EXPECT_EQ(got.at("employee_name").as_string(), event.employee);
        EXPECT_EQ(got.at("effective_date").as_string(), event.effective);
        EXPECT_EQ(got.at("source").as_string(), event.source);
        EXPECT_EQ(got.at("reason_code").as_string(), event.reasonCode);
    }
}

TEST_F(LegalSeededAudits, AForgivenDeductionCountsByWhenItWasWaivedOrOverridden)
{
    const struct
    {
        const char *name;
        const char *from;
        const char *to;
        std::int64_t count;
        std::int64_t forgiven;
    } periods[] = {
        // 09-20 to 09-30 in Cairo: a2 (created 09-19, overridden 09-21) and a4, not the October
        // ones.
        {"the last ten days of September", "2026-09-19T21:00:00Z", "2026-09-30T20:59:59.999Z", 2,
         25000},
        // Stamped exactly at either end: inside.
        {"from a2's override to a4's", "2026-09-21T09:00:00Z", "2026-09-28T13:00:00Z", 2, 25000},
        {"just after a2's override", "2026-09-21T09:00:00.001Z", "2026-09-28T13:00:00Z", 1, 15000},
    };
    for (const auto &period : periods) {
        SCOPED_TRACE(period.name);
        api::ApiQuery query;
        query.set(QStringLiteral("from"), {QString::fromLatin1(period.from)});
        query.set(QStringLiteral("to"), {QString::fromLatin1(period.to)});
        const json::value report = audit(Persona::Owner, "deduction-overrides-audit", query);
        EXPECT_EQ(report.at("total_count").as_int64(), period.count);
        EXPECT_EQ(report.at("total_amount_minor").as_int64(), period.forgiven);
        EXPECT_FALSE(report.at("from").is_null());
    }
}

TEST_F(LegalSeededAudits, ABranchManagerSeesItsBranchAloneAndNoPayroll)
{
    const json::value loyalty = audit(Persona::Manager, "loyalty-adjustments-audit");
    // Rows 1, 2 and 7: not the organisation-wide row 6.
    EXPECT_EQ(loyalty.at("total_count").as_int64(), 3);
    EXPECT_EQ(loyalty.at("total_amount_minor").as_int64(), 100);
    expectBreakdown(loyalty, "by_reason", {{"Zamalek", 3, 100}});
    const json::value attendance = audit(Persona::Manager, "attendance-corrections-audit");
    EXPECT_EQ(attendance.at("total_count").as_int64(), 5);
    expectBreakdown(attendance, "by_issuer", {{"Karim Adel", 5, 0}});

    const QString base = QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg();
    api::ApiQuery badFrom;
    badFrom.set(QStringLiteral("from"), {QStringLiteral("yesterday")});
    const struct
    {
        const char *name;
        Persona persona;
        QString path;
        api::ApiQuery query;
        int status;
    } refusals[] = {
        {"the manager, manual deductions",
         Persona::Manager,
         base + "/manual-deductions-audit",
         {},
         403},
        {"the manager, overrides", Persona::Manager, base + "/deduction-overrides-audit", {}, 403},
        // A malformed period is told before the missing right.
        {"the manager, a malformed period", Persona::Manager, base + "/manual-deductions-audit",
         badFrom, 400},
        {"the owner, another organisation",
         Persona::Owner,
         QStringLiteral("/reports/orgs/") + SeedIds::quarrowOrg() + "/attendance-corrections-audit",
         {},
         403},
        {"the platform, an unknown organisation",
         Persona::Platform,
         QStringLiteral("/reports/orgs/nope/loyalty-adjustments-audit"),
         {},
         404},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_EQ(ask(refusal.persona, refusal.path, refusal.query).status, refusal.status);
    }
}

TEST_F(LegalSeededAudits, PayrollAuditsOfABranchKeepOnlyItsStaff)
{
    LegalScope zamalek;
    zamalek.orgId = SeedIds::oakrunOrg();
    zamalek.allBranches = false;
    zamalek.branchIds = {SeedIds::zamalek()};
    MockDb &db = context->db();
    // m1 (Youssef), m5 (Amr, no amount) and m6 (Salma) work at Zamalek.
    const json::object manual = legalManualDeductionsAudit(db, zamalek);
    EXPECT_EQ(manual.at("total_count").as_int64(), 3);
    EXPECT_EQ(manual.at("total_amount_minor").as_int64(), 12500);
    const json::object forgiven = legalDeductionOverridesAudit(db, zamalek);
    EXPECT_EQ(forgiven.at("total_count").as_int64(), 1);
    EXPECT_EQ(forgiven.at("total_amount_minor").as_int64(), 10000);
    // Log rows 2, 3 and 1: Youssef's waiver and its undoing, and Salma's override.
    const json::array &history = forgiven.at("history").as_array();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].at("action").as_string(), "unwaive");
    EXPECT_EQ(history[1].at("action").as_string(), "override");
    EXPECT_EQ(history[2].at("action").as_string(), "waive");
}

// The audits over rows other code put in the tables, without the seed.
struct LegalAuditRows : ReportsService
{
    MockDb &db() { return context->db(); }
    void put(const char *table, const char *row)
    {
        db().table(QString::fromLatin1(table)).insert(json::parse(row).as_object(), false);
    }
    LegalScope oakrun() const
    {
        LegalScope scope;
        scope.orgId = SeedIds::oakrunOrg();
        scope.branchIds = {SeedIds::zamalek()};
        return scope;
    }
};

TEST_F(LegalAuditRows, WhatAWaiverOrOverrideForgaveAndWhatTheHistorySaysOfAnUnknownDeduction)
{
    const std::string org = R"("org_id":")" + kOakrun + R"(")";
    const auto row = [&](const std::string &rest) {
        put("legal_payroll_deductions", ("{" + org + "," + rest + "}").c_str());
    };
    row(R"("id":"w","amount_piastres":5000,"original_amount_piastres":5000,
           "waived_at":"2026-10-02T09:00:00Z")");
    // No charged amount: the amount is what was charged.
    row(R"("id":"w2","amount_piastres":800,"waived_at":"2026-10-02T09:00:00Z")");
    row(R"("id":"o","amount_piastres":1000,"original_amount_piastres":4000,
           "overridden_at":"2026-10-03T09:00:00Z")");
    // An override that raised the amount forgave nothing.
    row(R"("id":"r","amount_piastres":3000,"original_amount_piastres":1000,
           "overridden_at":"2026-10-04T09:00:00Z")");
    // Waived, then unwaived: no longer a waiver.
    row(R"("id":"u","amount_piastres":800,"waived_at":null)");
    // A time that does not read is never inside a period.
    row(R"("id":"t","amount_piastres":0,"original_amount_piastres":700,"overridden_at":"soon")");
    put("legal_payroll_deductions", R"({"id":"q","org_id":"elsewhere","amount_piastres":900,
        "waived_at":"2026-10-02T09:00:00Z"})");
    put("legal_payroll_audit_log", (R"({)" + org + R"(,"entity":"payroll_deductions",
        "entity_id":"gone","action":"override","created_at":"2026-10-03T09:00:00Z",
        "details":{"from_piastres":4000,"to_piastres":1000}})")
                                       .c_str());
    put("legal_payroll_audit_log", (R"({)" + org + R"(,"entity":"payroll_advances",
        "entity_id":"w","action":"deduction.waive","created_at":"2026-10-03T09:00:00Z"})")
                                       .c_str());
    LegalScope scope = oakrun();
    scope.from = 0;
    const json::object report = legalDeductionOverridesAudit(db(), scope);
    EXPECT_EQ(report.at("total_count").as_int64(), 4);
    EXPECT_EQ(report.at("total_amount_minor").as_int64(), 5000 + 800 + 3000 + 0);
    const json::array &history = report.at("history").as_array();
    // The other entity's row is not a deduction's.
    ASSERT_EQ(history.size(), 1u);
    const json::object &event = history[0].as_object();
    EXPECT_EQ(event.at("action").as_string(), "override");
    EXPECT_EQ(event.at("amount_before_piastres").as_int64(), 4000);
    EXPECT_EQ(event.at("amount_after_piastres").as_int64(), 1000);
    EXPECT_EQ(event.at("at").as_string(), "2026-10-03T09:00:00.000Z");
    EXPECT_EQ(event.at("deduction_id").as_string(), "gone");
    for (const char *absent : {"effective_date", "reason_code", "source", "actor_name"})
        EXPECT_FALSE(event.contains(absent)) << absent;
}

TEST_F(LegalAuditRows, AttendanceWithoutAnEditorOrABranchIsNoCorrection)
{
    const auto record = [&](const char *edited, const char *reason, const std::string &branch) {
        json::object row{
            {"org_id", kOakrun}, {"branch_id", branch}, {"updated_at", "2026-10-02T18:00:00Z"}};
        row["edited_by"] = edited ? json::value(edited) : json::value(nullptr);
        if (reason)
            row["edit_reason"] = reason;
        db().table(QStringLiteral("legal_attendance_records")).insert(row, false);
    };
    record("u1", "Auto-closed: no checkout recorded", kZamalek);
    record("u1", "Phone battery died at check-in", kZamalek);
    record(nullptr, "Approved punch correction request", kZamalek);
    // No branch: never counts, not even for a persona held to no branch list.
    record("u1", "Approved punch correction request", "");
    LegalScope scope = oakrun();
    scope.allBranches = true;
    const json::object report = legalAttendanceCorrectionsAudit(db(), scope);
    EXPECT_EQ(report.at("total_count").as_int64(), 2);
    expectBreakdown(report, "by_reason",
                    {{"Auto-closed: no checkout recorded", 1, 0, "auto_closed"},
                     {"Phone battery died at check-in", 1, 0}});
}

} // namespace
} // namespace velto::mock::reports
