#include "bookings/timeline.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"

#include "design/theme.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velto::bookings {
namespace {

api::BookingView booking(const char *id, QStringList tables, const char *status = "confirmed")
{
    api::BookingView view;
    view.id = QString::fromLatin1(id);
    view.guestName = QStringLiteral("Guest ") + view.id;
    view.partySize = 2;
    view.status = QString::fromLatin1(status);
    view.tableIds = std::move(tables);
    return view;
}

api::FloorTable table(const char *id)
{
    api::FloorTable made;
    made.id = QString::fromLatin1(id);
    made.label = made.id.toUpper();
    made.seats = 4;
    return made;
}

TEST(BookingsTimelineLanes, EachTableTakesItsBookingsInTheDaysOrderOnce)
{
    const QList<api::BookingView> day{
        booking("a", {QStringLiteral("t2"), QStringLiteral("t1")}),
        booking("b", {QStringLiteral("t1"), QStringLiteral("t1")}),
        booking("c", {}),
        booking("d", {QStringLiteral("t2")}),
    };
    const auto lanes = timelineLanes({table("t1"), table("t2")}, day, QStringLiteral("None"));
    ASSERT_EQ(lanes.size(), 3u);
    const auto ids = [](const TimelineLane &lane) {
        QStringList out;
        for (const api::BookingView &view : lane.bookings)
            out << view.id;
        return out;
    };
    EXPECT_EQ(ids(lanes[0]), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(ids(lanes[1]), (QStringList{QStringLiteral("a"), QStringLiteral("d")}));
    EXPECT_EQ(lanes[2].key, QStringLiteral("__none"));
    EXPECT_EQ(ids(lanes[2]), QStringList{QStringLiteral("c")});
}

// The blocks are drawn straight into the image under the widget, so they must land where the
// layout puts them wherever the timeline sits in its window, in both directions; seated and held
// blocks carry their icon.
TEST(BookingsTimelinePaint, BlocksLandWhereTheyAreLaidOutWithTheirLooksIcons)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "rtl" : "ltr");
        QWidget window;
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(37, 23, 11, 5);
        auto *timeline = new BookingsTimeline;
        column->addWidget(timeline);
        BookingsTimeline::Spec spec;
        spec.window = DayWindow{720, 1440};
        spec.ticks = hourTicks(spec.window);
        api::BookingView seated = booking("s", {QStringLiteral("t1")}, "seated");
        api::BookingView held = booking("h", {QStringLiteral("t1")});
        api::BookingView plain = booking("p", {QStringLiteral("t1")});
        spec.lanes = {{QStringLiteral("t1"), QStringLiteral("T1 · 4"), {seated, held, plain}}};
        spec.span = [](const api::BookingView &view) {
            return view.id == QStringLiteral("s")   ? BlockSpan{5, 20}
                   : view.id == QStringLiteral("h") ? BlockSpan{35, 20}
                                                    : BlockSpan{65, 20};
        };
        spec.held = [](const api::BookingView &view) { return view.id == QStringLiteral("h"); };
        timeline->setSpec(std::move(spec));
        window.resize(1100, 200);
        window.show();
        QApplication::processEvents();

        QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::white);
        window.render(&frame);
        const design::VeltoColors &c = design::VeltoTheme::of(timeline).colors();
        const auto &blocks = timeline->blocks();
        ASSERT_EQ(blocks.size(), 3u);
        const QPoint origin = timeline->mapTo(&window, QPoint(0, 0));
        const QColor fills[] = {c.surfaceMuted, c.warningSoft, c.surface};
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            SCOPED_TRACE(blocks[i].booking->id.toStdString());
            const QRect rect = blocks[i].rect.toRect().translated(origin);
            // Inside the block, between its text and its far end, the look's fill.
            const QPoint inside(direction == Qt::RightToLeft ? rect.left() + 4 : rect.right() - 4,
                                rect.center().y());
            EXPECT_EQ(frame.pixelColor(inside).rgb(), fills[i].rgb());
            // Just above it, the window's background.
            EXPECT_EQ(frame.pixelColor(rect.center().x(), rect.top() - 3).rgb(),
                      frame.pixelColor(2, 2).rgb());
            if (i == 2)
                continue;
            // The icon's square at the block's start side.
            const int start
                = direction == Qt::RightToLeft ? rect.right() - 8 - 12 : rect.left() + 8;
            int marked = 0;
            for (int y = rect.center().y() - 6; y < rect.center().y() + 6; ++y)
                for (int x = start; x < start + 12; ++x)
                    marked += frame.pixelColor(x, y).rgb() != fills[i].rgb();
            EXPECT_GT(marked, 6);
        }
    }
}

// A block is a pressable thing: the resting pointer warms its booking once after the kit's dwell
// and a press warms it at once; hovered or pressed its fill moves toward the text; a press opens
// only when released on the same block; assistive technology reads each block as its tooltip and
// presses it.
TEST(BookingsTimelineBlocks, HoverPressIntentAndSpokenLabels)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *timeline = new BookingsTimeline;
    column->addWidget(timeline);
    QStringList warmed;
    QStringList opened;
    BookingsTimeline::Spec spec;
    spec.window = DayWindow{720, 1440};
    spec.ticks = hourTicks(spec.window);
    spec.lanes = {{QStringLiteral("t1"),
                   QStringLiteral("T1 · 4"),
                   {booking("a", {QStringLiteral("t1")}), booking("b", {QStringLiteral("t1")})}}};
    spec.span = [](const api::BookingView &view) {
        return view.id == QStringLiteral("a") ? BlockSpan{10, 20} : BlockSpan{50, 20};
    };
    spec.tooltip
        = [](const api::BookingView &view) { return view.guestName + QStringLiteral("!"); };
    spec.onWarm = [&](const api::BookingView &view) { warmed << view.id; };
    spec.onOpen = [&](const api::BookingView &view) { opened << view.id; };
    timeline->setSpec(std::move(spec));
    window.resize(1100, 200);
    window.show();
    QApplication::processEvents();
    const auto &blocks = timeline->blocks();
    ASSERT_EQ(blocks.size(), 2u);
    const QPointF a = blocks[0].rect.center() + QPointF(30, 0);
    const QPointF b = blocks[1].rect.center();
    const auto fillAt = [&](const QPointF &point) {
        return timeline->grab().toImage().pixelColor(point.toPoint()).rgb();
    };
    const QRgb resting = fillAt(a);

    const auto mouse = [&](QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, timeline->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(timeline, &event);
    };
    mouse(QEvent::MouseMove, a, Qt::NoButton);
    EXPECT_EQ(timeline->hoveredBlock(), 0);
    EXPECT_TRUE(warmed.isEmpty());
    const design::VeltoColors &c = design::VeltoTheme::of(timeline).colors();
    EXPECT_EQ(fillAt(a), design::lerpColor(c.surface, c.text, 0.05).rgb());
    EXPECT_NE(fillAt(a), resting);
    QTest::qWait(kit::DashPressable::kIntentDwellMs + 40);
    EXPECT_EQ(warmed, QStringList{QStringLiteral("a")});

    // Pressed on a, released on b: b is warmed by nothing, nothing opens.
    mouse(QEvent::MouseButtonPress, a, Qt::LeftButton);
    EXPECT_EQ(timeline->pressedBlock(), 0);
    EXPECT_EQ(warmed, (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
    mouse(QEvent::MouseButtonRelease, b, Qt::NoButton);
    EXPECT_TRUE(opened.isEmpty());
    mouse(QEvent::MouseButtonPress, b, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, b, Qt::NoButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("b")});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(timeline, &leave);
    EXPECT_EQ(timeline->hoveredBlock(), -1);
    EXPECT_EQ(fillAt(a), resting);

    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(timeline);
    ASSERT_TRUE(surface);
    ASSERT_GE(surface->childCount(), 2);
    QAccessibleInterface *second = surface->child(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("Guest b!"));
    EXPECT_EQ(second->role(), QAccessible::Button);
    ASSERT_TRUE(second->actionInterface());
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, (QStringList{QStringLiteral("b"), QStringLiteral("b")}));
}

// At phone width the timeline scrolls sideways in its own box, but up and down the wheel moves the
// page, and the hour header stays at the page's top while the lanes pass under it.
TEST(BookingsTimelineScroll, TheWheelMovesThePageAndTheHoursStayInView)
{
    QScrollArea page;
    page.setWidgetResizable(true);
    page.resize(420, 300);
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    auto *above = new QWidget;
    above->setFixedHeight(200);
    column->addWidget(above);
    auto *timeline = new BookingsTimeline;
    auto *box = new TimelineScroller(timeline);
    column->addWidget(box);
    column->addStretch(0);
    page.setWidget(holder);
    BookingsTimeline::Spec spec;
    spec.window = DayWindow{720, 1440};
    spec.ticks = hourTicks(spec.window);
    for (int i = 0; i < 8; ++i)
        spec.lanes.push_back({QString::number(i), QStringLiteral("T%1").arg(i), {}});
    timeline->setSpec(std::move(spec));
    page.show();
    // The new height goes up the layouts a turn at a time.
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();

    const int lanes = kTimelineHeaderHeight + 8 * kTimelineLaneHeight;
    EXPECT_EQ(box->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(box->height(), lanes + box->horizontalScrollBar()->sizeHint().height());
    EXPECT_EQ(timeline->headerTop(), 0);

    QWheelEvent wheel(QPointF(100, 20), box->viewport()->mapToGlobal(QPointF(100, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &wheel);
    // Left unaccepted, a turn of the wheel goes on to the page.
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);

    // The page scrolled 100 past the timeline's top: the header is drawn 100 down.
    page.verticalScrollBar()->setValue(timeline->mapTo(holder, QPoint(0, 0)).y() + 100);
    QApplication::processEvents();
    EXPECT_EQ(timeline->headerTop(), 100);
    // Scrolled past its last lane, the header stays inside the timeline.
    page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_LE(timeline->headerTop(), lanes - kTimelineHeaderHeight - kTimelineLaneHeight);
}

// The timeline sits flush in the kit's card: the header's tint, the hour lines, the last lane and
// the sideways bar leave the card's border and rounded corners as a bare card draws them, in both
// directions, at a width that fits the content and at one that scrolls, scrolled or not.
TEST(BookingsTimelineFrame, TheCardsBorderAndCornersStayWhole)
{
    struct Case
    {
        const char *name;
        int width;
        Qt::LayoutDirection direction;
        bool sideways;
        bool scrolled = false;
    };
    const Case cases[] = {
        {"wide", 1200, Qt::LeftToRight, false},
        {"narrow", 700, Qt::LeftToRight, true},
        {"narrow, scrolled to the end", 700, Qt::LeftToRight, true, true},
        {"wide, right to left", 1200, Qt::RightToLeft, false},
        {"narrow, right to left", 700, Qt::RightToLeft, true},
        {"narrow, right to left, scrolled to the end", 700, Qt::RightToLeft, true, true},
    };
    // A backdrop no theme colour matches, so that a corner covered by the timeline shows.
    const auto backdrop = [](QWidget &window, Qt::LayoutDirection direction) {
        window.setLayoutDirection(direction);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 255));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        backdrop(window, c.direction);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *view = new TimelineView;
        column->addWidget(view);
        column->addStretch(1);
        BookingsTimeline::Spec spec;
        spec.window = DayWindow{720, 1440};
        spec.ticks = hourTicks(spec.window);
        for (int i = 0; i < 3; ++i)
            spec.lanes.push_back({QString::number(i), QStringLiteral("T%1").arg(i), {}});
        view->timeline()->setSpec(std::move(spec));
        window.resize(c.width, 400);
        window.show();
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        kit::DashCard *frame = view->frame();
        ASSERT_EQ(frame->objectName(), QStringLiteral("bookings-timeline"));
        QScrollBar *bar = view->scroller()->horizontalScrollBar();
        EXPECT_EQ(bar->maximum() > 0, c.sideways);
        if (c.scrolled) {
            bar->setValue(bar->maximum());
            QApplication::processEvents();
        }

        QWidget bare;
        backdrop(bare, c.direction);
        auto *card = new kit::DashCard(nullptr, &bare, 0);
        card->setGeometry(frame->geometry());
        bare.resize(window.size());
        bare.show();
        QApplication::processEvents();

        const QImage shown = window.grab().toImage();
        const QImage expected = bare.grab().toImage();
        const QRect box = frame->geometry();
        QList<QPoint> edge;
        for (int x = box.left(); x <= box.right(); ++x)
            edge << QPoint(x, box.top()) << QPoint(x, box.bottom());
        for (int y = box.top(); y <= box.bottom(); ++y)
            edge << QPoint(box.left(), y) << QPoint(box.right(), y);
        // Into each corner, the backdrop outside the curve.
        for (int in = 1; in < 4; ++in)
            edge << box.topLeft() + QPoint(in, in) << box.topRight() + QPoint(-in, in)
                 << box.bottomLeft() + QPoint(in, -in) << box.bottomRight() + QPoint(-in, -in);
        int differing = 0;
        for (const QPoint &point : edge)
            differing += shown.pixel(point) != expected.pixel(point);
        EXPECT_EQ(differing, 0);
        // The timeline did draw: its header is tinted where the bare card is not.
        const QPoint header = box.topLeft() + QPoint(box.width() / 2, kTimelineHeaderHeight / 2);
        EXPECT_NE(shown.pixel(header), expected.pixel(header));
    }
}

// Which of the timeline's places shows, by the first rule that applies.
TEST(BookingsTimelineStates, TheFirstRuleThatAppliesDecides)
{
    using Tables = platform::AsyncValue<QList<api::FloorTable>>;
    using Day = platform::AsyncValue<QList<api::BookingView>>;
    const auto failure = std::make_exception_ptr(std::runtime_error("down"));
    const Tables tables = Tables::data({table("t1")});
    const Day day = Day::data({booking("a", {QStringLiteral("t1")})});
    struct Case
    {
        const char *name;
        Tables tables;
        Day day;
        bool anyActive;
        TimelineShows shows;
    };
    const Case cases[] = {
        {"tables loading", Tables::loading(), day, true, TimelineShows::Loading},
        {"day loading", tables, Day::loading(), true, TimelineShows::Loading},
        // An automatic retry still waits for the first answer.
        {"day failed, retrying", tables, Day::error(failure).withRetrying(true).asLoading(), true,
         TimelineShows::Loading},
        {"tables failed, day loading", Tables::error(failure), Day::loading(), true,
         TimelineShows::Loading},
        {"both failed", Tables::error(failure), Day::error(failure), true,
         TimelineShows::TablesFailed},
        // The retry pressed: the error stays shown while the read runs again.
        {"tables failed, reloading", Tables::error(failure).asLoading(), day, true,
         TimelineShows::TablesFailed},
        {"day failed", tables, Day::error(failure), true, TimelineShows::DayFailed},
        {"no active table on a day of bookings", Tables::data({}), day, false,
         TimelineShows::NoTables},
        // A failure after an answer keeps the lanes drawn.
        {"day failed after an answer", tables, Day::error(failure).withPrevious(day), true,
         TimelineShows::Lanes},
        {"answered", tables, day, true, TimelineShows::Lanes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(timelineShows(c.tables, c.day, c.anyActive), c.shows);
    }
}

// A state given again stays the same widget (a reload keeps the retry button, with its focus);
// the retry pressed runs the latest retry given; the lanes come back in the state's place.
TEST(BookingsTimelineStates, StatesTakeTheTimelinesPlaceAndStayWhileUnchanged)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *view = new TimelineView;
    column->addWidget(view);
    window.resize(900, 400);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(view->state(), nullptr);
    EXPECT_TRUE(view->scroller()->isVisible());

    view->showLoading();
    QPointer<QWidget> loading = view->state();
    ASSERT_TRUE(loading);
    EXPECT_FALSE(view->scroller()->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(loading->height(), 176);

    QStringList retried;
    view->showError(
        QStringLiteral("No answer"), [&] { retried << QStringLiteral("tables"); }, false);
    auto *error = dynamic_cast<kit::DashErrorState *>(view->state());
    ASSERT_TRUE(error && error->retryButton());
    QPointer<QWidget> errorShown = error;
    view->showError(
        QStringLiteral("No answer"), [&] { retried << QStringLiteral("day"); }, true);
    EXPECT_EQ(view->state(), error);
    EXPECT_TRUE(error->retryButton()->loading());
    view->showError(
        QStringLiteral("No answer"), [&] { retried << QStringLiteral("day"); }, false);
    EXPECT_FALSE(error->retryButton()->loading());
    error->retryButton()->activate();
    EXPECT_EQ(retried, QStringList{QStringLiteral("day")});

    view->showNoTables(QStringLiteral("No tables yet"), QStringLiteral("Add some"));
    QPointer<QWidget> empty = view->state();
    EXPECT_NE(empty.data(), errorShown.data());
    view->showNoTables(QStringLiteral("No tables yet"), QStringLiteral("Add some"));
    EXPECT_EQ(view->state(), empty.data());

    view->showLanes();
    EXPECT_EQ(view->state(), nullptr);
    EXPECT_TRUE(view->scroller()->isVisible());
    // The states shown and left go once the events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(loading.isNull());
    EXPECT_TRUE(errorShown.isNull());
    EXPECT_TRUE(empty.isNull());
}

} // namespace
} // namespace velto::bookings
