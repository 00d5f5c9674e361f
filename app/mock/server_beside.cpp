// The works that start beside the setup's later steps, once the areas whose tables they read have
// registered.
#include "mock/server.h"

#include "mock/trace.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <system_error>

namespace velto::mock {

// Queues works with the tables they read and starts each on a thread of its own once the areas
// owning those tables have registered. Both whenRegistered and registered check the queue again
// through startRegisteredWorks; finishRegisteredWorks starts what is left and joins the threads.
// m_whenLoadedMutex guards the queue and the area list but not m_besideSteps, so these calls must
// not overlap.
void MockServer::whenRegistered(const std::vector<QString> &tables, std::function<void()> work)
{
    if (!onSetupWorker())
        return;
    {
        const std::lock_guard lock(m_whenLoadedMutex);
        m_awaitingAreas.push_back({tables, std::move(work)});
    }
    startRegisteredWorks(false);
}

void MockServer::registered(const QString &areaId)
{
    if (!onSetupWorker())
        return;
    {
        const std::lock_guard lock(m_whenLoadedMutex);
        m_registeredAreas.push_back(areaId);
    }
    startRegisteredWorks(false);
}

void MockServer::startRegisteredWorks(bool all)
{
    std::vector<RegisteredWork> ready;
    {
        const std::lock_guard lock(m_whenLoadedMutex);
        const MockDb &db = m_context->db();
        // A work on tables of areas a and b stays queued after registered("a") and starts at
        // registered("b"). A table without an owner holds its work back; an empty list of tables
        // holds nothing back.
        const auto registeredAll = [&](const RegisteredWork &work) {
            return std::all_of(work.tables.begin(), work.tables.end(), [&](const QString &table) {
                const std::optional<QString> owner = db.tableOwner(table);
                return owner
                       && std::find(m_registeredAreas.begin(), m_registeredAreas.end(), *owner)
                              != m_registeredAreas.end();
            });
        };
        for (auto it = m_awaitingAreas.begin(); it != m_awaitingAreas.end();) {
            if (all || registeredAll(*it)) {
                // Moved out so that threads start, or works run inline, after the lock is
                // released.
                ready.push_back(std::move(*it));
                it = m_awaitingAreas.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (RegisteredWork &work : ready) {
        const auto run = [work = std::move(work.work)] {
            // An exception leaving a thread's function would end the process.
            try {
                work();
            } catch (const std::exception &error) {
                qWarning("demo service: a work beside the setup failed: %s", error.what());
            }
            demoTrace("setup worker: a work beside the steps done");
        };
        try {
            // The thread gets a copy of run, so the work is still there for the catch below when
            // no thread can be made.
            m_besideSteps.emplace_back(run);
        } catch (const std::system_error &error) {
            qWarning("demo service: no thread for a work beside the setup: %s", error.what());
            // The calling thread is held up until the work ends.
            run();
        }
    }
}

void MockServer::finishRegisteredWorks()
{
    // A table no area claims, or an area that never registered: its works run now.
    startRegisteredWorks(true);
    // Joined before the clear, as destroying a joinable std::thread ends the process.
    for (std::thread &work : m_besideSteps)
        work.join();
    m_besideSteps.clear();
}

} // namespace velto::mock
