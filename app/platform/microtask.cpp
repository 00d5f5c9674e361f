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
    bool running = false;
    std::unique_ptr<MicrotaskPump> pump;

    ~MicrotaskQueue() { t_queueGone = true; }
};

MicrotaskQueue &microtaskQueue()
{
    thread_local MicrotaskQueue queue;
    return queue;
}

} // namespace

void scheduleMicrotask(std::function<void()> task)
{
    if (t_queueGone)
        return;
    auto &queue = microtaskQueue();
    queue.tasks.push_back(std::move(task));
    if (queue.running)
        return;
    if (!queue.pump)
        queue.pump = std::make_unique<MicrotaskPump>();
    queue.pump->ensurePosted();
}

void runMicrotasks()
{
    if (t_queueGone)
        return;
    auto &queue = microtaskQueue();
    if (queue.running)
        return;
    queue.running = true;
    while (!queue.tasks.empty()) {
        auto task = std::move(queue.tasks.front());
        queue.tasks.pop_front();
        try {
            task();
        } catch (const std::exception &error) {
            qWarning("Uncaught exception in a microtask: %s", error.what());
        } catch (...) {
            qWarning("Uncaught exception in a microtask");
        }
    }
    queue.running = false;
}

bool hasPendingMicrotasks()
{
    return !t_queueGone && !microtaskQueue().tasks.empty();
}

} // namespace velto::platform
