// What a save changes: the pieces added, changed and removed between two plans, matched by id.
// A piece that only moved on the canvas is not changed.
#pragma once

#include "state/branch_plan/model.h"

#include <QList>

namespace velto::state {

struct PlanDiff
{
    QList<PieceRef> added;   // in `after`'s order
    QList<PieceRef> changed; // in `after`'s order
    QList<PieceRef> removed; // in `before`'s order

    [[nodiscard]] bool isEmpty() const
    {
        return added.isEmpty() && changed.isEmpty() && removed.isEmpty();
    }
};

// Slots first, then printers, then sections in each list.
[[nodiscard]] PlanDiff diffPlans(const BuilderPlan &before, const BuilderPlan &after);

} // namespace velto::state
