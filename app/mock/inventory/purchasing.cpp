/*
 * Answers the purchasing operations of the mock server: suppliers, creating, placing and
 * cancelling purchase orders, and reorder suggestions, with receiving and its receipts passed on
 * to receivePurchaseOrder and purchaseOrderReceipts. An order lives in two tables, one row for the
 * order and one for each line, and nothing is written until all lines have passed checkedLine. The
 * lookup helpers find a row and check the request against its organisation, so handlers go through
 * them before they change anything. They rely on a refusal not returning. The number helpers near
 * the end round and print amounts.
 */
#include "mock/inventory/purchasing.h"

#include "mock/inventory/shared_reads.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include "state/ports/catalog.h"

#include <charconv>
#include <cmath>
#include <set>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

const QString kPoSuppliers = QStringLiteral("suppliers");
const QString kPoOrders = QStringLiteral("purchase_orders");
const QString kPoLines = QStringLiteral("purchase_order_lines");
const QString kPoReceipts = QStringLiteral("goods_receipts");

// Anything but a string gives empty text, so a null needs no case of its own. A caller that has to
// tell a wrong type from a missing value checks that first, for example with requireTextOrNull.
QString textOf(const json::value &value)
{
    return value.is_string()
               ? QString::fromUtf8(value.as_string().data(), qsizetype(value.as_string().size()))
               : QString();
}

// A unit of the table: its family and its size in the family's smallest unit.
struct PoUnit
{
    std::string_view name, family;
    // How many of the family's smallest unit go into one of this unit: 1000 for kg, as 1 kg is
    // 1000 g. Sizes can be compared only within one family.
    double size;
};
constexpr PoUnit kPoUnits[] = {{"g", "weight", 1},
                               {"kg", "weight", 1000},
                               {"ml", "volume", 1},
                               {"l", "volume", 1000},
                               {"pcs", "count", 1}};

// An exact match, letter case included. The result points into the constant table, so it stays
// valid and the caller does not own it; an unknown name gives null.
const PoUnit *poUnit(const QString &name)
{
    for (const PoUnit &unit : kPoUnits) {
        if (name == QLatin1String(unit.name.data(), qsizetype(unit.name.size())))
            return &unit;
    }
    return nullptr;
}

// A unit outside the table counts as pieces. An ingredient stocked in trays, say, can therefore be
// ordered in pcs but not in kg.
std::string_view poFamily(const QString &unit)
{
    const PoUnit *known = poUnit(unit);
    return known ? known->family : std::string_view("count");
}

// The branch must exist before its organisation can be checked. Callers take the organisation from
// the returned row and hold the order's supplier and ingredients against it.
MockRow branchLookup(const MockRequest &request, MockDb &db, const QString &id)
{
    const MockRow branch = db.table(QStringLiteral("branches")).find(id);
    if (!branch)
        request.notFound(QStringLiteral("Branch not found"));
    request.requireSameOrg(textAt(*branch, "org_id"));
    request.requireBranch(id);
    return branch;
}

// Returns the row in the table and not a copy. What is still needed after the row is removed has
// to be copied out first, as deleteSupplier does.
json::object &supplierLookup(const MockRequest &request, MockDb &db)
{
    json::object &supplier
        = db.table(kPoSuppliers)
              .get(request.param(QStringLiteral("id")), QStringLiteral("Supplier not found"));
    request.requireSameOrg(textAt(supplier, "org_id"));
    return supplier;
}

// The request names only the order, so both its organisation and its branch are read from the row
// and checked here.
json::object &orderLookup(const MockRequest &request, MockDb &db)
{
    json::object &order = db.table(kPoOrders).get(request.param(QStringLiteral("id")),
                                                  QStringLiteral("Purchase order not found"));
    request.requireSameOrg(textAt(order, "org_id"));
    request.requireBranch(textAt(order, "branch_id"));
    return order;
}

// A body field that must be text or null when present.
void requireTextOrNull(const MockRequest &request, const json::object &body, std::string_view key)
{
    const json::value *value = body.if_contains(key);
    if (value && !value->is_string() && !value->is_null())
        request.badRequest(QString::fromLatin1(key.data(), qsizetype(key.size()))
                           + QStringLiteral(" must be text"));
}

// A whole-piastre cost of the body: none when absent or null, the fraction dropped.
std::optional<std::int64_t> poCost(const MockRequest &request, const json::object &body,
                                   std::string_view key)
{
    const json::value *value = body.if_contains(key);
    // No cost is not the same as a cost of 0, which is why the result is optional: lineCosts is
    // given the difference.
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_number())
        request.badRequest(QString::fromLatin1(key.data(), qsizetype(key.size()))
                           + QStringLiteral(" must be a number"));
    const double number = value->to_number<double>();
    // The bound lies just under the largest int64, about 9.22e18, so the cast below cannot
    // overflow. The fraction is cut towards zero: 1250.9 gives 1250 and -3.7 gives -3.
    if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
        request.badRequest(QString::fromLatin1(key.data(), qsizetype(key.size()))
                           + QStringLiteral(" is out of range"));
    return std::int64_t(std::trunc(number));
}

// Absent and null read as an empty list. The static array lets the function return a reference in
// that case too; whether an empty list is acceptable is left to the caller.
const json::array &bodyList(const MockRequest &request, const json::object &body,
                            std::string_view key)
{
    static const json::array kNone;
    const json::value *value = body.if_contains(key);
    if (!value || value->is_null())
        return kNone;
    if (!value->is_array())
        request.badRequest(QString::fromLatin1(key.data(), qsizetype(key.size()))
                           + QStringLiteral(" must be a list"));
    return value->as_array();
}

// An element that is not an object reads as an empty one. In createOrder it then fails in
// checkedLine for want of a quantity, so it needs no check of its own.
const json::object &objectOrEmpty(const json::value &value)
{
    static const json::object kEmpty;
    return value.is_object() ? value.as_object() : kEmpty;
}

MockResponse createSupplier(MockDb &db, const MockRequest &request)
{
    request.requireCap("purchasing.suppliers.create");
    const QString org = request.param(QStringLiteral("org_id"));
    request.requireSameOrg(org);
    const json::object &body = request.json();
    requireTextOrNull(request, body, "name");
    for (const std::string_view key : {"contact_name", "phone", "email"})
        requireTextOrNull(request, body, key);
    // The name is the one required field. Null and absent pass the type check above, read as empty
    // text here and are refused together with a blank name.
    const QString name = textOf(mockValueOrNull(body, "name")).trimmed();
    if (name.isEmpty())
        request.badRequest(QStringLiteral("name cannot be empty"));
    json::object row;
    row["org_id"] = jsonString(org);
    row["name"] = jsonString(name);
    for (const std::string_view key : {"contact_name", "phone", "email"})
        row[key] = mockValueOrNull(body, key);
    row["is_active"] = true;
    return MockResponse::created(db.table(kPoSuppliers).insert(std::move(row)));
}

// A partial edit. The fields gather in patch and the table is updated once at the end, so a wrong
// type in a later field leaves the supplier as it was. A null name or is_active counts as not
// sent.
MockResponse updateSupplier(MockDb &db, const MockRequest &request)
{
    request.requireCap("purchasing.suppliers.edit");
    const json::object &supplier = supplierLookup(request, db);
    const json::object &body = request.json();
    json::object patch;
    if (const json::value *name = body.if_contains("name"); name && !name->is_null()) {
        if (!name->is_string())
            request.badRequest(QStringLiteral("name must be text"));
        patch["name"] = *name;
    }
    if (const json::value *active = body.if_contains("is_active"); active && !active->is_null()) {
        if (!active->is_bool())
            request.badRequest(QStringLiteral("is_active must be true or false"));
        patch["is_active"] = *active;
    }
    // Unlike the name, these can be emptied: an absent key leaves the field alone, while null or
    // blank text stores null.
    for (const std::string_view key : {"contact_name", "phone", "email"}) {
        const json::value *value = body.if_contains(key);
        if (!value)
            continue;
        requireTextOrNull(request, body, key);
        const QString trimmed = textOf(*value).trimmed();
        patch[key] = trimmed.isEmpty() ? json::value(nullptr) : json::value(jsonString(trimmed));
    }
    return MockResponse::ok(db.table(kPoSuppliers).update(textAt(supplier, "id"), patch));
}

// The supplier's name is written into its orders and receipts before the supplier goes, since it
// cannot be looked up afterwards. Those rows keep their supplier_id.
MockResponse deleteSupplier(MockDb &db, const MockRequest &request)
{
    request.requireCap("purchasing.suppliers.delete");
    const json::object &supplier = supplierLookup(request, db);
    // The id and the name are copied out here because supplier refers to the row that is removed
    // at the end.
    const QString id = textAt(supplier, "id");
    const json::value name = mockValueOrNull(supplier, "name");
    // History keeps showing the name the supplier had.
    for (const QString &table : {kPoOrders, kPoReceipts}) {
        for (const MockRow &row : db.table(table).rows()) {
            if (textAt(*row, "supplier_id") == id)
                (*row)["supplier_name"] = name;
        }
        // The names were set on the rows directly and not through update, so the table is told
        // once its loop is done.
        db.table(table).changed();
    }
    db.table(kPoSuppliers).remove(id);
    return MockResponse::empty();
}

// Checks one element of an order's lines and builds the row to store, but writes nothing, as
// createOrder needs all lines to pass before its first insert. The result has no purchase_order_id
// yet; createOrder adds it once the order has an id.
json::object checkedLine(const MockRequest &request, MockDb &db, state::CatalogPort &rules,
                         const QString &org, const json::object &element)
{
    const json::value *quantityValue = element.if_contains("quantity_ordered");
    if (quantityValue && !quantityValue->is_number() && !quantityValue->is_null())
        request.badRequest(QStringLiteral("quantity_ordered must be a number"));
    // Null and absent become 0 and are refused with it. The test is written as a negated
    // comparison so that NaN, which is not greater than anything, fails as well.
    const double quantity = mockNumber(element, "quantity_ordered").value_or(0);
    if (!(quantity > 0) || !std::isfinite(quantity))
        request.badRequest(QStringLiteral("quantity_ordered must be greater than 0"));
    const std::optional<std::int64_t> lineCost = poCost(request, element, "line_cost");
    const std::optional<std::int64_t> unitCost = poCost(request, element, "unit_cost");
    // The port settles the unit cost, the exact unit cost and the line's total from the costs that
    // were sent. If it reports an error, that text becomes the answer as it is.
    const state::PurchaseLineCosts costs = rules.lineCosts(quantity, lineCost, unitCost);
    if (costs.error)
        request.badRequest(*costs.error);
    const json::value *ingredientId = element.if_contains("org_ingredient_id");
    const MockRow ingredient
        = ingredientId && ingredientId->is_string()
              ? db.table(QStringLiteral("org_ingredients")).find(textOf(*ingredientId))
              : MockRow();
    // An id that is missing, not text or unknown ends here, and so does an ingredient of another
    // organisation, all with the same message.
    if (!ingredient || textAt(*ingredient, "org_id") != org)
        request.badRequest(QStringLiteral("Ingredient not found in this organization"));
    requireTextOrNull(request, element, "purchase_unit");
    const QString purchaseUnit = textOf(mockValueOrNull(element, "purchase_unit"));
    const QString packUnit = textAt(*ingredient, "pack_unit");
    const QString stockUnit = textAt(*ingredient, "unit");
    // The number of stock units in one purchase unit. A pack with pack_size 12 gives 12. Ordering
    // in kg what is stocked in g gives 1000 / 1 = 1000, and ordering in g what is stocked in kg
    // gives 1 / 1000 = 0.001.
    double perUnit = 1;
    // The pack is tried before the unit table and in any letter case, so a pack that shares its
    // name with a unit is taken as the pack. The empty test keeps a line without a purchase unit
    // from matching an ingredient without a pack.
    if (!packUnit.isEmpty() && purchaseUnit.compare(packUnit, Qt::CaseInsensitive) == 0) {
        const std::optional<double> pack = mockNumber(*ingredient, "pack_size");
        // The pack's name alone says nothing about its contents; without a size above zero there
        // is no factor to store.
        if (!pack || !(*pack > 0))
            request.badRequest(QStringLiteral("This ingredient's pack size is not configured (set "
                                              "pack_size on the catalog item)."));
        perUnit = *pack;
    } else {
        // A line without a purchase unit also ends in this refusal, since empty text matches no
        // unit of the table.
        const PoUnit *unit = poUnit(purchaseUnit);
        if (!unit)
            request.badRequest(QStringLiteral("Purchase unit must be one of g, kg, ml, l, pcs")
                               + (packUnit.isEmpty() ? QString()
                                                     : QStringLiteral(" or the configured pack \"")
                                                           + packUnit + u'"')
                               + u'.');
        if (unit->family != poFamily(stockUnit))
            request.badRequest(QStringLiteral(
                "Purchase unit must match the ingredient's measure (g/kg for weight, ml/l for "
                "volume, pcs for count)."));
        const PoUnit *stock = poUnit(stockUnit);
        // The families are equal by now, so the sizes can be divided. A stock unit outside the
        // table has passed as a count and is taken at size 1.
        perUnit = unit->size / (stock ? stock->size : 1.0);
    }
    json::object line;
    line["org_ingredient_id"] = (*ingredient)["id"];
    // The name and the unit are stored with the line, next to the factor that was worked out for
    // that unit.
    line["ingredient_name"] = (*ingredient)["name"];
    line["unit"] = (*ingredient)["unit"];
    line["purchase_unit"] = mockValueOrNull(element, "purchase_unit");
    line["units_per_purchase_unit"] = perUnit;
    // The pointer cannot be null here, as a quantity above 0 needs the key to be present. The
    // value is stored as it was sent, so a whole number stays an integer.
    line["quantity_ordered"] = *quantityValue;
    line["quantity_received"] = 0;
    line["unit_cost"] = costs.unitCost;
    line["unit_cost_exact"] = costs.unitCostExact;
    line["line_cost"] = costs.lineCost;
    return line;
}

MockResponse createOrder(MockDb &db, state::CatalogPort &rules, const MockRequest &request)
{
    request.requireCap("purchasing.orders.create");
    const QString branchId = request.param(QStringLiteral("branch_id"));
    const MockRow branch = branchLookup(request, db, branchId);
    const QString org = textAt(*branch, "org_id");
    const json::object &body = request.json();
    const json::array &elements = bodyList(request, body, "lines");
    if (elements.empty())
        request.badRequest(QStringLiteral("a purchase order needs at least one line"));
    // The supplier is optional. Once given, it must be the text id of a supplier in the branch's
    // organisation; a number or a list is refused with the same message as an unknown id.
    const json::value supplierId = mockValueOrNull(body, "supplier_id");
    MockRow supplier;
    if (!supplierId.is_null()) {
        supplier
            = supplierId.is_string() ? db.table(kPoSuppliers).find(textOf(supplierId)) : MockRow();
        if (!supplier || textAt(*supplier, "org_id") != org)
            request.badRequest(QStringLiteral("Supplier does not belong to this organization"));
    }
    // The lines wait in memory first: if the third of three is refused, neither the order nor the
    // first two lines have been stored.
    std::vector<json::object> lines;
    for (const json::value &element : elements)
        lines.push_back(checkedLine(request, db, rules, org, objectOrEmpty(element)));
    // Every check is behind: the first write.
    json::object row;
    row["org_id"] = jsonString(org);
    row["branch_id"] = jsonString(branchId);
    row["branch_name"] = (*branch)["name"];
    row["supplier_id"] = supplierId;
    // The supplier's name at the time of ordering goes into the order; deleteSupplier writes it
    // again just before the supplier is removed.
    row["supplier_name"] = supplier ? mockValueOrNull(*supplier, "name") : json::value(nullptr);
    row["status"] = "draft";
    row["reference"] = mockValueOrNull(body, "reference");
    row["note"] = mockValueOrNull(body, "note");
    row["expected_at"] = mockValueOrNull(body, "expected_at");
    row["received_at"] = nullptr;
    row["received_by"] = nullptr;
    row["created_by"] = jsonString(personaUserId(request.persona()));
    // The lines need the id of the stored order, so the order has to go in before them.
    const json::object &order = db.table(kPoOrders).insert(std::move(row));
    for (json::object &line : lines) {
        line["purchase_order_id"] = order.at("id");
        db.table(kPoLines).insert(std::move(line), false);
    }
    return MockResponse::created(purchaseOrderView(db, order, true));
}

// Moves an order from draft to ordered. A second call finds it no longer a draft and gets the
// conflict, so an order cannot be placed twice.
MockResponse placeOrder(MockDb &db, const MockRequest &request)
{
    request.requireCap("purchasing.orders.edit");
    const json::object &order = orderLookup(request, db);
    if (textAt(order, "status") != u"draft")
        request.conflict(QStringLiteral("Only a draft purchase order can be placed (submitted)."));
    return MockResponse::ok(purchaseOrderView(
        db, db.table(kPoOrders).update(textAt(order, "id"), {{"status", "ordered"}}), false));
}

// Refused as soon as part of the goods has arrived, because the received stock has to be reversed
// first. Any other status can be cancelled, and for an order already cancelled the same status is
// written again.
MockResponse cancelOrder(MockDb &db, const MockRequest &request)
{
    request.requireCap("purchasing.orders.edit");
    const json::object &order = orderLookup(request, db);
    const QString status = textAt(order, "status");
    if (status == u"received" || status == u"partially_received")
        request.conflict(QStringLiteral(
            "Cannot cancel a purchase order that has already received stock. Reverse the received "
            "goods (return to supplier / stock adjustment) first."));
    return MockResponse::ok(purchaseOrderView(
        db, db.table(kPoOrders).update(textAt(order, "id"), {{"status", "cancelled"}}), false));
}

// Lists what one branch should reorder, grouped by supplier, from the stock as it stands at the
// call; nothing is stored. The entries are collected, then sorted, then cut into groups, and the
// last step depends on the sort.
MockResponse reorderSuggestions(MockDb &db, const MockRequest &request)
{
    request.requireCap("purchasing.orders.read");
    const QString branchId = request.param(QStringLiteral("branch_id"));
    const MockRow branch = branchLookup(request, db, branchId);
    const QString org = textAt(*branch, "org_id");
    // Indexed by ingredient, so the loop over the catalogue need not search the stock each time.
    // If an ingredient had two rows at the branch, emplace would keep the first.
    std::map<QString, MockRow> stock;
    for (const MockRow &row : db.table(QStringLiteral("branch_stock")).rows()) {
        if (textAt(*row, "branch_id") == branchId)
            stock.emplace(textAt(*row, "org_ingredient_id"), row);
    }
    std::vector<json::object> entries;
    for (const MockRow &ingredient : db.table(QStringLiteral("org_ingredients")).rows()) {
        if (textAt(*ingredient, "org_id") != org)
            continue;
        const auto found = stock.find(textAt(*ingredient, "id"));
        // An ingredient without a stock row at this branch has no pars there, so it is not
        // suggested.
        if (found == stock.end())
            continue;
        const json::object &row = *found->second;
        const double parMin = mockNumber(row, "par_min").value_or(0);
        const double onHand = mockNumber(row, "on_hand").value_or(0);
        // A par_min that is absent or zero means there is no level to reorder at. Stock equal to
        // the par is already due: with par_min 5, an ingredient with 5 on hand is listed and one
        // with 5.5 is not.
        if (parMin <= 0 || onHand > parMin)
            continue;
        // The order fills up to par_max, or to par_min when there is no max. With 3 on hand and
        // pars 5 and 20 the suggestion is 20 - 3 = 17; without the max it is 5 - 3 = 2.
        const double target = mockNumber(row, "par_max").value_or(parMin);
        const MockRow supplier = db.table(kPoSuppliers).find(textAt(*ingredient, "supplier_id"));
        json::object entry;
        entry["supplier_id"] = mockValueOrNull(*ingredient, "supplier_id");
        entry["supplier_name"]
            = supplier ? mockValueOrNull(*supplier, "name") : json::value(nullptr);
        entry["org_ingredient_id"] = (*ingredient)["id"];
        entry["ingredient_name"] = mockValueOrNull(*ingredient, "name");
        entry["unit"] = mockValueOrNull(*ingredient, "unit");
        entry["on_hand"] = onHand;
        // Held at 0 or more, and 0 is possible for a listed ingredient: 5 on hand with par_min 5
        // and no par_max.
        entry["suggested_qty"] = target - onHand > 0 ? target - onHand : 0.0;
        entries.push_back(std::move(entry));
    }
    std::stable_sort(
        entries.begin(), entries.end(), [](const json::object &a, const json::object &b) {
            // The supplier has to be the first sort key. The grouping below compares an entry with
            // the last group only, so a supplier whose entries were not adjacent would get several
            // groups.
            const int bySupplier
                = compareJson(a.if_contains("supplier_id"), b.if_contains("supplier_id"));
            if (bySupplier != 0)
                return bySupplier < 0;
            return compareJson(a.if_contains("ingredient_name"), b.if_contains("ingredient_name"))
                   < 0;
        });
    json::array groups;
    for (json::object &entry : entries) {
        // Two JSON nulls are equal, so neighbouring entries without a supplier share one group.
        const bool same = !groups.empty()
                          && groups.back().as_object().at("supplier_id") == entry.at("supplier_id");
        if (!same) {
            json::object group;
            group["supplier_id"] = entry.at("supplier_id");
            group["supplier_name"] = entry.at("supplier_name");
            group["lines"] = json::array();
            groups.push_back(std::move(group));
        }
        json::object line;
        for (const std::string_view key :
             {"org_ingredient_id", "ingredient_name", "unit", "on_hand", "suggested_qty"})
            line[key] = entry.at(key);
        groups.back().as_object()["lines"].as_array().push_back(std::move(line));
    }
    return MockResponse::ok(groups);
}

} // namespace

// Rounds to a whole piastre, halves away from zero on both sides: 2.5 gives 3, and -2.5 gives
// -floor(3.0) = -3, where floor(amount + 0.5) alone would give -2. The amount must be finite and
// fit qint64 for the cast to be defined.
qint64 receiptPiastres(double amount)
{
    return amount >= 0 ? qint64(std::floor(amount + 0.5)) : -qint64(std::floor(0.5 - amount));
}

// Keeps six decimals: 0.1234567 becomes 123456.7, rounds to 123457 and comes back as 0.123457.
double receiptMillionths(double value)
{
    return std::round(value * 1e6) / 1e6;
}

// Whole numbers below 1e16 come out without a decimal point, very small and very large ones with
// an exponent, and the rest in plain decimals.
QString serviceNumberText(double value)
{
    // Zero leaves here too, as 0. It must not reach the exponent test below, where its magnitude
    // under 1e-6 would put it in scientific form.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e16)
        return QString::number(qint64(value));
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN")
                                 : (value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
    char buffer[64];
    const double magnitude = std::abs(value);
    const bool exponent = magnitude < 1e-6 || magnitude >= 1e21;
    // Without a precision to_chars writes the shortest text that reads back as the same double, so
    // 0.1 stays 0.1. Plain decimals are used only from 1e-6 up to 1e21, which keeps the text well
    // within the buffer.
    const auto end
        = std::to_chars(buffer, buffer + sizeof buffer, value,
                        exponent ? std::chars_format::scientific : std::chars_format::fixed)
              .ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (exponent) {
        // "1e-07" → "1e-7", "1e+21" stays.
        const qsizetype e = text.indexOf(u'e');
        // Skips the e and the sign after it, which the scientific form writes even for a positive
        // power. The size test in the loop leaves at least one digit.
        QString power = text.mid(e + 2);
        while (power.size() > 1 && power.startsWith(u'0'))
            power.remove(0, 1);
        text = text.left(e + 2) + power;
    } else if (!text.contains(u'.')) {
        // Only whole numbers from 1e16 up to 1e21 arrive here without a point: 2e16 becomes
        // 20000000000000000.0.
        text += QStringLiteral(".0");
    }
    return text;
}

void registerPurchasingMocks(MockServer &server, MockDb &db,
                             std::shared_ptr<state::CatalogPort> rules)
{
    // The handlers hold db as a raw pointer, so it has to live for as long as they can be called.
    // The rules are captured as a shared_ptr, which keeps the port alive with its handler.
    MockDb *database = &db;
    server.onOperation("create_supplier", [database](const MockRequest &request) {
        return createSupplier(*database, request);
    });
    server.onOperation("update_supplier", [database](const MockRequest &request) {
        return updateSupplier(*database, request);
    });
    server.onOperation("delete_supplier", [database](const MockRequest &request) {
        return deleteSupplier(*database, request);
    });
    // The work is handed to onceByKey as a lambda together with the operation's name, as for
    // receiving below. That lambda captures the request by reference, so it can run only while
    // this call lasts.
    server.onOperation("create_purchase_order", [database, rules](const MockRequest &request) {
        return onceByKey(request, "create_purchase_order",
                         [&] { return createOrder(*database, *rules, request); });
    });
    server.onOperation("submit_purchase_order", [database](const MockRequest &request) {
        return placeOrder(*database, request);
    });
    server.onOperation("cancel_purchase_order", [database](const MockRequest &request) {
        return cancelOrder(*database, request);
    });
    server.onOperation("receive_purchase_order", [database](const MockRequest &request) {
        return onceByKey(request, "receive_purchase_order",
                         [&] { return receivePurchaseOrder(*database, request); });
    });
    server.onOperation("list_po_receipts", [database](const MockRequest &request) {
        return purchaseOrderReceipts(*database, request);
    });
    server.onOperation("reorder_suggestions", [database](const MockRequest &request) {
        return reorderSuggestions(*database, request);
    });
}

} // namespace velto::mock::inventory
