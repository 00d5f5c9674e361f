#include "mock/reports/legal.h"

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/persona.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <map>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::intAt;
using selling::textAt;

namespace {

struct Refunded
{
    qint64 amount = 0;
    qint64 tax = 0;
};

// The refunds recorded against each order, from the tables the orders page reads them from.
std::map<QString, Refunded> refundsByOrder(MockDb &db)
{
    std::map<QString, Refunded> out;
    for (const char *name : {"order_refunds", "legal_refunds"}) {
        const QString table = QString::fromLatin1(name);
        if (!db.hasTable(table))
            continue;
        for (const MockRow &row : db.table(table).rows()) {
            Refunded &entry = out[textAt(*row, "order_id")];
            entry.amount += intAt(*row, "amount");
            entry.tax += intAt(*row, "tax");
        }
    }
    return out;
}

} // namespace

LegalScope legalScope(const MockRequest &request, MockDb &db)
{
    LegalScope scope;
    scope.orgId = request.param(QStringLiteral("org_id"));
    scope.from = home::reportBound(request, QStringLiteral("from"));
    scope.to = home::reportBound(request, QStringLiteral("to"));
    request.requireCap("reports.legal");
    if (request.persona() != Persona::Platform && personaOrgId(request.persona()) != scope.orgId)
        request.fail(MockResponse::forbidden(QStringLiteral("Access to this org is not allowed")));
    home::seedHomeTables(db);
    (void)db.table(QStringLiteral("orgs"))
        .get(scope.orgId, QStringLiteral("Organization not found"));
    const auto seen = personaBranchIds(request.persona());
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
        if (textAt(*row, "org_id") != scope.orgId)
            continue;
        const QString id = textAt(*row, "id");
        if (seen && std::find(seen->begin(), seen->end(), id) == seen->end())
            continue;
        scope.branchIds.push_back(id);
    }
    return scope;
}

json::object legalTaxReport(MockDb &db, const LegalScope &scope)
{
    const std::map<QString, Refunded> refunds = refundsByOrder(db);
    qint64 counted = 0, voided = 0, subtotal = 0, discount = 0, revenue = 0;
    qint64 taxCollected = 0, refundedTax = 0, refundedAmount = 0, service = 0;
    const auto orders = home::ordersIn(db, scope.branchIds, scope.from, scope.to);
    for (const MockHeldRow &held : orders) {
        held.readInPassing([&](const json::object &order) {
            const QString status = textAt(order, "status");
            if (status == QLatin1String("voided")) {
                ++voided;
                return;
            }
            const auto found = refunds.find(textAt(order, "id"));
            const Refunded refund = found == refunds.end() ? Refunded{} : found->second;
            // A refunded order gave its tax back: it counts in the tax collected and refunded,
            // and nowhere else.
            taxCollected += intAt(order, "tax_amount");
            refundedTax += refund.tax;
            if (status == QLatin1String("refunded"))
                return;
            ++counted;
            subtotal += intAt(order, "subtotal");
            discount += intAt(order, "discount_amount");
            revenue += intAt(order, "total_amount");
            refundedAmount += refund.amount;
            service += intAt(order, "service_charge_amount");
        });
    }
    double rate = 0;
    if (const MockRow org = db.table(QStringLiteral("orgs")).find(scope.orgId))
        if (const json::value *value = org->if_contains("tax_rate"); value && value->is_number())
            rate = value->to_number<double>();
    json::object report;
    report["discount_amount"] = discount;
    if (scope.from)
        report["from"] = home::instantJson(scope.from);
    report["net_revenue"] = revenue - refundedAmount;
    report["net_tax_due"] = taxCollected - refundedTax;
    report["order_count"] = counted;
    report["org_tax_rate"] = rate;
    report["refunded_tax"] = refundedTax;
    report["service_charge_amount"] = service;
    report["subtotal"] = subtotal;
    report["tax_collected"] = taxCollected;
    if (scope.to)
        report["to"] = home::instantJson(scope.to);
    report["voided_orders"] = voided;
    return report;
}

void registerLegalMocks(MockServer &server)
{
    server.onOperation("org_tax_report", [](const MockRequest &request) {
        MockDb &db = request.db();
        const LegalScope scope = legalScope(request, db);
        return MockResponse::ok(legalTaxReport(db, scope));
    });
}

} // namespace velto::mock::reports
