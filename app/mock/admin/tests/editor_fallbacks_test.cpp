// The routes the onboarding's editors write through, on a demo service with the administration's
// answers alone: a new organisation's payment method, categories, ingredients, an add-on group
// with its option and recipe, and an item with sizes, a recipe, its groups and a picture, each
// answered, the catalogue revision moving on with the sizes, the recipe and the groups; with the
// menu's own answers there, only the routes it leaves free are stood in for.
#include "test_support.h"

#include "api/client/inventory.h"
#include "api/client/inventory_catalog.h"
#include "api/client/menu.h"
#include "api/client/menu_groups.h"
#include "api/client/menu_items.h"
#include "api/client/menu_studio.h"
#include "api/client/payment_methods.h"
#include "api/client/uploads.h"
#include "mock/admin/seed.h"
#include "mock/menu/register.h"
#include "mock/registrar.h"
#include "state/testing/catalog_port.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velto::mock::admin {
namespace editor_fallbacks_tests {

using testing::answerOf;
using testing::failureOf;

const char *const kEditorRoutes[] = {
    "create_payment_method",
    "list_categories",
    "create_category",
    "list_menu_items",
    "get_menu_item",
    "create_menu_item",
    "update_menu_item",
    "put_sizes",
    "put_size_recipe",
    "put_modifier_groups",
    "upload_menu_item_image",
    "list_addon_items",
    "list_groups",
    "create_group",
    "patch_group",
    "create_option",
    "patch_option",
    "put_option_recipe",
    "list_catalog",
    "list_ingredient_categories",
    "create_catalog_item",
};

// A demo service of the given areas, the platform user acting on the new organisation.
struct EditorService
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    std::shared_ptr<MockServer> server = std::make_shared<MockServer>(
        std::make_shared<MockContext>(MockClock(), AdminSeed::teyvoOrg()), Persona::Platform);
    api::DashboardApi api{server};
    QString org = AdminSeed::teyvoOrg();

    explicit EditorService(bool withMenu = false)
    {
        std::vector<MockRegistrar> areas{adminDemo(rules)};
        if (withMenu)
            areas.push_back(menu::menuDemo(rules));
        registerMockAreas(*server, areas);
    }
};

TEST(EditorFallbacks, AloneTheAdministrationAnswersEveryRouteTheEditorsUse)
{
    EditorService service;
    for (const char *operation : kEditorRoutes)
        EXPECT_TRUE(service.server->answers(operation)) << operation;
    // Without the menu's rules there is nothing to stand in with.
    MockServer bare(std::make_shared<MockContext>());
    registerMockAreas(bare, {adminDemo()});
    EXPECT_FALSE(bare.answers("put_sizes"));
    EXPECT_FALSE(bare.answers("create_payment_method"));
}

TEST(EditorFallbacks, ANewOrganisationIsSetUpThroughTheStandIns)
{
    EditorService service;
    const api::DashboardApi &api = service.api;
    const QString org = service.org;

    api::CreatePaymentMethodRequest cash;
    cash.name = QStringLiteral("Cash");
    cash.color = QStringLiteral("#1f8a4c");
    cash.icon = QStringLiteral("banknote");
    cash.isCash = true;
    EXPECT_EQ(answerOf(api.paymentMethods().createPaymentMethod(cash)).name, cash.name);
    // The same name again is refused, as the service does.
    EXPECT_EQ(failureOf(api.paymentMethods().createPaymentMethod(cash)).status(), 409);

    api::CreateCategoryRequest drinks;
    drinks.orgId = org;
    drinks.name = QStringLiteral("Hot drinks");
    const api::Category category = answerOf(api.menu().createCategory(drinks));
    const QList<api::Category> categories = answerOf(api.menu().listCategories(org));
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories[0].id, category.id);

    api::CreateCatalogItemRequest milk;
    milk.name = QStringLiteral("  Milk ");
    milk.unit = QStringLiteral("ml");
    milk.costPerUnit = 0.35;
    const api::OrgIngredient ingredient = answerOf(api.inventory().createCatalogItem(milk, org));
    EXPECT_EQ(ingredient.name, QStringLiteral("Milk"));
    EXPECT_EQ(answerOf(api.inventory().listCatalog(org)).size(), 1);
    // The ingredient went to the organisation's general category, which now counts it.
    const QList<api::IngredientCategory> kinds
        = answerOf(api.inventory().listIngredientCategories(org));
    ASSERT_FALSE(kinds.isEmpty());
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [&](const api::IngredientCategory &kind) {
        return kind.id == ingredient.categoryId && kind.ingredientCount == 1;
    }));

    api::CreateGroupRequest extras;
    extras.name = QStringLiteral("Extras");
    extras.selectionType = QStringLiteral("multi");
    extras.effect = QStringLiteral("adds");
    extras.legacyAddonType = QStringLiteral("extra");
    const api::GroupOut group = answerOf(api.menu().createGroup(extras));
    api::CreateOptionRequest shot;
    shot.name = QStringLiteral("Extra milk");
    shot.price = api::Piastres(500);
    shot.isActive = true;
    const api::GroupOptionOut option = answerOf(api.menu().createOption(shot, group.id));
    api::OptionRecipeLineInput line;
    line.ingredientId = ingredient.id;
    line.quantity = 30;
    line.unit = QStringLiteral("ml");
    EXPECT_EQ(answerOf(api.menu().putOptionRecipe({line}, option.id)).size(), 1);
    api::PatchGroupRequest rename;
    rename.name = QStringLiteral("Add-ons");
    EXPECT_EQ(answerOf(api.menu().patchGroup(rename, group.id)).name, rename.name);
    api::PatchOptionRequest price;
    price.price = api::Piastres(600);
    EXPECT_EQ(answerOf(api.menu().patchOption(price, option.id)).price, api::Piastres(600));
    EXPECT_EQ(answerOf(api.menu().listGroups(org)).size(), 1);
    const QList<api::AddonItem> addons = answerOf(api.menu().listAddonItems(org));
    EXPECT_TRUE(std::any_of(addons.begin(), addons.end(),
                            [&](const api::AddonItem &addon) { return addon.name == shot.name; }));

    api::CreateMenuItemRequest latte;
    latte.orgId = org;
    latte.categoryId = category.id;
    latte.name = QStringLiteral("Latte");
    latte.basePrice = api::Piastres(4500);
    const api::MenuItemFull made = answerOf(api.menu().createMenuItem(latte));
    EXPECT_EQ(answerOf(api.menu().listMenuItems(org)).size(), 1);

    // Each replacement of the sizes, of a size's recipe and of the groups moves the revision on.
    api::PutSizesRequest sizes;
    for (const auto &[label, amount] : {std::pair{"small", 4000}, std::pair{"large", 5500}}) {
        api::SizeInput size;
        size.label = QString::fromLatin1(label);
        size.price = api::Piastres(amount);
        size.isActive = true;
        sizes.sizes.push_back(size);
    }
    const api::StudioAggregate sized = answerOf(api.menu().putSizes(sizes, made.id));
    ASSERT_EQ(sized.sizes.size(), 2);
    api::PutRecipeRequest recipe;
    api::RecipeLineInput milkLine;
    milkLine.ingredientId = ingredient.id;
    milkLine.quantity = 200;
    milkLine.unit = QStringLiteral("ml");
    recipe.lines.push_back(milkLine);
    const api::RecipeCostResult costed
        = answerOf(api.menu().putSizeRecipe(recipe, sized.sizes[0].id));
    EXPECT_EQ(costed.costPiastres, api::Piastres(70));
    api::PutModifierGroupsRequest attach;
    api::GroupAttachInput attached;
    attached.groupId = group.id;
    attach.groups.push_back(attached);
    const api::StudioAggregate grouped = answerOf(api.menu().putModifierGroups(attach, made.id));
    EXPECT_EQ(costed.catalogRevision, sized.catalogRevision + 1);
    EXPECT_EQ(grouped.catalogRevision, costed.catalogRevision + 1);

    api::UpdateMenuItemRequest describe;
    describe.description = QStringLiteral("Espresso and steamed milk");
    EXPECT_EQ(answerOf(api.menu().updateMenuItem(describe, made.id)).description,
              describe.description);
    api::UploadImageMultipart picture;
    picture.file.filename = QStringLiteral("latte.png");
    picture.file.contentType = QStringLiteral("image/png");
    picture.file.bytes = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADU"
                                                "lEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
    (void)answerOf(api.uploads().uploadMenuItemImage(made.id, picture));
    const api::MenuItemFull full = answerOf(api.menu().getMenuItem(made.id));
    EXPECT_EQ(full.recipes.size(), 1);
    EXPECT_EQ(full.allowedAddonIds, QList<QString>{option.id});
}

TEST(EditorFallbacks, AFreshStandInCountsItsRevisionFromOne)
{
    // Each service's stand-ins keep their own revision: a second service's first write of sizes
    // answers what the first service's first write did.
    qint64 first = 0;
    for (int run = 0; run < 2; ++run) {
        EditorService service;
        api::CreateCategoryRequest drinks;
        drinks.orgId = service.org;
        drinks.name = QStringLiteral("Cold drinks");
        api::CreateMenuItemRequest item;
        item.orgId = service.org;
        item.categoryId = answerOf(service.api.menu().createCategory(drinks)).id;
        item.name = QStringLiteral("Lemonade");
        item.basePrice = api::Piastres(3000);
        const api::MenuItemFull made = answerOf(service.api.menu().createMenuItem(item));
        api::PutSizesRequest sizes;
        api::SizeInput size;
        size.label = QStringLiteral("regular");
        size.price = api::Piastres(3000);
        size.isActive = true;
        sizes.sizes.push_back(size);
        const qint64 revision
            = answerOf(service.api.menu().putSizes(sizes, made.id)).catalogRevision;
        if (run == 0)
            first = revision;
        else
            EXPECT_EQ(revision, first);
    }
    EXPECT_GT(first, 1);
}

TEST(EditorFallbacks, BesideTheMenuOnlyTheRoutesItLeavesFreeAreStoodIn)
{
    EditorService withMenu(true);
    // The menu answers its own routes: the seeded organisation's items are its, with its studio.
    const QList<api::MenuItem> seeded
        = answerOf(withMenu.api.menu().listMenuItems(SeedIds::oakrunOrg()));
    ASSERT_FALSE(seeded.isEmpty());
    const api::StudioAggregate studio = answerOf(withMenu.api.menu().getStudio(seeded[0].id));
    api::PutSizesRequest sizes;
    for (const api::SizeOut &size : studio.sizes) {
        api::SizeInput again;
        again.label = size.label;
        again.price = size.price;
        again.isActive = size.isActive;
        sizes.sizes.push_back(again);
    }
    // The write and the studio read go to one backend: the menu's, whose revision the read shows.
    const qint64 written
        = answerOf(withMenu.api.menu().putSizes(sizes, seeded[0].id)).catalogRevision;
    EXPECT_EQ(answerOf(withMenu.api.menu().getStudio(seeded[0].id)).catalogRevision, written);
    // What the menu leaves free, the administration still stands in for.
    api::CreatePaymentMethodRequest card;
    card.name = QStringLiteral("Card");
    card.color = QStringLiteral("#2f6fdf");
    card.icon = QStringLiteral("credit-card");
    EXPECT_EQ(answerOf(withMenu.api.paymentMethods().createPaymentMethod(card)).name, card.name);
}

} // namespace editor_fallbacks_tests
} // namespace velto::mock::admin
