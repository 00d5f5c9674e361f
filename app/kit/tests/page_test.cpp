/*
 * Exercises the page frame: padding by window width, a page's refresh, and the scaffold that joins
 * a header to a body. A typical scaffold case fills a DashPageHeaderSpec, builds a
 * DashPageScaffold from it, lays it in a window, shows the window and reads the header's widgets
 * back. What the page takes from its surroundings, such as a refresh, a storage bucket or the
 * embedded mark, is attached to the window before the page is built. Where timing matters, the
 * refresh action stores its finished callback in a local, so the test decides when a run ends.
 */
#include "kit/buttons.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/page_storage.h"
#include "kit/page.h"

#include "design/hold_hint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velto::kit;

TEST(PagePadding, ByWindowWidth)
{
    struct Row
    {
        double width;
        int side, top, bottom;
    };
    // The pairs 639/640 and 1023/1024 stand on both sides of each step: 639 still gets a side of
    // 16 and 640 gets 24, while 1023 keeps 24 and 1024 gets 32. The top changes only at the second
    // step, from 12 to 16.
    const Row rows[] = {{700, 24, 12, 32}, {1024, 32, 16, 32}, {600, 16, 12, 32},
                        {639, 16, 12, 32}, {640, 24, 12, 32},  {1023, 24, 12, 32}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        const DashPagePadding padding = dashPagePadding(row.width, false);
        EXPECT_EQ(padding.side, row.side);
        EXPECT_EQ(padding.top, row.top);
        EXPECT_EQ(padding.bottom, row.bottom);
    }
    // Embedding wins over width: 1200 is past the widest step, yet nothing is added on any side.
    const DashPagePadding embedded = dashPagePadding(1200, true);
    EXPECT_EQ(embedded.side + embedded.top + embedded.bottom, 0);
    EXPECT_EQ(dashPageWidthMax(DashPageWidth::Reading), 880);
}

// A run lasts from refresh() until the action calls the callback it was given. A trigger in
// between starts no second run and sends no further change.
TEST(PageRefresh, SecondTriggerJoinsTheRunningOne)
{
    int runs = 0;
    std::function<void()> finish;
    DashPageRefresh refresh([&](std::function<void()> finished) {
        ++runs;
        // Kept instead of called, which holds the run open. Each new run overwrites it, so
        // finish() always ends the latest one.
        finish = std::move(finished);
    });
    int changes = 0;
    QObject::connect(&refresh, &DashPageRefresh::changed, [&] { ++changes; });
    refresh.refresh();
    refresh.refresh();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(refresh.refreshing());
    finish();
    EXPECT_FALSE(refresh.refreshing());
    // One change for the start and one for the end; the joined second trigger adds none.
    EXPECT_EQ(changes, 2);
    // The third change is the start of this run. The count stays at 3 below because the end comes
    // after dispose().
    refresh.go();
    EXPECT_EQ(runs, 2);
    // Disposed while running: the action still completes and nobody is told.
    refresh.dispose();
    finish();
    EXPECT_EQ(changes, 3);
}

// With two indicators bound to one refresh, only the one bound last plays, and the action still
// runs once.
TEST(PageRefresh, UsesTheNewestPullIndicator)
{
    int runs = 0;
    std::function<void()> finish;
    DashPageRefresh refresh([&](std::function<void()> finished) {
        ++runs;
        finish = std::move(finished);
    });
    // Declared after the refresh, so the host and both indicators are destroyed before the refresh
    // they are bound to.
    QWidget host;
    auto *older = new DashPullIndicator(&host);
    auto *newer = new DashPullIndicator(&host);
    older->bind(&refresh);
    newer->bind(&refresh);
    refresh.refresh();
    EXPECT_TRUE(newer->playing());
    EXPECT_FALSE(older->playing());
    finish();
    EXPECT_FALSE(newer->playing());
    EXPECT_EQ(runs, 1);
}

TEST(PageScaffold, FillPageShowsBusyRefreshButton)
{
    QWidget window;
    window.resize(1200, 800);
    std::function<void()> finish;
    DashPageRefresh refresh([&](std::function<void()> finished) { finish = std::move(finished); });
    // Installed on the window rather than handed to the page: the header finds it there and gets
    // its refresh button from it.
    DashPageRefresh::install(&window, &refresh);
    auto *layout = new QVBoxLayout(&window);
    int backs = 0;
    DashPageHeaderSpec spec;
    spec.title = "Floor plan";
    spec.onBack = [&] { ++backs; };
    // The last argument makes the page fill its window, so it builds no scroll area and
    // scrollArea() is null below.
    auto *page = new DashPageScaffold(spec, new QLabel("body"), DashPageWidth::Full, true);
    layout->addWidget(page);
    window.show();
    ASSERT_TRUE(page->header()->refreshButton());
    EXPECT_EQ(page->header()->refreshButton()->accessibleName(), "Refresh");
    ASSERT_TRUE(page->header()->backButton());
    EXPECT_EQ(page->header()->backButton()->accessibleName(), "Back");
    page->header()->backButton()->activate();
    EXPECT_EQ(backs, 1);
    page->header()->refreshButton()->activate();
    // The button is busy for exactly as long as the run is open: the action has only stored its
    // callback, and finish() below releases the button.
    EXPECT_TRUE(page->header()->refreshButton()->loading());
    finish();
    EXPECT_FALSE(page->header()->refreshButton()->loading());
    EXPECT_EQ(page->padding().side, 32);
    EXPECT_EQ(page->scrollArea(), nullptr);
}

TEST(PageScaffold, EmbeddedHeaderHasNoBackOrRefresh)
{
    QWidget window;
    // The mark on an ancestor is enough. A back handler and a refresh are both supplied below, so
    // the missing buttons and the zero padding come from the mark alone.
    DashEmbeddedPages::mark(&window);
    DashPageRefresh refresh([](std::function<void()> finished) { finished(); });
    DashPageRefresh::install(&window, &refresh);
    auto *layout = new QVBoxLayout(&window);
    DashPageHeaderSpec spec;
    spec.title = "Taxes";
    spec.onBack = [] {};
    auto *page = new DashPageScaffold(spec, new QLabel("body"), DashPageWidth::Reading, true);
    layout->addWidget(page);
    window.show();
    EXPECT_EQ(page->header()->backButton(), nullptr);
    EXPECT_EQ(page->header()->refreshButton(), nullptr);
    EXPECT_EQ(page->padding().side, 0);
}

TEST(PageScaffold, RemembersScrollOffsetOnceContentAllowsIt)
{
    auto bucket = std::make_shared<DashPageBucket>();
    // Written before the page exists, as if an earlier visit had left it; the page reads its
    // starting offset from this key.
    bucket->write("dash.page.scroll", 1200.0);
    QWidget window;
    window.resize(1024, 600);
    DashPageStorage::install(&window, bucket);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    // With 800 of body in a window 600 high the scroll range ends far short of 1200. At 3000 it is
    // at least 2400, so the offset fits.
    body->setFixedHeight(800);
    DashPageHeaderSpec spec;
    spec.title = "Orders";
    auto *page = new DashPageScaffold(spec, body);
    layout->addWidget(page);
    window.show();
    QApplication::processEvents();
    // The content is too short for 1200: the offset waits.
    EXPECT_EQ(page->pendingOffset(), 1200);
    body->setFixedHeight(3000);
    // The new height has to pass through the layout to the scroll bar's range before the waiting
    // offset can be applied, so events are run twice.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(page->pendingOffset());
    EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value(), 1200);
    page->scrollArea()->verticalScrollBar()->setValue(300);
    // A scroll is stored at once, without another round of events, and replaces the restored 1200.
    EXPECT_EQ(bucket->read("dash.page.scroll").toDouble(), 300.0);
}

TEST(PageScaffold, SystemBackRunsBackUnlessAnOverlayIsOpen)
{
    QWidget window;
    window.resize(1024, 700);
    auto *layout = new QVBoxLayout(&window);
    int backs = 0;
    DashPageHeaderSpec spec;
    spec.title = "Order";
    spec.onBack = [&] { ++backs; };
    auto *page = new DashPageScaffold(spec, new QLabel("body"));
    layout->addWidget(page);
    window.show();
    QApplication::processEvents();
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    // Sent to the window, not to the page: the page has to pick up back keys that arrive at the
    // window it stands in.
    QApplication::sendEvent(&window, &back);
    EXPECT_EQ(backs, 1);
    QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
    QApplication::sendEvent(&window, &altLeft);
    EXPECT_EQ(backs, 2);
    // With a dialog open the back action is the dialog's.
    auto *surface = new QWidget;
    surface->setMinimumSize(100, 100);
    DashOverlayOptions options;
    options.onDismiss = [] {};
    // The open layer alone changes the outcome: the same key event that ran the page's handler
    // before now leaves the count at 2.
    DashOverlayLayer::of(&window)->push(surface, options);
    QApplication::sendEvent(&window, &back);
    EXPECT_EQ(backs, 2);
}

// Crossing the phone breakpoint while the page is open switches the header to the phone title
// and back, keeping the back button and the caller's actions.
TEST(PageScaffold, HeaderFollowsThePhoneBreakpointOnResize)
{
    QWidget window;
    window.resize(1024, 700);
    auto *layout = new QVBoxLayout(&window);
    DashPageHeaderSpec spec;
    spec.title = "Menu items";
    int backs = 0;
    spec.onBack = [&] { ++backs; };
    auto *action = new DashButton("New item");
    auto *hiddenAction = new DashButton("Import");
    // Hidden explicitly before the header takes it. Qt keeps such a widget hidden when its parent
    // is shown, and the header must not undo that when it changes form.
    hiddenAction->hide();
    spec.actions = {action, hiddenAction};
    auto *page = new DashPageScaffold(spec, new QLabel("body"));
    layout->addWidget(page);
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(page->header()->titleLabel());
    EXPECT_EQ(page->header()->titleLabel()->font().pixelSize(), 28);
    window.resize(700, 700);
    QApplication::processEvents();
    // Fetched again after the resize instead of kept from before, since the header may replace its
    // widgets when it changes form.
    ASSERT_TRUE(page->header()->titleLabel());
    EXPECT_EQ(page->header()->titleLabel()->font().pixelSize(), 24);
    EXPECT_TRUE(action->isVisibleTo(&window));
    EXPECT_FALSE(hiddenAction->isVisibleTo(&window));
    EXPECT_TRUE(page->header()->isAncestorOf(action));
    ASSERT_TRUE(page->header()->backButton());
    page->header()->backButton()->activate();
    EXPECT_EQ(backs, 1);
    window.resize(1024, 700);
    QApplication::processEvents();
    EXPECT_EQ(page->header()->titleLabel()->font().pixelSize(), 28);
    EXPECT_TRUE(action->isVisibleTo(&window));
}

// A long unbroken title (an item's name) is cut with an ellipsis and offered whole as a hold
// hint; the header never grows past the window, in either direction.
TEST(PageScaffold, ALongUnbrokenTitleIsCutNotWidened)
{
    const QString name = QString(120, QLatin1Char('W'));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(700, 500);
        auto *layout = new QVBoxLayout(&window);
        DashPageHeaderSpec spec;
        spec.title = name;
        spec.onBack = [] {};
        spec.actions = {new DashButton("Pricing")};
        auto *page = new DashPageScaffold(spec, new QLabel("body"));
        layout->addWidget(page);
        window.show();
        QApplication::processEvents();
        QLabel *title = page->header()->titleLabel();
        ASSERT_TRUE(title);
        // Paints at once, so the hint is read after the title has been drawn at its present width.
        title->repaint();
        EXPECT_LE(page->header()->width(), 700) << direction;
        // Narrower than its text needs, which proves the cut. The label still holds the full name,
        // so only the drawing is shortened.
        EXPECT_LT(title->width(), title->sizeHint().width()) << direction;
        EXPECT_EQ(title->text(), name);
        EXPECT_EQ(velto::design::VeltoHoldHint::textOf(title), name) << direction;
        // Wide enough again, the whole title shows and the hint goes.
        page->header()->setTitle(QStringLiteral("Espresso"));
        // The same label is used after setTitle(), so a new title must change it in place and not
        // replace it.
        title->repaint();
        EXPECT_TRUE(velto::design::VeltoHoldHint::textOf(title).isEmpty()) << direction;
    }
}

// A subtitle that wraps inside its cap in a header wider than the cap stands as tall as its lines,
// not cut to the height the header's width would give it.
TEST(PageScaffold, ASubtitleCappedInAWideHeaderShowsAllItsLines)
{
    const QString words = QStringLiteral(
        "One public page with every way to reach your shop: ordering, your menu, rewards, "
        "bookings and your own links, and a few words more so that it wraps inside its cap");
    QWidget window;
    window.resize(1400, 500);
    auto *layout = new QVBoxLayout(&window);
    DashPageHeaderSpec spec;
    spec.title = QStringLiteral("Links page");
    spec.subtitle = words;
    auto *page = new DashPageScaffold(spec, new QLabel("body"));
    layout->addWidget(page);
    window.show();
    QApplication::processEvents();
    QLabel *subtitle = nullptr;
    // The header gives no direct access to its subtitle, so the label is found by its text.
    for (QLabel *label : page->header()->findChildren<QLabel *>())
        if (label->text() == words)
            subtitle = label;
    ASSERT_TRUE(subtitle);
    ASSERT_LT(subtitle->width(), page->header()->width());
    // A separate label with the same font and wrapping serves as the measure, free of the header's
    // layout.
    QLabel plain(words);
    plain.setFont(subtitle->font());
    plain.setWordWrap(true);
    // A height in pixels, not a number of lines.
    const int lines = plain.heightForWidth(subtitle->width());
    // Guards the case itself: if the words needed no more height at the capped width than at the
    // header's full width, the check below would pass whatever the header did.
    ASSERT_GT(lines, plain.heightForWidth(page->header()->width()));
    EXPECT_GE(subtitle->height(), lines);
    // Nothing under it is drawn over its last line.
    EXPECT_GE(page->header()->height(), subtitle->mapTo(page->header(), QPoint(0, 0)).y() + lines);
}

// A page that shows something else never shows its header: the header still owns the widgets
// it was given, so showing one (its rights allow it) makes no window of it and it goes with the
// page.
TEST(PageScaffold, AnUnshownHeaderOwnsItsWidgets)
{
    using Slot = void (*)(DashPageHeaderSpec &, QWidget *);
    // Each entry puts the widget in one slot of the spec, so all four ways into the header meet
    // the same checks. The lambdas capture nothing, which lets them convert to the plain function
    // pointer.
    const std::pair<const char *, Slot> places[] = {
        {"action", [](DashPageHeaderSpec &spec, QWidget *w) { spec.actions = {w}; }},
        {"subtitle", [](DashPageHeaderSpec &spec, QWidget *w) { spec.subtitleWidget = w; }},
        {"tabs", [](DashPageHeaderSpec &spec, QWidget *w) { spec.tabs = w; }},
        {"filters", [](DashPageHeaderSpec &spec, QWidget *w) { spec.filters = w; }},
    };
    for (const auto &[name, slot] : places) {
        // Counted before anything is created. Qt lists hidden parentless widgets too, so a widget
        // left without an owner would raise the count at the end.
        const qsizetype windows = QApplication::topLevelWidgets().size();
        // The QPointer turns null when the button is destroyed, which shows that deleting the
        // scaffold took the button along.
        QPointer<QWidget> widget = new DashButton("New");
        DashPageHeaderSpec spec;
        spec.title = QStringLiteral("Branches");
        slot(spec, widget);
        auto *scaffold = new DashPageScaffold(spec, new QLabel("body"));
        // Without a parent this call would open a window. Inside the unshown header it only marks
        // the button to appear with its parent.
        widget->setVisible(true);
        EXPECT_FALSE(widget->isWindow()) << name;
        EXPECT_FALSE(widget->isVisible()) << name;
        delete scaffold;
        EXPECT_TRUE(widget.isNull()) << name;
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows) << name;
    }
}

// Actions a page puts in place later stand in the header's one row, the refresh still last
// beside them; those left out leave the header, before it is built and after.
TEST(PageScaffold, ActionsPutInPlaceLaterShareTheRefreshRow)
{
    QWidget window;
    window.resize(1200, 600);
    DashPageRefresh refresh([](const std::function<void()> &finished) { finished(); });
    DashPageRefresh::install(&window, &refresh);
    auto *layout = new QVBoxLayout(&window);
    DashPageHeaderSpec spec;
    spec.title = "Branch setup";
    auto *early = new DashButton("Locked");
    spec.actions = {early};
    auto *page = new DashPageScaffold(spec, new QLabel("body"), DashPageWidth::Full, true);
    layout->addWidget(page);
    // Before the header is built.
    auto *first = new DashButton("Editing");
    page->setActions({first});
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(page->header()->refreshButton());
    EXPECT_FALSE(early->isVisible());
    EXPECT_TRUE(first->isVisible());
    // An action that was left out belongs to the caller again, so the test deletes it itself, as
    // it does with the later ones.
    delete early;

    std::vector<QWidget *> later;
    for (const char *label : {"Unsaved", "History", "Editing", "Discard", "Save…"})
        later.push_back(new DashButton(QString::fromUtf8(label)));
    page->setActions(later);
    QApplication::processEvents();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(page->header()->isAncestorOf(first));
    delete first;
    // Read after setActions(), so it is the button of the row as it now stands.
    DashIconButton *refreshButton = page->header()->refreshButton();
    for (QWidget *action : later) {
        EXPECT_TRUE(action->isVisible());
        // An equal y puts every action in the refresh button's row; one that wrapped to a second
        // row would differ.
        EXPECT_EQ(action->y(), refreshButton->y());
    }
    // The refresh ends the row at the end side.
    EXPECT_GT(refreshButton->x(), later.back()->x());

    // Down to none, then back to some.
    page->setActions({});
    QApplication::processEvents();
    for (QWidget *action : later)
        EXPECT_FALSE(action->isVisible());
    EXPECT_TRUE(page->header()->refreshButton()->isVisible());
    page->setActions({later.front()});
    QApplication::processEvents();
    EXPECT_TRUE(later.front()->isVisible());
    // The first action is back in the header and goes with the page. The others were left out and
    // have no other owner, so they are deleted here.
    for (std::size_t i = 1; i < later.size(); ++i)
        delete later[i];
}
