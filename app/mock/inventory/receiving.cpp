/*
 * Turns a delivery against a purchase order into stock, and reads the resulting receipts back.
 * Receiving runs in two passes: the first checks the whole request and collects entries with their
 * costs, the second books them one by one and then derives the order's status from its lines. A
 * rejected entry therefore leaves the tables as they were. Booking writes through row handles into
 * the stored rows, so the tables are told of those changes afterwards with changed(). The receipts
 * read goes through the same order lookup, so both requests answer to the same organisation and
 * branch checks.
 */
#include "mock/inventory/purchasing.h"

#include "mock/inventory/shared_reads.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"

#include <cmath>
#include <set>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

// Returns the stored row itself, not a copy. The organisation is checked before the branch, and
// both before a caller sees any field. Status is left to the caller, so the receipts of a closed
// order can still be read.
json::object &orderToReceive(const MockRequest &request, MockDb &db)
{
    json::object &order
        = db.table(QStringLiteral("purchase_orders"))
              .get(request.param(QStringLiteral("id")), QStringLiteral("Purchase order not found"));
    request.requireSameOrg(textAt(order, "org_id"));
    request.requireBranch(textAt(order, "branch_id"));
    return order;
}

// A body cost in whole piastres (the fraction dropped); none when absent or null.
std::optional<double> bodyCost(const MockRequest &request, const json::object &element,
                               std::string_view key)
{
    const json::value *value = element.if_contains(key);
    if (!value || value->is_null())
        return std::nullopt;
    // The finite test comes before truncation, so neither infinity nor NaN can reach the averages.
    if (!value->is_number() || !std::isfinite(value->to_number<double>()))
        request.badRequest(QString::fromLatin1(key.data(), qsizetype(key.size()))
                           + QStringLiteral(" must be a number"));
    const double whole = std::trunc(value->to_number<double>());
    if (whole < 0)
        request.badRequest(QString::fromLatin1(key.data(), qsizetype(key.size()))
                           + QStringLiteral(" cannot be negative"));
    return whole;
}

// One request entry that has passed the checks. The row handle is never null here, which lets
// booking dereference it freely.
struct Received
{
    MockRow line;
    // In purchase units, such as cases; booking converts it to stock units.
    double quantity;
    // The cost of the whole quantity in piastres, not of one unit. It can carry a fraction when
    // worked out from a unit cost or a share of the line.
    double cost;
};

// What every line of one delivery shares, gathered once so that its movements and receipt carry
// the same time and person. The branch row may be null, which leaves the movement's branch name
// null.
struct ReceiveStamp
{
    json::string now, user, userName;
    QString branchId, orderId;
    MockRow branch;
};

// Books one received line: the stock at its averaged cost, its movement and the line's received
// quantity; the receipt's line.
json::object bookReceived(MockDb &db, const Received &entry, const ReceiveStamp &stamp)
{
    const QString &branchId = stamp.branchId;
    const QString &orderId = stamp.orderId;
    const MockRow &branch = stamp.branch;
    const json::string &now = stamp.now;
    const json::string &user = stamp.user;
    const json::string &userName = stamp.userName;
    MockTable &stockTable = db.table(QStringLiteral("branch_stock"));

    json::object &line = *entry.line;
    const QString ingredientId = textAt(line, "org_ingredient_id");
    // Stock is kept in the smaller unit: 2 cases of 12 add 24. With a cost of 6000 that makes 250
    // a unit. A missing factor counts as 1, and a base of zero skips the division below.
    const double base = mockNumber(line, "units_per_purchase_unit").value_or(1) * entry.quantity;
    const double unitCost6 = base > 0 ? receiptMillionths(entry.cost / base) : 0.0;
    // Looked up afresh for each entry, so two order lines for the same ingredient build on each
    // other: the second averages against the stock the first has just left.
    MockRow stock = stockTable.firstWhere([&](const json::object &row) {
        return textAt(row, "branch_id") == branchId
               && textAt(row, "org_ingredient_id") == ingredientId;
    });
    const double old = stock ? mockNumber(*stock, "on_hand").value_or(0) : 0.0;
    std::optional<double> known = stock ? mockNumber(*stock, "cost_per_unit") : std::nullopt;
    // A shelf without its own cost borrows the ingredient's general one. With neither known, the
    // delivery's cost stands alone instead of being averaged against zero.
    if (!known) {
        const MockRow ingredient = db.table(QStringLiteral("org_ingredients")).find(ingredientId);
        known = ingredient ? mockNumber(*ingredient, "cost_per_unit") : std::nullopt;
    }
    const double onHand = old + base;
    // A negative or empty shelf takes the delivery's cost, not an average with it.
    const double knownCost = known.value_or(0);
    // Weighted by quantity: 10 on hand at 200 plus 30 delivered at 400 gives (2000 + 12000) / 40 =
    // 350. Requiring old stock above zero also keeps the divisor positive.
    const double newCost = old > 0 && known.has_value()
                               ? receiptMillionths((knownCost * old + base * unitCost6) / onHand)
                               : unitCost6;
    if (!stock) {
        json::object row;
        row["id"] = jsonString(db.newId(QStringLiteral("branch_stock")));
        row["branch_id"] = jsonString(branchId);
        row["org_ingredient_id"] = jsonString(ingredientId);
        row["on_hand"] = onHand;
        row["par_min"] = nullptr;
        row["par_max"] = nullptr;
        row["cost_per_unit"] = newCost;
        row["last_counted_at"] = nullptr;
        row["last_movement_at"] = now;
        stockTable.insert(std::move(row), false);
        // The local row was moved into the table, so the stored one is fetched again; the movement
        // needs its id.
        stock = stockTable.firstWhere([&](const json::object &row) {
            return textAt(row, "branch_id") == branchId
                   && textAt(row, "org_ingredient_id") == ingredientId;
        });
    } else {
        (*stock)["on_hand"] = onHand;
        (*stock)["cost_per_unit"] = newCost;
        (*stock)["last_movement_at"] = now;
        stockTable.changed();
    }
    json::object movement;
    movement["id"] = jsonString(db.newId(QStringLiteral("stock_movements")));
    movement["branch_id"] = jsonString(branchId);
    movement["branch_name"] = branch ? mockValueOrNull(*branch, "name") : json::value(nullptr);
    movement["branch_stock_id"] = (*stock)["id"];
    movement["org_ingredient_id"] = jsonString(ingredientId);
    movement["ingredient_name"] = mockValueOrNull(line, "ingredient_name");
    movement["unit"] = mockValueOrNull(line, "unit");
    movement["movement_type"] = "purchase_in";
    movement["quantity"] = base;
    movement["balance_after"] = onHand;
    // A delivery may not clear a deficit: -50 plus 20 still leaves -30.
    movement["below_zero"] = onHand < 0;
    movement["unit_cost"] = receiptPiastres(unitCost6);
    movement["reason"] = nullptr;
    movement["note"] = "Purchase received";
    movement["source_type"] = "purchase";
    movement["source_id"] = jsonString(orderId);
    movement["created_at"] = now;
    movement["created_by"] = user;
    movement["created_by_name"] = userName;
    db.table(QStringLiteral("stock_movements")).insert(std::move(movement), false);
    // Counted in purchase units, to compare with the quantity ordered, while the movement and the
    // receipt line carry stock units. The caller reports this change to the table once all entries
    // are booked.
    line["quantity_received"] = mockNumber(line, "quantity_received").value_or(0) + entry.quantity;
    json::object receiptLine;
    receiptLine["id"] = jsonString(db.newId(QStringLiteral("goods_receipt_lines")));
    receiptLine["purchase_order_line_id"] = mockValueOrNull(line, "id");
    receiptLine["org_ingredient_id"] = jsonString(ingredientId);
    receiptLine["ingredient_name"] = mockValueOrNull(line, "ingredient_name");
    receiptLine["quantity"] = base;
    receiptLine["line_cost"] = receiptPiastres(entry.cost);
    receiptLine["unit_cost"] = receiptPiastres(unitCost6);
    // Kept beside the rounded figure because whole piastres lose the fraction: 1000 over 3 units
    // is 333 above and 333.333333 here.
    receiptLine["unit_cost_exact"] = unitCost6;
    return receiptLine;
}

} // namespace

MockResponse receivePurchaseOrder(MockDb &db, const MockRequest &request)
{
    request.requireCap("purchasing.orders.edit");
    json::object &order = orderToReceive(request, db);
    const QString status = textAt(order, "status");
    if (status == u"received" || status == u"cancelled")
        request.conflict(QStringLiteral("Purchase order is already received or cancelled"));
    const QString orderId = textAt(order, "id");
    const json::object &body = request.json();
    const json::value *listValue = body.if_contains("lines");
    if (listValue && !listValue->is_null() && !listValue->is_array())
        request.badRequest(QStringLiteral("lines must be a list"));
    const json::array elements
        = listValue && listValue->is_array() ? listValue->as_array() : json::array();
    if (elements.empty())
        request.badRequest(QStringLiteral("no lines to receive"));
    // Each entry is later checked against the quantity stored before this request. Without this
    // set, two entries of 6 for a line of 10 would each pass and together book 12.
    std::set<std::string> seen;
    for (const json::value &element : elements) {
        const json::value *id
            = element.is_object() ? element.as_object().if_contains("line_id") : nullptr;
        if (id && id->is_string() && !seen.insert(std::string(id->as_string())).second)
            request.badRequest(QStringLiteral("Duplicate line_id in receive request"));
    }
    MockTable &lines = db.table(QStringLiteral("purchase_order_lines"));
    std::vector<Received> received;
    for (const json::value &value : elements) {
        // An element that is not an object reads as an empty one, so it has no quantity and is
        // skipped. The static gives the reference something lasting to bind to.
        static const json::object kEmpty;
        const json::object &element = value.is_object() ? value.as_object() : kEmpty;
        const json::value *quantityValue = element.if_contains("quantity_received");
        if (quantityValue && !quantityValue->is_number() && !quantityValue->is_null())
            request.badRequest(QStringLiteral("quantity_received must be a number"));
        const double q = mockNumber(element, "quantity_received").value_or(0);
        // Written as a negation so that NaN is skipped too. Zero and negative quantities drop out
        // here, before their line id is looked up.
        if (!(q > 0))
            continue;
        if (!std::isfinite(q))
            request.badRequest(QStringLiteral("quantity_received must be a number"));
        const QString lineId = element.contains("line_id") && element.at("line_id").is_string()
                                   ? textAt(element, "line_id")
                                   : QString();
        // The order id is part of the match, so a line of another order is refused just like an
        // unknown one.
        const MockRow line
            = lineId.isEmpty() ? MockRow() : lines.firstWhere([&](const json::object &row) {
                  return textAt(row, "id") == lineId && textAt(row, "purchase_order_id") == orderId;
              });
        if (!line)
            request.badRequest(QStringLiteral("Line does not belong to this purchase order"));
        const double ordered = mockNumber(*line, "quantity_ordered").value_or(0);
        const double already = mockNumber(*line, "quantity_received").value_or(0);
        // The small allowance absorbs floating-point error: 0.1 already in plus 0.2 now comes to
        // slightly more than 0.3, and would otherwise be refused on a line of 0.3.
        if (already + q > ordered + 0.000001)
            request.badRequest(
                QStringLiteral(
                    "Cannot receive %1 \u2014 only %2 of %3 ordered remain on this line.")
                    .arg(serviceNumberText(q),
                         serviceNumberText(ordered - already > 0 ? ordered - already : 0.0),
                         serviceNumberText(ordered)));
        double cost = 0;
        // The first cost given wins: the entry's total, then its unit cost times the quantity,
        // then a share of the ordered line's cost. Receiving 4 of 10 on a line costing 12000 books
        // 4800.
        if (const std::optional<double> lineCost = bodyCost(request, element, "line_cost")) {
            cost = *lineCost;
        } else if (const std::optional<double> unitCost = bodyCost(request, element, "unit_cost")) {
            cost = *unitCost * q;
        } else if (ordered > 0) {
            cost = mockNumber(*line, "line_cost").value_or(0) * q / ordered;
        }
        received.push_back({line, q, cost});
    }
    // Every check is behind: the first write.
    const json::string now = jsonString(db.nowIso());
    const json::string user = jsonString(personaUserId(request.persona()));
    const json::string userName = jsonString(personaFullName(request.persona()));
    const QString branchId = textAt(order, "branch_id");
    const ReceiveStamp stamp{now,      user,
                             userName, branchId,
                             orderId,  db.table(QStringLiteral("branches")).find(branchId)};
    json::array receiptLines;
    for (const Received &entry : received)
        receiptLines.push_back(bookReceived(db, entry, stamp));
    lines.changed();
    // Judged over all the order's lines, not just those in this request, and after booking has
    // raised their quantities. With lines of 10 and 5 ordered, receiving only the 10 gives
    // partially_received; the 5 arriving later gives received.
    bool all = true;
    bool any = false;
    for (const MockRow &line : lines.where([&](const json::object &row) {
             return textAt(row, "purchase_order_id") == orderId;
         })) {
        const double got = mockNumber(*line, "quantity_received").value_or(0);
        all = all && got >= mockNumber(*line, "quantity_ordered").value_or(0);
        any = any || got > 0;
    }
    json::object patch;
    patch["status"] = all   ? json::value("received")
                      : any ? json::value("partially_received")
                            : mockValueOrNull(order, "status");
    patch["received_at"] = now;
    patch["received_by"] = user;
    const json::object &updated
        = db.table(QStringLiteral("purchase_orders")).update(orderId, patch);
    // When every entry was skipped for its quantity there is nothing to list, and no receipt is
    // stored.
    if (!receiptLines.empty()) {
        json::object receipt;
        receipt["id"] = jsonString(db.newId(QStringLiteral("goods_receipts")));
        receipt["branch_id"] = jsonString(branchId);
        receipt["purchase_order_id"] = jsonString(orderId);
        receipt["supplier_id"] = mockValueOrNull(updated, "supplier_id");
        receipt["supplier_name"] = mockValueOrNull(updated, "supplier_name");
        receipt["reference"] = mockValueOrNull(updated, "reference");
        receipt["note"] = nullptr;
        receipt["is_return"] = false;
        receipt["received_at"] = now;
        receipt["received_by"] = user;
        receipt["received_by_name"] = userName;
        receipt["lines"] = std::move(receiptLines);
        db.table(QStringLiteral("goods_receipts")).insert(std::move(receipt), false);
    }
    return MockResponse::ok(purchaseOrderView(db, updated, true));
}

MockResponse purchaseOrderReceipts(MockDb &db, const MockRequest &request)
{
    request.requireCap("purchasing.orders.read");
    const json::object &order = orderToReceive(request, db);
    MockRowQuery query;
    query.filters["purchase_order_id"] = order.at("id");
    query.sort = QStringLiteral("-received_at");
    json::array out;
    for (const MockRow &row : db.table(QStringLiteral("goods_receipts")).query(query)) {
        // A copy, so the present supplier name and the sorted lines go into the answer while the
        // stored receipt keeps what was booked. If the supplier row is gone, the booked name
        // stays.
        json::object receipt = *row;
        if (const MockRow supplier
            = db.table(QStringLiteral("suppliers")).find(textAt(*row, "supplier_id")))
            receipt["supplier_name"] = mockValueOrNull(*supplier, "name");
        json::array sorted;
        if (const json::value *stored = row->if_contains("lines"); stored && stored->is_array()) {
            std::vector<json::value> items(stored->as_array().begin(), stored->as_array().end());
            // Stable, so lines with equal ingredient names keep the order in which they were
            // booked.
            std::stable_sort(
                items.begin(), items.end(), [](const json::value &a, const json::value &b) {
                    const json::value *left
                        = a.is_object() ? a.as_object().if_contains("ingredient_name") : nullptr;
                    const json::value *right
                        = b.is_object() ? b.as_object().if_contains("ingredient_name") : nullptr;
                    return compareJson(left, right) < 0;
                });
            for (json::value &item : items)
                sorted.push_back(std::move(item));
        }
        receipt["lines"] = std::move(sorted);
        out.push_back(std::move(receipt));
    }
    return MockResponse::ok(out);
}

} // namespace velto::mock::inventory
