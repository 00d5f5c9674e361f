// Where a plan's pieces sit on the builder canvas, in world units: each piece's card box (fixed
// sizes by kind), the bounds a fit shows (the circles around the boxes, so a lone card gets room
// on every side) and the first free spot for a new card. Pure functions.
#pragma once

#include "platform/canvas/camera.h"
#include "state/branch_plan/model.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace velto::state {

inline constexpr double kCardWidth = 216;
inline constexpr double kSlotCardHeight = 76; // device slots and printers
inline constexpr double kSectionCardHeight = 104;

struct PieceBox
{
    QString key; // "device:", "printer:" or "section:" and the piece's id
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const PieceBox &) const = default;
};

// Devices first, then printers, then sections, each in plan order.
[[nodiscard]] std::vector<PieceBox> boxesOf(const BuilderPlan &plan);
// Left 0, top 0, 1000 × 700 for no boxes.
[[nodiscard]] platform::canvas::Rect boundsOf(const std::vector<PieceBox> &boxes);
// A new card of that height centred in `visible` and snapped to the 10-unit grid, moved down 20
// units at a time (40 tries) until it overlaps no box; when every try overlaps, 800 units below
// the first.
[[nodiscard]] QPointF freeSpot(const std::vector<PieceBox> &boxes,
                               const platform::canvas::Rect &visible, double height);

} // namespace velto::state
