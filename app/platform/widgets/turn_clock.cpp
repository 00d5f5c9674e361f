#include "platform/widgets/turn_clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <utility>

namespace velto::platform::widgets {

namespace {

// The loop says when it is about to wait; the first event it delivers after that starts a turn.
// A turn that starts within kNoWait of the last one's end goes on the same run.
class TurnWatch final : public QObject
{
public:
    explicit TurnWatch(TurnClock::Now now)
        : QObject(QCoreApplication::instance())
        , m_now(std::move(now))
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] {
                    if (!std::exchange(m_inTurn, false))
                        return;
                    m_lastEnd = m_now();
                    m_runSoFar = m_lastEnd - m_runStart;
                    m_runOpen = true;
                });
    }
    [[nodiscard]] std::chrono::nanoseconds elapsed() const
    {
        return m_inTurn ? m_now() - m_turnStart : std::chrono::nanoseconds(0);
    }
    [[nodiscard]] std::chrono::nanoseconds runElapsed() const
    {
        return m_inTurn ? m_now() - m_runStart : std::chrono::nanoseconds(0);
    }
    std::function<void(std::chrono::nanoseconds)> m_listener;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        if (std::exchange(m_inTurn, true))
            return false;
        m_turnStart = m_now();
        const bool waited = !m_runOpen || m_turnStart - m_lastEnd >= TurnClock::kNoWait;
        if (waited) {
            if (m_runOpen && m_listener)
                m_listener(m_runSoFar);
            m_runStart = m_turnStart;
        }
        m_runOpen = false;
        return false;
    }

private:
    TurnClock::Now m_now;
    std::chrono::nanoseconds m_turnStart{0};
    std::chrono::nanoseconds m_runStart{0}; // the run's first turn's start
    std::chrono::nanoseconds m_lastEnd{0};  // the last turn's end
    std::chrono::nanoseconds m_runSoFar{0};
    bool m_inTurn = false;
    // The last turn ended, and its run is told once the loop is seen to have waited.
    bool m_runOpen = false;
};

TurnWatch *g_watch = nullptr;

} // namespace

void TurnClock::start()
{
    start([] { return std::chrono::steady_clock::now().time_since_epoch(); });
}

void TurnClock::start(Now now)
{
    if (g_watch != nullptr || QCoreApplication::instance() == nullptr)
        return;
    g_watch = new TurnWatch(std::move(now));
    QObject::connect(g_watch, &QObject::destroyed, [] { g_watch = nullptr; });
}

void TurnClock::stop()
{
    delete g_watch;
}

std::chrono::nanoseconds TurnClock::elapsed()
{
    return g_watch != nullptr ? g_watch->elapsed() : std::chrono::nanoseconds(0);
}

std::chrono::nanoseconds TurnClock::runElapsed()
{
    return g_watch != nullptr ? g_watch->runElapsed() : std::chrono::nanoseconds(0);
}

void TurnClock::onTurnEnd(std::function<void(std::chrono::nanoseconds)> listener)
{
    if (g_watch != nullptr)
        g_watch->m_listener = std::move(listener);
}

} // namespace velto::platform::widgets
