// The plan edits behind the canvas's gestures: which two pieces a drawn line links and what the
// link writes, cutting links, removing pieces with everything that pointed at them, moving
// pieces, the links a plan holds, and the ids of new pieces. Pure: each takes a plan and returns
// one; an edit that changes nothing returns the very pointer it was given unless it says
// otherwise.
#pragma once

#include "state/branch_plan/model.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace velto::state {

// A new random piece id: a version-4 UUID in lower-case text, from the platform's secure
// generator unless a test has put its own source in place.
[[nodiscard]] QString newPieceId();

// While alive, new piece ids come from `source` (tests draw them in a known order); the one
// before comes back when it ends. UI thread only.
class PieceIdOverride
{
public:
    explicit PieceIdOverride(std::function<QString()> source);
    ~PieceIdOverride();
    PieceIdOverride(const PieceIdOverride &) = delete;
    PieceIdOverride &operator=(const PieceIdOverride &) = delete;

private:
    std::function<QString()> m_previous;
};

// The link a line drawn from `from` to `to` makes, or none (a piece to itself, two of one kind,
// a section to a till, ...).
[[nodiscard]] std::optional<LinkKind> linkKindFor(const BuilderPlan &plan, const PieceRef &from,
                                                  const PieceRef &to);

// The plan with that link written in; the same pointer when no link applies, so a caller tells
// by identity whether the line was taken. A link already there gives a new, equal plan.
[[nodiscard]] PlanPtr addLink(const PlanPtr &plan, const PieceRef &from, const PieceRef &to);

// The plan without the link, cut at its `from` end. Always a new plan.
[[nodiscard]] PlanPtr removeLink(const PlanPtr &plan, const PlanLink &link);

// The plan without the pieces whose keys are given, and without every reference to them; a
// section list left without its default makes its first section the default. Always a new plan.
[[nodiscard]] PlanPtr removePieces(const PlanPtr &plan, const QSet<QString> &keys);

// The pieces whose keys are given placed at their new top-left corners; the same pointer when no
// piece moves.
[[nodiscard]] PlanPtr movePieces(const PlanPtr &plan, const QHash<QString, QPointF> &moves);

// Receipt links of the slots, host links of the usb and bluetooth printers, then each section's
// shows and prints links in list order. Ids are not looked up.
[[nodiscard]] QList<PlanLink> linksOf(const BuilderPlan &plan);

} // namespace velto::state
