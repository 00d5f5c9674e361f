/*
 * Computes positions, selections and seat figures from plain values, without storing any.
 * marqueeHits and distributeItems measure tables by reachBox and alignItems by boundsOf, both of
 * which hand the unrotated rectangle to the canvas library. Align and distribute return just the
 * tables that have to move, so an empty result means nothing to change. capacityOf and toneFor
 * rest on the same two status tests, which keeps the totals in step with the tones.
 */
#include "floor/data/layout.h"

#include "floor/data/floor_queries.h"

#include <algorithm>
#include <cmath>

namespace velto::floor {

FloorRect reachBox(const GeoItem &item)
{
    return platform::canvas::reachBox({item.x, item.y, item.w, item.h});
}

FloorRect boundsOf(const std::vector<GeoItem> &items)
{
    std::vector<FloorRect> boxes;
    boxes.reserve(items.size());
    for (const GeoItem &item : items)
        boxes.push_back({item.x, item.y, item.w, item.h});
    return platform::canvas::reachBounds(boxes);
}

double snapTo(bool snap, double value)
{
    // Rounds to tens with snap, else to whole units. Halves go up, also below zero: 15 gives 20
    // and -15 gives -10.
    return snap ? std::floor(value / 10 + 0.5) * 10 : std::floor(value + 0.5);
}

double normalizeAngle(double degrees)
{
    // fmod keeps the sign of its input, so a full turn is added before the second one: -90 becomes
    // 270.
    const double turned = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    return turned == 360.0 ? 0.0 : turned;
}

FloorRect normalizedRect(const FloorRect &rect)
{
    FloorRect out = rect;
    // A marquee dragged leftwards has a negative width: x 50 with w -20 becomes x 30 with w 20.
    if (out.w < 0) {
        out.x += out.w;
        out.w = -out.w;
    }
    if (out.h < 0) {
        out.y += out.h;
        out.h = -out.h;
    }
    return out;
}

QStringList marqueeHits(const FloorRect &rect, const std::vector<GeoItem> &items)
{
    const FloorRect r = normalizedRect(rect);
    QStringList hits;
    for (const GeoItem &item : items) {
        const FloorRect b = reachBox(item);
        // The comparisons are strict, so boxes that merely touch do not hit, while a marquee
        // without area still hits a box it lies inside.
        if (r.x < b.x + b.w && r.x + r.w > b.x && r.y < b.y + b.h && r.y + r.h > b.y)
            hits << item.id;
    }
    return hits;
}

std::vector<GeoItem> alignItems(const std::vector<GeoItem> &items, FloorAlignment kind)
{
    if (items.size() < 2)
        return {};
    const FloorRect bounds = boundsOf(items);
    std::vector<GeoItem> moved;
    for (const GeoItem &item : items) {
        // The shift takes the table's own centre to the middle of the common bounds: middle 100
        // and centre 70 give 30.
        const double dx = kind == FloorAlignment::HCenter
                              ? (bounds.x + bounds.x + bounds.w) / 2 - (item.x + item.w / 2)
                              : 0;
        const double dy = kind == FloorAlignment::VCenter
                              ? (bounds.y + bounds.y + bounds.h) / 2 - (item.y + item.h / 2)
                              : 0;
        if (dx == 0 && dy == 0)
            continue;
        GeoItem shifted = item;
        shifted.x += dx;
        shifted.y += dy;
        moved.push_back(shifted);
    }
    return moved;
}

std::vector<GeoItem> distributeItems(const std::vector<GeoItem> &items)
{
    if (items.size() < 3)
        return {};
    std::vector<GeoItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const GeoItem &a, const GeoItem &b) {
        return reachBox(a).x < reachBox(b).x;
    });
    double widths = 0;
    for (const GeoItem &item : sorted)
        widths += reachBox(item).w;
    const FloorRect first = reachBox(sorted.front());
    const FloorRect last = reachBox(sorted.back());
    // The free space is split evenly. Boxes 90 wide at 0, 100 and 310 span 400, leaving 130, so
    // the gap is 65 and the middle box moves to 155. Boxes that overlap in sum give a negative gap
    // and overlap evenly.
    const double gap = (last.x + last.w - first.x - widths) / double(sorted.size() - 1);
    double next = first.x + first.w + gap;
    std::vector<GeoItem> moved;
    // The first and last in sorted order stay put, as the gap was measured between them.
    for (std::size_t i = 1; i + 1 < sorted.size(); ++i) {
        const FloorRect box = reachBox(sorted[i]);
        const double d = next - box.x;
        if (d != 0) {
            GeoItem shifted = sorted[i];
            shifted.x += d;
            moved.push_back(shifted);
        }
        next += box.w + gap;
    }
    return moved;
}

Capacity capacityOf(const std::vector<CapacityRow> &rows)
{
    Capacity capacity;
    qint64 occupied = 0;
    for (const CapacityRow &row : rows) {
        // A table to be cleared still counts as free seats: 4 taken, 2 to clear and 6 open give 12
        // in total and 8 free.
        capacity.totalSeats += row.seats;
        if (isTableTaken(row.status, row.occupant))
            occupied += row.seats;
        else if (needsClearing(row.status, row.occupant))
            ++capacity.needsClearing;
    }
    capacity.freeSeats = capacity.totalSeats - occupied;
    return capacity;
}

TableTone toneFor(const QString &status, const std::optional<QString> &occupant, bool held)
{
    // The order ranks the tones: taken beats waiting to be cleared, and both beat a booking's
    // hold.
    if (isTableTaken(status, occupant))
        return TableTone::Seated;
    if (needsClearing(status, occupant))
        return TableTone::Dirty;
    return held ? TableTone::Held : TableTone::Available;
}

} // namespace velto::floor
