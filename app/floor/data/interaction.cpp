/*
 * Converts between pointer positions and table geometry for hit tests and gestures. Tables turn
 * about their centre, so the code goes into a table's own frame by rotating with the negative
 * angle, and back out with the positive one. handleAt yields the handle that a gesture then keeps:
 * its anchor and angle feed resizeGeometry, its centre feeds rotateGeometry. The gesture functions
 * return changed copies and leave storing them to the caller.
 */
#include "floor/data/interaction.h"

#include "floor/data/layout.h"

#include <QLineF>

#include <cmath>
#include <numbers>

namespace velto::floor {

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

QPointF centreOf(const GeoItem &table)
{
    return {table.x + table.w / 2, table.y + table.h / 2};
}

} // namespace

// With y pointing down a positive angle turns clockwise: (1, 0) by 90 degrees becomes (0, 1).
QPointF rotateVector(const QPointF &v, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

std::optional<QString> tableAt(const std::vector<HitTable> &tables, const QPointF &floorPoint)
{
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        const GeoItem &g = it->geometry;
        // Undoing the table's rotation about its centre lets the tests below compare against plain
        // half extents.
        const QPointF v = rotateVector(floorPoint - centreOf(g), -radians(g.rot));
        const double hw = g.w / 2;
        const double hh = g.h / 2;
        if (it->circle) {
            // The extents are checked first because they are divisors. With unequal sides this
            // tests an ellipse, not a circle.
            if (hw > 0 && hh > 0 && (v.x() / hw) * (v.x() / hw) + (v.y() / hh) * (v.y() / hh) <= 1)
                return g.id;
        } else if (std::abs(v.x()) <= hw && std::abs(v.y()) <= hh) {
            return g.id;
        }
    }
    return std::nullopt;
}

std::optional<Handle> handleAt(const FloorViewport &viewport, const GeoItem &table,
                               const QPointF &screen)
{
    const double zoom = viewport.view().zoom;
    const double angle = radians(table.rot);
    const QPointF c = centreOf(table);
    // Dividing by the zoom keeps the gap constant on screen: at zoom 2 the 28 pixels are 14 floor
    // units.
    const QPointF rotateAt = c + rotateVector({0, -table.h / 2 - kRotateHandleGap / zoom}, angle);
    const QPointF rotateScreen = viewport.toScreen(rotateAt.x(), rotateAt.y());
    if (QLineF(rotateScreen, screen).length() <= kHandleHit)
        return RotateHandle{table.id, c};
    // On a small table the hit squares overlap and the first match wins, starting from the corner
    // at (-1, -1). The anchor is the same corner with both signs flipped.
    for (const auto &[sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        const QPointF corner = c + rotateVector({sx * table.w / 2, sy * table.h / 2}, angle);
        const QPointF onScreen = viewport.toScreen(corner.x(), corner.y());
        if (std::abs(onScreen.x() - screen.x()) <= kHandleHit
            && std::abs(onScreen.y() - screen.y()) <= kHandleHit)
            return ResizeHandle{table.id, sx, sy, angle,
                                c + rotateVector({-sx * table.w / 2, -sy * table.h / 2}, angle)};
    }
    return std::nullopt;
}

std::vector<GeoItem> dragGeometry(const std::vector<GeoItem> &atPress, const QPointF &start,
                                  const QPointF &now, bool snap)
{
    std::vector<GeoItem> moved;
    moved.reserve(atPress.size());
    for (GeoItem item : atPress) {
        // The travel is added to the position at press, not to the last result, so rounding does
        // not build up during a drag. With snap, x 13 and a travel of 4 give 17, which lands on
        // 20.
        item.x = snapTo(snap, now.x() - start.x() + item.x);
        item.y = snapTo(snap, now.y() - start.y() + item.y);
        moved.push_back(item);
    }
    return moved;
}

GeoItem rotateGeometry(const GeoItem &table, const QPointF &centre, const QPointF &pointer,
                       bool snap)
{
    // atan2 is 0 to the right of the centre; the 90 added moves zero to straight above.
    double angle
        = std::atan2(pointer.y() - centre.y(), pointer.x() - centre.x()) * 180.0 / std::numbers::pi
          + 90;
    if (snap)
        angle = std::floor(angle / kRotationStep + 0.5) * kRotationStep;
    GeoItem turned = table;
    turned.rot = normalizeAngle(angle);
    return turned;
}

GeoItem resizeGeometry(const GeoItem &table, const ResizeHandle &handle, const QPointF &pointer,
                       bool snap)
{
    // In the table's frame the two components are the new width and height. The absolute values
    // mean that a pointer dragged past the anchor makes the table grow again on the handle's side
    // instead of flipping it.
    const QPointF v = rotateVector(pointer - handle.anchor, -handle.angle);
    // The minimum comes after the snap, so it can leave the grid: 18 snaps to 20 and then becomes
    // 24.
    const double w = std::max(kTableSideMin, snapTo(snap, std::abs(v.x())));
    const double h = std::max(kTableSideMin, snapTo(snap, std::abs(v.y())));
    // Half the new size from the anchor towards the grabbed corner is the new centre. x and y are
    // then the corner of the unrotated box, as GeoItem holds them.
    const QPointF c
        = handle.anchor + rotateVector({handle.sx * w / 2, handle.sy * h / 2}, handle.angle);
    GeoItem resized = table;
    resized.w = w;
    resized.h = h;
    resized.x = c.x() - w / 2;
    resized.y = c.y() - h / 2;
    return resized;
}

QRectF tableBox(const FloorViewport &viewport, const GeoItem &table)
{
    const double angle = radians(table.rot);
    // Each side is projected on the screen axes: 100 by 40 at 90 degrees has half extents 20 and
    // 50.
    const double hw
        = (std::abs(table.w * std::cos(angle)) + std::abs(table.h * std::sin(angle))) / 2;
    const double hh
        = (std::abs(table.w * std::sin(angle)) + std::abs(table.h * std::cos(angle))) / 2;
    const double zoom = viewport.view().zoom;
    const QPointF c = viewport.toScreen(table.x + table.w / 2, table.y + table.h / 2);
    return {c.x() - hw * zoom, c.y() - hh * zoom, 2 * hw * zoom, 2 * hh * zoom};
}

} // namespace velto::floor
