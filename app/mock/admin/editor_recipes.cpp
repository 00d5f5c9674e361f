// The onboarding's option and size recipes when no other area answers them: the quantity the
// client gives is what ends up in the product, in any unit of the ingredient's kind; what is
// stored is the gross quantity in the ingredient's own unit.
#include "mock/admin/editor_backend.h"

#include "mock/response.h"

#include <array>
#include <charconv>
#include <cmath>
#include <set>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// The table that putSizeRecipe rewrites and recipeOutOf reads; option recipes are not in it but
// inside their group's row.
const QString kLines = QStringLiteral("size_recipe_lines");

// A unit that quantities can be converted from or to. The factor says how many of its kind's unit
// with factor 1.0 make up one of it, so two units of the same kind convert by the ratio of their
// factors.
struct UnitFactor
{
    std::u16string_view unit;
    int kind; // mass, volume, count
    double factor;
};

constexpr std::array<UnitFactor, 5> kUnits{
    {{u"g", 0, 1.0}, {u"kg", 0, 1000.0}, {u"ml", 1, 1.0}, {u"l", 1, 1000.0}, {u"pcs", 2, 1.0}}};

// The match is exact and case-sensitive, so "KG" gives nullptr. The returned pointer leads into
// the constant table and stays valid for the whole run.
const UnitFactor *unitOf(const QString &unit)
{
    for (const UnitFactor &entry : kUnits)
        if (QStringView(unit) == entry.unit)
            return &entry;
    return nullptr;
}

// The quantity's text as the service prints a real: its shortest round-trip form.
QString realText(double value)
{
    // Fixed notation writes out every zero: 5e-324 takes "0." and 324 digits, so 400 characters
    // leave room.
    std::array<char, 400> buffer{}; // fixed notation of any double
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed)
                         .ptr;
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

// The text a size recipe line stores its quantity as.
QString quantityText(double value)
{
    // A whole number goes through qint64, so 250.0 gives "250" and -0.0 gives "0" where realText
    // would give "-0". The bound stays below 2^53, which keeps the cast lossless.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9.0e15)
        return QString::number(static_cast<qint64>(value));
    return realText(value);
}

// Converts by way of the two factors: 2 kg for a base unit of g is 1000 * 2 / 1 = 2000, and 250 ml
// for l is 1 * 250 / 1000 = 0.25. Both units must be in kUnits and be of the same kind.
double toBase(const QString &unit, const QString &baseUnit, double quantity)
{
    const UnitFactor *from = unitOf(unit);
    const UnitFactor *to = unitOf(baseUnit);
    // The pointers are used right after this test, which relies on bad() not returning.
    if (!from || !to || from->kind != to->kind)
        EditorMenuBackend::bad(QStringLiteral("cannot convert %1 to %2").arg(unit, baseUnit));
    // Multiplying by 1000 before rounding and dividing afterwards keeps three decimals.
    const double result = std::round(from->factor * quantity / to->factor * 1000) / 1000;
    // A positive amount must not turn into nothing: 0.4 g for a base unit of kg rounds to 0 and is
    // refused, while 0.6 g becomes 0.001. A quantity of 0 passes this test.
    if (quantity > 0 && !(result > 0))
        EditorMenuBackend::bad(
            QStringLiteral("quantity %1 %2 is too small for base unit %3 (rounds to 0)")
                .arg(realText(quantity), unit, baseUnit));
    return result;
}

// The gross quantity to store; a client sending back the usable quantity it was shown keeps
// the stored one instead of drifting through repeated rounding.
double stored(const EditorMenuBackend &backend, const QString &ingredientId, const QString &unit,
              const QString &baseUnit, std::optional<double> previous, double quantity)
{
    // Converted before the earlier quantity is considered, so an unknown unit, a unit of another
    // kind or a too small amount is refused even when the stored value could have been kept.
    const double base = toBase(unit, baseUnit, quantity);
    const std::optional<double> yield = backend.ingredientNumber(ingredientId, "yield_pct");
    // Both sides are in the base unit, so the unit the client chose does not matter. If usableQty
    // turns a stored 125 g into 100, then 100 g and 0.1 kg both return 125 unchanged.
    if (previous && backend.rules().usableQty(*previous, yield) == base)
        return *previous;
    const std::optional<double> density
        = backend.ingredientNumber(ingredientId, "density_g_per_ml");
    // This takes the quantity in the client's unit, not the converted one. When the rules give no
    // result, the plain conversion is stored.
    return backend.rules().recipeBaseQty(quantity, unit, baseUnit, density, yield).value_or(base);
}

// The organisation's live ingredient; refused otherwise.
json::object linkedIngredient(const EditorMenuBackend &backend, const QString &org,
                              const QString &id)
{
    // Unknown, foreign and deleted ingredients get the same message, so the reply does not tell
    // them apart. The row is returned as a copy, and changes to it do not reach the table.
    const MockRow row = backend.table(QStringLiteral("org_ingredients")).find(id);
    if (!row || mockField(*row, "org_id") != org || !mockUnset(*row, "deleted_at"))
        EditorMenuBackend::bad(
            QStringLiteral("Linked ingredient not found in this organization's catalog"));
    return *row;
}

// Being marked noreturn lets callers use the pointers they have just tested without a further
// branch.
[[noreturn]] void invalidLine()
{
    EditorMenuBackend::bad(QStringLiteral("Json deserialize error: invalid recipe line"));
}

// Replaces the option's whole recipe: an ingredient that is not sent is dropped, and an empty
// array clears it. The new lines are gathered apart and assigned after the loop, so a refusal
// halfway leaves the stored recipe as it was.
MockResponse putOptionRecipe(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    // The option has to be looked up before the organisation check, because the organisation is
    // read from its group.
    auto [group, option] = backend.option(request.param(QStringLiteral("oid")));
    const QString org = mockField(*group, "org_id");
    request.requireSameOrg(org);
    const std::optional<json::value> &body = request.body();
    if (!body || !body->is_array())
        EditorMenuBackend::bad(QStringLiteral("Json deserialize error: expected a sequence"));
    // The earlier lines are needed to recognise unchanged quantities. A recipe that is absent or
    // not an array counts as having none.
    const json::value *current = option->if_contains("recipe");
    const json::array previousLines
        = current && current->is_array() ? current->get_array() : json::array{};
    // The key is ingredient and label together: flour may appear once for "Small" and once for
    // "Large", but not twice for "Small" or twice without a label.
    std::set<std::pair<QString, std::optional<QString>>> seen;
    json::array lines;
    json::array out;
    for (const json::value &entry : body->get_array()) {
        const json::object *line = entry.if_object();
        // Presence is tested before at(), which throws on a missing key.
        if (!line || !line->contains("ingredient_id") || !line->at("ingredient_id").is_string()
            || !line->contains("quantity") || !line->at("quantity").is_number()
            || !line->contains("unit") || !line->at("unit").is_string())
            invalidLine();
        const QString ingredientId = mockField(*line, "ingredient_id");
        // A label of blanks only counts as no label, and " Large " is the same as "Large" in the
        // duplicate check and in the search for the earlier line.
        const QString trimmed = mockField(*line, "size_label").trimmed();
        const std::optional<QString> label
            = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
        if (!seen.emplace(ingredientId, label).second)
            EditorMenuBackend::bad(QStringLiteral("Duplicate ingredient in option recipe"));
        const json::object ingredient = linkedIngredient(backend, org, ingredientId);
        std::optional<double> previous;
        for (const json::value &old : previousLines) {
            const json::object *was = old.if_object();
            const QString wasLabel = was ? mockField(*was, "size_label") : QString();
            // An earlier quantity counts only for the same ingredient under the same label;
            // otherwise the amount for "Small" could be kept for "Large".
            if (was && mockField(*was, "ingredient_id") == ingredientId
                && (wasLabel.isEmpty() ? std::nullopt : std::optional(wasLabel)) == label) {
                previous = EditorMenuBackend::quantityOf(was->if_contains("quantity"));
                break;
            }
        }
        const QString unit = mockField(ingredient, "unit");
        const double quantity = stored(backend, ingredientId, mockField(*line, "unit"), unit,
                                       previous, line->at("quantity").to_number<double>());
        const json::value labelValue = label ? json::value(jsonString(*label)) : nullptr;
        // The stored line also holds the ingredient's name and the usable quantity as they are at
        // this save; the reply leaves both out.
        json::object kept;
        kept["ingredient_id"] = jsonString(ingredientId);
        kept["ingredient_name"] = mockValueOrNull(ingredient, "name");
        kept["quantity"] = quantity;
        kept["usable_quantity"] = backend.rules().usableQty(
            quantity, backend.ingredientNumber(ingredientId, "yield_pct"));
        kept["unit"] = jsonString(unit);
        kept["size_label"] = labelValue;
        lines.push_back(std::move(kept));
        out.push_back(json::object{{"ingredient_id", jsonString(ingredientId)},
                                   {"quantity", quantity},
                                   {"unit", jsonString(unit)},
                                   {"size_label", labelValue}});
    }
    (*option)["recipe"] = std::move(lines);
    // The recipe was assigned straight into the option and not through a method of the table, so
    // the table is told of the change here.
    backend.table(QStringLiteral("modifier_groups")).changed();
    return MockResponse::ok(out);
}

// Replaces all recipe lines of one size. Every line is checked and its row built before the table
// is touched, so a refused request changes nothing.
MockResponse putSizeRecipe(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    const QString sizeId = request.param(QStringLiteral("size_id"));
    // The organisation comes from the item the size points to. A missing size, a missing item and
    // a deleted item all end in the same reply.
    const MockRow size = backend.table(QStringLiteral("item_sizes")).find(sizeId);
    const MockRow item = size ? backend.table(QStringLiteral("menu_items"))
                                    .find(mockValueText(mockValueOrNull(*size, "menu_item_id")))
                              : nullptr;
    if (!item || !mockUnset(*item, "deleted_at"))
        request.fail(MockResponse::notFound(QStringLiteral("Size not found")));
    const QString org = mockField(*item, "org_id");
    request.requireSameOrg(org);
    const json::value *given = request.json().if_contains("lines");
    if (!given || !given->is_array())
        request.badRequest(QStringLiteral("Json deserialize error: missing field `lines`"));
    const json::array &lines = given->get_array();
    // Duplicates are sought in a pass of their own, ahead of the other line checks. An entry
    // without an id counts as "null", so two such entries are reported as duplicates, not as
    // invalid lines.
    std::set<QString> distinct;
    for (const json::value &line : lines) {
        const json::object *object = line.if_object();
        const json::value *id = object ? object->if_contains("ingredient_id") : nullptr;
        if (!distinct.insert(id ? mockValueText(*id) : QStringLiteral("null")).second)
            EditorMenuBackend::bad(QStringLiteral("Duplicate ingredient in recipe"));
    }
    MockTable &table = backend.table(kLines);
    // Collected before the old lines are removed, since they hold the earlier quantities.
    const MockRows before = table.where(
        [&sizeId](const json::object &row) { return mockField(row, "size_id") == sizeId; });
    std::vector<json::object> rows;
    std::int64_t position = 0;
    for (const json::value &entry : lines) {
        const json::object *line = entry.if_object();
        if (!line)
            invalidLine();
        const json::value *id = line->if_contains("ingredient_id");
        const QString ingredientId = id ? mockValueText(*id) : QStringLiteral("null");
        const json::object ingredient = linkedIngredient(backend, org, ingredientId);
        // A quantity that is not a number has no stored form: refused like a line that is not one.
        const json::value *quantity = line->if_contains("quantity");
        if (!quantity || !quantity->is_number())
            invalidLine();
        const json::value *unit = line->if_contains("unit");
        std::optional<double> previous;
        for (const MockRow &old : before)
            if (mockField(*old, "ingredient_id") == ingredientId) {
                previous = EditorMenuBackend::quantityOf(old->if_contains("quantity"));
                break;
            }
        const QString baseUnit = mockField(ingredient, "unit");
        const double kept
            = stored(backend, ingredientId, unit ? mockValueText(*unit) : QStringLiteral("null"),
                     baseUnit, previous, quantity->to_number<double>());
        json::object row;
        // Each save gives every line a new id, even when nothing about the line changed.
        row["id"] = jsonString(backend.db().newId(kLines));
        row["size_id"] = jsonString(sizeId);
        row["menu_item_id"] = mockValueOrNull(*item, "id");
        row["ingredient_id"] = jsonString(ingredientId);
        // Stored as text, such as "0.25" or "250", unlike an option recipe's number; quantityOf
        // reads it back.
        row["quantity"] = jsonString(quantityText(kept));
        row["unit"] = jsonString(baseUnit);
        row["source"] = "own";
        row["sort"] = position++;
        rows.push_back(std::move(row));
    }
    // Old lines go first: the new ones carry the same size_id and would be removed with them if
    // inserted earlier.
    table.removeWhere(
        [&sizeId](const json::object &row) { return mockField(row, "size_id") == sizeId; });
    table.insertAll(std::move(rows));
    // Raised before the reply is built, so catalog_revision below already reflects this save.
    backend.bumpRevision();
    json::object out = recipeOutOf(backend, sizeId);
    out["size_id"] = jsonString(sizeId);
    out["catalog_revision"] = backend.revision();
    return MockResponse::ok(out);
}

} // namespace

// Builds a size's recipe from the stored lines and joins each to its ingredient for name, cost and
// yield. It checks neither the size nor the caller; an unknown size gives an empty recipe.
json::object recipeOutOf(const EditorMenuBackend &backend, const QString &sizeId)
{
    MockTable &ingredients = backend.table(QStringLiteral("org_ingredients"));
    json::array recipe;
    bool incomplete = false;
    std::int64_t total = 0;
    for (const MockRow &line : backend.table(kLines).where(
             [&sizeId](const json::object &row) { return mockField(row, "size_id") == sizeId; })) {
        const QString ingredientId = mockValueText(mockValueOrNull(*line, "ingredient_id"));
        const MockRow ingredient = ingredients.find(ingredientId);
        const double quantity = EditorMenuBackend::quantityOf(line->if_contains("quantity"));
        // Deletion is not looked at here, so a deleted ingredient still lends its name and cost
        // while its row exists. Without a row the name is empty and the cost unknown.
        const std::optional<double> cost
            = ingredient ? mockNumber(*ingredient, "cost_per_unit") : std::nullopt;
        json::object out;
        out["id"] = mockValueOrNull(*line, "id");
        out["ingredient_id"] = mockValueOrNull(*line, "ingredient_id");
        out["ingredient_name"]
            = jsonString(ingredient ? mockField(*ingredient, "name") : QString());
        out["quantity"] = mockValueOrNull(*line, "quantity");
        out["usable_quantity"] = jsonString(quantityText(backend.rules().usableQty(
            quantity, backend.ingredientNumber(ingredientId, "yield_pct"))));
        out["unit"] = mockValueOrNull(*line, "unit");
        if (cost) {
            // Each line is rounded before it is added, so the total equals the sum of the costs
            // shown: two lines of 1.5 * 3 = 4.5 count 5 each and make 10, not 9.
            const std::int64_t lineCost = std::llround(*cost * quantity);
            out["line_cost_piastres"] = lineCost;
            total += lineCost;
        } else {
            out["line_cost_piastres"] = nullptr;
            incomplete = true;
        }
        out["size_label"] = nullptr;
        out["source"] = mockUnset(*line, "source") ? json::value("own") : line->at("source");
        recipe.push_back(std::move(out));
    }
    json::object result;
    // A partial sum is not given out: lines of 120, 80 and one without a cost yield null, not 200.
    // An empty recipe also yields null, but with cost_incomplete false.
    result["cost_piastres"]
        = !recipe.empty() && !incomplete ? json::value(total) : json::value(nullptr);
    result["cost_incomplete"] = incomplete;
    result["recipe"] = std::move(recipe);
    return result;
}

// Covers the size recipe alone; the option recipe has its own function below. The name in braces
// must match the one putSizeRecipe reads.
void registerRecipeFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend)
{
    registerIfFree(server, QStringLiteral("PUT"),
                   QStringLiteral("/menu-item-sizes/{size_id}/recipe"),
                   answerOn(backend, putSizeRecipe));
}

void registerOptionRecipeFallback(MockServer &server, std::shared_ptr<EditorMenuBackend> backend)
{
    registerIfFree(server, QStringLiteral("PUT"), QStringLiteral("/modifier-options/{oid}/recipe"),
                   answerOn(backend, putOptionRecipe));
}

} // namespace velto::mock::admin
