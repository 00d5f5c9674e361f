#include "menu/studio_paced.h"

#include "pages/paced_timer.h"
#include "platform/widgets/turn_clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace velto::menu {

namespace {

// What one run spends making a section's rows, as the form host's lines spend on theirs.
constexpr std::chrono::milliseconds kRowsBudget{5};

} // namespace

StudioRowPacer::StudioRowPacer(QObject *owner, std::function<bool()> makeNext)
    : m_makeNext(std::move(makeNext))
    , m_timer(new QTimer(owner))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(pages::kRestPause);
    pages::pacedOn(m_timer, owner, [this] { make(false); });
}

void StudioRowPacer::run()
{
    m_pending = true;
    m_timer->stop();
    make(false);
}

void StudioRowPacer::finish()
{
    if (!m_pending)
        return;
    m_timer->stop();
    make(true);
}

void StudioRowPacer::stop()
{
    m_pending = false;
    m_timer->stop();
}

void StudioRowPacer::make(bool all)
{
    bool made = false;
    while (m_pending) {
        // A run of zero is the clock not started: every row at once.
        const std::chrono::nanoseconds run = platform::widgets::TurnClock::runElapsed();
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

} // namespace velto::menu
