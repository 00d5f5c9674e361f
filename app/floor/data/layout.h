// The floor plan's layout arithmetic: rectangles and views in floor units, the reach box every
// layout operation measures a table by (it covers the table at any rotation), bounds, fitting
// and zooming a view, snapping, angles, marquee hits, align and distribute, wheel steps, the
// seat capacity and a table's live tone. Pure functions.
#pragma once

#include "floor/data/geometry.h"
#include "platform/canvas/camera.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto::floor {

// The camera's arithmetic is the shared canvas library's; the floor names it in floor terms.
using FloorRect = platform::canvas::Rect;
using FloorView = platform::canvas::View;
using platform::canvas::fitView;
using platform::canvas::kMaxZoom;
using platform::canvas::kMinZoom;
using platform::canvas::WheelIntent;
using platform::canvas::wheelIntent;
using platform::canvas::WheelPan;
using platform::canvas::WheelZoom;
using platform::canvas::zoomAt;

enum class FloorAlignment { HCenter, VCenter };
enum class TableTone { Available, Held, Seated, Dirty };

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
[[nodiscard]] double snapTo(bool snap, double value);
[[nodiscard]] double normalizeAngle(double degrees);
[[nodiscard]] FloorRect normalizedRect(const FloorRect &rect);
[[nodiscard]] QStringList marqueeHits(const FloorRect &rect, const std::vector<GeoItem> &items);
[[nodiscard]] std::vector<GeoItem> alignItems(const std::vector<GeoItem> &items,
                                              FloorAlignment kind);
[[nodiscard]] std::vector<GeoItem> distributeItems(const std::vector<GeoItem> &items);
[[nodiscard]] Capacity capacityOf(const std::vector<CapacityRow> &rows);
[[nodiscard]] TableTone toneFor(const QString &status, const std::optional<QString> &occupant,
                                bool held);

} // namespace velto::floor
