// The legal report's tax position in the demo service: what a voided, a refunded and a partly
// refunded order add, and who may ask for which organisation.

#include "mock/reports/legal.h"

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/tests/test_support.h"

#include <QDateTime>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

// Adds the legal routes to the reports service but no orders, which each test lays down for
// itself.
struct LegalMock : ReportsService
{
    void SetUp() override
    {
        ReportsService::SetUp();
        registerLegalMocks(server);
    }
    // The tax path takes the organisation as a parameter, so that the refusal cases can ask for a
    // foreign or an unknown one.
    static QString taxPath(const QString &org)
    {
        return QStringLiteral("/reports/orgs/") + org + QStringLiteral("/tax");
    }
};

// Four orders, two of them refunded in part or in full, are followed through each figure of the
// tax report. The voided order's 9000 and its tax of 1260 must appear in none of them.
TEST_F(LegalMock, TaxCountsARefundedOrdersTaxAndNothingOfAVoidedOne)
{
    MockDb &db = context->db();
    home::seedHomeTables(db);
    // The home seed brings its own orders. They are removed so that the totals below come from
    // this test's four alone.
    db.table(QStringLiteral("orders")).removeWhere([](const json::object &) { return true; });
    const QString branch = SeedIds::zamalek();
    // Discount and service charge are the same for each order, so their totals tell how many
    // orders were counted: 200 and 100 both mean two.
    const auto order = [&](const char *id, const char *status, qint64 total, qint64 tax) {
        json::object row;
        row["id"] = id;
        row["branch_id"] = json::string(branch.toStdString());
        row["status"] = status;
        row["created_at"] = "2026-10-01T10:00:00.000Z";
        row["subtotal"] = total;
        row["discount_amount"] = 100;
        row["total_amount"] = total;
        row["tax_amount"] = tax;
        row["service_charge_amount"] = 50;
        db.table(QStringLiteral("orders")).insert(row);
    };
    // Each tax is 14 % of the total, for example 1400 of 10000, which agrees with the rate
    // expected at the end.
    order("paid", "paid", 10000, 1400);
    order("part", "paid", 5000, 700);
    order("back", "refunded", 2000, 280);
    order("gone", "voided", 9000, 1260);
    // The partly refunded order keeps the status "paid". Its refund is known from this table
    // alone.
    db.table(QStringLiteral("order_refunds"))
        .insert(json::parse(R"({"order_id":"part","amount":1000,"tax":140})").as_object());
    db.table(QStringLiteral("order_refunds"))
        .insert(json::parse(R"({"order_id":"back","amount":2000,"tax":280})").as_object());
    const MockResponse response = ask(Persona::Owner, taxPath(SeedIds::oakrunOrg()));
    ASSERT_EQ(response.status, 200);
    const json::value report = jsonOf(response.body);
    // "paid" and "part". The refunded order is not counted, though its tax is still part of
    // tax_collected below.
    EXPECT_EQ(report.at("order_count").as_int64(), 2);
    EXPECT_EQ(report.at("voided_orders").as_int64(), 1);
    // 10000 + 5000, before the partial refund is taken off.
    EXPECT_EQ(report.at("subtotal").as_int64(), 15000);
    EXPECT_EQ(report.at("discount_amount").as_int64(), 200);
    // The refunded order's 280 was collected and then given back, so it stands both here and in
    // refunded_tax. Leaving it out of one of the two would put net_tax_due wrong by 280.
    EXPECT_EQ(report.at("tax_collected").as_int64(), 1400 + 700 + 280);
    EXPECT_EQ(report.at("refunded_tax").as_int64(), 140 + 280);
    // 2380 - 420 = 1960, which is the tax of "paid" plus what is left of "part": 1400 + 560.
    EXPECT_EQ(report.at("net_tax_due").as_int64(), 1400 + 700 + 280 - 420);
    // The refunded order's amount was never revenue: only the partial refund comes off.
    EXPECT_EQ(report.at("net_revenue").as_int64(), 15000 - 1000);
    EXPECT_EQ(report.at("service_charge_amount").as_int64(), 100);
    // The rate is a fraction, not a percentage. to_number also accepts an integer in the JSON,
    // where as_double would throw.
    EXPECT_DOUBLE_EQ(report.at("org_tax_rate").to_number<double>(), 0.14);
}

// An organisation that exists but isn't the persona's gives 403, and one that doesn't exist gives
// the platform 404. The limited persona asks for Oakrun, so its refusal comes from the missing
// right.
TEST_F(LegalMock, OnlyTheOrganisationsLegalReadersAreAnswered)
{
    const struct
    {
        const char *name;
        Persona persona;
        QString org;
        int status;
    } rows[] = {
        {"the owner", Persona::Owner, SeedIds::oakrunOrg(), 200},
        {"another organisation", Persona::Owner, SeedIds::quarrowOrg(), 403},
        {"an unknown organisation, the platform", Persona::Platform, QStringLiteral("nope"), 404},
        {"no right to the legal reports", Persona::Limited, SeedIds::oakrunOrg(), 403},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ask(row.persona, taxPath(row.org)).status, row.status);
    }
}

// The report is built from ready rows, without a database, so this tests the grouping and the
// sorting alone.
TEST(LegalAuditReport, BreakdownsLeadWithTheMostFrequentAndLeaveUnknownIssuersOut)
{
    // A default scope has no period, which the report shows as a null "from".
    const LegalScope scope;
    // The fields are the amount, the issuer, the reason's label and its code. By reason this makes
    // c 200 + 400 + 700, a 300 + 600 and b 100 + 500. By issuer it makes Omar four and Nour two,
    // with one row that has no issuer.
    const std::vector<AuditRow> rows = {
        {100, QStringLiteral("Nour"), QStringLiteral("b"), std::nullopt},
        {200, std::nullopt, QStringLiteral("c"), QStringLiteral("code-c")},
        {300, QStringLiteral("Nour"), QStringLiteral("a"), std::nullopt},
        {400, QStringLiteral("Omar"), QStringLiteral("c"), std::nullopt},
        {500, QStringLiteral("Omar"), QStringLiteral("b"), std::nullopt},
        {600, QStringLiteral("Omar"), QStringLiteral("a"), std::nullopt},
        {700, QStringLiteral("Omar"), QStringLiteral("c"), std::nullopt},
    };
    const json::object report = legalAuditReport(scope, rows);
    EXPECT_EQ(report.at("total_count").as_int64(), 7);
    EXPECT_EQ(report.at("total_amount_minor").as_int64(), 2800);
    EXPECT_TRUE(report.at("from").is_null());
    const json::array &reasons = report.at("by_reason").as_array();
    ASSERT_EQ(reasons.size(), 3u);
    EXPECT_EQ(reasons[0].at("label").as_string(), "c");
    // One of the three rows labelled "c" has a code, and that is enough for the line to carry it.
    EXPECT_EQ(reasons[0].at("code").as_string(), "code-c");
    EXPECT_EQ(reasons[0].at("amount_minor").as_int64(), 1300);
    // "a" and "b" both occur twice. "a" leads although "b" is the first row, so ties don't keep
    // the order of the rows.
    EXPECT_EQ(reasons[1].at("label").as_string(), "a");
    EXPECT_EQ(reasons[2].at("label").as_string(), "b");
    const json::array &issuers = report.at("by_issuer").as_array();
    // The row without an issuer gets no line, so the counts here add up to six while total_count
    // is seven. Missing reasons are treated differently and become "unspecified".
    ASSERT_EQ(issuers.size(), 2u);
    EXPECT_EQ(issuers[0].at("label").as_string(), "Omar");
    EXPECT_EQ(issuers[0].at("count").as_int64(), 4);
    EXPECT_EQ(issuers[1].at("count").as_int64(), 2);
}

// Two audits over one table of orders and the same one-day period, 1 October: the voids are placed
// in it by voided_at, and the price overrides are picked by price_flagged.
TEST_F(LegalMock, VoidsAreAuditedByTheirVoidTimeAndPriceOverridesByTheFlag)
{
    MockDb &db = context->db();
    home::seedHomeTables(db);
    db.table(QStringLiteral("orders")).removeWhere([](const json::object &) { return true; });
    // Puts each order at Maadi, which makes it Oakrun's and gives the override its label below.
    const auto add = [&](const char *text) {
        json::object row = json::parse(text).as_object();
        row["branch_id"] = json::string(SeedIds::maadi().toStdString());
        db.table(QStringLiteral("orders")).insert(row);
    };
    add(R"({"id":"v1","status":"voided","created_at":"2026-09-30T10:00:00Z",
            "voided_at":"2026-10-01T09:00:00Z","void_reason":"wrong_item","total_amount":900})");
    // Created inside the period but voided after it, the reverse of "v1". Reading created_at by
    // mistake would swap the two. It has no void_reason, for the "unspecified" line.
    add(R"({"id":"v2","status":"voided","created_at":"2026-10-01T10:00:00Z",
            "voided_at":"2026-10-03T09:00:00Z","total_amount":500})");
    add(R"({"id":"p1","status":"paid","created_at":"2026-10-01T11:00:00Z",
            "price_flagged":true,"total_amount":700})");
    // Flagged and inside the period like "p1", but refunded, so its 300 must not be added to the
    // 700.
    add(R"({"id":"p2","status":"refunded","created_at":"2026-10-01T11:00:00Z",
            "price_flagged":true,"total_amount":300})");
    api::ApiQuery query;
    query.set(QStringLiteral("from"), {QStringLiteral("2026-10-01T00:00:00Z")});
    query.set(QStringLiteral("to"), {QStringLiteral("2026-10-02T00:00:00Z")});
    const QString org = QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg();
    const json::value voids = jsonOf(ask(Persona::Owner, org + "/voids-audit", query).body);
    // Voided inside the period, though created before it; the other voided after it.
    EXPECT_EQ(voids.at("total_count").as_int64(), 1);
    EXPECT_EQ(voids.at("by_reason").as_array()[0].at("code").as_string(), "wrong_item");
    // Without a period both voids count, which shows that the second one was left out above for
    // its time alone.
    const json::value all = jsonOf(ask(Persona::Owner, org + "/voids-audit").body);
    ASSERT_EQ(all.at("total_count").as_int64(), 2);
    // The line is searched for by its label, so the test doesn't depend on how two reasons of one
    // order each are sorted.
    bool unspecified = false;
    for (const json::value &line : all.at("by_reason").as_array())
        unspecified = unspecified || line.at("label").as_string() == "unspecified";
    EXPECT_TRUE(unspecified);
    const json::value overrides = jsonOf(ask(Persona::Owner, org + "/price-overrides", query).body);
    EXPECT_EQ(overrides.at("total_count").as_int64(), 1);
    EXPECT_EQ(overrides.at("total_amount_minor").as_int64(), 700);
    // An override has no reason of its own, and the breakdown shows the branch in its place.
    EXPECT_EQ(overrides.at("by_reason").as_array()[0].at("label").as_string(), "Maadi");
}

// Of 250 discounted orders the list holds the 200 newest while the totals and breakdowns cover
// all; a preset names its discount, a flag marks it; an order discounted by nothing is left out.
// A waiver on an order voided later is no waiver of the trail.
TEST_F(LegalMock, DiscountsKeepTheNewestEntriesAndWaiversOnlyStandingOrders)
{
    // The orders fall into three groups: 250 discounted ones an hour apart, one with a discount of
    // 0, and two with a waived service charge. The last two have no discount_amount, so they stay
    // out of the discounts.
    MockDb &db = context->db();
    home::seedHomeTables(db);
    db.table(QStringLiteral("orders")).removeWhere([](const json::object &) { return true; });
    // Orders refer to the preset by its id, "staff", while the breakdown shows its name, "Staff
    // rate".
    db.table(QStringLiteral("legal_discount_presets"))
        .insert(json::object{{"id", "staff"}, {"name", "Staff rate"}});
    // A flag is a row whose id is the order's. "d249" is the newest discounted order and so heads
    // the list.
    db.table(QStringLiteral("legal_discount_flags")).insert(json::object{{"id", "d249"}});
    const qint64 start = QDateTime::fromString(QStringLiteral("2026-09-01T08:00:00Z"), Qt::ISODate)
                             .toMSecsSinceEpoch();
    // Each order is an hour later than the one before, so the number in the id gives its age: "d0"
    // is the oldest and "d249" the newest.
    for (int i = 0; i < 250; ++i) {
        json::object row{{"id", "d" + std::to_string(i)},
                         {"branch_id", jsonString(SeedIds::zamalek())},
                         {"status", "paid"},
                         {"created_at", jsonString(isoMillis(start + qint64(i) * 3'600'000))},
                         {"discount_amount", 100},
                         {"discount_type", "percent"}};
        // The 125 even orders use the preset. The 125 odd ones have just the type "percent", which
        // becomes their label in the breakdown.
        if (i % 2 == 0) {
            row["discount_id"] = "staff";
            row["discount_kind"] = "staff";
        }
        db.table(QStringLiteral("orders")).insert(std::move(row));
    }
    // It is dated after "d249", so if it were let in it would also take the first place in the
    // list.
    db.table(QStringLiteral("orders"))
        .insert(json::object{{"id", "nothing-off"},
                             {"branch_id", jsonString(SeedIds::zamalek())},
                             {"status", "paid"},
                             {"created_at", "2026-09-20T08:00:00Z"},
                             {"discount_amount", 0}});
    // The two orders differ in id and status alone, so the status must be what decides whether the
    // waiver counts.
    const auto waived = [&](const char *id, const char *status) {
        db.table(QStringLiteral("orders"))
            .insert(json::object{{"id", id},
                                 {"branch_id", jsonString(SeedIds::zamalek())},
                                 {"status", status},
                                 {"created_at", "2026-09-20T08:00:00Z"},
                                 {"service_charge_waived_by", jsonString(SeedIds::manager())},
                                 {"service_charge_waived_at", "2026-09-20T09:00:00Z"},
                                 {"service_charge_waived_amount", 1500}});
    };
    waived("w-kept", "paid");
    waived("w-voided", "voided");

    const QString org = QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg();
    const MockResponse answer = ask(Persona::Owner, org + "/discounts-audit");
    ASSERT_EQ(answer.status, 200) << answer.text().toStdString();
    const json::value discounts = jsonOf(answer.body);
    EXPECT_EQ(discounts.at("total_count").as_int64(), 250);
    // 250 times 100. Adding up just the listed entries would give 20000.
    EXPECT_EQ(discounts.at("total_amount_minor").as_int64(), 25000);
    const json::array &entries = discounts.at("entries").as_array();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front().at("order_id"), "d249");
    EXPECT_TRUE(entries.front().at("flagged").as_bool());
    // Without a kind or a reference of its own the entry has none, though the breakdown groups
    // it as "unattributed".
    EXPECT_TRUE(entries.front().at("kind").is_null());
    EXPECT_TRUE(entries.front().at("order_ref").is_null());
    // The second newest is "d248", an even one, which has the preset's kind.
    EXPECT_EQ(entries[1].at("kind"), "staff");
    EXPECT_FALSE(entries.back().at("flagged").as_bool());
    // The 200 newest run from "d249" down to "d50", so "d49" is the first one cut off.
    EXPECT_EQ(entries.back().at("order_id"), "d50");
    std::map<std::string, std::pair<std::int64_t, bool>> reasons; // label: count, has a code
    for (const json::value &line : discounts.at("by_reason").as_array())
        reasons[std::string(line.at("label").as_string())]
            = {line.at("count").as_int64(), line.as_object().contains("code")};
    // The preset's line has no code, while the one labelled by the discount type does. A missing
    // label would read as a count of 0 through operator[] and fail the comparison.
    EXPECT_EQ(reasons["Staff rate"], std::make_pair(std::int64_t(125), false));
    EXPECT_EQ(reasons["percent"], std::make_pair(std::int64_t(125), true));
    // The kinds are added up to show that the orders without one are in the breakdown too:
    // otherwise the sum would stop at 125.
    std::int64_t kinds = 0;
    for (const json::value &line : discounts.at("by_kind").as_array())
        kinds += line.at("count").as_int64();
    EXPECT_EQ(kinds, 250);

    const json::value waivers = jsonOf(ask(Persona::Owner, org + "/waivers-audit").body);
    EXPECT_EQ(waivers.at("total_count").as_int64(), 1);
    // The 1500 of "w-kept" alone. With the voided order it would be 3000.
    EXPECT_EQ(waivers.at("total_amount_minor").as_int64(), 1500);
    EXPECT_EQ(waivers.at("by_reason").at(0).at("label"), "Zamalek");
}

} // namespace
} // namespace velto::mock::reports
