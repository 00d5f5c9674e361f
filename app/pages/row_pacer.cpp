/*
 * Makes rows in a loop that gives way to a single-shot timer when the next row would overrun the
 * turn's budget; the timer re-enters the same loop until the row maker answers that none are left.
 */
#include "pages/row_pacer.h"

#include "pages/paced_timer.h"
#include "platform/widgets/turn_clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace velto::pages {

RowPacer::RowPacer(QObject *owner, std::function<bool()> makeNext)
    : m_makeNext(std::move(makeNext))
    , m_timer(new QTimer(owner))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kRestPause);
    pacedOn(m_timer, owner, [this] { make(false); });
}

void RowPacer::run()
{
    m_pending = true;
    m_timer->stop();
    make(false);
}

void RowPacer::finish()
{
    if (!m_pending)
        return;
    m_timer->stop();
    make(true);
}

void RowPacer::stop()
{
    m_pending = false;
    m_timer->stop();
}

void RowPacer::make(bool all)
{
    bool made = false;
    while (m_pending) {
        // A run of zero is the clock not started: every row at once.
        const std::chrono::nanoseconds run = platform::widgets::TurnClock::runElapsed();
        // The last row's cost stands for the next one's: after 3 ms with a 2 ms row, a budget of 5
        // ms stops here. `made` lets one row through regardless, so every run advances.
        if (made && !all && run.count() > 0 && run + m_lastRow >= kRowsBudget) {
            m_timer->start();
            return;
        }
        QElapsedTimer making;
        making.start();
        m_pending = m_makeNext();
        m_lastRow = std::chrono::nanoseconds(making.nsecsElapsed());
        made = true;
    }
}

} // namespace velto::pages
