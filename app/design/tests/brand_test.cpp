#include "design/brand.h"
#include "design/tokens/motion.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velto::design;

TEST(Brand, SatelliteFollowsTheRingLuminance)
{
    EXPECT_EQ(VeltoBrandColors::satelliteFor(Qt::white), QColor(0x2A, 0xA7, 0xB8));
    EXPECT_EQ(VeltoBrandColors::satelliteFor(QColor(0x0D, 0x1A, 0x1E)), QColor(0x0D, 0x62, 0x73));
    EXPECT_NEAR(veltoLuminance(Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(veltoLuminance(Qt::black), 0.0, 1e-9);
}

TEST(Brand, ArtworkShipsInBothVariants)
{
    for (const QString &asset : {veltoSymbolAsset(false), veltoSymbolAsset(true),
                                 veltoWordmarkAsset(false), veltoWordmarkAsset(true)})
        EXPECT_TRUE(QFile::exists(asset)) << asset.toStdString();
}

// The artwork marks are drawn through the image reader at the widget's own size: the ink spans
// the box whatever size the artwork was drawn at, in both variants.
TEST(Brand, ArtworkMarksFillTheirBox)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        VeltoSymbol symbol(96, dark);
        VeltoWordmark wordmark(96 * VeltoWordmark::kAspect);
        for (QWidget *mark : {static_cast<QWidget *>(&symbol), static_cast<QWidget *>(&wordmark)}) {
            QImage image(mark->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            mark->render(&image);
            int left = image.width();
            int right = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).alpha() > 0) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_GE(right, left);
            EXPECT_GT(right - left, image.width() * 3 / 4);
        }
    }
}

TEST(Brand, MarkAtRestAndHalfWay)
{
    // Drawn on 120 px, one unit is one pixel. At rest: satellite upper right, core radius 16.
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&](double orbit, double pulse) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintBrandMark(painter, QRectF(0, 0, 120, 120), orbit, pulse, QColor(0x0D, 0x1A, 0x1E));
    };
    paint(0, 0);
    // (98, 22) lies on the satellite, outside the ring.
    const QColor satellite = image.pixelColor(98, 22);
    EXPECT_EQ(satellite.rgb(), QColor(0x0D, 0x62, 0x73).rgb());
    EXPECT_EQ(satellite.alpha(), 255);
    // The core covers 16 units; the ripple at its edge is half transparent.
    EXPECT_EQ(image.pixelColor(74, 60).alpha(), 255);
    EXPECT_LT(image.pixelColor(76, 60).alpha(), 255);
    // Half way through a pulse: the satellite at 55 % and the core at 17.6.
    paint(0, 0.5);
    EXPECT_NEAR(image.pixelColor(98, 22).alphaF(), 0.55, 0.01);
    EXPECT_EQ(image.pixelColor(76, 60).alpha(), 255);
    // A quarter orbit later the satellite is at the lower right.
    paint(0.25, 0);
    EXPECT_EQ(image.pixelColor(98, 98).rgb(), QColor(0x0D, 0x62, 0x73).rgb());
    EXPECT_EQ(image.pixelColor(98, 22).alpha(), 0);
}

TEST(Brand, AnimatedMarkFreezesUnderReducedMotion)
{
    DashMotion::setReduced(true);
    AnimatedBrandMark mark(48, Qt::black);
    mark.show();
    EXPECT_FALSE(mark.running());
    EXPECT_DOUBLE_EQ(mark.orbit(), 0);
    DashMotion::setReduced(false);
    mark.syncMotion();
    EXPECT_TRUE(mark.running());
    DashMotion::setReduced(true);
    mark.syncMotion();
    EXPECT_FALSE(mark.running());
    DashMotion::setReduced(false);
}
