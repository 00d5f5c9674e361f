/*
 * Answers the inventory and purchasing reads from the demo tables. A handler checks the caller's
 * right before it reads a table, turns the path's branch into a list of branch ids through
 * invBranchIds or visibleBranches where it needs one, and hands that list to a helper as the row
 * filter. The helpers query, sort and join rows in memory, and put added fields on copies, so the
 * stored rows stay as they were. Names and tallies are worked out anew for each answer. The view
 * functions work without a request, so they check no rights themselves.
 */
#include "mock/inventory/shared_reads.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <algorithm>
#include <map>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

const QString kBranches = QStringLiteral("branches");
const QString kOrders = QStringLiteral("purchase_orders");

// The number as a floating-point value, or null.
json::value numberOrNullIn(const json::object *row, std::string_view key)
{
    const json::value *value = row ? row->if_contains(key) : nullptr;
    // An integer 5 comes out as 5.0, so a caller can tell a usable number with is_double() alone.
    // Text, a missing key and a null row all come out as null.
    return value && value->is_number() ? json::value(value->to_number<double>())
                                       : json::value(nullptr);
}

// Unlike numberOrNullIn this keeps the value's own type. A null row is allowed, which lets callers
// pass a failed join straight in and still get the key in the answer, set to null.
json::value valueOrNullIn(const json::object *row, std::string_view key)
{
    const json::value *value = row ? row->if_contains(key) : nullptr;
    return value ? *value : json::value(nullptr);
}

MockRow rowById(MockDb &db, const QString &table, const json::value *id)
{
    // Takes the pointer if_contains gives, so an absent key needs no check by the caller. An id
    // that is absent or not text, or a table that was not declared, gives an empty row, which
    // callers test before using it.
    if (!id || !id->is_string() || !db.hasTable(table))
        return {};
    return db.table(table).find(QString::fromUtf8(id->as_string().c_str()));
}

// An empty list for a table no area has declared (the purchasing seed comes later).
MockRows declaredRows(MockDb &db, const QString &table, const MockRowQuery &query)
{
    return db.hasTable(table) ? db.table(table).query(query) : MockRows();
}

// The branches of the organisation the persona sees, by name.
MockRows visibleBranches(const MockRequest &request, MockDb &db, const QString &org)
{
    MockRowQuery query;
    query.filters["org_id"] = jsonString(org);
    const Persona persona = request.persona();
    // The persona is copied into the test, so the filter holds its own and does not depend on the
    // request.
    query.where = [persona](const json::object &row) {
        return personaSeesBranch(persona, textAt(row, "id"));
    };
    query.sort = QStringLiteral("name");
    return db.table(kBranches).query(query);
}

json::array stocktakesOf(MockDb &db, const QStringList &branchIds)
{
    // Counted and total lines by stocktake id, gathered in one pass over the items so that the
    // item table is not walked again for each count.
    std::map<QString, std::pair<qint64, qint64>> tallies;
    for (const MockRow &item : db.table(QStringLiteral("stocktake_items")).rows()) {
        // The first line of a stocktake creates its pair as 0 and 0, and the binding is by
        // reference, so the increments land in the map.
        auto &[counted, total] = tallies[textAt(*item, "stocktake_id")];
        ++total;
        // Whether a number is present decides, not its size: a line counted as 0 is counted, one
        // with null is not. Three lines holding 0, 4 and null give 2 of 3.
        counted += mockNumber(*item, "counted_qty") ? 1 : 0;
    }
    MockRowQuery query;
    query.where = [&branchIds](const json::object &row) {
        return branchIds.contains(textAt(row, "branch_id"));
    };
    query.sort = QStringLiteral("-started_at");
    json::array out;
    for (const MockRow &row : db.table(QStringLiteral("stocktakes")).query(query)) {
        // A copy, because the two tallies belong to the answer and must not be written into the
        // stored stocktake.
        json::object count = *row;
        const auto tally = tallies.find(textAt(*row, "id"));
        // A stocktake without any lines has no tally and reports 0 of 0.
        count["counted_items"] = tally == tallies.end() ? 0 : tally->second.first;
        count["total_items"] = tally == tallies.end() ? 0 : tally->second.second;
        out.push_back(std::move(count));
    }
    return out;
}

json::object purchaseOrderAnswer(MockDb &db, const json::object &order)
{
    json::object out = order;
    // The name is replaced when the branch is found; otherwise whatever the order itself carries
    // stays. The supplier below is treated the same way.
    if (const MockRow branch = rowById(db, kBranches, order.if_contains("branch_id")))
        out["branch_name"] = valueOrNullIn(branch.get(), "name");
    if (const MockRow supplier
        = rowById(db, QStringLiteral("suppliers"), order.if_contains("supplier_id")))
        out["supplier_name"] = valueOrNullIn(supplier.get(), "name");
    return out;
}

json::array purchaseOrdersAnswer(const MockRequest &request, MockDb &db, const MockRowTest &keep,
                                 bool byExpected)
{
    const std::optional<QString> status = request.q(QStringLiteral("status"));
    const std::optional<QDateTime> before = request.qDateTime(QStringLiteral("expected_before"));
    const std::optional<qint64> beforeMs
        = before ? std::optional<qint64>(before->toMSecsSinceEpoch()) : std::nullopt;
    MockRowQuery query;
    if (status)
        query.filters["status"] = jsonString(*status);
    // The caller's own test runs first, and both captures are by value. Without expected_before, a
    // row that passes it is kept, whatever its expected date.
    query.where = [keep, beforeMs](const json::object &row) {
        if (!keep(row))
            return false;
        if (!beforeMs)
            return true;
        const std::optional<qint64> at = parseIsoMillis(textAt(row, "expected_at"));
        // With a limit set, an order whose expected_at is missing or cannot be parsed drops out.
        // An order expected exactly at the limit stays.
        return at && *at <= *beforeMs;
    };
    query.sort = QStringLiteral("-created_at");
    MockRows rows = declaredRows(db, kOrders, query);
    // The sort has to be stable: orders expected at the same time keep the created_at order the
    // query gave them.
    if (byExpected)
        std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
            return compareJson(a->if_contains("expected_at"), b->if_contains("expected_at")) < 0;
        });
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(purchaseOrderAnswer(db, *row));
    return out;
}

// Newest first by when the waste happened; one instant by ingredient name.
MockRows wasteNewestFirst(MockDb &db, const QStringList &branchIds)
{
    MockRowQuery query;
    query.where = [&branchIds](const json::object &row) {
        return textAt(row, "movement_type") == u"waste"
               && branchIds.contains(textAt(row, "branch_id"));
    };
    MockRows rows = db.table(QStringLiteral("stock_movements")).query(query);
    // Each row's time is read once: parsing it inside the comparison made a page of a long log
    // take seconds.
    std::vector<std::pair<qint64, MockRow>> timed;
    timed.reserve(rows.size());
    for (MockRow &row : rows) {
        const QString occurred = textAt(*row, "occurred_at");
        // A waste row without occurred_at is placed by created_at, and one whose time cannot be
        // parsed gets 0, which puts it after the present-day rows. Moving the row in the same call
        // is fine: std::move is just a cast here, and the pair takes the row after the time has
        // been worked out.
        timed.emplace_back(
            parseIsoMillis(occurred.isEmpty() ? textAt(*row, "created_at") : occurred).value_or(0),
            std::move(row));
    }
    std::stable_sort(timed.begin(), timed.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first > b.first;
        return compareJson(a.second->if_contains("ingredient_name"),
                           b.second->if_contains("ingredient_name"))
               < 0;
    });
    // The loop above moved the pointers out of rows, leaving its length unchanged, so the sorted
    // ones go back by index.
    for (std::size_t i = 0; i < timed.size(); ++i)
        rows[i] = std::move(timed[i].second);
    return rows;
}

} // namespace

json::object purchaseOrderView(MockDb &db, const json::object &order, bool full)
{
    json::object out = purchaseOrderAnswer(db, order);
    if (full) {
        MockRowQuery lines;
        // An order without an id filters on null here instead of throwing from at().
        lines.filters["purchase_order_id"] = order.contains("id") ? order.at("id") : nullptr;
        out["lines"] = jsonArrayOf(declaredRows(db, QStringLiteral("purchase_order_lines"), lines));
    }
    return out;
}

QStringList invBranchIds(const MockRequest &request, MockDb &db, const QString &pathBranchId)
{
    // Tested before the lookup because this id stands for a set of branches and is not looked up
    // as a row.
    if (pathBranchId == QLatin1String(kAllBranchesId)) {
        const QString org = request.orgId();
        QStringList out;
        if (org.isEmpty())
            return out;
        for (const MockRow &row : visibleBranches(request, db, org))
            out.append(textAt(*row, "id"));
        return out;
    }
    // The row is needed first, since the organisation check reads its org_id. The code after
    // notFound relies on that call not returning, because it dereferences the row.
    const MockRow branch = db.table(kBranches).find(pathBranchId);
    if (!branch)
        request.notFound(QStringLiteral("Branch not found"));
    request.requireSameOrg(textAt(*branch, "org_id"));
    request.requireBranch(pathBranchId);
    return {pathBranchId};
}

json::array branchStockView(MockDb &db, const QString &branchId)
{
    const MockRow branch = db.table(kBranches).find(branchId);
    if (!branch || textAt(*branch, "org_id").isEmpty())
        return {};
    const QString org = textAt(*branch, "org_id");
    std::map<QString, MockRow> categories;
    for (const MockRow &row : db.table(QStringLiteral("ingredient_categories")).rows())
        categories.emplace(textAt(*row, "id"), row);
    std::map<QString, MockRow> stock;
    for (const MockRow &row : db.table(QStringLiteral("branch_stock")).rows()) {
        if (textAt(*row, "branch_id") == branchId)
            stock.emplace(textAt(*row, "org_ingredient_id"), row); // the first one stands
    }
    // The category's sort order is kept beside the row because the answer itself does not carry
    // it.
    struct Entry
    {
        double sortOrder;
        json::object row;
    };
    std::vector<Entry> entries;
    // The catalogue drives the join, not the stock table. An ingredient the branch has no stock
    // row for is still listed, with on_hand 0, null pars and has_activity false.
    for (const MockRow &ingredient : db.table(QStringLiteral("org_ingredients")).rows()) {
        if (textAt(*ingredient, "org_id") != org)
            continue;
        const auto found = stock.find(textAt(*ingredient, "id"));
        const json::object *row = found == stock.end() ? nullptr : found->second.get();
        const auto category = categories.find(textAt(*ingredient, "category_id"));
        const json::object *group = category == categories.end() ? nullptr : category->second.get();
        const double onHand = row ? mockNumber(*row, "on_hand").value_or(0.0) : 0.0;
        const json::value parMin = numberOrNullIn(row, "par_min");
        const json::value parMax = numberOrNullIn(row, "par_max");
        // The branch's own cost wins over the catalogue's, even when it is 0. A missing or null
        // branch cost falls back to the ingredient's.
        const json::value *rowCost = row ? row->if_contains("cost_per_unit") : nullptr;
        json::object out;
        out["branch_id"] = jsonString(branchId);
        out["org_ingredient_id"] = valueOrNullIn(ingredient.get(), "id");
        out["ingredient_name"] = valueOrNullIn(ingredient.get(), "name");
        out["unit"] = valueOrNullIn(ingredient.get(), "unit");
        out["category_id"] = valueOrNullIn(ingredient.get(), "category_id");
        // The category row is preferred to the copy on the ingredient, so a renamed category shows
        // its present name. The ingredient's copy serves when no category row matches its
        // category_id.
        out["category_slug"] = group ? valueOrNullIn(group, "slug")
                                     : valueOrNullIn(ingredient.get(), "category_slug");
        out["category_name"] = group ? valueOrNullIn(group, "name")
                                     : valueOrNullIn(ingredient.get(), "category_name");
        out["description"] = valueOrNullIn(ingredient.get(), "description");
        out["cost_per_unit"] = rowCost && !rowCost->is_null()
                                   ? *rowCost
                                   : valueOrNullIn(ingredient.get(), "cost_per_unit");
        out["on_hand"] = onHand;
        out["par_min"] = parMin;
        out["par_max"] = parMax;
        // Reaching the minimum already counts as below: with par_min 5, on_hand 5 is true and 5.1
        // is false. A par_min of null or 0 means no minimum, so even an empty stock is not marked.
        out["below_par"]
            = parMin.is_double() && parMin.get_double() > 0 && onHand <= parMin.get_double();
        out["last_counted_at"] = valueOrNullIn(row, "last_counted_at");
        out["last_movement_at"] = valueOrNullIn(row, "last_movement_at");
        out["has_activity"] = row != nullptr;
        entries.push_back(
            {group ? mockNumber(*group, "sort_order").value_or(0) : 0.0, std::move(out)});
    }
    // Sort order, then category name, then ingredient name. An ingredient with no category row
    // sorts as 0, and full ties keep the catalogue's order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        const int category
            = compareJson(a.row.if_contains("category_name"), b.row.if_contains("category_name"));
        if (category != 0)
            return category < 0;
        return compareJson(a.row.if_contains("ingredient_name"),
                           b.row.if_contains("ingredient_name"))
               < 0;
    });
    json::array out;
    for (Entry &entry : entries)
        out.push_back(std::move(entry.row));
    return out;
}

std::optional<json::object> branchStockEntry(MockDb &db, const QString &branchId,
                                             const QString &ingredientId)
{
    // Builds the branch's whole list and picks one entry, so its figures match what the list
    // shows. The loop keeps the temporary array alive, which allows the entry to be moved out. An
    // ingredient outside the branch's organisation gives nullopt.
    for (json::value &entry : branchStockView(db, branchId)) {
        if (textAt(entry.as_object(), "org_ingredient_id") == ingredientId)
            return std::move(entry.as_object());
    }
    return std::nullopt;
}

void registerInventorySharedReads(MockServer &server, MockDb &db)
{
    // The handlers copy this pointer, so the database has to outlive the server's use of them.
    MockDb *database = &db;
    // Suppliers also to whoever reads inventory: the ingredient dialog names them.
    server.onOperation("list_suppliers", [database](const MockRequest &request) {
        request.requireAnyCap({"purchasing.suppliers.read", "inventory.read"});
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        MockRowQuery query;
        query.filters["org_id"] = jsonString(org);
        query.sort = QStringLiteral("name");
        return MockResponse::ok(
            jsonArrayOf(database->table(QStringLiteral("suppliers")).query(query)));
    });
    server.onOperation("list_branch_stock", [database](const MockRequest &request) {
        request.requireCap("inventory.read");
        const QStringList ids
            = invBranchIds(request, *database, request.param(QStringLiteral("branch_id")));
        // The all-branches id can resolve to none, one or several branches. It passes here when
        // the persona sees exactly one, which then stands in for the picked branch.
        if (ids.size() != 1)
            request.badRequest(QStringLiteral("Pick a branch"));
        return MockResponse::ok(branchStockView(*database, ids.front()));
    });
    server.onOperation("list_stocktakes", [database](const MockRequest &request) {
        request.requireCap("inventory.counts.read");
        const QStringList ids
            = invBranchIds(request, *database, request.param(QStringLiteral("branch_id")));
        return MockResponse::ok(stocktakesOf(*database, ids));
    });
    server.onOperation("list_purchase_orders", [database](const MockRequest &request) {
        request.requireCap("purchasing.orders.read");
        const QStringList ids
            = invBranchIds(request, *database, request.param(QStringLiteral("branch_id")));
        // The ids are captured by value. The final false leaves the query's created_at order,
        // while the organisation's list below asks for the order by expected date.
        return MockResponse::ok(purchaseOrdersAnswer(
            request, *database,
            [ids](const json::object &row) { return ids.contains(textAt(row, "branch_id")); },
            false));
    });
    server.onOperation("list_org_purchase_orders", [database](const MockRequest &request) {
        request.requireCap("purchasing.orders.read");
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        QStringList visible;
        for (const MockRow &row : visibleBranches(request, *database, org))
            visible.append(textAt(*row, "id"));
        return MockResponse::ok(purchaseOrdersAnswer(
            request, *database,
            [org, visible](const json::object &row) {
                return textAt(row, "org_id") == org && visible.contains(textAt(row, "branch_id"));
            },
            true));
    });
    server.onOperation("get_purchase_order", [database](const MockRequest &request) {
        request.requireCap("purchasing.orders.read");
        const QString id = request.param(QStringLiteral("id"));
        // Without a declared orders table the lookup is skipped and the answer is the same 404 as
        // for an unknown id.
        const MockRow order
            = database->hasTable(kOrders) ? database->table(kOrders).find(id) : MockRow();
        if (!order)
            request.notFound(QStringLiteral("Purchase order not found"));
        // These two checks need the order's own organisation and branch, so they can run only
        // after it is found.
        request.requireSameOrg(textAt(*order, "org_id"));
        request.requireBranch(textAt(*order, "branch_id"));
        return MockResponse::ok(purchaseOrderView(*database, *order, true));
    });
    server.onOperation("list_waste", [database](const MockRequest &request) {
        request.requireCap("inventory.waste.read");
        const QStringList ids
            = invBranchIds(request, *database, request.param(QStringLiteral("branch_id")));
        // The whole log is sorted before it is sliced, so a page is cut from the final order.
        return MockResponse::ok(
            jsonArrayOf(sliceOf(wasteNewestFirst(*database, ids), request, 200, 1000)));
    });
}

} // namespace velto::mock::inventory
