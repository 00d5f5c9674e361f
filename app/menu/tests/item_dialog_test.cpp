// The new menu item dialog against the demo service, in both directions: what a save needs, the
// single price and the sizes, the recipe builder following the sizes, the tax hint, and a save
// refused part way that the next save finishes with the one item made.
#include "menu/item_dialog.h"
#include "menu/tests/menu_fixture.h"

#include "menu/data/tests/logged_service.h"
#include "menu/menu_controls.h"
#include "menu/recipe_builder.h"

#include "pages/read_mark.h"
#include "pages/testing/held.h"

#include "api/client/orgs.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/saved_note.h"
#include "kit/select.h"
#include "kit/uploader.h"
#include "mock/seed_ids.h"
#include "platform/testing/run_task.h"
#include "state/catalog/ingredients.h"
#include "state/data/header_transport.h"
#include "state/format/dash_format.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

struct ItemDialogHarness : testing::MenuFixture
{
    menu::testing::SaveService service;
    QWidget *opener = new QWidget;

    explicit ItemDialogHarness(const QString &language = QStringLiteral("en"),
                               std::optional<double> taxRate = std::nullopt)
    {
        scope.orgId = service.org;
        // The form hosts' writes go through the recorded transport to the same demo service.
        transport->handler = [logged = service.api->transport()](const api::ApiRequest &request) {
            return platform::testing::runTask(logged->send(request));
        };
        std::vector<platform::Override> extra{
            state::apiProvider.overrideWithValue(service.api),
            state::catalogPortProvider.overrideWithValue(
                std::shared_ptr<state::CatalogPort>(service.rules))};
        if (taxRate) {
            auto org = std::make_shared<api::Org>();
            org->id = service.org;
            org->taxRate = *taxRate;
            org->taxInclusive = true;
            extra.push_back(state::currentOrgProvider.overrideWithValue(state::OrgValue(org)));
        }
        open(language, std::move(extra));
        show(opener);
    }
    MenuItemDialog *openDialog(const std::optional<QString> &category = std::nullopt)
    {
        (void)showMenuItemDialog(opener, *container, service.org, category);
        settle();
        return topSurface() ? topSurface()->findChild<MenuItemDialog *>() : nullptr;
    }
    static void typeInto(kit::DashTextField *field, const QString &text)
    {
        QLineEdit *edit = field->input()->lineEdit();
        edit->selectAll();
        if (text.isEmpty())
            edit->del();
        else
            edit->insert(text);
    }
    QString firstCategory()
    {
        return service.run(service.api->menu().listCategories(service.org)).first().id;
    }
    int itemsNamed(const QString &name)
    {
        const auto page = service.run(
            service.api->menu().listMenuCatalog(service.org, 100, std::nullopt, name));
        return int(
            std::count_if(page.data.begin(), page.data.end(),
                          [&](const api::MenuItemWithCosts &row) { return row.name == name; }));
    }
};

// New item opened without the keyboard in its first field.
TEST(MenuItemDialog, ANewItemIsTypedFromItsName)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        ItemDialogHarness h(QString::fromLatin1(language));
        MenuItemDialog *dialog = h.openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->window()->activateWindow();
        settle();
        EXPECT_TRUE(dialog->names()->english()->input()->editor()->hasFocus());
    }
}

TEST(MenuItemDialog, ASaveNeedsANameACategoryAndLabelledPricedSizes)
{
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->singlePrice());
    EXPECT_FALSE(dialog->categoryField()->select()->value().isValid());
    dialog->save();
    settle();
    EXPECT_TRUE(h.service.writes().isEmpty());
    EXPECT_TRUE(dialog->names()->english()->message().has_value());
    EXPECT_TRUE(dialog->categoryField()->message().has_value());
    // The price starts blank: an item went on sale at EGP 0.00 with no price typed.
    const int first = dialog->item().sizes.first().key;
    EXPECT_TRUE(dialog->item().sizes.first().price.isEmpty());
    EXPECT_EQ(dialog->priceField(first)->message(), QStringLiteral("This field is required"));

    // Adding a size leaves the single price: its row keeps the price and loses its label.
    ItemDialogHarness::typeInto(dialog->priceField(first), QStringLiteral("12.5"));
    EXPECT_EQ(dialog->item().sizes.first().price, QStringLiteral("12.5"));
    dialog->addSize();
    settle();
    EXPECT_FALSE(dialog->singlePrice());
    EXPECT_EQ(dialog->sizesTitle()->title(), QStringLiteral("Sizes"));
    // The sizes, recipe and add-ons are told apart by one look: a ruled header each, the sizes'
    // one rebuilt with the form it heads.
    QStringList ruled;
    // The header has no meta-object of its own: a widget search would answer every widget.
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        const auto *header = dynamic_cast<const kit::DashSectionHeader *>(widget);
        if (header && header->isVisibleTo(dialog))
            ruled << header->title() + (header->ruled() ? QString() : QStringLiteral(" (plain)"));
    }
    EXPECT_EQ(ruled, (QStringList{QStringLiteral("Sizes"), QStringLiteral("Recipe"),
                                  QStringLiteral("Add-ons")}));
    EXPECT_EQ(dialog->addSizeButton()->parentWidget(), dialog->sizesTitle());
    ASSERT_EQ(dialog->item().sizes.size(), 2);
    EXPECT_TRUE(dialog->item().sizes[0].label.isEmpty());
    EXPECT_EQ(dialog->priceField(first)->price(), QStringLiteral("12.5"));
    const int second = dialog->item().sizes[1].key;
    EXPECT_TRUE(dialog->item().sizes[1].price.isEmpty());
    dialog->save();
    settle();
    EXPECT_TRUE(dialog->labelField(first)->message().has_value());
    EXPECT_TRUE(dialog->labelField(second)->message().has_value());
    // Editing a label clears its own message only.
    ItemDialogHarness::typeInto(dialog->labelField(first), QStringLiteral("Small"));
    EXPECT_FALSE(dialog->labelField(first)->message().has_value());
    EXPECT_TRUE(dialog->labelField(second)->message().has_value());
    // Two sizes of one label are refused.
    ItemDialogHarness::typeInto(dialog->labelField(second), QStringLiteral("Small "));
    dialog->save();
    settle();
    EXPECT_EQ(dialog->labelField(second)->message(), QStringLiteral("Another size has this label"));
    EXPECT_TRUE(h.service.writes().isEmpty());

    // One row left: it cannot go, and labelled "one_size" it is the single price again.
    dialog->removeSize(second);
    settle();
    ASSERT_NE(dialog->removeButton(first), nullptr);
    EXPECT_FALSE(dialog->removeButton(first)->isEnabled());
    EXPECT_FALSE(dialog->singlePrice());
    ItemDialogHarness::typeInto(dialog->labelField(first), QStringLiteral("one_size"));
    settle();
    EXPECT_TRUE(dialog->singlePrice());
    EXPECT_EQ(dialog->sizesTitle()->title(), QStringLiteral("Price"));
}

// "12,555abc-" stayed on screen while the dialog went on with 12.55: a price field refuses what
// cannot become a price, as typed or pasted, and shows exactly what the item holds.
TEST(MenuItemDialog, APriceFieldShowsOnlyWhatTheItemHolds)
{
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    const int key = dialog->item().sizes.first().key;
    QLineEdit *line = dialog->priceField(key)->input()->lineEdit();
    struct Case
    {
        const char *name;
        QString before;
        QString typed; // typed one key at a time after `before`; pasted whole when `paste`
        bool paste;
        QString shown;
    };
    const Case cases[] = {
        // Every key stays, to be refused when the item is checked.
        {"letters pasted", QStringLiteral("12.5"), QStringLiteral("12,555abc-"), true,
         QStringLiteral("12,555abc-")},
        {"letters typed", QString(), QStringLiteral("1a2b"), false, QStringLiteral("1a2b")},
        {"a third decimal", QString(), QStringLiteral("7.555"), false, QStringLiteral("7.555")},
        // A minus stays, to be refused as below zero: dropped, "-5" became 5.
        {"a sign", QString(), QStringLiteral("-5"), false, QStringLiteral("-5")},
        {"Arabic digits", QString(), QStringLiteral("١٢٫٥"), true, QStringLiteral("١٢٫٥")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ItemDialogHarness::typeInto(dialog->priceField(key), c.before);
        if (c.paste) {
            line->selectAll();
            line->insert(c.typed);
        } else {
            QTest::keyClicks(line, c.typed);
        }
        EXPECT_EQ(line->text(), c.shown);
        EXPECT_EQ(dialog->item().sizes.first().price, c.shown);
    }
}

// "12,50" saved EGP 12.50 here and EGP 1,250.00 in a card's cell: a comma groups thousands in
// every money field, so a decimal comma is refused rather than guessed, and "12,555abc-" is refused
// whole, never the 12,555 pounds before its letters.
TEST(MenuItemDialog, ACommaTypedInAPriceGroupsThousandsAsInEveryMoneyField)
{
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog(h.firstCategory());
    ASSERT_NE(dialog, nullptr);
    ItemDialogHarness::typeInto(dialog->names()->english(), QStringLiteral("Comma latte"));
    const int key = dialog->item().sizes.first().key;
    QLineEdit *line = dialog->priceField(key)->input()->lineEdit();
    line->selectAll();
    line->del();
    QTest::keyClicks(line, QStringLiteral("12,50"));
    EXPECT_EQ(line->text(), QStringLiteral("12,50"));
    dialog->save();
    settle();
    EXPECT_TRUE(h.service.writeBodies().isEmpty());
    line->selectAll();
    line->del();
    QTest::keyClicks(line, QStringLiteral("12,555abc-"));
    EXPECT_EQ(line->text(), QStringLiteral("12,555abc-"));
    dialog->save();
    settle();
    EXPECT_TRUE(h.service.writeBodies().isEmpty());
    line->selectAll();
    line->del();
    QTest::keyClicks(line, QStringLiteral("12,555"));
    EXPECT_EQ(dialog->item().sizes.first().price, QStringLiteral("12,555"));
    dialog->save();
    settle();
    ASSERT_FALSE(h.service.writeBodies().isEmpty());
    const boost::json::object body
        = boost::json::parse(h.service.writeBodies()[0].toStdString()).as_object();
    EXPECT_EQ(body.at("base_price").to_number<qint64>(), 1255500);
}

// "This field is required" stayed under the name after a name was typed: each field's message
// follows its value once a save was tried, and a refused save focuses the first field it names.
TEST(MenuItemDialog, AFieldsMessageGoesOnceItIsValid)
{
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->save();
    settle();
    kit::DashTextField *name = dialog->names()->english();
    EXPECT_EQ(name->message(), QStringLiteral("This field is required"));
    EXPECT_TRUE(dialog->categoryField()->message().has_value());
    EXPECT_TRUE(name->input()->lineEdit()->hasFocus());
    // The new-category button stays level with the select, not with the message under it.
    auto *newCategory = dialog->findChild<kit::DashButton *>(QStringLiteral("item-new-category"));
    ASSERT_NE(newCategory, nullptr);
    EXPECT_EQ(newCategory->mapTo(dialog, QPoint()).y(),
              dialog->categoryField()->select()->mapTo(dialog, QPoint()).y());
    ItemDialogHarness::typeInto(name, QStringLiteral("Flat white"));
    EXPECT_FALSE(name->message().has_value());
    EXPECT_TRUE(dialog->categoryField()->message().has_value());
    // Emptied again, the name is told again.
    ItemDialogHarness::typeInto(name, QString());
    EXPECT_TRUE(name->message().has_value());
    ItemDialogHarness::typeInto(name, QStringLiteral("Flat white"));
    dialog->chooseCategory(h.firstCategory());
    settle();
    EXPECT_FALSE(dialog->categoryField()->message().has_value());
    EXPECT_EQ(dialog->categoryField()->select()->value().toString(), h.firstCategory());
    // Only a size left to mend: its price is focused.
    const int key = dialog->item().sizes.first().key;
    ItemDialogHarness::typeInto(dialog->priceField(key), QString());
    dialog->save();
    settle();
    EXPECT_TRUE(h.service.writes().isEmpty());
    EXPECT_TRUE(dialog->priceField(key)->message().has_value());
    EXPECT_TRUE(dialog->priceField(key)->input()->lineEdit()->hasFocus());
    EXPECT_FALSE(dialog->saving());
}

// Closing the dialog dropped what was typed without asking; it asks once anything is typed,
// and a dialog opened from a category's page with nothing typed closes at once.
TEST(MenuItemDialog, LeavingWithSomethingTypedAsksFirst)
{
    ItemDialogHarness h;
    kit::DashOverlayRoute *route
        = showMenuItemDialog(h.opener, *h.container, h.service.org, h.firstCategory());
    settle();
    QPointer<kit::DashOverlayRoute> alive(route);
    auto *dialog = h.topSurface()->findChild<MenuItemDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->unsaved());
    ItemDialogHarness::typeInto(dialog->priceField(dialog->item().sizes.first().key),
                                QStringLiteral("30"));
    EXPECT_TRUE(dialog->unsaved());
    route->dismiss();
    settle();
    ASSERT_TRUE(alive);
    EXPECT_FALSE(alive->isFinished());
    ItemDialogHarness::typeInto(dialog->priceField(dialog->item().sizes.first().key), QString());
    ItemDialogHarness::typeInto(dialog->names()->english(), QStringLiteral("Cortado"));
    EXPECT_TRUE(dialog->unsaved());
    ItemDialogHarness::typeInto(dialog->names()->english(), QString());
    EXPECT_FALSE(dialog->unsaved());
    route->dismiss();
    settle();
    EXPECT_TRUE(!alive || alive->isFinished());
}

TEST(MenuItemDialog, TheRecipeBuilderHasASectionPerLabelledSize)
{
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->recipeBuilder()->sectionCount(), 1);
    dialog->addSize();
    settle();
    const int first = dialog->item().sizes[0].key;
    const int second = dialog->item().sizes[1].key;
    ItemDialogHarness::typeInto(dialog->labelField(first), QStringLiteral("Small"));
    ItemDialogHarness::typeInto(dialog->labelField(second), QStringLiteral("Large"));
    settle();
    EXPECT_EQ(dialog->recipeBuilder()->sectionCount(), 2);
    // A price keystroke leaves the builder's widgets in place.
    QWidget *before = dialog->recipeBuilder()->findChild<QWidget *>();
    ItemDialogHarness::typeInto(dialog->priceField(second), QStringLiteral("30"));
    settle();
    EXPECT_EQ(dialog->recipeBuilder()->findChild<QWidget *>(), before);
}

// The builder's Regular "EGP 24.66 / 74 %" stood beside "EGP 27.06 / 71.5 %" on the card and in
// the studio, which hold the packaging rules' lines: the estimate left them out. It counts the
// lines of the rule each size will get, so the figure before the save is the one after it.
TEST(MenuItemDialog, TheBuildersEstimateIsTheCostTheSavedItemShows)
{
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog(mock::MenuSeedIds::category(u"hot"));
    ASSERT_NE(dialog, nullptr);
    ItemDialogHarness::typeInto(dialog->names()->english(), QStringLiteral("Packed latte"));
    dialog->addSize();
    settle();
    ASSERT_EQ(dialog->item().sizes.size(), 2);
    const QStringList labels{QStringLiteral("Regular"), QStringLiteral("Large")};
    for (int i = 0; i < 2; ++i) {
        const int key = dialog->item().sizes[i].key;
        ItemDialogHarness::typeInto(dialog->labelField(key), labels[i]);
        ItemDialogHarness::typeInto(dialog->priceField(key), QStringLiteral("95"));
    }
    settle();
    RecipeBuilder *builder = dialog->recipeBuilder();
    ASSERT_EQ(builder->sectionCount(), 2);
    QStringList before;
    for (int i = 0; i < 2; ++i) {
        builder->addRow(labels[i]);
        settle();
        const int row = builder->rows().back().id;
        builder->pickIngredient(row, mock::MenuSeedIds::ingredient(u"full_milk"));
        builder->typeQuantity(row, QStringLiteral("180"));
        settle();
        // Marked as an estimate until the service has applied the rule.
        const QString shown = builder->estimateText(i);
        ASSERT_TRUE(shown.startsWith(QStringLiteral("≈ "))) << shown.toStdString();
        before << shown.mid(2);
    }
    // A dish's category has no cup rule: the same line costs less there.
    dialog->chooseCategory(mock::MenuSeedIds::category(u"dessert"));
    settle();
    EXPECT_NE(builder->estimateText(0).mid(2), before[0]);
    dialog->chooseCategory(mock::MenuSeedIds::category(u"hot"));
    settle();
    EXPECT_EQ(builder->estimateText(0).mid(2), before[0]);

    dialog->save();
    settle();
    const auto page = h.service.run(h.service.api->menu().listMenuCatalog(
        h.service.org, 100, std::nullopt, QStringLiteral("Packed latte")));
    ASSERT_EQ(page.data.size(), 1);
    const state::DashFormat format = h.container->read(state::formatProvider);
    QStringList after;
    for (const QString &label : labels)
        for (const api::SkuCost &sku : page.data.front().skuCosts)
            if (sku.sizeLabel == label && sku.cost)
                after << format.fmtMoney(state::Piastres(*sku.cost));
    EXPECT_EQ(after, before);
}

// The ingredients' costs read again in vain kept the recipe's estimate unmarked: a line over the
// fields says the figures are kept from an earlier answer, with the time and Retry, in either
// language; the next answer takes it away.
TEST(MenuItemDialog, CostsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        ItemDialogHarness h(QString::fromLatin1(language));
        MenuItemDialog *dialog = h.openDialog(mock::MenuSeedIds::category(u"hot"));
        ASSERT_NE(dialog, nullptr);
        ItemDialogHarness::typeInto(dialog->names()->english(), QStringLiteral("Packed latte"));
        dialog->addSize();
        settle();
        ASSERT_EQ(dialog->item().sizes.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const int key = dialog->item().sizes[i].key;
            ItemDialogHarness::typeInto(dialog->labelField(key), i == 0 ? QStringLiteral("Regular")
                                                                        : QStringLiteral("Large"));
            ItemDialogHarness::typeInto(dialog->priceField(key), QStringLiteral("95"));
        }
        settle();
        RecipeBuilder *builder = dialog->recipeBuilder();
        builder->addRow(QStringLiteral("Regular"));
        settle();
        const int row = builder->rows().back().id;
        builder->pickIngredient(row, mock::MenuSeedIds::ingredient(u"full_milk"));
        builder->typeQuantity(row, QStringLiteral("180"));
        settle();
        const QString estimate = builder->estimateText(0);
        auto *line = dynamic_cast<pages::ReadMarkLine *>(
            dialog->findChild<QWidget *>(QStringLiteral("read-mark-line")));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->note(), nullptr);
        const auto waitFor = [&line](bool marked) {
            for (int i = 0; i < 40 && (line->note() != nullptr) != marked; ++i)
                settle(20);
        };

        h.service.down = [](const api::ApiRequest &request) {
            return request.path.endsWith(QStringLiteral("/catalog"));
        };
        h.container->invalidate(state::inventoryCatalogProvider(h.service.org));
        waitFor(true);
        ASSERT_NE(line->note(), nullptr);
        EXPECT_TRUE(line->isVisibleTo(dialog));
        pages::testing::expectSaysHeld(line->note()->text(), h.container->read(state::tProvider));
        EXPECT_EQ(builder->estimateText(0), estimate);
        h.service.down = {};
        ASSERT_NE(line->note()->retryButton(), nullptr);
        line->note()->retryButton()->activate();
        waitFor(false);
        EXPECT_EQ(line->note(), nullptr);
    }
}

TEST(MenuItemDialog, ASaveStoresTheItemAndCloses)
{
    ItemDialogHarness h(QStringLiteral("ar"));
    const QString category = h.firstCategory();
    MenuItemDialog *dialog = h.openDialog(category);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->categoryField()->select()->value().toString(), category);
    ItemDialogHarness::typeInto(dialog->names()->english(), QStringLiteral("Dialog latte"));
    ItemDialogHarness::typeInto(dialog->priceField(dialog->item().sizes.first().key),
                                QStringLiteral("١٢٫٥"));
    dialog->save();
    settle();
    const QStringList writes = h.service.writes();
    ASSERT_GE(writes.size(), 3);
    EXPECT_EQ(writes[0], QStringLiteral("POST /menu-items"));
    // No add-on was touched: no add-on call.
    for (const QString &write : writes)
        EXPECT_FALSE(write.endsWith(QStringLiteral("/modifier-groups")));
    const boost::json::object body
        = boost::json::parse(h.service.writeBodies()[0].toStdString()).as_object();
    EXPECT_EQ(body.at("base_price").to_number<qint64>(), 1250);
    EXPECT_EQ(h.topSurface(), nullptr);
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
    // The success names the item saved.
    EXPECT_TRUE(h.toasts().back().second.contains(QStringLiteral("Dialog latte")))
        << h.toasts().back().second.toStdString();
    EXPECT_EQ(h.itemsNamed(QStringLiteral("Dialog latte")), 1);
}

TEST(MenuItemDialog, ARefusalAtTheSizesThenSaveLeavesOneItem)
{
    // Saving again after a refused call created a second item.
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog(h.firstCategory());
    ASSERT_NE(dialog, nullptr);
    ItemDialogHarness::typeInto(dialog->names()->english(), QStringLiteral("Resumed latte"));
    ItemDialogHarness::typeInto(dialog->priceField(dialog->item().sizes.first().key),
                                QStringLiteral("20"));
    h.service.refuse = [](const api::ApiRequest &request) {
        return request.path.endsWith(QStringLiteral("/sizes"));
    };
    dialog->save();
    settle();
    ASSERT_EQ(h.topSurface()->findChild<MenuItemDialog *>(), dialog);
    EXPECT_FALSE(dialog->saving());
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    const auto toasts = h.toasts();
    EXPECT_TRUE(toasts.back().second.startsWith(QStringLiteral("Saving the sizes failed")));
    EXPECT_TRUE(dialog->progress().itemId.has_value());

    dialog->save();
    settle();
    EXPECT_EQ(h.topSurface(), nullptr);
    EXPECT_EQ(h.service.writes().count(QStringLiteral("POST /menu-items")), 1);
    EXPECT_EQ(h.itemsNamed(QStringLiteral("Resumed latte")), 1);
}

// A new item sent no idempotency key, so Save again after an answer that never came made a second
// item. The create carries its key, the same on the retry of the same item, and the service
// keeps one; the retry's later calls go on from the item the first one made.
TEST(MenuItemDialog, SavedAgainAfterALostAnswerTheItemIsMadeOnce)
{
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog(h.firstCategory());
    ASSERT_NE(dialog, nullptr);
    ItemDialogHarness::typeInto(dialog->names()->english(), QStringLiteral("Hibiscus cooler"));
    ItemDialogHarness::typeInto(dialog->priceField(dialog->item().sizes.first().key),
                                QStringLiteral("45"));
    h.service.lose = [](const api::ApiRequest &request) {
        return request.method == QStringLiteral("POST")
               && request.path == QStringLiteral("/menu-items");
    };
    dialog->save();
    settle();
    ASSERT_EQ(h.topSurface()->findChild<MenuItemDialog *>(), dialog);
    dialog->save();
    settle();
    EXPECT_EQ(h.topSurface(), nullptr);
    EXPECT_EQ(h.itemsNamed(QStringLiteral("Hibiscus cooler")), 1);
    QStringList keys;
    for (const api::ApiRequest &request : h.service.requests)
        if (request.method == QStringLiteral("POST")
            && request.path == QStringLiteral("/menu-items"))
            keys << request.headers.value(state::kIdempotencyHeader);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_FALSE(keys[0].isEmpty());
    EXPECT_EQ(keys[0], keys[1]);
}

TEST(MenuItemDialog, PickedAddOnsShowInListOrderAndTheirGroupToggles)
{
    ItemDialogHarness h(QStringLiteral("ar"));
    MenuItemDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    const QList<api::AddonItem> addons
        = h.service.run(h.service.api->menu().listAddonItems(h.service.org));
    ASSERT_GE(addons.size(), 2);
    const QString type = addons.first().addonType;
    QStringList ofType;
    for (const api::AddonItem &addon : addons) {
        if (addon.addonType == type)
            ofType << addon.id;
    }
    ASSERT_NE(dialog->addonPick(ofType.last()), nullptr);
    dialog->addonPick(ofType.last())->activate();
    settle();
    EXPECT_EQ(dialog->item().addonIds, QStringList{ofType.last()});
    ASSERT_NE(dialog->addonTypeToggle(type), nullptr);
    dialog->addonTypeToggle(type)->activate();
    settle();
    // The one picked first keeps its place; the rest of the type follows.
    EXPECT_EQ(dialog->item().addonIds.size(), ofType.size());
    EXPECT_EQ(dialog->item().addonIds.first(), ofType.last());
    const QList<QWidget *> chips = dialog->addonChips()->findChildren<QWidget *>(
        QRegularExpression(QStringLiteral("^addon-chip-")), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(chips.size(), ofType.size());
    EXPECT_EQ(chips.first()->objectName(), QStringLiteral("addon-chip-") + ofType.first());
    dialog->addonTypeToggle(type)->activate();
    settle();
    EXPECT_TRUE(dialog->item().addonIds.isEmpty());

    dialog->setAddonSearch(QStringLiteral("no add-on has this name"));
    settle();
    EXPECT_EQ(dialog->addonPick(ofType.last()), nullptr);
}

// The search narrows what a group's select-all reaches, never the picks themselves: a pick the
// search hides keeps its pill, which still removes it, and a removed pill unticks its chip.
TEST(MenuItemDialog, TheAddOnSearchNarrowsSelectAllButNotThePicks)
{
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    const QList<api::AddonItem> addons
        = h.service.run(h.service.api->menu().listAddonItems(h.service.org));
    ASSERT_FALSE(addons.isEmpty());
    const QString type = addons.first().addonType;
    const QString term = addons.first().name.left(3).toUpper();
    QStringList ofType;
    QStringList matched;
    for (const api::AddonItem &addon : addons) {
        if (addon.addonType != type)
            continue;
        ofType << addon.id;
        if (addon.name.contains(term, Qt::CaseInsensitive))
            matched << addon.id;
    }
    const auto hidden = std::find_if(ofType.begin(), ofType.end(),
                                     [&](const QString &id) { return !matched.contains(id); });
    ASSERT_NE(hidden, ofType.end()) << "the seed needs an add-on of the type the term misses";
    const QString kept = *hidden;
    const auto pill = [&](const QString &id) {
        return dialog->addonChips()->findChild<QWidget *>(QStringLiteral("addon-chip-") + id);
    };
    const QString search = QStringLiteral("  ") + term + QStringLiteral(" ");
    dialog->setAddonSearch(search);
    settle();
    dialog->addonTypeToggle(type)->activate();
    settle();
    EXPECT_EQ(dialog->item().addonIds, matched);
    dialog->addonTypeToggle(type)->activate();
    settle();
    EXPECT_TRUE(dialog->item().addonIds.isEmpty());

    dialog->setAddonSearch(QString());
    settle();
    dialog->addonPick(kept)->activate();
    dialog->setAddonSearch(search);
    settle();
    EXPECT_EQ(dialog->addonPick(kept), nullptr);
    ASSERT_NE(pill(kept), nullptr);
    dialog->addonTypeToggle(type)->activate();
    settle();
    EXPECT_EQ(dialog->item().addonIds, QStringList{kept} + matched);
    EXPECT_EQ(dialog->addonTypeToggle(type)->label(), QStringLiteral("Deselect all"));
    dialog->addonTypeToggle(type)->activate();
    settle();
    EXPECT_EQ(dialog->item().addonIds, QStringList{kept});

    ASSERT_NE(pill(kept), nullptr);
    pill(kept)->findChild<kit::DashIconButton *>()->activate();
    settle();
    EXPECT_TRUE(dialog->item().addonIds.isEmpty());
    EXPECT_EQ(pill(kept), nullptr);

    dialog->addonPick(matched.first())->activate();
    settle();
    ASSERT_NE(pill(matched.first()), nullptr);
    pill(matched.first())->findChild<kit::DashIconButton *>()->activate();
    settle();
    EXPECT_TRUE(dialog->item().addonIds.isEmpty());
    EXPECT_EQ(dialog->addonPick(matched.first())->checked(), std::optional<bool>(false));

    dialog->addonPick(matched.first())->activate();
    dialog->setAddonSearch(QStringLiteral("no add-on has this name"));
    settle();
    bool noneShown = false;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        noneShown = noneShown || label->text() == QStringLiteral("No add-ons match.");
    EXPECT_TRUE(noneShown);
    EXPECT_NE(pill(matched.first()), nullptr);
    EXPECT_EQ(dialog->item().addonIds, QStringList{matched.first()});
}

TEST(MenuItemDialog, TheImageShowsInAWideFrameAtMost200Wide)
{
    ItemDialogHarness h;
    MenuItemDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    const QSize box = dialog->uploader()->emptyBox()->size();
    EXPECT_EQ(box.width(), 200);
    EXPECT_LT(box.height(), box.width());
}

TEST(MenuItemDialog, TheTaxHintSaysWhetherPricesIncludeTax)
{
    ItemDialogHarness h(QStringLiteral("en"), 0.14);
    MenuItemDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    auto *hint = dialog->findChild<QLabel *>(QStringLiteral("price-tax-hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().startsWith(QString::fromUtf8("Prices include \u2066"
                                                          "14%")));
    EXPECT_TRUE(hint->isVisible());

    ItemDialogHarness untaxed(QStringLiteral("en"), 0.0);
    MenuItemDialog *plain = untaxed.openDialog();
    ASSERT_NE(plain, nullptr);
    auto *none = plain->findChild<QLabel *>(QStringLiteral("price-tax-hint"));
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isVisible());
}

} // namespace
} // namespace velto::menu
