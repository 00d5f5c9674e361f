// The modifier groups mock: the demo groups and where they are used, the group rules of every
// write (swap shape, add-on type, swap category), option deletes that keep what orders use,
// option recipes, and attaching groups to an item.
#include "api/client/menu.h"
#include "mock/inventory/ingredients.h"
#include "mock/menu/catalog_seed.h"
#include "mock/menu/groups_mock.h"
#include "mock/menu/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::menu::groups_tests {
namespace {

namespace json = boost::json;
using namespace testing;
using selling::textAt;

// Ids are QString in the seed helpers but JSON strings in request bodies; the conversion goes
// through UTF-8.
json::string idText(const QString &id)
{
    return json::string(id.toStdString());
}

// The demo groups take their ids from MenuSeedIds::group, while the shared milk group is looked up
// through MockSeed::groupId. Option ids come from MockSeed::optionId for both kinds.
QString beans()
{
    return MenuSeedIds::group(u"beans");
}

TEST(GroupsMockTest, SeedRunsOnceAndIsUsedWhereListed)
{
    MenuService s;
    MockTable &groups = s.db().table(QStringLiteral("modifier_groups"));
    // MenuService comes up with the groups already seeded, so these counts stand for the first run
    // and the loadInto call below is the second.
    const std::size_t count = groups.length();
    const std::size_t links = s.db().table(QStringLiteral("item_group_links")).length();
    GroupsSeed::loadInto(s.db(), *s.rules);
    EXPECT_EQ(groups.length(), count);
    EXPECT_EQ(s.db().table(QStringLiteral("item_group_links")).length(), links);
    // The four demo groups follow the rows that were there before them.
    EXPECT_EQ(selling::intAt(*groups.find(MenuSeedIds::group(u"serving")), "sort"),
              selling::intAt(*groups.find(beans()), "sort") + 3);

    // Usage is read through the API client and not from the table, so the mock's answer also has
    // to decode into GroupUsageItem.
    const QList<api::GroupUsageItem> usage = answerOf(s.api.menu().getGroupUsage(beans()));
    QStringList items;
    for (const api::GroupUsageItem &entry : usage) {
        items << entry.itemId;
        EXPECT_EQ(entry.includedOptionCount, 2);
    }
    EXPECT_EQ(items.size(), 3);
    // Every seeded user of the beans group brews the house blend, so "house" is their default.
    for (const api::GroupUsageItem &entry : usage)
        EXPECT_EQ(entry.defaultOptionId, MockSeed::optionId(u"beans", u"house"))
            << entry.itemName.toStdString();
    const QList<api::GroupUsageItem> sweet
        = answerOf(s.api.menu().getGroupUsage(MenuSeedIds::group(u"sweetness")));
    ASSERT_EQ(sweet.size(), 1);
    // The default option is optional: an item can have a group attached without one, as here, and
    // the client must see it as absent rather than as an empty id.
    EXPECT_FALSE(sweet[0].defaultOptionId.has_value());
}

TEST(GroupsMockTest, WritesObeyTheGroupRules)
{
    MenuService s;
    const json::string org = idText(SeedIds::oakrunOrg());
    // This is the ingredient category that a swap group names in swap_category_id, not the milk
    // modifier group.
    const json::string milk = idText(MenuSeedIds::ingredientCategory(u"milk"));
    struct Row
    {
        const char *name;
        const char *method;
        QString path;
        json::object body;
        int status;
        // Checked fields of the answer, or the error text.
        json::object expect;
        // Null marks a write that must succeed. Otherwise this is a piece of the error text, which
        // just has to occur somewhere in the answer.
        const char *error;
    };
    // Rows run in order against one service, so what an earlier write stored is still there for
    // the later ones. The first row shows the swap shape: asked for multi with 3 to 4 choices, the
    // group is stored as single with exactly 1. A swap add-on type sent without an effect is
    // accepted and the effect stored as adds, but "milk_type" together with an explicit adds is
    // refused.
    const Row rows[] = {
        {"a milk swap group is a single choice shown as milk_type",
         "POST",
         QStringLiteral("/modifier-groups"),
         {{"name", "Milk 2"},
          {"selection_type", "multi"},
          {"min_selections", 3},
          {"max_selections", 4},
          {"effect", "swaps"},
          {"swap_category_id", milk}},
         201,
         {{"legacy_addon_type", "milk_type"},
          {"selection_type", "single"},
          {"max_selections", 1},
          {"min_selections", 1},
          {"swap_category_slug", "milk"}},
         nullptr},
        {"no effect stores adds and keeps a swap type, in the swap shape",
         "POST",
         QStringLiteral("/modifier-groups"),
         {{"name", "Beans 2"}, {"selection_type", "multi"}, {"legacy_addon_type", "coffee_type"}},
         201,
         {{"effect", "adds"}, {"legacy_addon_type", "coffee_type"}, {"selection_type", "single"}},
         nullptr},
        // The category is looked up before the effect is judged.
        {"an unknown swap category",
         "POST",
         QStringLiteral("/modifier-groups"),
         {{"name", "X"}, {"selection_type", "single"}, {"swap_category_id", "nope"}},
         400,
         {},
         "Bad request: Swap category not found in this organization"},
        {"milk swap asked to be extra",
         "POST",
         QStringLiteral("/modifier-groups"),
         {{"name", "X"},
          {"selection_type", "single"},
          {"effect", "swaps"},
          {"swap_category_id", milk},
          {"legacy_addon_type", "extra"}},
         400,
         {},
         "Bad request: a group that swaps this category is presented to old tills as "
         "'milk_type', not 'extra'"},
        {"an adds group cannot be milk_type",
         "POST",
         QStringLiteral("/modifier-groups"),
         {{"name", "X"},
          {"selection_type", "single"},
          {"effect", "adds"},
          {"legacy_addon_type", "milk_type"}},
         400,
         {},
         "Bad request: 'milk_type' groups swap an ingredient; set effect to 'swaps'"},
        {"beans turned to adds loses its category and becomes extra",
         "PATCH",
         QStringLiteral("/modifier-groups/") + beans(),
         {{"effect", "adds"}},
         200,
         {{"effect", "adds"}, {"swap_category_id", nullptr}, {"legacy_addon_type", "extra"}},
         nullptr},
        {"swaps without a category needs a swap type",
         "PATCH",
         QStringLiteral("/modifier-groups/") + MenuSeedIds::group(u"toppings"),
         {{"effect", "swaps"}, {"swap_category_id", nullptr}},
         400,
         {},
         "Bad request: effect 'swaps' needs swap_category_id"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        json::object body = row.body;
        const MockResponse response = s.respond(request(row.method, row.path, body));
        // ASSERT ends the whole test, so a wrong status in one row also keeps the rows after it
        // from running.
        ASSERT_EQ(response.status, row.status) << response.text().toStdString();
        if (row.error) {
            EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.error)))
                << response.text().toStdString();
            continue;
        }
        const json::value answer = json::parse(response.body.toStdString());
        // Just the listed fields are compared, so generated values such as ids stay out of it.
        // at() throws when a field is absent: the null expected for swap_category_id means the
        // answer must hold that field with an explicit null.
        for (const auto &field : row.expect)
            EXPECT_EQ(answer.at(field.key()), field.value()) << field.key();
    }
    (void)org;
}

TEST(GroupsMockTest, DeletesKeepWhatOrdersAndItemsUse)
{
    MenuService s;
    const api::MenuApi &menu = s.api.menu();
    // This is the table behind the API, so each find below shows what the calls have just done to
    // the stored rows.
    MockTable &groups = s.db().table(QStringLiteral("modifier_groups"));

    // Attached: deactivated, attachments kept.
    answerOf(menu.deleteGroup(beans()));
    // The row has to be there before its flag can be read; a delete that removed it would stop the
    // test here.
    ASSERT_TRUE(groups.find(beans()));
    EXPECT_FALSE(selling::boolAt(*groups.find(beans()), "is_active"));

    // A seeded milk option is deactivated; a created one is removed.
    const QString full = MockSeed::optionId(u"milk", u"full");
    answerOf(menu.deleteOption(full));
    const json::object *kept = nullptr;
    // Options sit in the "options" array of their group's row, so the option is searched for by id
    // there. The pointer leads into that array and is good for as long as nothing changes the
    // array.
    for (const json::value &o : groups.find(MockSeed::groupId(u"milk"))->at("options").as_array())
        if (textAt(o.as_object(), "id") == full)
            kept = &o.as_object();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(selling::boolAt(*kept, "is_active"));

    // The new group is attached to no item and its option is in no order, which is the case where
    // a delete really removes the row.
    api::CreateGroupRequest create;
    create.name = QStringLiteral("Sauces");
    create.selectionType = QStringLiteral("multi");
    create.effect = QStringLiteral("adds");
    const api::GroupOut sauces = answerOf(menu.createGroup(create));
    api::CreateOptionRequest option;
    option.name = QStringLiteral("Garlic");
    option.price = api::Piastres(500);
    const api::GroupOptionOut garlic = answerOf(menu.createOption(option, sauces.id));
    // The first option of an empty group is numbered 0.
    EXPECT_EQ(garlic.sort, 0);
    answerOf(menu.deleteOption(garlic.id));
    // A second delete that answers "not found" shows that the option is gone and not merely
    // inactive, as the seeded milk option is.
    EXPECT_EQ(failureOf(menu.deleteOption(garlic.id)).message(),
              QStringLiteral("Not found: Modifier option not found"));
    // By now the group has neither options nor attachments, so its row goes instead of being
    // deactivated.
    answerOf(menu.deleteGroup(sauces.id));
    EXPECT_FALSE(groups.find(sauces.id));
}

TEST(GroupsMockTest, OptionRecipeLinesAreCheckedAndOrdered)
{
    MenuService s;
    const QString path = QStringLiteral("/modifier-options/")
                         + MockSeed::optionId(u"toppings", u"cream") + QStringLiteral("/recipe");
    // The endpoint takes a bare array as its body, so the request is made without a body and the
    // array is put in afterwards.
    auto put = [&](json::array lines) {
        api::ApiRequest r = request("PUT", path);
        r.body = json::value(std::move(lines));
        return s.respond(std::move(r));
    };
    const json::string cream = idText(MenuSeedIds::ingredient(u"whipped_cream"));
    const json::string cup = idText(MenuSeedIds::ingredient(u"cup_8oz"));
    // The same ingredient for every size and for "Large" is fine; twice for "Large" is not.
    const MockResponse fine = put(
        {json::object{
             {"ingredient_id", cream}, {"quantity", 20}, {"unit", "g"}, {"size_label", "Large"}},
         json::object{{"ingredient_id", cream},
                      {"quantity", 0.0254},
                      {"unit", "kg"},
                      {"size_label", nullptr}}});
    ASSERT_EQ(fine.status, 200) << fine.text().toStdString();
    const json::value answer = json::parse(fine.body.toStdString());
    ASSERT_EQ(answer.as_array().size(), 2u);
    // Lines without a size come first; kilograms are stored in grams.
    EXPECT_TRUE(answer.at(0).at("size_label").is_null());
    // This line was sent second and is answered first: 0.0254 kg x 1000 = 25.4 g.
    EXPECT_DOUBLE_EQ(answer.at(0).at("quantity").to_number<double>(), 25.4);
    EXPECT_EQ(answer.at(0).at("unit").as_string(), "g");

    // The size label is trimmed before lines are compared, so " Large " is the same as "Large" and
    // the pair of ingredient and size occurs twice. The differing quantities do not make the lines
    // distinct.
    const MockResponse twice = put(
        {json::object{
             {"ingredient_id", cream}, {"quantity", 1}, {"unit", "g"}, {"size_label", "Large"}},
         json::object{
             {"ingredient_id", cream}, {"quantity", 2}, {"unit", "g"}, {"size_label", " Large "}}});
    EXPECT_TRUE(twice.text().contains(QStringLiteral("Duplicate ingredient in option recipe")));
    // The cup is counted in pieces, so a weight cannot be converted to its unit and the line is
    // refused.
    const MockResponse pieces
        = put({json::object{{"ingredient_id", cup}, {"quantity", 1}, {"unit", "kg"}}});
    EXPECT_TRUE(pieces.text().contains(QStringLiteral("cannot convert kg to pcs")))
        << pieces.text().toStdString();
    // The refusals kept the first recipe; an empty list clears it.
    const MockResponse cleared = put({});
    // A cleared recipe comes back as an empty array and not as null.
    EXPECT_EQ(cleared.body, QByteArrayLiteral("[]"));
}

// An item's attachments, as the assembled catalogue answers them.
TEST(GroupsMockTest, AttachmentsReplaceTogetherOrNotAtAll)
{
    auto rules = std::make_shared<state::testing::LocalCatalogPort>();
    auto server = std::make_shared<MockServer>(std::make_shared<MockContext>(
        MockClock(), std::nullopt, selling::testing::sharedTestSeed()));
    // The server is assembled here from the ingredient and menu mocks, both bound to its own
    // database, in place of MenuService. The test reads that same database directly through
    // s.db().
    inventory::registerIngredientCatalogMocks(*server, server->context().db());
    registerCatalogMenuMocks(*server, server->context().db(), rules);
    struct
    {
        std::shared_ptr<MockServer> server;
        MockDb &db() const { return server->context().db(); }
        MockResponse respond(api::ApiRequest r) const
        {
            // Runs the server's task to its end, so the test can use the response at once.
            return platform::testing::runTask(server->respond(std::move(r)));
        }
        // The status is not looked at, and json::parse throws on a body that is not JSON, so this
        // is for requests expected to succeed. The refusal below goes through respond and is read
        // as text.
        json::value answer(api::ApiRequest r) const
        {
            const MockResponse response = respond(std::move(r));
            return json::parse(response.body.toStdString());
        }
    } s{server};
    const QString latte = MenuSeedIds::item(u"latte");
    const QString path
        = QStringLiteral("/menu-items/") + latte + QStringLiteral("/modifier-groups");
    MockTable &links = s.db().table(QStringLiteral("item_group_links"));
    // Queries the table anew at each call, so the result reflects the latest PUT.
    auto linksOf = [&] {
        return links.where(
            [&](const json::object &l) { return textAt(l, "menu_item_id") == latte; });
    };
    const std::size_t before = linksOf().size();
    const json::string beansId = idText(beans());
    // The set is accepted or refused as a whole: the first of the two entries would do on its own,
    // yet the number of links must not change.
    const MockResponse twice
        = s.respond(request("PUT", path,
                            {{"groups", json::array{json::object{{"group_id", beansId}},
                                                    json::object{{"group_id", beansId}}}}}));
    EXPECT_TRUE(twice.text().contains(QStringLiteral("Duplicate group in attach-set")));
    EXPECT_EQ(linksOf().size(), before);

    const json::string house = idText(MockSeed::optionId(u"beans", u"house"));
    // A PUT replaces the whole set, so one link is left whatever the latte had attached before.
    // Naming just "house" in included_option_ids leaves the group's second option out.
    const json::value studio = s.answer(request(
        "PUT", path,
        {{"groups", json::array{json::object{{"group_id", beansId},
                                             {"included_option_ids", json::array{house}}}}}}));
    ASSERT_EQ(linksOf().size(), 1u);
    const json::value &attached = studio.at("modifier_groups").at(0);
    EXPECT_EQ(attached.at("sort").as_int64(), 0);
    // The answer also lists options that are left out and marks each with a flag, so an excluded
    // option is found by its flag and not by its absence.
    EXPECT_TRUE(attached.at("options").at(0).at("included").as_bool());
    EXPECT_FALSE(attached.at("options").at(1).at("included").as_bool());
    // Sending the same group again keeps the attachment's id.
    const QString id = textAt(*linksOf().front(), "id");
    (void)s.answer(
        request("PUT", path, {{"groups", json::array{json::object{{"group_id", beansId}}}}}));
    // The group was sent without included_option_ids this time. Its attachment still has to be
    // recognised by group, so that an id read earlier goes on naming the same link.
    EXPECT_EQ(textAt(*linksOf().front(), "id"), id);
}

} // namespace
} // namespace velto::mock::menu::groups_tests

namespace velto::mock::menu::groups_tests {
namespace {

// The shared milk and extras groups were stored with their pick rule under other names
// ("selection", "min_choices"), so the client could not read the organisation's group list.
TEST(GroupsMockTest, SharedGroupsReadAsServiceGroups)
{
    MenuService s;
    // The client has to decode the whole list before a single group can be looked at, so a group
    // it cannot read fails here and not at the checks on milk.
    const QList<api::GroupOut> groups
        = answerOf(s.api.menu().listGroups(SeedIds::oakrunOrg(), true));
    // The group is found by id, so its place in the list does not matter.
    const auto milk = std::find_if(groups.begin(), groups.end(), [](const api::GroupOut &g) {
        return g.id == MockSeed::groupId(u"milk");
    });
    ASSERT_NE(milk, groups.end());
    // This is the pick rule as the client reads it: one choice at most, and none required.
    EXPECT_EQ(milk->selectionType, QStringLiteral("single"));
    EXPECT_EQ(milk->maxSelections, 1);
    EXPECT_FALSE(milk->isRequired);
}

} // namespace
} // namespace velto::mock::menu::groups_tests
