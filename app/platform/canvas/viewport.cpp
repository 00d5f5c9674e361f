/*
 * Keeps one view that panning, zooming and fitting replace, telling the listeners after the
 * change. Wheel, pinch and trackpad input all end in panBy or zoomBy, so the zoom limits and the
 * checks for steps without effect apply to each of them. The pinch tracker remembers the fingers'
 * last distance and midpoint, and each move is measured from those.
 */
#include "platform/canvas/viewport.h"

#include <QLineF>

#include <cmath>
#include <iterator>

namespace velto::platform::canvas {

Rect Viewport::visibleRect() const
{
    return {m_view.x, m_view.y, m_size.width() / m_view.zoom, m_size.height() / m_view.zoom};
}

QPointF Viewport::toScreen(double wx, double wy) const
{
    return {(wx - m_view.x) * m_view.zoom, (wy - m_view.y) * m_view.zoom};
}

QPointF Viewport::toWorld(const QPointF &screen) const
{
    return {m_view.x + screen.x() / m_view.zoom, m_view.y + screen.y() / m_view.zoom};
}

void Viewport::panBy(double dx, double dy)
{
    // A NaN or infinite step would stay in the view's position for good.
    if ((dx == 0 && dy == 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    // Steps are in screen pixels: at zoom 2, 100 pixels move the view 50 world units.
    m_view = {m_view.x + dx / m_view.zoom, m_view.y + dy / m_view.zoom, m_view.zoom};
    notify();
}

void Viewport::zoomBy(double factor, std::optional<QPointF> at)
{
    const QPointF point = at.value_or(QPointF(m_view.x + m_size.width() / (2 * m_view.zoom),
                                              m_view.y + m_size.height() / (2 * m_view.zoom)));
    bool changed = false;
    const View next = zoomAt(m_view, factor, point.x(), point.y(), &changed);
    if (!changed || next == m_view)
        return;
    m_view = next;
    notify();
}

void Viewport::fitBounds(const Rect &bounds, bool notifyListeners)
{
    m_view = fitView(bounds, m_size.width(), m_size.height());
    // Until the first layout the fit above used the default size, so the bounds are kept; a later
    // fit replaces them.
    if (!m_laidOut)
        m_pendingFit = bounds;
    if (notifyListeners)
        notify();
}

void Viewport::layout(const QSizeF &size)
{
    // Written as negated comparisons so that NaN is refused too.
    if (!(size.width() > 0) || !(size.height() > 0) || !std::isfinite(size.width())
        || !std::isfinite(size.height()))
        return;
    const bool first = !m_laidOut;
    m_laidOut = true;
    m_size = size;
    // This replaces the whole view, including pans and zooms made since the fit was asked for.
    if (first && m_pendingFit)
        m_view = fitView(*m_pendingFit, size.width(), size.height());
    m_pendingFit.reset();
}

void Viewport::wheel(const QPointF &screen, bool zoomModifier, double dx, double dy)
{
    const WheelIntent intent = wheelIntent(zoomModifier, dx, dy);
    if (const auto *zoom = std::get_if<WheelZoom>(&intent))
        zoomBy(zoom->factor, toWorld(screen));
    else if (const auto *pan = std::get_if<WheelPan>(&intent))
        panBy(pan->dx, pan->dy);
}

// The size is read again each round, so a listener added on the way is called in the same walk.
void Viewport::notify()
{
    // By index and through a copy: a listener may add another, moving the list.
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        const std::function<void()> listener = m_listeners[i];
        listener();
    }
}

bool PinchTracker::down(int pointer, const QPointF &position)
{
    m_touches[pointer] = position;
    if (m_touches.size() != 2)
        return false;
    const QPointF a = m_touches.begin()->second, b = std::next(m_touches.begin())->second;
    m_base = QLineF(a, b).length();
    m_focal = (a + b) / 2;
    return true;
}

bool PinchTracker::move(int pointer, const QPointF &position)
{
    const auto it = m_touches.find(pointer);
    if (it == m_touches.end())
        return false;
    it->second = position;
    if (m_touches.size() != 2 || !m_base)
        return false;
    const QPointF a = m_touches.begin()->second;
    const QPointF b = std::next(m_touches.begin())->second;
    const double distance = QLineF(a, b).length();
    const QPointF focal = (a + b) / 2;
    // Pan first: the world point that was under the old midpoint comes under the new one, and the
    // zoom below then holds it there.
    if (m_followFocal)
        m_viewport.panBy(m_focal.x() - focal.x(), m_focal.y() - focal.y());
    m_focal = focal;
    const double factor = distance > 0 && *m_base > 0 ? distance / *m_base : 1;
    m_viewport.zoomBy(factor, m_viewport.toWorld(focal));
    // Each factor covers one move only, and they multiply: distances 100, 200, 100 give 2 and then
    // 0.5.
    m_base = distance;
    return true;
}

void PinchTracker::up(int pointer)
{
    m_touches.erase(pointer);
    if (m_touches.size() <= 1)
        m_base.reset();
}

void PinchTracker::panZoomUpdate(const QPointF &position, const QPointF &panDelta, double scale)
{
    // Negated because panBy moves the view, and the content goes the other way.
    m_viewport.panBy(-panDelta.x(), -panDelta.y());
    // The scale counts from the gesture's start, so dividing by the last one leaves this step: 1.5
    // and then 3 zoom by 1.5 and 2.
    if (m_lastScale > 0 && std::isfinite(scale))
        m_viewport.zoomBy(scale / m_lastScale, m_viewport.toWorld(position));
    m_lastScale = scale;
}

} // namespace velto::platform::canvas
