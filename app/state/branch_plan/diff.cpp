/*
 * Compares two plans kind by kind, matching pieces by id and telling a change by their JSON forms.
 * One template does the work for the three kinds and appends to a shared result, so the order of
 * the calls in diffPlans is the order of kinds in each list.
 */
#include "state/branch_plan/diff.h"

#include <QHash>
#include <QSet>

#include <boost/json/object.hpp>

namespace velto::state {

namespace json = boost::json;

namespace {

// The piece's JSON form with its position left out.
template<typename Piece> json::object diffShape(const Piece &piece)
{
    json::object object = piece.toJson();
    // The same fixed position on both sides: a piece moved from (10, 20) to (40, 20) compares
    // equal if nothing else differs.
    object["x"] = 0.0;
    object["y"] = 0.0;
    return object;
}

template<typename Piece>
void diffKind(PieceKind kind, const QList<Piece> &before, const QList<Piece> &after, PlanDiff &diff)
{
    // Points into before, which must stay unmodified while the table is in use.
    QHash<QString, const Piece *> old;
    for (const Piece &piece : before)
        old.insert(piece.id, &piece);
    QSet<QString> kept;
    for (const Piece &piece : after) {
        kept.insert(piece.id);
        const auto found = old.constFind(piece.id);
        if (found == old.constEnd())
            diff.added.append({kind, piece.id});
        else if (diffShape(**found) != diffShape(piece))
            diff.changed.append({kind, piece.id});
    }
    for (const Piece &piece : before) {
        if (!kept.contains(piece.id))
            diff.removed.append({kind, piece.id});
    }
}

} // namespace

PlanDiff diffPlans(const BuilderPlan &before, const BuilderPlan &after)
{
    PlanDiff diff;
    diffKind(PieceKind::Device, before.devices, after.devices, diff);
    diffKind(PieceKind::Printer, before.printers, after.printers, diff);
    diffKind(PieceKind::Section, before.sections, after.sections, diff);
    return diff;
}

} // namespace velto::state
