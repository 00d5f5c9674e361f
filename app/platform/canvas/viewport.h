// A canvas's camera: which part of the world is on screen and how large; converts between world
// units and screen pixels, pans, zooms about a fixed point, fits a rectangle to the screen and
// waits with a fit until the canvas has its first real size. Listeners are told synchronously.
// Also the two-finger pinch and trackpad gestures that drive it. UI thread only.
#pragma once

#include "platform/canvas/camera.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velto::platform::canvas {

class Viewport
{
public:
    [[nodiscard]] const View &view() const { return m_view; }
    [[nodiscard]] const QSizeF &size() const { return m_size; }
    [[nodiscard]] bool laidOut() const { return m_laidOut; }
    // The world rectangle on screen.
    [[nodiscard]] Rect visibleRect() const;

    [[nodiscard]] QPointF toScreen(double wx, double wy) const;
    [[nodiscard]] QPointF toWorld(const QPointF &screen) const;
    void panBy(double dx, double dy);
    // About the world point, by default the one at the centre of the screen area.
    void zoomBy(double factor, std::optional<QPointF> at = std::nullopt);
    // Fits the bounds at once with the present size; before the first layout the fit is made
    // again for the real size.
    void fitBounds(const Rect &bounds, bool notify = true);
    // Records a valid size; the first one applies a fit asked for before it. Never notifies:
    // the canvas calls it while it draws with the new values.
    void layout(const QSizeF &size);
    // A wheel step: zooms about the pointer with Control or Meta held, else pans.
    void wheel(const QPointF &screen, bool zoomModifier, double dx, double dy);

    void listen(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }

private:
    void notify();

    View m_view{0, 0, 1};
    QSizeF m_size{900, 600};
    bool m_laidOut = false;
    std::optional<Rect> m_pendingFit;
    std::vector<std::function<void()>> m_listeners;
};

// Two touches pinch-zoom the viewport; other pointers pass on.
class PinchTracker
{
public:
    // With `followFocal` the content also follows the fingers' midpoint as they move.
    explicit PinchTracker(Viewport &viewport, bool followFocal = false)
        : m_viewport(viewport)
        , m_followFocal(followFocal)
    {}
    // True when the event is consumed (it starts or moves a pinch).
    bool down(int pointer, const QPointF &position);
    bool move(int pointer, const QPointF &position);
    void up(int pointer);
    // Trackpad pan-zoom: the content follows the fingers, then zooms by the step of scale.
    void panZoomStart() { m_lastScale = 1; }
    void panZoomUpdate(const QPointF &position, const QPointF &panDelta, double scale);
    [[nodiscard]] bool pinching() const { return m_base.has_value(); }
    // Touches down now, pinching or not.
    [[nodiscard]] std::size_t touchCount() const { return m_touches.size(); }

private:
    Viewport &m_viewport;
    std::map<int, QPointF> m_touches;
    bool m_followFocal = false;
    std::optional<double> m_base;
    QPointF m_focal;
    double m_lastScale = 1;
};

} // namespace velto::platform::canvas
