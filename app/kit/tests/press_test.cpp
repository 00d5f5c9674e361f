/*
 * Drives pressable widgets and buttons with events made by hand and checks their state, colours,
 * size and painted pixels. Most events go straight to the widget, so many tests need no visible
 * window; those about real focus show and activate one. A press counts when several conditions
 * hold together: an action is set, pressing is enabled, the widget is enabled and, for a button,
 * nothing is loading. The painting tests grab the widget into an image and either compare it with
 * a second button's or look for ink in chosen places. Accessibility and the telling of touch from
 * mouse are covered at the end.
 */
#include "kit/buttons.h"
#include "kit/foundation/press.h"

#include "design/theme.h"
#include "design/tokens/motion.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto::kit;
using velto::design::VeltoColors;

namespace {

// Delivers an enter event without moving the real pointer, so the hover state does not depend on
// where the mouse happens to be.
void sendEnter(QWidget *widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Sends a key press and no release, so a tap counted after it was triggered by the press itself.
// The event goes straight to the widget, which therefore needs no focus.
void sendKey(QWidget *widget, int key, bool autoRepeat = false)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &press);
}

} // namespace

// Being enabled and being active are separate: with no action the state still says enabled, yet
// the widget takes no focus, sets no cursor and ignores hover. Code that asks whether a press will
// do something should read isActive().
TEST(Pressable, WithoutActionIsInert)
{
    DashPressable pressable;
    pressable.resize(40, 40);
    EXPECT_FALSE(pressable.isActive());
    EXPECT_EQ(pressable.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(pressable.testAttribute(Qt::WA_SetCursor));
    EXPECT_TRUE(pressable.pressState().enabled);
    sendEnter(&pressable);
    EXPECT_FALSE(pressable.pressState().hovered);
}

TEST(Pressable, EnterAndSpaceActivateIncludingRepeats)
{
    DashPressable pressable;
    int taps = 0;
    pressable.setOnTap([&] { ++taps; });
    EXPECT_EQ(pressable.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(pressable.cursor().shape(), Qt::PointingHandCursor);
    sendKey(&pressable, Qt::Key_Return);
    sendKey(&pressable, Qt::Key_Space);
    sendKey(&pressable, Qt::Key_Space, true);
    sendKey(&pressable, Qt::Key_A);
    // Return, Space and the repeated Space make three; the letter A is not an activation key.
    EXPECT_EQ(taps, 3);
    // The action stays set but is no longer reached, and the widget leaves the tab order.
    pressable.setPressEnabled(false);
    sendKey(&pressable, Qt::Key_Return);
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(pressable.focusPolicy(), Qt::NoFocus);
}

// The press alone changes the state and runs nothing; the action waits for a release inside the
// widget. That leaves the user a way out: (80, 80) lies outside the 40 by 40 box, so that release
// adds no tap.
TEST(Pressable, ClickActivatesOnRelease)
{
    DashPressable pressable;
    pressable.resize(40, 40);
    int taps = 0;
    pressable.setOnTap([&] { ++taps; });
    QTest::mousePress(&pressable, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(pressable.pressState().pressed);
    EXPECT_EQ(taps, 0);
    QTest::mouseRelease(&pressable, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(pressable.pressState().pressed);
    EXPECT_EQ(taps, 1);
    // Released outside: cancelled.
    QTest::mousePress(&pressable, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&pressable, Qt::LeftButton, {}, QPoint(80, 80));
    EXPECT_EQ(taps, 1);
}

TEST(Pressable, FocusRingOnlyForKeyboardFocus)
{
    QWidget window;
    auto *first = new DashPressable(&window);
    auto *second = new DashPressable(&window);
    first->setOnTap([] {});
    second->setOnTap([] {});
    window.show();
    // Focus is given within an active window, so both this and the show have to come before
    // setFocus.
    QApplication::setActiveWindow(&window);
    first->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(first->pressState().focused);
    // The reason for the focus decides the flag. The second widget is given focus here as if by
    // mouse, and its focused state stays false, so that flag means a ring is due and not that the
    // widget lacks or has Qt's focus.
    second->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(second->pressState().focused);
    EXPECT_FALSE(first->pressState().focused);
}

// An intent is an early sign that a press is likely. It comes from resting on the widget for the
// timer's 90 or at once from a press, and leaving before the time is up drops it.
TEST(Pressable, IntentAfterDwellPressOrFocus)
{
    DashPressable pressable;
    pressable.resize(40, 40);
    pressable.setOnTap([] {});
    int intents = 0;
    pressable.setOnIntent([&] { ++intents; });
    sendEnter(&pressable);
    EXPECT_TRUE(pressable.intentTimer().isActive());
    EXPECT_EQ(pressable.intentTimer().interval(), 90);
    // Leaving before the dwell cancels.
    sendLeave(&pressable);
    EXPECT_FALSE(pressable.intentTimer().isActive());
    EXPECT_EQ(intents, 0);
    sendEnter(&pressable);
    // Emits the timer's signal directly, so the test neither waits nor depends on the machine's
    // speed.
    QMetaObject::invokeMethod(&pressable.intentTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(intents, 1);
    // A press fires at once, before any timer.
    QTest::mousePress(&pressable, Qt::LeftButton, {}, QPoint(5, 5));
    // The press reports again even though the dwell has already done so; a handler has to cope
    // with being called more than once in one hover.
    EXPECT_EQ(intents, 2);
    QTest::mouseRelease(&pressable, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(Pressable, PressScaleUnlessReducedMotion)
{
    DashPressable pressable;
    pressable.resize(40, 40);
    pressable.setOnTap([] {});
    pressable.setPressScale(true);
    // Reduced motion is a setting shared by the whole process, so it is put back at the end or
    // later tests would run with it. An assertion that returns early between the two calls would
    // leave it on.
    velto::design::DashMotion::setReduced(true);
    QTest::mousePress(&pressable, Qt::LeftButton, {}, QPoint(5, 5));
    // Read while the button is still held down, the moment at which a scale would show.
    EXPECT_EQ(pressable.currentScale(), 1.0);
    QTest::mouseRelease(&pressable, Qt::LeftButton, {}, QPoint(5, 5));
    velto::design::DashMotion::setReduced(false);
}

TEST(Pressable, FocusRingDrawsOnlyWhenFocused)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the pixel is read.
        QPainter painter(&image);
        dashFocusRing(painter, QRectF(0, 0, 40, 40), DashPressState{true, false, true, true}, 10,
                      VeltoColors::light());
    }
    // The first state sets every flag except the second, and nothing is drawn. The pixel sampled
    // is in the middle of the top edge, one row in, where the ring runs. This has to be checked
    // before the second drawing, which uses the same image.
    EXPECT_EQ(qAlpha(image.pixel(20, 1)), 0);
    {
        // Here the second flag is set and hover and press are not, so the focus flag alone brings
        // the ring.
        QPainter painter(&image);
        dashFocusRing(painter, QRectF(0, 0, 40, 40), DashPressState{false, true, false, true}, 10,
                      VeltoColors::light());
    }
    EXPECT_GT(qAlpha(image.pixel(20, 1)), 0);
}

// Pins the colours as values from the theme, so a changed theme colour passes while a variant that
// picks another role fails. A fill that tests false means the button paints no background, which
// differs from painting one in the surface colour.
TEST(Buttons, ColourTable)
{
    const VeltoColors &c = VeltoColors::light();
    const DashPressState rest{false, false, false, true};
    const DashPressState hover{true, false, false, true};
    // The final argument decides the disabled look: the state passed here still says enabled, and
    // the muted colours come out regardless.
    const auto disabled = dashButtonColors(c, false, DashButtonVariant::Primary, rest, false);
    EXPECT_EQ(disabled.fill, c.surfaceMuted);
    EXPECT_EQ(disabled.foreground, c.textFaint);
    EXPECT_EQ(dashButtonColors(c, false, DashButtonVariant::Outline, rest, false).border, c.border);
    EXPECT_FALSE(dashButtonColors(c, false, DashButtonVariant::Ghost, rest, false).fill);
    EXPECT_EQ(dashButtonColors(c, false, DashButtonVariant::Primary, rest, true).fill, c.ink);
    EXPECT_EQ(dashButtonColors(c, false, DashButtonVariant::Outline, hover, true).fill, c.inkSoft);
    EXPECT_FALSE(dashButtonColors(c, false, DashButtonVariant::Link, hover, true).fill);
    EXPECT_EQ(dashButtonColors(c, false, DashButtonVariant::Destructive, rest, true).foreground,
              c.surface);
    // The dark theme takes another role for the text on a destructive button, so both the colours
    // and the dark flag have to be passed to match.
    const VeltoColors &d = VeltoColors::dark();
    EXPECT_EQ(dashButtonColors(d, true, DashButtonVariant::Destructive, rest, true).foreground,
              d.sidebar);
}

// Goes through the conditions that can block a button one at a time, reading isActive() and
// sending keys. Each is remembered on its own, so lifting one must not lift another.
TEST(Buttons, DisabledAndLoadingIgnoreActivation)
{
    DashButton button("Save");
    EXPECT_FALSE(button.isActive());
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    int taps = 0;
    button.setAction([&] { ++taps; });
    EXPECT_TRUE(button.isActive());
    button.setLoading(true);
    EXPECT_FALSE(button.isActive());
    sendKey(&button, Qt::Key_Return);
    sendKey(&button, Qt::Key_Space);
    EXPECT_EQ(taps, 0);
    // The action set earlier works again without being set anew: loading suspends it and does not
    // drop it.
    button.setLoading(false);
    sendKey(&button, Qt::Key_Space);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button.accessibleName(), "Save");

    // A button the caller disabled stays disabled whatever changes after.
    button.setPressEnabled(false);
    // A new action, a new label and the end of loading each make the button work out its state
    // afresh, and none of them may override the caller's choice.
    button.setAction([&] { ++taps; });
    button.setLabel("Save all");
    button.setLoading(true);
    button.setLoading(false);
    EXPECT_FALSE(button.isActive());
    sendKey(&button, Qt::Key_Space);
    EXPECT_EQ(taps, 1);
    // The action given while the button was disabled was kept, and runs now.
    button.setPressEnabled(true);
    sendKey(&button, Qt::Key_Space);
    EXPECT_EQ(taps, 2);

    // Disabled as a widget (a dialog's save while its form is incomplete) it is inactive and
    // painted so: it had kept the enabled face and invited a press that did nothing.
    button.setEnabled(false);
    EXPECT_FALSE(button.isActive());
    EXPECT_FALSE(button.pressState().enabled);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    // Back to active without a call to setPressEnabled: the widget's own enabled flag and the
    // press flag are two separate switches.
    button.setEnabled(true);
    EXPECT_TRUE(button.isActive());
    EXPECT_TRUE(button.pressState().enabled);
}

TEST(Buttons, SizesAndPadding)
{
    DashIconButton icon("xmark", "Close");
    icon.setIconSizePx(20);
    // The box stays 44 by 44 although the icon is set to 20, so the icon size does not change the
    // area that can be pressed.
    EXPECT_EQ(icon.size(), QSize(44, 44));
    EXPECT_EQ(icon.accessibleName(), "Close");
    icon.setShowTooltip(true);
    EXPECT_EQ(icon.hint(), "Close");

    DashButton link("Details");
    link.setVariant(DashButtonVariant::Link);
    DashButton regular("Details");
    regular.setVariant(DashButtonVariant::Primary);
    // Link: 4 on each side; regular without an icon: 16.
    EXPECT_EQ(regular.sizeHint().width() - link.sizeHint().width(), 24);
    EXPECT_EQ(regular.sizeHint().height(), 44);
    DashButton withIcon("Details");
    withIcon.setIcon("plus");
    // The terms add up to 16 more than the plain button, not 24, because a button with an icon
    // gives back 8 of its width.
    EXPECT_EQ(withIcon.sizeHint().width(), regular.sizeHint().width() - 8 + 16 + 8);
}

// The reused button goes through every case in turn while a new one is built for each, so a size
// or picture remembered from the previous label shows up as a difference between the two.
TEST(Buttons, ARelabelledOrResizedButtonMeasuresAndPaintsAsANewOne)
{
    struct Case
    {
        const char *name;
        const char *label;
        DashButtonSize size;
    };
    // A longer label, a smaller type, a label that no longer fits its width, and back.
    const Case cases[]
        = {{"longer label", "Save all changes", DashButtonSize::Regular},
           {"compact", "Save all changes", DashButtonSize::Compact},
           {"cut", "A caption far too long for the button's width", DashButtonSize::Regular},
           {"back", "Save", DashButtonSize::Regular}};
    QWidget holder;
    auto *button = new DashButton("Save", &holder);
    button->setVariant(DashButtonVariant::Primary);
    button->setIcon("save");
    button->setAction([] {});
    holder.show();
    button->resize(180, 44);
    // Painted and measured once before each change, as a shown button is.
    (void)button->grab();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        button->setLabel(c.label);
        button->setButtonSize(c.size);
        QWidget freshHolder;
        auto *fresh = new DashButton(c.label, &freshHolder);
        fresh->setVariant(DashButtonVariant::Primary);
        fresh->setIcon("save");
        fresh->setButtonSize(c.size);
        fresh->setAction([] {});
        freshHolder.show();
        // Given the same size, since a picture of another size could not match and the cut label
        // depends on the width.
        fresh->resize(button->size());
        EXPECT_EQ(button->sizeHint(), fresh->sizeHint());
        // Compares every pixel, which works because both pictures come from the same fonts and
        // style in one process.
        EXPECT_EQ(button->grab().toImage(), fresh->grab().toImage());
        (void)button->grab();
    }
}

TEST(Buttons, CutLabelOffersHint)
{
    QWidget holder;
    auto *button = new DashButton("A very long caption that does not fit", &holder);
    button->setAction([] {});
    holder.show();
    button->resize(120, 44);
    EXPECT_TRUE(button->labelCut());
    EXPECT_EQ(button->hint(), "A very long caption that does not fit");
    // At exactly the width it asks for, the label fits, so cutting starts below the size hint and
    // the hint text goes away again.
    button->resize(button->sizeHint());
    EXPECT_FALSE(button->labelCut());
    EXPECT_TRUE(button->hint().isEmpty());
}

// A circular button leaves its corners unpainted where a square one fills them.
TEST(Buttons, ACircularButtonLeavesItsCornersOpen)
{
    for (const bool circular : {false, true}) {
        DashButton button;
        button.setVariant(DashButtonVariant::Primary);
        button.setIcon("arrow-up");
        button.setFixedSize(44, 44);
        button.setCircular(circular);
        const QImage image = button.grab().toImage();
        // In a box of 44 the centre is (22, 22). The pixel at (6, 6) is about 22.6 from it, on the
        // rim of a circle with radius 22, so a circle does not fill it. The one at (22, 3) is 19
        // away, inside both shapes, and serves as the sample of the fill.
        const bool cornerFilled = image.pixelColor(6, 6) == image.pixelColor(22, 3);
        EXPECT_EQ(cornerFilled, !circular) << circular;
    }
}

TEST(Buttons, RightToLeftPutsIconAtTheRight)
{
    DashButton button("Add");
    button.setVariant(DashButtonVariant::Ghost);
    button.setIcon("plus");
    // A red that nothing else on the button uses, so the red pixels mark where the icon is.
    button.setIconColor(QColor(255, 0, 0));
    button.resize(button.sizeHint());
    // Flips the one button, paints it and counts red pixels in the left and right halves. The
    // limits on red and green let the blended edges of the icon count too.
    const auto redSide = [&](Qt::LayoutDirection direction) {
        button.setLayoutDirection(direction);
        const QImage image = button.grab().toImage();
        int left = 0;
        int right = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (p.red() > 180 && p.green() < 80)
                    (x < image.width() / 2 ? left : right)++;
            }
        return std::pair(left, right);
    };
    const auto [ltrLeft, ltrRight] = redSide(Qt::LeftToRight);
    EXPECT_GT(ltrLeft, ltrRight);
    const auto [rtlLeft, rtlRight] = redSide(Qt::RightToLeft);
    EXPECT_GT(rtlRight, rtlLeft);
}

// A button made before it joins its window shows, before and after its label, the icon of the
// direction it is painted in, and follows a later change; a plain name stays as given.
TEST(Buttons, DirectionalIconsFollowTheButtonsDirection)
{
    // Member pointers let one loop body test the leading and the trailing icon alike: one setter
    // that follows the direction, one that takes a plain name, and the getter for the name in use.
    struct Case
    {
        const char *name;
        void (DashButton::*setDirectional)(const DashDirectionalIcon &);
        void (DashButton::*setPlain)(const QString &);
        QString (DashButton::*shown)() const;
    };
    const Case cases[] = {
        {"leading", &DashButton::setDirectionalIcon, &DashButton::setIcon, &DashButton::iconName},
        {"trailing", &DashButton::setDirectionalTrailingIcon, &DashButton::setTrailingIcon,
         &DashButton::trailingIconName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has no parent yet and so no window to take a direction from; it resolves to the
        // left-to-right arrow. The window owns it once setParent is called.
        auto *button = new DashButton("Continue");
        (button->*c.setDirectional)(DashDirectionalIcon::arrowForward());
        button->setIconColor(QColor(255, 0, 0));
        button->setAction([] {});
        EXPECT_EQ((button->*c.shown)(), "arrow-right");

        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        // A widget whose own direction was not set takes its parent's, so the reparenting alone
        // has to turn the arrow.
        button->setParent(&window);
        button->resize(button->sizeHint());
        EXPECT_EQ((button->*c.shown)(), "arrow-left");
        // The picture too: the same as a button given the left arrow by name.
        DashButton named("Continue", &window);
        (named.*c.setPlain)(QStringLiteral("arrow-left"));
        named.setIconColor(QColor(255, 0, 0));
        named.setAction([] {});
        named.resize(button->size());
        EXPECT_EQ(button->grab().toImage(), named.grab().toImage());

        window.setLayoutDirection(Qt::LeftToRight);
        EXPECT_EQ((button->*c.shown)(), "arrow-right");
        (button->*c.setPlain)(QStringLiteral("chevron-down"));
        // The plain name replaced the directional icon, so turning the window round once more no
        // longer changes it.
        window.setLayoutDirection(Qt::RightToLeft);
        EXPECT_EQ((button->*c.shown)(), "chevron-down");
    }
}

// Looks at the widget as a screen reader would: its role, name, state and the action it offers.
TEST(Pressable, AccessibilityRoleStatesAndPressAction)
{
    QWidget window;
    auto *pressable = new DashPressable(&window);
    pressable->setSemanticLabel("Vegan");
    int taps = 0;
    pressable->setOnTap([&] { ++taps; });
    // Turning the button role off and giving a checked value makes the widget report itself as a
    // check box. Qt keeps the interface that the query returns, so the test does not delete it.
    pressable->setButtonRole(false);
    pressable->setChecked(true);
    window.show();
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(pressable);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->role(), QAccessible::CheckBox);
    EXPECT_EQ(node->text(QAccessible::Name), "Vegan");
    EXPECT_TRUE(node->state().checked);
    ASSERT_TRUE(node->actionInterface());
    // Runs the same handler that a click or a key does, so assistive tools get the same result.
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 1);

    // Without an action there is nothing to press.
    auto *inert = new DashPressable(&window);
    QAccessibleInterface *inertNode = QAccessible::queryAccessibleInterface(inert);
    ASSERT_TRUE(inertNode);
    EXPECT_EQ(inertNode->role(), QAccessible::Button);
    // Reported as disabled because there is no action, even though pressState().enabled is true
    // for such a widget.
    EXPECT_TRUE(inertNode->state().disabled);
    EXPECT_TRUE(inertNode->actionInterface()->actionNames().isEmpty());
}

// A full-width button keeps its icon, label and trailing icon together in the middle of the box.
TEST(Buttons, ExpandedContentStaysCentred)
{
    struct Case
    {
        const char *icon;
        const char *trailing;
    };
    const Case cases[] = {{"plus", ""}, {"", "chevron-down"}, {"plus", "chevron-down"}};
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.icon) + "|" + c.trailing + "|"
                         + std::to_string(int(direction)));
            QWidget host;
            host.setLayoutDirection(direction);
            auto *button = new DashButton("Add item", &host);
            button->setVariant(DashButtonVariant::Primary);
            button->setIcon(c.icon);
            button->setTrailingIcon(c.trailing);
            button->setAction([] {});
            // The button is stretched to 400, far wider than its content, so content pushed to the
            // sides would be plain to see.
            button->setExpand(true);
            button->resize(400, 44);
            const QImage image = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            // Sampled near the top edge, above the icon and the text, so it gives the bare fill.
            const QRgb fill = image.pixel(200, 3);
            std::vector<bool> inked(std::size_t(image.width()), false);
            // Marks each column that has a pixel unlike the fill. The outer 4 columns and the rows
            // outside 8 to 35 are skipped, so the edges and rounded corners do not count as
            // content.
            for (int x = 4; x < image.width() - 4; ++x)
                for (int y = 8; y < 36; ++y)
                    if (image.pixel(x, y) != fill)
                        inked[std::size_t(x)] = true;
            int first = -1;
            int last = -1;
            int widestGap = 0;
            int gap = 0;
            // Finds the first and last marked columns and the widest empty run between them. The
            // blank before the first one is not counted, and neither is the blank after the last,
            // as no marked column follows to record it.
            for (int x = 0; x < image.width(); ++x) {
                if (!inked[std::size_t(x)]) {
                    ++gap;
                    continue;
                }
                if (first >= 0)
                    widestGap = std::max(widestGap, gap);
                else
                    first = x;
                last = x;
                gap = 0;
            }
            ASSERT_GE(first, 0);
            // Compares the blank on both sides. With first at 150 and last at 249 they are 150 and
            // 400 - 1 - 249 = 150. Up to 3 is allowed, since glyphs do not fill their boxes
            // evenly.
            EXPECT_LE(std::abs(first - (image.width() - 1 - last)), 3) << first << " / " << last;
            // Items sit 8 apart; no stretch of empty fill opens between them.
            EXPECT_LE(widestGap, 16);
        }
    }
}

// A canvas that reads touches itself drops the mouse events Qt makes from them, but not what a
// stylus or a real mouse sends.
TEST(MadeFromTouch, OnlyATouchsMouseEventIsOne)
{
    // Both devices are made up, so the test needs no touch hardware. They are declared outside the
    // loop because the events refer to them by pointer.
    QPointingDevice screen(QStringLiteral("screen"), 71, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position,
                           2, 0);
    QPointingDevice pen(QStringLiteral("pen"), 72, QInputDevice::DeviceType::Stylus,
                        QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1,
                        0);
    const struct
    {
        const char *name;
        Qt::MouseEventSource source;
        const QPointingDevice *device;
        bool fromTouch;
    } cases[] = {
        {"a mouse", Qt::MouseEventNotSynthesized, QPointingDevice::primaryPointingDevice(), false},
        {"made from a touch", Qt::MouseEventSynthesizedByQt, &screen, true},
        {"made from a stylus", Qt::MouseEventSynthesizedByQt, &pen, false},
    };
    // The last two rows have the same source and differ in the device, so the source alone cannot
    // give the answer: the event has to be synthesized and come from a touch screen.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QMouseEvent event(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4),
                                QPointF(4, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
                                c.source, c.device);
        EXPECT_EQ(velto::kit::madeFromTouch(&event), c.fromTouch);
    }
}
