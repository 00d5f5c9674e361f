/*
 * Turns a plan's pieces into keyed boxes and works on those boxes alone, for the bounds and for
 * placing a new card. boxesOf feeds the other two, which never look at the plan itself.
 */
#include "state/branch_plan/geometry.h"

#include <cmath>

namespace velto::state {

std::vector<PieceBox> boxesOf(const BuilderPlan &plan)
{
    std::vector<PieceBox> boxes;
    boxes.reserve(std::size_t(plan.devices.size() + plan.printers.size() + plan.sections.size()));
    for (const BuilderDevice &device : plan.devices)
        boxes.push_back({pieceKey(PieceKind::Device, device.id), device.x, device.y, kCardWidth,
                         kSlotCardHeight});
    for (const BuilderPrinter &printer : plan.printers)
        boxes.push_back({pieceKey(PieceKind::Printer, printer.id), printer.x, printer.y, kCardWidth,
                         kSlotCardHeight});
    for (const BuilderSection &section : plan.sections)
        boxes.push_back({pieceKey(PieceKind::Section, section.id), section.x, section.y, kCardWidth,
                         kSectionCardHeight});
    return boxes;
}

platform::canvas::Rect boundsOf(const std::vector<PieceBox> &boxes)
{
    std::vector<platform::canvas::Rect> rects;
    rects.reserve(boxes.size());
    for (const PieceBox &box : boxes)
        rects.push_back({box.x, box.y, box.width, box.height});
    return platform::canvas::reachBounds(rects);
}

namespace {

// Two boxes overlap only if they do so on both axes, so all four comparisons must hold.
bool overlapsAny(const std::vector<PieceBox> &boxes, double x, double y, double w, double h)
{
    for (const PieceBox &box : boxes) {
        // Strict: boxes that only touch at an edge leave the spot free.
        if (x < box.x + box.width && x + w > box.x && y < box.y + box.height && y + h > box.y)
            return true;
    }
    return false;
}

} // namespace

QPointF freeSpot(const std::vector<PieceBox> &boxes, const platform::canvas::Rect &visible,
                 double height)
{
    // Adding 0.5 before the floor rounds to the nearest ten, also for negative coordinates. A view
    // from 0 that is 1000 wide gives 500 - 108 = 392, which snaps to 390.
    const double x = 10 * std::floor((visible.x + visible.w / 2 - kCardWidth / 2) / 10 + 0.5);
    const double first = 10 * std::floor((visible.y + visible.h / 2 - height / 2) / 10 + 0.5);
    for (int i = 0; i < 40; ++i) {
        // The last try is at `first` + 780, so the fallback below is the next step down, returned
        // without an overlap test.
        const double y = first + 20.0 * i;
        if (!overlapsAny(boxes, x, y, kCardWidth, height))
            return {x, y};
    }
    return {x, first + 800};
}

} // namespace velto::state
