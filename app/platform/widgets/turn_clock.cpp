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
                    if (m_listener)
                        m_listener(std::chrono::nanoseconds(m_turn.nsecsElapsed()));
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
        if (!std::exchange(m_inTurn, true))
            m_turn.start();
        return false;
    }

private:
    QElapsedTimer m_turn;
    bool m_inTurn = false;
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
