// The legal report's payroll, loyalty and attendance audits in the demo service: the attendance
// table it seeds, row by row, and what the four audits answer for whom and over which period from
// that seed, the payroll's pay lines and the members' ledger.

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

// Seed ids are QStrings while the JSON rows hold std::string, so ids are compared in their UTF-8
// form.
std::string text(const QString &value)
{
    return value.toStdString();
}

// The value as the seed wrote it: a text, or null for an empty expectation.
json::value textOrNull(const std::string &value)
{
    // An empty text in an expectation table stands for JSON null. A row that held "" instead of
    // null would therefore fail the comparison.
    return value.empty() ? json::value(nullptr) : json::value(json::string(value));
}

// Boost.JSON objects iterate in insertion order, so comparing this list pins the order of the keys
// as well as their names.
std::vector<std::string> keysOf(const json::object &row)
{
    std::vector<std::string> keys;
    for (const auto &entry : row)
        keys.emplace_back(entry.key());
    return keys;
}

// The id of an account, as found in edited_by, created_by and actor_id. Employee ids come from
// another function, so the two must not be swapped in an expectation.
std::string user(const char16_t *key)
{
    return text(SeedIds::user(key));
}

// The id of an employee record, as found in employee_id. A key that belongs to no employee still
// gives a text, which the payroll test uses for its "nobody" line.
std::string staff(const char16_t *key)
{
    return text(SeedIds::employee(key));
}

// In the rows below, Zamalek, Maadi, New Cairo and Heliopolis are branches of Oakrun, while Dokki
// and Nasr City are Quarrow's.
const std::string kOakrun = text(SeedIds::oakrunOrg());
const std::string kQuarrow = text(SeedIds::quarrowOrg());
const std::string kZamalek = text(SeedIds::zamalek());
const std::string kMaadi = text(SeedIds::maadi());
const std::string kNewCairo = text(SeedIds::newCairo());
const std::string kHeliopolis = text(SeedIds::heliopolis());
const std::string kDokki = text(SeedIds::dokki());
const std::string kNasrCity = text(SeedIds::nasrCity());

// The rows are compared by position, and each id is derived from its position. A row put in the
// middle changes the ids of those after it, so a new row is simplest to add at the end.
TEST(LegalSeed, AttendanceRowsAreTheEditedRecordsOfTheStory)
{
    const struct
    {
        // An empty editor or reason expects null in the row, through textOrNull. The other four
        // fields are compared as plain texts.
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
    // The rows come straight from the function, without a database or a server, which is why this
    // is a plain TEST with no fixture.
    const std::vector<json::object> rows = legalAttendanceRows();
    // The assertion ends the test on a different size, so expected[i] below is not read past its
    // end.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Counted from 1, like the number inside the row's id, so a failure names the row as the
        // seed does.
        SCOPED_TRACE("attendance row " + std::to_string(i + 1));
        const json::object &row = rows[i];
        const auto &want = expected[i];
        // The whole key list is compared: an added, missing or moved column fails here even when
        // the values checked below still match.
        EXPECT_EQ(keysOf(row),
                  (std::vector<std::string>{"id", "org_id", "branch_id", "employee_id", "edited_by",
                                            "edit_reason", "updated_at"}));
        // The id is the mock UUID of a name that ends in the row's number, so the first row's is
        // made from "legal:attendance:1". It stays the same from run to run.
        EXPECT_EQ(row.at("id"),
                  json::value(text(mockUuid(QStringLiteral("legal:attendance:%1").arg(i + 1)))));
        EXPECT_EQ(row.at("org_id"), json::value(want.org));
        EXPECT_EQ(row.at("branch_id"), json::value(want.branch));
        EXPECT_EQ(row.at("employee_id"), json::value(want.employee));
        // Null matters here: the audit leaves out a record without an editor, as the twelfth row
        // shows in the owner's total below.
        EXPECT_EQ(row.at("edited_by"), textOrNull(want.editor));
        EXPECT_EQ(row.at("edit_reason"), textOrNull(want.reason));
        // Compared as text, so the milliseconds and the Z belong to the expectation: the same
        // instant written without ".000" would fail.
        EXPECT_EQ(row.at("updated_at"), json::value(want.updated));
    }
}

// The demo service with the legal answers over the administration's people and branches.
struct LegalSeededAudits : ReportsService
{
    // The fixture's own SetUp runs first, because the two steps after it work on its context and
    // server.
    void SetUp() override
    {
        ReportsService::SetUp();
        // The attendance rows carry ids alone. The names that the breakdowns expect, such as Karim
        // Adel, have to come from the people and branches loaded here.
        admin::loadBaseTenantRows(context->db());
        registerLegalMocks(server);
    }
    // Asks one report for Oakrun, whoever the persona is. On a status other than 200 it records a
    // failure and returns null, on which the caller's at() throws, so the test fails there instead
    // of comparing made-up figures.
    json::value audit(Persona persona, const char *report, api::ApiQuery query = {})
    {
        const MockResponse response = ask(persona,
                                          QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg()
                                              + QLatin1Char('/') + QLatin1String(report),
                                          std::move(query));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning json::value can't do.
        EXPECT_EQ(response.status, 200) << report;
        return response.status == 200 ? jsonOf(response.body) : json::value();
    }
};

// One expected line of a breakdown. The amount is in minor units, as in amount_minor, and is 0 for
// attendance, which has no money.
struct Line
{
    const char *label;
    std::int64_t count;
    std::int64_t amount;
    // Left null, it demands that the line has no "code" key. A key present with a null value would
    // fail.
    const char *code = nullptr;
};

// Compares one breakdown of a report, such as "by_reason", line by line and in order, so the
// sorting is tested together with the figures.
void expectBreakdown(const json::value &report, const char *key, const std::vector<Line> &lines)
{
    SCOPED_TRACE(key);
    const json::array &got = report.at(key).as_array();
    // Ends this helper alone when the sizes differ: the calling test goes on with its next check.
    ASSERT_EQ(got.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].label);
        EXPECT_EQ(got[i].at("label").as_string(), lines[i].label);
        EXPECT_EQ(got[i].at("count").as_int64(), lines[i].count);
        EXPECT_EQ(got[i].at("amount_minor").as_int64(), lines[i].amount);
        // Checked both ways, so an unexpected code fails just like a missing one.
        EXPECT_EQ(got[i].as_object().contains("code"), lines[i].code != nullptr);
        // The key is looked for again because at() throws when it is absent. The line above has
        // then already recorded the failure.
        if (lines[i].code && got[i].as_object().contains("code")) {
            EXPECT_EQ(got[i].at("code").as_string(), lines[i].code);
        }
    }
}

// Twelve of the fifteen seeded rows are Oakrun's, and one of those has no editor, which leaves
// eleven. The breakdown adds up to the same: 3 + 2 + 2 + 1 + 1 + 1 + 1.
TEST_F(LegalSeededAudits, TheOwnerSeesEveryEditedAttendanceOfTheOrganisationFromTheSeed)
{
    const json::value attendance = audit(Persona::Owner, "attendance-corrections-audit");
    // Row 12 has no editor; 13 to 15 are Quarrow's.
    EXPECT_EQ(attendance.at("total_count").as_int64(), 11);
    EXPECT_EQ(attendance.at("total_amount_minor").as_int64(), 0);
    // Lines are grouped by label and not by code: two labels share correction_request yet stay
    // apart. The most frequent come first and ties follow the label, with the lower-case
    // "unspecified" after "Written". The record without a reason becomes "unspecified", and free
    // texts such as the phone battery get no code.
    expectBreakdown(attendance, "by_reason",
                    {{"Approved punch correction request", 3, 0, "correction_request"},
                     {"Auto-closed: no checkout recorded", 2, 0, "auto_closed"},
                     {"Phone battery died at check-in", 2, 0},
                     {"Forgot to clock out after closing", 1, 0},
                     {"Marked automatically: no check-in", 1, 0, "marked_absent"},
                     {"Written by an approved punch correction", 1, 0, "correction_request"},
                     {"unspecified", 1, 0, "unspecified"}});
}

// The same report as the owner's, asked for the same organisation: the manager's smaller total
// comes from the persona's branch, not from the path or the query.
TEST_F(LegalSeededAudits, ABranchManagerSeesItsBranchAloneAndNoPayroll)
{
    const json::value attendance = audit(Persona::Manager, "attendance-corrections-audit");
    // Zamalek's five edited rows are those of Salma, Youssef, Yasmin, Amr and Sherif. The one
    // without a reason counts too.
    EXPECT_EQ(attendance.at("total_count").as_int64(), 5);
    // Karim edited all five, so one line holds the whole total.
    expectBreakdown(attendance, "by_issuer", {{"Karim Adel", 5, 0}});

    const QString base = QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg();
    api::ApiQuery badFrom;
    // Not a timestamp, so the request is malformed whatever the persona may read.
    badFrom.set(QStringLiteral("from"), {QStringLiteral("yesterday")});
    // Each case is a request that must be refused, with the status that tells why: 400 for the
    // period, 403 for the right, 404 for an organisation that doesn't exist. The owner's case uses
    // a report it may read for Oakrun, so its 403 is about the organisation.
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

// What Payroll and Loyalty record, put where they keep it: the trails read the payroll's pay lines
// and the members' ledger, over the administration's people and branches.
struct LegalAppRecords : LegalSeededAudits
{
    // Stores one row given as JSON text. Parsing throws on malformed text and as_object on
    // anything but an object, so a mistake in a test's row stops that test.
    void put(const char *table, const std::string &row)
    {
        context->db().table(QString::fromLatin1(table)).insert(json::parse(row).as_object(), false);
    }
    // A deduction of `who` as the payroll writes it; `rest` adds or replaces keys.
    void payLine(const char *id, const char16_t *who, const std::string &rest)
    {
        // The text of rest goes last because the parser keeps the last of two equal keys:
        // "status":"pending" in rest thus replaces the approved above it. It must hold at least
        // one key and no comma at its end, or the text is no longer JSON.
        put("adjustments", R"({"id":")" + std::string(id) + R"(","employee_id":")" + staff(who)
                               + R"(","kind":"deduction","source":"manual","status":"approved",
                                  "created_by":")"
                               + user(u"layla") + R"(","created_at":"2026-10-01T09:00:00Z",)" + rest
                               + "}");
    }
    // A scope held to one branch, for calling an audit directly. It sets no period.
    LegalScope zamalek() const
    {
        LegalScope scope;
        scope.orgId = SeedIds::oakrunOrg();
        // With allBranches off, the list of branch ids decides what is counted.
        scope.allBranches = false;
        scope.branchIds = {SeedIds::zamalek()};
        return scope;
    }
};

// The first two lines count. Each of the others breaks one condition: its status, source or kind,
// or an employee who is not Oakrun's.
TEST_F(LegalAppRecords, ManualDeductionsAreThePayrollsApprovedOnesByHand)
{
    payLine("glass", u"youssef", R"("amount_piastres":7500,"reason":"Broken glassware")");
    payLine("cash", u"ali", R"("amount_piastres":12000,"reason":"Cash shortage at close")");
    payLine("waiting", u"salma", R"("amount_piastres":200000,"status":"pending","reason":"x")");
    payLine("refused", u"salma", R"("amount_piastres":3000,"status":"rejected","reason":"x")");
    payLine("late", u"salma", R"("amount_piastres":900,"source":"late_penalty","reason":"x")");
    payLine("bonus", u"salma", R"("amount_piastres":5000,"kind":"bonus","reason":"x")");
    // Sayed works for Quarrow. The pay line names no organisation itself, so the audit has to find
    // it through the employee.
    payLine("quarrow", u"sayed", R"("amount_piastres":15000,"reason":"Damaged baking trays")");
    // An employee the administration doesn't know can't be placed in an organisation, and the line
    // must then drop out instead of counting for Oakrun.
    payLine("nobody", u"nobody", R"("amount_piastres":100,"reason":"x")");

    const json::value owner = audit(Persona::Owner, "manual-deductions-audit");
    EXPECT_EQ(owner.at("total_count").as_int64(), 2);
    // 7500 + 12000. The piastres of the pay line are reported unchanged as minor units.
    EXPECT_EQ(owner.at("total_amount_minor").as_int64(), 19500);
    // Both reasons occur once, so the label decides the order: the smaller amount comes first
    // here.
    expectBreakdown(owner, "by_reason",
                    {{"Broken glassware", 1, 7500}, {"Cash shortage at close", 1, 12000}});
    expectBreakdown(owner, "by_issuer", {{"Layla Mansour", 2, 19500}});
    // Youssef works at Zamalek, Ali at Maadi.
    const json::object branch = legalManualDeductionsAudit(context->db(), zamalek());
    EXPECT_EQ(branch.at("total_count").as_int64(), 1);
    EXPECT_EQ(branch.at("total_amount_minor").as_int64(), 7500);
}

// Four pay lines count, each for what was forgiven: "w" for 5000, "w2" for 800, "o" for 4000 -
// 1000 = 3000 and "r" for 0. The history is a list of its own, read from adjustment_history, and
// doesn't change these totals.
TEST_F(LegalAppRecords, ForgivenDeductionsAndTheirHistoryAreThePayrollsCorrections)
{
    payLine("w", u"youssef",
            R"("amount_piastres":5000,"original_amount_piastres":5000,
               "waived_at":"2026-10-02T09:00:00Z","waived_by":")"
                + user(u"layla") + R"(")");
    // No charged amount: the amount is what was charged.
    payLine("w2", u"salma", R"("amount_piastres":800,"waived_at":"2026-10-02T09:00:00Z")");
    // A late penalty counts here although the manual deductions leave that source out. Its last
    // three keys are repeated in the history, where the entry for "o" doesn't hold them itself.
    payLine("o", u"ali", R"("amount_piastres":1000,"original_amount_piastres":4000,
                            "overridden_at":"2026-10-03T09:00:00Z","source":"late_penalty",
                            "reason_code":"late","effective_date":"2026-10-01")");
    // An override that raised the amount forgave nothing.
    payLine("r", u"ali", R"("amount_piastres":3000,"original_amount_piastres":1000,
                            "overridden_at":"2026-10-04T09:00:00Z")");
    // Waived, then unwaived: no longer a waiver.
    payLine("u", u"ali", R"("amount_piastres":800,"waived_at":null)");
    // A time that does not read is never inside a period.
    payLine("t", u"ali", R"("amount_piastres":0,"original_amount_piastres":700,
                            "overridden_at":"soon")");
    payLine("q", u"sayed", R"("amount_piastres":900,"waived_at":"2026-10-02T09:00:00Z")");
    // Writes one history entry by Layla. The first argument links it to a pay line by id, and rest
    // follows the same rule as in payLine.
    const auto history = [&](const char *line, const char16_t *who, const std::string &rest) {
        put("adjustment_history", R"({"adjustment_id":")" + std::string(line)
                                      + R"(","employee_id":")" + staff(who) + R"(","actor_id":")"
                                      + user(u"layla") + R"(",)" + rest + "}");
    };
    // The entries go in out of time order, 3, 5, 4 and 2 October, so the order checked below can't
    // come from the insertion.
    history("o", u"ali", R"("action":"override","created_at":"2026-10-03T09:00:00Z",
                            "reason":"Clock was fast","from_piastres":4000,"to_piastres":1000)");
    history("u", u"ali", R"("action":"unwaive","created_at":"2026-10-05T09:00:00Z",
                            "amount_piastres":800)");
    // No pay line has this id. The entry still has to appear in the history, since its employee is
    // enough to place it.
    history("gone", u"ali", R"("action":"waive","created_at":"2026-10-04T09:00:00Z",
                               "amount_piastres":600)");
    history("q", u"sayed", R"("action":"waive","created_at":"2026-10-02T09:00:00Z",
                              "amount_piastres":900)");

    LegalScope scope;
    scope.orgId = SeedIds::oakrunOrg();
    // A start at the epoch keeps each readable time of this test but makes the scope a period.
    // That is what shuts out "t", whose time is "soon" and which would otherwise add 700.
    scope.from = 0;
    const json::object report = legalDeductionOverridesAudit(context->db(), scope);
    EXPECT_EQ(report.at("total_count").as_int64(), 4);
    // The last 0 is "r": raised from 1000 to 3000, it is counted as an override but adds no amount
    // and takes none away.
    EXPECT_EQ(report.at("total_amount_minor").as_int64(), 5000 + 800 + 3000 + 0);
    // Newest first; Quarrow's waiver is another organisation's.
    const json::array &events = report.at("history").as_array();
    // Three of the four entries are left, and the assertion guards the indexes below.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].at("action").as_string(), "unwaive");
    // An entry with a single amount puts it on the side where the charge stands: after an unwaive,
    // before a waive.
    EXPECT_EQ(events[0].at("amount_after_piastres").as_int64(), 800);
    EXPECT_EQ(events[1].at("action").as_string(), "waive");
    EXPECT_EQ(events[1].at("amount_before_piastres").as_int64(), 600);
    // Without a pay line to read them from, the keys are left out and not set to null.
    for (const char *absent : {"effective_date", "reason_code", "source"})
        EXPECT_FALSE(events[1].as_object().contains(absent)) << absent;
    const json::object &override = events[2].as_object();
    EXPECT_EQ(override.at("deduction_id").as_string(), "o");
    EXPECT_EQ(override.at("amount_before_piastres").as_int64(), 4000);
    EXPECT_EQ(override.at("amount_after_piastres").as_int64(), 1000);
    // The time is written anew with milliseconds, although the entry was stored without them.
    EXPECT_EQ(override.at("at").as_string(), "2026-10-03T09:00:00.000Z");
    EXPECT_EQ(override.at("actor_name").as_string(), "Layla Mansour");
    EXPECT_EQ(override.at("employee_name").as_string(), "Ali Mahmoud");
    EXPECT_EQ(override.at("reason").as_string(), "Clock was fast");
    // These three come from pay line "o", joined by its id.
    EXPECT_EQ(override.at("effective_date").as_string(), "2026-10-01");
    EXPECT_EQ(override.at("source").as_string(), "late_penalty");
    EXPECT_EQ(override.at("reason_code").as_string(), "late");

    // Counted by when it was waived or overridden: from 3 October, "o" and "r" alone.
    scope.from = QDateTime::fromString(QStringLiteral("2026-10-03T09:00:00Z"), Qt::ISODate)
                     .toMSecsSinceEpoch();
    // The start is inclusive: "o" was overridden at exactly this instant and still counts, with
    // its 3000, beside "r" with 0.
    const json::object later = legalDeductionOverridesAudit(context->db(), scope);
    EXPECT_EQ(later.at("total_count").as_int64(), 2);
    EXPECT_EQ(later.at("total_amount_minor").as_int64(), 3000);

    // Youssef and Salma work at Zamalek, Ali at Maadi: the branch sees their waivers alone.
    const json::object branch = legalDeductionOverridesAudit(context->db(), zamalek());
    EXPECT_EQ(branch.at("total_count").as_int64(), 2);
    EXPECT_EQ(branch.at("total_amount_minor").as_int64(), 5800);
    // The four entries belong to Ali and Sayed, neither of whom works at Zamalek, so the branch's
    // history is an empty array.
    EXPECT_TRUE(branch.at("history").as_array().empty());
}

// An entry counts when its source is manual and its kind is adjust or reverse_adjust. Of the eight
// below, the first three qualify for Oakrun.
TEST_F(LegalAppRecords, LoyaltyAdjustmentsAreTheLedgersEntriesByHand)
{
    // Without a branch, the member's organisation says whose it is.
    put("customers", R"({"id":"c1","org_id":")" + kOakrun + R"("})");
    put("customers", R"({"id":"c2","org_id":")" + kQuarrow + R"("})");
    // Writes one ledger entry by Karim. An entry without a branch is stored with an empty text,
    // not with the key left out.
    const auto entry = [&](const char *customer, const std::string &branch, const char *kind,
                           const char *source, int points) {
        put("loyalty_ledger", R"({"customer_id":")" + std::string(customer) + R"(","branch_id":")"
                                  + branch + R"(","kind":")" + kind + R"(","source":")" + source
                                  + R"(","points":)" + std::to_string(points) + R"(,"created_by":")"
                                  + user(u"karim") + R"(","created_at":"2026-10-02T09:00:00Z"})");
    };
    entry("c1", kZamalek, "adjust", "manual", 50);
    // Taking points back counts by its size: the -40 appears as 40 in the totals.
    entry("c1", kMaadi, "reverse_adjust", "manual", -40);
    entry("c1", "", "adjust", "manual", 100);
    // The kind is right but the source is not, so an automatic gift is no adjustment by hand.
    entry("c1", kZamalek, "adjust", "birthday", 50);
    entry("c1", kZamalek, "earn", "sale", 1);
    entry("c2", kDokki, "adjust", "manual", 30);
    // No branch here either, so the customer's organisation, Quarrow, keeps it out of Oakrun's
    // report.
    entry("c2", "", "adjust", "manual", 30);
    // Neither a branch nor a known customer, so no organisation can claim it.
    entry("gone", "", "adjust", "manual", 7);

    const json::value owner = audit(Persona::Owner, "loyalty-adjustments-audit");
    EXPECT_EQ(owner.at("total_count").as_int64(), 3);
    // 50 + 40 + 100. A signed sum would have given 110.
    EXPECT_EQ(owner.at("total_amount_minor").as_int64(), 190);
    // The branch's name serves as the reason, and the entry without a branch falls under
    // "unspecified".
    expectBreakdown(owner, "by_reason",
                    {{"Maadi", 1, 40}, {"Zamalek", 1, 50}, {"unspecified", 1, 100}});
    expectBreakdown(owner, "by_issuer", {{"Karim Adel", 3, 190}});
    // Not the organisation-wide one.
    const json::value manager = audit(Persona::Manager, "loyalty-adjustments-audit");
    EXPECT_EQ(manager.at("total_count").as_int64(), 1);
    EXPECT_EQ(manager.at("total_amount_minor").as_int64(), 50);
}

// The audits over rows other code put in the tables, without the seed.
struct LegalAuditRows : ReportsService
{
    MockDb &db() { return context->db(); }
    void put(const char *table, const char *row)
    {
        db().table(QString::fromLatin1(table)).insert(json::parse(row).as_object(), false);
    }
    // The organisation with Zamalek in its branch list. A test sets allBranches itself when it
    // needs the wider scope.
    LegalScope oakrun() const
    {
        LegalScope scope;
        scope.orgId = SeedIds::oakrunOrg();
        scope.branchIds = {SeedIds::zamalek()};
        return scope;
    }
};

TEST_F(LegalAuditRows, AttendanceWithoutAnEditorOrABranchIsNoCorrection)
{
    // A null edited is stored as JSON null, the mark of a record that nobody edited.
    const auto record = [&](const char *edited, const char *reason, const std::string &branch) {
        json::object row{
            {"org_id", kOakrun}, {"branch_id", branch}, {"updated_at", "2026-10-02T18:00:00Z"}};
        row["edited_by"] = edited ? json::value(edited) : json::value(nullptr);
        if (reason)
            row["edit_reason"] = reason;
        db().table(QStringLiteral("legal_attendance_records")).insert(row, false);
    };
    // This test adds no user "u1": a non-null editor is enough for the record to count.
    record("u1", "Auto-closed: no checkout recorded", kZamalek);
    record("u1", "Phone battery died at check-in", kZamalek);
    record(nullptr, "Approved punch correction request", kZamalek);
    // No branch: never counts, not even for a persona held to no branch list.
    record("u1", "Approved punch correction request", "");
    LegalScope scope = oakrun();
    // With each branch allowed, the record without one can't be dropped for missing from the list.
    // It has to be dropped for having no branch.
    scope.allBranches = true;
    const json::object report = legalAttendanceCorrectionsAudit(db(), scope);
    EXPECT_EQ(report.at("total_count").as_int64(), 2);
    expectBreakdown(report, "by_reason",
                    {{"Auto-closed: no checkout recorded", 1, 0, "auto_closed"},
                     {"Phone battery died at check-in", 1, 0}});
}

} // namespace
} // namespace velto::mock::reports
