// The item studio against the demo service: seeding, unsaved sections and their count, the grid's
// costs and keyboard moves, and saving section by section, including a failure part way.
#include "menu/data/menu_queries.h"

#include "menu/data/price_text.h"
#include "menu/data/studio_queries.h"
#include "menu/menu_controls.h"
#include "menu/studio_grid.h"
#include "menu/studio_page.h"
#include "state/format/dash_format.h"

#include "kit/buttons.h"
#include "kit/save_bar.h"
#include "menu/studio_sections.h"
#include "menu/tests/studio_harness.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/press.h"
#include "kit/saved_note.h"
#include "kit/select.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "shell/services.h"
#include "state/data/core_providers.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/testing/catalog_port.h"

#include "design/theme.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::StudioHarness;

TEST(MenuStudioPage, SeedsTheItemAndShowsItsSizesWithCosts)
{
    StudioHarness h;
    ASSERT_FALSE(h.itemId.isEmpty());
    EXPECT_EQ(h.page->title(), QStringLiteral("Caffè Latte"));
    ASSERT_NE(h.page->grid(), nullptr);
    const SizeBlock *regular = h.block(QStringLiteral("Regular"));
    const SizeBlock *large = h.block(QStringLiteral("Large"));
    ASSERT_TRUE(regular && large);
    EXPECT_EQ(h.page->dirtyCount(), 0);
    EXPECT_TRUE(h.page->saveBar()->isHidden());
    // Untouched: the service's cost, no estimate mark.
    const QString cost = h.page->grid()->costText(regular->key);
    EXPECT_FALSE(cost.startsWith(QStringLiteral("≈"))) << cost.toStdString();
    EXPECT_TRUE(cost.contains(QStringLiteral("EGP"))) << cost.toStdString();
}

// The item's costs and prices, or the ingredients' costs, read again in vain stayed in the grid
// unmarked: a line over the sections says they are kept from an earlier answer, with the time
// and Retry, in either language; the next answer takes it away.
TEST(MenuStudioPage, CostsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    const QString org = mock::SeedIds::oakrunOrg();
    for (const char *language : {"en", "ar"})
        for (const QString &failing : {QStringLiteral("/studio"), QStringLiteral("/catalog")}) {
            SCOPED_TRACE(std::string(language) + " " + failing.toStdString());
            StudioHarness h(QStringLiteral("Caffè Latte"), QString::fromLatin1(language));
            auto *line = dynamic_cast<pages::ReadMarkLine *>(
                h.page->findChild<QWidget *>(QStringLiteral("read-mark-line")));
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->note(), nullptr);
            ASSERT_NE(h.page->grid(), nullptr);
            const SizeBlock *regular = h.block(QStringLiteral("Regular"));
            ASSERT_NE(regular, nullptr);
            const auto key = regular->key;
            const QString cost = h.page->grid()->costText(key);
            h.wire->failing = failing;
            if (failing == u"/studio")
                h.container->invalidate(menuStudioProvider(h.itemId));
            else
                h.container->invalidate(state::inventoryCatalogProvider(org));
            EXPECT_TRUE(testing::until([&line] { return line->note() != nullptr; }));
            ASSERT_NE(line->note(), nullptr);
            EXPECT_TRUE(line->isVisibleTo(h.page));
            pages::testing::expectSaysHeld(line->note()->text(),
                                           h.container->read(state::tProvider));
            ASSERT_NE(h.page->grid(), nullptr);
            EXPECT_EQ(h.page->grid()->costText(key), cost);
            h.wire->failing.clear();
            ASSERT_NE(line->note()->retryButton(), nullptr);
            line->note()->retryButton()->activate();
            EXPECT_TRUE(testing::until([&line] { return line->note() == nullptr; }));
        }
}

// A new size's "≈ EGP 16.44 · 76.5 %" became "EGP 18.54 · 73.5 %" once saved: the service added
// the packaging rule's cup and lid, which the estimate had left out.
TEST(MenuStudioPage, ANewSizesEstimateIsTheCostItShowsOnceSaved)
{
    StudioHarness h;
    const qsizetype before = h.page->sizes().size();
    h.page->grid()->addSizeButton()->activate();
    testing::settleGrids();
    ASSERT_EQ(h.page->sizes().size(), before + 1);
    const QString key = h.page->sizes().back()->key;
    StudioHarness::type(h.page->grid()->labelInput(key), QStringLiteral("Small"));
    StudioHarness::type(h.page->grid()->priceInput(key), QStringLiteral("70"));
    QString firstOwn;
    for (const GridRow &row : buildGridRows(h.page->sizes()))
        if (firstOwn.isEmpty() && row.source == LineSource::Own)
            firstOwn = row.rowKey;
    ASSERT_FALSE(firstOwn.isEmpty());
    kit::DashTextInput *quantity = h.page->grid()->quantityInput(firstOwn, key);
    ASSERT_NE(quantity, nullptr);
    StudioHarness::type(quantity, QStringLiteral("120"));
    const QString estimate = h.page->grid()->costText(key);
    ASSERT_TRUE(estimate.startsWith(QStringLiteral("≈ "))) << estimate.toStdString();

    h.page->save();
    testing::settleGrids();
    const SizeBlock *saved = h.block(QStringLiteral("Small"));
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(saved->id.has_value());
    EXPECT_EQ(h.page->grid()->costText(saved->key), estimate.mid(2));
}

TEST(MenuStudioPage, APriceEditMarksTheSizesAndEstimatesThatColumnOnly)
{
    StudioHarness h;
    const SizeBlock *regular = h.block(QStringLiteral("Regular"));
    ASSERT_TRUE(regular);
    const QString regularKey = regular->key;
    const QString largeKey = h.block(QStringLiteral("Large"))->key;
    kit::DashTextInput *price = h.page->grid()->priceInput(regularKey);
    ASSERT_NE(price, nullptr);
    const int made = h.page->grid()->cellsMade();
    price->focusEditor();
    StudioHarness::type(price, QStringLiteral("99"));
    EXPECT_EQ(h.page->dirtyCount(), 1);
    EXPECT_TRUE(h.page->sizesSectionDirty());
    EXPECT_FALSE(h.page->saveBar()->isHidden());
    EXPECT_TRUE(h.page->grid()->costText(regularKey).startsWith(QStringLiteral("≈ ")));
    EXPECT_FALSE(h.page->grid()->costText(largeKey).startsWith(QStringLiteral("≈")));
    // The cell is the same widget and keeps the focus.
    EXPECT_EQ(h.page->grid()->priceInput(regularKey), price);
    EXPECT_EQ(h.page->grid()->cellsMade(), made);
    EXPECT_TRUE(price->focused());
    // Arabic digits and decimal point read as a price; letters stay and read as none.
    StudioHarness::type(price, QStringLiteral("١٢٫٥"));
    EXPECT_EQ(readPrice(h.block(QStringLiteral("Regular"))->price).amount(), api::Piastres(1250));
    StudioHarness::type(price, QStringLiteral("ab-5c"));
    EXPECT_EQ(price->text(), QStringLiteral("ab-5c"));
    EXPECT_FALSE(readPrice(h.block(QStringLiteral("Regular"))->price).ok());
}

TEST(MenuStudioPage, ArrowsAndEnterMoveWithinAColumnInBothDirections)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        StudioHarness h(QStringLiteral("Caffè Latte"), language);
        const QString key
            = h.block(language == u"ar" ? QStringLiteral("Regular") : QStringLiteral("Regular"))
                  ->key;
        StudioRecipeGrid *grid = h.page->grid();
        // The first own row of the column.
        QString firstOwn;
        for (const GridRow &row : buildGridRows(h.page->sizes())) {
            if (row.source == LineSource::Own) {
                firstOwn = row.rowKey;
                break;
            }
        }
        ASSERT_FALSE(firstOwn.isEmpty());
        kit::DashTextInput *price = grid->priceInput(key);
        kit::DashTextInput *first = grid->quantityInput(firstOwn, key);
        ASSERT_TRUE(price && first);
        price->focusEditor();
        testing::settleGrids();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(price->lineEdit(), &down);
        testing::settleGrids();
        EXPECT_TRUE(first->focused());
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
        QApplication::sendEvent(first->lineEdit(), &back);
        testing::settleGrids();
        EXPECT_TRUE(price->focused());
        // Up from the price row goes nowhere.
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(price->lineEdit(), &up);
        testing::settleGrids();
        EXPECT_TRUE(price->focused());
    }
}

TEST(MenuStudioPage, SavingSendsOnlyTheDirtySectionsAndKeepsAnInactiveSize)
{
    StudioHarness h;
    // A size the service keeps switched off rides along unchanged.
    api::StudioAggregate before = h.stored();
    ASSERT_GE(before.sizes.size(), 2);
    api::PutSizesRequest withHidden;
    for (const api::SizeOut &size : before.sizes) {
        api::SizeInput input;
        input.isActive = true;
        input.label = size.label;
        input.price = size.price;
        input.sort = size.sort;
        withHidden.sizes << input;
    }
    api::SizeInput jumbo;
    jumbo.isActive = false;
    jumbo.label = QStringLiteral("Jumbo");
    jumbo.price = api::Piastres(5000);
    jumbo.sort = 9;
    withHidden.sizes << jumbo;
    const api::StudioAggregate stored
        = platform::testing::runTask(h.api->menu().putSizes(withHidden, h.itemId));
    QString jumboId;
    for (const api::SizeOut &size : stored.sizes) {
        if (size.label == u"Jumbo")
            jumboId = size.id;
    }
    ASSERT_FALSE(jumboId.isEmpty());
    api::PutRecipeRequest recipe;
    recipe.lines << api::RecipeLineInput{before.sizes.first().recipe.first().ingredientId, 300,
                                         before.sizes.first().recipe.first().unit};
    (void)platform::testing::runTask(h.api->menu().putSizeRecipe(recipe, jumboId));
    state::markStale(*h.container, stale::studio());
    testing::settleGrids();
    ASSERT_EQ(h.page->sizes().size(), before.sizes.size() + 1);

    StudioHarness::type(h.page->grid()->priceInput(h.block(QStringLiteral("Regular"))->key),
                        QStringLiteral("61"));
    h.wire->sent.clear();
    h.page->save();
    testing::settleGrids();
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
    EXPECT_EQ(h.page->dirtyCount(), 0);
    EXPECT_TRUE(h.wire->sent.filter(QStringLiteral("PATCH")).isEmpty());
    EXPECT_TRUE(h.wire->sent.filter(QStringLiteral("/recipe")).isEmpty());
    EXPECT_EQ(h.wire->sent.filter(QStringLiteral("PUT")).size(), 1);
    const api::StudioAggregate after = h.stored();
    bool jumboKept = false;
    for (const api::SizeOut &size : after.sizes) {
        if (size.label == u"Regular") {
            EXPECT_EQ(size.price, api::Piastres(6100));
        }
        if (size.label == u"Jumbo") {
            jumboKept = true;
            EXPECT_FALSE(size.isActive);
            qsizetype own = 0;
            for (const api::RecipeLineOut &line : size.recipe)
                own += !line.source || *line.source == u"own" ? 1 : 0;
            EXPECT_EQ(own, 1);
        }
    }
    EXPECT_TRUE(jumboKept);
}

TEST(MenuStudioPage, ARenamedSizeKeepsItsRecipe)
{
    StudioHarness h;
    const SizeBlock *large = h.block(QStringLiteral("Large"));
    ASSERT_TRUE(large);
    const qsizetype lines = ownPayload(large->lines).size();
    ASSERT_GT(lines, 0);
    StudioHarness::type(h.page->grid()->labelInput(large->key), QStringLiteral("Grande"));
    h.page->save();
    testing::settleGrids();
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
    bool found = false;
    for (const api::SizeOut &size : h.stored().sizes) {
        if (size.label != u"Grande")
            continue;
        found = true;
        qsizetype own = 0;
        for (const api::RecipeLineOut &line : size.recipe)
            own += !line.source || *line.source == u"own" ? 1 : 0;
        EXPECT_EQ(own, lines);
    }
    EXPECT_TRUE(found);
}

TEST(MenuStudioPage, RenamingKeepsTheStoredArabicDescription)
{
    StudioHarness h;
    // The item holds an Arabic description the studio answer does not carry.
    api::UpdateMenuItemRequest arabic;
    api::JsonObject text;
    text["ar"] = "قهوة بالحليب";
    arabic.descriptionTranslations = text;
    (void)platform::testing::runTask(h.api->menu().updateMenuItem(arabic, h.itemId));
    h.container->invalidate(state::menuItemProvider(h.itemId));
    testing::settleGrids();
    EXPECT_EQ(h.page->item().descriptionAr, QStringLiteral("قهوة بالحليب"));
    EXPECT_EQ(h.page->dirtyCount(), 0);
    ItemDraft renamed = h.page->item();
    renamed.name = QStringLiteral("Caffè Latte Grande");
    h.page->setItem(renamed);
    h.page->save();
    testing::settleGrids();
    const api::MenuItemFull item = platform::testing::runTask(h.api->menu().getMenuItem(h.itemId));
    EXPECT_EQ(item.name, QStringLiteral("Caffè Latte Grande"));
    EXPECT_EQ(state::arOf(boost::json::value(item.descriptionTranslations)),
              QStringLiteral("قهوة بالحليب"));
}

TEST(MenuStudioPage, AFailedSectionStaysDirtyWhileEarlierOnesAreSaved)
{
    StudioHarness h;
    ItemDraft renamed = h.page->item();
    renamed.name = QStringLiteral("Latte");
    h.page->setItem(renamed);
    StudioHarness::type(h.page->grid()->priceInput(h.block(QStringLiteral("Regular"))->key),
                        QStringLiteral("70"));
    QList<OptionRow> options = h.page->options();
    OptionRow extra;
    extra.name = QStringLiteral("Extra hot");
    extra.price = QStringLiteral("0");
    options << extra;
    h.page->setOptions(options);
    EXPECT_EQ(h.page->dirtyCount(), 3);
    EXPECT_EQ(h.page->saveBar()->message(), QStringLiteral("3 sections have unsaved changes"));

    h.wire->failing = QStringLiteral("/sizes");
    h.page->save();
    testing::settleGrids();
    EXPECT_FALSE(h.page->busy());
    EXPECT_FALSE(h.page->itemDirty());
    EXPECT_TRUE(h.page->sizesSectionDirty());
    EXPECT_TRUE(h.page->optionsDirty());
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    EXPECT_TRUE(h.toasts().back().second.contains(QStringLiteral("Sizes")));
    EXPECT_TRUE(h.wire->sent.filter(QStringLiteral("/options")).isEmpty());

    // Again: only what is still dirty goes out.
    h.wire->failing.clear();
    h.wire->sent.clear();
    h.page->save();
    testing::settleGrids();
    EXPECT_EQ(h.page->dirtyCount(), 0);
    EXPECT_TRUE(h.wire->sent.filter(QStringLiteral("PATCH")).isEmpty());
    EXPECT_EQ(h.wire->sent.filter(QStringLiteral("/options")).size(), 1);
}

// A save sends each changed section once, as its body's builder makes it from what the page
// shows, the basics whole; a second press while it runs sends nothing more.
TEST(MenuStudioPage, ASaveSendsEachChangedSectionOnceAsShownAndASecondPressNothing)
{
    StudioHarness h;
    ItemDraft renamed = h.page->item();
    renamed.name = QStringLiteral("Latte");
    renamed.categoryId.clear();
    h.page->setItem(renamed);
    QList<OptionRow> options = h.page->options();
    OptionRow extra;
    extra.name = QStringLiteral(" Extra hot ");
    extra.price = QStringLiteral("2.5");
    options << extra;
    h.page->setOptions(options);
    const ItemDraft item = h.page->item();
    h.wire->sent.clear();
    h.wire->bodies.clear();
    h.page->save();
    h.page->save();
    EXPECT_TRUE(h.page->busy());
    h.page->saveBar()->saveButton()->activate();
    testing::settleGrids();
    std::vector<std::pair<QString, boost::json::value>> writes;
    for (const auto &write : h.wire->bodies)
        if (!write.first.endsWith(QLatin1String("/preview")))
            writes.push_back(write);
    ASSERT_EQ(writes.size(), 2U);
    EXPECT_EQ(writes[0].first, QStringLiteral("PATCH /menu-items/") + h.itemId);
    EXPECT_EQ(writes[0].second, itemPayload(item, false).toJson());
    EXPECT_TRUE(writes[0].second.as_object().at("category_id").is_null());
    EXPECT_EQ(writes[1].first,
              QStringLiteral("PUT /menu-items/") + h.itemId + QStringLiteral("/options"));
    EXPECT_EQ(writes[1].second, optionsPayload(options).toJson());
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Success), 1);
    EXPECT_EQ(h.page->dirtyCount(), 0);
    EXPECT_EQ(h.stored().name, QStringLiteral("Latte"));
}

TEST(MenuStudioPage, AProblemStopsTheSaveBeforeAnyRequest)
{
    StudioHarness h;
    StudioHarness::type(h.page->grid()->labelInput(h.block(QStringLiteral("Large"))->key),
                        QStringLiteral(" Regular "));
    h.wire->sent.clear();
    h.page->save();
    testing::settleGrids();
    EXPECT_TRUE(h.wire->writes().isEmpty()) << h.wire->writes().join(u' ').toStdString();
    ASSERT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    EXPECT_EQ(h.toasts().back().second, QStringLiteral("Two sizes are both called Regular"));
    h.page->discard();
    EXPECT_EQ(h.page->dirtyCount(), 0);
}

TEST(MenuStudioPage, AnUnknownItemShowsTheLoadError)
{
    StudioHarness h(QStringLiteral("No such item"));
    EXPECT_EQ(h.page->stateView()->findChild<QWidget *>(QStringLiteral("studio-error")) != nullptr,
              true);
}

// "/menu/items/new" on an Arabic screen said the service's English "Menu item not found" under
// the Arabic heading: an item that is not there is said in the screen's language.
TEST(MenuStudioPage, AnItemThatIsNotThereIsSaidInTheScreensLanguage)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        StudioHarness h(QStringLiteral("Caffè Latte"), QString::fromLatin1(language));
        auto *missing = new MenuStudioPage(*h.container, h.navigator, QStringLiteral("new"));
        h.show(missing);
        ASSERT_TRUE(testing::until([missing] {
            return missing->stateView()->findChild<QWidget *>(QStringLiteral("studio-error"));
        }));
        const auto *error
            = missing->stateView()->findChild<QWidget *>(QStringLiteral("studio-error"));
        QStringList texts;
        for (const QLabel *label : error->findChildren<QLabel *>())
            texts << label->text();
        const state::Translator t = h.container->read(state::tProvider);
        EXPECT_TRUE(texts.contains(t(QStringLiteral("menu.studio.missing"))))
            << texts.join(u'|').toStdString();
        EXPECT_FALSE(texts.join(u'|').contains(QStringLiteral("Menu item not found")));
    }
}

// The ingredient picked for an option kept showing "Uses no ingredient" until a save, while the
// option held the pick: the select shows the option's ingredient as soon as it is picked.
TEST(MenuStudioPage, AnOptionShowsTheIngredientPickedForIt)
{
    testing::StudioHarness h;
    StudioOptionsSection *options = h.page->optionsSection();
    ASSERT_NE(options, nullptr);
    const qsizetype before = options->rowWidgets().size();
    options->addButton()->activate();
    pages::testing::settle();
    ASSERT_EQ(options->rowWidgets().size(), before + 1);
    kit::DashSelect *select = options->rowWidgets().back().ingredient;
    select->trigger()->activate();
    pages::testing::settle();
    ASSERT_NE(select->openList(), nullptr);
    const auto choices = select->openList()->findChildren<kit::DashPressable *>();
    ASSERT_FALSE(choices.isEmpty());
    choices.front()->activate();
    pages::testing::settle();
    const QString picked = h.page->options().back().ingredientId;
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(select->value().toString(), picked);
}

// "No options yet" showed above the add control while the section could be edited, and an
// option's deduction showed neither its unit nor what it costs: empty, an editable section offers
// only its add control, a read-only one says it has none; a deduction shows its unit and cost.
TEST(MenuStudioPage, TheOptionsSectionShowsItsAddOrItsEmptyNoteAndWhatADeductionCosts)
{
    for (const bool canEdit : {true, false}) {
        SCOPED_TRACE(canEdit);
        QList<QString> caps{QStringLiteral("menu.items.read")};
        if (canEdit)
            caps << QStringLiteral("menu.items.edit");
        testing::StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), caps);
        StudioOptionsSection *options = h.page->optionsSection();
        ASSERT_NE(options, nullptr);
        options->setRows({});
        pages::testing::settle();
        EXPECT_EQ(options->emptyNote()->isVisibleTo(options), !canEdit);
        EXPECT_EQ(options->addButton()->isVisibleTo(options), canEdit);
        if (!canEdit)
            continue;
        options->addButton()->activate();
        pages::testing::settle();
        ASSERT_EQ(options->rowWidgets().size(), 1);
        const StudioOptionsSection::RowWidgets row = options->rowWidgets().front();
        EXPECT_FALSE(row.quantity->isVisibleTo(options));
        EXPECT_FALSE(row.cost->isVisibleTo(options));
        row.ingredient->trigger()->activate();
        pages::testing::settle();
        ASSERT_NE(row.ingredient->openList(), nullptr);
        const auto choices = row.ingredient->openList()->findChildren<kit::DashPressable *>();
        ASSERT_FALSE(choices.isEmpty());
        choices.front()->activate();
        pages::testing::settle();
        const OptionRow picked = h.page->options().front();
        ASSERT_FALSE(picked.ingredientId.isEmpty());
        const StudioOptionsSection::RowWidgets shown = options->rowWidgets().front();
        EXPECT_TRUE(shown.quantity->isVisibleTo(options));
        EXPECT_EQ(shown.unit->text(),
                  state::unitLabel(h.container->read(state::tProvider), picked.unit));
        StudioHarness::type(shown.quantity, QStringLiteral("10"));
        pages::testing::settle();
        EXPECT_TRUE(shown.cost->isVisibleTo(options));
        EXPECT_TRUE(shown.cost->text().startsWith(QStringLiteral("Costs EGP")))
            << shown.cost->text().toStdString();
        // Clear drops the deduction and its quantity and keeps the unit.
        shown.clear->activate();
        pages::testing::settle();
        EXPECT_TRUE(h.page->options().front().ingredientId.isEmpty());
        EXPECT_TRUE(h.page->options().front().quantity.isEmpty());
        EXPECT_EQ(h.page->options().front().unit, picked.unit);
        EXPECT_FALSE(options->rowWidgets().front().cost->isVisibleTo(options));
    }
}

// A branch manager could type a new name, pick a category, make one and switch the item off in
// the studio, to be told "You are not allowed to do this" on save: without the right to edit
// items the basics only show, and a new category needs the right to make one.
TEST(MenuStudioPage, TheBasicsOfferOnlyWhatTheRightsAllow)
{
    const struct
    {
        const char *name;
        QList<QString> caps;
        bool edit;
        bool newCategory;
        bool duplicate; // a copy is a new item: the branch manager's was refused
    } cases[] = {
        {"reader", {QStringLiteral("menu.items.read")}, false, false, false},
        {"editor",
         {QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit")},
         true,
         false,
         false},
        {"editor making categories",
         {QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit"),
          QStringLiteral("menu.categories.create")},
         true,
         true,
         false},
        {"editor making items",
         {QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit"),
          QStringLiteral("menu.items.create")},
         true,
         false,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testing::StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"), c.caps);
        StudioItemSection *basics = h.page->itemSection();
        ASSERT_NE(basics, nullptr);
        EXPECT_EQ(basics->nameField()->english()->input()->lineEdit()->isEnabled(), c.edit);
        EXPECT_EQ(basics->descriptionField()->arabic()->input()->editor()->isEnabled(), c.edit);
        EXPECT_EQ(basics->activeSwitch()->isActive(), c.edit);
        EXPECT_EQ(basics->newCategoryButton()->isActive(), c.newCategory);
        EXPECT_EQ(basics->imageControl()->isEnabled(), c.edit);
        auto *duplicate = h.page->findChild<kit::DashButton *>(QStringLiteral("studio-duplicate"));
        ASSERT_NE(duplicate, nullptr);
        EXPECT_EQ(duplicate->isVisibleTo(h.page), c.duplicate);
        // A page made again over the answer already read (a language switch) builds before its
        // header does: shown then, the button stood as a window of its own.
        auto *again = new MenuStudioPage(*h.container, h.navigator, h.itemId);
        testing::settleGrids();
        for (const QWidget *top : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(top->isVisible() && top->objectName() == u"studio-duplicate");
        }
        h.show(again);
        EXPECT_EQ(again->findChild<kit::DashButton *>(QStringLiteral("studio-duplicate"))
                      ->isVisibleTo(again),
                  c.duplicate);
    }
}

// The basics' own checks: a blank name says so under the field and takes the keyboard, beside
// the toast, and nothing is sent.
TEST(MenuStudioPage, ABlankNameIsShownUnderItsFieldFocusedAndNothingIsSent)
{
    StudioHarness h;
    ItemDraft blank = h.page->item();
    blank.name = QStringLiteral("   ");
    h.page->setItem(blank);
    h.page->save();
    testing::settleGrids();
    kit::DashTextField *english = h.page->itemSection()->nameField()->english();
    EXPECT_EQ(english->message(), QStringLiteral("This field is required"));
    EXPECT_TRUE(english->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    EXPECT_TRUE(h.wire->writes().isEmpty());
    // Typed again, the message goes.
    blank.name = QStringLiteral("Latte");
    h.page->setItem(blank);
    EXPECT_FALSE(english->message().has_value());
}

// The basics' message follows a language switch, which builds the page again.
TEST(MenuStudioPage, TheBasicsMessageFollowsALanguageSwitch)
{
    StudioHarness h(
        QStringLiteral("Caffè Latte"), QStringLiteral("en"),
        QList<QString>{QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit")}, {},
        true);
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("en"));
    testing::settleGrids();
    ItemDraft blank = h.page->item();
    blank.name.clear();
    h.page->setItem(blank);
    h.page->save();
    testing::settleGrids();
    ASSERT_EQ(h.page->itemSection()->nameField()->english()->message(),
              QStringLiteral("This field is required"));
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    testing::settleGrids();
    ASSERT_TRUE(h.page->itemSection());
    EXPECT_EQ(h.page->itemSection()->nameField()->english()->message(),
              h.container->read(state::tProvider)(QStringLiteral("common.requiredField")));
    EXPECT_NE(h.page->itemSection()->nameField()->english()->message(),
              QStringLiteral("This field is required"));
}

// A refusal of the basics that names one of their fields shows under it, and the section stays
// unsaved.
TEST(MenuStudioPage, ARefusalNamingTheNameShowsUnderItAndKeepsTheTyping)
{
    StudioHarness h;
    h.wire->failing = QStringLiteral("PATCH /menu-items/");
    h.wire->refusal
        = api::ApiException(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("taken"),
                            boost::json::object{{"vars", {{"field", "name"}}}});
    ItemDraft renamed = h.page->item();
    renamed.name = QStringLiteral("Flat white");
    h.page->setItem(renamed);
    h.page->save();
    testing::settleGrids();
    EXPECT_TRUE(h.page->itemSection()->nameField()->english()->message().has_value());
    EXPECT_EQ(h.page->item().name, QStringLiteral("Flat white"));
    EXPECT_TRUE(h.page->itemDirty());
    EXPECT_FALSE(h.page->busy());
}

// A newer answer refills the basics' fields the user has not typed in and keeps the typed ones;
// leaving asks while anything is unsaved.
TEST(MenuStudioPage, ANewerAnswerRefillsUntypedBasicsAndLeavingAsksWhileUnsaved)
{
    StudioHarness h;
    shell::DashLeaveGuard *guard = h.page->leaveGuard();
    ASSERT_TRUE(guard);
    EXPECT_FALSE(guard->dirty());
    ItemDraft renamed = h.page->item();
    renamed.name = QStringLiteral("Flat white");
    h.page->setItem(renamed);
    EXPECT_TRUE(guard->dirty());

    api::UpdateMenuItemRequest elsewhere;
    elsewhere.description = QStringLiteral("Steamed milk");
    (void)platform::testing::runTask(h.api->menu().updateMenuItem(elsewhere, h.itemId));
    h.container->invalidate(menuStudioProvider(h.itemId));
    testing::settleGrids();
    EXPECT_EQ(h.page->item().name, QStringLiteral("Flat white"));
    EXPECT_EQ(h.page->item().description, QStringLiteral("Steamed milk"));
    EXPECT_EQ(h.page->itemSection()->descriptionField()->english()->value(),
              QStringLiteral("Steamed milk"));
    // Only the typed name is unsaved: the description is what is stored now.
    EXPECT_EQ(h.page->draft().dirtyCount(), 1);

    h.page->discard();
    testing::settleGrids();
    EXPECT_FALSE(h.page->itemDirty());
    EXPECT_FALSE(guard->dirty());
    EXPECT_EQ(h.page->itemSection()->nameField()->english()->value(),
              QStringLiteral("Caffè Latte"));
}

} // namespace
// The sections below the fold come after the first frame: a price typed before they come keeps
// its text and its field, and they all come.
TEST(MenuStudioPage, SectionsBuiltLateKeepTyping)
{
    StudioHarness h;
    // The harness's own page goes first, and the focus it holds with it.
    h.window.setCentralWidget(new QWidget);
    testing::settleGrids();
    auto *page = new MenuStudioPage(*h.container, h.navigator, h.itemId);
    h.window.setCentralWidget(page);
    h.window.show();
    // The sizes and their grid come a rest after the basics; the sections below wait for the
    // grid's rows.
    ASSERT_TRUE(testing::until([&] { return page->grid() != nullptr; }));
    EXPECT_EQ(page->stepsSection(), nullptr);
    EXPECT_EQ(page->previewPanel(), nullptr);
    const SizeBlock *regular = nullptr;
    for (const GridBlockPtr &b : page->sizes())
        if (b->label == QStringLiteral("Regular"))
            regular = &sizeOf(b);
    ASSERT_NE(regular, nullptr);
    // The grid's rows come a batch a rest too.
    ASSERT_TRUE(testing::until([&] { return page->grid()->built(); }));
    QLineEdit *price = page->grid()->priceInput(regular->key)->lineEdit();
    price->selectAll();
    price->insert(QStringLiteral("77"));
    // The sections come one a rest: waited for, not a set number of turns.
    ASSERT_TRUE(testing::until([&] { return page->built(); }));
    ASSERT_NE(page->stepsSection(), nullptr);
    ASSERT_NE(page->modifiersSection(), nullptr);
    ASSERT_NE(page->optionsSection(), nullptr);
    ASSERT_NE(page->mealSection(), nullptr);
    EXPECT_NE(page->previewPanel(), nullptr);
    EXPECT_EQ(price->text(), QStringLiteral("77"));
    EXPECT_EQ(page->grid()->priceInput(regular->key)->lineEdit(), price);
    EXPECT_EQ(page->dirtyCount(), 1);
}

// The active switch and its hint stand beside the category only where the basics' column gives
// the hint room; on a narrow window they stand under it, clear of the category field.
TEST(MenuStudioPage, TheActiveSwitchStandsBesideTheCategoryOnlyWhereItsHintHasRoom)
{
    StudioHarness h;
    const struct
    {
        int width;
        bool beside;
    } cases[] = {{1280, true}, {700, false}, {1280, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        h.window.resize(c.width, 900);
        testing::settleGrids();
        StudioItemSection *basics = h.page->itemSection();
        ASSERT_NE(basics, nullptr);
        const QWidget *category = basics->categorySelect();
        const QWidget *active = basics->activeSwitch()->parentWidget();
        const QRect categoryRect(category->mapTo(&h.window, QPoint(0, 0)), category->size());
        const QRect activeRect(active->mapTo(&h.window, QPoint(0, 0)), active->size());
        EXPECT_FALSE(categoryRect.intersects(activeRect));
        EXPECT_EQ(activeRect.top() < categoryRect.bottom(), c.beside);
        EXPECT_LE(activeRect.right(), basics->mapTo(&h.window, QPoint(basics->width(), 0)).x());
    }
}

// The route's section is scrolled to once the grid and every section below the fold stand, so
// the rows and sections built after it do not push it away.
TEST(MenuStudioPage, TheRoutesSectionIsScrolledToOnceEverySectionStands)
{
    StudioHarness h;
    h.window.setCentralWidget(new QWidget);
    testing::settleGrids();
    auto *page = new MenuStudioPage(*h.container, h.navigator, h.itemId, nullptr,
                                    QStringLiteral("options"));
    h.window.setCentralWidget(page);
    h.window.show();
    ASSERT_TRUE(testing::until([&] { return page->built(); }));
    QScrollArea *scroll = nullptr;
    QWidget *section = nullptr;
    ASSERT_TRUE(testing::until([&] {
        for (auto *area : page->findChildren<QScrollArea *>()) {
            QWidget *found = area->widget() ? area->widget()->findChild<QWidget *>(
                                 QStringLiteral("studio-section-options"))
                                            : nullptr;
            if (found) {
                scroll = area;
                section = found;
            }
        }
        return scroll && section && scroll->verticalScrollBar()->value() > 0
               && section->mapTo(scroll->widget(), QPoint(0, 0)).y()
                      == scroll->verticalScrollBar()->value();
    }));
}

} // namespace velto::menu

namespace velto::menu {
namespace {

// The table's rows stand on a backdrop: the header tinted, inherited rows shaded apart from the
// item's own, which stand on the page's ground.
TEST(StudioRecipeGrid, HeaderIsTintedAndInheritedRowsAreShadedApartFromOwnOnes)
{
    StudioHarness h;
    settle();
    StudioRecipeGrid *grid = h.page->grid();
    const SizeBlock *regular = h.block(QStringLiteral("Regular"));
    ASSERT_TRUE(grid && regular);
    const QImage image = grid->grab().toImage();
    const design::VeltoColors &colors = design::VeltoTheme::of(grid).colors();
    const auto at = [&](const QWidget *widget) {
        const QPoint centre = widget->mapTo(grid, widget->rect().center());
        return QColor(image.pixel(1, centre.y()));
    };
    EXPECT_EQ(QColor(image.pixel(1, 1)), colors.surfaceMuted);
    QWidget *own = nullptr;
    QWidget *inherited = nullptr;
    for (QLabel *tag : grid->findChildren<QLabel *>(QStringLiteral("tag"))) {
        if (tag->isVisible() && !inherited)
            inherited = tag;
    }
    for (const GridRow &row : buildGridRows(h.page->sizes())) {
        if (row.source == LineSource::Own && !own)
            own = grid->quantityInput(row.rowKey, regular->key);
    }
    ASSERT_TRUE(own && inherited) << "the seeded latte has an own and an inherited row";
    const QColor ownGround = at(own);
    EXPECT_NE(at(inherited), ownGround);
    EXPECT_NE(at(inherited), colors.surfaceMuted);
}

} // namespace
} // namespace velto::menu
