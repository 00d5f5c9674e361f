// The studio's recipe grid on its own, driven as the studio page drives it: an edit that keeps the
// grid's shape sets only what it changed and leaves every other figure right, unsaved columns
// turned clean or back are shown so without an edit, a renamed size names its inputs anew, and the
// area stays as tall as the table when a save brings rows with tags.
#include "menu/data/price_text.h"
#include "menu/data/recipe_dirty.h"
#include "menu/data/studio_costs.h"
#include "menu/studio_column_menu.h"
#include "menu/studio_grid.h"
#include "menu/tests/grid_settle.h"
#include "menu/tests/menu_fixture.h"

#include "kit/fields.h"
#include "kit/foundation/popover.h"
#include "kit/more_row.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/testing/catalog_port.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

GridLine line(const char *ingredient, const char *qty, LineSource source = LineSource::Own)
{
    return GridLine{QString::fromLatin1(ingredient), QString::fromLatin1(qty), QStringLiteral("g"),
                    source};
}

GridBlockPtr saved(const char *key, QList<GridLine> lines)
{
    const QString k = QString::fromLatin1(key);
    return std::make_shared<SizeBlock>(k, k, k, std::nullopt, std::move(lines),
                                       QStringLiteral("50"), k, QStringLiteral("50"),
                                       SavedCost{false, api::Piastres(1000)});
}

api::OrgIngredient ingredient(const char *id, double cost)
{
    api::OrgIngredient out;
    out.id = QString::fromLatin1(id);
    out.name = QStringLiteral("Ingredient ") + out.id;
    out.unit = QStringLiteral("kg");
    out.costPerUnit = cost;
    out.isActive = true;
    return out;
}

// A grid in the fixture's window that hands each edit back with its unsaved columns.
struct GridHarness : testing::MenuFixture
{
    std::shared_ptr<state::testing::LocalCatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    QList<api::OrgIngredient> ingredients{ingredient("milk", 40), ingredient("beans", 900),
                                          ingredient("cup", 2)};
    GridBlocks blocks;
    QMap<QString, QString> savedSigs;
    RecipeSigKeeper sigs;
    StudioRecipeGrid *grid = nullptr;

    explicit GridHarness(GridBlocks first)
        : blocks(std::move(first))
    {
        open(QStringLiteral("en"), {state::catalogPortProvider.overrideWithValue(
                                       std::shared_ptr<state::CatalogPort>(rules))});
        savedSigs = recipeSigs(blocks);
        grid = new StudioRecipeGrid(*container);
        grid->setOnChanged([this](GridBlocks next) {
            blocks = std::move(next);
            grid->setBlocks(blocks, sigs.dirtyKeys(blocks, savedSigs));
        });
        grid->setAccess(true, std::nullopt);
        grid->setIngredients(ingredients, 1);
        grid->setBlocks(blocks, {});
        show(grid);
        testing::settleGrids();
    }
    // Typed as keys would be, so the field reports an edit.
    static void type(kit::DashTextInput *input, const QString &text)
    {
        input->lineEdit()->selectAll();
        input->lineEdit()->insert(text);
        testing::settleGrids();
    }
    // The cost line the grid shows for an estimate of the lines at the price.
    [[nodiscard]] QString estimateText(const QList<GridLine> &lines, qint64 price) const
    {
        const IngredientIndex index = indexIngredients(ingredients);
        const auto cost = estimateLines(*rules, index, lines);
        const state::DashFormat format = container->read(state::formatProvider);
        // The margin by its name: a bare percent under "Cost" read as the cost's share.
        return QStringLiteral("≈ ") + state::ltr(format.fmtMoney(state::Piastres(cost->piastres)))
               + QStringLiteral(" · margin ")
               + state::ltr(format.fmtPercent(*rules->margin(price, cost->piastres)));
    }
};

TEST(StudioRecipeGrid, AnEditThatKeepsTheShapeSetsItsColumnAndLeavesTheOthersRight)
{
    GridHarness h({saved("s", {line("milk", "200"), line("beans", "18")}),
                   saved("l", {line("milk", "300"), line("beans", "24")})});
    const QString savedLarge = h.grid->costText(QStringLiteral("l"));
    const int made = h.grid->cellsMade();
    struct Case
    {
        const char *name;
        std::function<kit::DashTextInput *()> input;
        QString text;
        QList<GridLine> lines;
        qint64 price;
    };
    const Case cases[] = {
        {"a quantity",
         [&] { return h.grid->quantityInput(QStringLiteral("own:milk"), "s"); },
         QStringLiteral("250"),
         {line("milk", "250"), line("beans", "18")},
         5000},
        {"a price",
         [&] { return h.grid->priceInput(QStringLiteral("s")); },
         QStringLiteral("60"),
         {line("milk", "250"), line("beans", "18")},
         6000},
        {"another quantity",
         [&] { return h.grid->quantityInput(QStringLiteral("own:beans"), "s"); },
         QStringLiteral("20"),
         {line("milk", "250"), line("beans", "20")},
         6000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit::DashTextInput *input = c.input();
        ASSERT_NE(input, nullptr);
        input->focusEditor();
        GridHarness::type(input, c.text);
        EXPECT_EQ(h.grid->costText(QStringLiteral("s")), h.estimateText(c.lines, c.price));
        EXPECT_EQ(h.grid->costText(QStringLiteral("l")), savedLarge);
        EXPECT_EQ(h.grid->quantityText(QStringLiteral("own:milk"), QStringLiteral("l")),
                  QStringLiteral("300"));
        EXPECT_EQ(h.grid->cellsMade(), made);
        EXPECT_TRUE(input->focused());
    }
    // Typing the saved quantities back: the column is clean again and shows the saved cost.
    GridHarness::type(h.grid->priceInput(QStringLiteral("s")), QStringLiteral("50"));
    GridHarness::type(h.grid->quantityInput(QStringLiteral("own:milk"), "s"),
                      QStringLiteral("200"));
    GridHarness::type(h.grid->quantityInput(QStringLiteral("own:beans"), "s"),
                      QStringLiteral("18"));
    EXPECT_FALSE(h.grid->costText(QStringLiteral("s")).startsWith(QStringLiteral("≈")));
}

TEST(StudioRecipeGrid, AColumnMarkedUnsavedOrSavedWithoutAnEditShowsItsCostSo)
{
    GridHarness h({saved("s", {line("milk", "200")}), saved("l", {line("milk", "300")})});
    const QString savedCost = h.grid->costText(QStringLiteral("s"));
    // As after a failed or a finished save: the same columns, other unsaved keys.
    h.grid->setBlocks(h.blocks, {QStringLiteral("s")});
    EXPECT_EQ(h.grid->costText(QStringLiteral("s")), h.estimateText({line("milk", "200")}, 5000));
    EXPECT_EQ(h.grid->costText(QStringLiteral("l")), h.grid->costText(QStringLiteral("l")));
    h.grid->setBlocks(h.blocks, {});
    EXPECT_EQ(h.grid->costText(QStringLiteral("s")), savedCost);
}

TEST(StudioRecipeGrid, TheColumnMenusHandBackTheEditsMadeSinceTheyWereSet)
{
    GridHarness h({saved("s", {line("milk", "200")}), saved("l", {line("milk", "300")})});
    GridHarness::type(h.grid->quantityInput(QStringLiteral("own:milk"), "s"),
                      QStringLiteral("250"));
    // The other column's menu moves its column: the edit of the first stays.
    StudioColumnMenu *menu = h.grid->columnMenu(QStringLiteral("l"));
    ASSERT_NE(menu, nullptr);
    bool moved = false;
    for (const kit::DashMenuItem &item : menu->entries()) {
        if (item.icon == u"arrow-left" && item.onTap) {
            item.onTap();
            moved = true;
        }
    }
    ASSERT_TRUE(moved);
    testing::settleGrids();
    ASSERT_EQ(h.blocks.size(), 2);
    EXPECT_EQ(h.blocks[0]->key, QStringLiteral("l"));
    EXPECT_EQ(h.blocks[1]->lines[0].qty, QStringLiteral("250"));
}

TEST(StudioRecipeGrid, ARenamedSizeNamesTheInputsOfItsColumnAnew)
{
    GridHarness h({saved("s", {line("milk", "200")}), saved("l", {line("beans", "24")})});
    kit::DashTextInput *label = h.grid->labelInput(QStringLiteral("s"));
    ASSERT_NE(label, nullptr);
    GridHarness::type(label, QStringLiteral("Tall"));
    for (const char *row : {"own:milk", "own:beans"}) {
        SCOPED_TRACE(row);
        kit::DashTextInput *input = h.grid->quantityInput(QString::fromLatin1(row), "s");
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(input->lineEdit()->accessibleName().contains(QStringLiteral("Tall")))
            << input->lineEdit()->accessibleName().toStdString();
    }
    EXPECT_TRUE(h.grid->priceInput(QStringLiteral("s"))
                    ->lineEdit()
                    ->accessibleName()
                    .contains(QStringLiteral("Tall")));
}

TEST(StudioRecipeGrid, RowsASaveBringsKeepTheCostRowInSight)
{
    GridHarness h({saved("s", {line("milk", "200")}), saved("l", {line("milk", "300")})});
    // The answer after a save: a packaging rule's cup and a recipe base's beans in every size.
    GridBlocks after;
    for (const GridBlockPtr &block : h.blocks) {
        QList<GridLine> lines = block->lines;
        lines << line("beans", "18", LineSource::Base) << line("cup", "1", LineSource::Rule);
        after << sizeOf(block).withLines(lines);
    }
    h.blocks = after;
    h.savedSigs = recipeSigs(after);
    h.grid->setBlocks(after, {});
    testing::settleGrids();
    auto *scroll = h.grid->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    for (const char *key : {"s", "l"}) {
        SCOPED_TRACE(key);
        auto *cost = h.grid->findChild<QLabel *>(QStringLiteral("studio-cell-cost|")
                                                 + QString::fromLatin1(key));
        ASSERT_NE(cost, nullptr);
        EXPECT_FALSE(cost->text().isEmpty());
        const int bottom = cost->mapTo(scroll->viewport(), QPoint(0, cost->height())).y();
        EXPECT_LE(bottom, scroll->viewport()->height());
        EXPECT_GT(cost->height(), 0);
    }
}

// Counts the layouts a widget is asked for.
class LayoutRequests : public QObject
{
public:
    explicit LayoutRequests(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

// A key that recosted a column laid out the whole table, every row of every size: the cost line
// keeps its size, so only a text needing another height changes the table, and every text still
// shows whole.
TEST(StudioRecipeGrid, AKeyThatRecostsAColumnLaysOutNoTableAndShowsTheCostWhole)
{
    // The small size's saved cost is incomplete, a longer line than an estimate's.
    GridBlocks blocks{saved("s", {line("milk", "200"), line("beans", "18")}),
                      saved("l", {line("milk", "300"), line("beans", "24")})};
    blocks[0] = std::make_shared<SizeBlock>(
        QStringLiteral("s"), QStringLiteral("s"), QStringLiteral("s"), std::nullopt,
        blocks[0]->lines, QStringLiteral("50"), QStringLiteral("s"), QStringLiteral("50"),
        SavedCost{true, api::Piastres(1000)});
    GridHarness h(blocks);
    testing::settleGrids();
    auto *scroll = h.grid->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    auto *cost = h.grid->findChild<QLabel *>(QStringLiteral("studio-cell-cost|s"));
    ASSERT_NE(cost, nullptr);
    const auto whole = [&] {
        EXPECT_FALSE(cost->text().isEmpty());
        EXPECT_GE(cost->height(), cost->heightForWidth(cost->width()))
            << cost->text().toStdString();
        const int bottom = cost->mapTo(scroll->viewport(), QPoint(0, cost->height())).y();
        EXPECT_LE(bottom, scroll->viewport()->height());
    };
    whole();
    LayoutRequests requests(scroll->widget());
    const struct
    {
        const char *name;
        std::function<kit::DashTextInput *()> input;
        QString text;
        bool estimated;
    } cases[] = {
        {"a quantity", [&] { return h.grid->quantityInput(QStringLiteral("own:milk"), "s"); },
         QStringLiteral("250"), true},
        {"another quantity", [&] { return h.grid->quantityInput(QStringLiteral("own:milk"), "s"); },
         QStringLiteral("260"), true},
        {"a price", [&] { return h.grid->priceInput(QStringLiteral("s")); }, QStringLiteral("60"),
         true},
        {"the saved quantity back",
         [&] { return h.grid->quantityInput(QStringLiteral("own:milk"), "s"); },
         QStringLiteral("200"), true},
        {"the saved price back", [&] { return h.grid->priceInput(QStringLiteral("s")); },
         QStringLiteral("50"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = cost->text();
        const int heightBefore = cost->height();
        requests.count = 0;
        GridHarness::type(c.input(), c.text);
        EXPECT_EQ(cost->text().startsWith(QStringLiteral("≈")), c.estimated)
            << cost->text().toStdString();
        EXPECT_NE(cost->text(), before);
        whole();
        // Only a line of another height lays the table out again.
        if (cost->height() == heightBefore) {
            EXPECT_EQ(requests.count, 0);
        }
    }
}

// The grid saved a price the item dialog refuses, told only by a toast at save: the price's
// refusal stands under its cell as it is typed, and goes when the price reads again.
TEST(StudioRecipeGrid, APriceTheItemDialogRefusesIsRefusedUnderItsCell)
{
    GridHarness h({saved("s", {line("milk", "200")})});
    const struct
    {
        const char *text;
        const char *refusal; // "": none
    } cases[] = {
        {"99999999999999999999", "This price is too large"},
        {"90071992547409.92", "This price is too large"},
        {"90071992547409.91", ""},
        {"", "This field is required"},
        {"12,5", "Use a point for decimals"},
        {"12.5", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        kit::DashTextInput *input = h.grid->priceInput(QStringLiteral("s"));
        ASSERT_NE(input, nullptr);
        GridHarness::type(input, QString::fromLatin1(c.text));
        ASSERT_EQ(sizeOf(h.blocks.first()).price, QString::fromLatin1(c.text));
        EXPECT_EQ(h.grid->priceRefusal(QStringLiteral("s")), QString::fromUtf8(c.refusal));
        // What the cell says is what the save refuses.
        EXPECT_EQ(*c.refusal == 0, !priceRefusalKey(sizeOf(h.blocks.first()).price).has_value());
    }
}

// A recipe longer than the rows a window lays out in a frame shows its first rows and tells the
// rest; the cost still counts every line.
TEST(StudioRecipeGrid, ARecipePastTheRowCapShowsItsFirstRowsAndCostsThemAll)
{
    GridHarness h({saved("s", {line("milk", "200")})});
    constexpr int kLines = int(kit::kDashRowsShownAtMost) + 10;
    QList<api::OrgIngredient> many;
    QList<GridLine> lines;
    for (int i = 0; i < kLines; ++i) {
        const QByteArray id = "i" + QByteArray::number(i);
        many << ingredient(id.constData(), 10 + i);
        lines << GridLine{QString::fromLatin1(id), QStringLiteral("5"), QStringLiteral("g"),
                          LineSource::Own};
    }
    h.ingredients = many;
    h.grid->setIngredients(many, 2);
    h.blocks = {sizeOf(h.blocks[0]).withLines(lines)};
    // Unsaved, so the column shows its estimate of the lines.
    h.grid->setBlocks(h.blocks, {QStringLiteral("s")});
    testing::settleGrids();
    const QString last = QStringLiteral("own:i%1").arg(kit::kDashRowsShownAtMost - 1);
    const QString past = QStringLiteral("own:i%1").arg(kit::kDashRowsShownAtMost);
    EXPECT_NE(h.grid->quantityInput(last, QStringLiteral("s")), nullptr);
    EXPECT_EQ(h.grid->quantityInput(past, QStringLiteral("s")), nullptr);
    auto *more = h.grid->findChild<QLabel *>(QStringLiteral("studio-grid-more"));
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(more->text(), state::moreRowsText(h.container->read(state::formatProvider),
                                                h.container->read(state::tProvider), 10));
    EXPECT_EQ(h.grid->costText(QStringLiteral("s")), h.estimateText(lines, 5000));
}

} // namespace
} // namespace velto::menu
