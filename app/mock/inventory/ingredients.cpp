/*
 * Answers the ingredient catalogue operations of the mock server from MockDb tables: listing
 * ingredients and categories, creating, editing and deleting an ingredient, and setting a branch's
 * pars. A write handler first checks the capability, the organisation and the body and touches the
 * tables afterwards, so a refused request leaves no half-made change. The refusals (badRequest,
 * conflict, notFound) are relied on not to return, since the code after them dereferences what
 * they have just ruled out. Catalogue rows are answered through ingredientAnswer, which joins
 * category and supplier names onto a copy. A unit change also rewrites branch stock and movements
 * through convertIngredientUnit.
 */
#include "mock/inventory/ingredients.h"

#include "mock/inventory/handlers.h"
#include "mock/inventory/shared_reads.h"

#include "mock/db.h"
#include "mock/recipe_seed.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <algorithm>
#include <cmath>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::has;
using selling::textAt;

namespace {

const QString kCatalogTable = QStringLiteral("org_ingredients");
const QString kCategoriesTable = QStringLiteral("ingredient_categories");
constexpr std::string_view kTextKeys[]
    = {"name", "unit", "category_id", "supplier_id", "description", "pack_unit"};
// Also consulted by updateIngredient, which copies a clearable key as a number when it is listed
// here and as it stands otherwise. A new clearable numeric field therefore belongs in this list
// and in kClearableKeys.
constexpr std::string_view kNumberKeys[]
    = {"cost_per_unit", "pack_size", "yield_pct", "density_g_per_ml"};
// What a null clears on an edit; a null category files the ingredient under the default one.
constexpr std::string_view kClearableKeys[]
    = {"description",      "pack_unit",   "pack_size",    "yield_pct",
       "density_g_per_ml", "supplier_id", "cost_per_unit"};

// A body value of the wrong JSON type is refused before anything is read or written.
void checkBodyTypes(const MockRequest &request, const json::object &body)
{
    // Absent and null both pass here, because for a clearable key they mean different things on an
    // edit: absent leaves the field alone, null empties it.
    for (const std::string_view key : kTextKeys) {
        const json::value *value = body.if_contains(key);
        if (value && !value->is_null() && !value->is_string())
            request.badRequest(QStringLiteral("%1 must be text").arg(QLatin1String(key)));
    }
    for (const std::string_view key : kNumberKeys) {
        const json::value *value = body.if_contains(key);
        if (value && !value->is_null() && !value->is_number())
            request.badRequest(QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
    }
    const json::value *active = body.if_contains("is_active");
    if (active && !active->is_null() && !active->is_bool())
        request.badRequest(QStringLiteral("is_active must be true or false"));
    // is_number covers integers as well as doubles, so 5 and 5.0 are read alike. Zero is accepted
    // as a cost.
    const json::value *cost = body.if_contains("cost_per_unit");
    if (cost && cost->is_number() && cost->to_number<double>() < 0)
        request.badRequest(QStringLiteral("cost_per_unit must be zero or more"));
}

// Refuses a unit that unitMeasure does not know. An absent value, a null or a non-string fails
// too, which makes the unit required on a create; an edit calls this only when the body carries
// one. The match is exact, so KG is refused where kg passes.
void validateUnit(const MockRequest &request, const json::value *unit)
{
    if (!unit || !unit->is_string()
        || !unitMeasure(
            QString::fromUtf8(unit->get_string().data(), qsizetype(unit->get_string().size()))))
        request.badRequest(QStringLiteral("Unit must be one of: g, kg, ml, l, pcs"));
}

// A supplier of another organisation is refused in the same words as an id that does not exist. A
// body that names no supplier passes, so a create can go without one and an edit can clear it.
void requireSupplierInOrg(const MockRequest &request, MockDb &db, const json::object &body,
                          const QString &org)
{
    if (!has(body, "supplier_id"))
        return;
    const MockRow supplier
        = db.table(QStringLiteral("suppliers")).find(textAt(body, "supplier_id"));
    if (!supplier || textAt(*supplier, "org_id") != org)
        request.badRequest(QStringLiteral("Supplier does not belong to this organization"));
}

// The same rule as for suppliers, against the category table. A body without a category passes: a
// create then falls back to generalCategory, and an edit keeps the old category or, on a null,
// moves to the general one.
void requireCategoryInOrg(const MockRequest &request, MockDb &db, const json::object &body,
                          const QString &org)
{
    if (!has(body, "category_id"))
        return;
    const MockRow category = db.table(kCategoriesTable).find(textAt(body, "category_id"));
    if (!category || textAt(*category, "org_id") != org)
        request.badRequest(QStringLiteral("Category does not belong to this organization"));
}

// Callers pass the name already trimmed. The comparison is exact, so Salt and salt can stand side
// by side, and so can the same name in two organisations. The id in except is that of the
// ingredient being edited, so saving it under its own name is no conflict; a create passes an
// empty one.
void requireUniqueIngredientName(const MockRequest &request, MockDb &db, const QString &org,
                                 const QString &name, const QString &except)
{
    for (const MockRow &row : db.table(kCatalogTable).rows()) {
        if (textAt(*row, "org_id") == org && textAt(*row, "name") == name
            && textAt(*row, "id") != except)
            request.conflict(
                QStringLiteral("An ingredient with this name already exists in the catalog"));
    }
}

// The organisation's default category, made when it has none.
QString generalCategory(MockDb &db, const QString &org)
{
    // Matched by slug and not by name, so a default category whose name has changed is still found
    // and no second one is made.
    MockTable &categories = db.table(kCategoriesTable);
    if (const MockRow found = categories.firstWhere([&](const json::object &row) {
            return textAt(row, "org_id") == org && textAt(row, "slug") == u"general";
        }))
        return textAt(*found, "id");
    // Reached when the organisation has no such row. Because the lookup can end in a write,
    // callers must finish their checks before they call it.
    json::object row;
    row["id"] = jsonString(db.newId(kCategoriesTable));
    row["org_id"] = jsonString(org);
    row["slug"] = "general";
    row["name"] = "General";
    row["sort_order"] = 0;
    row["is_packaging"] = false;
    return textAt(categories.insert(std::move(row)), "id");
}

// The ingredient with its category's current key and name and its supplier's name.
json::object ingredientAnswer(MockDb &db, const json::object &row)
{
    // A copy, so the joined names below stay out of the stored row and a later rename of the
    // category or supplier shows in the next answer.
    json::object out = row;
    // When the category id finds nothing, the copy keeps the slug and name the row itself holds,
    // which are null for an ingredient made by createIngredient.
    if (const MockRow category = db.table(kCategoriesTable).find(textAt(row, "category_id"))) {
        out["category_slug"] = category->at("slug");
        out["category_name"] = category->at("name");
    }
    const MockRow supplier
        = has(row, "supplier_id")
              ? db.table(QStringLiteral("suppliers")).find(textAt(row, "supplier_id"))
              : MockRow();
    // Set in both cases, so the key is in the answer even without a supplier.
    out["supplier_name"] = supplier ? supplier->at("name") : json::value(nullptr);
    return out;
}

// Returns a copy of the row, so the caller can go on reading the old values while the tables
// change; updateIngredient converts the cost from it. An ingredient of another organisation gets
// the same answer as an unknown id.
json::object ingredientOfOrg(const MockRequest &request, MockDb &db, const QString &org)
{
    const MockRow row = db.table(kCatalogTable).find(request.param(QStringLiteral("id")));
    if (!row || textAt(*row, "org_id") != org)
        request.notFound(QStringLiteral("Ingredient not found"));
    return *row;
}

// Every stored figure of the ingredient in the new unit: quantities ÷ r, costs × r.
void convertIngredientUnit(MockDb &db, const QString &ingredientId, const QString &unit,
                           double ratio, json::object &changes, const json::object &stored)
{
    // The ratio is the new unit's size over the old one's. From g to kg it is 1000 / 1 = 1000:
    // 2500 g on hand times 1/1000 is 2.5 kg, and a cost of 0.35 per g times 1000 is 350 per kg. A
    // value that is absent or not a number becomes null rather than 0, so an unset par stays
    // unset.
    const auto scaled = [](const json::value *value, double factor, int places) {
        return value && value->is_number()
                   ? json::value(roundPlaces(places, value->to_number<double>() * factor))
                   : json::value(nullptr);
    };
    // Rows of all branches are converted, since the unit belongs to the organisation's ingredient
    // and not to a branch.
    MockTable &stock = db.table(QStringLiteral("branch_stock"));
    for (const MockRow &row : stock.rows()) {
        if (textAt(*row, "org_ingredient_id") != ingredientId)
            continue;
        for (const char *key : {"on_hand", "par_min", "par_max"})
            (*row)[key] = scaled(row->if_contains(key), 1 / ratio, 3);
        (*row)["cost_per_unit"] = scaled(row->if_contains("cost_per_unit"), ratio, 2);
    }
    // The rows were edited in place and not through update, so the table is told here, once after
    // the loop.
    stock.changed();
    MockTable &movements = db.table(QStringLiteral("stock_movements"));
    // Only the ingredient's movements are made live.
    for (const MockRow &row : movements.where([&](const json::object &movement) {
             return textAt(movement, "org_ingredient_id") == ingredientId;
         })) {
        for (const char *key : {"quantity", "balance_after"})
            (*row)[key] = scaled(row->if_contains(key), 1 / ratio, 3);
        (*row)["unit"] = jsonString(unit);
    }
    movements.changed();
    // The ingredient's own cost is not written here but handed back in changes, so that
    // updateIngredient stores it together with the new unit.
    changes["cost_per_unit"] = scaled(stored.if_contains("cost_per_unit"), ratio, 2);
}

MockResponse createIngredient(MockDb &db, const MockRequest &request)
{
    request.requireCap("inventory.items.create");
    const QString org = request.param(QStringLiteral("org_id"));
    request.requireSameOrg(org);
    const json::object &body = request.json();
    checkBodyTypes(request, body);
    validateUnit(request, body.if_contains("unit"));
    // Trimmed before the empty check and the uniqueness check, so a name sent with spaces around
    // it is compared and stored without them, and one made of spaces alone is refused.
    const QString name = textAt(body, "name").trimmed();
    if (name.isEmpty())
        request.badRequest(QStringLiteral("name cannot be empty"));
    requireSupplierInOrg(request, db, body, org);
    requireCategoryInOrg(request, db, body, org);
    requireUniqueIngredientName(request, db, org, name, QString());
    // Every check is behind; the default category is made only now.
    const QString category
        = has(body, "category_id") ? textAt(body, "category_id") : generalCategory(db, org);
    json::object row;
    row["id"] = jsonString(db.newId(kCatalogTable));
    row["org_id"] = jsonString(org);
    row["name"] = jsonString(name);
    // The lookup cannot fail here: validateUnit has already refused a body without a unit.
    row["unit"] = body.at("unit");
    row["category_id"] = jsonString(category);
    // Stored as null on purpose of reading: ingredientAnswer fills both from the category row each
    // time the ingredient is answered.
    row["category_slug"] = nullptr;
    row["category_name"] = nullptr;
    row["description"] = mockValueOrNull(body, "description");
    row["cost_per_unit"] = mockNumberOrNull(body, "cost_per_unit");
    row["supplier_id"] = mockValueOrNull(body, "supplier_id");
    row["pack_unit"] = mockValueOrNull(body, "pack_unit");
    for (const char *key : {"pack_size", "yield_pct", "density_g_per_ml"})
        row[key] = mockNumberOrNull(body, key);
    row["is_active"] = true;
    const json::object &made = db.table(kCatalogTable).insert(std::move(row));
    return MockResponse::created(ingredientAnswer(db, made));
}

// A partial edit: a field the body leaves out keeps its stored value. The new values collect in
// changes and reach the catalogue row in a single update at the end, after the stock and movement
// rows have been converted.
MockResponse updateIngredient(MockDb &db, const MockRequest &request)
{
    request.requireCap("inventory.adjust");
    const QString org = request.param(QStringLiteral("org_id"));
    request.requireSameOrg(org);
    const json::object &body = request.json();
    checkBodyTypes(request, body);
    if (has(body, "unit"))
        validateUnit(request, body.if_contains("unit"));
    requireSupplierInOrg(request, db, body, org);
    requireCategoryInOrg(request, db, body, org);
    const json::object stored = ingredientOfOrg(request, db, org);
    const QString id = textAt(stored, "id");
    const QString unit = has(body, "unit") ? textAt(body, "unit") : textAt(stored, "unit");
    // A body may repeat the current unit. That counts as no change, so nothing is converted and a
    // cost may be sent along with it.
    const bool unitChanged = unit != textAt(stored, "unit");
    std::optional<double> ratio;
    if (unitChanged) {
        // Without this refusal the cost from the body would replace the converted one in the loop
        // over the clearable keys, and nothing would tell which of the two units it was meant in.
        if (has(body, "cost_per_unit"))
            request.badRequest(QStringLiteral(
                "Change the unit and the cost in separate requests — the cost is converted "
                "automatically when the unit changes."));
        const auto from = unitMeasure(textAt(stored, "unit"));
        const auto to = unitMeasure(unit);
        // This also refuses when the stored unit is not one of the five, as there is no factor to
        // convert from. The count measure has a single unit, so an ingredient kept in pcs cannot
        // change to another.
        if (!from || !to || from->first != to->first)
            request.badRequest(QStringLiteral(
                "A unit can only change within the same measure: g ↔ kg or ml ↔ l."));
        // New size over old size: kg to g gives 1 / 1000 = 0.001, ml to l gives 1000 / 1 = 1000.
        ratio = to->second / from->second;
    }
    json::object changes;
    if (body.contains("name")) {
        // Unlike a create, an edit stores a name that trims to nothing, as the service does.
        const QString name = textAt(body, "name").trimmed();
        requireUniqueIngredientName(request, db, org, name, id);
        changes["name"] = jsonString(name);
    }
    // Every check is behind: from here the edit writes.
    if (ratio)
        convertIngredientUnit(db, id, unit, *ratio, changes, stored);
    if (has(body, "unit"))
        changes["unit"] = jsonString(unit);
    // Three cases: absent keeps the category, an id sets the one checked above, and a null files
    // the ingredient under the general category. The last may create that category, so it has to
    // stay behind the checks.
    if (body.contains("category_id"))
        changes["category_id"] = has(body, "category_id")
                                     ? body.at("category_id")
                                     : json::value(jsonString(generalCategory(db, org)));
    if (has(body, "is_active"))
        changes["is_active"] = body.at("is_active");
    for (const std::string_view key : kClearableKeys) {
        // Presence is what counts here, not a value: a key sent as null has to get through so that
        // the field is emptied.
        if (!body.contains(key))
            continue;
        const bool number = std::find(std::begin(kNumberKeys), std::end(kNumberKeys), key)
                            != std::end(kNumberKeys);
        changes[key] = number ? mockNumberOrNull(body, key) : body.at(key);
    }
    return MockResponse::ok(ingredientAnswer(db, db.table(kCatalogTable).update(id, changes)));
}

// Refused while any branch has a quantity other than zero, and a negative balance counts as well.
// Stock rows at zero do not block the delete, and the handler itself takes out just the catalogue
// row.
MockResponse deleteIngredient(MockDb &db, const MockRequest &request)
{
    request.requireCap("inventory.items.delete");
    const QString org = request.param(QStringLiteral("org_id"));
    request.requireSameOrg(org);
    const QString id = textAt(ingredientOfOrg(request, db, org), "id");
    for (const MockRow &row : db.table(QStringLiteral("branch_stock")).rows()) {
        const json::value *onHand = row->if_contains("on_hand");
        if (textAt(*row, "org_ingredient_id") == id && onHand && onHand->is_number()
            && onHand->to_number<double>() != 0)
            request.conflict(QStringLiteral(
                "Ingredient still has stock at a branch. Count or waste it to zero first."));
    }
    db.table(kCatalogTable).remove(id);
    return MockResponse::empty();
}

// Sets both pars of one ingredient at one branch and makes the stock row if the branch has none.
// The two values come from the body alone, so a call that sends one par does not keep the old
// value of the other.
MockResponse setParLevels(MockDb &db, const MockRequest &request)
{
    const QString branchId = request.param(QStringLiteral("branch_id"));
    request.requireCap("inventory.adjust", branchId);
    const MockRow branch = db.table(QStringLiteral("branches")).find(branchId);
    if (!branch)
        request.notFound(QStringLiteral("Branch not found"));
    // The organisation is known only from the branch row, which is why the branch is looked up
    // before this check.
    request.requireSameOrg(textAt(*branch, "org_id"));
    request.requireBranch(branchId);
    const QString ingredientId = request.param(QStringLiteral("org_ingredient_id"));
    const MockRow ingredient = db.table(kCatalogTable).find(ingredientId);
    if (!ingredient || textAt(*ingredient, "org_id") != textAt(*branch, "org_id"))
        request.badRequest(QStringLiteral("Ingredient not found in this organization's catalog"));
    const json::object &body = request.json();
    for (const char *key : {"par_min", "par_max"}) {
        const json::value *value = body.if_contains(key);
        if (value && !value->is_null() && !value->is_number())
            request.badRequest(QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
    }
    const json::value min = mockNumberOrNull(body, "par_min");
    const json::value max = mockNumberOrNull(body, "par_max");
    if ((min.is_double() && min.get_double() < 0) || (max.is_double() && max.get_double() < 0))
        request.badRequest(QStringLiteral("Par levels cannot be negative"));
    // Compared only when both are set, and equal pars are allowed: min 5 with max 5 or with no max
    // passes, min 5 with max 3 is refused.
    if (min.is_double() && max.is_double() && min.get_double() > max.get_double())
        request.badRequest(QStringLiteral("Max par must be at least the min par"));
    MockTable &stock = db.table(QStringLiteral("branch_stock"));
    const MockRow held = stock.firstWhere([&](const json::object &row) {
        return textAt(row, "branch_id") == branchId
               && textAt(row, "org_ingredient_id") == ingredientId;
    });
    // An existing row gets only its pars changed; its quantity and cost are left out of the
    // update.
    if (held) {
        json::object pars;
        pars["par_min"] = min;
        pars["par_max"] = max;
        (void)stock.update(textAt(*held, "id"), pars);
    } else {
        json::object made;
        made["id"] = jsonString(db.newId(QStringLiteral("branch_stock")));
        made["branch_id"] = jsonString(branchId);
        made["org_ingredient_id"] = jsonString(ingredientId);
        // A row made here stands for an ingredient the branch does not hold yet: nothing on hand,
        // and no cost, count or movement to show.
        made["on_hand"] = 0.0;
        made["par_min"] = min;
        made["par_max"] = max;
        made["cost_per_unit"] = nullptr;
        made["last_counted_at"] = nullptr;
        made["last_movement_at"] = nullptr;
        (void)stock.insert(std::move(made), false);
    }
    return MockResponse::ok(branchStockEntry(db, branchId, ingredientId).value_or(json::object()));
}

} // namespace

// Scales up, rounds to a whole number and scales back. For 2 places 12.346 becomes 1234.6, then
// 1235, then 12.35.
double roundPlaces(int places, double x)
{
    const double scale = std::pow(10.0, places);
    return std::round(x * scale) / scale;
}

// Two units convert into each other when their measures are equal, and the quotient of their
// factors is then the ratio between them. Callers must compare the measures first: kg and l both
// have the factor 1000 but nothing in common.
std::optional<std::pair<QString, double>> unitMeasure(const QString &unit)
{
    if (unit == u"g")
        return std::pair{QStringLiteral("weight"), 1.0};
    if (unit == u"kg")
        return std::pair{QStringLiteral("weight"), 1000.0};
    if (unit == u"ml")
        return std::pair{QStringLiteral("volume"), 1.0};
    if (unit == u"l")
        return std::pair{QStringLiteral("volume"), 1000.0};
    if (unit == u"pcs")
        return std::pair{QStringLiteral("count"), 1.0};
    return std::nullopt;
}

// The handlers keep a raw pointer to db, so db has to live for as long as they can be called.
void registerIngredientsMocks(const MockRoutes &server, MockDb &db)
{
    MockDb *database = &db;
    server.onOperation("list_catalog", [database](const MockRequest &request) {
        request.requireCap("inventory.read");
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        MockRowQuery query;
        query.filters["org_id"] = jsonString(org);
        query.sort = QStringLiteral("name");
        json::array out;
        for (const MockRow &row : database->table(kCatalogTable).query(query))
            out.push_back(ingredientAnswer(*database, *row));
        return MockResponse::ok(out);
    });
    server.onOperation("list_ingredient_categories", [database](const MockRequest &request) {
        request.requireCap("inventory.read");
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        MockRowQuery query;
        query.filters["org_id"] = jsonString(org);
        MockRows categories = database->table(kCategoriesTable).query(query);
        // By sort order, then by name.
        std::stable_sort(
            categories.begin(), categories.end(), [](const MockRow &a, const MockRow &b) {
                const int order
                    = compareJson(a->if_contains("sort_order"), b->if_contains("sort_order"));
                if (order != 0)
                    return order < 0;
                return compareJson(a->if_contains("name"), b->if_contains("name")) < 0;
            });
        MockTable &ingredients = database->table(kCatalogTable);
        json::array out;
        for (const MockRow &row : categories) {
            const QString id = textAt(*row, "id");
            std::int64_t count = 0;
            // Counted on each call by going through the whole catalogue, whether an ingredient is
            // active or not. A category without ingredients is still listed, with 0.
            for (const MockRow &ingredient : ingredients.rows())
                count += textAt(*ingredient, "category_id") == id ? 1 : 0;
            // A copy, so the count goes into the answer and not into the stored category.
            json::object category = *row;
            category["ingredient_count"] = count;
            out.push_back(std::move(category));
        }
        return MockResponse::ok(out);
    });
    server.onOperation("create_catalog_item", [database](const MockRequest &request) {
        return createIngredient(*database, request);
    });
    server.onOperation("update_catalog_item", [database](const MockRequest &request) {
        return updateIngredient(*database, request);
    });
    server.onOperation("delete_catalog_item", [database](const MockRequest &request) {
        return deleteIngredient(*database, request);
    });
    server.onOperation("set_par_levels", [database](const MockRequest &request) {
        return setParLevels(*database, request);
    });
}

// Loads the catalogue rows into the same db that the handlers then read and write.
void registerIngredientCatalogMocks(MockServer &server, MockDb &db)
{
    seed::loadIngredientCatalog(db);
    registerIngredientsMocks(server, db);
}

} // namespace velto::mock::inventory
