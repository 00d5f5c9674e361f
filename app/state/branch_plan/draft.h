// The one working copy of a branch plan per open builder: the plan shown, the server plan and
// version it started from, the newest server plan received, and the undo history of plan values.
// While the copy has no unsaved change it follows every plan the service sends; once it differs
// from its base, newer server plans are only remembered (overtaken) until a save, a discard or
// edits back to the base. A drag is one undo step: beginGesture, then live moves.
//
// UI thread only. Listeners run synchronously inside the operation that notifies; one that edits
// the draft from inside its call is told again once the current round has ended, and the draft may
// be destroyed by a listener.
#pragma once

#include "platform/canvas/undo_history.h"
#include "state/branch_plan/model.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto::state {

using PlanHistory = platform::canvas::UndoHistory<PlanPtr>;
using PlanEdit = std::function<PlanPtr(const PlanPtr &)>;

struct PlanBase
{
    PlanPtr plan;
    qint64 version = 0;
};

class PlanDraft
{
public:
    using ListenerId = int;

    PlanDraft();
    ~PlanDraft();
    PlanDraft(const PlanDraft &) = delete;
    PlanDraft &operator=(const PlanDraft &) = delete;

    [[nodiscard]] ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);

    // Null until the first plan arrives.
    [[nodiscard]] const PlanPtr &plan() const { return m_plan; }
    [[nodiscard]] const std::optional<PlanBase> &base() const { return m_base; }
    [[nodiscard]] const PlanPtr &latest() const { return m_latest; }
    [[nodiscard]] std::optional<qint64> latestVersion() const { return m_latestVersion; }
    [[nodiscard]] const PlanHistory &history() const { return m_history; }

    // A plan and base that differ in content; false while either is missing.
    [[nodiscard]] bool dirty() const;
    // Dirty while the service holds a newer version than the base: a save now is refused.
    [[nodiscard]] bool overtaken() const;
    [[nodiscard]] bool canUndo() const { return !m_history.past.empty(); }
    [[nodiscard]] bool canRedo() const { return !m_history.future.empty(); }

    // A saved plan from the service: base, copy and latest at once, history forgotten.
    void adopt(PlanPtr plan, qint64 version);
    // The service's newest plan, fed on every rebuild: followed when clean. Notifies nobody.
    void receive(PlanPtr plan, qint64 version);
    // One undoable step, unless the edit hands back the plan it was given.
    void change(const PlanEdit &edit);
    void replace(PlanPtr plan);
    // The undo step of a drag that live() then moves without recording.
    void beginGesture();
    void live(const PlanEdit &edit);
    // A live move of the pieces named by key to their new top-left corners (movePieces), priced
    // for a drag step: the moved pieces are found once per gesture, the dirty test compares only
    // their positions with the base's (the rest of the plan compared once), and a plan an earlier
    // step of the drag made is written over once nothing else holds it, so a step copies no list.
    void liveMove(const QHash<QString, QPointF> &moves);
    void undo();
    void redo();
    // The newest server plan replaces the copy; the history is forgotten. Notifies always.
    void discard();

private:
    void setPlan(PlanPtr plan);
    void follow();
    void notify();
    bool prepareLiveMove(const QHash<QString, QPointF> &moves);
    std::shared_ptr<BuilderPlan> takeSpare();

    // Where one dragged piece sits in the plan's list of its kind and where the base has it.
    struct MovedSpot
    {
        QString key;
        PieceKind kind = PieceKind::Device;
        qsizetype index = -1;
        std::optional<QPointF> basePosition;
        QPointF to; // this step's
    };
    // Holds while the plan is `plan`, the base `base` and the same pieces move.
    struct LiveMoveCache
    {
        PlanPtr plan;
        PlanPtr base;
        std::vector<MovedSpot> spots;
        bool restSame = false; // plan and base alike but for the moved pieces' positions
        // Plans earlier steps made: each differs from `plan` in the moved pieces' positions
        // alone, and is reused while this cache holds it and nothing else does.
        std::array<std::shared_ptr<BuilderPlan>, 2> spare;
    };
    // The last dirty answer and the plan and base it was for.
    struct DirtyCache
    {
        PlanPtr plan;
        PlanPtr base;
        bool dirty = false;
    };

    PlanPtr m_plan;
    std::optional<PlanBase> m_base;
    PlanHistory m_history;
    PlanPtr m_latest;
    std::optional<qint64> m_latestVersion;

    std::map<ListenerId, std::shared_ptr<std::function<void()>>> m_listeners;
    ListenerId m_nextId = 1;
    bool m_notifying = false;
    bool m_notifyAgain = false;
    std::shared_ptr<bool> m_alive;
    LiveMoveCache m_liveMove;
    mutable DirtyCache m_dirty;
};

} // namespace velto::state
