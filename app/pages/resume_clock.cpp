/*
 * Keeps the time a page's main read last arrived and answers whether it has aged 30 seconds, while
 * a connection to the application's state reports each return to the front.
 */
#include "pages/resume_clock.h"

#include <QGuiApplication>
#include <QWidget>

namespace velto::pages {

ResumeClock::ResumeClock(QWidget *page, std::function<void()> onResume)
{
    m_connection = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, page,
                                    [onResume = std::move(onResume)](Qt::ApplicationState state) {
                                        if (state == Qt::ApplicationActive)
                                            onResume();
                                    });
}

ResumeClock::~ResumeClock()
{
    QObject::disconnect(m_connection);
}

void ResumeClock::seen(bool hasValue, bool loading, TimePoint now)
{
    // A load that just completed, or the first value seen, stamps the reads.
    if (hasValue && ((m_loading && !loading) || !m_loadedAt))
        m_loadedAt = now;
    m_loading = loading;
}

bool ResumeClock::due(TimePoint now)
{
    // Nothing is due before a first value. A stamp 29 seconds old is refused, one of exactly 30
    // passes.
    if (!m_loadedAt || now - *m_loadedAt < std::chrono::seconds(30))
        return false;
    m_loadedAt = now;
    return true;
}

} // namespace velto::pages
