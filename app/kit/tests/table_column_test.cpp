// The one column description: a heading never cut, whatever least width the page gives; figures
// that grow rather than cut; the rest passed to the column as declared.
#include "kit/table_column.h"

#include "kit/foundation/l10n.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace velto::kit;

namespace {

// Runs each case through two checks: the least width the column ends up with, and the width the
// table hands it when there is far too little space.
TEST(TableColumn, AHeadingIsNeverCutAtTheLeastWidth)
{
    const struct
    {
        const char *name;
        QString heading;
        double least;
        bool sortable;
    } cases[] = {
        // A long heading over a narrow least width: the heading's room wins.
        {"long heading", QStringLiteral("Items per order"), 40, true},
        {"arabic heading", QStringLiteral("متوسط قيمة الطلب"), 40, true},
        // A heading that cannot be sorted keeps no room for the mark.
        {"unsortable", QStringLiteral("Items per order"), 40, false},
        // A least width wider than the heading stays.
        {"wide least", QStringLiteral("Qty"), 400, true},
    };
    // The trace puts the case name into a failure message, since the checks inside the loop are
    // the same for each row.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DashColumn column = dashColumn({.key = "k",
                                              .heading = c.heading,
                                              .value = [](int) { return QString(); },
                                              .width = {.least = c.least},
                                              .sortable = c.sortable});
        // The room is asked for with the same heading and sortable flag as the column, so no pixel
        // count is written down here.
        const double room = dashHeadingRoom(c.heading, c.sortable);
        // The larger of the two wins: with a least of 400, a heading that needs less leaves 400,
        // while a heading that needs more than 40 replaces the 40.
        EXPECT_DOUBLE_EQ(column.minWidth, std::max(c.least, room));
        // Squeezed into a room far too small, the table scrolls rather than cut the heading.
        const DashTableWidths widths = dashTableWidths({&column}, 10, std::nullopt);
        // Only 10 is available for the single column, yet its width may not fall below the
        // heading's room; the shortfall has to show up as scrolling.
        EXPECT_GE(widths.widths.front(), room);
        EXPECT_TRUE(widths.scrolls);
    }
    // The loop takes its expected room from dashHeadingRoom itself, so it would still pass if the
    // flag made no difference. This strict comparison pins that the sort mark takes extra room.
    EXPECT_LT(dashHeadingRoom(QStringLiteral("Items per order"), false),
              dashHeadingRoom(QStringLiteral("Items per order"), true));
}

TEST(TableColumn, FiguresGrowTextsAreCutUnlessTheySayOtherwise)
{
    // An empty overflow leaves the choice to the figure flag. Each column is given growTo 240, so
    // a case that ends without a growth limit shows the limit being dropped, not missing from the
    // start.
    const auto make = [](bool figure, std::optional<DashOverflow> overflow) {
        return dashColumn({.key = "k",
                           .heading = QStringLiteral("K"),
                           .value = [](int) { return QStringLiteral("1,234,567.89"); },
                           .figure = figure,
                           .width = {.least = 90, .growTo = 240},
                           .overflow = overflow});
    };
    // The first two rows take the default for their kind; the last two state the opposite overflow
    // and must win over it.
    const struct
    {
        const char *name;
        bool figure;
        std::optional<DashOverflow> overflow;
        std::optional<double> grows;
    } cases[] = {
        {"figure", true, std::nullopt, 240},
        {"text", false, std::nullopt, std::nullopt},
        {"text that grows", false, DashOverflow::Grow, 240},
        {"figure that is cut", true, DashOverflow::Cut, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DashColumn column = make(c.figure, c.overflow);
        EXPECT_EQ(column.fitContentUpTo, c.grows);
        // Number handling and alignment follow the figure flag alone: a text that grows still
        // aligns to the start, and a figure that is cut still aligns to the end.
        EXPECT_EQ(column.numeric, c.figure);
        EXPECT_EQ(column.effectiveAlign(), c.figure ? DashAlign::End : DashAlign::Start);
    }
}

TEST(TableColumn, TheRestOfTheDescriptionReachesTheColumn)
{
    // The sort key is the negated row, so it can't be mistaken for the shown text: row 2 reads "2"
    // but sorts as -2.0.
    const DashColumn column = dashColumn({.key = "name",
                                          .heading = QStringLiteral("Name"),
                                          .value = [](int row) { return QString::number(row); },
                                          .width = {.least = 90, .flex = 3, .fixed = 130},
                                          .align = DashAlign::Center,
                                          .sort = [](int row) { return DashSortKey(double(-row)); },
                                          .phone = DashPhoneRole::Title});
    EXPECT_EQ(column.key, QStringLiteral("name"));
    EXPECT_EQ(column.label, QStringLiteral("Name"));
    EXPECT_EQ(column.value(7), QStringLiteral("7"));
    EXPECT_EQ(column.flex, 3);
    // The fixed width arrives as the column's own width, next to the flex of 3 and not in place of
    // it.
    EXPECT_EQ(column.width, std::optional<double>(130));
    // Center differs from the start alignment a plain text gets by default, so this shows the
    // declared value overriding it.
    EXPECT_EQ(column.effectiveAlign(), DashAlign::Center);
    // Stops the test when no sort key was set, because the next check calls it.
    ASSERT_TRUE(column.sortKey);
    EXPECT_TRUE(column.sortKey(2) == DashSortKey(-2.0));
    EXPECT_EQ(column.phoneRole, DashPhoneRole::Title);
    // No look was declared, so the column carries no piece painter.
    EXPECT_FALSE(column.pieces);
}

// A look paints the cell's own text in it; a figure's text stays left to right in either
// direction.
TEST(TableColumn, ALookPaintsTheCellsTextInIt)
{
    const DashColumn name = dashColumn({.key = "name",
                                        .heading = QStringLiteral("Name"),
                                        .value = [](int) { return QStringLiteral("Latte"); },
                                        .look = DashCellPiece::Look::Medium});
    ASSERT_TRUE(name.pieces);
    const DashCellPieces named = name.pieces(0);
    // The count must hold before the first piece is indexed below.
    ASSERT_EQ(named.pieces.size(), 1u);
    EXPECT_EQ(named.pieces[0].text, QStringLiteral("Latte"));
    EXPECT_EQ(named.pieces[0].look, DashCellPiece::Look::Medium);
    const DashColumn sum = dashColumn({.key = "revenue",
                                       .heading = QStringLiteral("Revenue"),
                                       .value = [](int) { return QStringLiteral("EGP 12.00"); },
                                       .figure = true,
                                       .look = DashCellPiece::Look::MonoStrong});
    ASSERT_TRUE(sum.pieces);
    EXPECT_EQ(sum.pieces(0).pieces[0].text, dashFigure(QStringLiteral("EGP 12.00")));
    // Without this, the check above would also pass if dashFigure returned its input unchanged.
    EXPECT_NE(sum.pieces(0).pieces[0].text, QStringLiteral("EGP 12.00"));
}

} // namespace
