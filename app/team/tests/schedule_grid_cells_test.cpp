#include "team/schedule_grid_cells.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace velto::team {
namespace {

ScheduleLines shiftLines()
{
    const ScheduleLineStyle &medium = ScheduleLineStyle::of(design::DashType::smallMedium());
    design::VeltoTextStyle mono = design::DashType::mono();
    mono.size = 11;
    ScheduleLines lines;
    lines.setMarkTexts(QStringLiteral("Changed after publishing"), QStringLiteral("Ends next day"));
    lines.add({QStringLiteral("Night"), &medium, Qt::black, Qt::AlignCenter,
               ScheduleLine::Mark::Changed});
    lines.add({QStringLiteral("22:00–06:00"), &ScheduleLineStyle::of(mono), Qt::gray,
               Qt::AlignLeading, ScheduleLine::Mark::NextDay});
    return lines;
}

// The marks are painted, not widgets: their tooltips come from where they are drawn, on either
// side of their text as the direction puts them.
TEST(ScheduleLines, EachMarkExplainsItselfWhereItIsDrawnInBothDirections)
{
    const ScheduleLines lines = shiftLines();
    const QRect box(8, 8, 160, lines.height());
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        // Painted into an image, the first line's dot is the only text-coloured ink beside its
        // word; find each mark by its colour.
        QImage image(176, box.bottom() + 9, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        design::VeltoColors colors = design::VeltoTheme::light().colors();
        colors.text = QColor(255, 0, 0);
        colors.textMuted = QColor(0, 0, 255);
        lines.paint(painter, box, direction, colors);
        painter.end();
        QPoint dot(-1, -1);
        QPoint moon(-1, -1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 200 && pixel.green() < 80 && dot.x() < 0)
                    dot = QPoint(x, y + 1);
                if (pixel.blue() > 200 && pixel.red() < 80 && moon.x() < 0)
                    moon = QPoint(x + 1, y + 1);
            }
        ASSERT_GE(dot.x(), 0);
        ASSERT_GE(moon.x(), 0);
        EXPECT_EQ(lines.tipAt(dot, box, direction), QStringLiteral("Changed after publishing"));
        EXPECT_EQ(lines.tipAt(moon, box, direction), QStringLiteral("Ends next day"));
        // The dot follows its word: right of it left to right, left of it right to left.
        EXPECT_EQ(dot.x() > box.center().x(), direction == Qt::LeftToRight);
        // Over the words themselves there is nothing to explain.
        EXPECT_EQ(lines.tipAt(QPoint(box.center().x(), box.top() + 2), box, direction), QString());
    }
    EXPECT_EQ(lines.spoken(), QStringLiteral("Night, Changed after publishing, 22:00–06:00, "
                                             "Ends next day"));
}

TEST(ScheduleLines, ANarrowCellCutsItsTitleButNeverTheTimes)
{
    const ScheduleLines lines = shiftLines();
    EXPECT_EQ(lines.cutAt(lines.naturalWidth()), QString());
    EXPECT_EQ(lines.cutAt(20), QStringLiteral("Night"));
}

// A night shift's times in a day column beside the sidebar (about 95 inside) ran their "+1" past
// the cell's edge, where the next cell cut the "1" in half. Short of room the mark keeps its moon
// alone, inside the cell; with room it keeps both.
TEST(ScheduleLines, ANarrowCellDropsTheNextDayPlusOneWholeInsteadOfCuttingIt)
{
    const ScheduleLines lines = shiftLines();
    design::VeltoColors colors = design::VeltoTheme::light().colors();
    colors.textMuted = QColor(0, 0, 255);
    // The mark's ink (moon and "+1", the only blue) from its leftmost to its rightmost column.
    const auto markInk = [&](int width, Qt::LayoutDirection direction) {
        const QRect box(40, 8, width, lines.height());
        QImage image(box.right() + 60, box.bottom() + 9, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        lines.paint(painter, box, direction, colors);
        painter.end();
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.blue() > 200 && pixel.red() < 80 && pixel.green() < 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        return std::make_pair(QPoint(left, right), box);
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        const auto [wide, wideBox] = markInk(lines.naturalWidth(), direction);
        ASSERT_GE(wide.y(), 0);
        // Room for the times and the moon, not for the "+1" after it.
        const auto [narrow, narrowBox] = markInk(lines.naturalWidth() - 8, direction);
        ASSERT_GE(narrow.y(), 0) << "the moon stays";
        EXPECT_GE(narrow.x(), narrowBox.left());
        EXPECT_LE(narrow.y(), narrowBox.right());
        EXPECT_LT(narrow.y() - narrow.x(), wide.y() - wide.x());
    }
}

// A row of cells is painted a style at a time, so each font is set once a row: what it draws must
// be what each cell painted whole draws, marks and colours included, in either direction.
TEST(ScheduleLines, ARowPaintedAStyleAtATimeDrawsWhatEachCellDrawsWhole)
{
    const ScheduleLineStyle &strong = ScheduleLineStyle::of(design::DashType::smallStrong());
    ScheduleLines other;
    other.add({QStringLiteral("On leave"), &strong, Qt::darkGreen});
    other.add({QStringLiteral("Closing"), &ScheduleLineStyle::of(design::DashType::smallMedium()),
               Qt::black});
    const std::vector<ScheduleLines> row{shiftLines(), other, shiftLines()};
    const design::VeltoColors colors = design::VeltoTheme::light().colors();
    const auto boxOf = [&](std::size_t cell) { return QRect(8 + int(cell) * 120, 8, 110, 80); };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        QImage whole(8 + int(row.size()) * 120, 96, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::white);
        QImage byStyle = whole;
        {
            QPainter painter(&whole);
            for (std::size_t cell = 0; cell < row.size(); ++cell)
                row[cell].paint(painter, boxOf(cell), direction, colors);
        }
        {
            QPainter painter(&byStyle);
            painter.setRenderHint(QPainter::TextAntialiasing);
            std::vector<const ScheduleLineStyle *> styles;
            for (const ScheduleLines &lines : row)
                lines.addStyles(styles);
            ASSERT_EQ(styles.size(), 3U);
            for (const ScheduleLineStyle *style : styles)
                for (std::size_t cell = 0; cell < row.size(); ++cell)
                    row[cell].paintLines(painter, boxOf(cell), direction, colors, style);
        }
        QImage blank = whole;
        blank.fill(Qt::white);
        ASSERT_NE(whole, blank);
        EXPECT_EQ(byStyle, whole);
    }
}

} // namespace
} // namespace velto::team
