#include "shell/frame_paced_animations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace velto::shell {

namespace {

int intervalMs(std::chrono::microseconds wait)
{
    return int((wait.count() + 999) / 1000);
}

FramePacedAnimationDriver *g_driver = nullptr;

} // namespace

std::chrono::microseconds frameRequestWait(std::chrono::microseconds sinceFrameEnd)
{
    if (sinceFrameEnd < std::chrono::microseconds(0) || sinceFrameEnd >= kFrameRest)
        return std::chrono::microseconds(0);
    return kFrameRest - sinceFrameEnd;
}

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
    g_driver = this;
}

FramePacedAnimationDriver::~FramePacedAnimationDriver()
{
    if (g_driver == this)
        g_driver = nullptr;
    // A frame still held is painted now rather than lost.
    m_rest.stop();
    for (const QPointer<QWidget> &window : std::exchange(m_held, {}))
        if (window)
            window->update();
}

bool FramePacedAnimationDriver::holdsFrameOf(const QObject *window)
{
    return g_driver != nullptr
           && std::any_of(g_driver->m_held.begin(), g_driver->m_held.end(),
                          [window](const QPointer<QWidget> &held) { return held == window; });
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
    if (event->timerId() == m_rest.timerId()) {
        m_rest.stop();
        // Asked again through the application, as Qt asks: whoever watches a window's frames
        // sees this one.
        for (const QPointer<QWidget> &window : std::exchange(m_held, {})) {
            if (!window)
                continue;
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window, &request);
        }
        return;
    }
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
    if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType()
        || !static_cast<QWidget *>(watched)->isWindow() || m_painting)
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (std::find(m_held.begin(), m_held.end(), window) != m_held.end())
        return true;
    const std::chrono::microseconds since
        = m_frameEnd.isValid() ? std::chrono::microseconds(m_frameEnd.nsecsElapsed() / 1000)
                               : std::chrono::microseconds(-1);
    if (const std::chrono::microseconds wait = frameRequestWait(since); wait.count() > 0) {
        // The window's repaint manager asks no more until a request is handled: the one sent
        // when the rest is over paints all that was asked meanwhile.
        m_held.emplace_back(window);
        if (!m_rest.isActive())
            m_rest.start(intervalMs(wait), Qt::PreciseTimer, this);
        return true;
    }
    paint(window, event);
    return true;
}

void FramePacedAnimationDriver::paint(QWidget *window, QEvent *request)
{
    m_frame.start();
    m_painting = true;
    QCoreApplication::sendEvent(window, request);
    m_painting = false;
    m_frameEnd.start();
}

} // namespace velto::shell
