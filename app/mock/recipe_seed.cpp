#include "mock/recipe_seed.h"

#include <algorithm>
#include <optional>

namespace velto::mock::seed {

namespace {

constexpr RecipeCategory kCategories[] = {

    {"general", "General", false},
    {"coffee_bean", "Coffee beans", false},
    {"milk", "Milk", false},
    {"dairy", "Dairy", false},
    {"syrup", "Syrups & sauces", false},
    {"tea", "Tea & botanicals", false},
    {"fruit", "Fruit", false},
    {"bakery", "Bakery stock", false},
    {"packaging", "Packaging", true},
};

const RecipeIngredient kIngredients[] = {

    {"house_blend", "House espresso blend", "coffee_bean", "g", 95},
    {"ethiopia", "Ethiopia Yirgacheffe", "coffee_bean", "g", 180},
    {"turkish_coffee", "Turkish coffee with cardamom", "coffee_bean", "g", 90},
    {"full_milk", "Full cream milk", "milk", "ml", 4.2},
    {"skimmed_milk", "Skimmed milk", "milk", "ml", 4},
    {"oat_milk", "Oat milk", "milk", "ml", 14},
    {"almond_milk", "Almond milk", "milk", "ml", 16},
    {"coconut_milk", "Coconut milk", "milk", "ml", 15},
    {"lactose_free_milk", "Lactose-free milk", "milk", "ml", 6},
    {"condensed_milk", "Condensed milk", "dairy", "g", 9},
    {"whipped_cream", "Whipped cream", "dairy", "g", 12},
    {"vanilla_syrup", "Vanilla syrup", "syrup", "ml", 8},
    {"caramel_syrup", "Caramel syrup", "syrup", "ml", 8},
    {"hazelnut_syrup", "Hazelnut syrup", "syrup", "ml", 8.5},
    {"chocolate_sauce", "Chocolate sauce", "syrup", "g", 10},
    {"pistachio_paste", "Pistachio paste", "syrup", "g", std::nullopt},
    {"vanilla_powder", "Vanilla powder", "syrup", "g", 40, false},
    {"matcha", "Matcha powder", "tea", "g", 250},
    {"chai", "Chai concentrate", "tea", "ml", 10},
    {"hibiscus", "Dried hibiscus", "tea", "g", 30},
    {"green_tea", "Green tea leaves", "tea", "g", 60},
    {"mint", "Fresh mint", "tea", "g", 20},
    {"cocoa", "Cocoa powder", "general", "g", 30},
    {"sugar", "Sugar", "general", "g", 3},
    {"ice", "Ice", "general", "g", 0.2},
    {"oranges", "Oranges", "fruit", "g", 3},
    {"mangoes", "Mangoes", "fruit", "g", 6},
    {"strawberries", "Strawberries", "fruit", "g", 8},
    {"lemons", "Lemons", "fruit", "g", 4},
    {"croissant_dough", "Butter croissant (frozen)", "bakery", "pcs", 1800},
    {"pain_choc_dough", "Pain au chocolat (frozen)", "bakery", "pcs", 2200},
    {"almond_cream", "Almond cream", "bakery", "g", 35},
    {"cup_8oz", "8oz paper cup", "packaging", "pcs", 150},
    {"cup_12oz", "12oz paper cup", "packaging", "pcs", 180},
    {"cup_16oz", "16oz paper cup", "packaging", "pcs", 210},
    {"hot_lid", "Hot cup lid", "packaging", "pcs", 60},
    {"sleeve", "Cup sleeve", "packaging", "pcs", 50},
    {"cup_16oz_clear", "16oz clear cup", "packaging", "pcs", 220},
    {"dome_lid", "Dome lid", "packaging", "pcs", 90},
    {"straw", "Paper straw", "packaging", "pcs", 40},
};

const std::vector<ItemRecipe> &recipeTable()
{
    static const std::vector<ItemRecipe> table{
        {"cortado", {{"one_size", {{"full_milk", 60}}}}},
        {"flatwhite", {{"one_size", {{"full_milk", 120}}}}},
        {"cappuccino", {{"Regular", {{"full_milk", 150}}}, {"Large", {{"full_milk", 210}}}}},
        {"latte", {{"Regular", {{"full_milk", 180}}}, {"Large", {{"full_milk", 240}}}}},
        {"spanish",
         {{"Regular", {{"full_milk", 160}, {"condensed_milk", 25}}},
          {"Large", {{"full_milk", 220}, {"condensed_milk", 35}}}}},
        {"mocha",
         {{"Regular", {{"full_milk", 170}, {"chocolate_sauce", 25}}},
          {"Large", {{"full_milk", 230}, {"chocolate_sauce", 35}}}}},
        {"pistachio_latte",
         {{"Regular", {{"full_milk", 170}, {"pistachio_paste", 15}}},
          {"Large", {{"full_milk", 230}, {"pistachio_paste", 20}}}}},
        {"v60", {{"one_size", {{"ethiopia", 20}}}}},
        {"turkish",
         {{"Single", {{"turkish_coffee", 8}, {"sugar", 5}}},
          {"Double", {{"turkish_coffee", 16}, {"sugar", 10}}}}},
        {"iced_americano", {{"Regular", {{"ice", 150}}}, {"Large", {{"ice", 200}}}}},
        {"iced_latte",
         {{"Regular", {{"full_milk", 200}, {"ice", 150}}},
          {"Large", {{"full_milk", 260}, {"ice", 200}}}}},
        {"iced_spanish",
         {{"Regular", {{"full_milk", 180}, {"condensed_milk", 30}, {"ice", 150}}},
          {"Large", {{"full_milk", 240}, {"condensed_milk", 40}, {"ice", 200}}}}},
        {"iced_mocha",
         {{"Regular", {{"full_milk", 180}, {"chocolate_sauce", 30}, {"ice", 150}}},
          {"Large", {{"full_milk", 240}, {"chocolate_sauce", 40}, {"ice", 200}}}}},
        {"cold_brew", {{"Regular", {{"ethiopia", 30}}}, {"Large", {{"ethiopia", 40}}}}},
        {"frappe",
         {{"Regular", {{"full_milk", 150}, {"caramel_syrup", 20}, {"ice", 200}}},
          {"Large", {{"full_milk", 200}, {"caramel_syrup", 30}, {"ice", 260}}}}},
        {"iced_matcha",
         {{"Regular", {{"matcha", 4}, {"full_milk", 220}}},
          {"Large", {{"matcha", 6}, {"full_milk", 280}}}}},
        {"matcha",
         {{"Regular", {{"matcha", 4}, {"full_milk", 200}}},
          {"Large", {{"matcha", 6}, {"full_milk", 260}}}}},
        {"chai",
         {{"Regular", {{"chai", 60}, {"full_milk", 160}}},
          {"Large", {{"chai", 80}, {"full_milk", 220}}}}},
        {"hot_choc", {{"one_size", {{"cocoa", 25}, {"full_milk", 220}, {"sugar", 10}}}}},
        {"mint_lemonade",
         {{"one_size", {{"lemons", 120}, {"mint", 5}, {"sugar", 25}, {"ice", 150}}}}},
        {"hibiscus", {{"one_size", {{"hibiscus", 10}, {"sugar", 15}}}}},
        {"green_tea", {{"one_size", {{"green_tea", 3}, {"cup_8oz", 1}}}}},
        {"orange", {{"one_size", {{"oranges", 450}}}}},
        {"mango", {{"one_size", {{"mangoes", 300}, {"sugar", 10}}}}},
        {"strawberry", {{"one_size", {{"strawberries", 250}, {"sugar", 15}}}}},
        {"croissant", {{"one_size", {{"croissant_dough", 1}}}}},
        {"almond_croissant", {{"one_size", {{"croissant_dough", 1}, {"almond_cream", 30}}}}},
        {"pain_choc", {{"one_size", {{"pain_choc_dough", 1}}}}},
    };
    return table;
}

const std::vector<RecipeBase> &baseTable()
{
    static const std::vector<RecipeBase> table{
        {"espresso",
         "Espresso shot",
         "شوت إسبريسو",
         true,
         {{"", "house_blend", 18}, {"Large", "house_blend", 27}, {"Double", "house_blend", 36}},
         {"espresso", "americano", "cortado", "flatwhite", "cappuccino", "latte", "spanish",
          "mocha", "pistachio_latte", "iced_americano", "iced_latte", "iced_spanish", "iced_mocha",
          "frappe"}},
        {"iced_build",
         "Iced build",
         "تجهيز المشروبات المثلجة",
         true,
         {{"", "ice", 150}, {"Large", "ice", 200}},
         {"cold_brew", "iced_matcha"}},
        {"mocha_old", "Mocha base (old)", "", false, {{"", "chocolate_sauce", 25}}, {}},
    };
    return table;
}

const std::vector<PackagingRule> &ruleTable()
{
    static const std::vector<PackagingRule> table{
        {"hot_any", "Hot cup", "hot", "", "", true, {"cup_8oz", "hot_lid"}},
        {"hot_regular", "Hot cup · Regular", "hot", "Regular", "", true, {"cup_12oz", "hot_lid"}},
        {"hot_large",
         "Hot cup · Large",
         "hot",
         "Large",
         "",
         true,
         {"cup_16oz", "hot_lid", "sleeve"}},
        {"iced", "Iced cup", "iced", "", "", true, {"cup_16oz_clear", "dome_lid", "straw"}},
        {"juice", "Juice cup", "juice", "", "", true, {"cup_16oz_clear", "straw"}},
        {"espresso_cup", "Espresso to go (paused)", "", "", "espresso", false, {"cup_8oz"}},
    };
    return table;
}

constexpr OptionIngredient kOptionIngredients[] = {

    {"milk", "full", "full_milk", 1},
    {"milk", "skimmed", "skimmed_milk", 1},
    {"milk", "oat", "oat_milk", 1},
    {"milk", "almond", "almond_milk", 1},
    {"milk", "coconut", "coconut_milk", 1},
    {"milk", "lactose_free", "lactose_free_milk", 1},
    {"extras", "shot", "house_blend", 18},
    {"extras", "vanilla", "vanilla_syrup", 15},
    {"extras", "caramel", "caramel_syrup", 15},
    {"extras", "hazelnut", "hazelnut_syrup", 15},
    {"extras", "cream", "whipped_cream", 30},
};

} // namespace

std::span<const RecipeCategory> ingredientCategories()
{
    return kCategories;
}

std::span<const RecipeIngredient> ingredients()
{
    return kIngredients;
}

const RecipeIngredient *ingredientByKey(Text key)
{
    for (const RecipeIngredient &ingredient : kIngredients) {
        if (ingredient.key == key)
            return &ingredient;
    }
    return nullptr;
}

const RecipeCategory *ingredientCategoryBySlug(Text slug)
{
    for (const RecipeCategory &category : kCategories) {
        if (category.slug == slug)
            return &category;
    }
    return nullptr;
}

std::span<const ItemRecipe> itemRecipes()
{
    return recipeTable();
}

std::span<const RecipeBase> recipeBases()
{
    return baseTable();
}

std::span<const PackagingRule> packagingRules()
{
    return ruleTable();
}

std::span<const OptionIngredient> optionIngredients()
{
    return kOptionIngredients;
}

Text recipeLabel(const SeedItem &item, std::size_t sizeIndex)
{
    if (item.sizes.size() == 1)
        return "one_size";
    return sizeIndex < item.sizes.size() ? item.sizes[sizeIndex].label : Text();
}

std::vector<RecipeUse> sizeRecipe(const SeedItem &item, std::size_t sizeIndex)
{
    const Text label = recipeLabel(item, sizeIndex);
    std::vector<RecipeUse> out;
    auto taken = [&](Text ingredient) {
        return std::any_of(out.begin(), out.end(),
                           [&](const RecipeUse &use) { return use.ingredient == ingredient; });
    };
    for (const ItemRecipe &recipe : recipeTable()) {
        if (recipe.item != item.key)
            continue;
        for (const SizeRecipe &size : recipe.sizes) {
            if (size.label != label)
                continue;
            for (const RecipeLine &line : size.lines) {
                if (!taken(line.ingredient))
                    out.push_back({line.ingredient, line.quantity, RecipeSource::Own});
            }
        }
    }
    for (const RecipeBase &base : baseTable()) {
        if (!base.active
            || std::find(base.items.begin(), base.items.end(), item.key) == base.items.end())
            continue;
        std::vector<const RecipeBaseLine *> kept;
        for (const RecipeBaseLine &line : base.lines) {
            if (!line.label.empty() && line.label != label)
                continue;
            const auto same = std::find_if(kept.begin(), kept.end(), [&](const RecipeBaseLine *k) {
                return k->ingredient == line.ingredient;
            });
            if (same == kept.end())
                kept.push_back(&line);
            else if (!line.label.empty() && (*same)->label.empty())
                *same = &line;
        }
        for (const RecipeBaseLine *line : kept) {
            if (!taken(line->ingredient))
                out.push_back({line->ingredient, line->quantity, RecipeSource::Base});
        }
        break;
    }
    const PackagingRule *best = nullptr;
    int bestScore = -1;
    for (const PackagingRule &rule : ruleTable()) {
        if (!rule.active || (!rule.item.empty() && rule.item != item.key)
            || (!rule.category.empty() && rule.category != item.category)
            || (!rule.label.empty() && rule.label != label))
            continue;
        const int score = (rule.item.empty() ? 0 : 4) + (rule.category.empty() ? 0 : 2)
                          + (rule.label.empty() ? 0 : 1);
        if (score > bestScore) {
            best = &rule;
            bestScore = score;
        }
    }
    if (best) {
        for (const Text ingredient : best->lines) {
            if (!taken(ingredient))
                out.push_back({ingredient, 1, RecipeSource::Rule});
        }
    }
    return out;
}

} // namespace velto::mock::seed
