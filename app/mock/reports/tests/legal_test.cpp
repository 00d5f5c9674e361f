// The legal report's tax position in the demo service: what a voided, a refunded and a partly
// refunded order add, and who may ask for which organisation.

#include "mock/reports/legal.h"

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/tests/test_support.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

struct LegalMock : ReportsService
{
    void SetUp() override
    {
        ReportsService::SetUp();
        registerLegalMocks(server);
    }
    static QString taxPath(const QString &org)
    {
        return QStringLiteral("/reports/orgs/") + org + QStringLiteral("/tax");
    }
};

TEST_F(LegalMock, TaxCountsARefundedOrdersTaxAndNothingOfAVoidedOne)
{
    MockDb &db = context->db();
    home::seedHomeTables(db);
    db.table(QStringLiteral("orders")).removeWhere([](const json::object &) { return true; });
    const QString branch = SeedIds::zamalek();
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
    order("paid", "paid", 10000, 1400);
    order("part", "paid", 5000, 700);
    order("back", "refunded", 2000, 280);
    order("gone", "voided", 9000, 1260);
    db.table(QStringLiteral("order_refunds"))
        .insert(json::parse(R"({"order_id":"part","amount":1000,"tax":140})").as_object());
    db.table(QStringLiteral("order_refunds"))
        .insert(json::parse(R"({"order_id":"back","amount":2000,"tax":280})").as_object());
    const MockResponse response = ask(Persona::Owner, taxPath(SeedIds::oakrunOrg()));
    ASSERT_EQ(response.status, 200);
    const json::value report = jsonOf(response.body);
    EXPECT_EQ(report.at("order_count").as_int64(), 2);
    EXPECT_EQ(report.at("voided_orders").as_int64(), 1);
    EXPECT_EQ(report.at("subtotal").as_int64(), 15000);
    EXPECT_EQ(report.at("discount_amount").as_int64(), 200);
    EXPECT_EQ(report.at("tax_collected").as_int64(), 1400 + 700 + 280);
    EXPECT_EQ(report.at("refunded_tax").as_int64(), 140 + 280);
    EXPECT_EQ(report.at("net_tax_due").as_int64(), 1400 + 700 + 280 - 420);
    // The refunded order's amount was never revenue: only the partial refund comes off.
    EXPECT_EQ(report.at("net_revenue").as_int64(), 15000 - 1000);
    EXPECT_EQ(report.at("service_charge_amount").as_int64(), 100);
    EXPECT_DOUBLE_EQ(report.at("org_tax_rate").to_number<double>(), 0.14);
}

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

} // namespace
} // namespace velto::mock::reports
