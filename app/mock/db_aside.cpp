// Fills left for later: a registrar's long fill of tables no other registrar reads, run at the
// first use of one of them or once the first answers are out, its tables held for it meanwhile.
#include "mock/db.h"

#include "mock/response.h"
#include "mock/trace.h"

#include <QDebug>

#include <exception>

namespace velto::mock {

struct MockDb::LaterFill
{
    std::vector<QString> tables;
    std::function<void()> fill;
    // Set once a thread claims it; the fill's own uses of its tables pass.
    std::optional<std::thread::id> runner;
};

void MockDb::fillLater(const std::vector<QString> &names, std::function<void()> fill)
{
    const auto refuseHeld = [this, &names] {
        for (const QString &name : names) {
            if (m_heldBy.count(name))
                throw MockArgumentError("Table " + name.toStdString() + " is left to two fills");
        }
    };
    {
        const std::lock_guard lock(m_fillsMutex);
        refuseHeld();
    }
    // Made now, so a registrar's tables exist once it returns and none appears while the next
    // registrar runs.
    for (const QString &name : names)
        (void)table(name);
    auto held = std::make_shared<LaterFill>();
    held->tables = names;
    held->fill = std::move(fill);
    const std::lock_guard lock(m_fillsMutex);
    refuseHeld();
    for (const QString &name : names)
        m_heldBy.emplace(name, held);
    m_anyHeld = true;
}

void MockDb::runFill(const std::shared_ptr<LaterFill> &fill, std::unique_lock<std::mutex> &lock)
{
    fill->runner = std::this_thread::get_id();
    lock.unlock();
    demoTrace("a fill left for later: start");
    try {
        fill->fill();
    } catch (const std::exception &error) {
        qWarning("demo service: filling tables left for later failed: %s", error.what());
    }
    demoTrace("a fill left for later: done");
    lock.lock();
    for (const QString &name : fill->tables)
        m_heldBy.erase(name);
    m_anyHeld = !m_heldBy.empty();
    m_fillEnded.notify_all();
}

void MockDb::runFillsLater()
{
    if (!m_anyHeld.load())
        return;
    std::unique_lock lock(m_fillsMutex);
    while (!m_heldBy.empty()) {
        std::shared_ptr<LaterFill> waiting;
        for (const auto &[name, fill] : m_heldBy) {
            if (!fill->runner) {
                waiting = fill;
                break;
            }
        }
        if (waiting)
            runFill(waiting, lock);
        else
            m_fillEnded.wait(lock);
    }
}

void MockDb::dropFillsLater()
{
    std::unique_lock lock(m_fillsMutex);
    std::erase_if(m_heldBy, [](const auto &held) { return !held.second->runner; });
    m_fillEnded.wait(lock, [this] { return m_heldBy.empty(); });
    m_anyHeld = false;
}

void MockDb::awaitFillOf(const QString &name)
{
    if (!m_anyHeld.load())
        return;
    std::unique_lock lock(m_fillsMutex);
    for (;;) {
        const auto at = m_heldBy.find(name);
        if (at == m_heldBy.end())
            return;
        const std::shared_ptr<LaterFill> fill = at->second;
        if (!fill->runner) {
            if (demoTraceOn())
                demoTrace(qPrintable(QStringLiteral("fills what it uses: ") + name));
            runFill(fill, lock);
            continue;
        }
        if (*fill->runner == std::this_thread::get_id())
            return;
        m_fillEnded.wait(lock);
    }
}

} // namespace velto::mock
