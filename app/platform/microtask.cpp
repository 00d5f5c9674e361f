/*
 * Keeps one task queue per thread and drains it from a single high-priority event sent to a
 * QObject pump. Scheduling appends a task and asks for that event; the event, or a direct call to
 * runMicrotasks(), then takes tasks one at a time until both deques are empty. The `running` flag
 * keeps drains from nesting, and `t_queueGone` turns late calls into no-ops.
 */
#include "platform/microtask.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <deque>
#include <memory>

namespace velto::platform {

namespace {

const QEvent::Type kMicrotaskEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Receives the one high-priority event that drains the queue.
class MicrotaskPump final : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() != kMicrotaskEvent)
            return QObject::event(event);
        m_posted = false;
        runMicrotasks();
        return true;
    }

    void ensurePosted()
    {
        // Without an application `m_posted` stays false, so a later schedule tries again.
        if (m_posted || QCoreApplication::instance() == nullptr)
            return;
        m_posted = true;
        QCoreApplication::postEvent(this, new QEvent(kMicrotaskEvent), Qt::HighEventPriority);
    }

private:
    bool m_posted = false;
};

// Set once the thread's queue is destroyed: objects destroyed later at the thread's (or the
// program's) exit may still release work into it, which then has nowhere to run and is dropped.
thread_local bool t_queueGone = false;

struct MicrotaskQueue
{
    std::deque<std::function<void()>> tasks;
    // Run once `tasks` is empty, one at a time.
    std::deque<std::function<void()>> after;
    bool running = false;
    std::uint64_t run = 0;
    std::unique_ptr<MicrotaskPump> pump;

    ~MicrotaskQueue() { t_queueGone = true; }
};

MicrotaskQueue &microtaskQueue()
{
    thread_local MicrotaskQueue queue;
    return queue;
}

void ensurePump(MicrotaskQueue &queue)
{
    // The running drain reaches new tasks by itself, so it needs no event.
    if (queue.running)
        return;
    if (!queue.pump)
        queue.pump = std::make_unique<MicrotaskPump>();
    queue.pump->ensurePosted();
}

// An exception that got past here would leave `running` set, and later drains would return at
// once.
void runGuarded(const std::function<void()> &task)
{
    try {
        task();
    } catch (const std::exception &error) {
        qWarning("Uncaught exception in a microtask: %s", error.what());
    } catch (...) {
        qWarning("Uncaught exception in a microtask");
    }
}

} // namespace

void scheduleMicrotask(std::function<void()> task)
{
    if (t_queueGone)
        return;
    auto &queue = microtaskQueue();
    queue.tasks.push_back(std::move(task));
    ensurePump(queue);
}

void scheduleAfterMicrotasks(std::function<void()> task)
{
    if (t_queueGone)
        return;
    auto &queue = microtaskQueue();
    queue.after.push_back(std::move(task));
    ensurePump(queue);
}

void runMicrotasks()
{
    if (t_queueGone)
        return;
    auto &queue = microtaskQueue();
    if (queue.running)
        return;
    queue.running = true;
    ++queue.run;
    for (;;) {
        // Chosen afresh for each task: with A in `tasks` and X, Y in `after`, where X queues B,
        // the order is A, X, B, Y.
        std::deque<std::function<void()>> &from = queue.tasks.empty() ? queue.after : queue.tasks;
        if (from.empty())
            break;
        // Taken out before it runs, because the task may push to the same deque.
        auto task = std::move(from.front());
        from.pop_front();
        runGuarded(task);
    }
    queue.running = false;
}

std::uint64_t microtaskRun()
{
    return t_queueGone ? 0 : microtaskQueue().run;
}

bool hasPendingMicrotasks()
{
    return !t_queueGone && (!microtaskQueue().tasks.empty() || !microtaskQueue().after.empty());
}

} // namespace velto::platform
