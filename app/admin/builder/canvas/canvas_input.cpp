// The canvas's one input state machine: presses start a link from a port, a drag of the
// selected cards or a pan; moves drive the gesture; a release ends it. Two touches pinch (the
// second finger drops whatever the first was doing), the wheel and trackpad zoom and pan, and the
// mouse hovering over a link shows its chip. Every event is taken here, so no enclosing scroll
// area scrolls as well.
#include "admin/builder/canvas/builder_canvas.h"

#include "kit/foundation/press.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QToolTip>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace velto::admin::builder {

namespace {

double snapped(double value, bool alt)
{
    return alt ? std::floor(value + 0.5) : std::floor(value / 10 + 0.5) * 10;
}

// Qt's AVX2 fills (the background of every widget's paint) return with the vector registers'
// upper halves in use, and on some processors each plain SSE instruction after that waits on
// them: a drag step's link routing ran four to five times slower after a paint than before one.
// A move clears them before its arithmetic.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void canvasClearUppersAvx()
{
    _mm256_zeroupper();
}

void canvasClearVectorUppers()
{
    if (__builtin_cpu_supports("avx"))
        canvasClearUppersAvx();
}
#else
void canvasClearVectorUppers() {}
#endif

} // namespace

std::optional<QString> BuilderCanvas::hitPort(const QPointF &screen) const
{
    if (!m_editing)
        return std::nullopt;
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it)
        if (QLineF(portCentre(it->box, m_viewport.view()), screen).length() <= kPortHitRadius)
            return it->box.key;
    return std::nullopt;
}

std::optional<QString> BuilderCanvas::hitPiece(const QPointF &w) const
{
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it) {
        const state::PieceBox &b = it->box;
        if (b.x <= w.x() && w.x() <= b.x + b.width && b.y <= w.y() && w.y() <= b.y + b.height)
            return b.key;
    }
    return std::nullopt;
}

std::optional<PlanLink> BuilderCanvas::hitLine(const QPointF &world) const
{
    return m_routes.hit(world, 7 / m_viewport.view().zoom);
}

bool BuilderCanvas::accepts(const QString &key) const
{
    if (!m_linkSource || key == m_linkSource->key())
        return false;
    const auto target = PieceRef::parse(key);
    return target && linkKindFor(*m_plan, *m_linkSource, *target).has_value();
}

void BuilderCanvas::press(const QPointF &position, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers modifiers, bool touch)
{
    if (!touch && buttons != Qt::LeftButton)
        return;
    // A press whose gesture never heard its release ends that one first.
    endGesture();
    // The pill's chip lies above the canvas: a press on it is the chip's.
    if (const auto chip = pillChipRect(); chip && chip->contains(position))
        return;
    const QPointF w = m_viewport.toWorld(position);
    const bool shift = modifiers & Qt::ShiftModifier;
    setHover(std::nullopt);
    if (const auto port = hitPort(position)) {
        m_linkSource = PieceRef::parse(*port);
        if (m_linkSource) {
            m_linkEnd = w;
            m_linkTarget.reset();
            m_gesture = Link{*m_linkSource};
            updateCursor();
            updateFrame();
            return;
        }
    }
    const auto piece = hitPiece(w);
    if (!piece) {
        if (const auto link = hitLine(w)) {
            if (m_callbacks.onSelect)
                m_callbacks.onSelect({});
            if (m_callbacks.onSelectLink)
                m_callbacks.onSelectLink(*link);
            return;
        }
        if (!shift) {
            if (m_callbacks.onSelect)
                m_callbacks.onSelect({});
            if (m_callbacks.onSelectLink)
                m_callbacks.onSelectLink(std::nullopt);
        }
        m_gesture = Pan{position};
        return;
    }
    if (m_callbacks.onSelectLink)
        m_callbacks.onSelectLink(std::nullopt);
    if (shift) {
        QSet<QString> next = m_selected;
        if (!next.remove(*piece))
            next.insert(*piece);
        if (m_callbacks.onSelect)
            m_callbacks.onSelect(next);
        return;
    }
    const bool held = m_selected.contains(*piece);
    const QSet<QString> dragged = held ? m_selected : QSet<QString>{*piece};
    if (!held && m_callbacks.onSelect)
        m_callbacks.onSelect({*piece});
    if (!m_editing) {
        m_gesture = Pan{position};
        return;
    }
    startDrag(w, dragged);
}

void BuilderCanvas::startDrag(const QPointF &origin, const QSet<QString> &keys)
{
    // Made in place: the spots point into its moves.
    Drag &drag = std::get<Drag>(m_gesture.emplace(Drag{}));
    drag.origin = origin;
    for (const QString &key : keys)
        if (const state::PieceBox *box = boxOf(key))
            drag.moves.insert(key, QPointF(box->x, box->y));
    for (auto it = drag.moves.begin(); it != drag.moves.end(); ++it)
        drag.spots.push_back(
            {*it, *it, &*it, m_boxIndex.value(it.key(), -1), m_routes.endOf(it.key())});
    drag.layout = m_layout;
}

void BuilderCanvas::move(const QPointF &position, Qt::KeyboardModifiers modifiers)
{
    if (!m_gesture)
        return;
    canvasClearVectorUppers();
    if (auto *pan = std::get_if<Pan>(&*m_gesture)) {
        const QPointF d = pan->last - position;
        pan->last = position;
        m_viewport.panBy(d.x(), d.y());
    } else if (std::holds_alternative<Link>(*m_gesture)) {
        m_linkEnd = m_viewport.toWorld(position);
        m_linkTarget = hitPiece(*m_linkEnd);
        updateFrame();
    } else if (auto *drag = std::get_if<Drag>(&*m_gesture)) {
        if (!drag->moved) {
            drag->moved = true;
            if (m_callbacks.onGestureStart)
                m_callbacks.onGestureStart();
            // The editor may have ended the gesture while opening its step.
            if (!m_gesture || !std::holds_alternative<Drag>(*m_gesture))
                return;
            drag = &std::get<Drag>(*m_gesture);
        }
        const QPointF delta = m_viewport.toWorld(position) - drag->origin;
        const bool alt = modifiers & Qt::AltModifier;
        // Written over in place: once the editor has let go of the last step's copy, the moves
        // of this one take its room. A copy it keeps makes the moves its own again first.
        if (!drag->moves.isDetached()) {
            auto it = drag->moves.begin();
            for (DragSpot &spot : drag->spots)
                spot.value = &*it++;
        }
        for (DragSpot &spot : drag->spots) {
            spot.at = QPointF(snapped(spot.start.x() + delta.x(), alt),
                              snapped(spot.start.y() + delta.y(), alt));
            *spot.value = spot.at;
        }
        if (m_callbacks.onMove)
            m_callbacks.onMove(drag->moves);
    }
}

void BuilderCanvas::release(const QPointF &position, bool cancel)
{
    if (!m_gesture)
        return;
    const Gesture gesture = std::move(*m_gesture);
    m_gesture.reset();
    if (const auto *drag = std::get_if<Drag>(&gesture); drag && drag->moved) {
        if (m_callbacks.onGestureEnd)
            m_callbacks.onGestureEnd();
        return;
    }
    if (const auto *link = std::get_if<Link>(&gesture)) {
        const auto piece = hitPiece(m_viewport.toWorld(position));
        const PieceRef source = link->source;
        endLink();
        if (piece && *piece != source.key() && !cancel)
            if (const auto target = PieceRef::parse(*piece); target && m_callbacks.onLink)
                m_callbacks.onLink(source, *target);
    }
}

void BuilderCanvas::endGesture()
{
    if (!m_gesture)
        return;
    const bool moved = std::holds_alternative<Drag>(*m_gesture) && std::get<Drag>(*m_gesture).moved;
    m_gesture.reset();
    endLink();
    if (moved && m_callbacks.onGestureEnd)
        m_callbacks.onGestureEnd();
}

bool BuilderCanvas::dragging() const
{
    return m_gesture && std::holds_alternative<Drag>(*m_gesture)
           && std::get<Drag>(*m_gesture).moved;
}

void BuilderCanvas::endLink()
{
    if (!m_linkSource)
        return;
    m_linkSource.reset();
    m_linkEnd.reset();
    m_linkTarget.reset();
    updateCursor();
    updateFrame();
}

void BuilderCanvas::hover(const QPointF &position)
{
    const QPointF w = m_viewport.toWorld(position);
    std::optional<Hover> next;
    if (!hitPiece(w))
        if (const auto link = hitLine(w))
            next = Hover{position, *link};
    setHover(next);
}

void BuilderCanvas::setHover(std::optional<Hover> next)
{
    const bool same = (!next && !m_hover)
                      || (next && m_hover && next->link == m_hover->link
                          && next->position == m_hover->position);
    if (same)
        return;
    m_hover = std::move(next);
    updateFrame();
}

void BuilderCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // Touches arrive as touch events; a mouse press made from one is not a second press.
    if (!kit::madeFromTouch(event))
        press(event->position(), event->buttons(), event->modifiers());
    event->accept();
}

void BuilderCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (kit::madeFromTouch(event)) {
        event->accept();
        return;
    }
    if (m_gesture)
        move(event->position(), event->modifiers());
    else
        hover(event->position());
    event->accept();
}

void BuilderCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!kit::madeFromTouch(event))
        release(event->position());
    event->accept();
}

void BuilderCanvas::wheelEvent(QWheelEvent *event)
{
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 8.0 * (100.0 / 15.0);
    const bool zoom = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Qt reports a wheel turned away from the user as positive; scrolling up is negative here.
    m_viewport.wheel(event->position(), zoom, -delta.x(), -delta.y());
    event->accept();
}

void BuilderCanvas::leaveEvent(QEvent *event)
{
    setHover(std::nullopt);
    QWidget::leaveEvent(event);
}

void BuilderCanvas::touchEvent(QTouchEvent *event)
{
    // Every touch is taken here, the first finger too: a widget that lets the first touch go
    // hears nothing more of that sequence, so a second finger could never pinch.
    const bool cancel = event->type() == QEvent::TouchCancel;
    for (const QEventPoint &point : event->points()) {
        const QPointF at = point.position();
        if (cancel || point.state() == QEventPoint::Released) {
            const bool alone = m_pinch.touchCount() == 1 && !m_pinch.pinching();
            m_pinch.up(point.id());
            if (alone)
                release(at, cancel);
        } else if (point.state() == QEventPoint::Pressed) {
            if (m_pinch.down(point.id(), at)) {
                // The second finger drops whatever the first was doing.
                endGesture();
            } else if (m_pinch.touchCount() == 1) {
                press(at, Qt::LeftButton, event->modifiers(), true);
            }
        } else if (point.state() == QEventPoint::Updated) {
            if (!m_pinch.move(point.id(), at) && m_pinch.touchCount() == 1)
                move(at, event->modifiers());
        }
    }
}

bool BuilderCanvas::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touchEvent(static_cast<QTouchEvent *>(event));
        event->accept();
        return true;
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto key = hitPiece(m_viewport.toWorld(help->pos()));
        const auto index = key ? m_boxIndex.constFind(*key) : m_boxIndex.constEnd();
        if (index != m_boxIndex.constEnd())
            QToolTip::showText(help->globalPos(), pieceLabel(m_pieces[std::size_t(*index)]), this);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::BeginNativeGesture)
            m_pinch.panZoomStart();
        else if (gesture->gestureType() == Qt::ZoomNativeGesture)
            m_viewport.zoomBy(1 + gesture->value(), m_viewport.toWorld(gesture->position()));
        else if (gesture->gestureType() == Qt::PanNativeGesture)
            m_viewport.panBy(-gesture->delta().x(), -gesture->delta().y());
        event->accept();
        return true;
    }
    case QEvent::Move:
        // Where the canvas was, a repaint due may not reach it any more: the next one asks Qt.
        m_framePending = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace velto::admin::builder
