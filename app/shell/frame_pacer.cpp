#include "shell/frame_pacer.h"

#include "platform/widgets/turn_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

namespace velto::shell {

FramePacer::FramePacer(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest || m_painting)
        return false;
    if (m_due.isActive())
        return true; // the frame already waiting paints this one's changes too
    const bool paced = platform::widgets::TurnClock::elapsed().count() > 0;
    if (paced && m_lastFrame.isValid()) {
        const auto since = std::chrono::nanoseconds(m_lastFrame.nsecsElapsed());
        if (since < kFrame) {
            // Held, the request keeps the window's repaint manager from asking again until this
            // frame is painted: what changes meanwhile goes into it.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(kFrame - since);
            m_due.start(int(wait.count()), Qt::PreciseTimer, this);
            return true;
        }
    }
    m_lastFrame.start();
    return false;
}

void FramePacer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_due.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_due.stop();
    m_lastFrame.start();
    // Its time has come: it passes.
    m_painting = true;
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &update);
    m_painting = false;
}

} // namespace velto::shell
