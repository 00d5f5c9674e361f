// The studio's options section: a card lays out by its own width (one line from 464, else the
// switch and the remove on a line of their own), its remove in the danger tone, the cards 12 apart.
#include "menu/studio_sections.h"
#include "menu/tests/studio_harness.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/select.h"

#include "design/theme.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::StudioHarness;

TEST(StudioOptions, ACardTakesOneLineFrom464AndTwoBelow)
{
    StudioHarness h;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        QWidget window;
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        // Without margins the section is as wide as the window, so the widths set below are the
        // card's own widths, as the check on the row confirms.
        column->setContentsMargins(0, 0, 0, 0);
        auto *section = new StudioOptionsSection(*h.container);
        column->addWidget(section);
        OptionRow first;
        first.name = QStringLiteral("Extra shot");
        first.price = QStringLiteral("5");
        OptionRow second = first;
        second.name = QStringLiteral("Oat milk");
        section->setRows({first, second});
        window.show();
        // Measured from the window's top, so widgets with different parents can be compared.
        const auto top = [&](QWidget *widget) { return widget->mapTo(&window, QPoint()).y(); };
        // The two widths stand on either side of the limit. The same cards are resized from one to
        // the other, so the switch from one line to two is tested on a live card.
        for (const int width : {464, 463}) {
            SCOPED_TRACE(width);
            window.resize(width, 600);
            // A resize can post layout work that posts more in turn, so the events are run several
            // times before anything is measured.
            for (int turn = 0; turn < 3; ++turn)
                QApplication::processEvents();
            ASSERT_EQ(section->rowWidgets().size(), 2);
            const StudioOptionsSection::RowWidgets &row = section->rowWidgets().front();
            ASSERT_EQ(row.row->width(), width);
            const int nameBottom = top(row.name) + row.name->height();
            if (width == 464) {
                // Bottoms in line.
                EXPECT_EQ(top(row.remove) + row.remove->height(), nameBottom);
                EXPECT_EQ(top(row.price) + row.price->height(), nameBottom);
            } else {
                EXPECT_GE(top(row.active), nameBottom);
                EXPECT_GE(top(row.remove), nameBottom);
                // The remove at the line's end edge, the switch at its start.
                const int removeX = row.remove->mapTo(row.row, QPoint()).x();
                const int activeX = row.active->mapTo(row.row, QPoint()).x();
                // Positions count from the left in both directions, so the remove has the smaller
                // x only from right to left.
                EXPECT_EQ(direction == Qt::RightToLeft, removeX < activeX);
                // The gap between the remove and the line's end edge. From right to left that is
                // its x; otherwise it is what remains on its right: a remove 32 wide at x 419 in a
                // row of 463 leaves 12.
                const int end = direction == Qt::RightToLeft
                                    ? removeX
                                    : row.row->width() - removeX - row.remove->width();
                EXPECT_LE(end, 12 + 1);
            }
            const StudioOptionsSection::RowWidgets &next = section->rowWidgets().back();
            EXPECT_EQ(top(next.row) - (top(row.row) + row.row->height()), 12);
        }
    }
}

TEST(StudioOptions, TheRemoveIsDangerAndTheDeductionSaysItDeductsNothing)
{
    StudioHarness h;
    // Declared after the harness, so it is destroyed first, while the container it was given still
    // exists.
    StudioOptionsSection section(*h.container);
    OptionRow row;
    row.price = QStringLiteral("0");
    row.unit = QStringLiteral("g");
    section.setRows({row});
    QApplication::processEvents();
    ASSERT_EQ(section.rowWidgets().size(), 1);
    const StudioOptionsSection::RowWidgets &shown = section.rowWidgets().front();
    // The ghost variant does not by itself prove the danger tone, so the button is painted into an
    // image and its pixels are counted.
    EXPECT_EQ(shown.remove->variant(), kit::DashButtonVariant::Ghost);
    const QImage face = shown.remove->grab().toImage();
    const QColor danger = design::VeltoTheme::of(shown.remove).colors().danger;
    int inked = 0;
    // Only pixels of exactly the danger colour count. Smoothed edges blend with the ground and are
    // missed, so a handful of full matches is enough.
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            inked += face.pixelColor(x, y).rgb() == danger.rgb();
    EXPECT_GT(inked, 4);
    // The row has a unit but no ingredient, so the words on the trigger must be its placeholder
    // and not a chosen value.
    ASSERT_TRUE(shown.ingredient->trigger()->isPlaceholder());
    EXPECT_EQ(shown.ingredient->trigger()->text(), QStringLiteral("Nothing deducted"));
}

} // namespace
} // namespace velto::menu
