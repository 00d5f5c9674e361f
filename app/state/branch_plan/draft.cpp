#include "state/branch_plan/draft.h"

#include "state/branch_plan/wire.h"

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
    m_listeners.emplace(id, std::make_shared<std::function<void()>>(std::move(listener)));
    return id;
}

void PlanDraft::removeListener(ListenerId id)
{
    m_listeners.erase(id);
}

bool PlanDraft::dirty() const
{
    return m_plan && m_base && !samePlan(*m_plan, *m_base->plan);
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

void PlanDraft::undo()
{
    if (!m_plan)
        return;
    auto stepped = platform::canvas::applyUndo(m_history, m_plan);
    if (!stepped)
        return;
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
    if (!m_latest || !m_latestVersion || dirty())
        return;
    if (m_base && m_base->version != *m_latestVersion)
        m_history = {};
    m_base = PlanBase{m_latest, *m_latestVersion};
    m_plan = m_latest;
}

void PlanDraft::notify()
{
    if (m_notifying) {
        m_notifyAgain = true;
        return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    m_notifying = true;
    do {
        m_notifyAgain = false;
        std::vector<std::pair<ListenerId, std::shared_ptr<std::function<void()>>>> round(
            m_listeners.begin(), m_listeners.end());
        for (const auto &[id, listener] : round) {
            // One removed by an earlier listener of this round is not called.
            if (!m_listeners.contains(id))
                continue;
            (*listener)();
            if (!*alive)
                return;
        }
    } while (m_notifyAgain);
    m_notifying = false;
}

} // namespace velto::state
