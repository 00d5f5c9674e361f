// Where a widget's ink stands: the first and last pixel columns that differ from the colour at its
// top-left corner, so a test can tell which edge a text keeps; and where a text's cursor stands
// in a line laid out in a direction, so a test can tell the order its parts are shown in.
#pragma once

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velto::pages::testing {

// {left, right}; right is -1 when nothing is drawn.
inline std::pair<int, int> inkColumns(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    const QRgb ground = image.pixel(0, 0);
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground))
                    + std::abs(qBlue(c) - qBlue(ground))
                > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

// A label wider than its text keeps the text at the page's reading start: the left half in a
// left-to-right page, the right half in a right-to-left one.
inline void expectInkAtReadingStart(QWidget &label, bool rightToLeft)
{
    const auto [first, last] = inkColumns(label);
    ASSERT_GE(last, 0);
    ASSERT_GT(label.width(), 2 * (last - first)) << "the label is no wider than its text";
    if (rightToLeft)
        EXPECT_GT(first, label.width() / 2);
    else
        EXPECT_LT(last, label.width() / 2);
}

// The x of a cursor at `index` in one line of the text. Ask inside a run (within a number, say),
// never at its edge, where the cursor may stand at either end of the run.
inline double cursorX(const QString &text, const QFont &font, qsizetype index,
                      Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    return line.cursorToX(int(index));
}

} // namespace velto::pages::testing
