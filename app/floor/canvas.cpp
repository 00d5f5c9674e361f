/*
 * Draws the floor plan and turns mouse, touch, wheel and trackpad input into viewport changes or
 * callbacks. The canvas does not edit tables itself: new selections and geometry go out through
 * the callbacks, and what it shows comes in through setInputs. A press chooses one gesture, moves
 * feed it, and the release ends it; mouse and single-finger input share that path. Input arrives
 * in widget coordinates and is converted to world coordinates by the viewport, whose changes
 * trigger a repaint.
 */
#include "floor/canvas.h"

#include "kit/foundation/press.h"

#include "design/theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QTouchEvent>
#include <QWheelEvent>

namespace velto::floor {

FloorCanvas::FloorCanvas(FloorViewport &viewport, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_viewport(viewport)
    , m_callbacks(std::move(callbacks))
    , m_pinch(viewport)
{
    setObjectName(QStringLiteral("floor-canvas"));
    // Moves must arrive with no button held, since hover() depends on them.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt no longer clears the background, so painting has to cover the whole widget or old pixels
    // remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(120, 120);
    kit::installPaintedItemsAccessibility();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_intent.setSingleShot(true);
    m_intent.setInterval(90);
    // Checked again on timeout because setInputs may have left editing mode while the timer was
    // running.
    connect(&m_intent, &QTimer::timeout, this, [this] {
        if (m_inputs.editing && !m_hovered.isEmpty() && m_callbacks.onWarm)
            m_callbacks.onWarm(m_hovered);
    });
    // The viewport may call this listener after the canvas is gone; the guarded pointer then makes
    // it do nothing.
    QPointer<FloorCanvas> self(this);
    m_viewport.listen([self] {
        if (self)
            self->update();
    });
}

// A running gesture survives new inputs. That matters during a drag, where the owner may answer
// onGeometry by sending inputs back.
void FloorCanvas::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    setCursor(m_inputs.editing ? Qt::ArrowCursor : Qt::OpenHandCursor);
    update();
}

FloorTableVisual FloorCanvas::visualOf(const api::FloorTable &table) const
{
    FloorTableVisual visual;
    visual.id = table.id;
    // geoOf, when set, takes precedence over the table's stored geometry. Drawing, hit tests,
    // handles and gestures all make this same choice; if one differed, a table would be drawn in
    // one place and react in another.
    visual.geo = m_inputs.geoOf ? m_inputs.geoOf(table) : GeoItem::of(table);
    visual.shape = table.shape;
    visual.label = table.label;
    visual.seats = table.seats;
    visual.status = table.status;
    if (const auto it = m_inputs.occupants.constFind(table.id); it != m_inputs.occupants.constEnd())
        visual.occupant = *it;
    if (const auto it = m_inputs.hints.constFind(table.id); it != m_inputs.hints.constEnd()) {
        visual.hint = it->label;
        visual.held = it->held;
    }
    return visual;
}

FloorScene FloorCanvas::scene() const
{
    FloorScene scene;
    scene.view = m_viewport.view();
    scene.visuals.reserve(std::size_t(m_inputs.tables.size()));
    for (const api::FloorTable &table : m_inputs.tables)
        scene.visuals.push_back(visualOf(table));
    scene.selected = m_inputs.selected;
    // Handles appear in editing mode with exactly one selected table, the same condition under
    // which press() tests for them.
    if (m_inputs.editing)
        if (const api::FloorTable *table = sole())
            scene.handles = m_inputs.geoOf ? m_inputs.geoOf(*table) : GeoItem::of(*table);
    scene.marquee = m_marquee;
    return scene;
}

// Gives the table's title plus its tone text when toneText is set, or nothing for an unknown id.
std::optional<QString> FloorCanvas::tableDescription(const QString &id) const
{
    for (const api::FloorTable &table : m_inputs.tables) {
        if (table.id != id)
            continue;
        const FloorTableVisual visual = visualOf(table);
        QString text = visual.title(m_inputs.seatsShort);
        if (m_inputs.toneText)
            text += QStringLiteral(" · ") + m_inputs.toneText(visual.tone());
        return text;
    }
    return std::nullopt;
}

// Rounds outwards so the box covers the whole table: edges at 10.4 and 50.2 become 10 and 51.
QRect FloorCanvas::tableBox(const api::FloorTable &table) const
{
    return floor::tableBox(m_viewport, m_inputs.geoOf ? m_inputs.geoOf(table) : GeoItem::of(table))
        .toAlignedRect();
}

// Item numbers are positions in m_inputs.tables, so they may point at another table after
// setInputs.
QString FloorCanvas::itemName(int item) const
{
    if (item < 0 || item >= itemCount())
        return {};
    return tableDescription(m_inputs.tables.at(item).id).value_or(QString());
}

QRect FloorCanvas::itemRect(int item) const
{
    if (item < 0 || item >= itemCount())
        return {};
    return tableBox(m_inputs.tables.at(item));
}

bool FloorCanvas::itemSelected(int item) const
{
    return item >= 0 && item < itemCount()
           && m_inputs.selected.contains(m_inputs.tables.at(item).id);
}

void FloorCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    FloorPaintStyle style;
    style.colors = design::VeltoTheme::of(this).colors();
    style.seatsShort = m_inputs.seatsShort;
    style.direction = layoutDirection();
    // The scene is rebuilt from the current inputs for every paint; m_cache is what persists
    // between paints.
    paintFloor(painter, size(), scene(), style, &m_cache);
}

void FloorCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_viewport.layout(QSizeF(size()));
}

// Keeps the order of m_inputs.tables and marks circles, so that the hit test can tell them from
// other shapes.
std::vector<HitTable> FloorCanvas::hitTables() const
{
    std::vector<HitTable> tables;
    tables.reserve(std::size_t(m_inputs.tables.size()));
    for (const api::FloorTable &table : m_inputs.tables)
        tables.push_back({m_inputs.geoOf ? m_inputs.geoOf(table) : GeoItem::of(table),
                          table.shape == QLatin1String("circle")});
    return tables;
}

std::optional<GeoItem> FloorCanvas::geoById(const QString &id) const
{
    for (const api::FloorTable &table : m_inputs.tables)
        if (table.id == id)
            return m_inputs.geoOf ? m_inputs.geoOf(table) : GeoItem::of(table);
    return std::nullopt;
}

// The pointer refers into m_inputs.tables and is valid until the inputs are replaced, so don't
// keep it across a callback. It is null when the selected id is no longer among the tables.
const api::FloorTable *FloorCanvas::sole() const
{
    if (m_inputs.selected.size() != 1)
        return nullptr;
    const QString id = *m_inputs.selected.constBegin();
    for (const api::FloorTable &table : m_inputs.tables)
        if (table.id == id)
            return &table;
    return nullptr;
}

// Decides what the press begins, in a fixed order: a handle of the sole selected table, then a
// table, then the empty floor. Outside editing mode the first two are skipped, so a press on a
// table pans as well.
void FloorCanvas::press(const QPointF &position, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers, bool touch)
{
    const QPointF p = m_viewport.toWorld(position);
    const bool shift = modifiers & Qt::ShiftModifier;
    if (m_inputs.editing) {
        // A press is intent at once, as a rest on the table is after 90 ms. A painted table takes
        // no keyboard focus of its own (the canvas holds it), so focus is no intent here.
        if (const auto hit = tableAt(hitTables(), p); hit && m_callbacks.onWarm) {
            // Stops the pending rest timer, which would otherwise warm the same table a second
            // time.
            m_intent.stop();
            m_callbacks.onWarm(*hit);
        }
        if (const api::FloorTable *table = sole()) {
            const GeoItem g = m_inputs.geoOf ? m_inputs.geoOf(*table) : GeoItem::of(*table);
            // Handles are tested before tables, since one lying over a table would otherwise start
            // a drag. The test takes the widget position, not the world point.
            if (const auto handle = handleAt(m_viewport, g, position)) {
                if (m_callbacks.onGestureStart)
                    m_callbacks.onGestureStart();
                if (const auto *resize = std::get_if<ResizeHandle>(&*handle))
                    m_gesture = Gesture(*resize);
                else
                    m_gesture = Gesture(std::get<RotateHandle>(*handle));
                return;
            }
        }
        if (const auto hit = tableAt(hitTables(), p)) {
            if (shift) {
                // Shift toggles: with A and B selected, pressing B leaves A, and pressing C gives
                // A, B and C. No gesture starts, so moving on with the button held drags nothing.
                QSet<QString> next = m_inputs.selected;
                if (!next.remove(*hit))
                    next.insert(*hit);
                if (m_callbacks.onSelect)
                    m_callbacks.onSelect(next);
                return;
            }
            // Pressing a selected table drags the whole selection; pressing another one selects
            // and drags it alone. The local set is used below because onSelect need not have
            // updated m_inputs by then.
            QSet<QString> dragged = m_inputs.selected;
            if (!dragged.contains(*hit)) {
                dragged = {*hit};
                if (m_callbacks.onSelect)
                    m_callbacks.onSelect(dragged);
            }
            if (m_callbacks.onGestureStart)
                m_callbacks.onGestureStart();
            // The geometry at press time is kept, and each move is worked out from it and the
            // press point. Small steps therefore don't add up rounding or snapping errors.
            Drag drag{p, {}};
            for (const api::FloorTable &table : m_inputs.tables)
                if (dragged.contains(table.id))
                    drag.atPress.push_back(m_inputs.geoOf ? m_inputs.geoOf(table)
                                                          : GeoItem::of(table));
            m_gesture = Gesture(std::move(drag));
            return;
        }
    }
    // On empty floor while editing, a finger or the middle button alone pans, and other presses
    // draw a marquee. Pan keeps a widget position because the world point under a still pointer
    // changes as the view moves.
    if (!m_inputs.editing || buttons == Qt::MiddleButton || touch) {
        m_gesture = Gesture(Pan{position});
        return;
    }
    // A plain press on empty floor clears the selection at once; with Shift it stays, so the
    // marquee can add to it.
    if (!shift && m_callbacks.onSelect)
        m_callbacks.onSelect({});
    m_gesture = Gesture(Marquee{p});
}

// Feeds the active gesture and does nothing without one. Holding Alt turns snapping off.
void FloorCanvas::move(const QPointF &position, Qt::KeyboardModifiers modifiers)
{
    if (!m_gesture)
        return;
    const QPointF p = m_viewport.toWorld(position);
    const bool snap = !(modifiers & Qt::AltModifier);
    if (auto *pan = std::get_if<Pan>(&*m_gesture)) {
        // Last minus current, so the floor follows the pointer: moving 10 pixels right passes -10.
        const QPointF d = pan->last - position;
        pan->last = position;
        m_viewport.panBy(d.x(), d.y());
    } else if (const auto *marquee = std::get_if<Marquee>(&*m_gesture)) {
        // Sizes are signed. Dragging from (100, 80) to (60, 50) gives a width of -40 and a height
        // of -30, so users of the marquee must accept negative values.
        m_marquee = FloorRect{marquee->start.x(), marquee->start.y(), p.x() - marquee->start.x(),
                              p.y() - marquee->start.y()};
        update();
    } else if (const auto *drag = std::get_if<Drag>(&*m_gesture)) {
        if (m_callbacks.onGeometry)
            m_callbacks.onGeometry(dragGeometry(drag->atPress, drag->start, p, snap));
    } else if (const auto *rotate = std::get_if<RotateHandle>(&*m_gesture)) {
        // Rotating and resizing read the table's current geometry on each move, and do nothing
        // once the table is gone from the inputs.
        if (const auto g = geoById(rotate->id); g && m_callbacks.onGeometry)
            m_callbacks.onGeometry({rotateGeometry(*g, rotate->centre, p, snap)});
    } else if (const auto *resize = std::get_if<ResizeHandle>(&*m_gesture)) {
        if (const auto g = geoById(resize->id); g && m_callbacks.onGeometry)
            m_callbacks.onGeometry({resizeGeometry(*g, *resize, p, snap)});
    }
}

void FloorCanvas::release(Qt::KeyboardModifiers modifiers)
{
    // The gesture is cleared before any callback runs, so code called from here finds none active.
    // Drags, rotations and resizes need nothing more, as their last onGeometry call already gave
    // the final geometry.
    const auto gesture = std::exchange(m_gesture, std::nullopt);
    // m_marquee is set by the first move, so a click on empty floor without movement selects
    // nothing here.
    if (gesture && std::holds_alternative<Marquee>(*gesture) && m_marquee) {
        std::vector<GeoItem> items;
        for (const api::FloorTable &table : m_inputs.tables)
            items.push_back(m_inputs.geoOf ? m_inputs.geoOf(table) : GeoItem::of(table));
        const QStringList hits = marqueeHits(*m_marquee, items);
        // Shift is read at release, not at press: held now, the hits join the selection; otherwise
        // they replace it.
        QSet<QString> next = (modifiers & Qt::ShiftModifier) ? m_inputs.selected : QSet<QString>();
        for (const QString &id : hits)
            next.insert(id);
        if (m_callbacks.onSelect)
            m_callbacks.onSelect(next);
    }
    if (m_marquee) {
        m_marquee.reset();
        update();
    }
}

void FloorCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // Touches arrive as touch events; a mouse press made from one is not a second press.
    if (kit::madeFromTouch(event))
        return;
    press(event->position(), event->buttons(), event->modifiers());
    if (!m_inputs.editing)
        setCursor(Qt::ClosedHandCursor);
}

void FloorCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (kit::madeFromTouch(event))
        return;
    if (m_gesture)
        move(event->position(), event->modifiers());
    else
        hover(event->position());
}

void FloorCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (kit::madeFromTouch(event))
        return;
    release(event->modifiers());
    setCursor(m_inputs.editing ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

// The timer restarts when the table under the pointer changes, not on every move, so the 90 ms
// count from entering the table. Hovering is tracked outside editing mode too, but warms nothing
// there.
void FloorCanvas::hover(const QPointF &position)
{
    const auto hit = tableAt(hitTables(), m_viewport.toWorld(position));
    const QString id = hit.value_or(QString());
    if (id == m_hovered)
        return;
    m_hovered = id;
    m_intent.stop();
    if (!id.isEmpty() && m_inputs.editing)
        m_intent.start();
}

void FloorCanvas::leaveEvent(QEvent *event)
{
    // Forgetting the table makes a return to it count as a new entry and start the timer again.
    m_hovered.clear();
    m_intent.stop();
    QWidget::leaveEvent(event);
}

void FloorCanvas::wheelEvent(QWheelEvent *event)
{
    // Touchpads report pixels, which are used as they are. A plain wheel reports eighths of a
    // degree: one notch of 120 is 15 degrees, scaled to 100 pixels.
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 8.0 * (100.0 / 15.0);
    const bool zoom = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Qt reports a wheel turned away from the user as positive; scrolling up is negative here.
    m_viewport.wheel(event->position(), zoom, -delta.x(), -delta.y());
    event->accept();
}

void FloorCanvas::touchEvent(QTouchEvent *event)
{
    // Every touch is taken here, the first finger too: a widget that lets the first touch go
    // hears nothing more of that sequence, so a second finger could never pinch.
    const bool cancel = event->type() == QEvent::TouchCancel;
    for (const QEventPoint &point : event->points()) {
        const QPointF at = point.position();
        if (cancel || point.state() == QEventPoint::Released) {
            // Read before up() removes the finger, because the count is different afterwards. A
            // finger left over from a pinch must not end a gesture.
            const bool alone = m_pinch.touchCount() == 1 && !m_pinch.pinching();
            m_pinch.up(point.id());
            if (alone && m_gesture)
                release(cancel ? Qt::NoModifier : event->modifiers());
        } else if (point.state() == QEventPoint::Pressed) {
            if (m_pinch.down(point.id(), at)) {
                // The second finger drops whatever the first was doing; the finger left after
                // the pinch does nothing until it is lifted.
                m_gesture.reset();
                if (m_marquee) {
                    m_marquee.reset();
                    update();
                }
            } else if (m_pinch.touchCount() == 1) {
                // Passed on as a left press with the touch flag, which makes a finger on empty
                // floor pan instead of drawing a marquee.
                press(at, Qt::LeftButton, event->modifiers(), true);
            }
        } else if (point.state() == QEventPoint::Updated) {
            // The finger left after a pinch may get here as well; move() ignores it because the
            // gesture was dropped.
            if (!m_pinch.move(point.id(), at) && m_pinch.touchCount() == 1)
                move(at, event->modifiers());
        }
    }
}

// Touch events are handled here and accepted, the begin event above all, since Qt sends the rest
// of a sequence to the widget that accepted its start.
bool FloorCanvas::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        touchEvent(static_cast<QTouchEvent *>(event));
        event->accept();
        return true;
    }
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // A zoom value is a relative step, so 0.05 scales by 1.05 around the world point under the
        // pointer. Pan deltas are negated, as in a mouse pan. Other native gestures are consumed
        // without effect.
        if (gesture->gestureType() == Qt::BeginNativeGesture)
            m_pinch.panZoomStart();
        else if (gesture->gestureType() == Qt::ZoomNativeGesture)
            m_viewport.zoomBy(1 + gesture->value(), m_viewport.toWorld(gesture->position()));
        else if (gesture->gestureType() == Qt::PanNativeGesture)
            m_viewport.panBy(-gesture->delta().x(), -gesture->delta().y());
        return true;
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        // The hit test runs afresh instead of using m_hovered, so the tip matches the event's own
        // position. Off the tables, a tip still showing is hidden.
        const auto hit = tableAt(hitTables(), m_viewport.toWorld(help->pos()));
        std::optional<QString> text;
        for (const api::FloorTable &table : m_inputs.tables)
            if (hit && table.id == *hit)
                text = visualOf(table).title(m_inputs.seatsShort);
        if (text)
            QToolTip::showText(help->globalPos(), *text, this);
        else
            QToolTip::hideText();
        return true;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace velto::floor
