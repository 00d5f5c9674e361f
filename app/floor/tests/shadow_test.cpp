#include "floor/shadow.h"

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

double alphaSum(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

TEST(FloorShadow, BlurSpreadsEvenlyAndKeepsTheInk)
{
    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    for (int y = 18; y <= 22; ++y)
        for (int x = 18; x <= 22; ++x)
            dot.setPixel(x, y, qRgba(0, 0, 0, 255));
    const QImage blurred = boxBlurred(dot, 2.5);
    // Symmetric about the centre, softest far from it, and about as much ink as before.
    EXPECT_EQ(qAlpha(blurred.pixel(14, 20)), qAlpha(blurred.pixel(26, 20)));
    EXPECT_EQ(qAlpha(blurred.pixel(20, 14)), qAlpha(blurred.pixel(20, 26)));
    EXPECT_GT(qAlpha(blurred.pixel(20, 20)), qAlpha(blurred.pixel(16, 20)));
    EXPECT_LT(qAlpha(blurred.pixel(20, 20)), 255);
    EXPECT_GT(qAlpha(blurred.pixel(15, 20)), 0);
    EXPECT_NEAR(alphaSum(blurred), alphaSum(dot), alphaSum(dot) * 0.05);
    // A sigma too small to see leaves the image as it was.
    EXPECT_EQ(boxBlurred(dot, 0.2), dot);

    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, 40, 30), 10, 10);
    const QImage shadow = blurredShadow(body, QColor(0, 0, 0, 40), 2.5);
    EXPECT_EQ(shadow.size(), QSize(40 + 16, 30 + 16));
    EXPECT_EQ(qAlpha(shadow.pixel(0, 0)), 0);
}

} // namespace
} // namespace velto::floor
