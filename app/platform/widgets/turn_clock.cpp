#include "platform/widgets/turn_clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <utility>

namespace velto::platform::widgets {

namespace {

// The loop says when it is about to wait; the first event it delivers after that starts a turn.
// A turn that starts within kNoWait of the last one's end goes on the same run.
class TurnWatch final : public QObject
{
public:
    TurnWatch()
        : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] {
                    if (!std::exchange(m_inTurn, false))
                        return;
                    m_runSoFar = std::chrono::nanoseconds(m_run.nsecsElapsed());
                    m_runOpen = true;
                    m_waiting.start();
                });
    }
    [[nodiscard]] std::chrono::nanoseconds elapsed() const
    {
        return m_inTurn ? std::chrono::nanoseconds(m_turn.nsecsElapsed())
                        : std::chrono::nanoseconds(0);
    }
    std::function<void(std::chrono::nanoseconds)> m_listener;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        if (std::exchange(m_inTurn, true))
            return false;
        m_turn.start();
        const bool waited
            = !m_runOpen
              || std::chrono::nanoseconds(m_waiting.nsecsElapsed()) >= TurnClock::kNoWait;
        if (waited) {
            if (m_runOpen && m_listener)
                m_listener(m_runSoFar);
            m_run.start();
        }
        m_runOpen = false;
        return false;
    }

private:
    QElapsedTimer m_turn;
    QElapsedTimer m_run;     // from the start of the run's first turn
    QElapsedTimer m_waiting; // from the end of the last turn
    std::chrono::nanoseconds m_runSoFar{0};
    bool m_inTurn = false;
    // The last turn ended, and its run is told once the loop is seen to have waited.
    bool m_runOpen = false;
};

TurnWatch *g_watch = nullptr;

} // namespace

void TurnClock::start()
{
    if (g_watch != nullptr || QCoreApplication::instance() == nullptr)
        return;
    g_watch = new TurnWatch;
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

void TurnClock::onTurnEnd(std::function<void(std::chrono::nanoseconds)> listener)
{
    if (g_watch != nullptr)
        g_watch->m_listener = std::move(listener);
}

} // namespace velto::platform::widgets
