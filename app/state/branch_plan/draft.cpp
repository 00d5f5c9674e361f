/*
 * Keeps the working copy of a plan beside the server's base and latest plans, and moves between
 * them by swapping shared pointers. Edits, undo and redo end in setPlan, which first lets follow()
 * take the latest plan when nothing is unsaved and then notifies. The many steps of a drag go
 * through liveMove, which keeps caches so that a step need not compare or copy the whole plan.
 * Those caches recognise a plan by its pointer, so a plan that anyone else holds must not be
 * written to.
 */
#include "state/branch_plan/draft.h"

#include "state/branch_plan/edits.h"
#include "state/branch_plan/wire.h"

#include <algorithm>

#include <vector>

namespace velto::state {

PlanDraft::PlanDraft()
    : m_alive(std::make_shared<bool>(true))
{}

PlanDraft::~PlanDraft()
{
    *m_alive = false;
}

PlanDraft::ListenerId PlanDraft::addListener(std::function<void()> listener)
{
    const ListenerId id = m_nextId++;
    // Shared, so a listener that removes itself while running is kept alive by the round's own
    // copy until it returns.
    m_listeners.emplace(id, std::make_shared<std::function<void()>>(std::move(listener)));
    return id;
}

void PlanDraft::removeListener(ListenerId id)
{
    m_listeners.erase(id);
}

bool PlanDraft::dirty() const
{
    if (!m_plan || !m_base)
        return false;
    // Listeners ask on every notification: one comparison per plan and base.
    if (m_dirty.plan != m_plan || m_dirty.base != m_base->plan)
        m_dirty = {m_plan, m_base->plan, !samePlan(*m_plan, *m_base->plan)};
    return m_dirty.dirty;
}

bool PlanDraft::overtaken() const
{
    return dirty() && m_latestVersion && *m_latestVersion != m_base->version;
}

void PlanDraft::adopt(PlanPtr plan, qint64 version)
{
    m_history = {};
    m_base = PlanBase{plan, version};
    m_latest = plan;
    m_plan = std::move(plan);
    m_latestVersion = version;
    notify();
}

void PlanDraft::receive(PlanPtr plan, qint64 version)
{
    m_latest = std::move(plan);
    m_latestVersion = version;
    follow();
}

void PlanDraft::change(const PlanEdit &edit)
{
    if (!m_plan)
        return;
    PlanPtr next = edit(m_plan);
    if (!next || next == m_plan)
        return;
    m_history = platform::canvas::pushHistory(std::move(m_history), m_plan);
    setPlan(std::move(next));
}

void PlanDraft::replace(PlanPtr plan)
{
    change([&plan](const PlanPtr &) { return plan; });
}

void PlanDraft::beginGesture()
{
    if (m_plan)
        m_history = platform::canvas::pushHistory(std::move(m_history), m_plan);
}

void PlanDraft::live(const PlanEdit &edit)
{
    if (!m_plan)
        return;
    PlanPtr next = edit(m_plan);
    if (next && next != m_plan)
        setPlan(std::move(next));
}

namespace {

template<typename Piece> qsizetype draftIndexOf(const QList<Piece> &pieces, const QString &id)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i).id == id)
            return i;
    }
    return -1;
}

template<typename Piece>
std::optional<QPointF> draftPositionOf(const QList<Piece> &pieces, const QString &id)
{
    const qsizetype i = draftIndexOf(pieces, id);
    return i < 0 ? std::nullopt : std::optional<QPointF>(QPointF(pieces[i].x, pieces[i].y));
}

QPointF draftPositionAt(const BuilderPlan &plan, PieceKind kind, qsizetype index)
{
    switch (kind) {
    case PieceKind::Device:
        return {plan.devices.at(index).x, plan.devices.at(index).y};
    case PieceKind::Printer:
        return {plan.printers.at(index).x, plan.printers.at(index).y};
    case PieceKind::Section:
        return {plan.sections.at(index).x, plan.sections.at(index).y};
    }
    return {};
}

template<typename Piece> bool draftPlace(QList<Piece> &pieces, qsizetype index, const QPointF &to)
{
    // Read through at(), which does not detach: a piece already in place leaves a shared list
    // uncopied. The [] below does detach.
    if (pieces.at(index).x == to.x() && pieces.at(index).y == to.y())
        return false;
    Piece &piece = pieces[index];
    piece.x = to.x();
    piece.y = to.y();
    return true;
}

} // namespace

bool PlanDraft::prepareLiveMove(const QHash<QString, QPointF> &moves)
{
    LiveMoveCache &cache = m_liveMove;
    // One look-up per moved piece and step: it finds the piece's new place and tells whether the
    // same pieces move.
    const auto sameSpot = [&moves](MovedSpot &spot) {
        const auto to = moves.constFind(spot.key);
        if (to == moves.constEnd())
            return false;
        spot.to = *to;
        return true;
    };
    // Hash keys are unique, so equal counts with every spot found mean the same pieces move. The
    // test also stores this step's targets in the spots; if it stops part way, the cache is
    // rebuilt below.
    if (cache.plan == m_plan && cache.base == m_base->plan
        && cache.spots.size() == std::size_t(moves.size())
        && std::all_of(cache.spots.begin(), cache.spots.end(), sameSpot))
        return true;
    cache = {m_plan, m_base->plan, {}, true, {}};
    const BuilderPlan &base = *m_base->plan;
    BuilderPlan aligned = *m_plan; // the plan with its moved pieces where the base has them
    for (auto it = moves.constBegin(); it != moves.constEnd(); ++it) {
        const std::optional<PieceRef> ref = PieceRef::parse(it.key());
        if (!ref)
            continue;
        MovedSpot spot{it.key(), ref->kind, -1, std::nullopt, *it};
        switch (ref->kind) {
        case PieceKind::Device:
            spot.index = draftIndexOf(m_plan->devices, ref->id);
            spot.basePosition = draftPositionOf(base.devices, ref->id);
            break;
        case PieceKind::Printer:
            spot.index = draftIndexOf(m_plan->printers, ref->id);
            spot.basePosition = draftPositionOf(base.printers, ref->id);
            break;
        case PieceKind::Section:
            spot.index = draftIndexOf(m_plan->sections, ref->id);
            spot.basePosition = draftPositionOf(base.sections, ref->id);
            break;
        }
        if (spot.index < 0)
            continue;
        if (!spot.basePosition)
            cache.restSame = false;
        else if (spot.kind == PieceKind::Device)
            draftPlace(aligned.devices, spot.index, *spot.basePosition);
        else if (spot.kind == PieceKind::Printer)
            draftPlace(aligned.printers, spot.index, *spot.basePosition);
        else
            draftPlace(aligned.sections, spot.index, *spot.basePosition);
        cache.spots.push_back(std::move(spot));
    }
    // With the moved pieces put back at their base positions, whatever still differs is unaffected
    // by the drag, so this full comparison is needed once per gesture.
    cache.restSame = cache.restSame && samePlan(aligned, base);
    // A key naming no piece leaves the spots short: never taken as the same moves again.
    return cache.spots.size() == std::size_t(moves.size());
}

void PlanDraft::liveMove(const QHash<QString, QPointF> &moves)
{
    if (!m_plan || !m_base || moves.isEmpty()) {
        live([&moves](const PlanPtr &plan) { return movePieces(plan, moves); });
        return;
    }
    if (!prepareLiveMove(moves)) {
        // Incomplete spots must not serve the next step, so movePieces does this one the general
        // way.
        m_liveMove = {};
        live([&moves](const PlanPtr &plan) { return movePieces(plan, moves); });
        return;
    }
    bool moved = false;
    // Clean again only if the rest is alike and each piece is back on its base spot: with a base
    // of (10, 20), a step to (30, 20) is dirty and a return to (10, 20) is not.
    bool atBase = m_liveMove.restSame;
    for (const MovedSpot &spot : m_liveMove.spots) {
        const QPointF &to = spot.to;
        const QPointF now = draftPositionAt(*m_plan, spot.kind, spot.index);
        moved = moved || now.x() != to.x() || now.y() != to.y();
        // By value, as samePlan compares: QPointF's own == is fuzzy.
        atBase = atBase && spot.basePosition && spot.basePosition->x() == to.x()
                 && spot.basePosition->y() == to.y();
    }
    if (!moved)
        return;
    // A reused plan may hold an earlier step's positions, so the loop writes every spot and not
    // just those that moved now.
    std::shared_ptr<BuilderPlan> next = takeSpare();
    for (const MovedSpot &spot : m_liveMove.spots) {
        if (spot.kind == PieceKind::Device)
            draftPlace(next->devices, spot.index, spot.to);
        else if (spot.kind == PieceKind::Printer)
            draftPlace(next->printers, spot.index, spot.to);
        else
            draftPlace(next->sections, spot.index, spot.to);
    }
    // Both caches are brought forward before setPlan: follow() asks dirty() at once and finds the
    // answer ready, and the next step still matches the cache. If follow() swaps in the latest
    // plan, the pointers no longer agree and the next step prepares afresh.
    m_liveMove.plan = next;
    m_dirty = {next, m_base->plan, !atBase};
    setPlan(std::move(next));
}

std::shared_ptr<BuilderPlan> PlanDraft::takeSpare()
{
    // One only the cache holds: nobody can see it change. Its lists were made for this drag, so
    // writing the moved pieces' positions copies none of them.
    for (const std::shared_ptr<BuilderPlan> &spare : m_liveMove.spare) {
        // A count of 1 is the array's own reference. The plan on show has more, since m_plan holds
        // it, so two slots let the steps alternate between them.
        if (spare && spare.use_count() == 1)
            return spare;
    }
    auto fresh = std::make_shared<BuilderPlan>(*m_plan);
    std::shared_ptr<BuilderPlan> &slot
        = m_liveMove.spare[0] ? m_liveMove.spare[1] : m_liveMove.spare[0];
    slot = fresh;
    return fresh;
}

void PlanDraft::undo()
{
    if (!m_plan)
        return;
    auto stepped = platform::canvas::applyUndo(m_history, m_plan);
    if (!stepped)
        return;
    // Set before setPlan, whose follow() may clear the history and whose listeners may read it.
    m_history = std::move(stepped->first);
    setPlan(std::move(stepped->second));
}

void PlanDraft::redo()
{
    if (!m_plan)
        return;
    auto stepped = platform::canvas::applyRedo(m_history, m_plan);
    if (!stepped)
        return;
    m_history = std::move(stepped->first);
    setPlan(std::move(stepped->second));
}

void PlanDraft::discard()
{
    m_history = {};
    if (m_latest && m_latestVersion) {
        m_base = PlanBase{m_latest, *m_latestVersion};
        m_plan = m_latest;
    }
    notify();
}

void PlanDraft::setPlan(PlanPtr plan)
{
    m_plan = std::move(plan);
    follow();
    notify();
}

void PlanDraft::follow()
{
    // dirty() is also false while there is no plan, which is how the first received plan becomes
    // the copy.
    if (!m_latest || !m_latestVersion || dirty())
        return;
    // Steps made on an older version are forgotten. On the same version they stay, so undoing back
    // to the base leaves redo available.
    if (m_base && m_base->version != *m_latestVersion)
        m_history = {};
    m_base = PlanBase{m_latest, *m_latestVersion};
    m_plan = m_latest;
}

void PlanDraft::notify()
{
    // A call from inside a listener asks for one more round instead of nesting.
    if (m_notifying) {
        m_notifyAgain = true;
        return;
    }
    // A local reference, as m_alive itself goes when a listener destroys the draft.
    const std::shared_ptr<bool> alive = m_alive;
    m_notifying = true;
    do {
        m_notifyAgain = false;
        // A copy, since listeners may add or remove others while it is walked; one added now is
        // first called in a later round.
        std::vector<std::pair<ListenerId, std::shared_ptr<std::function<void()>>>> round(
            m_listeners.begin(), m_listeners.end());
        for (const auto &[id, listener] : round) {
            // One removed by an earlier listener of this round is not called.
            if (!m_listeners.contains(id))
                continue;
            (*listener)();
            // Once the draft is gone no member may be touched, m_notifying included.
            if (!*alive)
                return;
        }
    } while (m_notifyAgain);
    m_notifying = false;
}

} // namespace velto::state
