// Painted cells of pieces: where lines, pills, badges and a pin stand at a column's alignment in
// either direction, what is cut when the room is short and its hold hint, and a table fitting
// and hinting such a column without a widget per row.

#include "kit/display.h"
#include "kit/table.h"
#include "kit/table_pieces.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;
using namespace velto::kit;

namespace {

using Piece = DashCellPiece;

DashCellPieces twoLines(const QString &first, const QString &second, double gap = 0)
{
    DashCellPieces cell;
    cell.stacked = true;
    cell.gap = gap;
    cell.pieces = {Piece::line(first), Piece::line(second, Piece::Look::Muted)};
    return cell;
}

} // namespace

// The block of stacked lines stands at the column's alignment, measured from the start edge of
// the page's direction; each line starts at the block's start edge.
TEST(TablePieces, StackedLinesStandAsABlockAtTheColumnsAlignment)
{
    const DashCellPieces cell = twoLines(QStringLiteral("Full cream milk"), QStringLiteral("kg"));
    const double block = dashPiecesWidth(cell);
    const QRectF box(10, 0, 300, 40);
    ASSERT_LT(block, box.width());
    struct Row
    {
        const char *name;
        DashAlign align;
        bool rtl;
        double left; // the block's left edge
    };
    const Row rows[] = {
        {"start, left to right", DashAlign::Start, false, box.left()},
        {"start, right to left", DashAlign::Start, true, box.right() - block},
        {"end, left to right", DashAlign::End, false, box.right() - block},
        {"end, right to left", DashAlign::End, true, box.left()},
        {"centre", DashAlign::Center, false, box.left() + (box.width() - block) / 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<DashPlacedPiece> placed = dashPlacePieces(cell, box, row.rtl, row.align);
        ASSERT_EQ(placed.size(), 2u);
        // The first line is the widest: it fills the block; the second starts where it starts.
        EXPECT_DOUBLE_EQ(placed[0].box.left(), row.left);
        EXPECT_DOUBLE_EQ(placed[0].box.width(), block);
        if (row.rtl)
            EXPECT_DOUBLE_EQ(placed[1].box.right(), placed[0].box.right());
        else
            EXPECT_DOUBLE_EQ(placed[1].box.left(), placed[0].box.left());
        EXPECT_LT(placed[0].box.bottom(), placed[1].box.top() + 0.001);
    }
    // A cell that names its own alignment stands there whatever the column's.
    DashCellPieces atStart = cell;
    atStart.align = DashAlign::Start;
    EXPECT_DOUBLE_EQ(dashPlacePieces(atStart, box, false, DashAlign::End)[0].box.left(),
                     box.left());
}

// The lines and the room between them stand in the middle of the cell, and the cell asks for
// their height together.
TEST(TablePieces, StackedLinesAndTheirGapAreCentredInTheCell)
{
    const DashCellPieces cell = twoLines(QStringLiteral("Karim"), QStringLiteral("Approved"), 2);
    const QRectF box(0, 8, 200, 40);
    const std::vector<DashPlacedPiece> placed = dashPlacePieces(cell, box, false, DashAlign::Start);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_DOUBLE_EQ(placed[1].box.top() - placed[0].box.bottom(), 2);
    EXPECT_DOUBLE_EQ(placed[0].box.top() - box.top(), box.bottom() - placed[1].box.bottom());
    EXPECT_DOUBLE_EQ(dashPiecesHeight(cell), placed[1].box.bottom() - placed[0].box.top());
    // Padding is asked for above and below, and changes nothing of where the lines stand.
    DashCellPieces padded = cell;
    padded.padding = 4;
    EXPECT_DOUBLE_EQ(dashPiecesHeight(padded), dashPiecesHeight(cell) + 8);
    EXPECT_EQ(dashPlacePieces(padded, box, false, DashAlign::Start)[0].box, placed[0].box);
}

// A line too long for the room is cut with an ellipsis and its whole text is the hint there;
// a line that shows whole has none.
TEST(TablePieces, ACutLineEndsInAnEllipsisAndHintsItsWholeText)
{
    const QString name = QStringLiteral("Butter croissant (frozen), the big box from the depot");
    const DashCellPieces cell = twoLines(name, QStringLiteral("Received 10:05"));
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        const QRectF box(0, 0, 120, 40);
        const std::vector<DashPlacedPiece> placed = dashPlacePieces(cell, box, rtl, DashAlign::End);
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_TRUE(placed[0].cut);
        EXPECT_TRUE(placed[0].shown.endsWith(QChar(0x2026))) << placed[0].shown.toStdString();
        EXPECT_TRUE(box.contains(placed[0].box));
        EXPECT_FALSE(placed[1].cut);
        EXPECT_EQ(dashPiecesHint(cell, box, placed[0].box.center(), rtl, DashAlign::End), name);
        EXPECT_EQ(dashPiecesHint(cell, box, placed[1].box.center(), rtl, DashAlign::End),
                  QString());
    }
}

// Side by side, the piece that reaches past the end is cut there and nothing follows it; a pin
// is never cut, and its hint says what it stands for.
TEST(TablePieces, SideBySidePiecesStopAtTheFirstThatDoesNotFit)
{
    DashCellPieces status;
    status.pieces = {Piece::pill(QStringLiteral("Late"), design::DashTone::Warning),
                     Piece::badge(QStringLiteral("Month closed")),
                     Piece::badge(QStringLiteral("Covered by Mona"))};
    const double pill = DashStatusPill::sizeFor(QStringLiteral("Late"), false).width();
    const double badge = DashBadge::sizeFor(QStringLiteral("Month closed"), false).width();
    EXPECT_DOUBLE_EQ(dashPiecesWidth(status),
                     pill + 4 + badge + 4
                         + DashBadge::sizeFor(QStringLiteral("Covered by Mona"), false).width());
    const QRectF box(0, 0, pill + 4 + badge / 2, 40);
    const std::vector<DashPlacedPiece> placed
        = dashPlacePieces(status, box, false, DashAlign::Start);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FALSE(placed[0].cut);
    EXPECT_TRUE(placed[1].cut);
    EXPECT_DOUBLE_EQ(placed[1].box.right(), box.right());
    EXPECT_EQ(dashPiecesHint(status, box, placed[1].box.center(), false, DashAlign::Start),
              QStringLiteral("Month closed"));

    DashCellPieces in;
    in.pieces = {Piece::line(QStringLiteral("07:24")),
                 Piece::pin(QStringLiteral("Distance from the branch")),
                 Piece::line(QStringLiteral("13 m"))};
    const double time = dashPiecesWidth(DashCellPieces{false, {in.pieces[0]}});
    // Room for the time and half the pin: the pin is left out rather than cut.
    const std::vector<DashPlacedPiece> shortOfRoom
        = dashPlacePieces(in, QRectF(0, 0, time + 4 + 6, 40), false, DashAlign::Start);
    ASSERT_EQ(shortOfRoom.size(), 1u);
    const QRectF wide(0, 0, 300, 40);
    const std::vector<DashPlacedPiece> whole = dashPlacePieces(in, wide, true, DashAlign::Start);
    ASSERT_EQ(whole.size(), 3u);
    // Right to left, each piece stands before (to the left of) the one ahead of it.
    EXPECT_DOUBLE_EQ(whole[0].box.right(), wide.right());
    EXPECT_LT(whole[1].box.right(), whole[0].box.left());
    EXPECT_EQ(dashPiecesHint(in, wide, whole[1].box.center(), true, DashAlign::Start),
              QStringLiteral("Distance from the branch"));
}

// A lead (a person's initials) stands before the lines, in the middle of the cell's height, and
// the lines start after it and its gap, mirrored right to left.
TEST(TablePieces, ALeadStandsBeforeTheLinesInEitherDirection)
{
    DashCellPieces cell
        = twoLines(QStringLiteral("Dina Farouk"), QStringLiteral("dina@oakrun.test"));
    cell.lead = Piece::initials(QStringLiteral("DF"), 32);
    cell.leadGap = 12;
    EXPECT_DOUBLE_EQ(dashPiecesWidth(cell),
                     32 + 12
                         + dashPiecesWidth(twoLines(QStringLiteral("Dina Farouk"),
                                                    QStringLiteral("dina@oakrun.test"))));
    const QRectF box(0, 0, 300, 40);
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        const std::vector<DashPlacedPiece> placed
            = dashPlacePieces(cell, box, rtl, DashAlign::Start);
        ASSERT_EQ(placed.size(), 3u);
        EXPECT_EQ(placed[0].piece->kind, Piece::Kind::Initials);
        EXPECT_DOUBLE_EQ(placed[0].box.width(), 32);
        EXPECT_DOUBLE_EQ(placed[0].box.center().y(), box.center().y());
        if (rtl) {
            EXPECT_DOUBLE_EQ(placed[0].box.right(), box.right());
            EXPECT_DOUBLE_EQ(placed[1].box.right(), box.right() - 44);
        } else {
            EXPECT_DOUBLE_EQ(placed[0].box.left(), box.left());
            EXPECT_DOUBLE_EQ(placed[1].box.left(), 44);
        }
        EXPECT_EQ(placed[2].piece->text, QStringLiteral("dina@oakrun.test"));
    }
}

// A column of painted pieces widens to its widest row, makes no widget for any row, and hints
// a cut line where the pointer rests on it.
TEST(TablePieces, ATableFitsAndHintsAPiecesColumnWithoutAWidgetPerRow)
{
    QWidget window;
    window.resize(1000, 600);
    auto *table = new DashDataTable(&window);
    table->setGeometry(0, 0, 1000, 600);
    constexpr int count = 300;
    constexpr int widest = 287;
    const QString longName = QStringLiteral("Whipped cream, the long one that is widest of all");
    const auto nameOf
        = [&](int row) { return row == widest ? longName : QStringLiteral("Milk %1").arg(row); };
    DashColumn name;
    name.key = "name";
    name.label = "Name";
    name.value = nameOf;
    name.pieces = [&](int row) { return twoLines(nameOf(row), QStringLiteral("kg")); };
    name.fitContentUpTo = 1000;
    DashColumn note;
    note.key = "note";
    note.label = "Note";
    note.value = [](int) { return QStringLiteral("A note"); };
    note.pieces = [](int) {
        return twoLines(QStringLiteral("A note far too long for its narrow column to hold"),
                        QStringLiteral("under it"));
    };
    note.flex = 0;
    note.width = 120;
    table->setColumns({name, note});
    table->setLoadMore(DashLoadMore{false, false, {}, {}});
    table->setRows(count, [](int row) { return row; });
    window.show();
    QApplication::processEvents();
    DashTableGrid *grid = table->grid();
    const double wanted = std::ceil(dashPiecesWidth(twoLines(longName, QStringLiteral("kg"))))
                          + 2 * design::VeltoSpace::lg;
    EXPECT_GE(grid->widths().widths[0], wanted);
    EXPECT_EQ(grid->cellWidgetCount(), 0);

    // The note's first line, in the first row.
    const QRectF column = grid->columnRect(1);
    const QPoint point(int(column.left() + design::VeltoSpace::lg + 10),
                       DashTableGrid::kHeaderHeight + design::VeltoSpace::md + 10);
    QHelpEvent help(QEvent::ToolTip, point, grid->viewport()->mapToGlobal(point));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(),
              QStringLiteral("A note far too long for its narrow column to hold"));
    QToolTip::hideText();
}
