// Widget cells of the data table: created only for rows in view, recycled while scrolling, bound
// to the row they stand for, and mirrored in right-to-left layouts.

#include "kit/buttons.h"
#include "kit/table.h"
#include "kit/table_cells.h"

#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

using namespace velto::kit;

namespace {

// The plain first column most tables here lead with: "Row <n>".
DashColumn rowNames()
{
    DashColumn name;
    name.key = "name";
    name.label = "Name";
    name.value = [](int row) { return QStringLiteral("Row %1").arg(row); };
    return name;
}

// A page that scrolls as a whole, holding a table at its full height.
struct ScrollingPage
{
    QScrollArea area;
    QWidget *content = new QWidget;
    DashDataTable *table = new DashDataTable;

    ScrollingPage()
    {
        area.resize(900, 600);
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
    }

    // The rows, all loaded, then the page shown at the table's full height.
    void show(int count)
    {
        table->setLoadMore(DashLoadMore{false, false, {}, {}});
        table->setRows(count, [](int row) { return row; });
        content->resize(880, table->sizeHint().height());
        area.setWidget(content);
        area.show();
        QApplication::processEvents();
    }
};

struct CellHarness
{
    QWidget window;
    DashDataTable *table;
    int created = 0;
    int bound = 0;
    std::vector<bool> enabled;

    explicit CellHarness(int count, Qt::LayoutDirection direction = Qt::LeftToRight,
                         bool shown = true)
    {
        window.setLayoutDirection(direction);
        window.resize(900, 600);
        table = new DashDataTable(&window);
        table->setGeometry(0, 0, 900, 600);
        enabled.assign(std::size_t(count), false);
        const DashColumn name = rowNames();
        DashColumn on;
        on.key = "on";
        on.label = "On";
        on.width = 120;
        on.createCell = [this](QWidget *parent) {
            ++created;
            auto *box = new QCheckBox(parent);
            QObject::connect(box, &QCheckBox::toggled, box, [this, box](bool checked) {
                enabled[std::size_t(box->property("row").toInt())] = checked;
            });
            return box;
        };
        on.bindCell = [this](QWidget *cell, int row, const DashCellContext &) {
            ++bound;
            auto *box = static_cast<QCheckBox *>(cell);
            box->setProperty("row", row);
            QSignalBlocker block(box);
            box->setChecked(enabled[std::size_t(row)]);
            box->setText(QStringLiteral("#%1").arg(row));
        };
        table->setColumns({name, on});
        table->setLoadMore(DashLoadMore{false, false, {}, {}});
        table->setRows(count, [](int row) { return row; });
        if (!shown)
            return;
        window.show();
        QApplication::processEvents();
    }

    DashTableGrid *grid() const { return table->grid(); }
    QCheckBox *box(int position) const
    {
        return qobject_cast<QCheckBox *>(grid()->cellWidget(position, "on"));
    }
};

} // namespace

TEST(TableCells, OnlyRowsInViewGetWidgetsAndScrollingRecyclesThem)
{
    CellHarness h(2000);
    const int visibleRows = h.grid()->viewport()->height() / DashTableGrid::kRowPitch + 2;
    EXPECT_GT(h.created, 0);
    EXPECT_LE(h.created, visibleRows);
    const int afterFirst = h.created;
    QScrollBar *bar = h.grid()->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += 997)
        bar->setValue(value);
    bar->setValue(bar->maximum());
    // Scrolling through 2,000 rows made no new widgets beyond a screenful.
    EXPECT_LE(h.created, afterFirst + 1);
    EXPECT_LE(h.grid()->cellWidgetCount(), visibleRows + 1);
    QCheckBox *last = h.box(1999);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), "#1999");
    EXPECT_EQ(h.grid()->cellWidget(0, "on"), nullptr);
}

// Each setter laid the grid out and bound every cell in view again: a list page setting its
// rows, loading state, failure and pages bound each cell four times on every update.
TEST(TableCells, SettersInABatchOrThatChangeNothingBindEachCellInViewOnce)
{
    CellHarness h(40);
    const int inView = h.grid()->cellWidgetCount();
    ASSERT_GT(inView, 0);
    struct Case
    {
        const char *name;
        std::function<void(DashDataTable &)> set;
        int bindsPerCell;
    };
    const std::vector<Case> cases{
        {"no loading, no failure again",
         [](DashDataTable &table) {
             table.setLoading(false);
             table.setError(std::nullopt);
         },
         0},
        {"rows, loading, failure and pages in a batch",
         [](DashDataTable &table) {
             const DashTableBatch batch(&table);
             table.setRows(40, [](int row) { return row; });
             table.setLoading(false);
             table.setError(std::nullopt);
             table.setPageSize(40);
         },
         1},
        {"nested batches",
         [](DashDataTable &table) {
             const DashTableBatch outer(&table);
             {
                 const DashTableBatch inner(&table);
                 table.setRows(40, [](int row) { return row; });
             }
             table.setRows(40, [](int row) { return row; });
         },
         1},
    };
    for (const Case &c : cases) {
        h.bound = 0;
        c.set(*h.table);
        EXPECT_EQ(h.bound, c.bindsPerCell * inView) << c.name;
        EXPECT_EQ(h.box(0)->text(), "#0") << c.name;
    }
    // A batch still shows what its setters set once it ends.
    {
        const DashTableBatch batch(h.table);
        h.table->setRows(3, [](int row) { return row; });
        EXPECT_EQ(h.table->shown().size(), 40U);
    }
    EXPECT_EQ(h.table->shown().size(), 3U);
    EXPECT_EQ(h.box(3), nullptr);
    ASSERT_NE(h.box(2), nullptr);
    EXPECT_EQ(h.box(2)->text(), "#2");
}

// Columns set in a batch left the grid pointing at the columns they replaced until the batch
// ended; the body shown then moved the cell layer over them (a crash in the sessions report).
TEST(TableCells, ColumnsSetInABatchLeaveTheGridNoneOfTheOldOnes)
{
    CellHarness h(40);
    ASSERT_FALSE(h.grid()->shownColumns().empty());
    {
        const DashTableBatch batch(h.table);
        h.table->setLoading(true);
        std::vector<DashColumn> columns{rowNames()};
        columns.front().key = "renamed";
        h.table->setColumns(std::move(columns));
        const std::vector<const DashColumn *> current = h.table->visibleColumns();
        for (const DashColumn *shown : h.grid()->shownColumns())
            EXPECT_NE(std::find(current.begin(), current.end(), shown), current.end());
        h.table->setLoading(false);
    }
    QApplication::processEvents();
    ASSERT_EQ(h.grid()->shownColumns().size(), 1u);
    EXPECT_EQ(h.grid()->shownColumns().front()->key, "renamed");
    EXPECT_EQ(h.box(0), nullptr);
}

// Cells were made and bound while the page was built, before its window showed it, then bound
// again when it showed with its remembered columns.
TEST(TableCells, AHiddenTableMakesNoCellUntilItShowsThenBindsEachOnce)
{
    CellHarness h(40, Qt::LeftToRight, false);
    h.table->setLoading(true);
    h.table->setLoading(false);
    EXPECT_EQ(h.created, 0);
    EXPECT_EQ(h.bound, 0);
    EXPECT_EQ(h.grid()->cellWidgetCount(), 0);
    h.window.show();
    QApplication::processEvents();
    const int inView = h.grid()->cellWidgetCount();
    ASSERT_GT(inView, 0);
    EXPECT_EQ(h.created, inView);
    EXPECT_EQ(h.bound, inView);
    // Hidden again, new rows wait for the table to show; shown, the cells show them.
    h.window.hide();
    h.bound = 0;
    h.enabled.assign(40, true);
    h.table->setRows(40, [](int row) { return row; });
    EXPECT_EQ(h.bound, 0);
    h.window.show();
    QApplication::processEvents();
    EXPECT_EQ(h.bound, inView);
    ASSERT_NE(h.box(0), nullptr);
    EXPECT_TRUE(h.box(0)->isChecked());
}

// A page that scrolls as a whole holds its table at full height: the grid's own viewport then
// spans every row, and widgets for all of them (thousands of rows, each scroll walking them all)
// were made when only the rows the page's scroll area shows need any.
TEST(TableCells, AGridAtFullHeightInAScrollAreaMakesWidgetsForTheRowsItShows)
{
    ScrollingPage page;
    QScrollArea &area = page.area;
    QWidget *content = page.content;
    DashDataTable *table = page.table;
    int binds = 0;
    DashColumn on;
    on.key = "on";
    on.label = "On";
    on.createCell = [](QWidget *parent) { return new QCheckBox(parent); };
    on.bindCell = [&binds](QWidget *cell, int row, const DashCellContext &) {
        ++binds;
        static_cast<QCheckBox *>(cell)->setText(QStringLiteral("#%1").arg(row));
    };
    table->setColumns({on});
    constexpr int count = 400;
    page.show(count);
    DashTableGrid *grid = table->grid();
    // The grid stands at its full height: it never scrolls itself.
    ASSERT_GT(grid->viewport()->height(), count * DashTableGrid::kRowPitch);
    ASSERT_EQ(grid->verticalScrollBar()->maximum(), 0);
    const int screenful = area.viewport()->height() / DashTableGrid::kRowPitch + 2;
    EXPECT_GT(grid->cellWidgetCount(), 0);
    EXPECT_LE(grid->cellWidgetCount(), screenful);
    const auto boxAt
        = [&](int position) { return qobject_cast<QCheckBox *>(grid->cellWidget(position, "on")); };
    ASSERT_NE(boxAt(0), nullptr);
    EXPECT_EQ(boxAt(count - 1), nullptr);

    // Scrolling the page brings the rows now in view in, bound to their rows.
    binds = 0;
    const int middle = 200;
    area.verticalScrollBar()->setValue(grid->mapTo(content, QPoint(0, 0)).y()
                                       + DashTableGrid::kHeaderHeight
                                       + middle * DashTableGrid::kRowPitch);
    ASSERT_NE(boxAt(middle + 1), nullptr);
    EXPECT_EQ(boxAt(middle + 1)->text(), QStringLiteral("#%1").arg(middle + 1));
    EXPECT_TRUE(boxAt(middle + 1)->isVisible());
    EXPECT_EQ(boxAt(0), nullptr);
    EXPECT_LE(binds, screenful);
    EXPECT_LE(grid->cellWidgetCount(), 2 * screenful);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    ASSERT_NE(boxAt(count - 1), nullptr);
    EXPECT_EQ(boxAt(count - 1)->text(), QStringLiteral("#%1").arg(count - 1));
}

// New rows under a focused cell (a row menu's button after its dialog closed) rebind the cells:
// hiding the focused button sent the focus to the page's next control ("Load more"), and the
// page scrolled to it, moving the table while its cells were being placed (a crash on a cell
// just released). The focus stays in the table and the page stays where it was.
TEST(TableCells, RowsRebindUnderAFocusedCellKeepTheFocusAndThePageStill)
{
    ScrollingPage page;
    DashDataTable *table = page.table;
    const DashColumn name = rowNames();
    table->setColumns({name});
    table->setActionsCell(
        [](QWidget *parent) {
            auto *button = new QPushButton(QStringLiteral("..."), parent);
            button->setFocusPolicy(Qt::StrongFocus);
            return button;
        },
        [](QWidget *, int, const DashCellContext &) {}, 60);
    page.show(60);
    table->setLoadMore(DashLoadMore{true, false, [] {}, {}});
    QApplication::processEvents();
    page.area.activateWindow();
    QWidget *button = table->grid()->cellWidget(1, QString());
    ASSERT_NE(button, nullptr);
    button->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), button);
    const int scrolled = page.area.verticalScrollBar()->value();
    for (const int count : {61, 60}) {
        SCOPED_TRACE(count);
        table->setRows(count, [count](int row) { return row + count * 1000; });
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), table->loadMoreButton());
        EXPECT_TRUE(table->grid()->isAncestorOf(QApplication::focusWidget())
                    || QApplication::focusWidget() == table->grid());
        EXPECT_EQ(page.area.verticalScrollBar()->value(), scrolled);
    }
}

// Columns wider than the card scroll sideways. A grid at its full height in a page that scrolls
// had its bar below its last row, out of sight, and the cells of a column half scrolled out drew
// over the card's border: the bar stands at the bottom of what the page shows, inside the card,
// and the cells stop inside the border.
TEST(TableCells, ASidewaysGridAtFullHeightKeepsItsBarInSightAndItsCellsInItsCard)
{
    ScrollingPage page;
    QScrollArea &area = page.area;
    DashDataTable *table = page.table;
    std::vector<DashColumn> columns;
    for (const char *key : {"a", "b", "c"}) {
        DashColumn column;
        column.key = key;
        column.label = key;
        column.minWidth = 400;
        column.createCell = [](QWidget *parent) {
            auto *label = new QLabel(parent);
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            return label;
        };
        column.bindCell = [](QWidget *cell, int row, const DashCellContext &) {
            static_cast<QLabel *>(cell)->setText(QStringLiteral("name %1").arg(row));
        };
        columns.push_back(std::move(column));
    }
    table->setColumns(std::move(columns));
    constexpr int count = 100;
    page.show(count);
    DashTableGrid *grid = table->grid();
    ASSERT_EQ(table->body(), static_cast<QWidget *>(grid));
    ASSERT_TRUE(grid->widths().scrolls);
    ASSERT_GT(grid->height(), 2 * area.viewport()->height());

    const auto barOnPage = [&] {
        const QRect bar = grid->sidewaysBar()->geometry();
        return QRect(grid->mapTo(area.viewport(), bar.topLeft()), bar.size());
    };
    ASSERT_TRUE(grid->sidewaysBar()->isVisible());
    EXPECT_TRUE(area.viewport()->rect().contains(barOnPage()));
    EXPECT_GE(barOnPage().bottom(), area.viewport()->height() - 2);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(area.viewport()->rect().contains(barOnPage()));
    EXPECT_EQ(grid->sidewaysBar()->geometry().bottom(), grid->viewport()->height() - 2);

    // Half-way across, the cells of the column cut at the grid's edge stop inside its border.
    grid->sidewaysBar()->setValue(200);
    QApplication::processEvents();
    const QRegion mask = grid->cellLayer()->mask();
    const int y = (count - 1) * DashTableGrid::kRowPitch - grid->cellLayer()->geometry().top()
                  + DashTableGrid::kHeaderHeight + DashTableGrid::kRowHeight / 2;
    ASSERT_NE(grid->cellWidget(count - 1, "a"), nullptr);
    EXPECT_FALSE(mask.contains(QPoint(0, y)));
    EXPECT_FALSE(mask.contains(QPoint(grid->viewport()->width() - 1, y)));
}

// Widget cells that widen to their content: measuring bound a throwaway cell per row (the
// widest 64 of thousands), the longest turn of a list page's opening. A widget column that does
// not reckon its width is fitted to its text in the column's font, and only rows in view are
// bound.
TEST(TableCells, AWidgetColumnIsFittedToItsTextWithoutBindingRowsOutOfView)
{
    QWidget window;
    window.resize(1200, 600);
    auto *table = new DashDataTable(&window);
    table->setGeometry(0, 0, 1200, 600);
    constexpr int count = 3000;
    constexpr int widest = 1777;
    const auto nameOf = [](int row) {
        return row == widest ? QStringLiteral("A much, much longer name than any other")
                             : QStringLiteral("Name %1").arg(row % 97);
    };
    std::set<int> bound;
    DashColumn name;
    name.key = "name";
    name.label = "Name";
    name.value = nameOf;
    name.fitContentUpTo = 1000;
    name.createCell = [](QWidget *parent) { return new QLabel(parent); };
    name.bindCell = [&](QWidget *cell, int row, const DashCellContext &) {
        bound.insert(row);
        static_cast<QLabel *>(cell)->setText(nameOf(row));
    };
    DashColumn other;
    other.key = "other";
    other.label = "Other";
    other.value = [](int row) { return QString::number(row); };
    table->setColumns({name, other});
    table->setLoadMore(DashLoadMore{false, false, {}, {}});
    table->setRows(count, [](int row) { return row; });
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(bound.contains(widest));
    EXPECT_LT(bound.size(), 20u);
    const QFontMetricsF metrics(velto::design::DashType::body().font());
    EXPECT_GE(table->grid()->widths().widths[0], metrics.horizontalAdvance(nameOf(widest)));
}

// A money column at the table's last place read "EGP 201…" at 900 wide: a figure stands whole,
// the wide text column narrows first and, with no room left, the table scrolls.
TEST(TableCells, AFigureIsNeverCut)
{
    const QString money = QStringLiteral("EGP 201,450.75");
    const QFontMetricsF mono(velto::design::DashType::mono().font());
    for (const int width : {900, 420}) {
        SCOPED_TRACE(width);
        QWidget window;
        window.resize(width, 400);
        auto *table = new DashDataTable(&window);
        table->setGeometry(0, 0, width, 400);
        std::vector<DashColumn> columns;
        for (const char *key : {"channel", "orders", "revenue", "average"}) {
            DashColumn column;
            column.key = QString::fromLatin1(key);
            column.label = column.key;
            const bool text = column.key == u"channel";
            column.numeric = !text;
            column.flex = text ? 4 : 1;
            column.minWidth = text ? 160 : 60;
            column.value = [text, money](int) { return text ? QStringLiteral("Delivery") : money; };
            columns.push_back(column);
        }
        table->setColumns(columns);
        table->setLoadMore(DashLoadMore{false, false, {}, {}});
        table->setRows(3, [](int row) { return row; });
        window.show();
        QApplication::processEvents();
        const DashTableWidths &widths = table->grid()->widths();
        ASSERT_EQ(widths.widths.size(), 4u);
        for (std::size_t i = 1; i < 4; ++i)
            EXPECT_GE(widths.widths[i] - 2 * velto::design::VeltoSpace::lg,
                      mono.horizontalAdvance(money) - 0.5);
        // Beside three whole figures the narrow table cannot hold the rest: it scrolls.
        EXPECT_EQ(widths.scrolls, width < 600);
    }
}

// Cells of buttons are fitted to the kit's buttons without one being made for a row.
TEST(TableCells, AButtonsWidthIsReckonedAsTheButtonAsksForIt)
{
    for (const DashButtonSize size : {DashButtonSize::Compact, DashButtonSize::Regular}) {
        DashButton button(QStringLiteral("Receive remaining"));
        button.setIcon(QStringLiteral("package-check"));
        button.setButtonSize(size);
        EXPECT_EQ(dashButtonWidth(QStringLiteral("Receive remaining"),
                                  QStringLiteral("package-check"), size),
                  button.sizeHint().width());
    }
    velto::design::VeltoClippedText label(QStringLiteral("Harbor Wholesale"));
    label.setTextStyle(velto::design::DashType::bodyStrong());
    EXPECT_EQ(
        dashTextWidth(QStringLiteral("Harbor Wholesale"), velto::design::DashType::bodyStrong()),
        label.sizeHint().width());
}

// A column that reckons its cells' widths is fitted on every row, the widest past the first 64
// included, without a cell bound for rows out of view.
TEST(TableCells, ReckonedWidgetCellsAreFittedWithoutBinding)
{
    QWidget window;
    window.resize(1200, 600);
    auto *table = new DashDataTable(&window);
    table->setGeometry(0, 0, 1200, 600);
    constexpr int count = 500;
    constexpr int widest = 431;
    std::set<int> bound;
    DashColumn name;
    name.key = "name";
    name.label = "Name";
    // The texts rank the widest row last: only the reckoning finds it.
    name.value = [](int row) { return QStringLiteral("Name %1").arg(row); };
    name.fitContentUpTo = 1000;
    name.createCell = [](QWidget *parent) { return new QLabel(parent); };
    name.bindCell = [&](QWidget *cell, int row, const DashCellContext &) {
        bound.insert(row);
        static_cast<QLabel *>(cell)->setText(QString::number(row));
    };
    name.cellWidth = [](int row, QWidget *parent) {
        EXPECT_NE(parent, nullptr);
        return row == widest ? 600.0 : 40.0;
    };
    DashColumn other;
    other.key = "other";
    other.label = "Other";
    other.value = [](int row) { return QString::number(row); };
    table->setColumns({name, other});
    table->setLoadMore(DashLoadMore{false, false, {}, {}});
    table->setRows(count, [](int row) { return row; });
    window.show();
    QApplication::processEvents();
    EXPECT_GE(table->grid()->widths().widths[0], 600);
    EXPECT_FALSE(bound.contains(widest));
    EXPECT_LT(bound.size(), 64u);
}

TEST(TableCells, RecycledWidgetShowsItsNewRowNotTheOldOne)
{
    CellHarness h(500);
    QCheckBox *first = h.box(0);
    ASSERT_NE(first, nullptr);
    first->click();
    EXPECT_TRUE(h.enabled[0]);
    h.grid()->verticalScrollBar()->setValue(DashTableGrid::kRowPitch * 100);
    // Whatever widget now stands for row 100 must not carry row 0's checked state.
    QCheckBox *hundred = h.box(100);
    ASSERT_NE(hundred, nullptr);
    EXPECT_FALSE(hundred->isChecked());
    hundred->click();
    EXPECT_TRUE(h.enabled[100]);
    h.grid()->verticalScrollBar()->setValue(0);
    ASSERT_NE(h.box(0), nullptr);
    EXPECT_TRUE(h.box(0)->isChecked());
    EXPECT_EQ(h.box(0)->text(), "#0");
}

TEST(TableCells, WidgetsSitInTheirColumnAndMirror)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "ltr" : "rtl");
        CellHarness h(20, direction);
        QCheckBox *box = h.box(2);
        ASSERT_NE(box, nullptr);
        const QRectF column = h.grid()->columnRect(1);
        const double viewWidth = h.grid()->viewport()->width();
        const QRect geometry = box->geometry();
        const double start = direction == Qt::LeftToRight
                                 ? column.left()
                                 : viewWidth - column.left() - column.width();
        EXPECT_GE(geometry.left(), start + 11);
        EXPECT_LE(geometry.right(), start + column.width() - 11);
        // Row 2, below the header layer's top, vertically inside its 56-pixel row.
        const int top = 2 * DashTableGrid::kRowPitch;
        EXPECT_GE(geometry.top(), top);
        EXPECT_LE(geometry.bottom(), top + DashTableGrid::kRowHeight);
    }
}

TEST(TableCells, NewRowsRebindAndFewerRowsReturnWidgets)
{
    CellHarness h(50);
    h.enabled.assign(50, true);
    h.table->setRows(3, [](int row) { return row + 1000; });
    QApplication::processEvents();
    ASSERT_NE(h.box(0), nullptr);
    EXPECT_TRUE(h.box(0)->isChecked());
    EXPECT_EQ(h.box(3), nullptr);
    int shown = 0;
    for (QCheckBox *box : h.grid()->cellLayer()->findChildren<QCheckBox *>())
        shown += box->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    h.table->setLoading(true);
    EXPECT_FALSE(h.grid()->cellLayer()->isVisible());
}

// Rows shown after a load: the layer comes up with every cell of the rows in view shown in it,
// and its mask is their boxes together, so each cell takes its clicks and the rest of the row
// reaches the grid.
TEST(TableCells, RowsShownAfterALoadShowEveryCellAndMaskTheirBoxes)
{
    CellHarness h(40);
    h.table->setLoading(true);
    QApplication::processEvents();
    ASSERT_FALSE(h.grid()->cellLayer()->isVisible());
    h.table->setLoading(false);
    h.table->setRows(30, [](int row) { return row; });
    QApplication::processEvents();
    QWidget *layer = h.grid()->cellLayer();
    ASSERT_TRUE(layer->isVisible());
    QRegion boxes;
    int shown = 0;
    for (int position = 0; QCheckBox *box = h.box(position); ++position) {
        SCOPED_TRACE(position);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("#%1").arg(position));
        EXPECT_EQ(layer->childAt(box->geometry().center()), box);
        boxes += box->geometry();
        ++shown;
    }
    EXPECT_GT(shown, 4);
    EXPECT_EQ(layer->mask(), boxes);
}

TEST(TableCells, WidgetsABindAddsToAShownCellTakeTheirHeight)
{
    // The deals' status cell: pills made by each bind in a column with margins. Bound while the
    // table was on screen, they were still hidden when the cell was measured, so the cell was its
    // margins tall and no pill was seen.
    QWidget window;
    window.resize(900, 600);
    auto *table = new DashDataTable(&window);
    table->setGeometry(0, 0, 900, 600);
    const DashColumn name = rowNames();
    DashColumn status;
    status.key = "status";
    status.label = "Status";
    status.width = 160;
    status.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 4, 0, 4);
        return cell;
    };
    status.bindCell = [](QWidget *cell, int row, const DashCellContext &) {
        dashClearCell(cell);
        auto *pill = new QLabel(QStringLiteral("Active %1").arg(row), cell);
        pill->setFixedHeight(22);
        cell->layout()->addWidget(pill);
    };
    table->setColumns({name, status});
    table->setLoadMore(DashLoadMore{false, false, {}, {}});
    window.show();
    QApplication::processEvents();
    for (const int count : {3, 4}) {
        SCOPED_TRACE(count);
        table->setRows(count, [](int row) { return row; });
        QApplication::processEvents();
        QWidget *cell = table->grid()->cellWidget(1, "status");
        ASSERT_NE(cell, nullptr);
        auto *pill = cell->findChild<QLabel *>();
        ASSERT_NE(pill, nullptr);
        EXPECT_TRUE(pill->isVisible());
        EXPECT_GE(cell->height(), 30);
        EXPECT_EQ(pill->height(), 22);
    }
}

TEST(TableCells, ActionsCellIsAWidgetAtTheRowEnd)
{
    CellHarness h(10);
    int tapped = -1;
    h.table->setActionsCell(
        [](QWidget *parent) {
            auto *button = new QPushButton(parent);
            button->setFixedSize(40, 32);
            return button;
        },
        [&tapped](QWidget *cell, int row, const DashCellContext &) {
            auto *button = static_cast<QPushButton *>(cell);
            QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
            QObject::connect(button, &QPushButton::clicked, [&tapped, row] { tapped = row; });
        },
        60);
    QApplication::processEvents();
    auto *button = qobject_cast<QPushButton *>(h.grid()->cellWidget(4, QString()));
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(button->geometry().right(), h.grid()->viewport()->width() - 8, 2);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(tapped, 4);
}

// A bind that empties its cell while one of the cell's own widgets is handling a press must not
// delete that widget under it, yet nothing may find the old widgets in the cell afterwards.
TEST(TableCells, ClearingACellTakesItsWidgetsOutAtOnceAndDeletesThemLater)
{
    QWidget cell;
    auto *layout = new QHBoxLayout(&cell);
    QPointer<QPushButton> pressed = new QPushButton(QStringLiteral("open"), &cell);
    pressed->setObjectName(QStringLiteral("old"));
    layout->addWidget(pressed);
    layout->addWidget(new QLabel(QStringLiteral("label"), &cell));
    layout->addStretch(1);
    bool emptiedDuringPress = false;
    QObject::connect(pressed, &QPushButton::clicked, [&] {
        dashClearCell(&cell);
        emptiedDuringPress = layout->count() == 0;
        // Still alive while its own handler runs.
        pressed->setText(QStringLiteral("still here"));
    });
    pressed->click();
    EXPECT_TRUE(emptiedDuringPress);
    EXPECT_EQ(cell.findChild<QWidget *>(QStringLiteral("old")), nullptr);
    EXPECT_TRUE(cell.findChildren<QWidget *>().isEmpty());
    ASSERT_FALSE(pressed.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pressed.isNull());
    dashClearCell(&cell); // an empty cell stays empty
    dashClearCell(nullptr);
    EXPECT_EQ(layout->count(), 0);
}

// A cell whose content stands in a nested layout (lines under a row) loses those widgets too;
// they had stayed on screen under the next binding's content.
TEST(TableCells, ClearingACellTakesTheWidgetsOfItsNestedLayouts)
{
    QWidget cell;
    auto *row = new QHBoxLayout(&cell);
    auto *lines = new QVBoxLayout;
    row->addLayout(lines);
    QPointer<QLabel> inner = new QLabel(QStringLiteral("inner"), &cell);
    lines->addWidget(inner);
    auto *deeper = new QHBoxLayout;
    lines->addLayout(deeper);
    QPointer<QLabel> deepest = new QLabel(QStringLiteral("deepest"), &cell);
    deeper->addWidget(deepest);
    dashClearCell(&cell);
    EXPECT_EQ(row->count(), 0);
    EXPECT_TRUE(cell.findChildren<QWidget *>().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(inner.isNull());
    EXPECT_TRUE(deepest.isNull());
}

// One row of a phone-wide table, the first column its card's title.
class TablePhoneFields : public ::testing::Test
{
protected:
    static DashColumn titleColumn(const char *key, const QString &value)
    {
        DashColumn title;
        title.key = key;
        title.label = key;
        title.phoneRole = DashPhoneRole::Title;
        title.value = [value](int) { return value; };
        return title;
    }

    // A field under the title, valued as its title is unless the caller says otherwise.
    static DashColumn fieldColumn(const DashColumn &title, const char *key)
    {
        DashColumn field = title;
        field.key = key;
        field.label = key;
        field.phoneRole = DashPhoneRole::Auto;
        return field;
    }

    // Shows the row in a window of that direction and hands back its one card.
    QWidget *showRow(std::vector<DashColumn> columns,
                     Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        m_window.setLayoutDirection(direction);
        m_window.resize(420, 900);
        m_table = new DashDataTable(&m_window);
        m_table->setGeometry(0, 0, 420, 900);
        m_table->setColumns(std::move(columns));
        m_table->setRows(1, [](int row) { return row; });
        m_window.show();
        QApplication::processEvents();
        return m_table->phoneCards().size() == 1 ? m_table->phoneCards()[0] : nullptr;
    }

    // The card's field of the column: the widget beside its label.
    static QWidget *fieldCell(QWidget *card, const char *key)
    {
        auto *field
            = card->findChild<QWidget *>(QStringLiteral("dashPhoneField:") + QLatin1String(key));
        QWidget *cell = nullptr;
        if (field) {
            for (QWidget *child : field->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!qobject_cast<QLabel *>(child))
                    cell = child;
        }
        return cell;
    }

    QWidget m_window;
    DashDataTable *m_table = nullptr;
};

// A single purchase order at 700 was a card the viewport's height: a lone card keeps its own
// height in a tall table.
TEST_F(TablePhoneFields, ALoneCardKeepsItsOwnHeight)
{
    const DashColumn title = titleColumn("name", QStringLiteral("PO-1041"));
    QWidget *card = showRow({title, fieldColumn(title, "supplier")});
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->height(), card->sizeHint().height());
    EXPECT_LT(card->height(), 450);
}

// A phone on a right-to-left card reads in its own order.
TEST_F(TablePhoneFields, APhoneReadsLeftToRightOnARightToLeftCard)
{
    const DashColumn title = titleColumn("name", QStringLiteral("كريم"));
    DashColumn phone = fieldColumn(title, "phone");
    phone.value = [](int) { return QStringLiteral("+20 118 068 8787"); };
    QWidget *card = showRow({title, phone}, Qt::RightToLeft);
    ASSERT_NE(card, nullptr);
    auto *field = card->findChild<QWidget *>("dashPhoneField:phone");
    ASSERT_NE(field, nullptr);
    bool found = false;
    // The clipped text has no meta-object of its own, so findChildren would hand back any label.
    for (auto *widget : field->findChildren<QWidget *>()) {
        auto *text = dynamic_cast<velto::design::VeltoClippedText *>(widget);
        if (!text)
            continue;
        if (text->text() != QLatin1String("+20 118 068 8787"))
            continue;
        found = true;
        EXPECT_EQ(text->textDirection(), Qt::LeftToRight);
    }
    EXPECT_TRUE(found);
}

// Two fields side by side start at the same height when one value is taller (a 44-high link
// beside a line of text); the shorter one had been centred in the row.
TEST_F(TablePhoneFields, FieldsOfARowLineUpAtTheTop)
{
    const DashColumn title = titleColumn("ref", QStringLiteral("R"));
    const DashColumn date = fieldColumn(title, "date");
    DashColumn tall = fieldColumn(title, "tall");
    tall.createCell = [](QWidget *parent) {
        auto *cell = new QLabel(QStringLiteral("tall"), parent);
        cell->setFixedHeight(44);
        return cell;
    };
    tall.bindCell = [](QWidget *, int, const DashCellContext &) {};
    QWidget *card = showRow({title, date, tall});
    ASSERT_NE(card, nullptr);
    auto *left = card->findChild<QWidget *>("dashPhoneField:date");
    auto *right = card->findChild<QWidget *>("dashPhoneField:tall");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->mapTo(card, QPoint()).y(), right->mapTo(card, QPoint()).y());
    // The shorter field keeps its own height, its label on top, rather than being spread over
    // the taller one's.
    EXPECT_LT(left->height(), right->height());
    auto *label = left->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->height(), label->sizeHint().height());
}

// A card lays its fields out at their hinted widths: a painted figure had none, so the card
// showed its label over nothing.
TEST_F(TablePhoneFields, APaintedFigureHasTheWidthOfItsText)
{
    const DashColumn title = titleColumn("item", QStringLiteral("Latte"));
    DashColumn revenue = fieldColumn(title, "revenue");
    revenue.numeric = true;
    revenue.value = [](int) { return QStringLiteral("EGP 83,455.00"); };
    int painted = 0;
    revenue.paint
        = [&painted](QPainter &painter, const QRectF &rect, int, const DashCellContext &) {
              if (rect.width() > 0)
                  ++painted;
              painter.drawText(rect, QStringLiteral("EGP 83,455.00"));
          };
    QWidget *card = showRow({title, revenue});
    ASSERT_NE(card, nullptr);
    QWidget *cell = fieldCell(card, "revenue");
    ASSERT_NE(cell, nullptr);
    const QFontMetricsF metrics(velto::design::DashType::mono().font());
    EXPECT_GE(cell->width(), int(metrics.horizontalAdvance(QStringLiteral("EGP 83,455.00"))));
    QImage image(cell->size(), QImage::Format_ARGB32_Premultiplied);
    cell->render(&image);
    EXPECT_GT(painted, 0);
}

// A painter may draw its text in another font than the column's (a phone number in a larger mono
// face): the field was as wide as the text in the column's font, and the number showed cut.
TEST_F(TablePhoneFields, APaintedCellThatSaysItsWidthGetsThatRoom)
{
    const DashColumn title = titleColumn("name", QStringLiteral("Farida"));
    const QString number = QStringLiteral("+20 100 123 4567");
    QFont wide = velto::design::DashType::mono().font();
    wide.setPixelSize(20);
    const double needed = QFontMetricsF(wide).horizontalAdvance(number);
    DashColumn phone = fieldColumn(title, "phone");
    phone.value = [number](int) { return number; };
    phone.paint
        = [number, wide](QPainter &painter, const QRectF &rect, int, const DashCellContext &) {
              painter.setFont(wide);
              painter.drawText(rect, number);
          };
    phone.paintedWidth = [needed](int) { return needed; };
    QWidget *card = showRow({title, phone});
    ASSERT_NE(card, nullptr);
    QWidget *cell = fieldCell(card, "phone");
    ASSERT_NE(cell, nullptr);
    EXPECT_GE(cell->width(), int(std::ceil(needed)));
    EXPECT_GT(needed,
              QFontMetricsF(velto::design::DashType::body().font()).horizontalAdvance(number));
}

// Two painted lines (a name over its shift) had a line's height on a card and were drawn over
// the card's other fields.
TEST_F(TablePhoneFields, APaintedCellThatSaysItsHeightGetsThatRoom)
{
    const DashColumn title = titleColumn("ref", QStringLiteral("R"));
    DashColumn name = fieldColumn(title, "name");
    name.paint = [](QPainter &, const QRectF &, int, const DashCellContext &) {};
    name.paintedHeight = [](int) { return 37.5; };
    QWidget *card = showRow({title, name});
    ASSERT_NE(card, nullptr);
    QWidget *field = fieldCell(card, "name");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->height(), 38);
}

TEST(TablePhoneCards, RolesPickTitleAndFields)
{
    QWidget window;
    window.resize(700, 900);
    auto *table = new DashDataTable(&window);
    table->setGeometry(0, 0, 700, 900);
    auto column = [](const char *key, DashPhoneRole role, bool numeric = false) {
        DashColumn c;
        c.key = key;
        c.label = key;
        c.phoneRole = role;
        c.numeric = numeric;
        c.align = numeric ? std::optional<DashAlign>(DashAlign::End) : std::nullopt;
        c.value = [key](int row) { return QStringLiteral("%1 %2").arg(key).arg(row); };
        return c;
    };
    table->setColumns({column("status", DashPhoneRole::Auto), column("name", DashPhoneRole::Title),
                       column("total", DashPhoneRole::Auto, true),
                       column("notes", DashPhoneRole::Hidden)});
    table->setRows(3, [](int row) { return row; });
    window.show();
    QApplication::processEvents();
    ASSERT_NE(table->phoneList(), nullptr);
    EXPECT_FALSE(table->grid()->isVisible());
    ASSERT_EQ(table->phoneCards().size(), 3u);
    auto [title, fields] = table->phoneLayout();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->key, "name");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->key, "status");
    EXPECT_EQ(fields[1]->key, "total");
    QWidget *card = table->phoneCards()[1];
    EXPECT_NE(card->findChild<QWidget *>("dashPhoneField:total"), nullptr);
    EXPECT_EQ(card->findChild<QWidget *>("dashPhoneField:notes"), nullptr);
    // Without a title role the first shown column heads the card and is not repeated.
    table->setColumns(
        {column("status", DashPhoneRole::Auto), column("total", DashPhoneRole::Auto, true)});
    std::tie(title, fields) = table->phoneLayout();
    EXPECT_EQ(title->key, "status");
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->key, "total");
    // Everything hidden: an empty heading and no fields.
    table->setColumns({column("notes", DashPhoneRole::Hidden)});
    std::tie(title, fields) = table->phoneLayout();
    EXPECT_EQ(title, nullptr);
    EXPECT_TRUE(fields.empty());
    // Loading shows four placeholders whatever the page size.
    table->setPageSize(25);
    table->setLoading(true);
    EXPECT_EQ(table->phoneCards().size(), 4u);
    // A wide window goes back to the grid.
    table->setLoading(false);
    window.resize(1200, 900);
    table->setGeometry(0, 0, 1200, 900);
    QApplication::processEvents();
    EXPECT_EQ(table->phoneList(), nullptr);
    EXPECT_TRUE(table->grid()->isVisible());
}

// A page is built, rows and all, before it is placed in its window, and until then its own width
// reads as a phone's: the cards made then were thrown away when a wide window showed the grid.
TEST(TablePhoneCards, NoCardIsMadeBeforeTheWindowPicksTheLayout)
{
    struct Case
    {
        const char *name;
        int width;
        bool cards;
    };
    const Case cases[] = {{"a desktop window", 1200, false}, {"a phone window", 420, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int made = 0;
        auto *page = new QWidget;
        auto *table = new DashDataTable;
        (new QVBoxLayout(page))->addWidget(table);
        const DashColumn name = rowNames();
        table->setColumns({name});
        table->setPhoneCard([&made](int row) {
            ++made;
            return new QLabel(QStringLiteral("Row %1").arg(row));
        });
        table->setRows(5, [](int row) { return row; });
        EXPECT_EQ(made, 0);
        QWidget window;
        window.resize(c.width, 900);
        (new QVBoxLayout(&window))->addWidget(page);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(table->phoneList() != nullptr, c.cards);
        EXPECT_EQ(table->grid()->isVisible(), !c.cards);
        EXPECT_EQ(made, c.cards ? 5 : 0);
        EXPECT_EQ(table->phoneCards().size(), c.cards ? 5u : 0u);
    }
}

// A row's buttons are touch targets that cannot be shorter: the cell holding them is as tall as
// they are and stands inside its row, where the row's padding cut their bottom edge.
TEST(TableCells, ARowsButtonsStandWholeInsideTheirRow)
{
    QWidget window;
    window.resize(800, 400);
    auto *table = new DashDataTable(&window);
    table->setGeometry(0, 0, 800, 400);
    const DashColumn name = rowNames();
    DashColumn actions;
    actions.key = "actions";
    actions.minWidth = 120;
    actions.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new DashIconButton(QStringLiteral("pencil"), QStringLiteral("Edit")));
        line->addWidget(new DashIconButton(QStringLiteral("trash-2"), QStringLiteral("Delete")));
        return cell;
    };
    actions.bindCell = [](QWidget *, int, const DashCellContext &) {};
    table->setColumns({name, actions});
    table->setRows(3, [](int row) { return QVariant(row); });
    window.show();
    QApplication::processEvents();
    DashTableGrid *grid = table->grid();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        QWidget *cell = grid->cellWidget(row, "actions");
        ASSERT_NE(cell, nullptr);
        const int rowTop = row * DashTableGrid::kRowPitch + DashTableGrid::kHeaderHeight
                           - grid->cellLayer()->geometry().top();
        EXPECT_GE(cell->geometry().top(), rowTop);
        EXPECT_LE(cell->geometry().bottom(), rowTop + DashTableGrid::kRowHeight - 1);
        for (auto *button : cell->findChildren<DashIconButton *>())
            EXPECT_TRUE(cell->rect().contains(button->geometry()));
    }
}

// A painted cell's press target takes a press made and let go on it, in place of the row's tap;
// a press anywhere else in the row stays the row's, and the cell's hint names what is under the
// pointer. A column fitted to its content asks for the width the cell says it paints.
TEST(TablePaintedCells, APressTargetTakesItsPressAndTheCellItsWidthAndHint)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(1000, 500);
        auto *table = new DashDataTable(&window);
        table->setGeometry(0, 0, 1000, 500);
        constexpr double kTarget = 80;
        std::vector<int> pressed;
        std::vector<int> tapped;
        DashColumn name;
        name.key = "name";
        name.label = "Name";
        name.value = [](int row) { return QStringLiteral("Name %1").arg(row); };
        name.paint = [](QPainter &, const QRectF &, int, const DashCellContext &) {};
        name.paintedWidth = [](int row) { return row == 1 ? 300.0 : 20.0; };
        name.fitContentUpTo = 1000;
        // Row 2 has no target.
        name.pressArea = [](int row, const QRectF &cell, bool rtl) {
            if (row == 2)
                return QRectF();
            return QRectF(rtl ? cell.right() - kTarget : cell.left(), cell.top(), kTarget,
                          cell.height());
        };
        name.onPress = [&](int row) { pressed.push_back(row); };
        name.hint = [](int row, const QRectF &cell, const QPointF &point, bool rtl) {
            const bool start
                = rtl ? point.x() > cell.right() - kTarget : point.x() < cell.left() + kTarget;
            return start ? QStringLiteral("hint %1").arg(row) : QString();
        };
        DashColumn other;
        other.key = "other";
        other.label = "Other";
        other.value = [](int row) { return QString::number(row); };
        table->setColumns({name, other});
        table->setRows(3, [](int row) { return row; });
        table->setOnRowTap([&](int row) { tapped.push_back(row); });
        window.show();
        QApplication::processEvents();
        DashTableGrid *grid = table->grid();
        EXPECT_GE(grid->widths().widths[0], 300);
        const bool rtl = direction == Qt::RightToLeft;
        const int viewWidth = grid->viewport()->width();
        const auto rowY = [](int row) {
            return DashTableGrid::kHeaderHeight + row * DashTableGrid::kRowPitch
                   + DashTableGrid::kRowHeight / 2;
        };
        // From the cell's start edge, inside its padding.
        const auto at = [&](int row, double fromStart) {
            const double x
                = velto::design::VeltoSpace::md + velto::design::VeltoSpace::lg + fromStart;
            return QPoint(int(rtl ? viewWidth - x : x), rowY(row));
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(0, 10));
        EXPECT_EQ(pressed, std::vector<int>{0});
        EXPECT_TRUE(tapped.empty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(0, kTarget + 40));
        EXPECT_EQ(tapped, std::vector<int>{0});
        // No target on the row: the row's tap.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(2, 10));
        EXPECT_EQ(tapped, (std::vector<int>{0, 2}));
        // Let go off the target: nothing.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at(1, 10));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at(1, kTarget + 40));
        EXPECT_EQ(pressed, std::vector<int>{0});
        EXPECT_EQ(tapped, (std::vector<int>{0, 2}));
        // The hint of what is under the pointer, and none past it.
        const auto hintAt = [&](QPoint point) {
            QHelpEvent help(QEvent::ToolTip, point, grid->viewport()->mapToGlobal(point));
            QApplication::sendEvent(grid->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        EXPECT_EQ(hintAt(at(1, kTarget + 40)), QString());
        EXPECT_EQ(hintAt(at(1, 10)), QStringLiteral("hint 1"));
        QToolTip::hideText();
    }
}

// A column fitted to the two-line width of its texts shows each whole on at most two lines, and
// that width is the least: two pixels less and the text no longer fits two lines (it ends in an
// ellipsis, the whole text its hint). A text without a place to break is its one-line width.
TEST(TableCells, TextsShowWholeOnTwoLinesAtTheirTwoLineWidth)
{
    struct Row
    {
        const char *name;
        QString text;
        int lines;
        // Two pixels less, the second line is cut short.
        bool tight;
    };
    const Row rows[] = {
        {"one word", QStringLiteral("Sugar"), 1, false},
        {"times", QStringLiteral("Mon, Tue, Wed, Thu, Fri · 12:00–16:00 · All branches"), 2, true},
        {"dates", QStringLiteral("Every day · 2026-06-01 to 2026-08-31 · All branches"), 2, true},
        {"arabic", QStringLiteral("اشترِ 1 واحصل على 1 بخصم 50٪"), 2, true},
        // The long word bounds the width, the short one on the second line; narrower, the long
        // word itself is broken.
        {"long word", QStringLiteral("Extraordinarilylongname pot"), 2, false},
    };
    const velto::design::VeltoTextStyle style = velto::design::DashType::body();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const double width = dashTwoLineWidth(row.text, style.font());
        EXPECT_LE(width, std::ceil(QFontMetricsF(style.font()).horizontalAdvance(row.text)) + 1);
        QWidget host;
        auto *lines = new DashCellLines(row.text, style, &host);
        host.show();
        lines->setLayoutDirection(row.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        lines->resize(int(width), lines->heightForWidth(int(width)));
        EXPECT_FALSE(lines->isCut());
        EXPECT_EQ(lines->shownLines().size(), row.lines);
        EXPECT_EQ(lines->shownLines().join(QLatin1Char(' ')), row.text);
        lines->resize(int(width) - 2, lines->height());
        EXPECT_NE(lines->shownLines().join(QLatin1Char(' ')), row.text);
        if (!row.tight)
            continue;
        EXPECT_TRUE(lines->isCut());
        EXPECT_TRUE(lines->shownLines().back().endsWith(QChar(0x2026)));
    }
}

// A figure cell whose text changes after it was placed (a value set after its bind, a figure that
// settles later) is placed again at its new width, at the column's end, the next turn: grown, it
// is not cut; shrunk, it is not left wide; changed while the table was hidden, it is placed when
// the table shows. A text longer than the column stays inside it. A plain label asks the layer
// for room itself; a label in a cell's layout asks through that layout.
TEST(TableCells, AFigureWhoseTextChangesAfterPlacingIsPlacedAgain)
{
    const QString shortText = QStringLiteral("7");
    const QString longText = QStringLiteral("1,370,000 ml");
    const QString overlong = QStringLiteral("1,370,000,000,000,000,000,000 ml");
    struct Case
    {
        const char *name;
        QString before;
        QString after;
        bool whileHidden;
    };
    const Case cases[] = {
        {"grows", shortText, longText, false},
        {"shrinks", longText, shortText, false},
        {"grows while hidden", shortText, longText, true},
        {"shrinks while hidden", longText, shortText, true},
        {"outgrows its column", shortText, overlong, false},
    };
    constexpr int kColumnWidth = 160;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (const bool nested : {false, true})
            for (const Case &test : cases) {
                SCOPED_TRACE(testing::Message()
                             << test.name << (direction == Qt::LeftToRight ? " ltr" : " rtl")
                             << (nested ? " in a layout" : " label"));
                QWidget window;
                window.setLayoutDirection(direction);
                window.resize(900, 600);
                auto *table = new DashDataTable(&window);
                table->setGeometry(0, 0, 900, 600);
                const DashColumn name = rowNames();
                DashColumn figure;
                figure.key = "figure";
                figure.label = "On hand";
                figure.width = kColumnWidth;
                figure.align = DashAlign::End;
                figure.createCell = [nested](QWidget *parent) -> QWidget * {
                    if (!nested)
                        return new QLabel(parent);
                    auto *cell = new QWidget(parent);
                    auto *line = new QHBoxLayout(cell);
                    line->setContentsMargins(0, 0, 0, 0);
                    line->addWidget(new QLabel(cell));
                    return cell;
                };
                const QString before = test.before;
                figure.bindCell = [before](QWidget *cell, int, const DashCellContext &) {
                    auto *label = qobject_cast<QLabel *>(cell);
                    (label ? label : cell->findChild<QLabel *>())->setText(before);
                };
                table->setColumns({name, figure});
                table->setLoadMore(DashLoadMore{false, false, {}, {}});
                table->setRows(5, [](int row) { return row; });
                window.show();
                QApplication::processEvents();
                DashTableGrid *grid = table->grid();
                QWidget *cell = grid->cellWidget(2, "figure");
                ASSERT_NE(cell, nullptr);
                auto *label = qobject_cast<QLabel *>(cell);
                label = label ? label : cell->findChild<QLabel *>();
                ASSERT_NE(label, nullptr);
                const QRect placed = cell->geometry();
                const QRect neighbour = grid->cellWidget(1, "figure")->geometry();

                if (test.whileHidden)
                    window.hide();
                label->setText(test.after);
                QApplication::processEvents();
                if (test.whileHidden) {
                    window.show();
                    QApplication::processEvents();
                }
                QApplication::processEvents();

                const QRectF column = grid->columnRect(1);
                const int cellWidth = int(column.width()) - 2 * velto::design::VeltoSpace::lg;
                const int wanted = std::min(cell->sizeHint().width(), cellWidth);
                EXPECT_EQ(cell->width(), wanted);
                if (test.after != overlong) {
                    EXPECT_GE(label->width(), label->sizeHint().width());
                }
                // Still at the column's end, in its row, and inside the layer's mask.
                const double viewWidth = grid->viewport()->width();
                const double start = direction == Qt::LeftToRight
                                         ? column.left()
                                         : viewWidth - column.left() - column.width();
                const QRect now = cell->geometry();
                EXPECT_EQ(direction == Qt::LeftToRight ? now.right() : now.left(),
                          direction == Qt::LeftToRight ? placed.right() : placed.left());
                EXPECT_GE(now.left(), start + velto::design::VeltoSpace::lg - 1);
                EXPECT_LE(now.right(), start + column.width() - velto::design::VeltoSpace::lg);
                EXPECT_EQ(now.top(), placed.top());
                EXPECT_TRUE(QRegion(now).subtracted(grid->cellLayer()->mask()).isEmpty());
                // The rows whose text did not change stay where they were.
                EXPECT_EQ(grid->cellWidget(1, "figure")->geometry(), neighbour);
            }
}
