#include "pages/first_frame.h"

#include "pages/paced_timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace velto::pages {

FirstFrame::FirstFrame(QWidget *page, std::function<void()> framed,
                       std::chrono::milliseconds fallback)
    : QObject(page)
    , m_page(page)
    , m_framed(std::move(framed))
    , m_fallback(fallback)
{
    page->installEventFilter(this);
    if (page->isVisible())
        shown();
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_passed) {
        if (watched == m_page && event->type() == QEvent::Show && !m_shown)
            shown();
        else if (watched == m_window && event->type() == QEvent::UpdateRequest) {
            m_window->removeEventFilter(this);
            // Each widget shown with the page asked for its repaint later, by a posted event:
            // served after this frame, which paints them anyway, they would paint the page again
            // (and end its entrance). Asked now, they fall in this frame.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
            // Posted now, the zero timer runs once the frame is painted and flushed, in the
            // frame's own run; the paced pause it starts lets the loop rest before the work, so
            // the frame and the work are two runs of the thread and input gets in between.
            QTimer::singleShot(0, this, [this] { breathe(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void FirstFrame::shown()
{
    m_shown = true;
    m_page->removeEventFilter(this);
    m_window = m_page->window();
    m_window->installEventFilter(this);
    QTimer::singleShot(m_fallback, this, [this] { pass(); });
}

void FirstFrame::breathe()
{
    auto *rest = new QTimer(this);
    rest->setSingleShot(true);
    rest->setInterval(kRestPause);
    pacedOn(rest, this, [this] { pass(); });
    rest->start();
}

void FirstFrame::pass()
{
    if (std::exchange(m_passed, true))
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_framed();
}

} // namespace velto::pages
