// The checks a plan passes before it is saved (blocking findings stop the save, warnings only
// point), the worst finding of one piece, and the small edits that route menu categories to
// sections and choose the default one. Pure functions of plan values; none fails.
#pragma once

#include "state/branch_plan/model.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::state {

struct Problem
{
    ProblemCode code = ProblemCode::NoPos;
    bool blocking = false;
    std::optional<PieceRef> piece; // none for a finding about the whole plan

    bool operator==(const Problem &) const = default;
};

// Every finding: the blocking ones first, each group in the order the plan was walked (sections,
// the default rule, printers, slots, the till rule).
[[nodiscard]] QList<Problem> checkPlan(const BuilderPlan &plan);

// Blocking when any blocking finding names the piece, a warning when only warnings do.
[[nodiscard]] std::optional<PieceProblem> pieceProblemOf(const QList<Problem> &problems,
                                                         const QString &pieceKey);

// The given ids, in their order and with their repeats, that no section routes.
[[nodiscard]] QList<QString> unroutedCategories(const BuilderPlan &plan,
                                                const QList<QString> &categoryIds);

// The categories leave every section and join the one with `sectionId` at the end of its list;
// with no such section they end up routed nowhere.
[[nodiscard]] PlanPtr routeCategories(const PlanPtr &plan, const QList<QString> &categoryIds,
                                      const std::optional<QString> &sectionId);
[[nodiscard]] PlanPtr routeCategory(const PlanPtr &plan, const QString &categoryId,
                                    const std::optional<QString> &sectionId);

// The section with `sectionId` becomes the one default.
[[nodiscard]] PlanPtr setDefaultSection(const PlanPtr &plan, const QString &sectionId);

} // namespace velto::state
