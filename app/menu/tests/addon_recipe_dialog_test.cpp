// The add-on recipe dialog against the demo service: the stored lines seed the builder in usable
// quantities, a save replaces the recipe with the lines that name a catalogue ingredient and
// closes, and a refused save keeps the dialog with the builder's edits unsaved.
#include "menu/addon_recipe_dialog.h"
#include "menu/recipe_builder.h"
#include "menu/tests/menu_fixture.h"

#include "menu/data/addon_recipe.h"
#include "menu/data/tests/logged_service.h"

#include "design/states.h"
#include "kit/buttons.h"
#include "kit/overlays.h"
#include "kit/spinner_block.h"

#include "state/ports/catalog.h"
#include <QLayout>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

struct AddonRecipeHarness : testing::MenuFixture
{
    menu::testing::SaveService service;
    QWidget *opener = new QWidget;
    api::AddonItem addon;
    QList<api::AddonIngredient> stored;

    AddonRecipeHarness()
    {
        scope.orgId = service.org;
        open(QStringLiteral("en"), {state::apiProvider.overrideWithValue(service.api),
                                    state::catalogPortProvider.overrideWithValue(
                                        std::shared_ptr<state::CatalogPort>(service.rules))});
        show(opener);
        for (const api::AddonItem &candidate :
             service.run(service.api->menu().listAddonItems(service.org))) {
            const auto lines
                = service.run(service.api->recipes().listAddonIngredients(candidate.id));
            if (!lines.isEmpty()) {
                addon = candidate;
                stored = lines;
                break;
            }
        }
    }
    AddonRecipeDialog *openDialog()
    {
        (void)showAddonRecipeDialog(opener, *container, service.org, addon);
        settle();
        return topSurface() ? topSurface()->findChild<AddonRecipeDialog *>() : nullptr;
    }
};

// Until the recipe's first answer the body is a 20-pixel spinner centred across the dialog with
// 32 pixels above and below it, not a list's loading row at the start.
TEST(AddonRecipeDialog, WaitingForTheRecipeShowsACentredSpinner)
{
    AddonRecipeHarness h;
    bool held = true;
    h.service.hold = [&held, id = h.addon.id](const api::ApiRequest &request) {
        return held && request.path.contains(id);
    };
    (void)showAddonRecipeDialog(h.opener, *h.container, h.service.org, h.addon);
    QTest::qWait(20);
    AddonRecipeDialog *dialog
        = h.topSurface() ? h.topSurface()->findChild<AddonRecipeDialog *>() : nullptr;
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->state(), QStringLiteral("loading"));
    auto *block = dialog->findChild<kit::DashSpinnerBlock *>();
    ASSERT_NE(block, nullptr);
    block->resize(300, block->sizeHint().height());
    block->layout()->activate();
    const QRect spinner = block->spinner()->geometry();
    EXPECT_EQ(spinner.size(), QSize(20, 20));
    EXPECT_EQ(spinner.top(), 32);
    EXPECT_EQ(block->height() - spinner.bottom() - 1, 32);
    EXPECT_NEAR(spinner.center().x(), block->width() / 2, 1);
    held = false;
    // The held answer comes on the transport's next poll.
    for (int round = 0; round < 50 && dialog->state() != QStringLiteral("builder"); ++round)
        QTest::qWait(5);
    settle();
    EXPECT_EQ(dialog->state(), QStringLiteral("builder"));
    // The hold reads this test's flag: it goes with it.
    h.service.hold = {};
}

TEST(AddonRecipeDialog, TheStoredLinesSeedTheBuilderAndASaveReplacesThem)
{
    AddonRecipeHarness h;
    ASSERT_FALSE(h.stored.isEmpty());
    AddonRecipeDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->state(), QStringLiteral("builder"));
    RecipeBuilder *builder = dialog->builder();
    ASSERT_EQ(builder->rows().size(), h.stored.size());
    EXPECT_EQ(builder->rows().first().quantity,
              state::jsNumberText(h.stored.first().usableQuantity));
    // A blank row names no ingredient and is not sent.
    builder->addRow(QStringLiteral("one_size"));
    builder->typeQuantity(builder->rows().first().id, QStringLiteral("7"));
    dialog->save();
    settle();
    ASSERT_EQ(h.service.writes().size(), 1);
    EXPECT_TRUE(h.service.writes().first().startsWith(QStringLiteral("PUT /modifier-options/")));
    const QList<api::AddonIngredient> after
        = h.service.run(h.service.api->recipes().listAddonIngredients(h.addon.id));
    ASSERT_EQ(after.size(), h.stored.size());
    EXPECT_EQ(after.first().quantityUsed, 7);
    EXPECT_EQ(h.topSurface(), nullptr);
}

// The dialog's save is the one save: the builder shows none of its own, and no button stands
// empty and unlabelled. A close with the builder's edits asks first.
TEST(AddonRecipeDialog, OneSaveAndLeavingAsks)
{
    AddonRecipeHarness h;
    AddonRecipeDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->builder(), nullptr);
    EXPECT_FALSE(dialog->builder()->saveButton() && dialog->builder()->saveButton()->isVisible());
    ASSERT_NE(dialog->saveButton(), nullptr);
    EXPECT_FALSE(dialog->saveButton()->label().isEmpty());
    dialog->builder()->typeQuantity(dialog->builder()->rows().first().id, QStringLiteral("7"));
    settle();
    ASSERT_NE(dialog->cancelButton(), nullptr);
    dialog->cancelButton()->activate();
    settle();
    EXPECT_NE(h.topSurface(), nullptr);
    const auto buttons = dialog->findChildren<kit::DashButton *>();
    EXPECT_TRUE(std::none_of(buttons.begin(), buttons.end(), [](const kit::DashButton *button) {
        return button->label().isEmpty() && button->iconName().isEmpty();
    }));
}

TEST(AddonRecipeDialog, ARefusedSaveKeepsTheDialogAndTheEditsUnsaved)
{
    AddonRecipeHarness h;
    AddonRecipeDialog *dialog = h.openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->builder(), nullptr);
    dialog->builder()->typeQuantity(dialog->builder()->rows().first().id, QStringLiteral("7"));
    h.service.refuse
        = [](const api::ApiRequest &request) { return request.method == QStringLiteral("PUT"); };
    dialog->save();
    settle();
    ASSERT_NE(h.topSurface(), nullptr);
    EXPECT_TRUE(dialog->builder()->dirty());
    EXPECT_FALSE(dialog->builder()->saving());
    EXPECT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
}

} // namespace
} // namespace velto::menu
