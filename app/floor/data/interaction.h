// The canvas's pointer arithmetic, apart from its widget: which table or handle lies under a
// point (tested in the table's own rotated frame), and the geometry a drag, a rotation or a
// resize about the fixed opposite corner gives. Pure functions.
#pragma once

#include "floor/data/geometry.h"
#include "floor/data/viewport.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <variant>
#include <vector>

namespace velto::floor {

inline constexpr double kHandleHit = 12;       // pixels
inline constexpr double kRotateHandleGap = 28; // pixels beyond the top edge
inline constexpr double kTableSideMin = 24;    // floor units
inline constexpr double kRotationStep = 15;    // degrees

struct HitTable
{
    GeoItem geometry;
    bool circle = false;
};

struct ResizeHandle
{
    QString id;
    int sx = 1; // the grabbed corner, in the table's own frame
    int sy = 1;
    double angle = 0; // radians
    QPointF anchor;   // the opposite corner, in floor units
};
struct RotateHandle
{
    QString id;
    QPointF centre;
};
using Handle = std::variant<ResizeHandle, RotateHandle>;

[[nodiscard]] QPointF rotateVector(const QPointF &v, double radians);
// The topmost table (the last of the list) under the floor point; the edge counts.
[[nodiscard]] std::optional<QString> tableAt(const std::vector<HitTable> &tables,
                                             const QPointF &floorPoint);
// The rotation handle first, then the corners, each a 24-pixel square on screen.
[[nodiscard]] std::optional<Handle> handleAt(const FloorViewport &viewport, const GeoItem &table,
                                             const QPointF &screen);
// Every dragged table moved by the pointer's travel, each landing on the grid.
[[nodiscard]] std::vector<GeoItem> dragGeometry(const std::vector<GeoItem> &atPress,
                                                const QPointF &start, const QPointF &now,
                                                bool snap);
// 0 with the pointer straight above the centre, growing clockwise; 15-degree steps with snap.
[[nodiscard]] GeoItem rotateGeometry(const GeoItem &table, const QPointF &centre,
                                     const QPointF &pointer, bool snap);
// The size follows the pointer's distance from the anchor corner, which stays where it is.
[[nodiscard]] GeoItem resizeGeometry(const GeoItem &table, const ResizeHandle &handle,
                                     const QPointF &pointer, bool snap);
// The screen box holding the rotated table.
[[nodiscard]] QRectF tableBox(const FloorViewport &viewport, const GeoItem &table);

} // namespace velto::floor
