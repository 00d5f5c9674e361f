// The demo seed of the modifier groups: the four groups with their options, option recipes and
// the items that attach them, added once per database.
#include "mock/menu/groups_mock.h"

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "state/ports/catalog.h"

#include <optional>
#include <vector>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

namespace {

// Turns a constant table of group descriptions into stored rows when loadInto runs. The nested
// specs hold short keys, and loadInto passes those keys to the id helpers, so a group row, its
// options, their recipe lines and the item links all derive their ids from the same words.
// Ingredient units and names are looked up while the rows are built and copied into them, so
// ingredients have to be in the database first. Each group row is inserted with its options
// embedded, then one link row follows for each item that offers it.
struct LineSpec
{
    const char *sizeLabel; // nullptr: every size
    const char *ingredient;
    double quantity;
};

// The specs are filled by position, so the field order here has to match the braces in groupSpecs.
// The key is combined with the group's key to form the option id, so renaming either one feeds a
// different input to that id.
struct OptionSpec
{
    const char *key;
    const char *name;
    const char *nameAr;
    qint64 price;
    bool isDefault;
    // Ingredient key, or nullptr when the option replaces nothing; it is stored as an ingredient
    // id or JSON null.
    const char *replaces;
    // May be empty, as for the sweetness levels; the option then stores an empty array, not null.
    std::vector<LineSpec> recipe;
};

struct GroupSpec
{
    const char *key;
    const char *name;
    const char *nameAr;
    const char *selection;
    qint64 min;
    // No value means no upper limit is recorded and JSON null is stored, as for "serving";
    // "toppings" stores 0 to 2.
    std::optional<qint64> max;
    bool required;
    const char *effect;
    const char *addonType;
    // Set only for the group whose effect is "swaps"; nullptr makes both swap category fields of
    // the row null.
    const char *swapCategory;
    bool active;
    // Menu item keys, each giving one link row. An empty list, as in "serving", stores the group
    // without attaching it to an item.
    std::vector<const char *> items;
    std::vector<OptionSpec> options;
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The order of the entries decides the sort values of the groups and of their options.
const std::vector<GroupSpec> &groupSpecs()
{
    static const std::vector<GroupSpec> specs{
        {"beans",
         "Coffee beans",
         "البن",
         "single",
         1,
         1,
         true,
         "swaps",
         "coffee_type",
         "coffee_bean",
         true,
         {"espresso", "americano", "cortado"},
         {{"house",
           "House blend",
           "الخلطة الأساسية",
           0,
           true,
           "house_blend",
           {{nullptr, "house_blend", 1}}},
          {"ethiopia",
           "Ethiopia Yirgacheffe",
           "إثيوبيا يرغاتشيفي",
           2500,
           false,
           "ethiopia",
           {{nullptr, "ethiopia", 1}}}}},
        {"sweetness",
         "Sweetness",
         "درجة السكر",
         "single",
         1,
         1,
         true,
         "none",
         "sweetness",
         nullptr,
         true,
         {"turkish"},
         {{"plain", "Plain", "سادة", 0, false, nullptr, {}},
          {"hint", "A hint of sugar", "على الريحة", 0, false, nullptr, {}},
          {"medium", "Medium", "مظبوط", 0, true, nullptr, {}},
          {"sweet", "Sweet", "زيادة", 0, false, nullptr, {}}}},
        {"toppings",
         "Toppings",
         "الإضافات العلوية",
         "multi",
         0,
         2,
         false,
         "adds",
         "toppings",
         nullptr,
         true,
         {"frappe", "iced_mocha"},
         {{"caramel",
           "Caramel drizzle",
           "صوص كراميل",
           1000,
           false,
           nullptr,
           {{nullptr, "caramel_syrup", 10}, {"Large", "caramel_syrup", 15}}},
          {"chocolate",
           "Chocolate drizzle",
           "صوص شوكولاتة",
           1000,
           false,
           nullptr,
           {{nullptr, "chocolate_sauce", 10}, {"Large", "chocolate_sauce", 15}}},
          {"cream",
           "Whipped cream",
           "كريمة مخفوقة",
           1500,
           false,
           nullptr,
           {{nullptr, "whipped_cream", 25}}}}},
        {"serving",
         "Serving cup",
         "نوع الكوب",
         "multi",
         0,
         std::nullopt,
         false,
         "none",
         "serving_cup",
         nullptr,
         false,
         {},
         {{"mug", "Ceramic mug", "كوب سيراميك", 0, true, nullptr, {}},
          {"paper", "Paper cup", "كوب ورقي", 0, false, nullptr, {}}}},
    };
    return specs;
}

QString specText(const char *value)
{
    return QString::fromUtf8(value);
}

// Keeps absence distinct from empty text: a null pointer becomes JSON null, whereas specText alone
// would turn it into an empty string.
json::value specTextOrNull(const char *value)
{
    return value ? json::value(jsonString(specText(value))) : json::value(nullptr);
}

} // namespace

namespace GroupsSeed {

void loadInto(MockDb &db, state::CatalogPort &rules)
{
    MockTable &groups = db.table(QStringLiteral("modifier_groups"));
    // This one row stands for the whole seed, so a second call adds nothing. The key must stay
    // equal to the first spec's key; if only the table were renamed, the check would miss the
    // seeded group and every call would insert again.
    if (groups.find(MenuSeedIds::group(u"beans")))
        return;
    const CatalogMenuData data(db, rules);
    MockTable &links = db.table(QStringLiteral("item_group_links"));
    // Read once before the loop, because each insert lengthens the table. With 3 groups already
    // stored the new ones sort as 3, 4, 5, 6; reading the length inside the loop would give 3, 5,
    // 7, 9.
    const qint64 before = static_cast<qint64>(groups.length());
    const std::vector<GroupSpec> &specs = groupSpecs();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const GroupSpec &spec = specs[i];
        const QString key = specText(spec.key);
        json::array options;
        for (std::size_t j = 0; j < spec.options.size(); ++j) {
            const OptionSpec &o = spec.options[j];
            json::array recipe;
            for (const LineSpec &l : o.recipe) {
                const QString ingredientId = MenuSeedIds::ingredient(specText(l.ingredient));
                const MockRow ingredient = data.ingredient(ingredientId);
                // An ingredient that is not found, or has no unit, leaves this empty and the
                // recipe line falls back to "g".
                const QString unit = ingredient ? textAt(*ingredient, "unit") : QString();
                // usableOf takes a pointer to a JSON value, so the number needs a named variable
                // that outlives the call.
                const json::value quantity = l.quantity;
                recipe.push_back(
                    json::object{{"ingredient_id", jsonString(ingredientId)},
                                 {"ingredient_name", jsonString(data.ingredientName(ingredientId))},
                                 {"quantity", l.quantity},
                                 {"usable_quantity", data.usableOf(ingredientId, &quantity)},
                                 {"unit", jsonString(unit.isEmpty() ? QStringLiteral("g") : unit)},
                                 {"size_label", specTextOrNull(l.sizeLabel)}});
            }
            json::object option;
            option["id"] = jsonString(MockSeed::optionId(key, specText(o.key)));
            option["name"] = o.name;
            option["name_translations"] = json::object{{"en", o.name}, {"ar", o.nameAr}};
            option["price"] = o.price;
            option["is_default"] = o.isDefault;
            option["is_active"] = true;
            // The cast stores a signed JSON integer; a bare size_t would be stored as the unsigned
            // kind, which strict signed reads reject.
            option["sort"] = static_cast<std::int64_t>(j);
            option["replaces_ingredient_id"]
                = o.replaces
                      ? json::value(jsonString(MenuSeedIds::ingredient(specText(o.replaces))))
                      : json::value(nullptr);
            option["recipe"] = std::move(recipe);
            options.push_back(std::move(option));
        }
        json::object row;
        row["id"] = jsonString(MenuSeedIds::group(key));
        row["org_id"] = jsonString(SeedIds::oakrunOrg());
        row["name"] = spec.name;
        row["name_translations"] = json::object{{"en", spec.name}, {"ar", spec.nameAr}};
        row["selection_type"] = spec.selection;
        row["min_selections"] = spec.min;
        row["max_selections"] = spec.max ? json::value(*spec.max) : json::value(nullptr);
        row["is_required"] = spec.required;
        row["is_active"] = spec.active;
        row["effect"] = spec.effect;
        row["legacy_addon_type"] = spec.addonType;
        row["sort"] = before + static_cast<qint64>(i);
        row["swap_category_id"] = spec.swapCategory ? json::value(jsonString(
                                      MenuSeedIds::ingredientCategory(specText(spec.swapCategory))))
                                                    : json::value(nullptr);
        // Holds the plain category key, next to the id derived from that same key.
        row["swap_category_slug"] = specTextOrNull(spec.swapCategory);
        row["is_item_options"] = false;
        row["options"] = std::move(options);
        groups.insert(row, false);
        for (const char *itemKey : spec.items) {
            const QString itemId = MockSeed::menuItemId(specText(itemKey));
            // Counts the links the item already has, before the new one is inserted, so the new
            // group goes last on that item. An item with no links gets sort 0, and one with two
            // gets 2. Links added earlier in this same run count too.
            const std::size_t existing = links
                                             .where([&](const json::object &link) {
                                                 return textAt(link, "menu_item_id") == itemId;
                                             })
                                             .size();
            json::object link;
            // The id text joins item and group, for example "group-link:espresso:beans", so each
            // pair has its own input and the same pair repeats it on a fresh database.
            link["id"] = jsonString(mockUuid(QStringLiteral("group-link:") + specText(itemKey)
                                             + QLatin1Char(':') + key));
            link["menu_item_id"] = jsonString(itemId);
            link["group_id"] = jsonString(MockSeed::groupId(key));
            link["sort"] = static_cast<std::int64_t>(existing);
            links.insert(link, false);
        }
    }
}

} // namespace GroupsSeed

} // namespace velto::mock::menu
