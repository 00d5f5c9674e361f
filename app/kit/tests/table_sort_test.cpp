// Column sorting: typed keys, figures read from their text, the header press cycle, memory and
// the press landing on the column drawn under it in both directions.

#include "kit/foundation/page_storage.h"
#include "kit/table.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto::kit;

namespace {

// The empty alternative of the key stands for a row with nothing to sort by; such rows come last
// in both orders.
const DashSortKey kNone = std::monostate{};

// The rows' names, in the table's present order.
QStringList namesInOrder(const DashDataTable &table, const QStringList &names)
{
    QStringList out;
    // processed() holds row indices, not positions on screen: {1, 0, 3, 4, 2} comes out as b, a,
    // d, e, c.
    for (const int row : table.processed())
        out << names[row];
    return out;
}

// The column callbacks capture this and read the lists at each call, so a test can replace totals
// and set the rows again. For the same reason a harness must stay where it was built.
struct SortHarness
{
    QWidget window;
    DashDataTable *table;
    std::shared_ptr<DashPageBucket> bucket = std::make_shared<DashPageBucket>();
    QStringList names{"a", "b", "c", "d", "e"};
    // Figure texts as a numeric column shows them; "—" is an absent figure.
    QStringList totals{"−20", "−500", "—", "3", "1,000"};

    SortHarness()
    {
        window.resize(1024, 600);
        DashPageStorage::install(&window, bucket);
        table = new DashDataTable(&window);
        table->resize(1000, 500);
        DashColumn name;
        name.key = "name";
        name.label = "Name";
        name.value = [this](int i) { return names[i]; };
        DashColumn total;
        total.key = "total";
        total.label = "Total";
        // No sort key is supplied, so the order has to come from the figure in the shown text:
        // −500 goes before −20, and 1,000 after 3.
        total.numeric = true;
        total.value = [this](int i) { return totals[i]; };
        DashColumn plain;
        plain.key = "fixed";
        plain.label = "Fixed";
        plain.sortable = false;
        plain.value = [](int) { return QStringLiteral("x"); };
        table->setColumns({name, total, plain});
        table->setRows(int(names.size()), [this](int i) { return names[i]; });
    }
};

} // namespace

TEST(TableSort, KeysOrderNumbersByValueTextsNaturallyAndNoneLast)
{
    const struct
    {
        const char *name;
        std::vector<DashSortKey> keys;
        DashSortOrder order;
        // Row indices in sorted order, not ranks: {1, 0, 3, 4, 2} says that row 1 comes first.
        std::vector<int> expected;
    } cases[] = {
        // By text, −20 came before −500 and 1,000 before 3.
        {"figures ascending",
         {-20.0, -500.0, kNone, 3.0, 1000.0},
         DashSortOrder::Ascending,
         {1, 0, 3, 4, 2}},
        {"figures descending, none still last",
         {-20.0, -500.0, kNone, 3.0, 1000.0},
         DashSortOrder::Descending,
         {4, 3, 0, 1, 2}},
        {"texts in natural order, case ignored",
         {QStringLiteral("T10"), QStringLiteral("t2"), QStringLiteral("T1"), QStringLiteral("T02b"),
          QStringLiteral("Bar 1")},
         DashSortOrder::Ascending,
         {4, 2, 1, 3, 0}},
        {"equal keys keep their order both ways",
         {1.0, 1.0, kNone, 1.0, kNone},
         DashSortOrder::Descending,
         {0, 1, 3, 2, 4}},
        {"an empty text and not-a-number are none",
         {QString(), std::numeric_limits<double>::quiet_NaN(), 2.0},
         DashSortOrder::Ascending,
         {2, 0, 1}},
        {"numbers before texts ascending, after them descending",
         {QStringLiteral("b"), 5.0, QStringLiteral("a")},
         DashSortOrder::Descending,
         {0, 2, 1}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Descending is not ascending reversed. Keys {1, 1, none, 1, none} give {0, 1, 3, 2, 4}:
        // ties keep their given order and the empty keys stay at the end. In the natural order
        // digits count by value, so t2 precedes T02b, and both precede T10.
        EXPECT_EQ(dashSortedRows(row.keys, row.order), row.expected);
    }
}

TEST(TableSort, FigureValuesReadFromTheirText)
{
    const struct
    {
        QString text;
        // An empty optional means the text holds no figure, which is distinct from a figure of
        // zero.
        std::optional<double> value;
    } cases[] = {
        {QStringLiteral("−1,250.50 EGP"), -1250.5},
        {QStringLiteral("EGP -20"), -20},
        {QStringLiteral("12.5%"), 12.5},
        // Arabic-Indic digits with the Arabic separators.
        {QString::fromUtf8("١٬٢٥٠٫٥"), 1250.5},
        {QStringLiteral("—"), std::nullopt},
        {QString(), std::nullopt},
        // The first figure only.
        {QStringLiteral("3 of 7"), 3},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        // Exact comparison works because each expected figure, such as 1250.5 or 12.5, has an
        // exact binary form.
        EXPECT_EQ(dashFigureValue(row.text), row.value);
    }
}

TEST(TableSort, HeaderPressCyclesAndSearchKeepsTheText)
{
    SortHarness h;
    h.window.show();
    const QStringList given{"a", "b", "c", "d", "e"};
    h.table->pressHeader("total");
    // The totals read −500, −20, 3, 1,000 and then the row without a figure.
    EXPECT_EQ(namesInOrder(*h.table, h.names), (QStringList{"b", "a", "d", "e", "c"}));
    h.table->pressHeader("total");
    // The second press reverses the figures, but c, which has none, remains last.
    EXPECT_EQ(namesInOrder(*h.table, h.names), (QStringList{"e", "d", "a", "b", "c"}));
    // The third press clears the sort, which brings back the order the rows were given in.
    h.table->pressHeader("total");
    EXPECT_FALSE(h.table->sort());
    EXPECT_EQ(namesInOrder(*h.table, h.names), given);
    // A column that does not sort ignores the press.
    h.table->pressHeader("fixed");
    EXPECT_FALSE(h.table->sort());

    h.table->pressHeader("total");
    // The query is the minus sign the cells show, so it matches the texts −20 and −500 but not the
    // dash of row c. The sort still applies to the two rows left.
    h.table->setQuery(QStringLiteral("−"));
    EXPECT_EQ(namesInOrder(*h.table, h.names), (QStringList{"b", "a"}));
    // New rows are sorted again by the same column.
    h.totals = QStringList{"9", "8", "7", "6", "5"};
    // The query must go first, as none of the new totals contains a minus sign and the list would
    // be empty.
    h.table->setQuery(QString());
    // Assigning totals does not notify the table; setting the rows again is what makes it read
    // them. The ascending sort is still on, so 5 to 9 lists e to a.
    h.table->setRows(int(h.names.size()), [&h](int i) { return h.names[i]; });
    EXPECT_EQ(namesInOrder(*h.table, h.names), (QStringList{"e", "d", "c", "b", "a"}));
    // The keys a sort read are kept for the next presses only while the rows stay as set: rows
    // set again while unsorted are read afresh by the next press, not sorted by the old keys.
    h.table->pressHeader("total");
    // Two presses take the sort from ascending through descending to none, so the next rows arrive
    // while nothing is sorted.
    h.table->pressHeader("total");
    ASSERT_FALSE(h.table->sort());
    h.totals = QStringList{"1", "2", "3", "4", "5"};
    h.table->setRows(int(h.names.size()), [&h](int i) { return h.names[i]; });
    h.table->pressHeader("total");
    // By the new totals, 1 to 5, ascending runs a to e; the earlier keys, 9 down to 5, would have
    // given e to a.
    EXPECT_EQ(namesInOrder(*h.table, h.names), given);
}

TEST(TableSort, TheSortIsRememberedWithTheTable)
{
    // Declared outside the block so that it outlives the first window and table, and is all that
    // passes to the second harness.
    QVariantMap record;
    {
        SortHarness first;
        first.window.show();
        first.table->pressHeader("total");
        first.table->pressHeader("total");
        // The record is found under the column keys in order, so the names here must match those
        // the harness sets.
        record = first.bucket->read("dash.table:name,total,fixed").toMap();
        EXPECT_EQ(record.value("sort").toString(), QStringLiteral("total"));
        EXPECT_TRUE(record.value("descending").toBool());
    }
    SortHarness second;
    // Written after the constructor has set columns and rows but before the window shows, so the
    // table must still take up a remembered sort at that point.
    second.bucket->write("dash.table:name,total,fixed", record);
    second.window.show();
    ASSERT_TRUE(second.table->sort());
    EXPECT_EQ(second.table->sort()->order, DashSortOrder::Descending);
    EXPECT_EQ(namesInOrder(*second.table, second.names), (QStringList{"e", "d", "a", "b", "c"}));
}

TEST(TableSort, APressOnAHeadingSortsItsColumnInBothDirections)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        SortHarness h;
        h.window.setLayoutDirection(direction);
        h.window.show();
        // Lets the shown window finish its layout, as the column's place and the viewport's width
        // are read next.
        QApplication::processEvents();
        DashTableGrid *grid = h.table->grid();
        // The middle of the second column, where the painter draws it.
        const QRectF logical = grid->columnRect(1);
        const int width = grid->viewport()->width();
        const double middle = logical.left() + logical.width() / 2;
        // columnRect() measures from the start edge, while a mouse position counts from the left.
        // In a viewport 1000 wide, a middle at 700 is pressed at 300 when the direction is right
        // to left.
        const int x = direction == Qt::LeftToRight ? int(middle) : int(width - middle);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(x, DashTableGrid::kHeaderHeight / 2));
        // Asserted rather than expected, because the next line dereferences the optional.
        ASSERT_TRUE(h.table->sort());
        EXPECT_EQ(h.table->sort()->column, QStringLiteral("total"));
    }
}
