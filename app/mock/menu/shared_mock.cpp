/*
 * Answers list requests by checking the caller's organisation or capability, filtering rows and
 * returning them as a JSON array. Categories and groups come straight from their tables, while
 * add-on items and bases are read through one CatalogMenuData that both handlers share.
 * recipeBaseOut turns a stored base into its answer and takes the sizes from its caller, so a list
 * of bases gathers them once. The handlers keep a plain pointer to the database, so it has to
 * outlive them.
 */
#include "mock/menu/shared_mock.h"

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QSet>

#include <cmath>
#include <memory>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

// Builds a new object and derives the counts and line details in it, leaving the stored base as it
// was. Sizes of other bases are skipped here, but whether a size's item is live is for the caller
// to settle beforehand.
json::object recipeBaseOut(const json::object &base, const CatalogMenuData &data,
                           const MockRows &sizes)
{
    const QString id = textAt(base, "id");
    QSet<QString> items;
    qint64 sizeCount = 0;
    for (const MockRow &size : sizes) {
        if (textAt(*size, "base_id") != id)
            continue;
        ++sizeCount;
        // The set counts an item once however many of its sizes use the base: two sizes of one
        // item and one size of another give size_count 3 and item_count 2.
        items.insert(textAt(*size, "menu_item_id"));
    }
    json::array lines;
    if (const json::value *stored = base.if_contains("lines"); stored && stored->is_array()) {
        for (const json::value &entry : stored->get_array()) {
            if (!entry.is_object())
                continue;
            json::object line = entry.get_object();
            const QString ingredientId = textAt(line, "ingredient_id");
            double n = catalogQuantity(line.if_contains("quantity"));
            // A quantity that is not finite counts as 0, so the line stays in the answer and the
            // yield is never applied to NaN.
            if (!std::isfinite(n))
                n = 0;
            line["ingredient_name"] = jsonString(data.ingredientName(ingredientId));
            line["usable_quantity"] = jsonString(data.fmtQty(
                data.rules().usableQty(n, data.ingredientNum(ingredientId, "yield_pct"))));
            lines.push_back(std::move(line));
        }
    }
    json::object out;
    for (const char *key : {"id", "org_id", "name", "name_ar", "is_active"})
        out[key] = valueAt(base, key);
    out["item_count"] = static_cast<std::int64_t>(items.size());
    out["size_count"] = sizeCount;
    out["lines"] = std::move(lines);
    out["created_at"] = valueAt(base, "created_at");
    out["updated_at"] = valueAt(base, "updated_at");
    return out;
}

void registerSharedMenuMocks(const MockRoutes &server, MockDb &db,
                             std::shared_ptr<CatalogPort> rules)
{
    MockDb *database = &db;
    // The organisation's ingredient catalogue and its categories are the inventory's own answers:
    // the menu keeps no second form of them.
    server.onOperation("list_categories", [database](const MockRequest &request) {
        const std::optional<QString> org = request.q(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        MockRowQuery query;
        query.filters["org_id"] = nullable(org);
        query.where = [](const json::object &row) { return isLive(row); };
        query.sort = QStringLiteral("display_order");
        return MockResponse::ok(
            jsonArrayOf(database->table(QStringLiteral("categories")).query(query)));
    });
    server.onOperation("list_groups", [database](const MockRequest &request) {
        const std::optional<QString> org = request.q(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        const bool inactive = request.qBool(QStringLiteral("include_inactive")).value_or(false);
        MockRowQuery query;
        query.filters["org_id"] = nullable(org);
        // With include_inactive the condition holds for each row; when the flag is absent, only
        // active groups pass.
        query.where
            = [inactive](const json::object &row) { return inactive || boolAt(row, "is_active"); };
        MockRows rows = database->table(QStringLiteral("modifier_groups")).query(query);
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            // The name decides only between groups with equal sort values.
            if (sortOf(*a) != sortOf(*b))
                return sortOf(*a) < sortOf(*b);
            return compareJson(a->if_contains("name"), b->if_contains("name")) < 0;
        });
        return MockResponse::ok(jsonArrayOf(rows));
    });
    // The rules live as long as the handlers that read through them.
    auto shared = std::shared_ptr<CatalogMenuData>(new CatalogMenuData(db, *rules),
                                                   [rules](CatalogMenuData *data) { delete data; });
    server.onOperation("list_addon_items", [shared](const MockRequest &request) {
        const std::optional<QString> org = request.q(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        const std::optional<QString> type = request.q(QStringLiteral("addon_type"));
        // Trimming makes a search of blanks empty, which turns the filter off below; lower case on
        // both sides lets " OAT " find "Oat milk".
        const QString search
            = request.q(QStringLiteral("search")).value_or(QString()).trimmed().toLower();
        json::array out;
        for (json::object &row : shared->addonItems()) {
            const std::optional<QString> rowOrg = optTextAt(row, "org_id");
            // Both sides are optionals, so a row without an organisation matches only a request
            // without one.
            if (rowOrg != org)
                continue;
            if (type && textAt(row, "addon_type") != *type)
                continue;
            if (!search.isEmpty() && !textAt(row, "name").toLower().contains(search))
                continue;
            out.push_back(std::move(row));
        }
        return MockResponse::ok(out);
    });
    server.onOperation("list_bases", [database, shared](const MockRequest &request) {
        request.requireCap("menu.items.read");
        // The organisation comes from the caller's claims here, not from a query parameter, so
        // there is none to compare.
        const QString org = claimsOrg(request);
        MockTable &items = database->table(QStringLiteral("menu_items"));
        const MockRows sizes
            = database->table(QStringLiteral("item_sizes")).where([&](const json::object &size) {
                  // A size whose item is gone or no longer live is dropped, which keeps it out of
                  // both counts of a base.
                  const MockRow item = items.find(textAt(size, "menu_item_id"));
                  return item && isLive(*item);
              });
        MockRowQuery query;
        query.filters["org_id"] = jsonString(org);
        query.where = [](const json::object &row) { return isLive(row); };
        query.sort = QStringLiteral("name");
        json::array out;
        for (const MockRow &base : database->table(QStringLiteral("recipe_bases")).query(query))
            out.push_back(recipeBaseOut(*base, *shared, sizes));
        return MockResponse::ok(out);
    });
}

} // namespace velto::mock::menu
