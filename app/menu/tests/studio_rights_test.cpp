// The studio while the user's rights change under it: every section follows the new rights in
// place, so what is open (a column's menu) stays open and only what the rights change is made
// again.
#include "menu/studio_column_menu.h"
#include "menu/studio_grid.h"
#include "menu/studio_preview.h"
#include "menu/studio_sections.h"
#include "menu/studio_steps.h"
#include "menu/tests/studio_harness.h"

#include "api/client/authz.h"
#include "kit/fields.h"
#include "kit/foundation/popover.h"
#include "kit/select.h"
#include "state/authz/state.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::StudioHarness;

const QString kRead = QStringLiteral("menu.items.read");
const QString kEdit = QStringLiteral("menu.items.edit");
const QString kRecipes = QStringLiteral("recipes.edit");

void giveRights(StudioHarness &h, QList<QString> capabilities)
{
    api::MyAuthz answer;
    answer.capabilities = std::move(capabilities);
    h.container->notifier(state::authzProvider).setState(state::Authz::from(answer));
    testing::settleGrids();
    ASSERT_TRUE(testing::until([&h] { return h.page->built(); }));
}

// The first own row of the grid, which an editor types in.
QString firstOwnRow(const StudioHarness &h)
{
    for (const GridRow &row : buildGridRows(h.page->sizes()))
        if (row.source == LineSource::Own)
            return row.rowKey;
    return {};
}

TEST(StudioRights, AColumnMenuStaysOpenWhileAnotherRightChanges)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"),
                    QList<QString>{kRead, kEdit, kRecipes});
    const QString regular = h.block(QStringLiteral("Regular"))->key;
    const QString row = firstOwnRow(h);
    ASSERT_FALSE(row.isEmpty());
    StudioColumnMenu *menu = h.page->grid()->columnMenu(regular);
    ASSERT_TRUE(menu);
    menu->trigger()->activate();
    testing::settleGrids();
    ASSERT_TRUE(menu->menu()->controller()->isOpen());
    const QPointer<kit::DashTextInput> quantity = h.page->grid()->quantityInput(row, regular);
    const QPointer<StudioStepsSection> steps = h.page->stepsSection();
    ASSERT_TRUE(quantity && steps);
    ASSERT_FALSE(steps->cards().isEmpty());
    ASSERT_TRUE(steps->cards().front().remove);

    // The recipes' right goes: the steps only show, the grid is left as it was.
    giveRights(h, {kRead, kEdit});
    EXPECT_EQ(h.page->stepsSection(), steps.data()) << "the section itself stays";
    EXPECT_FALSE(steps->cards().front().remove);
    EXPECT_FALSE(steps->libraryButton()->isVisibleTo(steps.data()));
    EXPECT_EQ(h.page->grid()->columnMenu(regular), menu);
    EXPECT_TRUE(menu->menu()->controller()->isOpen());
    EXPECT_EQ(h.page->grid()->quantityInput(row, regular), quantity.data());

    // And comes back: the steps edit again, the menu still open.
    giveRights(h, {kRead, kEdit, kRecipes});
    ASSERT_FALSE(steps->cards().isEmpty());
    EXPECT_TRUE(steps->cards().front().remove);
    EXPECT_TRUE(menu->menu()->controller()->isOpen());
    EXPECT_EQ(h.page->grid()->quantityInput(row, regular), quantity.data());
}

TEST(StudioRights, TheGridsCellsFollowTheEditRightInPlace)
{
    StudioHarness h;
    const QString regular = h.block(QStringLiteral("Regular"))->key;
    const QString row = firstOwnRow(h);
    ASSERT_FALSE(row.isEmpty());
    const QString typed = h.page->grid()->quantityText(row, regular);
    ASSERT_FALSE(typed.isEmpty());
    StudioColumnMenu *menu = h.page->grid()->columnMenu(regular);
    ASSERT_TRUE(menu);
    menu->trigger()->activate();
    testing::settleGrids();
    ASSERT_TRUE(menu->menu()->controller()->isOpen());
    const QPointer<QWidget> header = menu->parentWidget();
    const QPointer<StudioItemSection> basics = h.page->itemSection();

    // Without the edit right: quantities are texts, the header's menu is gone with its list.
    giveRights(h, {kRead});
    EXPECT_EQ(h.page->itemSection(), basics.data());
    EXPECT_FALSE(h.page->grid()->quantityInput(row, regular));
    EXPECT_TRUE(h.page->grid()->quantityText(row, regular).contains(typed))
        << h.page->grid()->quantityText(row, regular).toStdString();
    EXPECT_FALSE(h.page->grid()->columnMenu(regular));
    EXPECT_FALSE(menu->menu()->controller()->isOpen()) << "an action not offered is not open";
    EXPECT_FALSE(h.page->grid()->priceInput(regular)->lineEdit()->isEnabled());
    EXPECT_FALSE(h.page->grid()->addSizeButton());
    EXPECT_FALSE(basics->categorySelect()->trigger()->isActive());
    // The header is the one that was there: set from the new right, not made again.
    EXPECT_TRUE(header);
    // A text stands where each input stood, the input gone rather than drawn under it.
    for (QWidget *cell : h.page->grid()->findChildren<kit::DashTextInput *>())
        EXPECT_FALSE(cell->objectName().startsWith(QStringLiteral("studio-cell-qty|"))
                     && cell->isVisible())
            << cell->objectName().toStdString();

    // The right back: inputs again with the row's quantity, and the menu offered.
    giveRights(h, {kRead, kEdit});
    kit::DashTextInput *input = h.page->grid()->quantityInput(row, regular);
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(input->text(), typed);
    EXPECT_EQ(h.page->grid()->columnMenu(regular), menu);
    EXPECT_TRUE(h.page->grid()->priceInput(regular)->lineEdit()->isEnabled());
    EXPECT_TRUE(h.page->grid()->addSizeButton());
    EXPECT_TRUE(basics->categorySelect()->trigger()->isActive());
    EXPECT_FALSE(h.page->dirtyCount()) << "following a right is no edit";
}

TEST(StudioRights, ThePreviewComesAndGoesWithTheReadRight)
{
    StudioHarness h;
    ASSERT_TRUE(h.page->previewPanel());
    const QPointer<StudioItemSection> basics = h.page->itemSection();
    giveRights(h, {kEdit});
    EXPECT_FALSE(h.page->previewPanel());
    ASSERT_TRUE(testing::until(
        [&h] { return !h.page->findChild<QWidget *>(QStringLiteral("studio-section-preview")); }));
    giveRights(h, {kRead, kEdit});
    ASSERT_TRUE(h.page->previewPanel());
    EXPECT_TRUE(h.page->previewPanel()->isVisible());
    EXPECT_EQ(h.page->itemSection(), basics.data()) << "the page was not built again";
}

} // namespace
} // namespace velto::menu
