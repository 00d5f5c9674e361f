/*
 * Answers the legal reports: a tax summary over orders, and audits that reduce refunds, voids,
 * price overrides and similar records to counts and sums. Each handler starts with legalScope,
 * which checks access and fixes the organisation, branches and period for what follows. The audits
 * written out here gather AuditRow entries and leave totals and groupings to legalAuditReport; the
 * others are functions of their own, registered through one small helper.
 */
#include "mock/reports/legal.h"

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/persona.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QDateTime>

#include <algorithm>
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
    // Sums over both tables, so several refunds of one order add up wherever each is recorded. No
    // period or branch is applied here; the result is looked up by order id.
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

// A row without the id, an unknown user and an unnamed one all give nothing. The audits here still
// count such a row in their totals and reasons, but not among the issuers.
std::optional<QString> legalUserName(MockDb &db, const json::object &row, std::string_view key)
{
    const QString id = textAt(row, key);
    if (id.isEmpty() || !db.hasTable(QStringLiteral("users")))
        return std::nullopt;
    const MockRow user = db.table(QStringLiteral("users")).find(id);
    if (!user)
        return std::nullopt;
    const QString name = textAt(*user, "name");
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

namespace {

// Groups the rows by issuer or by label. With `byIssuer` set every row must have an issuer, as it
// is dereferenced here; legalAuditReport passes only such rows.
json::array breakdown(const std::vector<const AuditRow *> &rows, bool byIssuer,
                      std::optional<std::size_t> limit)
{
    struct Line
    {
        QString label;
        std::optional<QString> code;
        qint64 count = 0;
        qint64 amount = 0;
    };
    std::vector<Line> lines;
    std::map<QString, std::size_t> at;
    for (const AuditRow *row : rows) {
        const QString label = byIssuer ? *row->issuer : row->label;
        auto [place, added] = at.try_emplace(label, lines.size());
        if (added)
            lines.push_back({label, std::nullopt, 0, 0});
        Line &line = lines[place->second];
        // The first code found among a label's rows stands for the whole line; issuer lines carry
        // none.
        if (!byIssuer && !line.code && row->code)
            line.code = row->code;
        ++line.count;
        line.amount += row->amount;
    }
    // Each label has a single line by now, so breaking ties on it makes the result independent of
    // the order the rows came in.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        return a.count != b.count ? a.count > b.count : a.label < b.label;
    });
    // Cut only after sorting, so the lines with the highest counts stay. What is cut is not
    // gathered into a remainder, so the lines may add up to less than the report's `total_count`.
    if (limit && lines.size() > *limit)
        lines.resize(*limit);
    json::array out;
    for (const Line &line : lines) {
        json::object entry;
        entry["amount_minor"] = line.amount;
        if (line.code)
            entry["code"] = jsonString(*line.code);
        entry["count"] = line.count;
        entry["label"] = jsonString(line.label);
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

bool legalWithin(const LegalScope &scope, const json::object &row, std::string_view key)
{
    // A time that does not read is never inside a period.
    const QDateTime at = QDateTime::fromString(textAt(row, key), Qt::ISODateWithMs);
    if (!at.isValid())
        return false;
    // Both ends are inclusive and a null end is open: a row at exactly `to` still counts.
    const qint64 ms = at.toMSecsSinceEpoch();
    return (!scope.from || ms >= *scope.from) && (!scope.to || ms <= *scope.to);
}

std::map<QString, QString> legalBranchNames(MockDb &db)
{
    std::map<QString, QString> names;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows())
        names[textAt(*row, "id")] = textAt(*row, "name");
    return names;
}

bool legalHasBranch(const LegalScope &scope, const QString &branchId)
{
    return std::find(scope.branchIds.begin(), scope.branchIds.end(), branchId)
           != scope.branchIds.end();
}

// The checks run in a set order: the capability, the persona's organisation, then whether the
// organisation exists. A persona of another organisation is refused before the lookup, so it gets
// the same answer for a real id and an unknown one.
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
    // True for a persona without a branch list, not for one whose list happens to name every
    // branch.
    scope.allBranches = !seen.has_value();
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

// Take an order of 100 plus 14 tax with 57 refunded, 7 of it tax, a fully refunded one of 200 plus
// 28 tax, and a voided one. Tax collected is 42, refunded 35 and due 7; one order is counted, with
// a net revenue of 114 - 57 = 57, and one is voided.
json::object legalTaxReport(MockDb &db, const LegalScope &scope)
{
    // The period selects orders, not refunds: what was refunded on a chosen order counts, whenever
    // that happened.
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
            // Reached only by orders not fully refunded. The others never entered `revenue`, so
            // adding their refunds here would take off money that was not counted.
            refundedAmount += refund.amount;
            service += intAt(order, "service_charge_amount");
        });
    }
    // Reported beside the sums, none of which is worked out from it. It stays 0 when the
    // organisation has no numeric rate.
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

// `by_reason` covers all rows, while `by_issuer` covers those with a known name and stops at ten
// lines, so the two need not add up to the same figures. The lists hold pointers into `rows`,
// which must stay unchanged until both breakdowns are done.
json::object legalAuditReport(const LegalScope &scope, const std::vector<AuditRow> &rows,
                              std::optional<std::size_t> reasonLimit)
{
    std::vector<const AuditRow *> all, named;
    qint64 total = 0;
    for (const AuditRow &row : rows) {
        all.push_back(&row);
        if (row.issuer)
            named.push_back(&row);
        total += row.amount;
    }
    json::object report;
    report["from"] = home::instantJson(scope.from);
    report["to"] = home::instantJson(scope.to);
    report["total_count"] = qint64(rows.size());
    report["total_amount_minor"] = total;
    report["by_reason"] = breakdown(all, false, reasonLimit);
    report["by_issuer"] = breakdown(named, true, std::size_t(10));
    return report;
}

void registerLegalMocks(MockServer &server)
{
    MockDb &db = server.context().db();
    // Built on its first read; a second registration keeps the rows the first one made.
    db.lazyTableIfAbsent(QStringLiteral("legal_attendance_records"), legalAttendanceRows);
    for (const char *name : {"legal_refunds", "legal_discount_flags", "legal_discount_presets"})
        (void)db.table(QString::fromLatin1(name));
    server.onOperation("org_tax_report", [](const MockRequest &request) {
        MockDb &db = request.db();
        const LegalScope scope = legalScope(request, db);
        return MockResponse::ok(legalTaxReport(db, scope));
    });
    // The period is held against the refund's own `issued_at`, so, unlike in the tax report, the
    // date of the order plays no part.
    server.onOperation("refunds_audit", [](const MockRequest &request) {
        MockDb &db = request.db();
        const LegalScope scope = legalScope(request, db);
        std::vector<AuditRow> rows;
        for (const char *name : {"order_refunds", "legal_refunds"}) {
            const QString table = QString::fromLatin1(name);
            if (!db.hasTable(table))
                continue;
            for (const MockRow &row : db.table(table).rows()) {
                const QString branch = textAt(*row, "branch_id");
                if (std::find(scope.branchIds.begin(), scope.branchIds.end(), branch)
                        == scope.branchIds.end()
                    || !legalWithin(scope, *row, "issued_at"))
                    continue;
                rows.push_back({intAt(*row, "amount"), legalUserName(db, *row, "issued_by"),
                                textAt(*row, "reason"), std::nullopt});
            }
        }
        return MockResponse::ok(legalAuditReport(scope, rows));
    });
    server.onOperation("voids_audit", [](const MockRequest &request) {
        MockDb &db = request.db();
        const LegalScope scope = legalScope(request, db);
        std::vector<AuditRow> rows;
        // The orders are asked for without bounds and the period is then held against `voided_at`:
        // an order placed before the period but voided within it counts, and one voided after it
        // does not.
        for (const MockHeldRow &held :
             home::ordersIn(db, scope.branchIds, std::nullopt, std::nullopt)) {
            if (held.text("status") != "voided")
                continue;
            held.read([&](const json::object &order) {
                if (!legalWithin(scope, order, "voided_at"))
                    return;
                QString reason = textAt(order, "void_reason");
                if (reason.isEmpty())
                    reason = QStringLiteral("unspecified");
                // The reason serves as both label and code, so each `by_reason` line of this audit
                // carries a `code`, `unspecified` included.
                rows.push_back({intAt(order, "total_amount"), legalUserName(db, order, "voided_by"),
                                reason, reason});
            });
        }
        return MockResponse::ok(legalAuditReport(scope, rows));
    });
    server.onOperation("price_overrides", [](const MockRequest &request) {
        MockDb &db = request.db();
        const LegalScope scope = legalScope(request, db);
        // Not const, because the lookup below uses operator[], which adds an empty name for a
        // branch id the map lacks.
        std::map<QString, QString> branchNames = legalBranchNames(db);
        std::vector<AuditRow> rows;
        for (const MockHeldRow &held : home::ordersIn(db, scope.branchIds, scope.from, scope.to)) {
            held.read([&](const json::object &order) {
                const QString status = textAt(order, "status");
                // Only a JSON true counts as flagged; an absent field, a null or a number does
                // not.
                const json::value *flagged = order.if_contains("price_flagged");
                if (status == QLatin1String("voided") || status == QLatin1String("refunded")
                    || !flagged || !flagged->is_bool() || !flagged->get_bool())
                    return;
                // The branch name takes the label's place, so `by_reason` lists branches in this
                // audit. The amount is the order's whole total, not the difference in price.
                rows.push_back({intAt(order, "total_amount"), legalUserName(db, order, "teller_id"),
                                branchNames[textAt(order, "branch_id")], std::nullopt});
            });
        }
        return MockResponse::ok(legalAuditReport(scope, rows));
    });
    // Registers the audits that build their report in one function. `also` names a further
    // capability, asked for once legalScope has passed, and null asks for none. The handler copies
    // both pointers, while `server` is used only during registration.
    const auto answer = [&server](const char *operation, const char *also,
                                  json::object (*report)(MockDb &, const LegalScope &)) {
        server.onOperation(operation, [also, report](const MockRequest &request) {
            MockDb &db = request.db();
            const LegalScope scope = legalScope(request, db);
            if (also)
                request.requireCap(also);
            return MockResponse::ok(report(db, scope));
        });
    };
    answer("discounts_audit", nullptr, legalDiscountsAudit);
    answer("waivers_audit", nullptr, legalWaiversAudit);
    // The two deduction audits need the payroll capability on top of `reports.legal`; holding one
    // of the two is not enough.
    answer("manual_deductions_audit", "hr.payroll.read", legalManualDeductionsAudit);
    answer("deduction_overrides_audit", "hr.payroll.read", legalDeductionOverridesAudit);
    answer("loyalty_adjustments_audit", nullptr, legalLoyaltyAdjustmentsAudit);
    answer("attendance_corrections_audit", "hr.attendance.read", legalAttendanceCorrectionsAudit);
}

} // namespace velto::mock::reports
