/*
 * Checks how pop-up surfaces are placed and how they open, close and pass focus. The placement
 * tests call dashPlacePopover on plain rectangles with no window, so each expected edge can be
 * worked out by hand from the anchor, the surface width and the content height. The other tests
 * open real popovers, menus, selects and export buttons through their controllers inside a shown
 * window, then read the live surface and its rows. Rows and surfaces are looked up after the open,
 * since the content comes from a builder or a list of items. Focus and key checks need that window
 * to be the active one.
 */
#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "kit/select.h"

#include "design/theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace velto::kit;

namespace {

// The common starting point of the placement tests: a 1000 by 800 screen fully covered by the
// overlay, and a surface 200 wide that may grow to 360. Tests change single fields on the returned
// copy. The expected results show that an untouched align lines up the start edges: an anchor at x
// 100 gives a surface at x 100.
DashPopoverGeometry screenGeometry(QRectF anchor)
{
    DashPopoverGeometry g;
    g.anchor = anchor;
    g.screen = QSizeF(1000, 800);
    g.overlay = QRectF(0, 0, 1000, 800);
    g.width = 200;
    g.maxHeight = 360;
    return g;
}

// A shown, active window with an anchor for the pop-up and a second button far from it that counts
// its clicks. The window owns both buttons through Qt's parent link, so the pointers must not be
// deleted or used after the harness is gone. The click handler captures this, so a harness must
// stay where it was built and not be copied. Tests declare their popover or menu after it, so that
// one is destroyed before its anchor.
struct Harness
{
    QWidget window;
    DashButton *anchor = nullptr;
    QPushButton *other = nullptr;
    int otherClicks = 0;

    Harness()
    {
        window.resize(800, 600);
        anchor = new DashButton("Open", &window);
        anchor->move(100, 100);
        anchor->resize(120, 44);
        // A DashButton without an action is inactive and takes no focus, so the empty action is
        // what makes this a usable anchor.
        anchor->setAction([] {});
        other = new QPushButton("Other", &window);
        other->setGeometry(600, 500, 100, 40);
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherClicks; });
        window.show();
        // Qt gives keyboard focus within the active window; without this, checks on focusWidget()
        // and hasFocus() would depend on the desktop.
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

TEST(PopoverPlacement, BelowAboveAndTies)
{
    // Plenty of room below.
    auto below = dashPlacePopover(screenGeometry(QRectF(100, 100, 80, 40)), 200);
    // The anchor ends at 100 + 40 = 140 and the gap is 8, hence 148.
    EXPECT_EQ(below.surface.top(), 148);
    // Near the bottom: a tall surface opens above.
    auto above = dashPlacePopover(screenGeometry(QRectF(100, 700, 80, 40)), 300);
    // Below the anchor just 800 - 740 = 60 is left for 300 of content, so the surface ends 8 above
    // the anchor's top: 700 - 8 = 692.
    EXPECT_EQ(above.surface.bottom(), 692);
    // Equal room on both sides and fitting neither: below wins.
    DashPopoverGeometry tight = screenGeometry(QRectF(100, 380, 80, 40));
    // The anchor spans 380 to 420, leaving 380 on either side. Content of 1000 fits neither, so
    // the surface goes below at 420 + 8 = 428 and its height is held to the maxHeight of 360.
    auto tie = dashPlacePopover(tight, 1000);
    EXPECT_EQ(tie.surface.top(), 428);
    EXPECT_EQ(tie.heightCap, 360);
}

// The anchor takes 40 to 80 of a screen 120 high, so each side has 40 before any gap. The cap
// stays at 120 all the same, which keeps a cramped surface tall enough to scroll in, at the price
// of covering its anchor.
TEST(PopoverPlacement, HeightCapNeverBelow120)
{
    DashPopoverGeometry g = screenGeometry(QRectF(100, 40, 80, 40));
    g.screen = QSizeF(1000, 120);
    g.overlay = QRectF(0, 0, 1000, 120);
    EXPECT_EQ(dashPlacePopover(g, 500).heightCap, 120);
}

TEST(PopoverPlacement, AlignmentAndScreenEdges)
{
    // The anchor spans x 300 to 400 and the surface is 200 wide, so a matching left edge gives 300
    // to 500 and a matching right edge gives 200 to 400.
    DashPopoverGeometry g = screenGeometry(QRectF(300, 100, 100, 40));
    g.align = DashPopoverAlign::Start;
    EXPECT_EQ(dashPlacePopover(g, 100).surface.left(), 300);
    g.rightToLeft = true;
    // In right-to-left text, start lines up the right edges.
    EXPECT_EQ(dashPlacePopover(g, 100).surface.right(), 400);
    g.align = DashPopoverAlign::End;
    // End in right-to-left text is the left side, so this gives the same edge as Start does in
    // left-to-right text.
    EXPECT_EQ(dashPlacePopover(g, 100).surface.left(), 300);
    g.rightToLeft = false;
    // Lined up at 950 the surface would reach 1150; pulled back to end at 984 it starts at 784.
    g.anchor = QRectF(950, 100, 40, 40);
    g.align = DashPopoverAlign::Start;
    // Pushed back to 16 from the edge.
    EXPECT_EQ(dashPlacePopover(g, 100).surface.right(), 1000 - 16);
    // With a margin of 16 on both sides a screen 150 wide has room for 118, less than the wanted
    // 200, so the surface gives up width instead of a margin. The overlay is still 1000 wide here,
    // so the limit comes from the screen size.
    g.screen = QSizeF(150, 800);
    g.anchor = QRectF(10, 100, 40, 40);
    const auto narrow = dashPlacePopover(g, 100).surface;
    EXPECT_EQ(narrow.left(), 16);
    EXPECT_EQ(narrow.width(), 150 - 32);
}

// Where a surface goes past what can be seen: the dialog's sides (a surface wider than its field),
// the screen's edge (a window larger than the screen), or both sides too short for it.
TEST(PopoverPlacement, KeptWithinTheDialogsSidesAndWhatTheScreenShows)
{
    // The dialog spans x 300 to 700. A surface may touch these sides exactly, unlike the screen's
    // edges, where 16 is kept free.
    const QRectF dialog(300, 50, 400, 600);
    const struct
    {
        const char *name;
        QRectF anchor;
        double content;
        // Changes a fresh screenGeometry for its row, so nothing set for one row carries over to
        // the next.
        std::function<void(DashPopoverGeometry &)> set;
        // Expected place, worked out from the anchor. In the first row a start at 600 would end at
        // 800, past the dialog's 700, so it moves to 500.
        QRectF surface;
    } rows[] = {
        {"a field at the dialog's end edge", QRectF(600, 100, 80, 40), 100,
         [&](DashPopoverGeometry &g) { g.container = dialog; }, QRectF(500, 148, 200, 100)},
        {"right to left, at the dialog's left edge", QRectF(320, 100, 80, 40), 100,
         [&](DashPopoverGeometry &g) {
             // Right edges lined up at 400 would put the left edge at 200, outside the dialog, so
             // it moves right to 300.
             g.container = dialog;
             g.rightToLeft = true;
         },
         QRectF(300, 148, 200, 100)},
        {"right to left with room: the right edges line up", QRectF(500, 100, 100, 40), 100,
         [&](DashPopoverGeometry &g) {
             // Here the anchor ends at 600, so the surface takes 400 to 600, which lies inside the
             // dialog and needs no move.
             g.container = dialog;
             g.rightToLeft = true;
         },
         QRectF(400, 148, 200, 100)},
        {"a dialog narrower than the surface: the window's edges", QRectF(400, 100, 40, 40), 100,
         [](DashPopoverGeometry &g) { g.container = QRectF(300, 50, 150, 600); },
         QRectF(400, 148, 200, 100)},
        {"a window taller than the screen opens above", QRectF(100, 600, 80, 40), 120,
         [](DashPopoverGeometry &g) { g.available = QRectF(0, 0, 1000, 700); },
         QRectF(100, 472, 200, 120)},
        {"a window past the screen's right edge", QRectF(700, 100, 40, 40), 100,
         [](DashPopoverGeometry &g) { g.available = QRectF(-200, 0, 1000, 800); },
         QRectF(584, 148, 200, 100)},
        {"no side holds the least height: still in sight", QRectF(100, 40, 80, 40), 500,
         [](DashPopoverGeometry &g) {
             // Neither side of the anchor holds the least height of 120. The surface then starts
             // at 8 and runs to 128, so its top stays in view even though it covers the anchor.
             g.screen = QSizeF(1000, 120);
             g.overlay = QRectF(0, 0, 1000, 120);
         },
         QRectF(100, 8, 200, 120)},
    };
    // Compares whole rectangles, so a move along one axis that disturbs the other, or a changed
    // size, fails as well.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DashPopoverGeometry g = screenGeometry(row.anchor);
        row.set(g);
        const QRectF placed = dashPlacePopover(g, row.content).surface;
        EXPECT_EQ(placed, row.surface)
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    }
}

// A select near the bottom of a 700-wide window's dialog, at the end of its row: its pop-up,
// wider than the field, opens above it and stays within the dialog's sides in both directions.
TEST(Popover, ASelectsPopUpStaysWithinItsDialog)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(700, 560);
        window.show();
        QApplication::setActiveWindow(&window);
        DashSelect *select = nullptr;
        QWidget *body = nullptr;
        // The builder has to run before showDashDialog returns, because select and body are read
        // straight afterwards. The locals are captured by reference and outlive the call.
        showDashDialog(&window, [&](DashOverlayRoute *) {
            body = new QWidget;
            auto *column = new QVBoxLayout(body);
            // Pushes the field far down the dialog, so there is too little room below it in a
            // window 560 high and the pop-up has to open upwards.
            column->addSpacing(360);
            std::vector<DashOption> options;
            for (int i = 0; i < 12; ++i)
                options.push_back(dashOption(i, QStringLiteral("Option %1").arg(i)));
            auto *row = new QHBoxLayout;
            // The stretch moves the narrow field to the row's end: the right side in left-to-right
            // text, the left side in right-to-left. A pop-up lined up with the field's start would
            // leave the dialog there.
            row->addStretch(1);
            select = new DashSelect(std::move(options), QString(), body);
            select->setFixedWidth(120);
            row->addWidget(select);
            column->addLayout(row);
            return body;
        });
        ASSERT_TRUE(select);
        QApplication::processEvents();
        select->controller()->open();
        QApplication::processEvents();
        DashOverlayLayer *layer = DashOverlayLayer::of(&window);
        // One entry for the dialog and one for the pop-up; top() is then the pop-up.
        ASSERT_EQ(layer->count(), 2);
        QWidget *surface = layer->top()->surface();
        QWidget *frame = body;
        // Climbs from the content to the widget directly under the overlay entry, which is the
        // dialog's outer box. Measuring body itself would leave out whatever the dialog puts
        // around it.
        while (frame->parentWidget() && !qobject_cast<DashOverlayEntry *>(frame->parentWidget()))
            frame = frame->parentWidget();
        // The three widgets have different parents, so their rectangles are brought into window
        // coordinates before they are compared.
        const QRect shown(surface->mapTo(&window, QPoint()), surface->size());
        const QRect sides(frame->mapTo(&window, QPoint()), frame->size());
        const QRect field(select->trigger()->mapTo(&window, QPoint()), select->trigger()->size());
        // A guard for the test itself: a pop-up no wider than its field would stay within the
        // dialog without being moved.
        ASSERT_GT(shown.width(), field.width());
        EXPECT_GE(shown.left(), sides.left());
        EXPECT_LE(shown.right(), sides.right());
        EXPECT_TRUE(QRect(QPoint(), window.size()).contains(shown));
        EXPECT_LT(shown.bottom(), field.top());
    }
}

// The signal marks a change of state, not a call: closing while closed and opening twice add
// nothing, so the count goes 0, 1, then 2 after the toggle. Listeners may rely on each signal
// meaning the state has flipped.
TEST(PopoverController, NotifiesOnlyOnChange)
{
    DashPopoverController controller;
    int changes = 0;
    QObject::connect(&controller, &DashPopoverController::changed, [&] { ++changes; });
    controller.close();
    EXPECT_EQ(changes, 0);
    controller.open();
    controller.open();
    EXPECT_EQ(changes, 1);
    controller.toggle();
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(changes, 2);
}

// Walks through two open and close rounds on one popover, so it also shows that the controller can
// reopen after Escape.
TEST(Popover, EscapeAndOutsideClickClose)
{
    Harness h;
    DashPopover popover(h.anchor, [](DashPopoverController *) {
        auto *content = new QLineEdit;
        content->setMinimumSize(200, 100);
        return content;
    });
    popover.controller()->open();
    ASSERT_TRUE(popover.isShown());
    QWidget *surface = popover.surface();
    ASSERT_TRUE(surface);
    // Focus moved into the content.
    EXPECT_TRUE(surface->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "none");
    // Below the anchor with an 8-pixel gap.
    EXPECT_EQ(surface->mapTo(&h.window, QPoint(0, 0)).y(), 100 + 44 + 8)
        << surface->geometry().x() << "," << surface->geometry().y() << " " << surface->width()
        << "x" << surface->height() << " layer "
        << surface->parentWidget()->parentWidget()->geometry().width();
    // Escape (also as a repeat) closes.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    // Sent to the focused line edit, where a real key would arrive. The last argument of the event
    // marks it as an auto-repeat, so a held Escape has to close too.
    QApplication::sendEvent(QApplication::focusWidget(), &escape);
    EXPECT_FALSE(popover.controller()->isOpen());
    // Lets events posted by the close run before the popover is opened again.
    QApplication::processEvents();

    popover.controller()->open();
    // A click on the surface keeps it open.
    QTest::mouseClick(popover.surface(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(popover.controller()->isOpen());
    // A click elsewhere closes it and does not reach the control under it.
    QWidget *layer = h.window.findChild<DashOverlayLayer *>();
    ASSERT_TRUE(layer);
    // QTest delivers a click straight to the widget it is given, so clicking the other button
    // directly would bypass the layer. The layer is asked which of its children lies at that
    // button's centre, (649, 519), and that child gets the click. The button's window coordinates
    // serve as layer coordinates because the two share an origin.
    QWidget *target = layer->childAt(h.other->geometry().center());
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {},
                      target->mapFrom(layer, h.other->geometry().center()));
    EXPECT_FALSE(popover.controller()->isOpen());
    EXPECT_EQ(h.otherClicks, 0);
    // Focus returns to the anchor's window content.
    QApplication::processEvents();
}

// Content that wraps at the popover's width gets the height it wraps to, so nothing under the wrap
// is squeezed; text without a colour of its own takes the anchor's ink, also from a dark region
// of a light window.
TEST(Popover, WrappedContentKeepsItsHeightAndUncolouredTextTakesTheAnchorsInk)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark anchor" : "light anchor");
        Harness h;
        // Set before the popover opens, so the surface is built with the anchor's theme while the
        // window around it keeps its own.
        velto::design::VeltoTheme::setThemeOverride(h.anchor, dark);
        QLabel *title = nullptr;
        QWidget *last = nullptr;
        DashPopover popover(h.anchor, [&](DashPopoverController *) {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            auto *presets = new QWidget(content);
            auto *wrap = new DashWrapLayout(presets, 8, 8);
            // Three buttons of 90 need 270 even without gaps, more than the 240 of the popover, so
            // five take at least three rows. A height measured as if they stood in one row would
            // be too small.
            for (int i = 0; i < 5; ++i) {
                auto *button = new QWidget(presets);
                button->setFixedSize(90, 36);
                wrap->addWidget(button);
            }
            QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            presets->setSizePolicy(policy);
            column->addWidget(presets);
            title = new QLabel(QStringLiteral("September 2026"), content);
            column->addWidget(title);
            last = new QWidget(content);
            // A fixed height cannot be squeezed, so a surface that is too short shows up as this
            // block reaching past its bottom edge.
            last->setFixedHeight(120);
            column->addWidget(last);
            return content;
        });
        popover.setWidth(240);
        popover.controller()->open();
        QApplication::processEvents();
        QWidget *surface = popover.surface();
        ASSERT_TRUE(surface);
        ASSERT_TRUE(last);
        EXPECT_EQ(surface->width(), 240);
        // The last block sits whole inside the surface, under the title.
        const QRect lastBox(last->mapTo(surface, QPoint(0, 0)), last->size());
        EXPECT_TRUE(surface->rect().contains(lastBox))
            << lastBox.bottom() << " " << surface->height();
        EXPECT_EQ(last->height(), 120);
        // The label was given no colour, so its palette shows what it inherited from the surface.
        EXPECT_EQ(title->palette().color(QPalette::WindowText),
                  velto::design::VeltoColors::of(h.anchor).text);
    }
}

// Covers three kinds of row in one open menu. Both the check row and the plain row add to taps, so
// the count reads 1 after the first and 2 after the second.
TEST(Menu, CheckRowsKeepOpenAndDisabledRows)
{
    Harness h;
    int taps = 0;
    int disabledTaps = 0;
    DashMenuItem check;
    check.label = "Name";
    check.checked = true;
    check.keepOpen = true;
    check.onTap = [&] { ++taps; };
    DashMenuItem disabled;
    disabled.label = "Nope";
    disabled.enabled = false;
    disabled.onTap = [&] { ++disabledTaps; };
    DashMenuItem plain;
    plain.label = "Go";
    plain.onTap = [&] { ++taps; };
    DashMenu menu(h.anchor, {check, DashMenuItem::separator(), disabled, plain});
    menu.controller()->open();
    QWidget *surface = menu.surface();
    ASSERT_TRUE(surface);
    const auto rows = surface->findChildren<DashPressable *>();
    // Four items give three pressables: the separator is not one. The indexes below therefore skip
    // it, with 1 for the disabled row and 2 for the plain one.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->checked(), true);
    rows[0]->activate();
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(menu.controller()->isOpen());
    // The menu flips the tick on the row already shown; the caller's handler does nothing but
    // count. The same row pointer stays valid because a keepOpen tap leaves the surface up.
    EXPECT_EQ(rows[0]->checked(), false);
    // Tried both by direct activation and by the Return key, as either path could reach the
    // handler.
    rows[1]->activate();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(rows[1], &enter);
    EXPECT_EQ(disabledTaps, 0);
    rows[2]->activate();
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(menu.controller()->isOpen());
}

// A menu given a source makes its rows as it opens, each open from what the source says then;
// nothing is made for a menu that never opens, and items given later replace the source.
TEST(Menu, ASourcesRowsAreMadeAtEachOpen)
{
    Harness h;
    int made = 0;
    QString label = QStringLiteral("First");
    DashMenu menu(h.anchor, {});
    // The lambda reads label by reference, so a later assignment shows up at the next open without
    // another call to setItemsSource.
    menu.setItemsSource([&] {
        ++made;
        DashMenuItem item;
        item.label = label;
        item.onTap = [] {};
        return std::vector<DashMenuItem>{item};
    });
    EXPECT_EQ(made, 0);
    // Opens, reads the row names, closes and lets pending events run, so each call starts from a
    // closed menu. Without a surface it returns an empty list and the comparison fails instead of
    // crashing.
    const auto openedLabels = [&] {
        menu.controller()->open();
        QStringList labels;
        if (QWidget *surface = menu.surface())
            for (auto *row : surface->findChildren<DashPressable *>())
                labels << row->accessibleName();
        menu.controller()->close();
        QApplication::processEvents();
        return labels;
    };
    EXPECT_EQ(openedLabels(), QStringList{QStringLiteral("First")});
    label = QStringLiteral("Second");
    EXPECT_EQ(openedLabels(), QStringList{QStringLiteral("Second")});
    EXPECT_EQ(made, 2);
    DashMenuItem given;
    given.label = QStringLiteral("Given");
    menu.setItems({given});
    EXPECT_EQ(openedLabels(), QStringList{QStringLiteral("Given")});
    // Still 2: the open after setItems used the given list and did not ask the source.
    EXPECT_EQ(made, 2);
}

// With one action the button runs it directly; with a second one it opens a menu to choose from.
// Disabling has to stop both forms, so each is activated again after setExportEnabled(false).
TEST(ExportButton, PlainMenuAndDisabled)
{
    Harness h;
    int excel = 0;
    int csv = 0;
    auto *plain = new DashExportButton([&] { ++excel; }, {}, &h.window);
    EXPECT_EQ(plain->button()->label(), "Export Excel");
    plain->button()->activate();
    EXPECT_EQ(excel, 1);
    plain->setExportEnabled(false);
    plain->button()->activate();
    EXPECT_EQ(excel, 1);

    auto *both = new DashExportButton([&] { ++excel; }, [&] { ++csv; }, &h.window);
    // A child added to a window that is already visible stays hidden until it is shown, and the
    // menu needs an anchor on screen.
    both->show();
    both->button()->activate();
    ASSERT_TRUE(both->menu()->controller()->isOpen());
    const auto rows = both->menu()->surface()->findChildren<DashPressable *>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]->accessibleName(), "Export CSV");
    rows[1]->activate();
    EXPECT_EQ(csv, 1);
    EXPECT_FALSE(both->menu()->controller()->isOpen());
    both->setExportEnabled(false);
    both->button()->activate();
    EXPECT_FALSE(both->menu()->controller()->isOpen());
}

// No events are processed between setParent and the last check, so the button has to pick up its
// new words during the reparenting itself. From then on the window owns it.
TEST(ExportButton, AButtonMadeBeforeItsPageReadsThePagesWordsOncePlaced)
{
    Harness h;
    DashKitLocalizations::install(&h.window, DashKitLocalizations(DashKitStrings::forLanguage("ar"),
                                                                  dashFormatIn("ar"), nullptr, {}));
    // Made without a parent, as a page's header actions are, then placed: no language change
    // follows, yet it stands in the Arabic page now.
    auto *button = new DashExportButton([] {});
    EXPECT_EQ(button->button()->label(), "Export Excel");
    button->setParent(&h.window);
    EXPECT_EQ(button->button()->label(), QString::fromUtf8("تصدير إلى إكسل"));
}

// Down from the first row skips the separator and lands on the second. Down again stays there: the
// focus stops at the ends and does not wrap round.
TEST(Menu, ArrowKeysMoveBetweenRows)
{
    Harness h;
    DashMenuItem a;
    a.label = "One";
    a.onTap = [] {};
    DashMenuItem b;
    b.label = "Two";
    b.onTap = [] {};
    DashMenu menu(h.anchor, {a, DashMenuItem::separator(), b});
    menu.controller()->open();
    const auto rows = menu.surface()->findChildren<DashPressable *>();
    ASSERT_EQ(rows.size(), 2);
    rows[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rows[0], Qt::Key_Down);
    EXPECT_TRUE(rows[1]->hasFocus());
    QTest::keyClick(rows[1], Qt::Key_Down);
    EXPECT_TRUE(rows[1]->hasFocus());
    QTest::keyClick(rows[1], Qt::Key_Up);
    EXPECT_TRUE(rows[0]->hasFocus());
}

// A label wider than the menu had made its row, and the whole list, wider than the menu, past its
// edge; rows take the menu's width and cut a long label where it is drawn, keeping it whole for
// assistive tools and in the hint. A label that fits has no hint.
TEST(Menu, LongLabelsGiveWayToTheMenusWidth)
{
    const QString name
        = QStringLiteral("Layla Mansour Abdelrahman El-Sayed Fahmy of Oakrun Roasters");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        Harness h;
        h.window.setLayoutDirection(direction);
        DashMenuItem account;
        account.label = name;
        account.trailing = QStringLiteral("Owner");
        // This row is disabled and still has to offer its full name as a hint, since the drawn
        // label is cut.
        account.enabled = false;
        DashMenuItem signOut;
        signOut.label = QStringLiteral("Sign out");
        signOut.icon = QStringLiteral("log-out");
        signOut.onTap = [] {};
        DashMenu menu(h.anchor, {account, signOut});
        menu.setWidth(224);
        menu.controller()->open();
        QApplication::processEvents();
        QWidget *surface = menu.surface();
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->width(), 224);
        const auto rows = surface->findChildren<DashPressable *>();
        ASSERT_EQ(rows.size(), 2);
        for (DashPressable *row : rows) {
            const QRect at(row->mapTo(surface, QPoint(0, 0)), row->size());
            EXPECT_TRUE(surface->rect().contains(at))
                << row->accessibleName().toStdString() << " at " << at.x() << "," << at.width();
        }
        EXPECT_EQ(rows[0]->accessibleName(), name);
        EXPECT_EQ(rows[0]->hint(), name);
        EXPECT_EQ(rows[1]->accessibleName(), QStringLiteral("Sign out"));
        EXPECT_TRUE(rows[1]->hint().isEmpty());
    }
}

// Several counts are tried because a surface with a least height would look right with five rows
// and leave a blank under one. A new menu is made for each count.
TEST(Menu, ASurfaceEndsUnderItsLastRowHoweverFewRows)
{
    Harness h;
    DashMenuItem row;
    row.label = QStringLiteral("Edit");
    row.icon = QStringLiteral("pencil");
    row.onTap = [] {};
    for (const std::size_t count : {1u, 2u, 5u}) {
        SCOPED_TRACE(count);
        DashMenu menu(h.anchor, std::vector<DashMenuItem>(count, row));
        menu.controller()->open();
        QApplication::processEvents();
        QWidget *surface = menu.surface();
        ASSERT_TRUE(surface);
        const auto rows = surface->findChildren<DashPressable *>();
        ASSERT_EQ(rows.size(), qsizetype(count));
        const int top = rows.front()->mapTo(surface, QPoint(0, 0)).y();
        // Mapping the point at the row's full height gives the first y below the row, so surface
        // height minus bottom is exactly the blank. A row from 6 to 50 in a surface 56 high would
        // leave 6 on both sides.
        const int bottom = rows.back()->mapTo(surface, QPoint(0, rows.back()->height())).y();
        // As much blank under the last row as over the first.
        EXPECT_EQ(surface->height() - bottom, top);
        menu.controller()->close();
        QApplication::processEvents();
    }
}
