/*
 * Drives a BuilderCanvas with Qt events and direct calls, then checks what it reports, how it
 * routes links and what it draws. Most tests go through CanvasHarness, whose callbacks play the
 * editor: a report from the canvas changes the harness's plan or selection, which is handed
 * straight back. The view starts at zoom 1 with no offset, so screen and world points agree until
 * a test pans or zooms. The till and the printer measure 216 × 76, which many of the expected
 * points build on.
 */
#include "admin/builder/canvas/builder_canvas.h"
#include "admin/builder/canvas/link_legend.h"
#include "kit/foundation/press.h"
#include "platform/canvas/undo_history.h"
#include "state/branch_plan/edits.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velto::admin::builder {
namespace {

// A till with its network receipt printer, a kitchen screen and a kitchen section that shows on
// it, at whole positions so that screen points are easy to name at zoom 1.
state::BuilderPlan fixturePlan()
{
    // The plan holds two links, the till's receipt link and the section's link to the screen. The
    // receipt link is routed first, and tests below rely on that when they read routes()[0]. The
    // till starts off the 10-unit grid, so a snapped position differs from the starting one.
    state::BuilderPlan plan;
    plan.devices = {{"d1", "pos", "Till", QStringLiteral("p1"), std::nullopt, 13, 27},
                    {"d2", "kitchen", "Screen", std::nullopt, std::nullopt, 13, 400}};
    plan.printers = {{"p1", "receipt", "Receipt", "network", std::nullopt, std::nullopt,
                      std::nullopt, 80, std::nullopt, 500, 27}};
    plan.sections = {{"s1", "Bar", true, {}, {"d2"}, {}, 500, 400}};
    return plan;
}

std::vector<PieceView> viewsOf(const state::BuilderPlan &plan)
{
    std::vector<PieceView> views;
    for (const state::PieceBox &box : state::boxesOf(plan)) {
        PieceView view;
        view.box = box;
        view.icon = QStringLiteral("printer");
        // The key doubles as the title, so a card can be told by its accessible name.
        view.title = box.key;
        view.subtitle = QStringLiteral("subtitle");
        views.push_back(view);
    }
    return views;
}

// The canvas with an editor stand-in: the selection it asks for, and a draft whose undo
// history takes one step per gesture start and applies every move to its present plan.
struct CanvasHarness
{
    // Declared before the canvas, which is built on it and reads its zoom and offset; members are
    // destroyed in reverse, so the canvas goes first.
    state::BuilderViewport viewport;
    std::shared_ptr<const state::BuilderPlan> plan
        = std::make_shared<const state::BuilderPlan>(fixturePlan());
    platform::canvas::UndoHistory<state::PlanPtr> history;
    QSet<QString> selected;
    std::optional<PlanLink> selectedLink;
    int gestureStarts = 0;
    int gestureEnds = 0;
    std::size_t movesAtEnd = 0; // how many moves had come when the drag was told over
    std::vector<QHash<QString, QPointF>> moves;
    std::vector<std::pair<PieceRef, PieceRef>> links;
    std::vector<PlanLink> removed;
    // What the editor does with a drag step besides moving its plan: keep the step's moves, and
    // hand the canvas new views of the moved plan.
    bool keepMoves = true;
    bool newViews = true;
    bool reversedViews = false; // the new views in the other drawing order
    std::unique_ptr<BuilderCanvas> canvas;

    explicit CanvasHarness(bool editing = true)
    {
        // The callbacks capture this, so a harness must stay where it was built.
        BuilderCanvas::Callbacks callbacks;
        callbacks.onSelect = [this](QSet<QString> keys) {
            selected = keys;
            canvas->setSelected(keys);
        };
        callbacks.onSelectLink = [this](std::optional<PlanLink> link) {
            selectedLink = link;
            canvas->setSelectedLink(link);
        };
        callbacks.onGestureStart = [this] {
            ++gestureStarts;
            // Pushed before the first move has changed the plan, so the entry holds the positions
            // from before the drag. onMove pushes nothing, which leaves one entry however many
            // steps follow.
            history = platform::canvas::pushHistory(history, plan);
        };
        callbacks.onGestureEnd = [this] {
            ++gestureEnds;
            movesAtEnd = moves.size();
        };
        callbacks.onMove = [this](QHash<QString, QPointF> positions) {
            if (keepMoves)
                moves.push_back(positions);
            plan = state::movePieces(plan, positions);
            // With newViews off, the positions given to setPlan are all the canvas hears of where
            // its cards went. With it on, the boxes arrive through setPieces first and the plan
            // after them.
            if (newViews) {
                std::vector<PieceView> views = viewsOf(*plan);
                if (reversedViews)
                    std::reverse(views.begin(), views.end());
                canvas->setPieces(std::move(views));
            }
            canvas->setPlan(plan, positions);
        };
        callbacks.onLink = [this](PieceRef from, PieceRef to) { links.emplace_back(from, to); };
        callbacks.onRemoveLink = [this](PlanLink link) { removed.push_back(link); };
        canvas = std::make_unique<BuilderCanvas>(viewport, std::move(callbacks));
        canvas->resize(900, 600);
        viewport.layout({900, 600});
        canvas->setPieces(viewsOf(*plan));
        canvas->setPlan(plan);
        canvas->setEditing(editing);
        BuilderCanvas::Labels labels;
        labels.canvasLabel = QStringLiteral("Branch plan");
        labels.linkLabel = [](LinkKind kind) { return QStringLiteral("link %1").arg(int(kind)); };
        labels.removeLinkLabel = QStringLiteral("Remove link");
        canvas->setLabels(labels);
    }

    void undo()
    {
        auto undone = platform::canvas::applyUndo(history, plan);
        ASSERT_TRUE(undone);
        history = undone->first;
        plan = undone->second;
        canvas->setPieces(viewsOf(*plan));
        canvas->setPlan(plan);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt's buttons() holds what is still down after the event, so a release reports none.
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(canvas.get(), &event);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        // The stop halfway makes each drag two steps, so tests can look at an intermediate
        // position as well as the last.
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
    }
    // Looks among the devices, then the printers. A section's id or an unknown one gives (0, 0).
    [[nodiscard]] QPointF positionOf(const QString &id) const
    {
        if (const auto *device = plan->device(id))
            return {device->x, device->y};
        const auto *printer = plan->printer(id);
        return printer ? QPointF(printer->x, printer->y) : QPointF();
    }
};

TEST(BuilderCanvasInput, ADragIsOneUndoStepAndAClickIsNone)
{
    CanvasHarness h;
    // The till covers (13, 27) to (229, 103), so (60, 60) is on it. Press and release at one point
    // make a click, which selects without starting a gesture.
    h.mouse(QEvent::MouseButtonPress, {60, 60});
    h.mouse(QEvent::MouseButtonRelease, {60, 60});
    EXPECT_EQ(h.selected, QSet<QString>{QStringLiteral("device:d1")});
    EXPECT_EQ(h.gestureStarts, 0);
    EXPECT_TRUE(h.moves.empty());

    // The halfway step is (50, 25) from the press: (13, 27) becomes (63, 52) and snaps to (60,
    // 50). The last step is (100, 50), which gives (113, 77) and snaps to (110, 80).
    h.drag({60, 60}, {160, 110});
    EXPECT_EQ(h.gestureStarts, 1);
    EXPECT_EQ(h.moves.size(), 2u);
    // A step's moves kept by the editor stay as they were told, whatever the next step writes.
    EXPECT_EQ(h.moves[0].value(QStringLiteral("device:d1")), QPointF(60, 50));
    EXPECT_EQ(h.moves[1].value(QStringLiteral("device:d1")), QPointF(110, 80));
    EXPECT_EQ(h.positionOf("d1"), QPointF(110, 80));
    // The moved card's link follows it at once.
    EXPECT_EQ(h.canvas->routes()[0].curve.p1, QPointF(110 + 216, 80 + 38));
    // Two steps, one entry: a single undo must go all the way back to the start.
    ASSERT_EQ(h.history.past.size(), 1u);
    h.undo();
    EXPECT_EQ(h.positionOf("d1"), QPointF(13, 27));
    // The middle of the till's right edge: 216 is its width and 38 half its height. The undo comes
    // in through setPieces and setPlan without positions, and the link must follow that too.
    EXPECT_EQ(h.canvas->routes()[0].curve.p1, QPointF(13 + 216, 27 + 38));
}

// The editor hears once that a drag is over, after its last move, however it ends; a click or
// a pan is no drag and tells nothing.
TEST(BuilderCanvasInput, EveryWayADragEndsIsToldOnceAfterItsLastMove)
{
    struct Case
    {
        const char *name;
        std::function<void(CanvasHarness &)> end;
    };
    const std::vector<Case> cases{
        {"released",
         [](CanvasHarness &h) {
             h.mouse(QEvent::MouseButtonRelease, {110, 85});
         }},
        {"pointer cancelled",
         [](CanvasHarness &h) {
             h.canvas->release({110, 85}, true);
         }},
        {"editing turned off", [](CanvasHarness &h) { h.canvas->setEditing(false); }},
        {"hidden", [](CanvasHarness &h) { h.canvas->hide(); }},
        {"a press without a release",
         [](CanvasHarness &h) {
             // Empty space: below the printer, above the section and to the right of both columns.
             // The press thus ends the old drag without picking up a card.
             h.canvas->press({850, 250}, Qt::LeftButton, Qt::NoModifier);
         }},
        {"focus lost",
         [](CanvasHarness &h) {
             // Sent straight to the canvas, so the case does not depend on the window system
             // moving the focus.
             QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
             QApplication::sendEvent(h.canvas.get(), &out);
         }},
    };
    for (const Case &c : cases) {
        CanvasHarness h;
        h.canvas->show();
        h.mouse(QEvent::MouseButtonPress, {60, 60});
        // A press alone is not yet a drag; the moves below make it one. They take the till to (43,
        // 37) and (63, 52), which snap to (40, 40) and (60, 50).
        EXPECT_FALSE(h.canvas->dragging()) << c.name;
        h.mouse(QEvent::MouseMove, {90, 70});
        h.mouse(QEvent::MouseMove, {110, 85});
        EXPECT_TRUE(h.canvas->dragging()) << c.name;
        EXPECT_EQ(h.gestureEnds, 0) << c.name;
        c.end(h);
        EXPECT_EQ(h.gestureEnds, 1) << c.name;
        EXPECT_EQ(h.movesAtEnd, 2u) << c.name;
        EXPECT_FALSE(h.canvas->dragging()) << c.name;
        // Where the last move put it; the pointer going on, or let go later, changes nothing.
        EXPECT_EQ(h.positionOf("d1"), QPointF(60, 50)) << c.name;
        // The button is still down as far as these events tell, but no new press came first, so
        // the finished drag must not pick up again.
        h.mouse(QEvent::MouseMove, {200, 200});
        h.mouse(QEvent::MouseButtonRelease, {200, 200});
        EXPECT_EQ(h.moves.size(), 2u) << c.name;
        EXPECT_EQ(h.gestureEnds, 1) << c.name;
        EXPECT_EQ(h.gestureStarts, 1) << c.name;
    }

    // A click, a pan and then setEditing(false) with no drag running: none of them may report an
    // end.
    CanvasHarness h;
    h.mouse(QEvent::MouseButtonPress, {60, 60});
    h.mouse(QEvent::MouseButtonRelease, {60, 60});
    h.drag({850, 250}, {800, 200}); // empty space: a pan
    h.canvas->setEditing(false);
    EXPECT_EQ(h.gestureEnds, 0);
}

TEST(BuilderCanvasInput, DragsSnapFromThePressPosition)
{
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        QPointF expected;
    };
    // From (13, 27) by (4.2, 0) world units; at zoom 2 the pointer moves 8.4 pixels.
    const std::vector<Case> cases{
        {"to the 10-unit grid", Qt::NoModifier, {20, 30}},
        {"with Alt, to whole units", Qt::AltModifier, {17, 27}},
    };
    for (const Case &c : cases) {
        CanvasHarness h;
        h.viewport.zoomBy(2, QPointF(0, 0));
        const QPointF press = h.viewport.toScreen(50, 50);
        h.mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, c.modifiers);
        // Six moves of 1.4 pixels, or 0.7 world units each. Snapping the whole distance turns 17.2
        // into 20 on the grid and 17 with Alt. Rounding on from the previous result would instead
        // stick at 10 on the grid, and creep up by one a move to 19 with Alt.
        for (int i = 1; i <= 6; ++i) // no rounding builds up over the moves
            h.mouse(QEvent::MouseMove, press + QPointF(8.4 * i / 6, 0), Qt::LeftButton,
                    c.modifiers);
        // Sent without Alt in both cases: letting go must not snap the card once more.
        h.mouse(QEvent::MouseButtonRelease, press + QPointF(8.4, 0));
        EXPECT_EQ(h.positionOf("d1"), c.expected) << c.name;
    }
}

TEST(BuilderCanvasInput, TheSelectedCardsMoveTogetherAndShiftTogglesWithoutDragging)
{
    CanvasHarness h;
    h.canvas->setSelected({"device:d1", "printer:p1"});
    h.drag({60, 60}, {80, 60});
    EXPECT_EQ(h.gestureStarts, 1);
    for (const auto &move : h.moves)
        EXPECT_EQ(move.size(), 2);
    // Each card snaps by itself. The printer goes from (500, 27) to (520, 27) and then (520, 30),
    // while the till goes from (33, 27) to (30, 30). Had the printer taken over the till's snapped
    // distance of 17, it would be at 517.
    EXPECT_EQ(h.positionOf("p1"), QPointF(520, 30));

    h.canvas->setSelected({"device:d1", "printer:p1"});
    const int before = h.gestureStarts;
    // Starts on the printer, which is selected: Shift takes it out of the selection, and the
    // movement that follows must not become a drag.
    h.drag({600, 60}, {650, 60}, Qt::ShiftModifier);
    EXPECT_EQ(h.selected, QSet<QString>{QStringLiteral("device:d1")});
    EXPECT_EQ(h.gestureStarts, before);
}

// The canvas's boxes and links match those of the plan it was last given, as a fresh canvas has
// them.
void expectShowsPlan(const BuilderCanvas &canvas, const state::BuilderPlan &plan)
{
    QHash<QString, state::PieceBox> boxes;
    for (const state::PieceBox &box : state::boxesOf(plan))
        boxes.insert(box.key, box);
    for (const PieceView &view : canvas.pieces())
        EXPECT_EQ(view.box, boxes.value(view.box.key)) << qPrintable(view.box.key);
    // Routes built from nothing are the yardstick, so a link that a drag step left behind shows up
    // as a difference in its samples or bounds.
    LinkRoutes fresh;
    fresh.update(plan, boxes);
    // The loop indexes both lists, so their sizes must agree first. A failed ASSERT leaves this
    // helper only; the calling test goes on.
    ASSERT_EQ(canvas.routes().size(), fresh.routes().size());
    for (std::size_t i = 0; i < fresh.routes().size(); ++i) {
        const RoutedLink &shown = canvas.routes()[i], &expected = fresh.routes()[i];
        EXPECT_EQ(shown.link, expected.link) << i;
        EXPECT_EQ(shown.samples, expected.samples) << i;
        EXPECT_EQ(shown.reach, expected.reach) << i;
    }
}

TEST(BuilderCanvasInput, ADragStepMovesTheCardsAndTheirLinksHoweverTheEditorTakesIt)
{
    // The cases vary what the editor does between two steps. Copies of a QHash share their data
    // until one of them is written, so keeping the moves matters to a canvas that would write into
    // the same hash again. New views may also come in another order, which would upset card
    // positions remembered by index.
    struct Case
    {
        const char *name;
        bool keepMoves;
        bool newViews;
        QSet<QString> selected;
        bool reversedViews = false;
    };
    const QSet<QString> one{QStringLiteral("device:d1")};
    const QSet<QString> three{QStringLiteral("device:d1"), QStringLiteral("printer:p1"),
                              QStringLiteral("section:s1")};
    const std::vector<Case> cases{
        {"moves kept by nobody, the views left as they are", false, false, one},
        {"moves kept by the editor", true, false, one},
        {"new views every step", false, true, one},
        {"three cards kept by nobody", false, false, three},
        {"three cards, moves kept and new views", true, true, three},
        {"three cards, new views in another order", false, true, three, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasHarness h;
        h.keepMoves = c.keepMoves;
        h.newViews = c.newViews;
        h.reversedViews = c.reversedViews;
        h.canvas->setSelected(c.selected);
        h.mouse(QEvent::MouseButtonPress, {60, 60});
        for (int step = 1; step <= 5; ++step) {
            // Five steps of (20, 10), compared after each one, so an error that a later step would
            // cover up is still seen.
            h.mouse(QEvent::MouseMove, QPointF(60 + 20 * step, 60 + 10 * step));
            expectShowsPlan(*h.canvas, *h.plan);
        }
        h.mouse(QEvent::MouseButtonRelease, {160, 110});
        // In all the cases the till ends (100, 50) from its start, at (113, 77) before snapping.
        // The printer follows when it is selected, from (500, 27) to (600, 77) and so to (600,
        // 80).
        EXPECT_EQ(h.positionOf("d1"), QPointF(110, 80));
        EXPECT_EQ(h.positionOf("p1"), c.selected.size() > 1 ? QPointF(600, 80) : QPointF(500, 27));
        // (120, 90) is within the till's new box, which starts at (110, 80). (20, 30) was on its
        // old place and must now be empty, so the hit test cannot be reading stale boxes.
        EXPECT_EQ(h.canvas->hitPiece({120, 90}), QStringLiteral("device:d1"));
        EXPECT_FALSE(h.canvas->hitPiece({20, 30}));
        // The hover and press tests read the links where they now run.
        EXPECT_TRUE(h.canvas->hitLine(h.canvas->routes()[0].curve.mid));
    }

    // Moves from elsewhere, outside any drag, go by key.
    CanvasHarness h;
    // The second key names no card in the plan and must be passed over without disturbing the
    // first.
    const QHash<QString, QPointF> moves{{QStringLiteral("printer:p1"), QPointF(300, 200)},
                                        {QStringLiteral("device:none"), QPointF(1, 1)}};
    h.plan = state::movePieces(h.plan, moves);
    h.canvas->setPlan(h.plan, moves);
    expectShowsPlan(*h.canvas, *h.plan);
}

TEST(BuilderCanvasInput, PressesOnLinesAndEmptySpace)
{
    CanvasHarness h;
    h.canvas->setSelected({"device:d1"});
    // The receipt line runs straight from the till's right edge (229, 65) to the printer's (500,
    // 65).
    h.mouse(QEvent::MouseButtonPress, {400, 70});
    // The point is 5 below the line and clear of both cards, so a line can be picked without being
    // hit exactly.
    h.mouse(QEvent::MouseButtonRelease, {400, 70});
    ASSERT_TRUE(h.selectedLink);
    EXPECT_EQ(h.selectedLink->kind, LinkKind::Receipt);
    EXPECT_TRUE(h.selected.isEmpty());
    ASSERT_TRUE(h.canvas->pillRect());

    h.mouse(QEvent::MouseButtonPress, {400, 250});
    // The plan follows the pointer, so 20 to the right takes the view's left edge from 0 to −20.
    h.mouse(QEvent::MouseMove, {420, 250});
    h.mouse(QEvent::MouseButtonRelease, {420, 250});
    EXPECT_FALSE(h.selectedLink);
    EXPECT_EQ(h.viewport.view().x, -20); // the press on empty space panned

    // Right and middle buttons do nothing.
    h.mouse(QEvent::MouseButtonPress, {60, 60}, Qt::RightButton);
    h.mouse(QEvent::MouseButtonPress, {60, 60}, Qt::MiddleButton);
    // After the pan, screen (60, 60) is world (40, 60), still on the till. Nothing selected
    // therefore means that the buttons were ignored, not that the presses missed.
    EXPECT_TRUE(h.selected.isEmpty());
}

TEST(BuilderCanvasInput, ALineDrawnFromAPortReportsItsEndCard)
{
    CanvasHarness h;
    const QPointF port = h.viewport.toScreen(13 + 216, 27 + 38);
    struct Case
    {
        const char *name;
        QPointF release;
        bool cancel;
        bool reported;
    };
    // "Reported" means that onLink was called, not that the link is possible: the section is
    // reported although accepts() refuses it below. Its own card and empty space are not reported
    // at all.
    const std::vector<Case> cases{
        {"over the receipt printer", {600, 60}, false, true},
        {"over a card that cannot take it", {600, 430}, false, true},
        {"over its own card", {60, 60}, false, false},
        {"over empty space", {400, 300}, false, false},
        // Only cards take a line: the printer's port sticks out past its right edge at 716.
        {"over another card's port past its edge", {726, 65}, false, false},
        {"cancelled", {600, 60}, true, false},
    };
    for (const Case &c : cases) {
        h.links.clear();
        // 15 to the right of the port's centre and so off the card, which shows that the port
        // takes presses beyond the card's edge. The harness serves all the cases, hence the
        // cleared list before each.
        h.canvas->press(port + QPointF(15, 0), Qt::LeftButton, Qt::NoModifier);
        ASSERT_TRUE(h.canvas->linkSource()) << c.name;
        h.canvas->move(c.release, Qt::NoModifier);
        h.canvas->release(c.release, c.cancel);
        EXPECT_EQ(h.links.size(), c.reported ? 1u : 0u) << c.name;
        EXPECT_FALSE(h.canvas->linkSource()) << c.name;
    }
    // While drawing, the receipt printer accepts and the section does not.
    h.canvas->press(port, Qt::LeftButton, Qt::NoModifier);
    h.canvas->move({600, 60}, Qt::NoModifier);
    EXPECT_EQ(h.canvas->linkTarget(), QStringLiteral("printer:p1"));
    EXPECT_TRUE(h.canvas->accepts(QStringLiteral("printer:p1")));
    EXPECT_FALSE(h.canvas->accepts(QStringLiteral("section:s1")));
    EXPECT_TRUE(h.canvas->scene().newLink);
    h.canvas->release({600, 60}, true);

    // Without editing there are no ports: the press selects the card.
    CanvasHarness viewing(false);
    // The same point lies on the till's right edge, so with no port in the way the card gets the
    // press.
    viewing.canvas->press(port, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(viewing.canvas->linkSource());
    EXPECT_EQ(viewing.selected, QSet<QString>{QStringLiteral("device:d1")});
}

TEST(BuilderCanvasInput, CtrlWheelZoomsAboutThePointerAndNoScrollAreaScrolls)
{
    QScrollArea area;
    CanvasHarness h;
    auto *inner = new QWidget;
    // Far taller than the 400-pixel scroll area, so the area has room to scroll. A wheel event
    // that the canvas let through would move the bar and fail the check at the end.
    inner->setMinimumSize(900, 2000);
    h.canvas->setParent(inner);
    area.setWidget(inner);
    area.resize(400, 400);
    area.show();
    const QPointF pointer(300, 200);
    // Taken before zooming: the world point under the pointer has to be the same afterwards.
    const QPointF under = h.viewport.toWorld(pointer);
    const auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(pointer, h.canvas->mapToGlobal(pointer), QPoint(), angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(h.canvas.get(), &event);
    };
    wheel({0, 120}, Qt::ControlModifier); // one notch up: a scroll dy of −100
    // One notch multiplies the zoom by e, about 2.72. A second would make it about 7.39, which is
    // why the next check meets the cap of 4.
    EXPECT_NEAR(h.viewport.view().zoom, std::exp(1.0), 1e-9);
    EXPECT_NEAR(h.viewport.toWorld(pointer).x(), under.x(), 1e-9);
    EXPECT_NEAR(h.viewport.toWorld(pointer).y(), under.y(), 1e-9);
    wheel({0, 120}, Qt::ControlModifier);
    EXPECT_EQ(h.viewport.view().zoom, 4); // capped
    // Kept because the zooming has already shifted the view; the pan is measured from here. At 100
    // per notch of 120, an angle of 48 scrolls by 40.
    const double y = h.viewport.view().y;
    wheel({0, -48}, Qt::NoModifier); // a plain scroll of (0, 40) pans 10 world units at zoom 4
    EXPECT_NEAR(h.viewport.view().y, y + 10, 1e-9);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    h.canvas->setParent(nullptr);
}

TEST(BuilderCanvasInput, TwoFingersPinchAndDropTheFirstFingersDrag)
{
    CanvasHarness h;
    h.canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.canvas.get()));
    QPointingDevice *screen = QTest::createTouchDevice();
    // One finger on the till drags it, as a primary press does.
    QTest::touchEvent(h.canvas.get(), screen).press(0, {60, 60});
    // QTest sends a touch sequence when its temporary object is destroyed, so each statement is
    // one event, and fingers chained in one statement arrive together.
    QTest::touchEvent(h.canvas.get(), screen).move(0, {70, 60});
    ASSERT_EQ(h.gestureStarts, 1);
    const std::size_t movesBefore = h.moves.size();
    ASSERT_GT(movesBefore, 0u);
    // A second finger, later, pinches: the drag ends and both fingers zoom about their midpoint.
    QTest::touchEvent(h.canvas.get(), screen).stationary(0).press(1, {170, 60});
    EXPECT_TRUE(h.canvas->pinching());
    EXPECT_EQ(h.gestureEnds, 1);
    // The fingers go from 100 apart (70 to 170) to 200 apart (70 to 270), so the zoom doubles. The
    // first finger is still on the till, yet the number of moves must not change.
    QTest::touchEvent(h.canvas.get(), screen).move(0, {70, 60}).move(1, {270, 60});
    EXPECT_NEAR(h.viewport.view().zoom, 2, 1e-9);
    EXPECT_EQ(h.moves.size(), movesBefore);
    // One finger lifted: the other does nothing until it is lifted too.
    QTest::touchEvent(h.canvas.get(), screen).release(1, {270, 60}).stationary(0);
    EXPECT_FALSE(h.canvas->pinching());
    QTest::touchEvent(h.canvas.get(), screen).move(0, {120, 90});
    EXPECT_EQ(h.moves.size(), movesBefore);
    EXPECT_NEAR(h.viewport.view().zoom, 2, 1e-9);
    QTest::touchEvent(h.canvas.get(), screen).release(0, {120, 90});
    // The whole touch sequence counts as one drag: lifting the last finger must not report a
    // second end.
    EXPECT_EQ(h.gestureStarts, 1);
    EXPECT_EQ(h.gestureEnds, 1);

    // A trackpad pinch zooms about its position.
    const QPointF at(200, 100);
    const QPointF under = h.viewport.toWorld(at);
    QNativeGestureEvent zoom(Qt::ZoomNativeGesture, screen, 2, at, at, h.canvas->mapToGlobal(at),
                             0.25, QPointF());
    // The gesture's value is a relative change, so 0.25 takes the zoom from 2 to 2 × 1.25 = 2.5.
    QApplication::sendEvent(h.canvas.get(), &zoom);
    EXPECT_NEAR(h.viewport.view().zoom, 2.5, 1e-9);
    EXPECT_NEAR(h.viewport.toWorld(at).x(), under.x(), 1e-9);
}

TEST(BuilderCanvasInput, HoveringALineShowsItsChipUnlessACardIsOnTop)
{
    CanvasHarness h;
    // One below the receipt line at y = 65, between the two cards.
    h.canvas->hover({400, 66});
    ASSERT_TRUE(h.canvas->hoverLink());
    EXPECT_TRUE(h.canvas->scene().hoverChip);
    h.canvas->hover({60, 60}); // the till's card
    EXPECT_FALSE(h.canvas->hoverLink());
    // Hovers the line again so that the leave event has something to clear.
    h.canvas->hover({400, 66});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(h.canvas.get(), &leave);
    EXPECT_FALSE(h.canvas->hoverLink());
}

TEST(BuilderCanvasInput, TabWalksTheCardsSelectingEachAndLeavesAfterTheLast)
{
    QWidget window;
    CanvasHarness h;
    h.canvas->setParent(&window);
    h.canvas->show();
    // Joins the window after the canvas and so follows it in the tab order. The focus starts here
    // and must come back here once the cards are walked.
    auto *after = new QWidget(&window);
    after->move(0, 700);
    after->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Tab); // round to the canvas, the first in the order
    ASSERT_TRUE(h.canvas->hasFocus());
    QStringList walked;
    // The bound ends the loop even if the canvas keeps the focus for good. Four rounds are enough
    // for the four cards, and the Tab of the last round must leave the canvas.
    for (int i = 0; i < 4 && h.canvas->hasFocus(); ++i) {
        walked.append(h.canvas->focusedCard().value_or(QString()));
        EXPECT_EQ(h.selected, QSet<QString>{walked.back()});
        QTest::keyClick(h.canvas.get(), Qt::Key_Tab);
    }
    EXPECT_EQ(walked, (QStringList{"device:d1", "device:d2", "printer:p1", "section:s1"}));
    EXPECT_TRUE(after->hasFocus());
    EXPECT_FALSE(h.canvas->focusedCard());
    // A card already in a selection of several keeps that selection when it gains the focus.
    h.canvas->setSelected({"device:d1", "printer:p1"});
    // The harness's copy is written by onSelect, so it is set by hand to match. If gaining the
    // focus cut the selection down to one card, the callback would overwrite it and the size below
    // would be 1.
    h.selected = {"device:d1", "printer:p1"};
    QTest::keyClick(after, Qt::Key_Tab);
    EXPECT_EQ(h.canvas->focusedCard(), QStringLiteral("device:d1"));
    EXPECT_EQ(h.selected.size(), 2);
    h.canvas->setParent(nullptr);
}

// Arabic lays the app out right to left; the canvas and its gestures stay as they are.
TEST(BuilderCanvasInput, GesturesReadTheSameInBothDirections)
{
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // Set before the harness is built, so that the canvas is created under this direction.
        QGuiApplication::setLayoutDirection(direction);
        CanvasHarness h;
        EXPECT_EQ(h.canvas->layoutDirection(), Qt::LeftToRight) << direction;
        h.drag({60, 60}, {160, 110});
        EXPECT_EQ(h.positionOf("d1"), QPointF(110, 80)) << direction;
        // The port is on the right edge, and a line from it reaches the receipt printer.
        const QPointF port = h.viewport.toScreen(110 + 216, 80 + 38);
        h.canvas->press(port, Qt::LeftButton, Qt::NoModifier);
        h.canvas->move({600, 60}, Qt::NoModifier);
        h.canvas->release({600, 60});
        ASSERT_EQ(h.links.size(), 1u) << direction;
        EXPECT_EQ(h.links[0].second.key(), QStringLiteral("printer:p1")) << direction;
        // A plain wheel step to the right pans to the right.
        QWheelEvent wheel({300, 200}, h.canvas->mapToGlobal(QPointF(300, 200)), QPoint(),
                          QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // An angle of −120 scrolls by 100, which at zoom 1 is 100 world units. The view started at
        // x = 0, since neither the drag nor the line panned it.
        QApplication::sendEvent(h.canvas.get(), &wheel);
        EXPECT_NEAR(h.viewport.view().x, 100, 1e-9) << direction;
    }
    // The direction belongs to the whole application, so it is put back for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

QImage rendered(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without a fill, spots the widget leaves unpainted could
    // differ between two renderings and spoil the comparisons.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

TEST(BuilderCanvasDrawing, RightToLeftLeavesTheCanvasUnmirrored)
{
    CanvasHarness h;
    // Selecting a link brings its pill into the picture, so the comparison covers that as well as
    // the cards and lines.
    h.canvas->setSelectedLink(h.canvas->routes()[0].link);
    const QImage leftToRight = rendered(*h.canvas);
    QWidget parent;
    parent.setLayoutDirection(Qt::RightToLeft);
    h.canvas->setParent(&parent);
    EXPECT_EQ(h.canvas->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(rendered(*h.canvas), leftToRight);
    // The port is still on the card's right edge.
    EXPECT_EQ(h.canvas->hitPort(h.viewport.toScreen(13 + 216, 27 + 38)),
              QStringLiteral("device:d1"));
    // The parent is declared after the harness and destroyed before it. Still being the canvas's
    // parent, it would delete the canvas, and the harness would then delete it a second time.
    h.canvas->setParent(nullptr);
}

TEST(BuilderCanvasDrawing, WhileALinkIsDrawnTheCardsThatTakeItGlowAndTheRestFade)
{
    CanvasHarness h;
    const QImage before = rendered(*h.canvas);
    h.canvas->press(h.viewport.toScreen(13 + 216, 27 + 38), Qt::LeftButton, Qt::NoModifier);
    // Held over empty space, so no card is the line's target: the glow and the fading come from
    // which cards could take the link.
    h.canvas->move({400, 250}, Qt::NoModifier);
    const QImage drawing = rendered(*h.canvas);
    // Inside the cards, away from their texts and icons.
    const QPoint till(200, 95), section(700, 495), screen(200, 470);
    EXPECT_EQ(drawing.pixel(till), before.pixel(till));       // the source stays as it was
    EXPECT_NE(drawing.pixel(section), before.pixel(section)); // cannot take it: faded
    EXPECT_NE(drawing.pixel(screen), before.pixel(screen));
    // Just outside the receipt printer's left edge: its soft halo.
    EXPECT_NE(drawing.pixel(498, 80), before.pixel(498, 80));
    h.canvas->release({400, 250}, true);
    // Cancelling must leave no trace of the line, the halo or the fading.
    EXPECT_EQ(rendered(*h.canvas), before);
}

TEST(BuilderCanvasDrawing, TheGridStaysOnePixelWideAtAnyZoom)
{
    for (double zoom : {4.0, 1.0, 0.1}) {
        CanvasHarness h;
        // Without cards and links nothing but the grid and its background is left to sample.
        h.canvas->setPieces({});
        h.canvas->setPlan(std::make_shared<const state::BuilderPlan>());
        h.viewport.zoomBy(zoom, QPointF(0, 0));
        const QImage image = rendered(*h.canvas);
        // Grid lines are 50 world units apart: 200, 50 and 5 pixels at these zooms. Two pixels
        // past a crossing is clear of lines in both directions, even at a spacing of 5, and so
        // gives the background. The pixels on both sides of a line must match it, which rules out
        // a line smeared over two.
        const int spacing = int(std::lround(50 * zoom));
        const QRgb background = image.pixel(spacing + 2, spacing + 2);
        EXPECT_NE(image.pixel(spacing, spacing + 2), background) << zoom;
        EXPECT_EQ(image.pixel(spacing - 1, spacing + 2), background) << zoom;
        EXPECT_EQ(image.pixel(spacing + 1, spacing + 2), background) << zoom;
    }
}

TEST(BuilderCanvasDrawing, TheSelectedLinksPillOffersRemovalOnlyWhileEditing)
{
    for (bool editing : {true, false}) {
        CanvasHarness h(editing);
        // Set on the harness as well, because setSelectedLink here goes to the canvas alone and
        // the checks below read the harness's copy.
        h.selectedLink = h.canvas->routes()[0].link;
        h.canvas->setSelectedLink(h.selectedLink);
        auto *remove = h.canvas->findChild<QWidget *>(QStringLiteral("bb-link-remove"));
        // The button may be missing altogether when not editing. isHidden() is asked because the
        // canvas is not shown in this test, and isVisible() is false for a child of a widget that
        // is not shown.
        EXPECT_EQ(remove && !remove->isHidden(), editing) << editing;
        ASSERT_TRUE(h.canvas->pillRect());
        // A press on the pill is the pill's: no pan, no new selection.
        const QPointF view(h.viewport.view().x, h.viewport.view().y);
        h.canvas->press(h.canvas->pillRect()->center(), Qt::LeftButton, Qt::NoModifier);
        h.canvas->move(h.canvas->pillRect()->center() + QPointF(30, 0), Qt::NoModifier);
        EXPECT_EQ(QPointF(h.viewport.view().x, h.viewport.view().y), view);
        EXPECT_TRUE(h.selectedLink) << editing;
        if (auto *button = qobject_cast<kit::DashPressable *>(remove); button && editing) {
            // The harness merely records the removal, so the link and its pill are still there for
            // the presses that follow.
            button->activate();
            ASSERT_EQ(h.removed.size(), 1u);
            EXPECT_EQ(h.removed[0], *h.selectedLink);
        }
        // Beside the chip, though within the pill's box, the press is the canvas's.
        h.canvas->release(h.canvas->pillRect()->center());
        const QRectF chip = *h.canvas->pillChipRect();
        EXPECT_LT(chip.height(), h.canvas->pillRect()->height());
        h.canvas->press(QPointF(chip.center().x(), h.canvas->pillRect()->bottom() - 1),
                        Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(h.selectedLink) << editing;
    }
    // A selected link whose card went (a stale id) shows no pill.
    CanvasHarness h;
    // The plan has no device "gone", so no routed curve matches this link and the pill has no
    // place. Setting it must still be accepted quietly.
    h.canvas->setSelectedLink(
        PlanLink{LinkKind::Shows, {PieceKind::Section, "s1"}, {PieceKind::Device, "gone"}});
    EXPECT_FALSE(h.canvas->pillRect());
}

// Two views under one key: the later one is the card's box for its lines and for a press.
TEST(BuilderCanvasDrawing, TwoViewsOfOneKeyTakeTheLaterBox)
{
    CanvasHarness h;
    std::vector<PieceView> views = viewsOf(*h.plan);
    const auto till = std::find_if(views.begin(), views.end(), [](const PieceView &view) {
        return view.box.key == QLatin1String("device:d1");
    });
    ASSERT_NE(till, views.end());
    PieceView later = *till;
    later.box.y = 200;
    views.push_back(later);
    h.canvas->setPieces(views);
    const auto receipt = std::find_if(
        h.canvas->routes().begin(), h.canvas->routes().end(),
        [](const RoutedLink &route) { return route.link.kind == LinkKind::Receipt; });
    ASSERT_NE(receipt, h.canvas->routes().end());
    const state::PieceBox printer{QStringLiteral("printer:p1"), 500, 27, 216, 76};
    // With the till at y = 200 the line leaves from (229, 238); the earlier view would give (229,
    // 65). The press below at y = 230 likewise hits the later box alone, as the earlier one ends
    // at 103.
    EXPECT_EQ(receipt->curve.p1, routeBetween(later.box, printer).p1);
    EXPECT_EQ(h.canvas->hitPiece(QPointF(50, 230)), QStringLiteral("device:d1"));
}

TEST(BuilderCanvasDrawing, ACardsLabelLeavesOutTheBadgeAndEmptyTexts)
{
    PieceView section;
    section.title = QStringLiteral("Bar");
    section.subtitle = QStringLiteral("Section");
    section.badge = QStringLiteral("Default");
    EXPECT_EQ(pieceLabel(section), QStringLiteral("Bar, Section"));
    PieceView slot;
    slot.title = QStringLiteral("Counter 1");
    // The subtitle is not set and the detail is empty; joined without a check, each would leave a
    // stray comma in the label.
    slot.detail = QString();
    slot.presence = PiecePresence{QStringLiteral("Online"), PresenceTone::Online};
    EXPECT_EQ(pieceLabel(slot), QStringLiteral("Counter 1, Online"));
}

TEST(BuilderCanvasDrawing, AssistiveTechnologySeesEachCardAsAButton)
{
    CanvasHarness h;
    h.canvas->setSelected({"printer:p1"});
    QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(h.canvas.get());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->text(QAccessible::Name), QStringLiteral("Branch plan"));
    // At least four, since the canvas may expose more than its cards. The cards come first in the
    // order Tab walks them, so index 2 is the printer.
    ASSERT_GE(canvas->childCount(), 4);
    QAccessibleInterface *printer = canvas->child(2);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->role(), QAccessible::Button);
    EXPECT_EQ(printer->text(QAccessible::Name), QStringLiteral("printer:p1, subtitle"));
    EXPECT_TRUE(printer->state().selected);
    EXPECT_FALSE(canvas->child(0)->state().selected);
    EXPECT_EQ(canvas->indexOfChild(printer), 2);
    // Pressing through the accessibility interface has to reach onSelect just as a click does.
    canvas->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(h.selected, QSet<QString>{QStringLiteral("device:d1")});
    // A card that went with a new plan is no longer valid.
    h.canvas->setPieces({});
    // Assistive technology may hold on to an interface after its card is gone, so the object must
    // still answer, and answer that it is not valid.
    EXPECT_FALSE(printer->isValid());
}

TEST(BuilderCanvasDrawing, TheLegendListsTheFourKindsInOrderAndWraps)
{
    QStringList asked;
    LinkLegend legend([&](LinkKind kind) {
        const QString text = toString(kind);
        asked.append(text);
        return text;
    });
    const auto wide = legend.entryRects(2000);
    ASSERT_EQ(wide.size(), 4u);
    // Each layout asks for all the labels again, so the list grows by four a time; the first four
    // show the order.
    EXPECT_EQ(asked.mid(0, 4), (QStringList{"LinkKind.shows", "LinkKind.prints", "LinkKind.receipt",
                                            "LinkKind.host"}));
    for (std::size_t i = 1; i < wide.size(); ++i) {
        EXPECT_EQ(wide[i].top(), wide[0].top());
        EXPECT_DOUBLE_EQ(wide[i].left(), wide[i - 1].right() + 12);
    }
    // One more than the second entry's right edge: two entries fit, while the third would start 12
    // past that edge and so begins the next row.
    const auto narrow = legend.entryRects(wide[1].right() + 1);
    EXPECT_EQ(narrow[1].top(), narrow[0].top());
    EXPECT_DOUBLE_EQ(narrow[2].top(), narrow[0].bottom() + 4);
    EXPECT_EQ(narrow[2].left(), 0);
    // int() drops the fraction, and the added 1 makes sure that the second entry still fits. Two
    // rows or more must ask for more height than one.
    EXPECT_GT(legend.heightForWidth(int(wide[1].right() + 1)), legend.heightForWidth(2000));
}

} // namespace
} // namespace velto::admin::builder
