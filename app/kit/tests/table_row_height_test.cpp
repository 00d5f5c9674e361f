// A table that declares a taller row: its rows, hit tests, cell widgets, scrolling and accessible
// rows all follow it, while a table that declares none keeps the kit's row.

#include "kit/table.h"

#include "design/tokens/spacing.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto::kit;
using velto::design::VeltoSpace;

namespace {

// A cell widget that asks for more height than the kit's row leaves it.
constexpr int kTallCell = 70;

class TallCell : public QWidget
{
public:
    using QWidget::QWidget;
    [[nodiscard]] QSize sizeHint() const override { return QSize(40, kTallCell); }
};

struct RowHeightHarness
{
    QWidget window;
    DashDataTable *table;

    RowHeightHarness(int count, std::optional<int> rowHeight, QSize size = QSize(900, 600))
    {
        window.resize(size);
        table = new DashDataTable(&window);
        table->setGeometry(QRect(QPoint(), size));
        DashColumn name;
        name.key = "name";
        name.label = "Name";
        name.value = [](int row) { return QStringLiteral("Row %1").arg(row); };
        DashColumn lines;
        lines.key = "lines";
        lines.label = "Lines";
        lines.width = 160;
        lines.createCell = [](QWidget *parent) { return new TallCell(parent); };
        lines.bindCell = [](QWidget *, int, const DashCellContext &) {};
        table->setColumns({name, lines});
        table->setLoadMore(DashLoadMore{false, false, {}, {}});
        if (rowHeight)
            table->setRowHeight(*rowHeight);
        table->setRows(count, [](int row) { return row; });
        table->setOnRowTap([](int) {});
        window.show();
        QApplication::processEvents();
    }
};

} // namespace

// Rows stand one pitch apart at either height: a point in a row finds it, the hairline under it
// and the space past the last row find none, and each row's cell widget stands inside its row,
// as tall as it asks when the row has room for it.
TEST(TableRowHeight, RowsHitTestsAndCellsFollowTheTablesRowHeight)
{
    struct Case
    {
        const char *name;
        std::optional<int> declared;
        int height;
        int cell;
    };
    const int room = DashTableGrid::kRowHeight - 2 * VeltoSpace::md;
    const Case cases[] = {
        {"default", std::nullopt, DashTableGrid::kRowHeight, room},
        {"taller", 96, 96, kTallCell},
        // Never below the kit's row.
        {"shorter asked", 30, DashTableGrid::kRowHeight, room},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RowHeightHarness h(4, c.declared);
        DashTableGrid *grid = h.table->grid();
        const int pitch = c.height + 1;
        EXPECT_EQ(h.table->rowHeight(), c.height);
        EXPECT_EQ(grid->rowPitch(), pitch);
        EXPECT_EQ(grid->contentHeight(), DashTableGrid::kHeaderHeight + 4 * pitch - 1);
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(row);
            const int top = DashTableGrid::kHeaderHeight + row * pitch;
            EXPECT_EQ(grid->rowAt(QPoint(100, top)), row);
            EXPECT_EQ(grid->rowAt(QPoint(100, top + c.height - 1)), row);
            EXPECT_EQ(grid->rowAt(QPoint(100, top + c.height)), -1);
            QWidget *cell = grid->cellWidget(row, "lines");
            ASSERT_NE(cell, nullptr);
            const QRect box = cell->geometry().translated(0, grid->cellLayer()->geometry().top());
            EXPECT_EQ(box.height(), c.cell);
            EXPECT_GE(box.top(), top + VeltoSpace::md - 1);
            EXPECT_LE(box.bottom(), top + c.height - VeltoSpace::md);
            EXPECT_EQ(grid->accessibleRowRect(row).height(), c.height);
        }
        EXPECT_EQ(grid->rowAt(QPoint(100, DashTableGrid::kHeaderHeight + 4 * pitch + 2)), -1);
    }
}

// Cell widgets are made only for the rows in view, counted at the table's pitch; the keyboard
// scrolls a focused row whole into view and the wheel steps a row at a time.
TEST(TableRowHeight, ScrollingAndRowsInViewGoByTheTallerRow)
{
    constexpr int kHeight = 100;
    RowHeightHarness h(20, kHeight, QSize(900, 400));
    DashTableGrid *grid = h.table->grid();
    const int pitch = kHeight + 1;
    const int view = grid->viewport()->height();
    ASSERT_LT(view, grid->contentHeight());
    const int rowsInView = (view - DashTableGrid::kHeaderHeight) / pitch + 2;
    EXPECT_LE(grid->cellWidgetCount(), rowsInView);
    EXPECT_EQ(grid->verticalScrollBar()->singleStep(), pitch);
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), grid->contentHeight() - view);

    grid->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(grid->focusedRow(), 5);
    const int bottom = DashTableGrid::kHeaderHeight + 5 * pitch + kHeight;
    EXPECT_EQ(grid->verticalScrollBar()->value(), bottom - view);
    // The focused row is the one under the pointer at its place on screen.
    const int shownTop
        = DashTableGrid::kHeaderHeight + 5 * pitch - grid->verticalScrollBar()->value();
    EXPECT_EQ(grid->rowAt(QPoint(100, shownTop + kHeight / 2)), 5);
    QWidget *cell = grid->cellWidget(5, "lines");
    ASSERT_NE(cell, nullptr);
    EXPECT_LE(cell->geometry().bottom() + grid->cellLayer()->geometry().top(), view);
}

// The loading placeholders keep the kit's row whatever height the rows will take, so the table
// does not stand taller while nothing is listed yet.
TEST(TableRowHeight, PlaceholdersKeepTheDefaultRow)
{
    RowHeightHarness h(3, 96);
    h.table->setPageSize(10);
    h.table->setLoading(true);
    QApplication::processEvents();
    DashTableGrid *grid = h.table->grid();
    EXPECT_EQ(grid->rowHeight(), DashTableGrid::kRowHeight);
    EXPECT_EQ(grid->contentHeight(),
              DashTableGrid::kHeaderHeight + 6 * DashTableGrid::kRowPitch - 1);
    h.table->setLoading(false);
    QApplication::processEvents();
    EXPECT_EQ(grid->contentHeight(), DashTableGrid::kHeaderHeight + 3 * 97 - 1);
}
