/*
 * Fills order lines with the ingredients they use up and what they cost, worked out from the
 * seed's recipes. orderLinesJson looks for an order's lines in order_details, then in orders, and
 * returns a stored list untouched. Only lines that come from the seed pass through withDeductions,
 * which finds the item and size, scales the recipe by the quantity and adds the costs to a copy.
 */
#include "mock/selling/deductions.h"

#include "mock/recipe_seed.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/support.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// The map is built on the first call and holds pointers, not copies, so the seed items must stay
// in place for as long as the program runs. An unknown id gives null.
const seed::SeedItem *seedItemById(const QString &id)
{
    static const QHash<QString, const seed::SeedItem *> byId = [] {
        QHash<QString, const seed::SeedItem *> map;
        for (const seed::SeedItem &item : seed::items())
            map.insert(MockSeed::menuItemId(seedText(item.key)), &item);
        return map;
    }();
    return byId.value(id, nullptr);
}

json::string text(std::string_view value)
{
    return json::string(value);
}

// Quantities are whole in this table except none; write integral values as integers.
json::value number(double value)
{
    // 36.0 is written as 36, while 0.5 stays a double. Below 9e15 a whole double converts to the
    // integer exactly; infinity and NaN fail the first test.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15)
        return static_cast<std::int64_t>(value);
    return value;
}

} // namespace

// Combo lines, lines with a filled snapshot and lines of unknown items come back unchanged. An
// empty snapshot array counts as not filled.
json::object withDeductions(const json::object &line)
{
    if (textAt(line, "line_kind") == QLatin1String("combo"))
        return line;
    if (const json::value *existing = line.if_contains("deductions_snapshot");
        existing && existing->is_array() && !existing->get_array().empty())
        return line;
    const seed::SeedItem *item = seedItemById(textAt(line, "menu_item_id"));
    if (!item)
        return line;

    // Without a label, or with one the item does not list, the first size is used.
    int sizeIndex = 0;
    if (const std::optional<QString> label = optTextAt(line, "size_label")) {
        for (std::size_t i = 0; i < item->sizes.size(); ++i) {
            if (seedText(item->sizes[i].label) == *label) {
                sizeIndex = static_cast<int>(i);
                break;
            }
        }
    }
    sizeIndex = std::clamp(sizeIndex, 0, 9);
    const std::vector<seed::RecipeUse> recipe
        = seed::sizeRecipe(*item, static_cast<std::size_t>(sizeIndex));
    json::object out = line;
    // An item without a recipe has an unknown cost, so the line gets null rather than 0.
    if (recipe.empty()) {
        out["cost_missing"] = true;
        out["line_cost"] = nullptr;
        return out;
    }
    const qint64 quantity = intAt(line, "quantity");
    json::array deductions;
    for (const seed::RecipeUse &entry : recipe) {
        const seed::RecipeIngredient *ingredient = seed::ingredientByKey(entry.ingredient);
        const seed::RecipeCategory *category
            = ingredient ? seed::ingredientCategoryBySlug(ingredient->category) : nullptr;
        // An entry whose ingredient or category is not found gets no row; both pointers are used
        // below.
        if (!ingredient || !category)
            continue;
        // Packaging is deducted but not costed into the line.
        const bool packaging = category->packaging;
        const double amount = entry.quantity * static_cast<double>(quantity);
        json::object d;
        d["ingredient_name"] = text(ingredient->name);
        d["quantity"] = number(amount);
        d["unit"] = text(ingredient->unit);
        d["source"] = packaging ? "packaging" : "recipe";
        d["category"] = text(category->name);
        d["org_ingredient_id"] = jsonString(MenuSeedIds::ingredient(QString::fromUtf8(
            ingredient->key.data(), static_cast<qsizetype>(ingredient->key.size()))));
        // Packaging rows have no "cost" key at all, while an ingredient without a price has a null
        // one.
        if (!packaging)
            d["cost"]
                = ingredient->cost ? number(amount * *ingredient->cost) : json::value(nullptr);
        deductions.push_back(std::move(d));
    }
    out["deductions_snapshot"] = std::move(deductions);
    // The line costs what the ledger and the margin watch say a unit costs, times its quantity.
    const std::optional<qint64> unit
        = seed::menuUnitCost(*item, static_cast<std::size_t>(sizeIndex));
    out["cost_missing"] = !unit;
    if (!unit) {
        out["line_cost"] = nullptr;
        out["unit_cost"] = nullptr;
    } else {
        // A unit cost of 450 and a quantity of 3 give 1350. With quantity 0 the line costs 0 and
        // the unit cost is null.
        out["line_cost"] = *unit * quantity;
        out["unit_cost"] = quantity != 0 ? json::value(*unit) : json::value(nullptr);
    }
    return out;
}

json::array orderLinesJson(MockDb &db, const QString &orderId)
{
    const json::value *items = nullptr;
    if (MockRow details = db.table(QStringLiteral("order_details")).find(orderId))
        items = details->if_contains("items");
    // Copied: reading an order's lines leaves the order as the table holds it.
    std::optional<json::value> orderItems;
    if (!items) {
        orderItems = db.table(QStringLiteral("orders")).valueOf(orderId, "items");
        // Points into orderItems, which is declared outside this block so that it outlives it.
        items = orderItems ? &*orderItems : nullptr;
    }
    // An empty stored array is an answer too and does not fall through to the seed.
    if (items && items->is_array())
        return items->get_array();
    json::array lines;
    for (const json::value &line : db.seed().orderItems(orderId)) {
        if (line.is_object())
            lines.push_back(withDeductions(line.get_object()));
    }
    return lines;
}

} // namespace velto::mock::selling
