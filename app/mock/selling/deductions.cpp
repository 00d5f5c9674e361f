#include "mock/selling/deductions.h"

#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/support.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

constexpr std::array<SellIngredient, 15> kIngredients{{
    {"house_blend", "House espresso blend", "Coffee beans", "g", 95.0},
    {"turkish_coffee", "Turkish coffee with cardamom", "Coffee beans", "g", 90.0},
    {"full_milk", "Full cream milk", "Milk", "ml", 4.2},
    {"oat_milk", "Oat milk", "Milk", "ml", 14.0},
    {"condensed_milk", "Condensed milk", "Dairy", "g", 9.0},
    {"chocolate_sauce", "Chocolate sauce", "Syrups & sauces", "g", 10.0},
    {"pistachio_paste", "Pistachio paste", "Syrups & sauces", "g", std::nullopt},
    {"green_tea", "Green tea leaves", "Tea & botanicals", "g", 60.0},
    {"ice", "Ice", "General", "g", 0.2},
    {"oranges", "Oranges", "Fruit", "g", 3.0},
    {"croissant_dough", "Butter croissant (frozen)", "Bakery stock", "pcs", 1800.0},
    {"cup_12oz", "12oz paper cup", "Packaging", "pcs", 180.0},
    {"hot_lid", "Hot cup lid", "Packaging", "pcs", 60.0},
    {"cup_16oz_clear", "16oz clear cup", "Packaging", "pcs", 220.0},
    {"straw", "Paper straw", "Packaging", "pcs", 40.0},
}};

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
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15)
        return static_cast<std::int64_t>(value);
    return value;
}

} // namespace

std::span<const SellIngredient> sellIngredients()
{
    return kIngredients;
}

const SellIngredient *sellIngredient(std::string_view key)
{
    for (const SellIngredient &ingredient : kIngredients) {
        if (ingredient.key == key)
            return &ingredient;
    }
    return nullptr;
}

std::vector<RecipeEntry> sellRecipe(std::string_view itemKey, std::string_view category,
                                    int sizeIndex)
{
    const bool large = sizeIndex > 0;
    std::vector<RecipeEntry> out;
    if (category == "hot") {
        if (itemKey == "turkish")
            return {{"turkish_coffee", large ? 14.0 : 7.0, false}};
        out.push_back({"house_blend", itemKey == "espresso" && large ? 36.0 : 18.0, false});
        static constexpr std::array<std::string_view, 7> kMilky{
            "cortado", "flatwhite", "cappuccino", "latte", "spanish", "mocha", "pistachio_latte"};
        if (std::find(kMilky.begin(), kMilky.end(), itemKey) != kMilky.end())
            out.push_back({"full_milk", large ? 220.0 : 160.0, false});
        if (itemKey == "spanish")
            out.push_back({"condensed_milk", large ? 35.0 : 25.0, false});
        if (itemKey == "mocha")
            out.push_back({"chocolate_sauce", large ? 35.0 : 25.0, false});
        if (itemKey == "pistachio_latte")
            out.push_back({"pistachio_paste", large ? 20.0 : 15.0, false});
        out.push_back({"cup_12oz", 1, true});
        out.push_back({"hot_lid", 1, true});
    } else if (category == "iced") {
        out = {{"house_blend", 18, false},
               {"full_milk", 150, false},
               {"ice", 150, false},
               {"cup_16oz_clear", 1, true},
               {"straw", 1, true}};
    } else if (category == "tea") {
        out = {{"green_tea", 3, false}, {"cup_12oz", 1, true}};
    } else if (category == "juice") {
        out = {{"oranges", 400, false}, {"cup_16oz_clear", 1, true}, {"straw", 1, true}};
    } else if (category == "bakery") {
        out = {{"croissant_dough", 1, false}};
    }
    return out;
}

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
    const std::vector<RecipeEntry> recipe = sellRecipe(item->key, item->category, sizeIndex);
    json::object out = line;
    if (recipe.empty()) {
        out["cost_missing"] = true;
        out["line_cost"] = nullptr;
        return out;
    }
    const qint64 quantity = intAt(line, "quantity");
    json::array deductions;
    double sum = 0;
    bool missing = false;
    for (const RecipeEntry &entry : recipe) {
        const SellIngredient *ingredient = sellIngredient(entry.ingredient);
        const double amount = entry.perUnit * static_cast<double>(quantity);
        std::optional<double> cost;
        if (ingredient->costPerUnit)
            cost = amount * *ingredient->costPerUnit;
        else
            missing = true;
        if (cost)
            sum += *cost;
        json::object d;
        d["ingredient_name"] = text(ingredient->name);
        d["quantity"] = number(amount);
        d["unit"] = text(ingredient->unit);
        d["source"] = entry.packaging ? "packaging" : "recipe";
        d["category"] = text(ingredient->category);
        d["org_ingredient_id"] = jsonString(MenuSeedIds::ingredient(QString::fromUtf8(
            ingredient->key.data(), static_cast<qsizetype>(ingredient->key.size()))));
        if (!entry.packaging)
            d["cost"] = cost ? number(*cost) : json::value(nullptr);
        deductions.push_back(std::move(d));
    }
    out["deductions_snapshot"] = std::move(deductions);
    out["cost_missing"] = missing;
    if (missing) {
        out["line_cost"] = nullptr;
        out["unit_cost"] = nullptr;
    } else {
        out["line_cost"] = roundHalfAway(sum);
        out["unit_cost"] = quantity != 0
                               ? json::value(roundHalfAway(sum / static_cast<double>(quantity)))
                               : json::value(nullptr);
    }
    return out;
}

} // namespace velto::mock::selling
