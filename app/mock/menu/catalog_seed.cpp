#include "mock/menu/catalog_seed.h"

#include "mock/menu/catalog_data.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/core_tables.h"
#include "mock/selling/support.h"
#include "state/format/menu_text.h"
#include "state/ports/catalog.h"

#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

namespace CatalogMenuSeed {

namespace {

constexpr qint64 kCreated = utcMillis(2026, 1, 10, 9);
constexpr qint64 kUpdated = utcMillis(2026, 9, 1, 9);

struct CategorySpec
{
    const char *slug, *name;
    bool packaging;
};

constexpr std::array<CategorySpec, 9> kCategories{{
    {"general", "General", false},
    {"coffee_bean", "Coffee beans", false},
    {"milk", "Milk", false},
    {"dairy", "Dairy", false},
    {"syrup", "Syrups & sauces", false},
    {"tea", "Tea & botanicals", false},
    {"fruit", "Fruit", false},
    {"bakery", "Bakery stock", false},
    {"packaging", "Packaging", true},
}};

struct IngredientSpec
{
    const char *key = nullptr, *name = nullptr, *category = nullptr, *unit = nullptr;
    std::optional<double> cost;
    bool active = true;
};

const std::array<IngredientSpec, 40> kIngredients{{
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
}};

struct Line
{
    const char *ingredient;
    double quantity;
};

struct SizeRecipe
{
    const char *label;
    std::vector<Line> lines;
};

struct ItemRecipe
{
    const char *item;
    std::vector<SizeRecipe> sizes;
};

const std::vector<ItemRecipe> &recipes()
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

struct BaseLine
{
    const char *label; // nullptr: every size
    const char *ingredient;
    double quantity;
};

struct BaseSpec
{
    const char *key, *name, *nameAr;
    bool active;
    std::vector<BaseLine> lines;
    std::vector<const char *> items;
};

const std::vector<BaseSpec> &bases()
{
    static const std::vector<BaseSpec> table{
        {"espresso",
         "Espresso shot",
         "شوت إسبريسو",
         true,
         {{nullptr, "house_blend", 18},
          {"Large", "house_blend", 27},
          {"Double", "house_blend", 36}},
         {"espresso", "americano", "cortado", "flatwhite", "cappuccino", "latte", "spanish",
          "mocha", "pistachio_latte", "iced_americano", "iced_latte", "iced_spanish", "iced_mocha",
          "frappe"}},
        {"iced_build",
         "Iced build",
         "تجهيز المشروبات المثلجة",
         true,
         {{nullptr, "ice", 150}, {"Large", "ice", 200}},
         {"cold_brew", "iced_matcha"}},
        {"mocha_old", "Mocha base (old)", nullptr, false, {{nullptr, "chocolate_sauce", 25}}, {}},
    };
    return table;
}

struct RuleSpec
{
    const char *key, *name, *category, *label, *item;
    bool active;
    std::vector<const char *> lines;
};

const std::vector<RuleSpec> &rules()
{
    static const std::vector<RuleSpec> table{
        {"hot_any", "Hot cup", "hot", nullptr, nullptr, true, {"cup_8oz", "hot_lid"}},
        {"hot_regular",
         "Hot cup · Regular",
         "hot",
         "Regular",
         nullptr,
         true,
         {"cup_12oz", "hot_lid"}},
        {"hot_large",
         "Hot cup · Large",
         "hot",
         "Large",
         nullptr,
         true,
         {"cup_16oz", "hot_lid", "sleeve"}},
        {"iced",
         "Iced cup",
         "iced",
         nullptr,
         nullptr,
         true,
         {"cup_16oz_clear", "dome_lid", "straw"}},
        {"juice", "Juice cup", "juice", nullptr, nullptr, true, {"cup_16oz_clear", "straw"}},
        {"espresso_cup",
         "Espresso to go (paused)",
         nullptr,
         nullptr,
         "espresso",
         false,
         {"cup_8oz"}},
    };
    return table;
}

struct OptionIngredient
{
    const char *group, *option, *ingredient;
    double quantity;
};

constexpr std::array<OptionIngredient, 11> kOptionIngredients{{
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
}};

const std::array<Override, 8> kSizeOverrides{{
    {&SeedIds::zamalek, nullptr, "spanish", "Regular", 14000, std::nullopt},
    {&SeedIds::zamalek, nullptr, "spanish", "Large", 16000, std::nullopt},
    {&SeedIds::zamalek, nullptr, "pistachio_latte", "Regular", std::nullopt, false},
    {&SeedIds::zamalek, nullptr, "pistachio_latte", "Large", std::nullopt, false},
    {&SeedIds::zamalek, "outside", "iced_latte", "Regular", 14500, std::nullopt},
    {&SeedIds::maadi, nullptr, "turkish", "Single", std::nullopt, false},
    {&SeedIds::maadi, nullptr, "turkish", "Double", std::nullopt, false},
    {&SeedIds::heliopolis, "umbrella", "croissant", "one_size", 8500, std::nullopt},
}};

const std::array<Override, 2> kOptionOverrides{{
    {&SeedIds::zamalek, nullptr, "milk", "oat", 3000, std::nullopt},
    {&SeedIds::zamalek, "in_mall", "milk", "almond", std::nullopt, false},
}};

struct PresetSpec
{
    const char *slug, *name, *nameAr, *note, *noteAr;
};

constexpr std::array<PresetSpec, 8> kPresets{{
    {"pull-espresso", "Pull the espresso", "استخلص الإسبريسو",
     "18 g in, 36 g out in 25 to 30 seconds", "18 جم بن تعطي 36 جم في 25 إلى 30 ثانية"},
    {"steam-milk", "Steam the milk", "بخّر الحليب", "Stop at 60 °C", "توقّف عند 60 درجة"},
    {"pour-latte-art", "Pour and finish", "اسكب وزيّن", nullptr, nullptr},
    {"add-ice", "Fill the cup with ice", "املأ الكوب بالثلج", nullptr, nullptr},
    {"add-syrup", "Add the syrup", "أضف السيروب", nullptr, nullptr},
    {"blend", "Blend until smooth", "اخلط حتى يصبح ناعمًا", "30 seconds", "30 ثانية"},
    {"steep-tea", "Steep the tea", "انقع الشاي", "3 minutes", "3 دقائق"},
    {"press-juice", "Press the fruit", "اعصر الفاكهة", nullptr, nullptr},
}};

struct StepSpec
{
    const char *preset = nullptr; // nullptr: a custom step
    const char *name = nullptr;
    const char *nameAr = nullptr;
};

const std::vector<std::pair<const char *, std::vector<StepSpec>>> &steps()
{
    static const std::vector<std::pair<const char *, std::vector<StepSpec>>> table{
        {"latte", {{"pull-espresso"}, {"steam-milk"}, {"pour-latte-art"}}},
        {"spanish",
         {{"pull-espresso"},
          {nullptr, "Stir in the condensed milk", "قلّب الحليب المكثّف"},
          {"steam-milk"},
          {"pour-latte-art"}}},
        {"iced_latte",
         {{"add-ice"},
          {"pull-espresso"},
          {nullptr, "Pour the cold milk over the ice", "اسكب الحليب البارد فوق الثلج"}}},
        {"frappe", {{"add-ice"}, {"pull-espresso"}, {"add-syrup"}, {"blend"}}},
        {"green_tea", {{"steep-tea"}}},
    };
    return table;
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
json::value textOrNull(const char *utf8)
{
    return utf8 ? json::value(jsonString(text(utf8))) : json::value(nullptr);
}

QString quantityText(CatalogPort &selling, double quantity)
{
    return state::jsNumberText(selling.scaleQty(1.0, quantity));
}

const IngredientSpec *ingredientSpec(std::string_view key)
{
    for (const IngredientSpec &spec : kIngredients) {
        if (key == spec.key)
            return &spec;
    }
    return nullptr;
}

QString labelOf(const seed::SeedItem &item, std::size_t j)
{
    return item.sizes.size() == 1 ? QStringLiteral("one_size") : seedText(item.sizes[j].label);
}

// The core's rows the catalogue stands on, where no other area put them: the sizes of the
// two-size items and the shared milk and extras groups.
void ensureCoreMenuRows(MockDb &db)
{
    ensureCoreTables(db);
    if (!db.hasTable(QStringLiteral("item_sizes"))) {
        MockTable &sizes = db.table(QStringLiteral("item_sizes"));
        for (const seed::SeedItem &item : seed::items()) {
            if (item.sizes.size() < 2)
                continue;
            const QString key = seedText(item.key);
            for (std::size_t j = 0; j < item.sizes.size(); ++j) {
                const QString label = seedText(item.sizes[j].label);
                json::object row;
                row["id"] = jsonString(MockSeed::sizeId(key, label));
                row["menu_item_id"] = jsonString(MockSeed::menuItemId(key));
                row["label"] = jsonString(label);
                row["price_override"] = static_cast<std::int64_t>(item.sizes[j].price) * 100;
                row["is_active"] = true;
                row["sort"] = static_cast<std::int64_t>(j);
                row["created_at"] = iso(kCreated);
                row["updated_at"] = iso(kCreated);
                sizes.insert(row, false);
            }
        }
    }
    if (!db.hasTable(QStringLiteral("modifier_groups"))) {
        MockTable &groups = db.table(QStringLiteral("modifier_groups"));
        std::int64_t position = 0;
        for (const seed::SeedGroup *group : {&seed::milkGroup(), &seed::extrasGroup()}) {
            const QString key = seedText(group->key);
            json::array options;
            for (std::size_t j = 0; j < group->options.size(); ++j) {
                const seed::SeedOption &option = group->options[j];
                json::object row;
                row["id"] = jsonString(MockSeed::optionId(key, seedText(option.key)));
                row["name"] = jsonString(seedText(option.name));
                row["name_translations"]
                    = MockSeed::tr(seedText(option.name), seedText(option.nameAr));
                row["price"] = static_cast<std::int64_t>(option.surcharge) * 100;
                row["is_default"] = option.isDefault;
                row["is_active"] = true;
                row["sort"] = static_cast<std::int64_t>(j);
                options.push_back(std::move(row));
            }
            json::object row;
            row["id"] = jsonString(MockSeed::groupId(key));
            row["org_id"] = jsonString(SeedIds::oakrunOrg());
            row["name"] = jsonString(seedText(group->name));
            row["name_translations"] = MockSeed::tr(seedText(group->name), seedText(group->nameAr));
            // The service's group fields, which the client reads: a row that lacks them (the
            // pick rule under other names) cannot be read as a group at all.
            row["selection_type"] = jsonString(seedText(group->selection));
            row["min_selections"] = group->minChoices;
            row["max_selections"]
                = group->maxChoices ? json::value(group->maxChoices) : json::value(nullptr);
            row["is_required"] = group->minChoices > 0;
            row["is_active"] = true;
            row["effect"] = jsonString(seedText(group->effect));
            row["legacy_addon_type"] = jsonString(seedText(group->addonType));
            row["sort"] = position++;
            row["options"] = std::move(options);
            row["created_at"] = iso(kCreated);
            row["updated_at"] = iso(kUpdated);
            groups.insert(row, false);
        }
    }
}

void insertOverride(MockTable &table, const Override &spec, bool option)
{
    json::object row;
    row["scope"] = spec.channel ? "branch_channel" : "branch";
    row["branch_id"] = jsonString(spec.branch());
    row["channel"] = textOrNull(spec.channel);
    row["target_type"] = option ? "modifier_option" : "menu_item_size";
    row["target_id"] = jsonString(option ? MenuSeedIds::option(text(spec.key), text(spec.target))
                                         : MenuSeedIds::size(text(spec.key), text(spec.target)));
    row["price"] = spec.price ? json::value(*spec.price) : json::value(nullptr);
    row["is_available"] = spec.available ? json::value(*spec.available) : json::value(nullptr);
    table.insert(row, false);
}

} // namespace

std::span<const Override> sizeOverrides()
{
    return kSizeOverrides;
}
std::span<const Override> optionOverrides()
{
    return kOptionOverrides;
}

QString unitOf(const QString &ingredientKey)
{
    const IngredientSpec *spec = ingredientSpec(ingredientKey.toStdString());
    return spec ? text(spec->unit) : QString();
}

void loadInto(MockDb &db, CatalogPort &selling)
{
    if (db.hasTable(QStringLiteral("org_ingredients"))
        && !db.table(QStringLiteral("org_ingredients")).isEmpty())
        return;
    ensureCoreMenuRows(db);
    const QString org = SeedIds::oakrunOrg();
    const json::string created = iso(kCreated);
    const json::string updated = iso(kUpdated);

    std::map<std::string_view, qint64> counts;
    for (const IngredientSpec &spec : kIngredients)
        ++counts[spec.category];
    std::map<std::string_view, QString> categoryNames;
    MockTable &categories = db.table(QStringLiteral("ingredient_categories"));
    for (std::size_t i = 0; i < kCategories.size(); ++i) {
        const CategorySpec &spec = kCategories[i];
        categoryNames[spec.slug] = text(spec.name);
        json::object row;
        row["id"] = jsonString(MenuSeedIds::ingredientCategory(text(spec.slug)));
        row["org_id"] = jsonString(org);
        row["name"] = spec.name;
        row["slug"] = spec.slug;
        row["sort_order"] = static_cast<std::int64_t>(i);
        row["is_packaging"] = spec.packaging;
        row["ingredient_count"] = counts[spec.slug];
        row["created_at"] = created;
        row["updated_at"] = updated;
        categories.insert(row, false);
    }

    MockTable &ingredients = db.table(QStringLiteral("org_ingredients"));
    for (const IngredientSpec &spec : kIngredients) {
        json::object row;
        row["id"] = jsonString(MenuSeedIds::ingredient(text(spec.key)));
        row["org_id"] = jsonString(org);
        row["name"] = spec.name;
        row["category_id"] = jsonString(MenuSeedIds::ingredientCategory(text(spec.category)));
        row["category_name"] = jsonString(categoryNames[spec.category]);
        row["category_slug"] = spec.category;
        row["unit"] = spec.unit;
        row["cost_per_unit"] = spec.cost ? json::value(*spec.cost) : json::value(nullptr);
        row["is_active"] = spec.active;
        row["created_at"] = created;
        row["updated_at"] = updated;
        ingredients.insert(row, false);
    }

    std::map<QString, QString> baseOfItem;
    for (const BaseSpec &base : bases()) {
        for (const char *item : base.items)
            baseOfItem[text(item)] = MenuSeedIds::base(text(base.key));
    }
    MockTable &sizes = db.table(QStringLiteral("item_sizes"));
    for (const seed::SeedItem &item : seed::items()) {
        const QString key = seedText(item.key);
        if (item.sizes.size() == 1) {
            json::object row;
            row["id"] = jsonString(MenuSeedIds::size(key, u"one_size"));
            row["menu_item_id"] = jsonString(MockSeed::menuItemId(key));
            row["label"] = "one_size";
            row["price_override"] = static_cast<std::int64_t>(item.sizes.front().price) * 100;
            row["is_active"] = true;
            sizes.insert(row, false);
        }
        const auto base = baseOfItem.find(key);
        for (std::size_t j = 0; j < item.sizes.size(); ++j) {
            json::object patch;
            patch["sort"] = static_cast<std::int64_t>(j);
            patch["base_id"] = base != baseOfItem.end() ? json::value(jsonString(base->second))
                                                        : json::value(nullptr);
            sizes.update(MockSeed::sizeId(key, labelOf(item, j)), patch);
        }
    }

    MockTable &lines = db.table(QStringLiteral("size_recipe_lines"));
    for (const ItemRecipe &recipe : recipes()) {
        const QString item = text(recipe.item);
        for (const SizeRecipe &size : recipe.sizes) {
            for (std::size_t i = 0; i < size.lines.size(); ++i) {
                const Line &line = size.lines[i];
                json::object row;
                row["size_id"] = jsonString(MockSeed::sizeId(item, text(size.label)));
                row["menu_item_id"] = jsonString(MockSeed::menuItemId(item));
                row["ingredient_id"] = jsonString(MenuSeedIds::ingredient(text(line.ingredient)));
                row["quantity"] = jsonString(quantityText(selling, line.quantity));
                row["unit"] = jsonString(unitOf(text(line.ingredient)));
                row["source"] = "own";
                row["sort"] = static_cast<std::int64_t>(i);
                lines.insert(row, false);
            }
        }
    }

    MockTable &baseTable = db.table(QStringLiteral("recipe_bases"));
    for (const BaseSpec &base : bases()) {
        const QString key = text(base.key);
        json::array baseLines;
        for (std::size_t j = 0; j < base.lines.size(); ++j) {
            const BaseLine &line = base.lines[j];
            json::object row;
            row["id"] = jsonString(mockUuid(QStringLiteral("recipe-base-line:") + key
                                            + QLatin1Char(':') + QString::number(j)));
            row["ingredient_id"] = jsonString(MenuSeedIds::ingredient(text(line.ingredient)));
            row["quantity"] = jsonString(quantityText(selling, line.quantity));
            row["unit"] = jsonString(unitOf(text(line.ingredient)));
            row["size_label"] = textOrNull(line.label);
            row["sort"] = static_cast<std::int64_t>(j);
            baseLines.push_back(std::move(row));
        }
        json::object row;
        row["id"] = jsonString(MenuSeedIds::base(key));
        row["org_id"] = jsonString(org);
        row["name"] = base.name;
        row["name_ar"] = textOrNull(base.nameAr);
        row["is_active"] = base.active;
        row["lines"] = std::move(baseLines);
        row["created_at"] = created;
        row["updated_at"] = updated;
        baseTable.insert(row, false);
    }

    MockTable &ruleTable = db.table(QStringLiteral("packaging_rules"));
    for (std::size_t s = 0; s < rules().size(); ++s) {
        const RuleSpec &rule = rules()[s];
        json::array ruleLines;
        for (std::size_t i = 0; i < rule.lines.size(); ++i) {
            ruleLines.push_back(json::object{
                {"ingredient_id", jsonString(MenuSeedIds::ingredient(text(rule.lines[i])))},
                {"quantity", jsonString(quantityText(selling, 1))},
                {"unit", jsonString(unitOf(text(rule.lines[i])))},
                {"sort", static_cast<std::int64_t>(i)}});
        }
        json::object row;
        row["id"] = jsonString(MenuSeedIds::rule(text(rule.key)));
        row["org_id"] = jsonString(org);
        row["name"] = jsonString(text(rule.name));
        row["match_category_id"]
            = rule.category ? json::value(jsonString(MenuSeedIds::category(text(rule.category))))
                            : json::value(nullptr);
        row["match_size_label"] = textOrNull(rule.label);
        row["match_item_id"] = rule.item
                                   ? json::value(jsonString(MenuSeedIds::item(text(rule.item))))
                                   : json::value(nullptr);
        row["is_active"] = rule.active;
        row["sort"] = static_cast<std::int64_t>(s);
        row["lines"] = std::move(ruleLines);
        row["created_at"] = created;
        row["updated_at"] = updated;
        ruleTable.insert(row, false);
    }

    CatalogMenuData data(db, selling);
    for (const MockRow &group : db.table(QStringLiteral("modifier_groups")).rows()) {
        const seed::SeedGroup *shared = nullptr;
        for (const seed::SeedGroup *candidate : {&seed::milkGroup(), &seed::extrasGroup()}) {
            if (MockSeed::groupId(seedText(candidate->key)) == textAt(*group, "id"))
                shared = candidate;
        }
        if (!shared)
            continue;
        const QString groupKey = seedText(shared->key);
        const bool swaps = textAt(*group, "effect") == QLatin1String("swaps");
        (*group)["is_item_options"] = false;
        if (swaps) {
            (*group)["swap_category_id"] = jsonString(MenuSeedIds::ingredientCategory(u"milk"));
            (*group)["swap_category_slug"] = "milk";
        }
        json::value *options = group->if_contains("options");
        if (!options || !options->is_array())
            continue;
        for (json::value &value : options->get_array()) {
            if (!value.is_object())
                continue;
            json::object &option = value.get_object();
            const OptionIngredient *mapped = nullptr;
            for (const OptionIngredient &entry : kOptionIngredients) {
                if (groupKey == QLatin1String(entry.group)
                    && MockSeed::optionId(groupKey, text(entry.option)) == textAt(option, "id"))
                    mapped = &entry;
            }
            if (!mapped)
                continue;
            const QString ingredientId = MenuSeedIds::ingredient(text(mapped->ingredient));
            const json::value quantityValue(jsonString(state::jsNumberText(mapped->quantity)));
            double usable = data.usableOf(ingredientId, &quantityValue);
            if (!std::isfinite(usable))
                usable = 0;
            option["replaces_ingredient_id"]
                = swaps ? json::value(jsonString(ingredientId)) : json::value(nullptr);
            option["recipe"] = json::array{
                json::object{{"ingredient_id", jsonString(ingredientId)},
                             {"ingredient_name", jsonString(data.ingredientName(ingredientId))},
                             {"quantity", mapped->quantity},
                             {"usable_quantity", usable},
                             {"unit", jsonString(unitOf(text(mapped->ingredient)))},
                             {"size_label", nullptr}}};
        }
    }

    MockTable &overrides = db.table(QStringLiteral("menu_price_overrides"));
    for (const Override &spec : kSizeOverrides)
        insertOverride(overrides, spec, false);
    for (const Override &spec : kOptionOverrides)
        insertOverride(overrides, spec, true);

    MockTable &presets = db.table(QStringLiteral("recipe_step_presets"));
    std::map<std::string_view, const PresetSpec *> presetOf;
    for (std::size_t i = 0; i < kPresets.size(); ++i) {
        const PresetSpec &spec = kPresets[i];
        presetOf[spec.slug] = &spec;
        const QString slug = text(spec.slug);
        const QString hash = mockUuid(QStringLiteral("animation:") + slug).remove(QLatin1Char('-'));
        json::object row;
        row["id"] = jsonString(slug);
        row["slug"] = jsonString(slug);
        row["name"] = jsonString(text(spec.name));
        row["name_ar"] = jsonString(text(spec.nameAr));
        row["note"] = textOrNull(spec.note);
        row["note_ar"] = textOrNull(spec.noteAr);
        row["sort_order"] = static_cast<std::int64_t>(i);
        row["animation_url"] = jsonString(QStringLiteral("/recipes/step-presets/") + slug
                                          + QStringLiteral("/animation"));
        row["animation_sha256"] = jsonString(hash);
        row["animation_hash"] = jsonString(hash.left(8));
        row["bytes"] = static_cast<std::int64_t>(i * 1000 + 18000);
        presets.insert(row, false);
    }

    MockTable &stepTable = db.table(QStringLiteral("recipe_steps"));
    for (const auto &[item, entries] : steps()) {
        for (std::size_t n = 0; n < entries.size(); ++n) {
            const StepSpec &step = entries[n];
            const PresetSpec *preset = step.preset ? presetOf.at(step.preset) : nullptr;
            json::object row;
            row["menu_item_id"] = jsonString(MockSeed::menuItemId(text(item)));
            row["position"] = static_cast<std::int64_t>(n + 1);
            row["kind"] = preset ? "preset" : "custom";
            row["preset_slug"] = textOrNull(step.preset);
            row["name"] = jsonString(text(preset ? preset->name : step.name));
            row["name_ar"] = jsonString(text(preset ? preset->nameAr : step.nameAr));
            row["note"] = nullptr;
            row["note_ar"] = nullptr;
            stepTable.insert(row, false);
        }
    }

    for (const seed::SeedItem &item : seed::items())
        data.rebuildItem(MenuSeedIds::item(seedText(item.key)));
}

} // namespace CatalogMenuSeed

} // namespace velto::mock::menu
