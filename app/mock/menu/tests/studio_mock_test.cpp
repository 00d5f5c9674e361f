// The studio mock: the studio view, the sizes, size recipe and size base writes with their
// checks, the catalogue revision, the recipe link, and the item list the demo answers once every
// area is set up.
#include "api/client/menu.h"
#include "mock/menu/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/selling/register.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::menu::studio_tests {
namespace {

namespace json = boost::json;
using namespace testing;
using selling::textAt;

json::string idText(const QString &id)
{
    return json::string(id.toStdString());
}

QString sizesPath(const QString &item)
{
    return QStringLiteral("/menu-items/") + item + QStringLiteral("/sizes");
}

// Takes a size id where sizesPath takes an item id. Both are plain QStrings, so the compiler does
// not notice a swap; a mix-up shows up just as an unexpected answer. The ids enter the path as
// they are, without escaping.
QString recipePath(const QString &size)
{
    return QStringLiteral("/menu-item-sizes/") + size + QStringLiteral("/recipe");
}

// Sends four bad size lists and then one good list to the same service, so the later checks also
// show that the bad ones left nothing behind. In the good list the active sizes cost 12000 and
// 15000 and the inactive one 9000, which makes 12000 the expected base_price.
TEST(StudioMockTest, SizesKeepTheirRowsAndSetTheLowestPrice)
{
    MenuService s;
    const QString latte = MenuSeedIds::item(u"latte");
    const QString regular = MockSeed::sizeId(u"latte", u"Regular");
    struct Row
    {
        const char *name;
        json::array sizes;
        const char *error;
    };
    // Each row breaks one rule, so the expected message points at that rule. The empty braces in
    // the first row make an empty array: the request still has its "sizes" key, with nothing in
    // it. The second row shows that having a size is not enough when that size is inactive.
    const Row refused[] = {
        {"no size", {}, "A menu item must keep at least one active size"},
        {"only inactive sizes",
         {json::object{{"label", "Regular"}, {"price", 100}, {"is_active", false}}},
         "A menu item must keep at least one active size"},
        {"repeated label",
         {json::object{{"label", "Regular"}, {"price", 100}},
          json::object{{"label", "Regular"}, {"price", 200}}},
         "Duplicate size label 'Regular' in request"},
        {"fractional price",
         {json::object{{"label", "Regular"}, {"price", 12.5}}},
         "Json deserialize error: invalid type: price"},
    };
    // Recipe lines hang on sizes, so a size write that dropped the old sizes before checking the
    // new list could lose lines. Equal counts before and after the loop show that no refused write
    // did so. It is the count that is compared, not the contents.
    const std::size_t linesBefore = s.db().table(QStringLiteral("size_recipe_lines")).length();
    for (const Row &row : refused) {
        SCOPED_TRACE(row.name);
        const MockResponse response
            = s.respond(request("PUT", sizesPath(latte), {{"sizes", row.sizes}}));
        EXPECT_EQ(response.status, 400);
        EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.error)))
            << response.text().toStdString();
    }
    EXPECT_EQ(s.db().table(QStringLiteral("size_recipe_lines")).length(), linesBefore);

    // "Regular" keeps its row and lines; "large" in lower case is a new size and "Large" goes.
    const json::value studio = s.answer(request(
        "PUT", sizesPath(latte),
        {{"sizes",
          json::array{json::object{{"label", "Regular"}, {"price", 12000}},
                      json::object{{"label", "large"}, {"price", 9000}, {"is_active", false}},
                      json::object{{"label", "Grande"}, {"price", 15000}}}}}));
    // Refers into studio, which must stay alive as long as this is used. The size is asserted
    // before the first index because operator[] on a Boost array does not check its bounds.
    const json::array &sizes = studio.at("sizes").as_array();
    ASSERT_EQ(sizes.size(), 3u);
    // The request carries labels and no ids, so the label is what ties a sent size to a stored
    // row. Getting the seeded id back, with its recipe still filled, shows that the row was
    // updated in place and not deleted and made again.
    EXPECT_EQ(sizes[0].at("id").as_string(), regular.toStdString());
    EXPECT_FALSE(sizes[0].at("recipe").as_array().empty());
    EXPECT_FALSE(
        s.db().table(QStringLiteral("item_sizes")).find(MockSeed::sizeId(u"latte", u"Large")));
    // The inactive size's lower price does not count.
    EXPECT_EQ(selling::intAt(*s.db().table(QStringLiteral("menu_items")).find(latte), "base_price"),
              12000);
    // A fresh service starts at revision 1. The four refused writes leave it there and the one
    // accepted write makes it 2, although that write adds, changes and removes sizes all at once.
    EXPECT_EQ(studio.at("catalog_revision").as_int64(), 2);
}

// Runs in stages on one service, and their order matters: the yield is set first, the first put
// stores the milk line, that line is then edited by hand, and the refused writes come last so that
// they have a known amount to leave alone.
TEST(StudioMockTest, SizeRecipeKeepsStoredAmountsAndBaseLinesGiveWay)
{
    MenuService s;
    const QString regular = MockSeed::sizeId(u"latte", u"Regular");
    MockTable &ingredients = s.db().table(QStringLiteral("org_ingredients"));
    const QString milk = MenuSeedIds::ingredient(u"full_milk");
    const QString beans = MenuSeedIds::ingredient(u"house_blend");
    // With a 90 % yield, 180 ml usable is stored as 200 ml.
    (*ingredients.find(milk))["yield_pct"] = 90;
    // Hands back the raw response and checks no status, so accepted and refused writes can share
    // it. The lines come in by value: a temporary is moved on into the request, while the const
    // rows of the refusal table further down are copied.
    auto put = [&](json::array lines) {
        return s.respond(request("PUT", recipePath(regular), {{"lines", std::move(lines)}}));
    };
    const MockResponse first
        = put({json::object{{"ingredient_id", idText(milk)}, {"quantity", 180}, {"unit", "ml"}},
               json::object{{"ingredient_id", idText(beans)}, {"quantity", 20}, {"unit", "g"}}});
    ASSERT_EQ(first.status, 200) << first.text().toStdString();
    const json::value answer = json::parse(first.body.toStdString());
    QStringList sources;
    for (const json::value &line : answer.at("recipe").as_array()) {
        sources << QString::fromStdString(std::string(line.at("source").as_string()));
        // The request speaks of usable milk and the answer of stored milk: 180 divided by 0.90 is
        // 200. The amount comes as text with three decimals, so strings are compared and "200"
        // would not match.
        if (line.at("ingredient_id").as_string() == milk.toStdString()) {
            EXPECT_EQ(line.at("quantity").as_string(), "200.000");
        }
    }
    // The own beans line keeps the base's beans line out.
    EXPECT_FALSE(sources.contains(QStringLiteral("base")));
    EXPECT_TRUE(sources.contains(QStringLiteral("rule")));

    // A stored amount whose usable amount is sent again stays exactly as it was.
    auto storedMilk = [&] {
        // Looks through the table anew on each call, because a recipe write may replace the rows.
        // Both the size and the ingredient must match, as the same milk can also stand in the
        // recipes of other sizes. With no match the result is a null string, which equals none of
        // the expected amounts.
        for (const MockRow &line : s.db().table(QStringLiteral("size_recipe_lines")).rows()) {
            if (textAt(*line, "size_id") == regular && textAt(*line, "ingredient_id") == milk)
                return textAt(*line, "quantity");
        }
        return QString();
    };
    // Puts an amount into the row directly, past the service, so that its text is known and
    // differs from the three-decimal form. 200.4 times 0.90 is 180.36, the usable amount that is
    // sent back next.
    for (const MockRow &line : s.db().table(QStringLiteral("size_recipe_lines")).rows()) {
        if (textAt(*line, "size_id") == regular && textAt(*line, "ingredient_id") == milk)
            (*line)["quantity"] = "200.4";
    }
    ASSERT_EQ(
        put({json::object{{"ingredient_id", idText(milk)}, {"quantity", 180.36}, {"unit", "ml"}}})
            .status,
        200);
    // The comparison is by text: an amount worked out again from 180.36 and written with other
    // decimals, such as "200.400", would fail here although it is the same number.
    EXPECT_EQ(storedMilk(), QStringLiteral("200.4"));

    struct Row
    {
        const char *name;
        json::array lines;
        const char *error;
    };
    // The two lines of the first row differ in quantity, so the ingredient id alone makes them
    // duplicates. The last row sits on the limit: 0 itself is refused, not just amounts below it.
    // A write that cleared the old lines before these checks would show in the last look at the
    // stored milk.
    const Row refused[] = {
        {"same ingredient twice",
         {json::object{{"ingredient_id", idText(milk)}, {"quantity", 1}, {"unit", "ml"}},
          json::object{{"ingredient_id", idText(milk)}, {"quantity", 2}, {"unit", "ml"}}},
         "Duplicate ingredient in recipe"},
        {"unknown ingredient",
         {json::object{{"ingredient_id", "nope"}, {"quantity", 1}, {"unit", "ml"}}},
         "Ingredient not found in this organization"},
        {"zero quantity",
         {json::object{{"ingredient_id", idText(milk)}, {"quantity", 0}, {"unit", "ml"}}},
         "Quantity must be more than 0"},
    };
    for (const Row &row : refused) {
        SCOPED_TRACE(row.name);
        const MockResponse response = put(row.lines);
        EXPECT_EQ(response.status, 400);
        EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.error)))
            << response.text().toStdString();
    }
    EXPECT_EQ(storedMilk(), QStringLiteral("200.4"));
}

// Follows one item through its time as a copy: linked, refused, unlinked, and then accepted with
// the same request as before. After that it turns to the latte itself, which is no copy, for the
// base writes. The latte's deletion comes last because its sizes are not found afterwards.
TEST(StudioMockTest, LinkedCopiesRefuseOwnRecipesUntilUnlinked)
{
    MenuService s;
    const QString latte = MenuSeedIds::item(u"latte");
    const QString copyId = MenuSeedIds::item(u"iced_latte");
    // A handle to the stored row, not a copy of it: the field set through it is what makes the
    // service treat the item as linked.
    MockRow copy = s.db().table(QStringLiteral("menu_items")).find(copyId);
    (*copy)["recipe_source_item_id"] = idText(latte);
    const QString copySize = MockSeed::sizeId(u"iced_latte", u"Regular");
    // The empty list holds nothing to object to, so the 409 comes from the link alone. The same
    // request gets 200 once the link is gone.
    EXPECT_EQ(s.respond(request("PUT", recipePath(copySize), {{"lines", json::array()}})).status,
              409);
    const QString basePath
        = QStringLiteral("/menu-item-sizes/") + copySize + QStringLiteral("/base");
    EXPECT_EQ(
        s.respond(request("PUT", basePath, {{"base_id", idText(MenuSeedIds::base(u"espresso"))}}))
            .status,
        409);
    // Clearing the base of a copy is accepted.
    EXPECT_EQ(s.respond(request("PUT", basePath, {{"base_id", nullptr}})).status, 200);

    const json::value link = s.answer(
        request("GET", QStringLiteral("/menu-items/") + copyId + QStringLiteral("/recipe-link")));
    EXPECT_EQ(link.at("recipe_source_item_id").as_string(), latte.toStdString());
    // Just the type is checked, as this test does not set up whether the two recipes match;
    // RecipeLinkComparesQuantitiesAsNumbers builds a known match. For an item without a source the
    // field is null, as the unlink answer shows.
    EXPECT_TRUE(link.at("in_sync").is_bool());
    const json::value unlinked = s.answer(request("DELETE", QStringLiteral("/menu-items/") + copyId
                                                                + QStringLiteral("/recipe-link")));
    EXPECT_TRUE(unlinked.at("in_sync").is_null());
    EXPECT_EQ(s.respond(request("PUT", recipePath(copySize), {{"lines", json::array()}})).status,
              200);

    // A base of another organisation, a deleted one and an unknown id are refused alike, and
    // write nothing.
    const QString ownSize = MockSeed::sizeId(u"latte", u"Regular");
    const QString ownBase = QStringLiteral("/menu-item-sizes/") + ownSize + QStringLiteral("/base");
    MockTable &bases = s.db().table(QStringLiteral("recipe_bases"));
    // Each bad id fails for a reason of its own: this base is active but has another org_id, the
    // next has the right org_id and is active but carries a deleted_at, and "nope" has no row at
    // all.
    bases.insert({{"id", "elsewhere"}, {"org_id", "another-org"}, {"is_active", true}}, false);
    bases.insert({{"id", "deleted"},
                  {"org_id", idText(SeedIds::oakrunOrg())},
                  {"is_active", true},
                  {"deleted_at", "2026-09-01T00:00:00.000Z"}},
                 false);
    const json::value before
        = s.db().table(QStringLiteral("item_sizes")).find(ownSize)->at("base_id");
    for (const char *base : {"elsewhere", "deleted", "nope"}) {
        SCOPED_TRACE(base);
        EXPECT_TRUE(s.respond(request("PUT", ownBase, {{"base_id", base}}))
                        .text()
                        .contains(QStringLiteral(
                            "Bad request: Recipe base not found in this organization")));
        EXPECT_EQ(s.db().table(QStringLiteral("item_sizes")).find(ownSize)->at("base_id"), before);
    }
    // Clearing the base rewrites only that size's derived lines.
    const json::value cleared = s.answer(request("PUT", ownBase, {{"base_id", nullptr}}));
    EXPECT_TRUE(cleared.at("base_id").is_null());
    EXPECT_EQ(cleared.at("sizes_changed").as_int64(), 1);

    // The size of a deleted item is not found.
    (*s.db().table(QStringLiteral("menu_items")).find(latte))["deleted_at"]
        = "2026-09-01T00:00:00.000Z";
    // The item row alone was marked; the size row is untouched. The refusal therefore needs the
    // step from the size to its item, which a lookup of the size by itself would miss.
    EXPECT_TRUE(s.respond(request("PUT", recipePath(ownSize), {{"lines", json::array()}}))
                    .text()
                    .contains(QStringLiteral("Not found: Size not found")));
}

TEST(StudioMockTest, ViewShowsQuantitiesWithThreeDecimalsAndSteps)
{
    MenuService s;
    const api::StudioAggregate studio
        = answerOf(s.api.menu().getStudio(MenuSeedIds::item(u"espresso")));
    ASSERT_FALSE(studio.sizes.isEmpty());
    ASSERT_FALSE(studio.sizes[0].recipe.isEmpty());
    // section() takes everything after the first dot: "7.000" gives "000", three characters. An
    // amount without a dot gives an empty string and so fails as well.
    for (const auto &line : studio.sizes[0].recipe)
        EXPECT_EQ(line.quantity.section(QLatin1Char('.'), 1).size(), 3)
            << line.quantity.toStdString();
    EXPECT_EQ(studio.catalogRevision, 1);
    const json::value animation = s.answer(request(
        "GET",
        QStringLiteral("/recipes/step-presets/")
            + textAt(*s.db().table(QStringLiteral("recipe_step_presets")).rows().front(), "id")
            + QStringLiteral("/animation")));
    EXPECT_EQ(animation.at("layers").at(0).at("nm").as_string(), "dot");
}

// A small item of its own: the options group kept apart from the attachments, which go by sort
// (none counting 0) then group name; an attachment's overrides over its group's; the branch and
// channel availability; sizes without lines or without costs; steps whose preset is gone.
TEST(StudioMockTest, ViewOfAnItemWithItsGroupsSizesAndOverrides)
{
    MenuService s;
    MockDb &db = s.db();
    const json::string org = idText(SeedIds::oakrunOrg());
    db.table(QStringLiteral("menu_items"))
        .insert({{"id", "view"}, {"org_id", org}, {"name", "View"}, {"base_price", 900}}, false);
    MockTable &sizes = db.table(QStringLiteral("item_sizes"));
    // Leaves out both a price and is_active: the view is expected to fall back to the item's 900
    // and to count the size as active. The Large below sets both fields, so the two rows cover
    // each side of the fallbacks.
    sizes.insert({{"id", "view-r"}, {"menu_item_id", "view"}, {"label", "Regular"}, {"sort", 1}},
                 false);
    sizes.insert({{"id", "view-l"},
                  {"menu_item_id", "view"},
                  {"label", "Large"},
                  {"price_override", 1500},
                  {"is_active", false},
                  {"sort", 0}},
                 false);
    MockTable &lines = db.table(QStringLiteral("size_recipe_lines"));
    lines.insert({{"size_id", "view-r"},
                  {"menu_item_id", "view"},
                  {"ingredient_id", idText(MenuSeedIds::ingredient(u"pistachio_paste"))},
                  {"quantity", "18"},
                  {"unit", "g"},
                  {"source", "own"},
                  {"sort", 0}},
                 false);
    // Nothing in this line can be resolved: no ingredient has the id "ghost", and "abc" is no
    // number. The view must still list the line, with an empty name, the quantity 0.000 and no
    // cost, instead of failing as a whole.
    lines.insert({{"size_id", "view-r"},
                  {"menu_item_id", "view"},
                  {"ingredient_id", "ghost"},
                  {"quantity", "abc"},
                  {"sort", 1}},
                 false);
    MockTable &groups = db.table(QStringLiteral("modifier_groups"));
    groups.insert({{"id", "own"},
                   {"name", "Own"},
                   {"is_item_options", true},
                   {"options", json::array{json::object{{"id", "o1"}, {"price", 100}},
                                           json::object{{"id", "o2"}, {"deleted", true}}}}},
                  false);
    // Gives the shared groups the same limits and the same option ids, so a difference between
    // them in the view comes from their names or their links. Not required, with 0 to 3 picks, is
    // what gamma's link partly overrides below.
    const auto shared = [&](const char *id, const char *name) {
        groups.insert({{"id", id},
                       {"name", name},
                       {"is_required", false},
                       {"min_selections", 0},
                       {"max_selections", 3},
                       {"options", json::array{json::object{{"id", "c1"}, {"is_active", true}},
                                               json::object{{"id", "c2"}, {"deleted", true}}}}},
                      false);
    };
    // The groups are made as beta, alpha, gamma, and the view must answer gamma, alpha, beta, so
    // insertion order cannot pass for the sort. Beta is also linked before alpha with the same
    // sort of 1, which leaves the name to decide between them.
    shared("beta", "Beta");
    shared("alpha", "Alpha");
    shared("gamma", "Gamma");
    MockTable &links = db.table(QStringLiteral("item_group_links"));
    links.insert({{"id", "l-own"}, {"menu_item_id", "view"}, {"group_id", "own"}, {"sort", 0}},
                 false);
    links.insert({{"id", "l-beta"}, {"menu_item_id", "view"}, {"group_id", "beta"}, {"sort", 1}},
                 false);
    links.insert({{"id", "l-alpha"}, {"menu_item_id", "view"}, {"group_id", "alpha"}, {"sort", 1}},
                 false);
    // A null here means not set, and in two ways: the null sort counts as 0 and puts gamma first,
    // and the null max_override lets the group's own 3 stand. The fields that are set win:
    // required becomes true and the minimum 2.
    links.insert({{"id", "l-gamma"},
                  {"menu_item_id", "view"},
                  {"group_id", "gamma"},
                  {"sort", nullptr},
                  {"is_required_override", true},
                  {"min_override", 2},
                  {"max_override", nullptr},
                  {"included_option_ids", json::array{"c1"}}},
                 false);
    links.insert({{"id", "l-gone"}, {"menu_item_id", "view"}, {"group_id", "gone"}}, false);
    MockTable &overrides = db.table(QStringLiteral("menu_price_overrides"));
    // The word override is special just in member declarations, so it can name a lambda here. A
    // null pointer for branch or channel becomes a JSON null; it is tested first because a JSON
    // string cannot be built from a null pointer.
    const auto override = [&](const char *scope, const char *branch, const char *channel,
                              const char *size, json::value price) {
        overrides.insert({{"scope", scope},
                          {"branch_id", branch ? json::value(branch) : json::value(nullptr)},
                          {"channel", channel ? json::value(channel) : json::value(nullptr)},
                          {"target_type", "menu_item_size"},
                          {"target_id", size},
                          {"price", price},
                          {"is_available", nullptr}},
                         false);
    };
    override("branch_channel", "b-2", "outside", "view-r", 1100);
    override("branch", "b-2", nullptr, "view-l", 1600);
    override("branch_channel", "b-1", "umbrella", "view-r", 1200);
    override("branch_channel", "b-1", "in_mall", "view-r", 1300);
    override("channel", nullptr, "outside", "view-r", 1400);
    MockTable &steps = db.table(QStringLiteral("recipe_steps"));
    // Position 2 goes in before position 1, so the order of the view shows the sort. This row has
    // no name or note of its own, and the texts expected for it are those of its preset.
    steps.insert({{"menu_item_id", "view"},
                  {"position", 2},
                  {"kind", "preset"},
                  {"preset_slug", "steam-milk"}},
                 false);
    steps.insert({{"menu_item_id", "view"},
                  {"position", 1},
                  {"kind", "preset"},
                  {"preset_slug", "gone"},
                  {"name", "Own name"},
                  {"note", "Own note"}},
                 false);

    const json::value view = s.answer(request("GET", QStringLiteral("/menu-items/view/studio")));
    QStringList order;
    for (const json::value &group : view.at("modifier_groups").as_array())
        order << QString::fromStdString(std::string(group.at("group_id").as_string()));
    EXPECT_EQ(order, (QStringList{QStringLiteral("gamma"), QStringLiteral("alpha"),
                                  QStringLiteral("beta")}));
    const json::object &gamma = view.at("modifier_groups").at(0).as_object();
    EXPECT_EQ(gamma.at("sort").as_int64(), 0);
    EXPECT_EQ(gamma.at("is_required"), json::value(true));
    EXPECT_EQ(gamma.at("min").as_int64(), 2);
    EXPECT_EQ(gamma.at("max").as_int64(), 3);
    // Every option of a shared group is listed, a deleted one too; only the ticked is included.
    ASSERT_EQ(gamma.at("options").as_array().size(), 2u);
    EXPECT_EQ(gamma.at("options").at(0).at("included"), json::value(true));
    EXPECT_EQ(gamma.at("options").at(1).at("included"), json::value(false));
    EXPECT_EQ(gamma.at("options").at(1).at("is_default"), json::value(false));
    // Alpha's link has no included_option_ids at all, and that means every option is included,
    // here even the deleted one. Gamma's list holds c1 alone, so there the same option counts as
    // left out.
    EXPECT_EQ(view.at("modifier_groups").at(1).at("options").at(1).at("included"),
              json::value(true));
    // The own group is only under "options", without its deleted option.
    ASSERT_EQ(view.at("options").as_array().size(), 1u);
    EXPECT_EQ(view.at("options").at(0).at("id"), json::value("o1"));
    // An option without a recipe has nothing to cost: the cost is null, yet not incomplete,
    // because no ingredient is lacking one. The Large size below, without lines, follows the same
    // rule.
    EXPECT_TRUE(view.at("options").at(0).at("cost_piastres").is_null());
    EXPECT_EQ(view.at("options").at(0).at("cost_incomplete"), json::value(false));

    // The inactive Large comes first by its sort, at its own price, with no lines: no cost and
    // nothing missing. The Regular's lines all lack a cost.
    const json::array &sizeViews = view.at("sizes").as_array();
    ASSERT_EQ(sizeViews.size(), 2u);
    EXPECT_EQ(sizeViews[0].at("id"), json::value("view-l"));
    EXPECT_EQ(sizeViews[0].at("is_active"), json::value(false));
    EXPECT_EQ(sizeViews[0].at("price").as_int64(), 1500);
    EXPECT_TRUE(sizeViews[0].at("cost_piastres").is_null());
    EXPECT_EQ(sizeViews[0].at("cost_incomplete"), json::value(false));
    const json::object &regular = sizeViews[1].as_object();
    EXPECT_EQ(regular.at("price").as_int64(), 900);
    EXPECT_EQ(regular.at("is_active"), json::value(true));
    EXPECT_TRUE(regular.at("cost_piastres").is_null());
    // Here lines exist but none of them yields a cost, so there is no sum to show. The flag is
    // what tells this null apart from the null of a size that has no lines.
    EXPECT_EQ(regular.at("cost_incomplete"), json::value(true));
    const json::array &recipe = regular.at("recipe").as_array();
    ASSERT_EQ(recipe.size(), 2u);
    EXPECT_EQ(recipe[0].at("quantity"), json::value("18.000"));
    EXPECT_EQ(recipe[1].at("quantity"), json::value("0.000"));
    EXPECT_EQ(recipe[1].at("ingredient_name"), json::value(""));
    EXPECT_TRUE(recipe[1].at("line_cost_piastres").is_null());

    // Branches and channels by their text; the organisation-wide row is not a branch's.
    const json::array &branches = view.at("availability").at("branches").as_array();
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(branches[0].at("branch_id"), json::value("b-1"));
    // The rows of b-1 are for channels alone, so its branch-wide list is empty but still present.
    // Its umbrella price of 1200 is found second, since in_mall sorts first.
    EXPECT_TRUE(branches[0].at("sizes").as_array().empty());
    ASSERT_EQ(branches[0].at("channels").as_array().size(), 2u);
    EXPECT_EQ(branches[0].at("channels").at(0).at("channel"), json::value("in_mall"));
    EXPECT_EQ(branches[0].at("channels").at(1).at("sizes").at(0).at("price").as_int64(), 1200);
    EXPECT_EQ(branches[1].at("sizes").at(0).at("size_id"), json::value("view-l"));
    EXPECT_EQ(branches[1].at("channels").at(0).at("channel"), json::value("outside"));
    EXPECT_EQ(view.at("availability").at("org_active"), json::value(true));

    // By position; a step whose preset is gone keeps its own texts and has no animation.
    const json::array &stepViews = view.at("recipe_steps").as_array();
    ASSERT_EQ(stepViews.size(), 2u);
    EXPECT_EQ(stepViews[0].at("name"), json::value("Own name"));
    EXPECT_EQ(stepViews[0].at("note"), json::value("Own note"));
    EXPECT_TRUE(stepViews[0].at("animation_url").is_null());
    EXPECT_EQ(stepViews[1].at("name"), json::value("Steam the milk"));
    EXPECT_EQ(stepViews[1].at("note"), json::value("Stop at 60 °C"));
    EXPECT_FALSE(stepViews[1].at("animation_url").is_null());

    // A deleted item is not found; another organisation's persona is refused the latte.
    (*db.table(QStringLiteral("menu_items")).find(QStringLiteral("view")))["deleted_at"]
        = "2026-09-02T00:00:00.000Z";
    EXPECT_TRUE(s.respond(request("GET", QStringLiteral("/menu-items/view/studio")))
                    .text()
                    .contains(QStringLiteral("Not found: Menu item not found")));
    MenuService other(Persona::SulvaneOnly);
    EXPECT_TRUE(
        other
            .respond(request("GET", QStringLiteral("/menu-items/") + MenuSeedIds::item(u"latte")
                                        + QStringLiteral("/studio")))
            .text()
            .contains(QStringLiteral("Forbidden: Access to this org is not allowed")));
}

// The link of a copy compares quantities as numbers; unlinking an item that is no copy writes
// nothing and keeps the revision.
TEST(StudioMockTest, RecipeLinkComparesQuantitiesAsNumbers)
{
    MenuService s;
    const QString latte = MenuSeedIds::item(u"latte");
    const QString copyId = MenuSeedIds::item(u"spanish");
    (*s.db().table(QStringLiteral("menu_items")).find(copyId))["recipe_source_item_id"]
        = idText(latte);
    // The copy's lines are the latte's, each quantity written with a fraction.
    MockTable &lines = s.db().table(QStringLiteral("size_recipe_lines"));
    // Both labels are needed: the latte has both sizes, and a size left with its seeded lines
    // could make the two recipes differ. The copy's old lines go first, or they would stand beside
    // the cloned ones.
    for (const char16_t *label : {u"Regular", u"Large"}) {
        const QString copySize = MockSeed::sizeId(u"spanish", label);
        lines.removeWhere(
            [&](const json::object &line) { return textAt(line, "size_id") == copySize; });
        // Walks the list of rows that where() hands back and not the table itself, which is why
        // the body can insert into the same table.
        for (const MockRow &line : lines.where([&](const json::object &line) {
                 return textAt(line, "size_id") == MockSeed::sizeId(u"latte", label);
             })) {
            // Copies the object out of the row, so the edits below leave the latte's own line as
            // it is. The id is then erased, so that the clone does not carry the id of the line it
            // came from.
            json::object copy = *line;
            copy.erase("id");
            copy["size_id"] = idText(copySize);
            copy["menu_item_id"] = idText(copyId);
            // Changes the text but not the number: "180" becomes "180.000". This works for whole
            // amounts, while "1.5" would turn into "1.5.000", which is no number.
            copy["quantity"] = idText(textAt(copy, "quantity") + QStringLiteral(".000"));
            lines.insert(copy, false);
        }
    }
    const QString linkPath
        = QStringLiteral("/menu-items/") + copyId + QStringLiteral("/recipe-link");
    EXPECT_EQ(s.answer(request("GET", linkPath)).at("in_sync"), json::value(true));

    const QString studioPath = QStringLiteral("/menu-items/") + latte + QStringLiteral("/studio");
    // Read before the DELETE, the one write between the two readings. The latte is the source of
    // the link here and not a copy, so the DELETE has nothing to remove.
    const std::int64_t revision
        = s.answer(request("GET", studioPath)).at("catalog_revision").as_int64();
    const json::value unlinked = s.answer(
        request("DELETE", QStringLiteral("/menu-items/") + latte + QStringLiteral("/recipe-link")));
    EXPECT_TRUE(unlinked.at("recipe_source_item_id").is_null());
    EXPECT_TRUE(unlinked.at("recipe_source_item_name").is_null());
    EXPECT_EQ(s.answer(request("GET", studioPath)).at("catalog_revision").as_int64(), revision);
}

// The combo reads the studio answers on a service without the offers: paging bounded, a combo
// without slots or price, and only combos found by id.
TEST(StudioMockTest, CombosArePagedAndReadWithoutTheirSpecs)
{
    MenuService s;
    MockTable &items = s.db().table(QStringLiteral("menu_items"));
    const json::string org = idText(SeedIds::oakrunOrg());
    items.insert({{"id", "combo-b"},
                  {"org_id", org},
                  {"kind", "combo"},
                  {"name", "B combo"},
                  {"base_price", 9000},
                  {"is_active", true}},
                 false);
    items.insert({{"id", "combo-a"}, {"org_id", org}, {"kind", "combo"}, {"name", "A combo"}},
                 false);
    items.insert({{"id", "combo-gone"},
                  {"org_id", org},
                  {"kind", "combo"},
                  {"name", "Gone"},
                  {"deleted_at", "2026-09-01T00:00:00.000Z"}},
                 false);
    // The spec row carries its combo's id, which is how the two belong together. combo-a gets no
    // such row and stands for the combo without slots.
    s.db()
        .table(QStringLiteral("combo_specs"))
        .insert(
            {{"id", "combo-b"},
             {"slots", json::array{json::object{{"id", "s1"}, {"choices", json::array{1}}},
                                   json::object{{"id", "s2"}, {"choices", json::array{1, 2}}}}}},
            false);
    const struct
    {
        const char *perPage, *page;
        // Two combos are live. per_page is held between 1 and 200: "0" answers 1, "500" answers
        // 200, and leaving it out answers 50. page is at least 1. A page past the end is answered
        // with its own number and no rows, up to the largest 64-bit value. total_pages is the
        // total divided by per_page, rounded up: 2 at one per page, 1 at 50.
        std::int64_t answeredPerPage, answeredPage, rows, totalPages;
    } pages[] = {
        {nullptr, nullptr, 50, 1, 2, 1}, {"0", "1", 1, 1, 1, 2},
        {"500", "0", 200, 1, 2, 1},      {"1", "2", 1, 2, 1, 2},
        {"1", "3", 1, 3, 0, 2},          {"1", "9223372036854775807", 1, 9223372036854775807, 0, 2},
    };
    for (const auto &row : pages) {
        SCOPED_TRACE(std::string(row.perPage ? row.perPage : "-") + "/"
                     + (row.page ? row.page : "-"));
        api::ApiQuery query;
        if (row.perPage)
            query.add(QStringLiteral("per_page"), QString::fromLatin1(row.perPage));
        if (row.page)
            query.add(QStringLiteral("page"), QString::fromLatin1(row.page));
        const json::value answer
            = s.answer(request("GET", QStringLiteral("/combos"), {}, std::move(query)));
        EXPECT_EQ(answer.at("per_page").as_int64(), row.answeredPerPage);
        EXPECT_EQ(answer.at("page").as_int64(), row.answeredPage);
        EXPECT_EQ(answer.at("data").as_array().size(), static_cast<std::size_t>(row.rows));
        EXPECT_EQ(answer.at("total").as_int64(), 2);
        EXPECT_EQ(answer.at("total_pages").as_int64(), row.totalPages);
    }
    const json::value all = s.answer(request("GET", QStringLiteral("/combos")));
    EXPECT_EQ(all.at("data").at(0).at("id"), json::value("combo-a"));
    const json::object &withSlots = all.at("data").at(1).as_object();
    EXPECT_EQ(withSlots.at("slot_count").as_int64(), 2);
    EXPECT_EQ(withSlots.at("is_fixed"), json::value(false));
    EXPECT_EQ(withSlots.at("price").as_int64(), 9000);

    // No specs: no slots, fixed; no price: null in the summary, 0 in the economics.
    const json::value bare = s.answer(request("GET", QStringLiteral("/combos/combo-a")));
    EXPECT_TRUE(bare.at("slots").as_array().empty());
    EXPECT_EQ(bare.at("slot_count").as_int64(), 0);
    EXPECT_EQ(bare.at("is_fixed"), json::value(true));
    EXPECT_TRUE(bare.at("price").is_null());
    EXPECT_EQ(bare.at("economics").at("list_max").as_int64(), 0);
    EXPECT_EQ(bare.at("name_translations"), json::value(json::object()));
    for (const QString &id : {QStringLiteral("combo-gone"), MenuSeedIds::item(u"latte")}) {
        EXPECT_TRUE(s.respond(request("GET", QStringLiteral("/combos/") + id))
                        .text()
                        .contains(QStringLiteral("Not found: Combo not found")))
            << id.toStdString();
    }

    // An item of one size lists it only among all its sizes, priced at the item's base price.
    const json::value list
        = s.answer(request("GET", QStringLiteral("/menu-items"), {},
                           {{QStringLiteral("full"), {QStringLiteral("true")}}}));
    const QString cookie = MenuSeedIds::item(u"cookie");
    // Takes the price of the cookie's size away after the first listing, so the second one must
    // fall back to the item's own price. That the item count stays the same shows that no item
    // drops out over it.
    s.db()
        .table(QStringLiteral("item_sizes"))
        .update(MockSeed::sizeId(u"cookie", u"one_size"), {{"price_override", nullptr}});
    const json::value full
        = s.answer(request("GET", QStringLiteral("/menu-items"), {},
                           {{QStringLiteral("full"), {QStringLiteral("true")}}}));
    // Without this flag the loop would pass with nothing checked if the cookie were not in the
    // list.
    bool sawCookie = false;
    for (const json::value &item : full.as_array()) {
        if (item.at("id") != json::value(idText(cookie)))
            continue;
        sawCookie = true;
        EXPECT_TRUE(item.at("sizes").as_array().empty());
        ASSERT_EQ(item.at("all_sizes").as_array().size(), 1u);
        EXPECT_EQ(item.at("all_sizes").at(0).at("price_override"), item.at("base_price"));
    }
    EXPECT_TRUE(sawCookie);
    EXPECT_EQ(list.as_array().size(), full.as_array().size());
}

// After every area's demo answers are set up, the catalogue's item list still answers (the
// selling area's fallback list, without sizes, must not take the route).
TEST(StudioMockTest, WholeDemoSetupListsFullItemsWithSizes)
{
    MenuService s;
    // Registers on the same server and database as the menu service, and after it, so the routes
    // of both areas are in place when the list is asked for.
    selling::registerSellMocks(*s.server, s.db(), selling::testing::localRules());
    const json::value items
        = s.answer(request("GET", QStringLiteral("/menu-items"), {},
                           {{QStringLiteral("org_id"), {SeedIds::oakrunOrg()}},
                            {QStringLiteral("full"), {QStringLiteral("true")}}}));
    ASSERT_FALSE(items.as_array().empty());
    for (const json::value &item : items.as_array())
        EXPECT_FALSE(item.at("all_sizes").as_array().empty()) << item.at("name");
}

} // namespace
} // namespace velto::mock::menu::studio_tests
