// The floor plan's layout arithmetic: rectangles and views in floor units, the reach box every
// layout operation measures a table by (it covers the table at any rotation), bounds, fitting
// and zooming a view, snapping, angles, marquee hits, align and distribute, wheel steps, the
// seat capacity and a table's live tone. Pure functions.
#pragma once

#include "floor/data/geometry.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace velto::floor {

struct FloorRect
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const FloorRect &) const = default;
};

struct FloorView
{
    double x = 0;
    double y = 0;
    double zoom = 1;
    bool operator==(const FloorView &) const = default;
};

inline constexpr double kMinZoom = 0.1;
inline constexpr double kMaxZoom = 4;

enum class FloorAlignment { HCenter, VCenter };
enum class TableTone { Available, Held, Seated, Dirty };

struct WheelPan
{
    double dx = 0;
    double dy = 0;
};
struct WheelZoom
{
    double factor = 1;
};
using WheelIntent = std::variant<WheelPan, WheelZoom>;

struct CapacityRow
{
    std::optional<QString> occupant;
    qint64 seats = 0;
    QString status;
};
struct Capacity
{
    qint64 needsClearing = 0;
    qint64 freeSeats = 0;
    qint64 totalSeats = 0;
    bool operator==(const Capacity &) const = default;
};

[[nodiscard]] FloorRect reachBox(const GeoItem &item);
[[nodiscard]] FloorRect boundsOf(const std::vector<GeoItem> &items);
[[nodiscard]] FloorView fitView(const FloorRect &rect, double width, double height);
// The view unchanged (and `changed` false) when the zoom is already at its limit.
[[nodiscard]] FloorView zoomAt(const FloorView &view, double factor, double px, double py,
                               bool *changed = nullptr);
[[nodiscard]] double snapTo(bool snap, double value);
[[nodiscard]] double normalizeAngle(double degrees);
[[nodiscard]] WheelIntent wheelIntent(bool zoomModifier, double dx, double dy);
[[nodiscard]] FloorRect normalizedRect(const FloorRect &rect);
[[nodiscard]] QStringList marqueeHits(const FloorRect &rect, const std::vector<GeoItem> &items);
[[nodiscard]] std::vector<GeoItem> alignItems(const std::vector<GeoItem> &items,
                                              FloorAlignment kind);
[[nodiscard]] std::vector<GeoItem> distributeItems(const std::vector<GeoItem> &items);
[[nodiscard]] Capacity capacityOf(const std::vector<CapacityRow> &rows);
[[nodiscard]] TableTone toneFor(const QString &status, const std::optional<QString> &occupant,
                                bool held);

} // namespace velto::floor
