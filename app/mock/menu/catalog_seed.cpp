/*
 * Fills the mock tables with a demo menu. loadInto is the entry: it makes sure the core rows
 * exist, completes the sizes, then writes own recipe lines, bases, packaging rules, option
 * recipes, price overrides and preparation steps. Last, it has CatalogMenuData rebuild each seeded
 * item, so base and rule lines are derived by rebuildItem and not written here. Rows refer to each
 * other by ids computed from seed keys, so a key or label must be spelt the same wherever it
 * occurs. A catalogue that already has recipe lines is left as it is.
 */
#include "mock/menu/catalog_seed.h"

#include "mock/menu/catalog_data.h"
#include "mock/recipe_seed.h"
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

// Fixed times instead of the clock, so the seeded timestamps are the same on every load.
constexpr qint64 kCreated = utcMillis(2026, 1, 10, 9);
constexpr qint64 kUpdated = utcMillis(2026, 9, 1, 9);

// Each entry names a branch, an optional channel, an item key and a size label, then a price and
// an availability, either of which may be unset. Prices are in hundredths, so 14000 is 140.00. The
// label must match the item's size, as the target id is built from it; an item with a single size
// goes by one_size.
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

// Here the key is a modifier group and the target one of its options. The first entry sets a price
// for a whole branch, the second makes an option unavailable in one channel only.
const std::array<Override, 2> kOptionOverrides{{
    {&SeedIds::zamalek, nullptr, "milk", "oat", 3000, std::nullopt},
    {&SeedIds::zamalek, "in_mall", "milk", "almond", std::nullopt, false},
}};

// The notes may be nullptr and are then stored as null. The slug and both names go through text
// without that check, so they need a value.
struct PresetSpec
{
    const char *slug, *name, *nameAr, *note, *noteAr;
};

// The order here becomes the stored sort_order. The slug is also the row's id and the name by
// which steps() refers to a preset.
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

// A preset step leaves the names unset, since its row takes them from the preset; a custom step
// has to bring both.
struct StepSpec
{
    const char *preset = nullptr; // nullptr: a custom step
    const char *name = nullptr;
    const char *nameAr = nullptr;
};

// Preparation steps by item key, in the order they are carried out. Each slug has to exist in
// kPresets, because seedSteps resolves it there. The table is built on the first call and kept for
// later ones.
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
// nullptr becomes JSON null, which keeps an absent note apart from an empty one.
json::value textOrNull(const char *utf8)
{
    return utf8 ? json::value(jsonString(text(utf8))) : json::value(nullptr);
}
QString text(seed::Text utf8)
{
    return seedText(utf8);
}
// The recipe tables write an absent text as an empty one.
json::value textOrNull(seed::Text utf8)
{
    return utf8.empty() ? json::value(nullptr) : json::value(jsonString(seedText(utf8)));
}

// Passes the quantity as the factor applied to 1, so the number goes through the port's scaling
// before it is written, and returns text because recipe lines hold their quantities that way.
QString quantityText(CatalogPort &selling, double quantity)
{
    return state::jsNumberText(selling.scaleQty(1.0, quantity));
}

// An item with a single size is labelled one_size, whatever the seed table calls it. seedSizes
// gives the row it inserts the same label, so the ids agree.
QString labelOf(const seed::SeedItem &item, std::size_t j)
{
    return item.sizes.size() == 1 ? QStringLiteral("one_size") : seedText(item.sizes[j].label);
}

// The core's rows the catalogue stands on, where no other area put them: the sizes of the
// two-size items and the shared milk and extras groups with the items that carry them.
void ensureCoreMenuRows(MockDb &db)
{
    // The core tables come first. After that, each block fills its table only if the table does
    // not exist yet; one that exists is left alone, even when it is empty.
    ensureCoreTables(db);
    if (!db.hasTable(QStringLiteral("item_sizes"))) {
        MockTable &sizes = db.table(QStringLiteral("item_sizes"));
        for (const seed::SeedItem &item : seed::items()) {
            // Single-size items are left to seedSizes, which inserts their one_size row.
            if (item.sizes.size() < 2)
                continue;
            const QString key = seedText(item.key);
            for (std::size_t j = 0; j < item.sizes.size(); ++j) {
                const QString label = seedText(item.sizes[j].label);
                json::object row;
                row["id"] = jsonString(MockSeed::sizeId(key, label));
                row["menu_item_id"] = jsonString(MockSeed::menuItemId(key));
                row["label"] = jsonString(label);
                // Seed prices are whole units and stored prices hundredths, so 140 becomes 14000.
                // The cast comes first so that the product is computed in 64 bits.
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
        // Milk comes before extras, which gives the groups sort 0 and 1.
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
            // A maximum of 0 in the seed is written as null, not as a limit of 0.
            row["max_selections"]
                = group->maxChoices ? json::value(group->maxChoices) : json::value(nullptr);
            // Follows from the minimum: 1 gives true, 0 gives false.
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
    // The items that take milk or extras carry those groups, as the tills sell them.
    if (!db.hasTable(QStringLiteral("item_group_links"))) {
        MockTable &links = db.table(QStringLiteral("item_group_links"));
        for (const seed::SeedItem &item : seed::items()) {
            std::int64_t sort = 0;
            for (const seed::SeedGroup *group : {&seed::milkGroup(), &seed::extrasGroup()}) {
                // Comparing addresses tells which of the item's two flags to read. This relies on
                // milkGroup returning a reference to the same object on each call.
                if (!(group == &seed::milkGroup() ? item.milk : item.extras))
                    continue;
                const QString itemKey = seedText(item.key);
                const QString groupKey = seedText(group->key);
                json::object link;
                link["id"] = jsonString(mockUuid(QStringLiteral("group-link:") + itemKey
                                                 + QLatin1Char(':') + groupKey));
                link["menu_item_id"] = jsonString(MockSeed::menuItemId(itemKey));
                link["group_id"] = jsonString(MockSeed::groupId(groupKey));
                // Counts only the links written, so an item with extras but no milk has its extras
                // at 0.
                link["sort"] = sort++;
                links.insert(link, false);
            }
        }
    }
}

// Writes one override for either kind of target. The option flag selects both the target type and
// the function that builds the id, so it must agree with the list the spec comes from.
void insertOverride(MockTable &table, const Override &spec, bool option)
{
    json::object row;
    // Without a channel the override holds for the whole branch, and the channel field is null.
    row["scope"] = spec.channel ? "branch_channel" : "branch";
    row["branch_id"] = jsonString(spec.branch());
    row["channel"] = textOrNull(spec.channel);
    row["target_type"] = option ? "modifier_option" : "menu_item_size";
    row["target_id"] = jsonString(option ? MenuSeedIds::option(text(spec.key), text(spec.target))
                                         : MenuSeedIds::size(text(spec.key), text(spec.target)));
    // Price and availability are independent: the one that is unset is stored as null, so an
    // override can change one and say nothing about the other.
    row["price"] = spec.price ? json::value(*spec.price) : json::value(nullptr);
    row["is_available"] = spec.available ? json::value(*spec.available) : json::value(nullptr);
    table.insert(row, false);
}

} // namespace

// The span views an array that lives as long as the program, so a caller may keep it.
std::span<const Override> sizeOverrides()
{
    return kSizeOverrides;
}
std::span<const Override> optionOverrides()
{
    return kOptionOverrides;
}

// An unknown key gives an empty text and no error, so a misspelt ingredient in the seed shows up
// as a line without a unit.
QString unitOf(const QString &ingredientKey)
{
    const seed::RecipeIngredient *spec = seed::ingredientByKey(ingredientKey.toStdString());
    return spec ? text(spec->unit) : QString();
}

namespace {

// The organisation and the times every seeded row carries.
struct SeedStamp
{
    QString org;
    json::string created;
    json::string updated;
};

// Gives single-size items their one_size row, then patches the sizes of all seeded items with
// their sort and recipe base. base_id is what rebuildItem follows to find the base's lines.
void seedSizes(MockDb &db)
{
    std::map<QString, QString> baseOfItem;
    for (const seed::RecipeBase &base : seed::recipeBases()) {
        // Turns the item lists of the bases round into a lookup by item. An item listed under two
        // bases ends up with the later one.
        for (const seed::Text item : base.items)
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
        // The patch addresses a row by the id made from key and label, so the row must exist by
        // now: single sizes come from the insert above, the others from ensureCoreMenuRows or from
        // whatever filled the table before it.
        for (std::size_t j = 0; j < item.sizes.size(); ++j) {
            json::object patch;
            patch["sort"] = static_cast<std::int64_t>(j);
            patch["base_id"] = base != baseOfItem.end() ? json::value(jsonString(base->second))
                                                        : json::value(nullptr);
            sizes.update(MockSeed::sizeId(key, labelOf(item, j)), patch);
        }
    }
}

// Writes the own lines, numbered from 0 within each size. menu_item_id is stored beside size_id
// because CatalogMenuData::hasRecipe searches by it.
void seedRecipeLines(MockDb &db, CatalogPort &selling)
{
    MockTable &lines = db.table(QStringLiteral("size_recipe_lines"));
    for (const seed::ItemRecipe &recipe : seed::itemRecipes()) {
        const QString item = text(recipe.item);
        for (const seed::SizeRecipe &size : recipe.sizes) {
            for (std::size_t i = 0; i < size.lines.size(); ++i) {
                const seed::RecipeLine &line = size.lines[i];
                json::object row;
                row["size_id"] = jsonString(MockSeed::sizeId(item, text(size.label)));
                row["menu_item_id"] = jsonString(MockSeed::menuItemId(item));
                row["ingredient_id"] = jsonString(MenuSeedIds::ingredient(text(line.ingredient)));
                // Text, which catalogQuantity reads back as a number when the line is costed. It
                // counts in the ingredient's own unit, set on the next line, so costing needs no
                // conversion.
                row["quantity"] = jsonString(quantityText(selling, line.quantity));
                row["unit"] = jsonString(unitOf(text(line.ingredient)));
                // Marks a line that rebuildItem keeps for an item without a recipe source, and
                // whose ingredient it will not add again from a base or rule.
                row["source"] = "own";
                row["sort"] = static_cast<std::int64_t>(i);
                lines.insert(row, false);
            }
        }
    }
}

// The lines sit inside the base's row as an array, not in a table of their own, and reach a size
// only when rebuildItem copies them.
void seedBases(MockDb &db, CatalogPort &selling, const SeedStamp &stamp)
{
    const QString &org = stamp.org;
    const json::string &created = stamp.created;
    const json::string &updated = stamp.updated;
    MockTable &baseTable = db.table(QStringLiteral("recipe_bases"));
    for (const seed::RecipeBase &base : seed::recipeBases()) {
        const QString key = text(base.key);
        json::array baseLines;
        for (std::size_t j = 0; j < base.lines.size(); ++j) {
            const seed::RecipeBaseLine &line = base.lines[j];
            json::object row;
            // The index is part of the id because one base may name an ingredient more than once,
            // for different size labels.
            row["id"] = jsonString(mockUuid(QStringLiteral("recipe-base-line:") + key
                                            + QLatin1Char(':') + QString::number(j)));
            row["ingredient_id"] = jsonString(MenuSeedIds::ingredient(text(line.ingredient)));
            row["quantity"] = jsonString(quantityText(selling, line.quantity));
            row["unit"] = jsonString(unitOf(text(line.ingredient)));
            // null makes the line apply to all sizes. A label limits it to that size, where it
            // takes the place of a general line for the same ingredient.
            row["size_label"] = textOrNull(line.label);
            row["sort"] = static_cast<std::int64_t>(j);
            baseLines.push_back(std::move(row));
        }
        json::object row;
        row["id"] = jsonString(MenuSeedIds::base(key));
        row["org_id"] = jsonString(org);
        row["name"] = base.name;
        row["name_ar"] = textOrNull(base.nameAr);
        // An inactive base is still stored, but it adds nothing when an item is rebuilt.
        row["is_active"] = base.active;
        row["lines"] = std::move(baseLines);
        row["created_at"] = created;
        row["updated_at"] = updated;
        baseTable.insert(row, false);
    }
}

// Each line of a rule asks for a quantity of 1 in the ingredient's unit, so the seed needs to list
// only ingredient keys.
void seedPackagingRules(MockDb &db, CatalogPort &selling, const SeedStamp &stamp)
{
    const QString &org = stamp.org;
    const json::string &created = stamp.created;
    const json::string &updated = stamp.updated;
    MockTable &ruleTable = db.table(QStringLiteral("packaging_rules"));
    const std::span<const seed::PackagingRule> rules = seed::packagingRules();
    for (std::size_t s = 0; s < rules.size(); ++s) {
        const seed::PackagingRule &rule = rules[s];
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
        // A null match field restricts nothing, so a rule with a category but no label or item
        // covers all sizes in that category.
        row["match_category_id"]
            = !rule.category.empty()
                  ? json::value(jsonString(MenuSeedIds::category(text(rule.category))))
                  : json::value(nullptr);
        row["match_size_label"] = textOrNull(rule.label);
        row["match_item_id"] = !rule.item.empty()
                                   ? json::value(jsonString(MenuSeedIds::item(text(rule.item))))
                                   : json::value(nullptr);
        row["is_active"] = rule.active;
        // The place in the seed table decides between rules that match equally well, as
        // bestRuleFor prefers the lower sort.
        row["sort"] = static_cast<std::int64_t>(s);
        row["lines"] = std::move(ruleLines);
        row["created_at"] = created;
        row["updated_at"] = updated;
        ruleTable.insert(row, false);
    }
}

// The shared milk and extras groups: their swap category and each option's recipe.
void seedGroupRecipes(MockDb &db, CatalogMenuData &data)
{
    // Goes over the groups in the table, whoever put them there, and picks out the shared ones by
    // id; any other group is passed over unchanged.
    for (const MockRow &group : db.table(QStringLiteral("modifier_groups")).rows()) {
        const seed::SeedGroup *shared = nullptr;
        for (const seed::SeedGroup *candidate : {&seed::milkGroup(), &seed::extrasGroup()}) {
            if (MockSeed::groupId(seedText(candidate->key)) == textAt(*group, "id"))
                shared = candidate;
        }
        if (!shared)
            continue;
        const QString groupKey = seedText(shared->key);
        // Read from the stored row and not from the seed, so the group's effect in the table
        // decides whether its options swap an ingredient.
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
            const seed::OptionIngredient *mapped = nullptr;
            // Group key and option id must both agree. An option without a mapping is left as it
            // is and gets no recipe here.
            for (const seed::OptionIngredient &entry : seed::optionIngredients()) {
                if (groupKey == text(entry.group)
                    && MockSeed::optionId(groupKey, text(entry.option)) == textAt(option, "id"))
                    mapped = &entry;
            }
            if (!mapped)
                continue;
            const QString ingredientId = MenuSeedIds::ingredient(text(mapped->ingredient));
            // usableOf takes a JSON value as lines hold it, so the number is wrapped as text for
            // this call only; the recipe below stores the number itself.
            const json::value quantityValue(jsonString(state::jsNumberText(mapped->quantity)));
            double usable = data.usableOf(ingredientId, &quantityValue);
            // Infinity and not-a-number have no form in standard JSON, so such a result is written
            // as 0.
            if (!std::isfinite(usable))
                usable = 0;
            // Set only in a group that swaps, and then to the option's own ingredient; otherwise
            // null.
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
}

void seedSteps(MockDb &db)
{
    MockTable &presets = db.table(QStringLiteral("recipe_step_presets"));
    // Holds views of and pointers into kPresets, which outlives this map, so no spec is copied.
    std::map<std::string_view, const PresetSpec *> presetOf;
    for (std::size_t i = 0; i < kPresets.size(); ++i) {
        const PresetSpec &spec = kPresets[i];
        presetOf[spec.slug] = &spec;
        const QString slug = text(spec.slug);
        // Made from the slug, with the hyphens taken out; the short animation_hash below is the
        // first eight characters of the same text.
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
            // at throws std::out_of_range for a slug that is not among the presets, so a misspelt
            // step stops the seeding instead of storing a step without a name.
            const PresetSpec *preset = step.preset ? presetOf.at(step.preset) : nullptr;
            json::object row;
            row["menu_item_id"] = jsonString(MockSeed::menuItemId(text(item)));
            // Positions start at 1, unlike the sort fields, which start at 0: the latte's three
            // steps are 1, 2 and 3.
            row["position"] = static_cast<std::int64_t>(n + 1);
            row["kind"] = preset ? "preset" : "custom";
            row["preset_slug"] = textOrNull(step.preset);
            // The names are copied into the step's row, so a later change to the preset's row does
            // not alter them.
            row["name"] = jsonString(text(preset ? preset->name : step.name));
            row["name_ar"] = jsonString(text(preset ? preset->nameAr : step.nameAr));
            row["note"] = nullptr;
            row["note_ar"] = nullptr;
            stepTable.insert(row, false);
        }
    }
}

} // namespace

// The order of the calls below matters, since later steps read or patch rows written by earlier
// ones.
void loadInto(MockDb &db, CatalogPort &selling)
{
    // Existing recipe lines mean the catalogue is already loaded, and going on would insert its
    // rows a second time. An existing but empty table does not stop the seeding.
    if (db.hasTable(QStringLiteral("size_recipe_lines"))
        && !db.table(QStringLiteral("size_recipe_lines")).isEmpty())
        return;
    // Comes before the rest because seedSizes patches size rows and seedGroupRecipes walks the
    // modifier groups, both of which this call makes sure of.
    ensureCoreMenuRows(db);
    const SeedStamp stamp{SeedIds::oakrunOrg(), iso(kCreated), iso(kUpdated)};

    seedSizes(db);
    seedRecipeLines(db, selling);
    seedBases(db, selling, stamp);
    seedPackagingRules(db, selling, stamp);
    // Holds no copy of the rows, so each call sees what the tables contain at that moment,
    // including rows seeded after this line.
    CatalogMenuData data(db, selling);
    // Looks up yields and ingredient names through data, so the ingredient rows have to be in
    // place by now.
    seedGroupRecipes(db, data);

    MockTable &overrides = db.table(QStringLiteral("menu_price_overrides"));
    for (const Override &spec : kSizeOverrides)
        insertOverride(overrides, spec, false);
    for (const Override &spec : kOptionOverrides)
        insertOverride(overrides, spec, true);

    seedSteps(db);

    // Has to follow the seeding of sizes, own lines, bases and rules, because a rebuild reads all
    // four. It adds the base and rule lines, also for items that have no own lines.
    for (const seed::SeedItem &item : seed::items())
        data.rebuildItem(MenuSeedIds::item(seedText(item.key)));
}

} // namespace CatalogMenuSeed

} // namespace velto::mock::menu
