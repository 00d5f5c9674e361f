// Regressions of the kit's first part, each named after what broke, and the pieces it lacked:
// skeletons and the loading row, the entrance offset, hold hints, the tactile spring.

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/entrance.h"
#include "kit/fields.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/tactile.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/select.h"

#include "design/fonts.h"
#include "design/hold_hint.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace velto::kit;
using namespace std::chrono_literals;

// A button's accessible name stayed at its first label: the check compared the name with the
// new label instead of the label it had been given.
TEST(KitFaults, ButtonNameFollowsItsLabel)
{
    DashButton button("Save");
    EXPECT_EQ(button.accessibleName(), "Save");
    button.setLabel("Saving…");
    EXPECT_EQ(button.accessibleName(), "Saving…");
    button.setLabel("Saved");
    EXPECT_EQ(button.accessibleName(), "Saved");
    // A name the caller chose stays.
    button.setSemanticLabel("Save the menu");
    button.setLabel("Save");
    EXPECT_EQ(button.accessibleName(), "Save the menu");
}

// A disabled text input drew its text in the enabled colour, so it looked editable.
TEST(KitFaults, DisabledInputTextIsDimmed)
{
    QWidget window;
    auto *input = new DashTextInput("Hot drinks", &window);
    input->setValue("Hot drinks");
    window.show();
    const QColor text = velto::design::VeltoColors::of(input).text;
    const QPalette enabled = input->lineEdit()->palette();
    EXPECT_EQ(enabled.color(QPalette::Active, QPalette::Text), text);
    input->setInputEnabled(false);
    const QColor disabled = input->lineEdit()->palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_NE(disabled, text);
    EXPECT_NEAR(disabled.alphaF(), text.alphaF() * 0.5, 0.01);
}

// A popover stayed where it had opened when its anchor moved (a scroll or a window resize).
TEST(KitFaults, PopoverFollowsItsAnchor)
{
    QWidget window;
    window.resize(800, 600);
    auto *scroll = new QScrollArea(&window);
    scroll->setGeometry(0, 0, 800, 600);
    auto *content = new QWidget;
    content->setMinimumSize(780, 2000);
    auto *anchor = new QPushButton("Open", content);
    anchor->setGeometry(40, 200, 120, 40);
    scroll->setWidget(content);
    window.show();
    QApplication::processEvents();
    DashPopover popover(anchor, [](DashPopoverController *) {
        auto *panel = new QWidget;
        panel->setMinimumSize(200, 100);
        return panel;
    });
    popover.controller()->open();
    QApplication::processEvents();
    ASSERT_NE(popover.surface(), nullptr);
    const QPoint before = popover.surface()->mapTo(&window, QPoint(0, 0));
    scroll->verticalScrollBar()->setValue(100);
    QApplication::processEvents();
    const QPoint after = popover.surface()->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(after.y(), before.y() - 100);
    EXPECT_EQ(after.x(), before.x());
    const QPoint anchorTop = anchor->mapTo(&window, QPoint(0, 0));
    EXPECT_GE(after.y(), anchorTop.y() + anchor->height());
}

// The actions of a dialog's bar stayed on one row and ran off its edge in a narrow dialog.
TEST(KitFaults, DialogActionsWrap)
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    std::vector<DashButton *> buttons;
    showDashSidePanel(
        &window,
        [&](DashOverlayRoute *route) {
            DashSurfaceSpec spec;
            spec.title = "Refund";
            spec.body = new QLabel("Body");
            for (const char *label : {"Cancel the refund request", "Print a receipt for the guest",
                                      "Refund the whole order now"}) {
                auto *button = new DashButton(label);
                button->setAction([] {});
                buttons.push_back(button);
                spec.actions.push_back(button);
            }
            return new DashSurface(spec, route);
        },
        300);
    QApplication::processEvents();
    ASSERT_EQ(buttons.size(), 3u);
    QWidget *bar = buttons[0]->parentWidget();
    // Every action stays inside the bar, on more than one run.
    for (DashButton *button : buttons) {
        EXPECT_GE(button->x(), 0);
        EXPECT_LE(button->geometry().right(), bar->width());
        EXPECT_GE(button->width(), button->sizeHint().width() - 1);
    }
    EXPECT_NE(buttons[0]->y(), buttons[2]->y());
}

// Page actions took as much width as they wanted, squeezing the title; they are capped at 60 %
// of the header and wrap inside that.
TEST(KitFaults, PageActionsCappedAndWrapped)
{
    QWidget window;
    window.resize(1000, 700);
    auto *layout = new QVBoxLayout(&window);
    DashPageHeaderSpec spec;
    spec.title = "Menu items";
    for (int i = 0; i < 6; ++i)
        spec.actions.push_back(new DashButton(QStringLiteral("A long action %1").arg(i)));
    auto *page = new DashPageScaffold(spec, new QLabel("body"));
    layout->addWidget(page);
    window.show();
    QApplication::processEvents();
    QWidget *actions = page->header()->findChild<QWidget *>("dashPageActions");
    ASSERT_NE(actions, nullptr);
    EXPECT_LE(actions->width(), int(page->header()->width() * 0.6) + 1);
    const int firstY = spec.actions.front()->mapTo(actions, QPoint()).y();
    const int lastY = spec.actions.back()->mapTo(actions, QPoint()).y();
    EXPECT_GT(lastY, firstY);
    for (QWidget *action : spec.actions)
        EXPECT_LE(action->mapTo(actions, QPoint(action->width(), 0)).x(), actions->width());
}

TEST(KitMissing, EntranceRisesFromItsOffset)
{
    velto::design::DashMotion::setReduced(false);
    QWidget window;
    auto *card = new QLabel("Card", &window);
    window.show();
    DashEntrance *entrance = DashEntrance::play(card, 240ms, 6);
    ASSERT_NE(entrance, nullptr);
    entrance->animation()->pause();
    entrance->animation()->setCurrentTime(100);
    EXPECT_DOUBLE_EQ(entrance->currentOpacity(), 0);
    EXPECT_DOUBLE_EQ(entrance->currentOffset(), 6);
    entrance->animation()->setCurrentTime(240 + 80);
    EXPECT_GT(entrance->currentOpacity(), 0);
    EXPECT_LT(entrance->currentOffset(), 6);
    EXPECT_GT(entrance->currentOffset(), 0);
    entrance->animation()->setCurrentTime(399);
    EXPECT_NEAR(entrance->currentOffset(), 0, 0.2);
    velto::design::DashMotion::setReduced(true);
    EXPECT_EQ(DashEntrance::play(card, 0ms, 6), nullptr);
    velto::design::DashMotion::setReduced(false);
}

TEST(KitMissing, SkeletonAndLoadingRow)
{
    QWidget window;
    window.resize(400, 200);
    auto *column = new QVBoxLayout(&window);
    auto *fixed = new DashSkeleton(120, 16, 8);
    auto *spanning = new DashSkeleton(std::nullopt, 16, 8);
    auto *row = new DashListLoadingRow;
    column->addWidget(fixed);
    column->addWidget(spanning);
    column->addWidget(row);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(fixed->width(), 120);
    EXPECT_EQ(spanning->width(), window.width() - column->contentsMargins().left()
                                     - column->contentsMargins().right());
    EXPECT_GE(row->height(), 56);
    EXPECT_EQ(row->avatar()->size(), QSize(36, 36));
    const int available = row->width() - 40 - 36 - 12;
    EXPECT_EQ(row->titleBar()->width(), available / 4);
    EXPECT_EQ(row->subtitleBar()->width(), available / 3);
}

// A hint of one unbroken word (a long item name) breaks into lines inside its 440 pixels instead
// of running past the window.
TEST(KitMissing, AnUnbrokenHintWrapsInsideTheWindow)
{
    QWidget window;
    window.resize(700, 400);
    auto *anchor = new QWidget(&window);
    anchor->setGeometry(80, 200, 500, 40);
    window.show();
    auto *hint = velto::design::VeltoHoldHint::attach(anchor, QString(120, QLatin1Char('W')));
    ASSERT_NE(hint, nullptr);
    hint->show();
    ASSERT_NE(hint->bubble(), nullptr);
    const QRect bubble(hint->bubble()->mapTo(&window, QPoint(0, 0)), hint->bubble()->size());
    EXPECT_LE(bubble.width(), 440);
    EXPECT_TRUE(window.rect().contains(bubble));
    EXPECT_GT(bubble.height(), 2 * QFontMetrics(hint->bubble()->font()).height());
}

TEST(KitMissing, HoldHintOnHoverAndLongPress)
{
    QWidget window;
    window.resize(600, 400);
    auto *button = new DashIconButton("x", "Close the till for today", &window);
    button->move(280, 200);
    button->setShowTooltip(true);
    window.show();
    auto *hint = velto::design::VeltoHoldHint::of(button);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(button->toolTip(), QString());
    // Resting the pointer 500 ms shows the bubble above the control; leaving hides it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(hint->hoverTimer().isActive());
    EXPECT_EQ(hint->hoverTimer().interval(), 500);
    hint->hoverTimer().stop();
    QMetaObject::invokeMethod(&hint->hoverTimer(), "timeout");
    ASSERT_NE(hint->bubble(), nullptr);
    EXPECT_LE(hint->bubble()->geometry().bottom(), button->geometry().top());
    EXPECT_LE(hint->bubble()->width(), 440);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(hint->bubble(), nullptr);
    // A long press shows it with a haptic and keeps it 2.5 s after release.
    int haptics = 0;
    VeltoHaptics::setHook([&] { ++haptics; });
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(hint->pressTimer().isActive());
    hint->pressTimer().stop();
    QMetaObject::invokeMethod(&hint->pressTimer(), "timeout");
    EXPECT_EQ(haptics, 1);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_NE(hint->bubble(), nullptr);
    EXPECT_TRUE(hint->lingerTimer().isActive());
    EXPECT_EQ(hint->lingerTimer().interval(), 2500);
    VeltoHaptics::setHook({});
    // A blank message gives no hint at all.
    EXPECT_EQ(velto::design::VeltoHoldHint::attach(button, "   "), nullptr);
    EXPECT_EQ(velto::design::VeltoHoldHint::of(button), nullptr);
}

TEST(KitMissing, TactileSpringAndHaptic)
{
    // The press spring overshoots slightly (damping ratio 0.72) and settles on its target.
    const VeltoSpringSimulation spring(VeltoSpring::press(), 1.0, 0.97, 0);
    EXPECT_DOUBLE_EQ(spring.x(0), 1.0);
    double lowest = 1.0;
    for (int ms = 0; ms <= 400; ms += 2)
        lowest = std::min(lowest, spring.x(ms / 1000.0));
    EXPECT_LT(lowest, 0.97);
    EXPECT_GT(lowest, 0.965);
    EXPECT_TRUE(spring.isDone(0.6));
    EXPECT_NEAR(spring.x(0.6), 0.97, 1e-3);
    // Released mid-motion, the next spring starts from the current value and velocity.
    const VeltoSpringSimulation back(VeltoSpring::press(), spring.x(0.03), 1.0, spring.dx(0.03));
    EXPECT_DOUBLE_EQ(back.x(0), spring.x(0.03));
    EXPECT_NEAR(back.dx(0), spring.dx(0.03), 1e-9);

    int haptics = 0;
    VeltoHaptics::setHook([&] { ++haptics; });
    int taps = 0;
    TactileScale scale(new QLabel("Tap"));
    scale.resize(100, 40);
    scale.setOnTap([&] { ++taps; });
    scale.show();
    QTest::mousePress(&scale, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(haptics, 1);
    EXPECT_DOUBLE_EQ(scale.spring().target(), TactileScale::kPressedScale);
    QTest::mouseRelease(&scale, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(taps, 1);
    EXPECT_DOUBLE_EQ(scale.spring().target(), 1.0);
    // With animations off the haptic still comes, the scale stays.
    velto::design::DashMotion::setReduced(true);
    TactileScale still(new QLabel("Tap"));
    still.resize(100, 40);
    still.show();
    QTest::mousePress(&still, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(haptics, 2);
    EXPECT_DOUBLE_EQ(still.scale(), 1.0);
    QTest::mouseRelease(&still, Qt::LeftButton, {}, QPoint(50, 20));
    velto::design::DashMotion::setReduced(false);
    VeltoHaptics::setHook({});
}

namespace {

// The widths of the runs of ink from left to right, between gaps of at least three clear
// columns, within the columns [from, to) of the image.
std::vector<int> inkRuns(const QImage &image, int from, int to)
{
    const QRgb ground = image.pixel(image.width() / 2, 2);
    std::vector<int> runs;
    int start = -1;
    int clear = 0;
    for (int x = from; x < to; ++x) {
        bool ink = false;
        for (int y = 4; y < image.height() - 4 && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < qGray(ground) - 60;
        if (ink) {
            if (start < 0)
                start = x;
            clear = 0;
        } else if (start >= 0 && ++clear >= 3) {
            runs.push_back(x - clear + 1 - start);
            start = -1;
        }
    }
    if (start >= 0)
        runs.push_back(to - clear - start);
    return runs;
}

} // namespace

// A select's (and the date field's) text was laid out in the application's direction, left to
// right, inside an Arabic field: "08 أكتوبر 2026" showed its day after the year. A figure written
// first must stand at the right edge of a right-to-left field, and at the left of a left-to-right
// one (whose text reads left to right; an Arabic text takes its own direction).
TEST(KitFaults, SelectTextReadsInTheFieldsDirection)
{
    velto::design::ensureVeltoFonts();
    ASSERT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        QWidget window;
        window.setLayoutDirection(direction);
        auto *trigger = new DashSelectTrigger(&window);
        trigger->setText(direction == Qt::RightToLeft ? QStringLiteral("1234   ا")
                                                      : QStringLiteral("1234   l"),
                         false);
        trigger->setGeometry(0, 0, 300, 44);
        const QImage image = trigger->grab().toImage();
        // The chevron stands at the end edge; only the text's side is read.
        const bool rtl = direction == Qt::RightToLeft;
        const std::vector<int> runs = rtl ? inkRuns(image, 60, 300) : inkRuns(image, 0, 240);
        ASSERT_EQ(runs.size(), 2u) << (rtl ? "right to left" : "left to right");
        // The digits, much wider than the alef, read first: at the right in right to left.
        if (rtl)
            EXPECT_GT(runs.back(), runs.front() * 2);
        else
            EXPECT_GT(runs.front(), runs.back() * 2);
    }
}

// A choice in the other script, cut: a station's English name in an Arabic field showed its
// ellipsis before its first word ("…Cold drinks"), and an Arabic name in an English field
// likewise. The ellipsis (dots on the base line) ends the text in its own direction; the tall
// letters start it.
TEST(KitFaults, ACutSelectTextEndsWhereItsOwnScriptEnds)
{
    velto::design::ensureVeltoFonts();
    struct Row
    {
        Qt::LayoutDirection field;
        QString text;
    };
    const Row rows[] = {
        {Qt::RightToLeft, QString(60, QLatin1Char('W'))},
        {Qt::LeftToRight, QString(60, QChar(0x0644))},
    };
    for (const Row &row : rows) {
        const bool rtl = row.field == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "latin in right to left" : "arabic in left to right");
        QWidget window;
        window.setLayoutDirection(row.field);
        auto *trigger = new DashSelectTrigger(&window);
        trigger->setText(row.text, false);
        trigger->setGeometry(0, 0, 208, 44);
        const QImage image = trigger->grab().toImage();
        // The chevron stands at the end edge; only the text's side is read.
        const int from = rtl ? 60 : 4;
        const int to = rtl ? 204 : 150;
        const QRgb ground = image.pixel(image.width() / 2, 2);
        // The highest inked row of a column, or the image's height when it has no ink.
        const auto top = [&](int x) {
            for (int y = 4; y < image.height() - 4; ++y)
                if (qGray(image.pixel(x, y)) < qGray(ground) - 60)
                    return y;
            return image.height();
        };
        int first = from;
        while (first < to && top(first) == image.height())
            ++first;
        int last = to - 1;
        while (last > first && top(last) == image.height())
            --last;
        ASSERT_LT(first + 12, last);
        // The highest ink of the few columns at each end of the text.
        int leftTop = image.height();
        int rightTop = image.height();
        for (int i = 0; i < 6; ++i) {
            leftTop = std::min(leftTop, top(first + i));
            rightTop = std::min(rightTop, top(last - i));
        }
        const int ellipsisTop = rtl ? rightTop : leftTop;
        const int lettersTop = rtl ? leftTop : rightTop;
        EXPECT_GT(ellipsisTop, lettersTop + 4);
    }
}
