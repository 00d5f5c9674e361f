// The sales-side audits beyond refunds, voids and price overrides: discounted orders and waived
// service charges, over the orders the orders page shows.
#include "mock/reports/legal.h"

#include "mock/home/sales.h"
#include "mock/response.h"
#include "mock/selling/support.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <set>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::intAt;
using selling::optIntAt;
using selling::textAt;

namespace {

// Any status text other than these two counts, an empty one included.
bool legalCounted(const json::object &order)
{
    const QString status = textAt(order, "status");
    return status != QLatin1String("voided") && status != QLatin1String("refunded");
}

// A preset's name from the offers' discounts, then the legal presets; neither table is made.
std::optional<QString> legalPresetName(MockDb &db, const QString &id)
{
    // Without an id neither table is looked at, and the caller falls back to the discount's type.
    if (id.isEmpty())
        return std::nullopt;
    // The order decides: an id present in both tables takes its name from "discounts".
    for (const char *name : {"discounts", "legal_discount_presets"}) {
        const QString table = QString::fromLatin1(name);
        if (!db.hasTable(table))
            continue;
        // A row whose name is not a string does not end the search, so the next table still gets
        // its turn.
        if (const MockRow row = db.table(table).find(id)) {
            if (const json::value *text = row->if_contains("name"); text && text->is_string())
                return QString::fromUtf8(text->as_string().data(),
                                         qsizetype(text->as_string().size()));
        }
    }
    return std::nullopt;
}

} // namespace

// One pass over the orders fills three lists: `rows` for the totals, reasons and issuers, `kinds`
// for the breakdown by kind, and `entries` for the list of single orders. All three are filled
// after the same test, so they cover the same orders.
json::object legalDiscountsAudit(MockDb &db, const LegalScope &scope)
{
    const std::map<QString, QString> branches = legalBranchNames(db);
    // Collected once into a set so that each order costs a lookup instead of a scan. Without the
    // table the set stays empty and every entry reads as not flagged.
    std::set<QString> flagged;
    if (db.hasTable(QStringLiteral("legal_discount_flags")))
        for (const MockRow &row : db.table(QStringLiteral("legal_discount_flags")).rows())
            flagged.insert(textAt(*row, "id"));
    std::vector<AuditRow> rows;
    std::vector<AuditRow> kinds;
    std::vector<std::pair<QString, json::object>> entries;
    for (const MockHeldRow &held : home::ordersIn(db, scope.branchIds, scope.from, scope.to)) {
        // The order is used only inside this callback, and what the report keeps is copied out of
        // it. A `return` in here skips one order, not the loop.
        held.readInPassing([&](const json::object &order) {
            const qint64 amount = intAt(order, "discount_amount");
            if (!legalCounted(order) || amount <= 0 || !legalWithin(scope, order, "created_at"))
                return;
            // The teller stands in only when the order has no "discount_applied_by" key at all. A
            // key that holds null or an unknown user leaves the issuer empty, so the discount is
            // not put on the teller.
            auto issuer = legalUserName(db, order, "discount_applied_by");
            if (!order.contains("discount_applied_by"))
                issuer = legalUserName(db, order, "teller_id");
            const QString presetId = textAt(order, "discount_id");
            const std::optional<QString> preset = legalPresetName(db, presetId);
            QString type = textAt(order, "discount_type");
            if (type.isEmpty())
                type = QStringLiteral("unspecified");
            // A known preset is grouped under its name and carries no code. Otherwise the type
            // serves as both: an order of type "fixed" with an unknown preset gets label "fixed"
            // and code "fixed".
            rows.push_back({amount, issuer, preset.value_or(type),
                            preset ? std::nullopt : std::optional<QString>(type)});
            QString kind = textAt(order, "discount_kind");
            if (kind.isEmpty())
                kind = QStringLiteral("unattributed");
            // The kind goes in as the label, so the audit's grouping by reason can be reused for
            // kinds; only that part of the second report is taken below.
            kinds.push_back({amount, std::nullopt, kind, std::nullopt});
            json::object entry;
            entry["amount_minor"] = amount;
            entry["applied_by_name"] = issuer ? json::value(jsonString(*issuer)) : nullptr;
            entry["approval_id"] = order.contains("discount_approval_id")
                                       ? order.at("discount_approval_id")
                                       : json::value(nullptr);
            entry["approved_by_name"] = order.contains("discount_approved_by_name")
                                            ? order.at("discount_approved_by_name")
                                            : json::value(nullptr);
            // A branch missing from the map gives an empty name here, not null.
            const auto branch = branches.find(textAt(order, "branch_id"));
            entry["branch_name"]
                = jsonString(branch == branches.end() ? QString() : branch->second);
            entry["created_at"] = home::instantJson(
                QDateTime::fromString(textAt(order, "created_at"), Qt::ISODateWithMs)
                    .toMSecsSinceEpoch());
            entry["flagged"] = flagged.count(textAt(order, "id")) > 0;
            // The breakdown groups an order without a kind as "unattributed"; its entry has none.
            entry["kind"] = order.contains("discount_kind") ? order.at("discount_kind")
                                                            : json::value(nullptr);
            entry["order_id"] = jsonString(textAt(order, "id"));
            entry["order_ref"]
                = order.contains("order_ref") ? order.at("order_ref") : json::value(nullptr);
            // The percentage and the preset id are left out when absent, unlike the fields above
            // that are written as null. An id neither table knows is still written, next to a null
            // preset name.
            if (const auto bps = optIntAt(order, "discount_percent_bps"))
                entry["percent_bps"] = *bps;
            if (!presetId.isEmpty())
                entry["preset_id"] = jsonString(presetId);
            entry["preset_name"] = preset ? json::value(jsonString(*preset)) : nullptr;
            // The sort key is the stored text, and comparing text follows time only while the
            // stamps share one layout and offset.
            entries.emplace_back(textAt(order, "created_at"), std::move(entry));
        });
    }
    json::object report = legalAuditReport(scope, rows, std::size_t(10));
    report["by_kind"] = legalAuditReport(scope, kinds).at("by_reason");
    // Newest first; the breakdowns above keep every row, the list its 200 newest.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    json::array list;
    for (std::size_t i = 0; i < entries.size() && i < 200; ++i)
        list.push_back(std::move(entries[i].second));
    report["entries"] = std::move(list);
    return report;
}

// The label of each row is the branch's name, so what the audit groups as reasons is here a
// breakdown by branch.
json::object legalWaiversAudit(MockDb &db, const LegalScope &scope)
{
    const std::map<QString, QString> branches = legalBranchNames(db);
    std::vector<AuditRow> rows;
    // No period is passed because it applies to the moment of the waiver, tested below. With a
    // period from 1 October, an order made on 30 September and waived the next day must still be
    // reached.
    for (const MockHeldRow &held :
         home::ordersIn(db, scope.branchIds, std::nullopt, std::nullopt)) {
        held.readInPassing([&](const json::object &order) {
            // The name of who waived marks a waiver, not its amount: one of 0 still adds to the
            // count.
            if (!legalCounted(order) || textAt(order, "service_charge_waived_by").isEmpty()
                || !legalWithin(scope, order, "service_charge_waived_at"))
                return;
            const auto branch = branches.find(textAt(order, "branch_id"));
            rows.push_back({intAt(order, "service_charge_waived_amount"),
                            legalUserName(db, order, "service_charge_waived_by"),
                            branch == branches.end() ? QString() : branch->second, std::nullopt});
        });
    }
    // No limit is given, so no branch is cut from the breakdown.
    return legalAuditReport(scope, rows);
}

} // namespace velto::mock::reports
