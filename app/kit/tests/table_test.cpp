#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/page_storage.h"
#include "kit/foundation/popover.h"
#include "kit/pagination.h"
#include "kit/table.h"

#include "design/clipped_text.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace velto::kit;

namespace {

DashColumn flexColumn(const QString &key, int flex, double minWidth)
{
    DashColumn column;
    column.key = key;
    column.label = key;
    column.flex = flex;
    column.minWidth = minWidth;
    return column;
}

struct Rows
{
    QStringList names;
    QStringList totals;
};

struct TableHarness
{
    QWidget window;
    DashDataTable *table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<DashPageBucket> bucket = std::make_shared<DashPageBucket>();

    explicit TableHarness(int count = 21, bool withBucket = true)
    {
        window.resize(1024, 1400);
        if (withBucket)
            DashPageStorage::install(&window, bucket);
        table = new DashDataTable(&window);
        table->resize(1000, 1300);
        DashColumn name;
        name.key = "name";
        name.label = "Name";
        name.value = [r = rows](int i) { return r->names[i]; };
        DashColumn total;
        total.key = "total";
        total.label = "Total";
        total.numeric = true;
        total.searchable = false;
        total.value = [r = rows](int i) { return r->totals[i]; };
        DashColumn note;
        note.key = "note";
        note.label = "";
        note.value = [](int) { return QStringLiteral("cab"); };
        note.searchable = true;
        table->setColumns({name, total, note});
        fill(count);
    }

    void fill(int count, const QString &prefix = "Row")
    {
        rows->names.clear();
        rows->totals.clear();
        for (int i = 0; i < count; ++i) {
            rows->names << QStringLiteral("%1 %2").arg(prefix).arg(i);
            rows->totals << QString::number(i * 100);
        }
        table->setRows(count, [r = rows](int i) { return r->names[i]; });
    }

    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

TEST(TableWidths, FlexWithMinimums)
{
    const DashColumn a = flexColumn("a", 1, 140);
    const DashColumn b = flexColumn("b", 1, 60);
    const DashColumn c = flexColumn("c", 2, 60);
    const auto wide = dashTableWidths({&a, &b, &c}, 456, std::nullopt);
    EXPECT_DOUBLE_EQ(wide.widths[0], 140);
    EXPECT_DOUBLE_EQ(wide.widths[1], 100);
    EXPECT_DOUBLE_EQ(wide.widths[2], 200);
    EXPECT_FALSE(wide.scrolls);
    EXPECT_DOUBLE_EQ(wide.total, 456);
    const auto narrow = dashTableWidths({&a, &b, &c}, 216, std::nullopt);
    EXPECT_DOUBLE_EQ(narrow.widths[0], 140);
    EXPECT_DOUBLE_EQ(narrow.widths[1], 60);
    EXPECT_DOUBLE_EQ(narrow.widths[2], 60);
    EXPECT_TRUE(narrow.scrolls);
    EXPECT_DOUBLE_EQ(narrow.total, 276);
}

// Columns that give way go lowest rank first, each only while the columns kept would not fit;
// a widened minimum (a long name) makes room by the same rule.
TEST(TableWidths, ColumnsGiveWayByRankUntilTheRestFit)
{
    DashColumn a = flexColumn("a", 1, 100);
    DashColumn b = flexColumn("b", 1, 100);
    b.giveWay = 1;
    DashColumn c = flexColumn("c", 1, 100);
    c.giveWay = 0;
    DashColumn d = flexColumn("d", 1, 100);
    const std::vector<const DashColumn *> columns{&a, &b, &c, &d};
    // The padding at either side counts: 2 × 8 beside the columns' minimums.
    struct Case
    {
        const char *name;
        double available;
        std::vector<double> minimums;
        std::vector<std::size_t> kept;
    };
    const Case cases[] = {
        {"all fit", 416, {}, {0, 1, 2, 3}},
        {"a pixel short drops the lowest rank", 415, {}, {0, 1, 3}},
        {"then the next", 315, {}, {0, 3}},
        // Columns without a rank stay even when nothing else can give way.
        {"no rank never goes", 100, {}, {0, 3}},
        {"a widened minimum makes room", 416, {100, 100, 100, 130}, {0, 1, 3}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dashColumnsThatFit(columns, row.minimums, row.available, std::nullopt), row.kept);
    }
    // The widths honour the widened minimum.
    const std::vector<const DashColumn *> kept{&a, &d};
    const auto widths = dashTableWidths(kept, 216, std::nullopt, {60, 140});
    EXPECT_DOUBLE_EQ(widths.widths[0], 60);
    EXPECT_DOUBLE_EQ(widths.widths[1], 140);
}

TEST(Table, SearchTrimsIgnoresCaseAndUsesHiddenColumns)
{
    TableHarness h(3);
    h.table->setQuery("  AB ");
    // Only the unlabelled note column reads "cab": every row matches through it.
    EXPECT_EQ(h.table->processed().size(), 3u);
    h.table->setQuery("row 1");
    EXPECT_EQ(h.table->processed(), std::vector<int>({1}));
    // The total column is not searchable.
    h.table->setQuery("200");
    EXPECT_TRUE(h.table->processed().empty());
    h.table->toggleColumn("name");
    h.table->setQuery("row 2");
    EXPECT_EQ(h.table->processed(), std::vector<int>({2}));
    // Letters past ASCII match whatever their case; a script without case matches as written.
    h.fill(2, QStringLiteral("Élan"));
    h.table->setQuery(QStringLiteral("éLAN 1"));
    EXPECT_EQ(h.table->processed(), std::vector<int>({1}));
    h.fill(2, QStringLiteral("طلب"));
    h.table->setQuery(QStringLiteral("طلب 0"));
    EXPECT_EQ(h.table->processed(), std::vector<int>({0}));
}

TEST(Table, PagingAndPageControl)
{
    TableHarness h(21);
    h.show();
    EXPECT_EQ(h.table->pageCount(), 3);
    EXPECT_EQ(h.table->shown().size(), 10u);
    EXPECT_TRUE(h.table->pagination()->isVisibleTo(h.table));
    h.table->setPage(5);
    EXPECT_EQ(h.table->shownPage(), 2);
    EXPECT_EQ(h.table->shown().size(), 1u);
    EXPECT_EQ(h.table->pagination()->text()->text(), "Page 3 of 3");
    // Typing a search returns to the first page.
    h.table->setQuery("row");
    EXPECT_EQ(h.table->page(), 0);
}

TEST(Table, RefetchKeepsPageOnlyForSameRows)
{
    TableHarness h(21);
    h.table->setPage(2);
    h.fill(21);
    EXPECT_EQ(h.table->page(), 2);
    h.fill(21, "Other");
    EXPECT_EQ(h.table->page(), 0);
}

// Rows without a key function are known by their place: a refetch of as many rows keeps the
// page and the active row is the one at the active key's place, as when each key was its row.
TEST(Table, RowsWithoutKeysAreKnownByTheirPlace)
{
    struct Case
    {
        const char *name;
        int count;
        bool keyedAgain;
        int page;
    };
    const Case cases[] = {
        {"as many rows", 21, false, 2},
        {"as many rows keyed by their place", 21, true, 2},
        {"fewer rows", 20, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableHarness h(0);
        h.fill(21);
        h.table->setRows(21, {});
        h.table->setPage(2);
        h.table->setRows(c.count, c.keyedAgain ? [](int row) { return QVariant(row); }
                                               : std::function<QVariant(int)>());
        EXPECT_EQ(h.table->page(), c.page);
    }
    TableHarness h(0);
    h.fill(5);
    h.table->setRows(5, {});
    h.table->setActiveKey(QVariant(3));
    h.show();
    EXPECT_FALSE(h.table->grid()->accessibleRowActive(2));
    EXPECT_TRUE(h.table->grid()->accessibleRowActive(3));
}

// A cell that spans covers the next columns on its row only: it gets their width, they draw
// nothing there, and it stands at the reading start in either direction.
TEST(Table, ASpanningCellTakesTheColumnsItCovers)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(900, 400);
        auto *table = new DashDataTable(&window);
        table->setGeometry(0, 0, 900, 400);
        // Painted cells by column and row.
        std::map<std::pair<QString, int>, QRectF> painted;
        std::vector<DashColumn> columns;
        for (const char *key : {"a", "b", "c"}) {
            DashColumn column;
            column.key = key;
            column.label = key;
            column.paint = [&painted, key = QString::fromLatin1(key)](
                               QPainter &, const QRectF &cell, int row, const DashCellContext &) {
                painted[{key, row}] = cell;
            };
            columns.push_back(column);
        }
        columns[0].span = [](int row) { return row == 1 ? 1 : 0; };
        table->setColumns(columns);
        table->setLoadMore(DashLoadMore{});
        table->setRows(3, {});
        window.show();
        QApplication::processEvents();
        (void)table->grid()->viewport()->grab();

        const auto at = [&painted](const char *key, int row) -> std::optional<QRectF> {
            const auto found = painted.find({QString::fromLatin1(key), row});
            return found == painted.end() ? std::nullopt : std::optional<QRectF>(found->second);
        };
        ASSERT_TRUE(at("a", 0) && at("b", 0) && at("a", 1) && at("c", 0) && at("c", 1));
        const QRectF a = *at("a", 0);
        const QRectF b = *at("b", 0);
        const QRectF spanned = *at("a", 1);
        EXPECT_FALSE(at("b", 1));
        EXPECT_DOUBLE_EQ(spanned.left(), std::min(a.left(), b.left()));
        EXPECT_DOUBLE_EQ(spanned.right(), std::max(a.right(), b.right()));
        EXPECT_EQ(at("c", 1)->left(), at("c", 0)->left());
        // The spanning cell starts where its own column does.
        if (direction == Qt::LeftToRight)
            EXPECT_DOUBLE_EQ(spanned.left(), a.left());
        else
            EXPECT_DOUBLE_EQ(spanned.right(), a.right());
    }
}

TEST(Table, MemoryRecordRestoresOnMount)
{
    TableHarness first(21);
    first.table->setPage(2);
    first.table->toggleColumn("total");
    const QVariantMap record = first.bucket->read("dash.table:name,total,note").toMap();
    EXPECT_EQ(record.value("page").toInt(), 2);
    EXPECT_EQ(record.value("hidden").toStringList(), QStringList({"total"}));

    // A second table on a page whose rows have not arrived yet.
    TableHarness second(0);
    second.bucket->write("dash.table:name,total,note", record);
    second.show();
    EXPECT_EQ(second.table->pendingPage(), 2);
    EXPECT_EQ(second.table->hidden().count("total"), 1u);
    second.fill(21);
    EXPECT_EQ(second.table->page(), 2);
    EXPECT_FALSE(second.table->pendingPage());
}

TEST(Table, WrongRecordShapesAreIgnored)
{
    TableHarness h(21);
    QVariantMap record;
    record.insert("hidden", 5);
    record.insert("query", QStringList({"x"}));
    record.insert("page", "two");
    h.bucket->write(h.table->memoryIdentifier(), record);
    h.show();
    EXPECT_TRUE(h.table->hidden().empty());
    EXPECT_EQ(h.table->query(), "");
    EXPECT_EQ(h.table->page(), 0);
}

TEST(Table, BodyChoice)
{
    TableHarness h(3);
    h.show();
    EXPECT_EQ(h.table->body(), static_cast<QWidget *>(h.table->grid()));
    h.table->setLoading(true);
    // min(pageSize, 6) placeholder rows, none of the real rows.
    EXPECT_EQ(h.table->grid()->contentHeight(), 44 + 6 * 57 - 1);
    h.table->setError(
        QStringLiteral("Boom"), [] {}, false);
    EXPECT_EQ(h.table->body(), static_cast<QWidget *>(h.table->grid()));
    h.table->setError(
        QStringLiteral("Boom"), [] {}, true);
    EXPECT_NE(h.table->body(), static_cast<QWidget *>(h.table->grid()));
    h.table->setLoading(false);
    h.table->setError(std::nullopt);
    h.table->setQuery("zzz");
    EXPECT_NE(h.table->body(), static_cast<QWidget *>(h.table->grid()));
    bool saysNoResults = false;
    for (QLabel *label : h.table->body()->findChildren<QLabel *>())
        saysNoResults = saysNoResults || label->text() == "No results found";
    EXPECT_TRUE(saysNoResults);
}

TEST(Table, AnEmptySearchIsNotAnEmptyList)
{
    // The owner's empty state ("no employees yet") is for a list with no rows; a search of the
    // table that matches none of its rows says "No results found" instead.
    TableHarness h(3);
    auto *empty = new DashEmptyState(QStringLiteral("Nothing here yet"));
    h.table->setEmpty(empty);
    h.show();
    const auto says = [&](const QString &text) {
        for (QLabel *label : h.table->body()->findChildren<QLabel *>())
            if (label->text() == text)
                return true;
        return false;
    };
    h.table->setQuery("zzz");
    EXPECT_NE(h.table->body(), static_cast<QWidget *>(empty));
    EXPECT_TRUE(says(QStringLiteral("No results found")));
    h.table->setQuery("row 1");
    EXPECT_EQ(h.table->body(), static_cast<QWidget *>(h.table->grid()));
    h.table->setQuery("zzz");
    h.table->setRows(0, {});
    EXPECT_EQ(h.table->body(), static_cast<QWidget *>(empty));
    h.table->setQuery("");
    EXPECT_EQ(h.table->body(), static_cast<QWidget *>(empty));
}

// A page that says different things when the list is empty (a day without bookings, a filter
// that hides them) hands the table a new empty state each time; the one it replaces goes, whether
// it was on show or not, and the new one shows in its place.
TEST(Table, AReplacedEmptyStateGoes)
{
    TableHarness h(0);
    h.show();
    QPointer<QWidget> shown = new DashEmptyState(QStringLiteral("First"));
    h.table->setEmpty(shown);
    ASSERT_EQ(h.table->body(), shown.data());
    QPointer<QWidget> unseen = new DashEmptyState(QStringLiteral("Second"));
    h.table->setEmpty(unseen);
    h.fill(2);
    auto *last = new DashEmptyState(QStringLiteral("Third"));
    h.table->setEmpty(last);
    // Given again, the current one stays.
    h.table->setEmpty(last);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(unseen.isNull());
    h.fill(0);
    EXPECT_EQ(h.table->body(), static_cast<QWidget *>(last));
    EXPECT_TRUE(last->isVisible());
}

TEST(Table, ASidewaysScrollingGridMakesRoomForItsBar)
{
    // Rows too wide for the room scroll sideways; the grid's height then counts the bar, so the
    // last row stays in sight and no vertical bar comes in.
    TableHarness h(3);
    h.show();
    const int rowsHeight = h.table->grid()->contentHeight() + 2;
    EXPECT_EQ(h.table->grid()->sizeHint().height(), rowsHeight);
    std::vector<DashColumn> wide;
    DashColumn name;
    name.key = "name";
    name.label = "Name";
    name.minWidth = 2400;
    name.value = [](int) { return QStringLiteral("row"); };
    wide.push_back(name);
    h.table->setColumns(std::move(wide));
    QCoreApplication::processEvents();
    DashTableGrid *grid = h.table->grid();
    ASSERT_TRUE(grid->widths().scrolls);
    const int bar = grid->sidewaysBar()->sizeHint().height();
    EXPECT_GT(bar, 0);
    EXPECT_EQ(grid->sizeHint().height(), rowsHeight + bar);
    EXPECT_GE(grid->height(), rowsHeight + bar);
    // The bar stands inside the card under the last row and moves the columns.
    ASSERT_TRUE(grid->sidewaysBar()->isVisible());
    const QRect barRect = grid->sidewaysBar()->geometry();
    EXPECT_TRUE(grid->viewport()->geometry().contains(barRect));
    EXPECT_GE(barRect.top(), DashTableGrid::kHeaderHeight + 3 * DashTableGrid::kRowPitch - 1);
    grid->sidewaysBar()->setValue(grid->sidewaysBar()->maximum());
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), grid->sidewaysBar()->value());
    // Columns that fit again take the bar away.
    std::vector<DashColumn> fitting;
    name.minWidth = 40;
    fitting.push_back(name);
    h.table->setColumns(std::move(fitting));
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->widths().scrolls);
    EXPECT_FALSE(grid->sidewaysBar()->isVisible());
}

// The sideways bar stands at the bottom of what the window shows of a grid, where the pointer
// rests while the page is wheeled down: a notch there moved the columns three pixels and stopped
// the page. A vertical wheel goes to the page; only a sideways one moves the columns.
TEST(Table, AVerticalWheelOverTheSidewaysBarScrollsThePage)
{
    QScrollArea page;
    page.resize(900, 400);
    page.setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *table = new DashDataTable;
    DashColumn name;
    name.key = "name";
    name.label = "Name";
    name.minWidth = 2400;
    name.value = [](int i) { return QStringLiteral("Row %1").arg(i); };
    table->setColumns({name});
    table->setRows(30, [](int i) { return QVariant(i); });
    column->addWidget(table);
    // More page below the grid, so the page has somewhere to scroll.
    column->addSpacing(1200);
    page.setWidget(content);
    page.show();
    QCoreApplication::processEvents();
    DashTableGrid *grid = table->grid();
    QScrollBar *bar = grid->sidewaysBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(page.verticalScrollBar()->maximum(), 0);
    // As the window delivers a wheel from the device: to the widget under the pointer, then to
    // each parent in turn until one takes it (a sent event never travels on by itself).
    const auto wheel = [&](QPoint angle) {
        const QPointF global = bar->mapToGlobal(QPointF(bar->width() / 2.0, bar->height() / 2.0));
        for (QWidget *at = bar; at; at = at->parentWidget()) {
            QWheelEvent event(at->mapFromGlobal(global), global, QPoint(), angle, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            event.ignore();
            if (QApplication::sendEvent(at, &event) && event.isAccepted())
                break;
        }
    };
    wheel(QPoint(0, -120));
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_GT(page.verticalScrollBar()->value(), 0);
    const int pageAt = page.verticalScrollBar()->value();
    wheel(QPoint(-120, 0));
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(page.verticalScrollBar()->value(), pageAt);
}

TEST(Table, LoadMoreWinsOverCallerPaging)
{
    TableHarness h(30);
    h.show();
    int loads = 0;
    h.table->setCallerPaging(0, 5, [](int) {});
    h.table->setLoadMore(DashLoadMore{true, false, [&] { ++loads; }, {}});
    EXPECT_EQ(h.table->shown().size(), 30u);
    EXPECT_FALSE(h.table->pagination()->isVisibleTo(h.table));
    ASSERT_TRUE(h.table->loadMoreButton()->isVisibleTo(h.table));
    EXPECT_EQ(h.table->loadMoreButton()->label(), "Load more");
    h.table->loadMoreButton()->activate();
    EXPECT_EQ(loads, 1);
}

TEST(Table, ColumnsMenuListsLabelledToggleableColumns)
{
    TableHarness h(3);
    h.show();
    ASSERT_TRUE(h.table->columnsButton());
    EXPECT_TRUE(h.table->columnsButton()->isVisibleTo(h.table));
    h.table->toggleColumn("total");
    h.table->columnsButton()->activate();
    QWidget *surface = h.table->columnsMenu()->surface();
    ASSERT_TRUE(surface);
    const auto rows = surface->findChildren<DashPressable *>();
    // The unlabelled note column is left out; the hidden total column is listed unchecked.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]->accessibleName(), "Total");
    EXPECT_EQ(rows[1]->checked(), false);
    rows[1]->activate();
    EXPECT_EQ(h.table->hidden().count("total"), 0u);
    EXPECT_TRUE(h.table->columnsMenu()->controller()->isOpen());
}

TEST(Table, PhoneHasNoColumnsMenuAndWideSearch)
{
    TableHarness h(3);
    h.table->setSearchHint("Search orders");
    h.window.resize(700, 900);
    h.show();
    QApplication::processEvents();
    EXPECT_FALSE(h.table->columnsButton()->isVisibleTo(h.table));
    EXPECT_NE(h.table->searchInput()->maximumWidth(), 288);
}

// A narrow window's cards: a change to the first row made every card under it again, so for a
// moment they stood unplaced and a second press aimed at the next card went nowhere. Only the
// changed card is made again, in its place; the others stay the very widgets they were.
TEST(Table, AChangedRowsCardIsMadeAgainInItsPlace)
{
    TableHarness h(4);
    h.window.resize(700, 900);
    h.show();
    QApplication::processEvents();
    const std::vector<QWidget *> before = h.table->phoneCards();
    ASSERT_EQ(before.size(), 4u);
    std::vector<QPointer<QWidget>> kept(before.begin() + 1, before.end());
    std::vector<QRect> places;
    for (QWidget *card : before)
        places.push_back(card->geometry());
    h.rows->totals[0] = QStringLiteral("9999");
    h.table->setRows(4, [r = h.rows](int i) { return r->names[i]; });
    // Looked at before the layout runs again, and after.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::vector<QWidget *> after = h.table->phoneCards();
        ASSERT_EQ(after.size(), 4u);
        EXPECT_NE(after[0], before[0]);
        EXPECT_EQ(after[0]->geometry(), places[0]);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(after[i + 1], kept[i].data());
            ASSERT_TRUE(kept[i]);
            EXPECT_EQ(kept[i]->geometry(), places[i + 1]);
        }
        QApplication::processEvents();
    }
    bool shown = false;
    for (auto *label : h.table->phoneCards()[0]->findChildren<velto::design::VeltoClippedText *>())
        shown = shown || label->text().contains(QStringLiteral("9999"));
    EXPECT_TRUE(shown);
}

TEST(Table, RowKeyboardTapAndIntent)
{
    TableHarness h(5);
    std::vector<int> taps;
    std::vector<int> intents;
    h.table->setOnRowTap([&](int row) { taps.push_back(row); });
    h.table->setOnRowIntent([&](int row) { intents.push_back(row); });
    h.show();
    DashTableGrid *grid = h.table->grid();
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(intents, std::vector<int>({0}));
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(taps, std::vector<int>({1}));
    EXPECT_EQ(h.table->rowLabelOf(1), "Row 1");
    // A click on the third row taps it.
    const QPoint third(200, DashTableGrid::kHeaderHeight + 2 * DashTableGrid::kRowPitch + 20);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, third);
    EXPECT_EQ(taps.back(), 2);
}

TEST(Table, ActionsCellRunsItsAction)
{
    TableHarness h(3);
    int removed = -1;
    h.table->setActions({DashTableAction{"trash", "Delete", [&](int row) { removed = row; }}}, 60);
    h.show();
    QApplication::processEvents();
    DashTableGrid *grid = h.table->grid();
    const int x = grid->viewport()->width() - 8 - 22;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(x, DashTableGrid::kHeaderHeight + DashTableGrid::kRowPitch + 28));
    EXPECT_EQ(removed, 1);
}

TEST(Table, RightToLeftPutsStartColumnAtTheRight)
{
    TableHarness h(3);
    h.table->setFramed(false);
    h.window.setLayoutDirection(Qt::RightToLeft);
    h.show();
    QApplication::processEvents();
    const QRectF first = h.table->grid()->columnRect(0);
    EXPECT_EQ(first.left(), 8);
    // Paint and look for ink in the start (right) half of the first row.
    const QImage image = h.table->grid()->viewport()->grab().toImage();
    const int y = DashTableGrid::kHeaderHeight + 28;
    int right = 0;
    int left = 0;
    const QColor background = image.pixelColor(image.width() / 2, y);
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != background)
            (x > image.width() * 2 / 3 ? right : left)++;
    EXPECT_GT(right, 0);
}

// The columns holding ink in an image's rows from top to bottom, against its first pixel.
std::vector<bool> inkColumns(const QImage &image, int top, int bottom)
{
    const QRgb ground = image.pixel(0, top);
    std::vector<bool> ink(std::size_t(image.width()), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = top; y < bottom; ++y) {
            const QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground))
                    + std::abs(qBlue(c) - qBlue(ground))
                > 60)
                ink[std::size_t(x)] = true;
        }
    return ink;
}

// How far from the ink's first column its first gap of at least three columns begins.
int firstGapOffset(const std::vector<bool> &ink)
{
    const auto first = std::find(ink.begin(), ink.end(), true);
    int gap = 0;
    for (auto it = first; it != ink.end(); ++it) {
        gap = *it ? 0 : gap + 1;
        if (gap == 3)
            return int(it - first) - 2;
    }
    return -1;
}

// An Arabic heading that names a Latin word reads right to left like a label of the same text:
// the header drew it with the painter's left-to-right direction, its words in the wrong order.
TEST(Table, AMixedHeadingReadsInItsOwnDirection)
{
    TableHarness h(3);
    const QString heading = QStringLiteral(u"الدور في Velto");
    DashColumn role = flexColumn(QStringLiteral("role"), 1, 200);
    role.label = heading;
    role.value = [r = h.rows](int i) { return r->names[i]; };
    h.table->setColumns({role, flexColumn(QStringLiteral("other"), 1, 200)});
    h.table->setFramed(false);
    h.window.setLayoutDirection(Qt::RightToLeft);
    h.show();
    QApplication::processEvents();
    const QImage image = h.table->grid()->viewport()->grab().toImage();
    std::vector<bool> header = inkColumns(image, 0, DashTableGrid::kHeaderHeight - 2);
    // Only the first column's heading, at the right.
    const double start = image.width() - h.table->grid()->columnRect(0).width();
    std::fill(header.begin(), header.begin() + int(start), false);

    QLabel label(heading.toUpper());
    label.setFont(velto::design::DashType::tableHeader().font());
    label.setLayoutDirection(Qt::RightToLeft);
    label.adjustSize();
    const QImage drawn = label.grab().toImage();
    const std::vector<bool> reference = inkColumns(drawn, 0, drawn.height());
    ASSERT_GT(firstGapOffset(reference), 0);
    EXPECT_NEAR(firstGapOffset(header), firstGapOffset(reference), 2);
}

TEST(Table, ScopeChangeRelabelsTheTable)
{
    TableHarness h(21);
    h.show();
    EXPECT_EQ(h.table->pagination()->text()->text(), "Page 1 of 3");
    DashKitLocalizations::install(&h.window, DashKitLocalizations(DashKitStrings::forLanguage("ar"),
                                                                  dashFormatIn("ar"), nullptr, {}));
    EXPECT_EQ(h.table->pagination()->text()->text(), "صفحة 1 من 3");
    EXPECT_EQ(h.table->columnsButton()->label(), "الأعمدة");
}

TEST(Table, RowsAreAccessibleItemsWithAPressAction)
{
    TableHarness h(5);
    std::vector<int> taps;
    h.table->setOnRowTap([&](int row) { taps.push_back(row); });
    h.table->setActiveKey("Row 2");
    h.show();
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(h.table->grid());
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->childCount(), 5);
    QAccessibleInterface *row = grid->child(2);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QAccessible::Name), "Row 2");
    EXPECT_EQ(row->role(), QAccessible::Button);
    EXPECT_TRUE(row->state().selected);
    EXPECT_EQ(grid->indexOfChild(row), 2);
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, std::vector<int>({2}));
    h.table->setLoading(true);
    EXPECT_EQ(grid->childCount(), 0);
}

// The Columns menu needs a toggleable column with a label, a window of at least 760 and no
// request to hide it; the search field is 288 wide beside it and spans a phone's width.
TEST(Table, ColumnsMenuPresenceAndPhoneBreakpoint)
{
    struct Case
    {
        const char *name;
        int windowWidth;
        bool nameToggleable;
        bool totalToggleable;
        bool hide;
        bool menu;
    };
    const Case cases[] = {
        {"desktop", 1024, true, true, false, true},
        {"at the breakpoint", 760, true, true, false, true},
        {"one below the breakpoint", 759, true, true, false, false},
        {"no toggleable labelled column", 1024, false, false, false, false},
        {"one toggleable column", 1024, false, true, false, true},
        {"hidden on request", 1024, true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableHarness h(3);
        h.window.resize(c.windowWidth, 900);
        DashColumn name;
        name.key = "name";
        name.label = "Name";
        name.toggleable = c.nameToggleable;
        name.value = [r = h.rows](int i) { return r->names[i]; };
        DashColumn total;
        total.key = "total";
        total.label = "Total";
        total.toggleable = c.totalToggleable;
        DashColumn note;
        note.key = "note";
        h.table->setColumns({name, total, note});
        h.table->setHideColumnMenu(c.hide);
        h.table->setSearchHint("Search");
        h.show();
        QApplication::processEvents();
        ASSERT_TRUE(h.table->columnsButton());
        EXPECT_EQ(h.table->columnsButton()->isVisibleTo(h.table), c.menu);
        const bool phone = c.windowWidth < 760;
        EXPECT_EQ(h.table->searchInput()->maximumWidth() == 288, !phone);
    }
}
