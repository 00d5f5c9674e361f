// The floor plan's camera: which part of the floor is on screen and how large; converts between
// floor units and screen pixels, pans, zooms about a fixed point, fits tables to the screen and
// waits with a fit until the canvas has its first real size. Listeners are told synchronously.
// Also the two-finger pinch and trackpad gestures that drive it. UI thread only.
#pragma once

#include "floor/data/layout.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velto::floor {

class FloorViewport
{
public:
    [[nodiscard]] const FloorView &view() const { return m_view; }
    [[nodiscard]] const QSizeF &size() const { return m_size; }
    [[nodiscard]] bool laidOut() const { return m_laidOut; }

    [[nodiscard]] QPointF toScreen(double fx, double fy) const;
    [[nodiscard]] QPointF toWorld(const QPointF &screen) const;
    void panBy(double dx, double dy);
    // About the floor point, by default the one at the centre of the screen area.
    void zoomBy(double factor, std::optional<QPointF> at = std::nullopt);
    void fitTo(const std::vector<GeoItem> &items, bool notify = true);
    // Records a valid size; the first one applies a fit asked for before it.
    void layout(const QSizeF &size);
    // A wheel step: zooms about the pointer with Control or Meta held, else pans.
    void wheel(const QPointF &screen, bool zoomModifier, double dx, double dy);

    void listen(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }

private:
    void notify();

    FloorView m_view{0, 0, 1};
    QSizeF m_size{900, 600};
    bool m_laidOut = false;
    std::optional<FloorRect> m_pendingFit;
    std::vector<std::function<void()>> m_listeners;
};

// Two touches pinch-zoom the viewport; other pointers pass on.
class PinchTracker
{
public:
    explicit PinchTracker(FloorViewport &viewport)
        : m_viewport(viewport)
    {}
    // True when the event is consumed (it starts or moves a pinch).
    bool down(int pointer, const QPointF &position);
    bool move(int pointer, const QPointF &position);
    void up(int pointer);
    // Trackpad pan-zoom: the content follows the fingers, then zooms by the step of scale.
    void panZoomStart() { m_lastScale = 1; }
    void panZoomUpdate(const QPointF &position, const QPointF &panDelta, double scale);
    [[nodiscard]] bool pinching() const { return m_base.has_value(); }

private:
    FloorViewport &m_viewport;
    std::map<int, QPointF> m_touches;
    std::optional<double> m_base;
    double m_lastScale = 1;
};

} // namespace velto::floor
