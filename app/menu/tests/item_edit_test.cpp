// The item dialog editing a stored item against the demo service: seeded from the full record,
// a price edit keeping the stored inactive size and its recipe, an Arabic text cleared for good,
// and a recipe that waits for the ingredient catalogue (its yields) before anything can be saved.
#include "menu/item_dialog.h"
#include "menu/tests/menu_fixture.h"

#include "menu/data/tests/logged_service.h"
#include "menu/menu_controls.h"
#include "menu/recipe_builder.h"

#include "api/client/menu.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/uploader.h"
#include "mock/seed_ids.h"
#include "platform/testing/run_task.h"
#include "state/format/menu_text.h"
#include "state/ports/catalog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <tuple>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

const QString kEditMilk = mock::MenuSeedIds::ingredient(u"full_milk");

struct ItemEditHarness : testing::MenuFixture
{
    menu::testing::SaveService service;
    QWidget *opener = new QWidget;
    QString itemId;

    ItemEditHarness()
    {
        scope.orgId = service.org;
        // The form hosts' writes go through the recorded transport to the same demo service.
        transport->handler = [logged = service.api->transport()](const api::ApiRequest &request) {
            return platform::testing::runTask(logged->send(request));
        };
        open(QStringLiteral("en"), {state::apiProvider.overrideWithValue(service.api),
                                    state::catalogPortProvider.overrideWithValue(
                                        std::shared_ptr<state::CatalogPort>(service.rules))});
        show(opener);
        itemId = storedItem();
        service.log.clear();
        service.bodies.clear();
    }
    // Two active sizes with recipes and one inactive size with its own recipe; names and
    // descriptions in both languages, with one more translation beside the Arabic.
    QString storedItem()
    {
        api::CreateMenuItemRequest create;
        create.basePrice = api::Piastres(5000);
        create.categoryId = mock::MenuSeedIds::category(u"hot");
        create.name = QStringLiteral("Edited latte");
        create.nameTranslations = api::JsonObject{{"ar", "لاتيه"}, {"fr", "Café au lait"}};
        create.description = QStringLiteral("Hot milk");
        create.descriptionTranslations = api::JsonObject{{"ar", "حليب ساخن"}};
        create.orgId = service.org;
        const api::MenuItemFull made
            = service.run(service.api->menu().createMenuItem(std::move(create)));
        api::PutSizesRequest sizes;
        const struct
        {
            const char *label;
            qint64 price;
            bool active;
        } rows[] = {{"Small", 5000, true}, {"Medium", 6000, true}, {"Large", 7000, false}};
        for (const auto &row : rows) {
            api::SizeInput size;
            size.label = QString::fromLatin1(row.label);
            size.price = api::Piastres(row.price);
            size.isActive = row.active;
            size.sort = qint64(sizes.sizes.size());
            sizes.sizes << size;
        }
        const api::StudioAggregate studio
            = service.run(service.api->menu().putSizes(std::move(sizes), made.id));
        for (const api::SizeOut &size : studio.sizes) {
            api::PutRecipeRequest recipe;
            recipe.lines << api::RecipeLineInput{kEditMilk, size.label == u"Large" ? 300.0 : 150.0,
                                                 QStringLiteral("ml")};
            (void)service.run(service.api->menu().putSizeRecipe(std::move(recipe), size.id));
        }
        return made.id;
    }
    [[nodiscard]] api::MenuItemFull stored()
    {
        return service.run(service.api->menu().getMenuItem(itemId));
    }
    MenuItemDialog *openEditor()
    {
        (void)showMenuItemDialog(opener, *container, service.org, std::nullopt, itemId);
        settle();
        // The dialog declares no meta-object of its own: found by its name.
        return topSurface() ? dynamic_cast<MenuItemDialog *>(
                   topSurface()->findChild<QWidget *>(QStringLiteral("menu-item-dialog")))
                            : nullptr;
    }
    static void typeInto(kit::DashTextField *field, const QString &text)
    {
        // A description is a text box of several lines.
        if (auto *box = qobject_cast<QPlainTextEdit *>(field->input()->editor())) {
            box->selectAll();
            box->insertPlainText(text);
            return;
        }
        QLineEdit *edit = field->input()->lineEdit();
        edit->selectAll();
        if (text.isEmpty())
            edit->del();
        else
            edit->insert(text);
    }
    // The stored recipe's quantity per size label.
    QMap<QString, double> recipeQuantities()
    {
        QMap<QString, double> out;
        for (const api::MenuItemRecipe &line : stored().recipes)
            out.insert(line.sizeLabel, line.quantityUsed);
        return out;
    }
};

TEST(MenuItemEdit, APriceEditKeepsTheInactiveSizeAndItsRecipeAndSendsNothingElse)
{
    ItemEditHarness h;
    const QMap<QString, double> recipesBefore = h.recipeQuantities();
    ASSERT_EQ(recipesBefore.size(), 3);
    MenuItemDialog *dialog = h.openEditor();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->editing());
    EXPECT_TRUE(dialog->ready());
    // Seeded from the record: the form, the active sizes only, a recipe section each.
    EXPECT_EQ(dialog->names()->english()->value(), QStringLiteral("Edited latte"));
    EXPECT_EQ(dialog->names()->arabic()->value(), QStringLiteral("لاتيه"));
    EXPECT_EQ(dialog->categoryField()->select()->value().toString(),
              mock::MenuSeedIds::category(u"hot"));
    ASSERT_EQ(dialog->item().sizes.size(), 2);
    EXPECT_EQ(dialog->item().sizes[0].label, QStringLiteral("Small"));
    EXPECT_EQ(dialog->item().sizes[1].label, QStringLiteral("Medium"));
    EXPECT_EQ(dialog->recipeBuilder()->sectionCount(), 2);
    EXPECT_EQ(dialog->recipeBuilder()->rows().size(), 2);
    EXPECT_FALSE(dialog->unsaved());

    ItemEditHarness::typeInto(dialog->priceField(dialog->item().sizes[0].key),
                              QStringLiteral("55"));
    dialog->save();
    settle();
    EXPECT_EQ(h.topSurface(), nullptr);
    // No second item, no recipe sent again: the sizes call and the base price only.
    const QStringList writes = h.service.writes();
    EXPECT_EQ(writes.count(QStringLiteral("POST /menu-items")), 0);
    for (const QString &write : writes)
        EXPECT_FALSE(write.endsWith(QStringLiteral("/recipe"))) << write.toStdString();
    const qsizetype sizesCall
        = writes.indexOf(QStringLiteral("PUT /menu-items/%1/sizes").arg(h.itemId));
    ASSERT_GE(sizesCall, 0);
    const boost::json::array sent
        = boost::json::parse(h.service.writeBodies()[sizesCall].toStdString())
              .at("sizes")
              .as_array();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].at("label"), "Large");
    EXPECT_EQ(sent[2].at("is_active"), false);
    EXPECT_EQ(sent[2].at("price").to_number<qint64>(), 7000);

    const api::MenuItemFull after = h.stored();
    ASSERT_TRUE(after.allSizes.has_value());
    QMap<QString, std::pair<qint64, bool>> sizes;
    for (const api::ItemSize &size : *after.allSizes)
        sizes.insert(size.label, {size.priceOverride.value(), size.isActive});
    EXPECT_EQ(sizes.value(QStringLiteral("Small")), std::make_pair(qint64(5500), true));
    EXPECT_EQ(sizes.value(QStringLiteral("Medium")), std::make_pair(qint64(6000), true));
    EXPECT_EQ(sizes.value(QStringLiteral("Large")), std::make_pair(qint64(7000), false));
    EXPECT_EQ(h.recipeQuantities(), recipesBefore);
}

// Until the user touches it the dialog shows the newest record; from the first touch the typing
// and the rows stay.
TEST(MenuItemEdit, ANewerRecordReseedsUntilTheFirstTouch)
{
    ItemEditHarness h;
    MenuItemDialog *dialog = h.openEditor();
    ASSERT_NE(dialog, nullptr);
    const auto changeElsewhere = [&](const QString &name, qint64 smallPrice) {
        api::UpdateMenuItemRequest rename;
        rename.name = name;
        (void)h.service.run(h.service.api->menu().updateMenuItem(std::move(rename), h.itemId));
        api::PutSizesRequest sizes;
        for (const auto &[label, price, active] :
             {std::tuple{"Small", smallPrice, true}, std::tuple{"Medium", qint64(6000), true},
              std::tuple{"Large", qint64(7000), false}}) {
            api::SizeInput size;
            size.label = QString::fromLatin1(label);
            size.price = api::Piastres(price);
            size.isActive = active;
            sizes.sizes << size;
        }
        (void)h.service.run(h.service.api->menu().putSizes(std::move(sizes), h.itemId));
        h.container->invalidate(state::menuItemProvider(h.itemId));
        settle();
    };
    changeElsewhere(QStringLiteral("Renamed latte"), 5200);
    EXPECT_EQ(dialog->names()->english()->value(), QStringLiteral("Renamed latte"));
    ASSERT_EQ(dialog->item().sizes.size(), 2);
    EXPECT_EQ(dialog->item().sizes[0].price, QStringLiteral("52"));
    EXPECT_FALSE(dialog->unsaved());

    ItemEditHarness::typeInto(dialog->names()->english(), QStringLiteral("My latte"));
    changeElsewhere(QStringLiteral("Renamed again"), 5300);
    EXPECT_EQ(dialog->names()->english()->value(), QStringLiteral("My latte"));
    EXPECT_EQ(dialog->item().sizes[0].price, QStringLiteral("52"));
    EXPECT_TRUE(dialog->unsaved());
}

// Removing the stored picture while editing takes it off the item; nothing is uploaded.
TEST(MenuItemEdit, RemovingThePictureTakesItOffTheItem)
{
    ItemEditHarness h;
    api::UpdateMenuItemRequest picture;
    picture.imageUrl = QStringLiteral("https://img.test/latte.png");
    (void)h.service.run(h.service.api->menu().updateMenuItem(std::move(picture), h.itemId));
    MenuItemDialog *dialog = h.openEditor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->uploader()->address(), QStringLiteral("https://img.test/latte.png"));
    dialog->uploader()->remove();
    settle();
    EXPECT_TRUE(dialog->unsaved());
    dialog->save();
    settle();
    EXPECT_EQ(h.topSurface(), nullptr);
    EXPECT_FALSE(h.stored().imageUrl.has_value());
    for (const QString &write : h.service.writes())
        EXPECT_FALSE(write.contains(QStringLiteral("image"))) << write.toStdString();
}

// Cleared, the Arabic name and description are gone from the record; the other translations
// stay.
TEST(MenuItemEdit, ClearingTheArabicTextsRemovesThemFromTheRecord)
{
    ItemEditHarness h;
    MenuItemDialog *dialog = h.openEditor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->descriptions()->arabic()->value(), QStringLiteral("حليب ساخن"));
    ItemEditHarness::typeInto(dialog->names()->arabic(), QString());
    ItemEditHarness::typeInto(dialog->descriptions()->arabic(), QString());
    dialog->save();
    settle();
    EXPECT_EQ(h.topSurface(), nullptr);
    const api::MenuItemFull after = h.stored();
    EXPECT_FALSE(after.nameTranslations.contains("ar"));
    EXPECT_EQ(after.nameTranslations.at("fr"), "Café au lait");
    EXPECT_FALSE(after.descriptionTranslations.contains("ar"));
    EXPECT_EQ(after.name, QStringLiteral("Edited latte"));
}

// With the catalogue late, the recipe shows its quantities only once the yields are known and
// nothing can be saved before; after it, a save keeps every stored quantity.
TEST(MenuItemEdit, TheRecipeAndSaveWaitForTheCatalogue)
{
    ItemEditHarness h;
    // A 75 % yield: a quantity taken as usable before the yield is known would grow by a third.
    (*h.service.server->context()
          .db()
          .table(QStringLiteral("org_ingredients"))
          .find(kEditMilk))["yield_pct"]
        = 75;
    const QMap<QString, double> before = h.recipeQuantities();
    bool held = true;
    h.service.hold = [&held](const api::ApiRequest &request) {
        return held && request.path.endsWith(QStringLiteral("/catalog"));
    };
    MenuItemDialog *dialog = h.openEditor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->ready());
    EXPECT_TRUE(dialog->recipeLoading()->isVisible());
    EXPECT_FALSE(dialog->recipeBuilder()->isVisible());
    EXPECT_FALSE(dialog->saveButton()->isActive());
    ItemEditHarness::typeInto(dialog->names()->english(), QStringLiteral("Edited latte 2"));
    dialog->save();
    settle();
    EXPECT_TRUE(h.service.writes().isEmpty());

    held = false;
    // The held answer comes on the transport's next poll.
    for (int round = 0; round < 50 && !dialog->ready(); ++round) {
        QTest::qWait(5);
        settle();
    }
    ASSERT_TRUE(dialog->ready());
    EXPECT_TRUE(dialog->recipeBuilder()->isVisible());
    EXPECT_TRUE(dialog->saveButton()->isActive());
    // Shown usable: 150 ml at 75 % is 112.5.
    ASSERT_FALSE(dialog->recipeBuilder()->rows().isEmpty());
    EXPECT_EQ(dialog->recipeBuilder()->rows().first().quantity, QStringLiteral("112.5"));
    dialog->save();
    settle();
    EXPECT_EQ(h.topSurface(), nullptr);
    EXPECT_EQ(h.stored().name, QStringLiteral("Edited latte 2"));
    EXPECT_EQ(h.recipeQuantities(), before);
    // The hold reads this test's flag: it goes with it.
    h.service.hold = {};
}

// A failed catalogue shows the recipe's retry; an edited item still cannot be saved, since its
// stored lines cannot be shown in their yields, while a new item, with none, can.
TEST(MenuItemEdit, AFailedCatalogueShowsItsRetryAndKeepsAnEditUnsaved)
{
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "editing" : "new");
        ItemEditHarness h;
        h.service.refuse = [](const api::ApiRequest &request) {
            return request.path.endsWith(QStringLiteral("/catalog"));
        };
        MenuItemDialog *dialog = nullptr;
        if (editing) {
            dialog = h.openEditor();
        } else {
            (void)showMenuItemDialog(h.opener, *h.container, h.service.org, std::nullopt);
            settle();
            dialog = dynamic_cast<MenuItemDialog *>(
                h.topSurface()->findChild<QWidget *>(QStringLiteral("menu-item-dialog")));
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->recipeBuilder()->isVisible());
        EXPECT_NE(
            dialog->recipeBuilder()->findChild<QWidget *>(QStringLiteral("recipe-catalog-failed")),
            nullptr);
        EXPECT_EQ(dialog->saveButton()->isActive(), !editing);
        EXPECT_TRUE(dialog->recipeBuilder()->rows().isEmpty());
    }
}

} // namespace
} // namespace velto::menu
