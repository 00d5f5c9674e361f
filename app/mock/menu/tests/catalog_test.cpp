// The demo menu catalogue: what the seed writes and the costs it gives, then the catalogue's
// rules on small fixtures (costs and their rounding, prices, the best packaging rule, derived
// lines of bases, rules and linked copies, stored quantities and the add-on list).
#include "mock/menu/catalog_data.h"
#include "mock/menu/catalog_seed.h"
#include "mock/recipe_seed.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/deductions.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace velto::mock::menu::catalog_tests {
namespace {

namespace json = boost::json;
using namespace selling;

// A database with the phone and quantity rules installed.
struct CatalogFixture
{
    // Members are built in the order they are declared: db refers into context, and data is built
    // from db and rules, so moving data up would hand it members that do not exist yet. A copy of
    // the fixture would still have its db referring to the first one's context.
    state::testing::LocalCatalogPort rules;
    MockContext context;
    MockDb &db = context.db();
    CatalogMenuData data{db, rules};
};

// Gives the live row, not a copy, and dereferences the lookup without a check, so the key has to
// be one the menu seed has written. A test that wants to alter the item copies it first, as
// CostsAndPrices does with the inactive latte.
const json::object &itemRow(MockDb &db, const char *key)
{
    return *db.table(QStringLiteral("menu_items"))
                .find(MenuSeedIds::item(QString::fromLatin1(key)));
}

// Goes from the item key and size label to the size id, from there to the size's stored lines, and
// sums their cost. The label is the one used for recipes: an item sold in a single size goes by
// "one_size", as the cheesecake and the green tea do.
CatalogCost sizeCost(CatalogFixture &f, const char *item, const char *label)
{
    return f.data.costOf(
        f.data.linesOf(MockSeed::sizeId(QString::fromLatin1(item), QString::fromLatin1(label))));
}

TEST(CatalogSeedTest, TablesCostsAndRules)
{
    CatalogFixture f;
    // Ingredients go in before the menu wherever this file seeds, since a recipe line holds an
    // ingredient id and a quantity and its cost is read from the ingredient row.
    seed::loadIngredientCatalog(f.db);
    CatalogMenuSeed::loadInto(f.db, f.rules);
    // These counts pin the size of the demo catalogue, so adding an item, a size or a recipe line
    // to the seed means changing them here. The lines come to 81 own and 122 derived, 203 in
    // total.
    EXPECT_EQ(f.db.table(QStringLiteral("ingredient_categories")).length(), 9u);
    EXPECT_EQ(f.db.table(QStringLiteral("org_ingredients")).length(), 45u);
    EXPECT_EQ(f.db.table(QStringLiteral("item_sizes")).length(), 57u);
    EXPECT_EQ(f.db.table(QStringLiteral("recipe_step_presets")).length(), 8u);
    EXPECT_EQ(f.db.table(QStringLiteral("recipe_steps")).length(), 15u);
    std::size_t own = 0, derived = 0;
    // A line not marked "own" counts as derived, which takes in lines from a base, from a
    // packaging rule and from a linked item alike.
    for (const MockRow &line : f.db.table(QStringLiteral("size_recipe_lines")).rows()) {
        (textAt(*line, "source") == QLatin1String("own") ? own : derived) += 1;
        const QString quantity = textAt(*line, "quantity");
        // Quantities are stored as text, and the seed writes whole numbers such as "180". A
        // "180.0" is the same number but would break the text comparison in
        // SoldLinesDeductTheCatalogueRecipe, where QString::number gives "180".
        EXPECT_FALSE(quantity.contains(QLatin1Char('.'))) << quantity.toStdString();
    }
    EXPECT_EQ(own, 81u);
    EXPECT_EQ(derived, 122u);

    // Applying the rules straight after seeding must change no size, so the seed has to write the
    // same derived lines that a rebuild works out. Of the 57 sizes 36 are counted with a rule and
    // 21 without.
    const json::object rules = f.data.applyRules();
    EXPECT_EQ(intAt(rules, "sizes_seen"), 57);
    EXPECT_EQ(intAt(rules, "sizes_with_rule"), 36);
    EXPECT_EQ(intAt(rules, "sizes_changed"), 0);
    EXPECT_EQ(intAt(rules, "sizes_with_manual_packaging"), 1);

    // The pair is a total and a flag that tells whether some line could not be costed.
    EXPECT_EQ(sizeCost(f, "latte", "Regular"), (CatalogCost{2706, false}));
    // The price is worked out from the size row and the item row together, because a size can
    // carry its own price_override.
    EXPECT_EQ(
        CatalogMenuData::priceOf(
            *f.db.table(QStringLiteral("item_sizes")).find(MockSeed::sizeId(u"latte", u"Regular")),
            itemRow(f.db, "latte")),
        11500);
    EXPECT_EQ(sizeCost(f, "espresso", "Single"), (CatalogCost{1920, false}));
    // At least one line of this size has no usable cost. The total is left unchecked, since it
    // would cover just the lines that have one.
    EXPECT_TRUE(sizeCost(f, "pistachio_latte", "Large").missing);
    // A size without lines gives no total and no flag: there is nothing to cost, which differs
    // from having a line whose cost is unknown.
    EXPECT_EQ(sizeCost(f, "cheesecake", "one_size"), (CatalogCost{std::nullopt, false}));
    // The Double takes its own base line; green tea keeps its own cup and takes no rule.
    QStringList doubleLines;
    for (const MockRow &line : f.data.linesOf(MockSeed::sizeId(u"espresso", u"Double")))
        doubleLines << textAt(*line, "source") + QLatin1Char(':') + textAt(*line, "quantity");
    // A single base entry shows that the line labelled for the Double takes the place of the
    // general one instead of being added to it. The comparison also fixes the order, base lines
    // before rule lines.
    EXPECT_EQ(doubleLines, (QStringList{QStringLiteral("base:36"), QStringLiteral("rule:1"),
                                        QStringLiteral("rule:1")}));
    EXPECT_EQ(f.data.linesOf(MockSeed::sizeId(u"green_tea", u"one_size")).size(), 2u);

    // Overrides change a price or the availability, never both.
    for (const MockRow &row : f.db.table(QStringLiteral("menu_price_overrides")).rows()) {
        EXPECT_EQ(textAt(*row, "scope"), has(*row, "channel") ? QStringLiteral("branch_channel")
                                                              : QStringLiteral("branch"));
        // Comparing the two booleans for inequality is an exclusive or, so a row with neither
        // field fails as well as a row with both.
        EXPECT_NE(has(*row, "price"), has(*row, "is_available"));
    }
    // Only the milk options replace an ingredient.
    const json::object *oat = f.data.option(MockSeed::optionId(u"milk", u"oat"));
    ASSERT_TRUE(oat);
    EXPECT_EQ(textAt(*oat, "replaces_ingredient_id"), MenuSeedIds::ingredient(u"oat_milk"));
    EXPECT_EQ(f.data.optionCost(*f.data.option(MockSeed::optionId(u"extras", u"shot"))),
              (CatalogCost{1710, false}));

    // A second run writes nothing.
    const std::size_t lines = f.db.table(QStringLiteral("size_recipe_lines")).length();
    // The tables have been through the first load and a rebuild by applyRules, so the second load
    // must recognise the rows as they stand after both.
    seed::loadIngredientCatalog(f.db);
    CatalogMenuSeed::loadInto(f.db, f.rules);
    EXPECT_EQ(f.db.table(QStringLiteral("size_recipe_lines")).length(), lines);
    EXPECT_EQ(f.db.table(QStringLiteral("menu_price_overrides")).length(), 10u);
}

// What a sold line deducts is what the catalogue lists for its size, for every item and size:
// the iced drinks once all deducted one generic iced recipe, espresso and milk in a cold brew.
TEST(CatalogSeedTest, SoldLinesDeductTheCatalogueRecipe)
{
    CatalogFixture f;
    seed::loadIngredientCatalog(f.db);
    CatalogMenuSeed::loadInto(f.db, f.rules);
    std::map<QString, QStringList> byItem;
    // Walks the seed definitions rather than the tables, because both sides need them: the key and
    // the recipe label lead to the stored size, and the size's own label goes into the sold line.
    for (const seed::SeedItem &item : seed::items()) {
        const QString key = seedText(item.key);
        for (std::size_t j = 0; j < item.sizes.size(); ++j) {
            const QString label = seedText(seed::recipeLabel(item, j));
            SCOPED_TRACE((key + QLatin1Char(' ') + label).toStdString());
            QStringList catalogue;
            // Each line becomes text such as "Ice 150", the form the deductions are put into
            // below, so the two lists can be compared as they are, order included.
            for (const MockRow &line : f.data.linesOf(MockSeed::sizeId(key, label)))
                catalogue << f.data.ingredientName(textAt(*line, "ingredient_id"))
                                 + QLatin1Char(' ') + textAt(*line, "quantity");
            // One unit is sold, so the deducted amounts can be held directly against the recipe.
            json::object sold{{"menu_item_id", jsonString(MockSeed::menuItemId(key))},
                              {"quantity", 1}};
            // An item with one size is sold without a size label, though its recipe is filed under
            // one; the deductions must find the recipe either way.
            if (item.sizes.size() > 1)
                sold["size_label"] = jsonString(seedText(item.sizes[j].label));
            QStringList deducted;
            // withDeductions is given just the sold line, not the fixture's database, so a
            // difference between the recipe it uses and the seeded lines comes out here.
            const json::object out = selling::withDeductions(sold);
            // The snapshot may be absent. The list then stays empty, which passes for a size
            // without recipe lines and fails for one that has some.
            if (const json::value *d = out.if_contains("deductions_snapshot")) {
                for (const json::value &value : d->as_array())
                    deducted << textAt(value.as_object(), "ingredient_name") + QLatin1Char(' ')
                                    + QString::number(value.at("quantity").to_number<double>());
            }
            EXPECT_EQ(deducted, catalogue);
            // Keeps the first size of each item for the two checks after the loop.
            if (j == 0)
                byItem[key] = deducted;
        }
    }
    EXPECT_EQ(byItem[QStringLiteral("cold_brew")],
              (QStringList{QStringLiteral("Ethiopia Yirgacheffe 30"), QStringLiteral("Ice 150"),
                           QStringLiteral("16oz clear cup 1"), QStringLiteral("Dome lid 1"),
                           QStringLiteral("Paper straw 1")}));
    EXPECT_NE(byItem[QStringLiteral("iced_americano")], byItem[QStringLiteral("iced_mocha")]);
}

// Two ingredients of known cost, one without, one packaging.
void addIngredients(MockDb &db)
{
    // Costs are per gram, millilitre or piece. Salt at 1.0 puts half a gram exactly on the
    // rounding border, paste has a null cost, and flour's yield of 80 makes an amount grow by a
    // quarter when it is stored.
    MockTable &table = db.table(QStringLiteral("org_ingredients"));
    table.insert(
        json::object{{"id", "milk"}, {"name", "Milk"}, {"unit", "ml"}, {"cost_per_unit", 4.2}},
        false);
    table.insert(
        json::object{{"id", "beans"}, {"name", "Beans"}, {"unit", "g"}, {"cost_per_unit", 95.0}},
        false);
    table.insert(
        json::object{{"id", "paste"}, {"name", "Paste"}, {"unit", "g"}, {"cost_per_unit", nullptr}},
        false);
    table.insert(
        json::object{{"id", "salt"}, {"name", "Salt"}, {"unit", "g"}, {"cost_per_unit", 1.0}},
        false);
    table.insert(
        json::object{{"id", "cup"}, {"name", "Cup"}, {"unit", "pcs"}, {"cost_per_unit", 150.0}},
        false);
    table.insert(
        json::object{{"id", "lid"}, {"name", "Lid"}, {"unit", "pcs"}, {"cost_per_unit", 60.0}},
        false);
    table.insert(json::object{{"id", "flour"},
                              {"name", "Flour"},
                              {"unit", "g"},
                              {"cost_per_unit", 2.0},
                              {"yield_pct", 80.0}},
                 false);
}

// The quantity is text, as in size_recipe_lines, so that blank and unreadable values can be tried.
json::object line(const char *ingredient, const char *quantity)
{
    return json::object{{"ingredient_id", ingredient}, {"quantity", quantity}};
}

TEST(CatalogDataTest, CostsAndPrices)
{
    CatalogFixture f;
    addIngredients(f.db);
    struct Case
    {
        const char *name;
        json::array lines;
        CatalogCost expected;
    };
    // Milk gives 180 x 4.2 = 756 and beans 18 x 95 = 1710, together 2466. "nothing" is not an
    // ingredient here, so its line sets the flag, as the paste without a cost does; when no line
    // can be costed there is no total. An unreadable quantity drops its line and sets the flag,
    // while a blank one counts as 0 and does not. Three halves of salt sum to 1.5 and round to 2;
    // rounding each line first would give 3.
    const std::vector<Case> cases{
        {"no lines", {}, {std::nullopt, false}},
        {"no costs", {line("paste", "10"), line("nothing", "1")}, {std::nullopt, true}},
        {"milk and beans", {line("milk", "180"), line("beans", "18")}, {2466, false}},
        {"unreadable quantity", {line("milk", "abc"), line("beans", "18")}, {1710, true}},
        {"empty quantity counts 0", {line("milk", " "), line("beans", "18")}, {1710, false}},
        {"halves summed then rounded",
         {line("salt", "0.5"), line("salt", "0.5"), line("salt", "0.5")},
         {2, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(f.data.costOf(c.lines), c.expected) << c.name;
    // A line on its own rounds 0.5 up to 1, so the costs of the three salt lines above add up to 3
    // while their total is 2. Rounded line costs must therefore not be summed to get the cost of a
    // size.
    EXPECT_EQ(f.data.lineCost(line("salt", "0.5")), 1);
    EXPECT_FALSE(f.data.lineCost(line("paste", "1")));

    const json::object size{
        {"id", "s"}, {"label", "Regular"}, {"price_override", nullptr}, {"is_active", true}};
    // With a null override and no price on the item, the price falls to 0 instead of failing.
    EXPECT_EQ(CatalogMenuData::priceOf(size, json::object{{"id", "i"}}), 0);
    // With no stored lines and a price of 0 there is nothing to divide, so both percentages are
    // null. at() throws on an absent key, so the record must carry them even then.
    const json::object record
        = f.data.skuCost(json::object{{"id", "i"}, {"is_active", true}}, size);
    EXPECT_TRUE(record.at("margin_pct").is_null());
    EXPECT_TRUE(record.at("food_cost_pct").is_null());
    // An inactive item showed "—" on its card while its studio showed the costs.
    CatalogFixture seeded;
    // A second database is filled, since f holds the small test ingredients and no menu.
    seed::loadIngredientCatalog(seeded.db);
    CatalogMenuSeed::loadInto(seeded.db, seeded.rules);
    // This is a copy, so the seeded row stays active and can be compared with below.
    json::object inactive = itemRow(seeded.db, "latte");
    inactive["is_active"] = false;
    const json::array costs = seeded.data.skuCosts(inactive);
    // Two empty arrays would be equal too, and the comparison would prove nothing.
    ASSERT_FALSE(costs.empty());
    EXPECT_EQ(costs, seeded.data.skuCosts(itemRow(seeded.db, "latte")));

    // Stored amounts: rounded in the base unit, grossed up by the yield, a still-valid amount kept.
    EXPECT_DOUBLE_EQ(*f.data.storedOf(QStringLiteral("beans"), 12.3456, QStringLiteral("g"),
                                      QStringLiteral("g"), std::nullopt),
                     12.346);
    // The arguments are the ingredient, the amount, the unit it was entered in, the base unit and
    // the amount stored before, if there is one. At a yield of 80 percent, 80 g becomes 80 / 0.8 =
    // 100 g.
    EXPECT_DOUBLE_EQ(*f.data.storedOf(QStringLiteral("flour"), 80, QStringLiteral("g"),
                                      QStringLiteral("g"), std::nullopt),
                     100);
    // The 100 already stored is what 80 comes to after the yield, so it stands and is not grossed
    // up again to 125.
    EXPECT_DOUBLE_EQ(*f.data.storedOf(QStringLiteral("flour"), 80, QStringLiteral("g"),
                                      QStringLiteral("g"), 100.0),
                     100);
    // The unit is converted and the yield applied: 0.5 kg is 500 g, and 500 / 0.8 = 625 g.
    EXPECT_DOUBLE_EQ(*f.data.storedOf(QStringLiteral("flour"), 0.5, QStringLiteral("kg"),
                                      QStringLiteral("g"), std::nullopt),
                     625);
    // Pieces cannot be turned into grams, so the answer is no amount at all.
    EXPECT_FALSE(f.data.storedOf(QStringLiteral("flour"), 1, QStringLiteral("pcs"),
                                 QStringLiteral("g"), std::nullopt));
}

// An item of category "hot" with one "Regular" size on a base, and the rules to choose from.
struct RebuildFixture : CatalogFixture
{
    // The base class is complete before this body runs, so db can be filled here. Both latte sizes
    // use the same base; Regular starts with a milk line of its own and Large with no lines, so
    // the two take different parts of the base.
    RebuildFixture()
    {
        addIngredients(db);
        db.table(QStringLiteral("menu_items"))
            .insert(json::object{{"id", "latte"}, {"category_id", "hot"}}, false);
        db.table(QStringLiteral("item_sizes"))
            .insert(json::object{{"id", "latte-r"},
                                 {"menu_item_id", "latte"},
                                 {"label", "Regular"},
                                 {"sort", 0},
                                 {"base_id", "base"}},
                    false);
        db.table(QStringLiteral("item_sizes"))
            .insert(json::object{{"id", "latte-l"},
                                 {"menu_item_id", "latte"},
                                 {"label", "Large"},
                                 {"sort", 1},
                                 {"base_id", "base"}},
                    false);
        // Milk is in the base as well, at 99, so after a rebuild the quantity tells which of the
        // two lines won.
        db.table(QStringLiteral("size_recipe_lines"))
            .insert(json::object{{"id", "own"},
                                 {"size_id", "latte-r"},
                                 {"menu_item_id", "latte"},
                                 {"ingredient_id", "milk"},
                                 {"quantity", "180"},
                                 {"source", "own"},
                                 {"sort", 0}},
                    false);
        // Beans appear twice: 18 for sizes in general and 27 for the label "Large". The labelled
        // line replaces the general one for its size, so Large gets 27, not 45.
        db.table(QStringLiteral("recipe_bases"))
            .insert(json::object{{"id", "base"},
                                 {"is_active", true},
                                 {"lines", json::array{json::object{{"ingredient_id", "beans"},
                                                                    {"quantity", "18"},
                                                                    {"sort", 0}},
                                                       json::object{{"ingredient_id", "beans"},
                                                                    {"quantity", "27"},
                                                                    {"size_label", "Large"},
                                                                    {"sort", 1}},
                                                       json::object{{"ingredient_id", "milk"},
                                                                    {"quantity", "99"},
                                                                    {"sort", 2}}}}},
                    false);
        // A null match field sets no condition: the rule with just a category fits both latte
        // sizes. Each rule has a single line, so cup or lid in the result tells the two active
        // rules apart.
        auto rule = [&](const char *id, json::value category, json::value label, json::value item,
                        bool active, int sort, const char *ingredient) {
            db.table(QStringLiteral("packaging_rules"))
                .insert(
                    json::object{{"id", id},
                                 {"match_category_id", category},
                                 {"match_size_label", label},
                                 {"match_item_id", item},
                                 {"is_active", active},
                                 {"sort", sort},
                                 {"lines", json::array{json::object{{"ingredient_id", ingredient},
                                                                    {"quantity", "1"}}}}},
                    false);
        };
        // The rules run from general to specific: category, category with label, item. The last
        // one is inactive until the test switches it on.
        rule("category", "hot", nullptr, nullptr, true, 0, "cup");
        rule("category-label", "hot", "Regular", nullptr, true, 1, "lid");
        rule("item-inactive", nullptr, nullptr, "latte", false, 2, "cup");
    }

    // Each line becomes one text such as "base:beans:18", in the order linesOf gives them, so one
    // comparison covers source, content and order.
    QStringList linesText(const char *size) const
    {
        QStringList out;
        for (const MockRow &l : data.linesOf(QString::fromLatin1(size)))
            out << textAt(*l, "source") + QLatin1Char(':') + textAt(*l, "ingredient_id")
                       + QLatin1Char(':') + textAt(*l, "quantity");
        return out;
    }
};

TEST(CatalogDataTest, BestRuleAndDerivedLines)
{
    RebuildFixture f;
    const json::object &latte
        = *f.db.table(QStringLiteral("menu_items")).find(QStringLiteral("latte"));
    // Both category rules fit Regular, and the one that also names the label wins. Large fits the
    // plain category rule alone.
    EXPECT_EQ(textAt(*f.data.bestRuleFor(latte, QStringLiteral("Regular")), "id"),
              QStringLiteral("category-label"));
    EXPECT_EQ(textAt(*f.data.bestRuleFor(latte, QStringLiteral("Large")), "id"),
              QStringLiteral("category"));
    (*f.db.table(QStringLiteral("packaging_rules"))
          .find(QStringLiteral("item-inactive")))["is_active"]
        = true;
    // Once active, the rule that names the item beats the one with category and label. It is
    // switched off again before the rebuild, which is why Regular is expected to get the lid and
    // not the cup.
    EXPECT_EQ(textAt(*f.data.bestRuleFor(latte, QStringLiteral("Regular")), "id"),
              QStringLiteral("item-inactive"));
    (*f.db.table(QStringLiteral("packaging_rules"))
          .find(QStringLiteral("item-inactive")))["is_active"]
        = false;

    // The result is the number of sizes whose lines changed: both here, as neither has had its
    // derived lines built yet.
    EXPECT_EQ(f.data.rebuildItem(QStringLiteral("latte")), 2);
    // The own milk keeps the base's milk out; the Large takes the labelled beans line.
    EXPECT_EQ(f.linesText("latte-r"),
              (QStringList{QStringLiteral("own:milk:180"), QStringLiteral("base:beans:18"),
                           QStringLiteral("rule:lid:1")}));
    EXPECT_EQ(f.linesText("latte-l"),
              (QStringList{QStringLiteral("base:beans:27"), QStringLiteral("base:milk:99"),
                           QStringLiteral("rule:cup:1")}));
    EXPECT_EQ(f.data.rebuildItem(QStringLiteral("latte")), 0);

    // This refers to the live row, so the next rebuild sees the edits made through it.
    json::object &base = *f.db.table(QStringLiteral("recipe_bases")).find(QStringLiteral("base"));
    // Quantities are compared as numbers, not as text: "18.0" equals "18", so no size counts as
    // changed.
    base["lines"].as_array()[0].as_object()["quantity"] = "18.0";
    EXPECT_EQ(f.data.rebuildItem(QStringLiteral("latte")), 0);
    base["lines"].as_array()[0].as_object()["quantity"] = "19";
    const QString before = textAt(*f.data.linesOf(QStringLiteral("latte-r"))[1], "id");
    // Just Regular changes, since Large takes the labelled 27 and not the line edited here.
    EXPECT_EQ(f.data.rebuildItem(QStringLiteral("latte")), 1);
    const MockRows regular = f.data.linesOf(QStringLiteral("latte-r"));
    EXPECT_EQ(textAt(*regular[1], "quantity"), QStringLiteral("19"));
    // A changed derived line gets a new id, so the id of a derived line must not be held across a
    // rebuild.
    EXPECT_NE(textAt(*regular[1], "id"), before);
    // Derived lines are numbered from 100, base first and then rule, which keeps them behind the
    // own line at 0.
    EXPECT_EQ(intAt(*regular[1], "sort"), 100);
    EXPECT_EQ(intAt(*regular[2], "sort"), 101);

    // A linked copy takes its source's lines; a size the source lacks loses its lines.
    f.db.table(QStringLiteral("menu_items"))
        .insert(json::object{{"id", "copy"}, {"recipe_source_item_id", "latte"}}, false);
    // Sizes of the copy are matched to those of its source by label: the latte has a Regular but
    // no Tall.
    f.db.table(QStringLiteral("item_sizes"))
        .insert(json::object{{"id", "copy-r"}, {"menu_item_id", "copy"}, {"label", "Regular"}},
                false);
    f.db.table(QStringLiteral("item_sizes"))
        .insert(json::object{{"id", "copy-x"}, {"menu_item_id", "copy"}, {"label", "Tall"}}, false);
    f.db.table(QStringLiteral("size_recipe_lines"))
        .insert(json::object{{"id", "stale"},
                             {"size_id", "copy-x"},
                             {"ingredient_id", "salt"},
                             {"quantity", "1"}},
                false);
    // Regular gains three lines and Tall loses its stale one, so both count as changed.
    EXPECT_EQ(f.data.rebuildItem(QStringLiteral("copy")), 2);
    // The latte's own, base and rule lines arrive alike as "linked", including the 19 set above.
    EXPECT_EQ(f.linesText("copy-r"),
              (QStringList{QStringLiteral("linked:milk:180"), QStringLiteral("linked:beans:19"),
                           QStringLiteral("linked:lid:1")}));
    EXPECT_TRUE(f.linesText("copy-x").isEmpty());

    // Deleted items are not counted; a packaging ingredient among own lines is.
    f.db.table(QStringLiteral("ingredient_categories"))
        .insert(json::object{{"id", "pack"}, {"is_packaging", true}}, false);
    (*f.db.table(QStringLiteral("org_ingredients")).find(QStringLiteral("milk")))["category_id"]
        = "pack";
    (*f.db.table(QStringLiteral("menu_items")).find(QStringLiteral("copy")))["deleted_at"]
        = "2026-10-01T00:00:00.000Z";
    // With the copy deleted, the two latte sizes are left. Milk now belongs to a packaging
    // category and Regular has it as an own line, so Regular counts as manually packaged. Its lid
    // from the rule stays all the same, as sizes_changed is 0.
    const json::object applied = f.data.applyRules();
    EXPECT_EQ(intAt(applied, "sizes_seen"), 2);
    EXPECT_EQ(intAt(applied, "sizes_with_manual_packaging"), 1);
    EXPECT_EQ(intAt(applied, "sizes_changed"), 0);
}

TEST(CatalogDataTest, AddonItemsInterleaveGroupsOfOneType)
{
    CatalogFixture f;
    // Options get the same price and no recipe, so the cost check at the end does not depend on
    // which of them comes first.
    auto group = [&](const char *id, const char *type,
                     std::initializer_list<const char *> options) {
        json::array list;
        for (const char *option : options)
            list.push_back(json::object{
                {"id", option}, {"name", option}, {"price", 500}, {"is_active", true}});
        f.db.table(QStringLiteral("modifier_groups"))
            .insert(
                json::object{{"id", id}, {"legacy_addon_type", type}, {"options", std::move(list)}},
                false);
    };
    group("milk", "milk_type", {"full", "oat"});
    group("extras-a", "extra", {"shot", "syrup"});
    group("extras-b", "extra", {"cream"});
    QStringList ids;
    for (const json::object &row : f.data.addonItems())
        ids << textAt(row, "id");
    // The "extra" options come before the "milk_type" ones, although the milk group was inserted
    // first. Within a type the groups take turns: the first options shot and cream, then the
    // second option syrup.
    EXPECT_EQ(ids,
              (QStringList{QStringLiteral("shot"), QStringLiteral("cream"), QStringLiteral("syrup"),
                           QStringLiteral("full"), QStringLiteral("oat")}));
    const json::object cost = f.data.addonCosts().front().as_object();
    // An option without a recipe has a null cost, not 0, while its price is still given.
    EXPECT_TRUE(cost.at("cost").is_null());
    EXPECT_EQ(intAt(cost, "price"), 500);
}

} // namespace
} // namespace velto::mock::menu::catalog_tests
