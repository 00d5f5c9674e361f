#include "shell/frame_paced_animations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

#include <utility>

namespace velto::shell {

namespace {

int intervalMs(std::chrono::microseconds wait)
{
    return int((wait.count() + 999) / 1000);
}

} // namespace

std::chrono::microseconds animationTickWait(std::chrono::microseconds sinceFrame, bool waitedOnce)
{
    // No frame yet, one long enough ago, or already put off: the tick runs now. Put off once
    // at most, so frames the app paints for other reasons never starve an animation.
    if (waitedOnce || sinceFrame < std::chrono::microseconds(0) || sinceFrame >= kMinFrameGap)
        return std::chrono::microseconds(0);
    return kAnimationInterval - sinceFrame;
}

FramePacedAnimationDriver::FramePacedAnimationDriver(QObject *parent)
    : QAnimationDriver(parent)
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

void FramePacedAnimationDriver::start()
{
    QAnimationDriver::start();
    m_waited = false;
    m_tick.start(intervalMs(kAnimationInterval), Qt::PreciseTimer, this);
}

void FramePacedAnimationDriver::stop()
{
    m_tick.stop();
    QAnimationDriver::stop();
}

void FramePacedAnimationDriver::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_tick.timerId()) {
        QAnimationDriver::timerEvent(event);
        return;
    }
    const std::chrono::microseconds since
        = m_frame.isValid() ? std::chrono::microseconds(m_frame.nsecsElapsed() / 1000)
                            : std::chrono::microseconds(-1);
    if (const std::chrono::microseconds wait = animationTickWait(since, m_waited);
        wait.count() > 0) {
        m_waited = true;
        m_tick.start(intervalMs(wait), Qt::PreciseTimer, this);
        return;
    }
    // A tick that waited sets the pace from here.
    if (std::exchange(m_waited, false))
        m_tick.start(intervalMs(kAnimationInterval), Qt::PreciseTimer, this);
    advance();
}

bool FramePacedAnimationDriver::eventFilter(QObject *watched, QEvent *event)
{
    // A window's frame begins as it handles its update request.
    if (event->type() == QEvent::UpdateRequest && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow())
        m_frame.start();
    return false;
}

} // namespace velto::shell
