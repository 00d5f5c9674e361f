/*
 * Holds the demo menu's recipe tables and answers what one size of an item uses and what it costs.
 * sizeRecipe() layers three sources in order of precedence: the item's own lines, one shared base
 * and one packaging rule; an ingredient listed by an earlier layer is not added again.
 * menuUnitCost() prices that list through the ingredient and category tables and leaves packaging
 * out. The tables refer to one another by text keys, so a key has to be spelled alike in all of
 * them. loadIngredientCatalog() writes the ingredients and their categories to the mock database
 * unless ingredients are already there.
 */
#include "mock/recipe_seed.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/response.h"
#include "mock/seed_ids.h"

#include <map>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velto::mock::seed {

namespace {

// The order here becomes sort_order in loadIngredientCatalog(). Ingredients refer to a category by
// its slug, the first value, and the last value is the packaging flag that keeps a category's
// ingredients out of menuUnitCost().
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

// The menu's forty and five more that the inventory stocks (decaf, soy milk, heavy cream, ice
// cream, the muffin): one catalogue for both areas, so the categories' counts include them.
const RecipeIngredient kIngredients[] = {

    {"house_blend", "House espresso blend", "coffee_bean", "g", 95},
    {"ethiopia", "Ethiopia Yirgacheffe", "coffee_bean", "g", 180},
    {"turkish_coffee", "Turkish coffee with cardamom", "coffee_bean", "g", 90},
    {"decaf", "Decaf beans", "coffee_bean", "g", 110},
    {"full_milk", "Full cream milk", "milk", "ml", 4.2},
    {"skimmed_milk", "Skimmed milk", "milk", "ml", 4},
    {"oat_milk", "Oat milk", "milk", "ml", 14},
    {"almond_milk", "Almond milk", "milk", "ml", 16},
    {"coconut_milk", "Coconut milk", "milk", "ml", 15},
    {"lactose_free_milk", "Lactose-free milk", "milk", "ml", 6},
    {"soy_milk", "Soy milk", "milk", "ml", 11, false},
    {"condensed_milk", "Condensed milk", "dairy", "g", 9},
    {"whipped_cream", "Whipped cream", "dairy", "g", 12},
    {"heavy_cream", "Heavy cream", "dairy", "ml", 16},
    {"ice_cream", "Vanilla ice cream", "dairy", "g", 18},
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
    {"blueberry_muffin", "Blueberry muffin", "bakery", "pcs", 1200},
    {"cup_8oz", "8oz paper cup", "packaging", "pcs", 150},
    {"cup_12oz", "12oz paper cup", "packaging", "pcs", 180},
    {"cup_16oz", "16oz paper cup", "packaging", "pcs", 210},
    {"hot_lid", "Hot cup lid", "packaging", "pcs", 60},
    {"sleeve", "Cup sleeve", "packaging", "pcs", 50},
    {"cup_16oz_clear", "16oz clear cup", "packaging", "pcs", 220},
    {"dome_lid", "Dome lid", "packaging", "pcs", 90},
    {"straw", "Paper straw", "packaging", "pcs", 40},
};

// An item lists only what its base and packaging rule do not supply: latte has milk alone, as its
// coffee comes from the espresso base, and espresso and americano have no entry at all. A size
// label has to equal what recipeLabel() returns, which is "one_size" for an item with a single
// size, or its lines are never picked. Quantities are in the ingredient's own unit.
const std::vector<ItemRecipe> &recipeTable()
{
    // Built on the first call and constant from then on, so the span from itemRecipes() stays
    // valid for the rest of the process.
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

// A line with an empty label serves every size, and a labelled line takes its place for that size:
// the espresso base gives 18 of house_blend by default, 27 for "Large" and 36 for "Double". The
// order of the bases matters, because sizeRecipe() stops at the first active one that lists the
// item.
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

// An empty category, label or item in a rule matches anything. Rules do not add up: sizeRecipe()
// takes the lines of the single best match, so each rule names its full packaging, and "hot_large"
// repeats the lid beside its sleeve.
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

// These ingredients take no part in sizeRecipe() or menuUnitCost(), which cover the item without
// chosen options. The third value has to be a key of kIngredients.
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

// Returns a pointer into the constant table, valid for the whole process, or nullptr for an
// unknown key, which menuUnitCost() tests for.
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
    // The count decides here, not the size's own label or the index, so an item with one size
    // finds its "one_size" lines whatever that size is called.
    if (item.sizes.size() == 1)
        return "one_size";
    // An index past the end gives an empty label. That matches no own lines, but unlabelled base
    // lines and rules still apply.
    return sizeIndex < item.sizes.size() ? item.sizes[sizeIndex].label : Text();
}

// For latte in "Large", the own lines give 240 of full_milk, the espresso base adds 27 of
// house_blend, and the best packaging rule comes last. The order of the three blocks is the
// precedence, and each use records which of them it came from.
std::vector<RecipeUse> sizeRecipe(const SeedItem &item, std::size_t sizeIndex)
{
    const Text label = recipeLabel(item, sizeIndex);
    std::vector<RecipeUse> out;
    // Looks at everything added so far, so it also drops a repeat within one layer. green_tea
    // lists cup_8oz itself, so a rule that names this cup adds only its other lines.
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
        // The base's lines are first reduced to one per ingredient, because the default and the
        // labelled line both match a size. Adding them straight to the output would keep whichever
        // came first and lose the quantity meant for the size.
        std::vector<const RecipeBaseLine *> kept;
        for (const RecipeBaseLine &line : base.lines) {
            if (!line.label.empty() && line.label != label)
                continue;
            const auto same = std::find_if(kept.begin(), kept.end(), [&](const RecipeBaseLine *k) {
                return k->ingredient == line.ingredient;
            });
            // A labelled line replaces a default one in place, and a default never replaces a
            // labelled one, so the order of the two in the table does not matter. Between two
            // lines of the same kind, the first stays.
            if (same == kept.end())
                kept.push_back(&line);
            else if (!line.label.empty() && (*same)->label.empty())
                *same = &line;
        }
        for (const RecipeBaseLine *line : kept) {
            if (!taken(line->ingredient))
                out.push_back({line->ingredient, line->quantity, RecipeSource::Base});
        }
        // One base per item: later bases are not read, even when this one added nothing new.
        break;
    }
    const PackagingRule *best = nullptr;
    // Below the lowest possible score, so a rule with no conditions, which scores 0, can still be
    // chosen.
    int bestScore = -1;
    for (const PackagingRule &rule : ruleTable()) {
        if (!rule.active || (!rule.item.empty() && rule.item != item.key)
            || (!rule.category.empty() && rule.category != item.category)
            || (!rule.label.empty() && rule.label != label))
            continue;
        // The weights 4, 2 and 1 rank any rule naming the item above one naming both category and
        // label, 4 against 3. For a "hot" item in "Large", hot_any scores 2 and hot_large 3, so
        // hot_large wins; in "one_size" only hot_any fits.
        const int score = (rule.item.empty() ? 0 : 4) + (rule.category.empty() ? 0 : 2)
                          + (rule.label.empty() ? 0 : 1);
        // The strict comparison leaves a tie with the rule listed earlier.
        if (score > bestScore) {
            best = &rule;
            bestScore = score;
        }
    }
    if (best) {
        for (const Text ingredient : best->lines) {
            // Packaging counts one piece of each line per item sold, and a piece the item or its
            // base already lists keeps that earlier quantity.
            if (!taken(ingredient))
                out.push_back({ingredient, 1, RecipeSource::Rule});
        }
    }
    return out;
}

// No value means the cost is not known, which differs from 0: it is returned for an empty recipe
// or when a counted ingredient has no cost. A recipe of packaging alone gives 0.
std::optional<qint64> menuUnitCost(const SeedItem &item, std::size_t sizeIndex)
{
    const std::vector<RecipeUse> recipe = sizeRecipe(item, sizeIndex);
    if (recipe.empty())
        return std::nullopt;
    double sum = 0;
    for (const RecipeUse &use : recipe) {
        const RecipeIngredient *ingredient = ingredientByKey(use.ingredient);
        const RecipeCategory *category
            = ingredient ? ingredientCategoryBySlug(ingredient->category) : nullptr;
        // This test comes before the one on cost, so a packaging ingredient without a cost would
        // not make the whole result unknown.
        if (!ingredient || !category || category->packaging)
            continue;
        // One missing cost voids the sum instead of counting as 0, so pistachio_latte has no unit
        // cost, because pistachio_paste has none.
        if (!ingredient->cost)
            return std::nullopt;
        // Latte in "Large" gives 240 * 4.2 = 1008 for milk and 27 * 95 = 2565 for coffee, 3573 in
        // all. The sum stays fractional until the end, so rounding happens once and not per line.
        sum += use.quantity * *ingredient->cost;
    }
    // std::round takes halves away from zero.
    return static_cast<qint64>(std::round(sum));
}

namespace {

// Fixed stamps shared by all catalogue rows, so the rows do not change with the time of the run.
constexpr qint64 kCatalogCreated = utcMillis(2026, 1, 10, 9);
constexpr qint64 kCatalogUpdated = utcMillis(2026, 9, 1, 9);

QString catalogText(Text utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

void loadIngredientCatalog(MockDb &db)
{
    // Makes a second call harmless: once org_ingredients holds a row, neither table is written.
    // Only that table is tested, so its state decides for the categories too.
    if (db.hasTable(QStringLiteral("org_ingredients"))
        && !db.table(QStringLiteral("org_ingredients")).isEmpty())
        return;
    const QString &org = SeedIds::oakrunOrg();
    const boost::json::string created = jsonString(isoMillis(kCatalogCreated));
    const boost::json::string updated = jsonString(isoMillis(kCatalogUpdated));
    // Counted before the category rows are written, since each row carries its count. Inactive
    // ingredients are included: soy_milk is one of the 7 under "milk".
    std::map<Text, qint64> counts;
    for (const RecipeIngredient &spec : ingredients())
        ++counts[spec.category];
    std::map<Text, QString> categoryNames;
    MockTable &categories = db.table(QStringLiteral("ingredient_categories"));
    const std::span<const RecipeCategory> listed = ingredientCategories();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const RecipeCategory &spec = listed[i];
        // Kept for the second loop, where each ingredient row repeats its category's name; the
        // categories therefore have to be written first.
        categoryNames[spec.slug] = catalogText(spec.name);
        boost::json::object row;
        row["id"] = jsonString(MenuSeedIds::ingredientCategory(catalogText(spec.slug)));
        row["org_id"] = jsonString(org);
        row["name"] = jsonString(catalogText(spec.name));
        row["slug"] = jsonString(catalogText(spec.slug));
        row["sort_order"] = static_cast<std::int64_t>(i);
        row["is_packaging"] = spec.packaging;
        row["ingredient_count"] = counts[spec.slug];
        row["created_at"] = created;
        row["updated_at"] = updated;
        categories.insert(row, false);
    }
    MockTable &table = db.table(QStringLiteral("org_ingredients"));
    for (const RecipeIngredient &spec : ingredients()) {
        boost::json::object row;
        row["id"] = jsonString(MenuSeedIds::ingredient(catalogText(spec.key)));
        row["org_id"] = jsonString(org);
        row["name"] = jsonString(catalogText(spec.name));
        // Made from the slug by the same call as the category row's own id, which is what links
        // the two rows.
        row["category_id"]
            = jsonString(MenuSeedIds::ingredientCategory(catalogText(spec.category)));
        row["category_name"] = jsonString(categoryNames[spec.category]);
        row["category_slug"] = jsonString(catalogText(spec.category));
        row["unit"] = jsonString(catalogText(spec.unit));
        // An unknown cost is stored as JSON null and not as 0, the same distinction menuUnitCost()
        // keeps.
        row["cost_per_unit"]
            = spec.cost ? boost::json::value(*spec.cost) : boost::json::value(nullptr);
        row["is_active"] = spec.active;
        row["created_at"] = created;
        row["updated_at"] = updated;
        table.insert(row, false);
    }
}

} // namespace velto::mock::seed
