// A capability row's painted texts: they wrap rather than widen the row, take the height their
// lines need at every width asked, start at the right in right-to-left text and stand in the
// middle of a taller row.
#include "admin/capability_list.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace velto::admin {
namespace {

const QString kLabel = QStringLiteral("Refund orders");
const QString kHint = QStringLiteral(
    "Give money back on a closed order, up to the limit the role sets for a single refund");

// The first and last columns holding any ink.
std::pair<int, int> inkColumns(CapabilityText &text)
{
    QImage image(text.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    text.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(CapabilityTextTest, WrapsToTheWidthItIsGivenAndNeverAsksForMore)
{
    CapabilityText text(kLabel, kHint);
    const int wide = text.heightForWidth(900);
    const int narrow = text.heightForWidth(160);
    EXPECT_GT(narrow, wide);
    // Asking for other widths leaves each answer as it was (the painted layout is not theirs).
    EXPECT_EQ(text.heightForWidth(900), wide);
    EXPECT_LE(text.minimumSizeHint().width(), 160);

    // An unbroken word wraps too.
    CapabilityText unbroken(QString(200, QLatin1Char('x')), {});
    EXPECT_LE(unbroken.minimumSizeHint().width(), 160);
    EXPECT_GT(unbroken.heightForWidth(160), unbroken.heightForWidth(4000));

    // Without a hint the row is shorter than with one.
    CapabilityText bare(kLabel, {});
    EXPECT_LT(bare.heightForWidth(900), wide);

    // Measured last at another width, the texts still paint wrapped to the widget's own.
    text.resize(300, text.heightForWidth(300));
    (void)text.heightForWidth(160);
    const auto [first, last] = inkColumns(text);
    EXPECT_GT(last, 200);
    EXPECT_LT(last, 300);
}

TEST(CapabilityTextTest, StartsAtTheRightInRightToLeftText)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        CapabilityText text(kLabel, {});
        text.setLayoutDirection(direction);
        text.resize(600, text.heightForWidth(600));
        const auto [first, last] = inkColumns(text);
        ASSERT_GE(last, 0);
        if (direction == Qt::LeftToRight) {
            EXPECT_LT(first, 10);
            EXPECT_LT(last, 300);
        } else {
            EXPECT_GT(last, 590);
            EXPECT_GT(first, 300);
        }
    }
}

// The row is as tall as its switch: one line of text stands in its middle, beside the switch,
// not at its top.
TEST(CapabilityTextTest, StandsInTheMiddleOfATallerRow)
{
    CapabilityText text(kLabel, {});
    text.resize(600, 120);
    QImage image(text.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    text.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_LE(std::abs(top - (image.height() - 1 - bottom)), 8);
}

} // namespace
} // namespace velto::admin
