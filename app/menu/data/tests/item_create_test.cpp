// A new menu item: the form's checks, the add-on picker's grouping, the attachments the picked
// add-ons become, and the save against the demo service, which goes on after a refused call
// without making the item twice.
#include "menu/data/item_create.h"
#include "state/data/core_providers.h"

#include "menu/data/tests/logged_service.h"

#include "state/forms/form_draft.h"

#include "api/client/inventory.h"
#include "api/client/menu.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// When ar is null the translations are left untouched, which gives the search cases add-ons that
// have no Arabic name to match.
api::AddonItem pickerAddon(const char *id, const char *name, const char *type,
                           const char *ar = nullptr)
{
    api::AddonItem out;
    out.id = QString::fromUtf8(id);
    out.name = QString::fromUtf8(name);
    out.addonType = QString::fromUtf8(type);
    if (ar)
        out.nameTranslations = api::JsonObject{{"ar", ar}};
    return out;
}

// With nullopt for legacy the group has no add-on type of its own, which sets up the case where
// matching falls back to the name.
api::GroupOut pickerGroup(const char *id, const char *name, std::optional<const char *> legacy)
{
    api::GroupOut out;
    out.id = QString::fromUtf8(id);
    out.name = QString::fromUtf8(name);
    if (legacy)
        out.legacyAddonType = QString::fromUtf8(*legacy);
    return out;
}

TEST(ItemCreateTest, FormChecksSizeLabelsAndPrices)
{
    // This item passes every check, and the rows below replace just its sizes, so a problem they
    // report comes from the size rows and not from the name or category.
    NewMenuItem item;
    item.name = QStringLiteral("Latte");
    item.categoryId = QStringLiteral("c1");
    item.sizes = {{1, QStringLiteral("Small"), QStringLiteral("40")}};
    EXPECT_TRUE(checkNewMenuItem(item).empty());

    struct Row
    {
        const char *name;
        QList<ItemSizeRow> sizes;
        // Problems are keyed by the number an ItemSizeRow starts with, so the second of two equal
        // labels is reported under 2.
        QHash<int, QString> labels;
        QHash<int, QString> prices;
    };
    const QString required = QStringLiteral("common.requiredField");
    // A price of 0 is accepted while an empty one is required. The form refuses a third decimal
    // instead of rounding it, so 7.555 is an error and 12.5 is fine.
    const Row rows[] = {
        {"one size, one price", {{1, kOneSizeLabel, QStringLiteral("0")}}, {}, {}},
        {"blank label", {{1, QStringLiteral("  "), QStringLiteral("5")}}, {{1, required}}, {}},
        // Labels are compared trimmed; the first keeps its label, the second is told.
        {"same label twice",
         {{1, QStringLiteral("Large"), QStringLiteral("5")},
          {2, QStringLiteral(" Large "), QStringLiteral("6")}},
         {{2, QStringLiteral("menu.sizeLabelTaken")}},
         {}},
        {"empty price", {{1, QStringLiteral("Small"), QString()}}, {}, {{1, required}}},
        {"lone point",
         {{1, QStringLiteral("Small"), QStringLiteral(".")}},
         {},
         {{1, QStringLiteral("common.forms.notAnAmount")}}},
        {"letters after the number",
         {{1, QStringLiteral("Small"), QStringLiteral("12abc")}},
         {},
         {{1, QStringLiteral("common.forms.notAnAmount")}}},
        {"three decimals",
         {{1, QStringLiteral("Small"), QStringLiteral("7.555")}},
         {},
         {{1, QStringLiteral("common.forms.tooManyDecimals")}}},
        {"Arabic digits", {{1, QStringLiteral("Small"), QStringLiteral("١٢٫٥")}}, {}, {}},
        {"decimal price", {{1, QStringLiteral("Small"), QStringLiteral("12.5")}}, {}, {}},
        // Its piastres are past what a JSON number carries: refused, not wrapped into a price.
        {"huge price",
         {{1, QStringLiteral("Small"), QStringLiteral("99999999999999999999")}},
         {},
         {{1, QStringLiteral("menu.priceTooLarge")}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        item.sizes = row.sizes;
        const ItemFormProblems problems = checkNewMenuItem(item);
        // Whole maps are compared, so a message on a row that should have none fails the case as
        // well as a missing one.
        EXPECT_EQ(problems.labels, row.labels);
        EXPECT_EQ(problems.prices, row.prices);
    }

    // With no size rows there is no row to hang a message on, so the problem is reported once for
    // the list as a whole.
    NewMenuItem empty;
    const ItemFormProblems problems = checkNewMenuItem(empty);
    EXPECT_EQ(problems.sizes, QStringLiteral("menu.needsOneSize"));
}

// The item's own fields: a name (not spaces, not Arabic alone) and a category are what it needs;
// what the form holds becomes the item without the white space around its texts.
TEST(ItemCreateTest, TheFormNeedsANameAndACategoryAndBecomesTheItem)
{
    // Empty string tables are enough, because the cases check whether a message exists and not
    // what it says.
    const state::Translator t(std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en"));
    const struct
    {
        const char *name;
        // The first entry is the main name and the second the Arabic one. The list may also be
        // empty, as in the first case, and that counts as no name.
        QStringList names;
        QString category;
        // The key says which message is meant, but the loop compares just whether there is one.
        std::optional<QString> nameError;
        std::optional<QString> categoryError;
    } cases[] = {
        {"nothing",
         {},
         {},
         QStringLiteral("common.requiredField"),
         QStringLiteral("common.requiredField")},
        {"spaces for a name",
         {QStringLiteral("  "), {}},
         QStringLiteral("c1"),
         QStringLiteral("common.requiredField"),
         std::nullopt},
        {"Arabic only",
         {{}, QStringLiteral("لاتيه")},
         QStringLiteral("c1"),
         QStringLiteral("common.requiredField"),
         std::nullopt},
        {"no category",
         {QStringLiteral("Latte"), {}},
         {},
         std::nullopt,
         QStringLiteral("common.requiredField")},
        {"both", {QStringLiteral("Latte"), {}}, QStringLiteral("c1"), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new draft for each case keeps the values of one case from reaching the next.
        state::FormDraft draft(newItemForm(), t);
        draft.loadNew();
        draft.setValue(QStringLiteral("name"), c.names);
        draft.setValue(QStringLiteral("category_id"), c.category);
        EXPECT_EQ(draft.checkMessage(QStringLiteral("name")).has_value(), c.nameError.has_value());
        EXPECT_EQ(draft.checkMessage(QStringLiteral("category_id")).has_value(),
                  c.categoryError.has_value());
    }

    // Stands for what the dialog holds outside the form: the organisation and the size rows.
    NewMenuItem rows;
    rows.orgId = QStringLiteral("org");
    rows.sizes = {{1, kOneSizeLabel, QStringLiteral("12.5")}};
    // The texts with two languages arrive as lists, main text first and Arabic second. Stray
    // spaces are placed at different ends to show that both languages are trimmed.
    const QVariantMap form{
        {QStringLiteral("name"), QStringList{QStringLiteral(" Latte "), QStringLiteral("لاتيه ")}},
        {QStringLiteral("description"), QStringList{QStringLiteral("Hot "), QString()}},
        {QStringLiteral("category_id"), QStringLiteral("c1")},
        {QStringLiteral("is_active"), false}};
    // The form's values are laid over a copy of rows, so the fields the form does not hold, orgId
    // and sizes, come through unchanged.
    const NewMenuItem item = newItemOf(form, rows);
    EXPECT_EQ(item.name, QStringLiteral("Latte"));
    EXPECT_EQ(item.nameAr, QStringLiteral("لاتيه"));
    EXPECT_EQ(item.description, QStringLiteral("Hot"));
    EXPECT_EQ(item.categoryId, QStringLiteral("c1"));
    EXPECT_FALSE(item.active);
    // The dialog's own rows stay as they were.
    EXPECT_EQ(item.orgId, QStringLiteral("org"));
    ASSERT_EQ(item.sizes.size(), 1);
    EXPECT_EQ(item.sizes.first().price, QStringLiteral("12.5"));
    // No category chosen is none, not an empty id.
    EXPECT_FALSE(newItemOf({}, rows).categoryId.has_value());
}

TEST(ItemCreateTest, SizesOfTheRecipeAndTheSinglePrice)
{
    // A single price means exactly one row whose label is kOneSizeLabel. One row with a blank
    // label is a size still to be named, and two rows are not a single price even when both carry
    // that label.
    EXPECT_TRUE(isSinglePrice({{1, kOneSizeLabel, QString()}}));
    EXPECT_FALSE(isSinglePrice({{1, QString(), QString()}}));
    EXPECT_FALSE(isSinglePrice({{1, kOneSizeLabel, QString()}, {2, kOneSizeLabel, QString()}}));
    // Blank labels are skipped, and if none is left kOneSizeLabel stands in, so a recipe has at
    // least one size to belong to.
    EXPECT_EQ(itemRecipeSizes({{1, QString(), QString()}, {2, QString(), QString()}}),
              QStringList{kOneSizeLabel});
    // Repeats collapse into their first place: L, blank, S, L gives L, S.
    EXPECT_EQ(itemRecipeSizes({{1, QStringLiteral("L"), QString()},
                               {2, QString(), QString()},
                               {3, QStringLiteral("S"), QString()},
                               {4, QStringLiteral("L"), QString()}}),
              (QStringList{QStringLiteral("L"), QStringLiteral("S")}));
}

TEST(ItemCreateTest, PickerGroupsByTypeInFirstOrderAndSearchesBothNames)
{
    const QList<api::AddonItem> addons{pickerAddon("a1", "Oat milk", "milk", "حليب شوفان"),
                                       pickerAddon("a2", "Vanilla", "syrup"),
                                       pickerAddon("a3", "Soy milk", "milk")};
    // An empty search keeps every add-on. Groups stand in the order their type is first met, so a1
    // and a3 share the milk group even though the syrup a2 lies between them.
    QList<AddonPickerGroup> groups = addonPickerGroups(addons, QString(), QStringLiteral("en"));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].type, QStringLiteral("milk"));
    EXPECT_EQ(groups[0].addons.size(), 2);
    EXPECT_EQ(groups[1].type, QStringLiteral("syrup"));

    // The search text is trimmed and compared without regard to case. The syrup group has no match
    // left, so it is dropped rather than shown empty.
    groups = addonPickerGroups(addons, QStringLiteral("  MILK "), QStringLiteral("en"));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].addons.size(), 2);
    // The Arabic name is searched only in Arabic.
    EXPECT_TRUE(addonPickerGroups(addons, QStringLiteral("شوفان"), QStringLiteral("en")).isEmpty());
    groups = addonPickerGroups(addons, QStringLiteral("شوفان"), QStringLiteral("ar"));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].addons.first().id, QStringLiteral("a1"));
}

TEST(ItemCreateTest, AttachmentsFollowThePicksAndKeepTheirPlaces)
{
    // Two milks in the catalogue, a1 before a3, let the test tell the order of the picks from the
    // order of the catalogue.
    const QList<api::AddonItem> addons{
        pickerAddon("a1", "Oat", "milk"), pickerAddon("a2", "Vanilla", "syrup"),
        pickerAddon("a3", "Soy", "milk"), pickerAddon("a4", "Foam", "topping")};
    const QList<api::GroupOut> groups{pickerGroup("g-milk", "Milk", "milk"),
                                      pickerGroup("g-old", "Old syrup", "syrup"),
                                      pickerGroup("g-syrup", "Syrups", "syrup"),
                                      // A group without a legacy type answers to its name.
                                      pickerGroup("g-top", "topping", std::nullopt)};
    // Syrup is picked first, so it takes place 0; an unknown id is passed over.
    const QList<api::GroupAttachInput> attached
        = addonAttachments({QStringLiteral("a2"), QStringLiteral("x"), QStringLiteral("a3"),
                            QStringLiteral("a1"), QStringLiteral("a4")},
                           addons, groups);
    // Five picks make three attachments: x is unknown, and a3 and a1 are both milk and share one
    // group.
    ASSERT_EQ(attached.size(), 3);
    EXPECT_EQ(attached[0].groupId, QStringLiteral("g-syrup")); // the later group of a type wins
    EXPECT_EQ(attached[0].sort, 0);
    EXPECT_EQ(attached[1].groupId, QStringLiteral("g-milk"));
    // Options keep the order they were picked in, a3 before a1, although the catalogue lists a1
    // first.
    EXPECT_EQ(attached[1].includedOptionIds,
              (QList<QString>{QStringLiteral("a3"), QStringLiteral("a1")}));
    EXPECT_EQ(attached[1].sort, 1);
    EXPECT_EQ(attached[2].groupId, QStringLiteral("g-top"));

    // A type without a group keeps its place: the next type's sort skips it.
    const QList<api::GroupAttachInput> skipped
        = addonAttachments({QStringLiteral("a4"), QStringLiteral("a2")}, addons,
                           {pickerGroup("g-syrup", "S", "syrup")});
    // Topping holds place 0 with no group to attach, so syrup, picked second, comes out alone with
    // sort 1 and not 0.
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_EQ(skipped[0].sort, 1);

    // The ids are sorted by character code, capitals before small letters, and joined with commas.
    // The same picks made in another order therefore give the same key, and no picks give an empty
    // one.
    EXPECT_EQ(selectionKey({QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")}),
              QStringLiteral("B,a,b"));
    EXPECT_EQ(selectionKey({}), QString());
}

// Each test makes its own harness, and with it its own service, so items and logged calls do not
// carry over between tests.
struct ItemCreateHarness
{
    testing::SaveService service;

    // Reads the categories and ingredients from the service at each call, so the ids in the item
    // are ones the service knows. Both lists must have an entry, since first() is used on them.
    // Callers get their own copy and change the fields their case is about.
    NewMenuItem latte()
    {
        const QList<api::Category> categories
            = service.run(service.api->menu().listCategories(service.org));
        const QList<api::OrgIngredient> ingredients = service.ingredients();
        NewMenuItem item;
        item.orgId = service.org;
        item.name = QStringLiteral("Test latte");
        item.nameAr = QStringLiteral("لاتيه");
        item.categoryId = categories.first().id;
        item.active = false;
        // In piastres these prices are 4000 and 5550, the figures the save test looks for in the
        // create body and in the stored item.
        item.sizes = {{1, QStringLiteral("Small"), QStringLiteral("40")},
                      {2, QStringLiteral("Large"), QStringLiteral("55.5")}};
        item.recipe = {CleanRow{QStringLiteral("Small"), ingredients.first().id,
                                ingredients.first().name, ingredients.first().unit, 18},
                       // Without a catalogue ingredient a line is not sent.
                       CleanRow{QStringLiteral("Large"), std::nullopt, QStringLiteral("Love"),
                                QStringLiteral("g"), 1}};
        return item;
    }
    // The name is passed on as the search and then compared exactly, so a longer name that the
    // search may bring back, such as "Test latte 2" for "Test latte", is not counted.
    int itemsNamed(const QString &name)
    {
        const auto page = service.run(
            service.api->menu().listMenuCatalog(service.org, 100, std::nullopt, name));
        int count = 0;
        for (const api::MenuItemWithCosts &row : page.data)
            count += row.name == name ? 1 : 0;
        return count;
    }
};

TEST(ItemCreateTest, SaveWritesTheItemInTurn)
{
    ItemCreateHarness h;
    // The save records here what it has already done. The pointer is shared so the test can read
    // the item id and the size ids after the save ends, whether it succeeded or threw.
    auto progress = std::make_shared<ItemSaveProgress>();
    h.service.run(saveNewMenuItem(h.service.container, h.service.container.read(state::apiProvider),
                                  h.latte(), progress));
    const QStringList writes = h.service.writes();
    // The five writes are the create, the switch to inactive, the sizes, and one recipe for each
    // of the two sizes. The recipe paths carry size ids, so the sizes have to be saved before the
    // recipes.
    ASSERT_EQ(writes.size(), 5);
    EXPECT_EQ(writes[0], QStringLiteral("POST /menu-items"));
    // Bodies are logged in the same order as the writes, so index 0 here is the body of the
    // create.
    const boost::json::object create
        = boost::json::parse(h.service.writeBodies()[0].toStdString()).as_object();
    EXPECT_EQ(create.at("base_price").to_number<qint64>(), 4000);
    // A missing description is sent as an explicit null, while its translations are left out of
    // the body altogether.
    EXPECT_TRUE(create.at("description").is_null());
    EXPECT_FALSE(create.contains("description_translations"));
    // The create has no active flag: an item made inactive is switched off after.
    EXPECT_EQ(writes[1], QStringLiteral("PATCH /menu-items/") + *progress->itemId);
    EXPECT_EQ(boost::json::parse(h.service.writeBodies()[1].toStdString()),
              boost::json::parse(R"({"is_active":false})"));
    EXPECT_EQ(writes[2], QStringLiteral("PUT /menu-items/%1/sizes").arg(*progress->itemId));
    ASSERT_EQ(progress->sizes.size(), 2);
    EXPECT_EQ(writes[3],
              QStringLiteral("PUT /menu-item-sizes/%1/recipe").arg(progress->sizes[0].id));
    EXPECT_EQ(writes[4],
              QStringLiteral("PUT /menu-item-sizes/%1/recipe").arg(progress->sizes[1].id));
    // The one line for Large has no catalogue ingredient, so its recipe goes out with an empty
    // list. The call is still made, not skipped.
    EXPECT_EQ(boost::json::parse(h.service.writeBodies()[4].toStdString()),
              boost::json::parse(R"({"lines":[]})"));
    // The calls alone do not show what was kept, so the stored item is read back and compared with
    // what was typed.
    const api::StudioAggregate stored
        = h.service.run(h.service.api->menu().getStudio(*progress->itemId));
    EXPECT_FALSE(stored.isActive);
    ASSERT_EQ(stored.sizes.size(), 2);
    EXPECT_EQ(stored.sizes[1].price, api::Piastres(5550));
    // A second latte() yields the same first ingredient, because the service it reads from is the
    // same one.
    const QString wanted = h.latte().recipe.first().orgIngredientId.value_or(QString());
    const auto &lines = stored.sizes[0].recipe;
    // A line marked as packaging does not count, so the ingredient must have come in through the
    // recipe that was sent.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const api::RecipeLineOut &line) {
        return line.ingredientId == wanted && line.source.value_or(QString()) != u"packaging";
    }));
}

TEST(ItemCreateTest, ASaveRefusedAtTheSizesGoesOnWithTheSameItem)
{
    // A second save after a refused call used to create the item again.
    ItemCreateHarness h;
    auto progress = std::make_shared<ItemSaveProgress>();
    NewMenuItem item = h.latte();
    // An active item needs no switch-off call, which leaves the create as the one write that
    // succeeds before the sizes are refused.
    item.active = true;
    // Matching the end of the path hits the sizes call alone: the recipe calls contain
    // "menu-item-sizes" but end in "/recipe".
    h.service.refuse = [](const api::ApiRequest &request) {
        return request.path.endsWith(QStringLiteral("/sizes"));
    };
    try {
        h.service.run(saveNewMenuItem(
            h.service.container, h.service.container.read(state::apiProvider), item, progress));
        // Reached when the save does not throw. FAIL also leaves the test, so the checks that rely
        // on a half-finished save are not run.
        FAIL() << "the refused sizes call did not fail the save";
    } catch (const ItemSaveError &error) {
        // The error names the step that stopped the save, which lets a caller say what is still
        // undone.
        EXPECT_EQ(error.step(), ItemSaveStep::Sizes);
    }
    // The item id must survive the failure, because it is what makes the next save change this
    // item instead of creating another.
    ASSERT_TRUE(progress->itemId);
    EXPECT_EQ(h.itemsNamed(item.name), 1);

    // Both logs are emptied together so that the indexes below count from the second save and the
    // bodies stay in line with the writes.
    h.service.log.clear();
    h.service.bodies.clear();
    // A name typed after the refusal goes out as a change of the item made.
    item.name = QStringLiteral("Test latte 2");
    h.service.run(saveNewMenuItem(h.service.container, h.service.container.read(state::apiProvider),
                                  item, progress));
    const QStringList writes = h.service.writes();
    // The second save sends the changed name, the sizes and the two recipes, and no create.
    ASSERT_EQ(writes.size(), 4);
    EXPECT_EQ(writes[0], QStringLiteral("PATCH /menu-items/") + *progress->itemId);
    // The change carries the name alone; fields that are the same as in the first save are not
    // sent again.
    EXPECT_EQ(boost::json::parse(h.service.writeBodies()[0].toStdString()),
              boost::json::parse(R"({"name":"Test latte 2"})"));
    EXPECT_TRUE(writes[1].endsWith(QStringLiteral("/sizes")));
    EXPECT_EQ(h.itemsNamed(QStringLiteral("Test latte")), 0);
    EXPECT_EQ(h.itemsNamed(QStringLiteral("Test latte 2")), 1);

    // Nothing changed since: a third save sends nothing.
    h.service.log.clear();
    // The same progress object is passed a third time. It is what the save compares the item with
    // to find that nothing is left to send.
    h.service.run(saveNewMenuItem(h.service.container, h.service.container.read(state::apiProvider),
                                  item, progress));
    EXPECT_TRUE(h.service.writes().isEmpty());
}

TEST(ItemCreateTest, ASaveRefusedAtARecipeSendsOnlyTheRecipesLeft)
{
    ItemCreateHarness h;
    auto progress = std::make_shared<ItemSaveProgress>();
    NewMenuItem item = h.latte();
    item.active = true;
    // The bytes need not be a real picture here; the image is present so that the upload, the step
    // after the recipes, has something to send.
    item.image = PickedImage{1, QByteArray("PNG"), QStringLiteral("latte.png"),
                             QStringLiteral("image/png")};
    // The count goes up just for recipe calls, since the path is tested first. Small is call 1 and
    // passes, Large is call 2 and is refused, and the retry counts as 3 and gets through.
    int recipes = 0;
    h.service.refuse = [&recipes](const api::ApiRequest &request) {
        return request.path.endsWith(QStringLiteral("/recipe")) && ++recipes == 2;
    };
    // By now the item, its sizes and the first recipe are saved and recorded in progress, and the
    // image has not been sent.
    EXPECT_THROW(h.service.run(saveNewMenuItem(h.service.container,
                                               h.service.container.read(state::apiProvider), item,
                                               progress)),
                 ItemSaveError);
    h.service.log.clear();
    h.service.run(saveNewMenuItem(h.service.container, h.service.container.read(state::apiProvider),
                                  item, progress));
    // The full list is compared, so repeating the create, the sizes or Small's recipe would fail
    // here. The upload comes after the last recipe and needs the item id in its path.
    EXPECT_EQ(
        h.service.writes(),
        (QStringList{QStringLiteral("PUT /menu-item-sizes/%1/recipe").arg(progress->sizes[1].id),
                     QStringLiteral("POST /uploads/menu-items/") + *progress->itemId}));
}

TEST(ItemCreateTest, PickedAddOnsGoToTheirGroupsEvenWhenNoneMatches)
{
    ItemCreateHarness h;
    NewMenuItem item = h.latte();
    item.active = true;
    item.recipe.clear();
    // The first save test leaves this unset, and no modifier-groups call is among its five writes;
    // here it is set, and the call is expected even though no group matches.
    item.addonsTouched = true;
    // The save needs the catalogue beside the picked ids, since an add-on's type, which decides
    // its group, is found there.
    item.addonCatalog = h.service.run(h.service.api->menu().listAddonItems(h.service.org));
    ASSERT_FALSE(item.addonCatalog.isEmpty());
    item.addonIds = {item.addonCatalog.first().id};
    // Without groups the call still goes, with no group, so the item offers none.
    auto progress = std::make_shared<ItemSaveProgress>();
    h.service.run(saveNewMenuItem(h.service.container, h.service.container.read(state::apiProvider),
                                  item, progress));
    EXPECT_EQ(h.service.writes().last(),
              QStringLiteral("PUT /menu-items/%1/modifier-groups").arg(*progress->itemId));
    EXPECT_EQ(boost::json::parse(h.service.writeBodies().last().toStdString()),
              boost::json::parse(R"({"groups":[]})"));

    h.service.log.clear();
    h.service.bodies.clear();
    // Another name keeps this item apart from the one already saved to the same service.
    item.name = QStringLiteral("Test latte with milk");
    item.groups = h.service.groups(false);
    // A fresh progress makes this save create a second item. With the old one it would go on with
    // the first item and send just the differences.
    progress = std::make_shared<ItemSaveProgress>();
    h.service.run(saveNewMenuItem(h.service.container, h.service.container.read(state::apiProvider),
                                  item, progress));
    const boost::json::object body
        = boost::json::parse(h.service.writeBodies().last().toStdString()).as_object();
    // One picked add-on has one type and so lands in one group, however many groups were offered.
    ASSERT_EQ(body.at("groups").as_array().size(), 1);
    // The stored item is read back to show that the service attached the group and did not merely
    // accept the call.
    const api::StudioAggregate stored
        = h.service.run(h.service.api->menu().getStudio(*progress->itemId));
    EXPECT_EQ(stored.modifierGroups.size(), 1);
}

} // namespace
} // namespace velto::menu
