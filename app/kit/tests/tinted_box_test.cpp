// The tinted box: the muted surface inside, nothing painted at its rounded corners.

#include "kit/tinted_box.h"

#include "design/theme.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(DashTintedBox, PaintsTheMutedSurfaceInsideRoundedCorners)
{
    velto::kit::DashTintedBox box;
    box.resize(120, 60);
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor muted = velto::design::VeltoTheme::of(&box).colors().surfaceMuted;
    EXPECT_EQ(image.pixelColor(60, 30).rgb(), muted.rgb());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(119, 59).alpha(), 0);
}
