// The studio's meal link against the demo service with the catalogue rules' fake: the saved link
// followed, the one admitting slot taken at once, the price the meal adds (the pastry slot filled
// by its default), link and unlink with their bodies, a combo that admits no slot, an item that
// is a combo, and the fields without the right to edit combos; the meal model's pure parts.
#include "menu/data/studio_meal.h"
#include "menu/data/studio_queries.h"
#include "menu/studio_meal.h"
#include "menu/tests/studio_harness.h"

#include "api/client/menu_items_full.h"
#include "kit/buttons.h"
#include "kit/select.h"
#include "mock/inventory/ingredients.h"
#include "mock/offers/register.h"
#include "state/i18n/providers.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;
using testing::FailingTransport;
using testing::until;

struct MealHarness : testing::MenuFixture
{
    // The fake quotes combos as the library does.
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    // Answered within each call: these tests settle a set number of turns after each step.
    std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(
        std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt,
                                            mock::selling::testing::sharedTestSeed()),
        mock::Persona::Owner, mock::MockAnswering::Inline);
    std::shared_ptr<FailingTransport> wire = std::make_shared<FailingTransport>(server);
    std::shared_ptr<api::DashboardApi> api = std::make_shared<api::DashboardApi>(wire);
    std::shared_ptr<pages::testing::FakeNavigator> navigator
        = std::make_shared<pages::testing::FakeNavigator>();
    StudioMealSection *section = nullptr;
    QMap<QString, QString> ids; // item name to id

    explicit MealHarness(const QString &itemName = QStringLiteral("Caffè Latte"),
                         QList<QString> caps
                         = {QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit"),
                            QStringLiteral("menu.combos.edit")})
        : MenuFixture(std::move(caps))
    {
        mock::inventory::registerIngredientCatalogMocks(*server, server->context().db());
        mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
        mock::offers::registerCatalogOffersMocks(*server, server->context().db());
        scope.orgId = mock::SeedIds::oakrunOrg();
        open(QStringLiteral("en"), {state::apiProvider.overrideWithValue(api),
                                    state::catalogPortProvider.overrideWithValue(
                                        std::shared_ptr<state::CatalogPort>(rules))});
        for (const api::MenuItem &item :
             platform::testing::runTask(api->menu().listMenuItems(*scope.orgId)))
            ids.insert(item.name, item.id);
        const QString itemId = ids.value(itemName);
        const api::MenuItemFull full = platform::testing::runTask(api->menu().getMenuItem(itemId));
        section = new StudioMealSection(*container, navigator, itemId);
        section->setCategoryId(full.categoryId);
        show(section);
    }
    [[nodiscard]] QString comboNamed(const QString &name)
    {
        for (const api::ComboSummary &combo :
             platform::testing::runTask(api->menu().listCombos(200)).data) {
            if (combo.name == name)
                return combo.id;
        }
        return {};
    }
    [[nodiscard]] QString text(const char *key)
    {
        return container->read(state::tProvider)(QString::fromLatin1(key));
    }
};

TEST(StudioMeal, AComboWithOneAdmittingSlotIsLinkedWithThePriceItAdds)
{
    MealHarness h;
    ASSERT_TRUE(until([&] { return h.section->note() == nullptr; }));
    EXPECT_TRUE(h.section->comboId().isEmpty());
    const QString morning = h.comboNamed(QStringLiteral("Morning Croissant Combo"));
    ASSERT_FALSE(morning.isEmpty());
    h.section->chooseCombo(morning);
    // The coffee slot takes any hot drink: the only one that admits the latte, taken at once.
    ASSERT_TRUE(until([&] { return !h.section->slotId().isEmpty(); }));
    EXPECT_TRUE(h.section->slotError()->isHidden());
    // The pastry slot is filled by its croissant; the meal's 165.00 less the latte's share.
    ASSERT_TRUE(until([&] { return h.section->delta().has_value(); }));
    // The latte's regular size is the cheapest the hot-drink choice includes, at no surcharge:
    // 165.00 for the meal less its own 115.00.
    EXPECT_EQ(h.section->delta(), state::Piastres(5000));
    EXPECT_FALSE(h.section->deltaLabel()->parentWidget()->isHidden());
    EXPECT_TRUE(h.section->hasChange());

    h.wire->sent.clear();
    h.section->applyButton()->activate();
    ASSERT_TRUE(until([&] { return !h.section->busy() && !h.section->hasChange(); }));
    EXPECT_TRUE(h.wire->sent.contains(QStringLiteral("PUT /menu-items/")
                                      + h.ids.value(QStringLiteral("Caffè Latte"))
                                      + QStringLiteral("/meal")));
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
    const api::MenuItemFull stored = platform::testing::runTask(
        h.api->menu().getMenuItem(h.ids.value(QStringLiteral("Caffè Latte"))));
    ASSERT_TRUE(stored.meal.has_value());
    EXPECT_EQ(stored.meal->comboId, morning);

    // None turns the saved link off with both keys as null.
    h.section->chooseCombo(QStringLiteral("__none__"));
    settle();
    EXPECT_EQ(h.section->applyButton()->label(), h.text("menu.studio.meal.turnOff"));
    h.section->applyButton()->activate();
    ASSERT_TRUE(until([&] { return !h.section->busy() && !h.section->hasChange(); }));
    EXPECT_FALSE(platform::testing::runTask(
                     h.api->menu().getMenuItem(h.ids.value(QStringLiteral("Caffè Latte"))))
                     .meal.has_value());
}

TEST(StudioMeal, AComboThatAdmitsNoSlotSaysSoAndCannotBeApplied)
{
    MealHarness h;
    ASSERT_TRUE(until([&] { return h.section->note() == nullptr; }));
    // Coffee & Cookie takes only the americano and the cookie.
    const QString cookie = h.comboNamed(QStringLiteral("Coffee & Cookie"));
    ASSERT_FALSE(cookie.isEmpty());
    h.section->chooseCombo(cookie);
    ASSERT_TRUE(until([&] { return !h.section->slotError()->isHidden(); }));
    EXPECT_TRUE(h.section->slotId().isEmpty());
    EXPECT_FALSE(h.section->delta().has_value());
    EXPECT_FALSE(h.section->applyButton()->isActive());
    // Discard goes back to the saved link (none) without a request.
    h.wire->sent.clear();
    h.section->discardButton()->activate();
    settle();
    EXPECT_TRUE(h.section->comboId().isEmpty());
    EXPECT_FALSE(h.section->hasChange());
    EXPECT_TRUE(h.wire->sent.filter(QStringLiteral("PUT")).isEmpty());
}

TEST(StudioMeal, WithoutTheRightToEditCombosTheFieldsAreLockedAndNoButtonShows)
{
    MealHarness h(QStringLiteral("Caffè Latte"),
                  {QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit")});
    ASSERT_TRUE(until([&] { return h.section->note() == nullptr; }));
    EXPECT_FALSE(h.section->applyButton()->isVisibleTo(h.section));
    EXPECT_FALSE(h.section->comboSelect()->trigger()->isActive());
}

TEST(StudioMeal, StackedNoSlotLeavesNoGapAndWideTheComboKeepsItsHalf)
{
    MealHarness h;
    ASSERT_TRUE(until([&] { return h.section->note() == nullptr; }));
    const auto gapUnderCombo = [&] {
        const QWidget *combo = h.section->comboSelect();
        const int comboBottom = combo->mapTo(h.section, QPoint(0, combo->height())).y();
        return h.section->applyButton()->mapTo(h.section, QPoint(0, 0)).y() - comboBottom;
    };
    h.window.resize(520, 800);
    settle();
    ASSERT_LT(h.section->width(), 640);
    // Only the spacing between the field and the buttons (the delta line is hidden too).
    EXPECT_LE(gapUnderCombo(), 24);
    h.window.resize(1280, 800);
    settle();
    ASSERT_GE(h.section->width(), 640);
    EXPECT_LT(h.section->comboSelect()->width(), h.section->width() * 6 / 10);
}

TEST(StudioMealModel, ItemsForTheRulesAndTheComboWithoutWindows)
{
    const auto item = [](const char *id, const char *kind, qint64 basePrice) {
        api::MenuOptionItem out;
        out.id = QString::fromLatin1(id);
        out.kind = QString::fromLatin1(kind);
        out.basePrice = api::Piastres(basePrice);
        return out;
    };
    const auto size = [](const char *label, bool active, qint64 price) {
        api::MenuOptionSize out;
        out.label = QString::fromLatin1(label);
        out.isActive = active;
        out.priceOverride = api::Piastres(price);
        return out;
    };
    api::MenuOptionItem a = item("a", "item", 900);
    a.categoryId = QStringLiteral("hot");
    a.allSizes
        = QList<api::MenuOptionSize>{size("Regular", true, 1000), size("Large", false, 1400)};
    a.sizes = {size("Stale", true, 1)};
    api::MenuOptionItem b = item("b", "item", 700);
    b.allSizes = QList<api::MenuOptionSize>{};
    b.sizes = {size("Only", false, 800)};
    api::MenuOptionItem d = item("d", "item", 100);
    d.deletedAt = api::ApiDateTime();
    const QList<api::MenuOptionItem> list{a, b, item("c", "combo", 100), d};
    const QMap<QString, MealItem> meal = mealItemsOf(list);
    EXPECT_EQ(meal.keys(), QStringList({"a", "b"}));
    ASSERT_EQ(meal.value(QStringLiteral("a")).sizes.size(), 1);
    EXPECT_EQ(meal.value(QStringLiteral("a")).sizes[0].price, api::Piastres(1000));
    // No active size: one size at the base price.
    EXPECT_EQ(meal.value(QStringLiteral("b")).sizes[0].label, QStringLiteral("one_size"));
    EXPECT_EQ(meal.value(QStringLiteral("b")).sizes[0].price, api::Piastres(700));
    EXPECT_EQ(boost::json::serialize(meal.value(QStringLiteral("a")).view()),
              R"({"item":{"id":"a","sizes":[{"label":"Regular","price":1000,"is_active":true}]}})");

    api::Combo combo;
    combo.id = QStringLiteral("c1");
    api::SaleWindow window;
    window.startsAt = QStringLiteral("22:00");
    combo.windows << window;
    const auto written = boost::json::parse(mealComboJson(combo).toStdString());
    EXPECT_TRUE(written.as_object().at("windows").as_array().empty());
}

} // namespace
} // namespace velto::menu
