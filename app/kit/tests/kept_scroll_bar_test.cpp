// Kept scroll bars keep their last picture: through every change to what a bar
// draws, the kept bar paints as a plain scroll bar with the same settings.
#include "kit/kept_scroll_bar.h"

#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <string>

namespace velto::kit {
namespace kept_scroll_bar_tests {

// Draws the bar off screen, so no window has to be shown. The image has size times scale pixels
// and the matching device pixel ratio: a 15 by 700 bar at scale 2 gives 30 by 1400 pixels that
// still cover the bar's own 15 by 700 units.
QImage barImage(QScrollBar &bar, qreal scale = 1)
{
    QImage image(bar.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised memory. Without the fill, pixels the bar leaves unpainted
    // could differ between two equal bars.
    image.fill(Qt::white);
    bar.render(&image);
    return image;
}

TEST(KeptScrollBar, PaintsAsAPlainBarThroughEveryChange)
{
    struct Change
    {
        const char *name;
        void (*apply)(QScrollBar &);
    };
    // The changes pile up on the same two bars, so their order matters: "to the end" leaves the
    // value at 3000, which "longer range" then turns into a tenth of 30000, and "enabled again"
    // needs "disabled" before it.
    const Change changes[] = {
        {"moved", [](QScrollBar &bar) { bar.setValue(1200); }},
        {"to the end", [](QScrollBar &bar) { bar.setValue(bar.maximum()); }},
        {"longer range", [](QScrollBar &bar) { bar.setRange(0, 30000); }},
        {"larger page", [](QScrollBar &bar) { bar.setPageStep(6000); }},
        {"shorter",
         [](QScrollBar &bar) {
             bar.resize(bar.orientation() == Qt::Vertical ? QSize(15, 350) : QSize(350, 15));
         }},
        {"disabled", [](QScrollBar &bar) { bar.setEnabled(false); }},
        {"enabled again", [](QScrollBar &bar) { bar.setEnabled(true); }},
        {"right to left", [](QScrollBar &bar) { bar.setLayoutDirection(Qt::RightToLeft); }},
        {"inverted", [](QScrollBar &bar) { bar.setInvertedAppearance(true); }},
        {"palette",
         [](QScrollBar &bar) {
             QPalette palette = bar.palette();
             palette.setColor(QPalette::Button, QColor(0x2f, 0x6b, 0x4f));
             palette.setColor(QPalette::Window, QColor(0xf3, 0xe9, 0xd2));
             bar.setPalette(palette);
         }},
    };
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        DashKeptScrollBar kept(orientation);
        QScrollBar plain(orientation);
        for (QScrollBar *bar : {static_cast<QScrollBar *>(&kept), &plain}) {
            bar->setRange(0, 3000);
            bar->setPageStep(700);
            bar->resize(orientation == Qt::Vertical ? QSize(15, 700) : QSize(700, 15));
        }
        SCOPED_TRACE(orientation == Qt::Vertical ? "vertical" : "horizontal");
        // An assertion, since later comparisons mean nothing if the bars differ from the start. It
        // also paints the kept bar once, so there is an earlier picture to go stale.
        ASSERT_EQ(barImage(kept), barImage(plain));
        // Only the pixel density changes here, no setting of the bar, so a picture kept at scale 1
        // must not be reused.
        EXPECT_EQ(barImage(kept, 2), barImage(plain, 2));
        for (const Change &change : changes) {
            SCOPED_TRACE(change.name);
            const QImage before = barImage(plain);
            change.apply(kept);
            change.apply(plain);
            const QImage after = barImage(plain);
            EXPECT_EQ(barImage(kept), after);
            // A change the plain bar does not show would prove nothing; a vertical bar reads the
            // same both ways.
            if (orientation == Qt::Horizontal || std::string(change.name) != "right to left") {
                EXPECT_NE(after, before);
            }
        }
    }
}

} // namespace kept_scroll_bar_tests
} // namespace velto::kit
