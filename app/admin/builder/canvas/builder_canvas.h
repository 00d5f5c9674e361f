// The branch plan builder's canvas: a plain widget that paints the plan (grid, links, cards,
// ports, the selected link's pill, the hovered link's chip) through the builder's camera and
// turns mouse, wheel, touch, trackpad and hover input into calls on its callbacks. It owns no
// plan data and changes nothing in the plan.
//
// Interface for the editor:
//   inputs   setPlan (the plan shown; the same pointer again changes nothing), setPieces (one
//            view per card in drawing order, a later one on top; a later view with a key already
//            seen replaces it), setEditing, setSelected (piece keys), setSelectedLink, setLabels.
//   outputs  Callbacks below. A card drag calls onGestureStart once at its first move, then
//            onMove with every dragged card's position computed from the press and snapped to
//            10 (Alt: rounded to 1); the editor opens one undo step at onGestureStart and applies
//            each onMove as a live move of it. onGestureEnd follows once the drag is over, however
//            it ends (release, cancel, a second finger, editing turned off, the canvas hidden or
//            losing the focus), so the editor can bring up to date what it left alone meanwhile.
//            onLink reports a line drawn from one card to another; the editor decides whether it
//            makes a link.
//   fast path setPlan(plan, moves): when the editor made `plan` by applying the canvas's own
//            onMove `moves` and nothing else, only those cards and their links are updated.
// The camera (pan, zoom, fit) is the editor's BuilderViewport, borrowed. The canvas is never
// mirrored: right-to-left layouts leave it as it is.
#pragma once

#include "admin/builder/canvas/canvas_paint.h"
#include "admin/builder/canvas/link_routing.h"
#include "platform/canvas/viewport.h"
#include "state/branch_plan/viewport.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QTouchEvent;

namespace velto::admin::builder {

class BuilderCanvas : public QWidget
{
public:
    struct Labels
    {
        QString canvasLabel;
        std::function<QString(LinkKind)> linkLabel;
        QString removeLinkLabel;
    };
    struct Callbacks
    {
        std::function<void(QSet<QString>)> onSelect;
        std::function<void(std::optional<PlanLink>)> onSelectLink;
        std::function<void()> onGestureStart;
        std::function<void(QHash<QString, QPointF>)> onMove;
        std::function<void()> onGestureEnd;
        std::function<void(PieceRef from, PieceRef to)> onLink;
        std::function<void(PlanLink)> onRemoveLink;
    };

    BuilderCanvas(state::BuilderViewport &viewport, Callbacks callbacks, QWidget *parent = nullptr);
    ~BuilderCanvas() override;

    void setPlan(std::shared_ptr<const state::BuilderPlan> plan);
    void setPlan(std::shared_ptr<const state::BuilderPlan> plan,
                 const QHash<QString, QPointF> &moves);
    void setPieces(std::vector<PieceView> pieces);
    void setEditing(bool editing);
    void setSelected(QSet<QString> selected);
    void setSelectedLink(std::optional<PlanLink> link);
    void setLabels(Labels labels);

    [[nodiscard]] bool editing() const { return m_editing; }
    [[nodiscard]] const std::vector<PieceView> &pieces() const { return m_pieces; }
    [[nodiscard]] bool isSelected(const QString &key) const { return m_selected.contains(key); }
    // Asks the editor to select just that card, as a click on it does (assistive technology's
    // press on a card).
    void selectCard(const QString &key);
    [[nodiscard]] const std::vector<RoutedLink> &routes() const { return m_routes.routes(); }
    [[nodiscard]] std::optional<PieceRef> linkSource() const { return m_linkSource; }
    [[nodiscard]] std::optional<QString> linkTarget() const { return m_linkTarget; }
    [[nodiscard]] std::optional<PlanLink> hoverLink() const;
    [[nodiscard]] bool pinching() const { return m_pinch.pinching(); }
    // A drag that has moved and not yet ended.
    [[nodiscard]] bool dragging() const;
    // The card the keyboard focus is on, while the canvas has it: Tab and Shift+Tab walk the
    // cards in drawing order and leave the canvas after the last.
    [[nodiscard]] std::optional<QString> focusedCard() const { return m_focusKey; }
    // What one frame shows, as paintEvent draws it.
    [[nodiscard]] CanvasScene scene() const;
    // The screen rectangle of the selected link's pill, when one shows.
    [[nodiscard]] std::optional<QRectF> pillRect() const;
    // The chip within it, which alone takes presses away from the canvas.
    [[nodiscard]] std::optional<QRectF> pillChipRect() const;

    // Hit tests: a port within 22 pixels (screen point, editing only), the topmost card holding
    // a world point (edges included), the nearest link within 7 pixels of a world point.
    [[nodiscard]] std::optional<QString> hitPort(const QPointF &screen) const;
    [[nodiscard]] std::optional<QString> hitPiece(const QPointF &world) const;
    [[nodiscard]] std::optional<PlanLink> hitLine(const QPointF &world) const;
    // Whether a link being drawn could end on the card.
    [[nodiscard]] bool accepts(const QString &key) const;

    // The input state machine, also driven by tests; `touch` for a finger's press.
    void press(const QPointF &position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
               bool touch = false);
    void move(const QPointF &position, Qt::KeyboardModifiers modifiers);
    void release(const QPointF &position, bool cancel = false);
    void hover(const QPointF &position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

private:
    // One dragged card, found once per drag: where it started and is now, its entry in the
    // drag's moves, its view and its links' end.
    struct DragSpot
    {
        QPointF start;
        QPointF at;
        QPointF *value = nullptr; // in Drag::moves, while that is not shared
        int piece = -1;           // in m_pieces
        int end = -1;             // in m_routes
    };
    struct Drag
    {
        QPointF origin;                // world point of the press
        QHash<QString, QPointF> moves; // the last step's
        std::vector<DragSpot> spots;   // one per move, in the moves' order
        int layout = -1;               // the m_layout the spots' indexes were found in
        bool moved = false;
    };
    void startDrag(const QPointF &origin, const QSet<QString> &keys);
    struct Pan
    {
        QPointF last;
    };
    struct Link
    {
        PieceRef source;
    };
    using Gesture = std::variant<Drag, Pan, Link>;
    struct Hover
    {
        QPointF position;
        PlanLink link;
    };

    // Drops the gesture under way, telling the editor when it was a drag that moved.
    void endGesture();
    void rebuild();
    // update(), unless a repaint of the whole canvas is already due: a drag's steps between two
    // frames ask Qt once, not each step (Qt maps the canvas into its window on every update).
    void updateFrame();
    [[nodiscard]] const state::PieceBox *boxOf(const QString &key) const;
    [[nodiscard]] LinkRoutes::BoxOf boxLookup() const;
    // The fast path of setPlan for the moves of the drag under way; false when they are not.
    bool moveDragged(const QHash<QString, QPointF> &moves);
    void focusCard(std::optional<QString> key);
    void endLink();
    void setHover(std::optional<Hover> next);
    void placePill();
    void updateCursor();
    void touchEvent(QTouchEvent *event);
    [[nodiscard]] CanvasColors colors() const;

    state::BuilderViewport &m_viewport;
    Callbacks m_callbacks;
    Labels m_labels;
    std::shared_ptr<const state::BuilderPlan> m_plan;
    std::vector<PieceView> m_pieces;
    QHash<QString, int> m_boxIndex; // key → index in m_pieces of the view that gives its box
    LinkRoutes m_routes;
    int m_layout = 0;            // counts the times m_pieces or m_routes were laid out afresh
    bool m_framePending = false; // an update() made since the last paint, move, resize or hide
    bool m_editing = false;
    QSet<QString> m_selected;
    std::optional<PlanLink> m_selectedLink;
    std::optional<Gesture> m_gesture;
    std::optional<PieceRef> m_linkSource;
    std::optional<QPointF> m_linkEnd;
    std::optional<QString> m_linkTarget;
    std::optional<Hover> m_hover;
    std::optional<QString> m_focusKey;
    platform::canvas::PinchTracker m_pinch;
    mutable CardTextCache m_texts;
    QPointer<QWidget> m_remove; // the pill's remove button while editing
    std::shared_ptr<bool> m_alive;
};

} // namespace velto::admin::builder
