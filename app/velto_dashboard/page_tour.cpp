/*
 * Prints the figures of a touring run to standard output, each line flushed as it is written. One
 * process-wide watch keeps the longest turn the turn clock reports and, as an event filter on the
 * application, times the first frame after a page is asked for. The tour drives both: it clears
 * the busy figures, arms the frame timing, opens a page, then prints the step's figures after the
 * settle time and goes on with the remaining pages. Saying the busy figures also resets them, so
 * the order of these calls decides which step a turn is counted in.
 */
#include "velto_dashboard/page_tour.h"

#include "velto_dashboard/real/process_figures.h"

#include "platform/widgets/turn_clock.h"
#include "shell/frame_paced_animations.h"
#include "state/routes/table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace velto::app {

namespace {

// The UI thread's busy runs (its turns, as the app's turn clock times them), the longest kept
// until it is said.
class BusyWatch : public QObject
{
public:
    static BusyWatch &instance()
    {
        // Never deleted, because the turn-end callback registered in the constructor keeps a bare
        // pointer to it.
        static auto *watch = new BusyWatch;
        return *watch;
    }
    void say(const char *step)
    {
        // The run under way, which says this, counts too.
        const qint64 now = velto::platform::widgets::TurnClock::elapsed().count();
        // Nanoseconds become milliseconds: 42,300,000 prints as 42.3. The count leaves out the run
        // under way, as it grows only when a run ends.
        std::printf("busy %s %.1f %d\n", step, double(std::max(m_longest, now)) / 1e6, m_overFrame);
        std::fflush(stdout);
        m_longest = 0;
        m_overFrame = 0;
    }

    // From now to the end of the window's next frame: how long a click waits to see the screen
    // change.
    void awaitChange()
    {
        m_change.start();
        // Stays -1 until a frame is timed, so a page that never repaints does not print the
        // previous page's time.
        m_changeMs = -1;
        m_awaitingChange = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    // Says that time, or -1 when no frame came.
    void sayChange(const char *step)
    {
        std::printf("change %s %.1f\n", step, m_changeMs);
        std::fflush(stdout);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_awaitingChange && event->type() == QEvent::UpdateRequest && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            // The window paints and flushes its frame while it handles the request: delivered
            // here, its end is known.
            m_awaitingChange = false;
            // sendEvent runs the application's filters again, so the flag and the filter are both
            // cleared first; otherwise this call would re-enter itself.
            QCoreApplication::instance()->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            // A frame held for the window's rest comes later, asked again.
            if (velto::shell::FramePacedAnimationDriver::holdsFrameOf(watched)) {
                // The timer is not restarted, so the time a frame is held counts in the wait.
                m_awaitingChange = true;
                QCoreApplication::instance()->installEventFilter(this);
                return true;
            }
            m_changeMs = double(m_change.nsecsElapsed()) / 1e6;
            // The event was already delivered above; returning false would deliver it a second
            // time.
            return true;
        }
        return false;
    }

private:
    BusyWatch()
    {
        velto::platform::widgets::TurnClock::start();
        velto::platform::widgets::TurnClock::onTurnEnd([this](std::chrono::nanoseconds run) {
            m_longest = std::max(m_longest, qint64(run.count()));
            // Strictly more than 16 ms: a run of exactly 16,000,000 ns is not counted.
            m_overFrame += run.count() > 16'000'000 ? 1 : 0;
        });
    }

    qint64 m_longest = 0;
    int m_overFrame = 0;
    QElapsedTimer m_change;
    double m_changeMs = -1;
    bool m_awaitingChange = false;
};

} // namespace

void sayBusy(const char *step)
{
    BusyWatch::instance().say(step);
}

void activateForTour(QWidget *window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

void sayFocus(const QWidget *window)
{
    // A window without a native handle yet counts as not focused.
    const bool focused = window && window->windowHandle()
                         && QGuiApplication::focusWindow() == window->windowHandle()
                         && window->isActiveWindow();
    std::printf("focus %d\n", focused ? 1 : 0);
    std::fflush(stdout);
}

std::vector<std::pair<QByteArray, QString>> tourRoutes()
{
    std::vector<std::pair<QByteArray, QString>> pages;
    if (const QString only = qEnvironmentVariable("VELTO_BENCH_TOUR"); !only.isEmpty()) {
        // "/orders,,/floor" gives two pages. The paths are not checked against the route table.
        for (const QString &path : only.split(QLatin1Char(','), Qt::SkipEmptyParts))
            pages.emplace_back(path.toUtf8(), path);
        return pages;
    }
    pages = {{"orders", QStringLiteral("/orders")},
             {"menu-items", QStringLiteral("/menu/items")},
             {"schedule", QStringLiteral("/staff/schedule")},
             {"floor", QStringLiteral("/floor")},
             {"bookings", QStringLiteral("/bookings")},
             {"customers", QStringLiteral("/customers")},
             {"pricing", QStringLiteral("/menu/pricing")},
             {"operations", QStringLiteral("/reports/operations")},
             {"financial", QStringLiteral("/reports/financial")},
             {"payroll", QStringLiteral("/staff/payroll")}};
    // Holding "/" from the start keeps that route out of the tour.
    QSet<QString> toured{QStringLiteral("/")};
    for (const auto &page : pages)
        toured.insert(page.second);
    for (const velto::state::DashRouteSpec &spec : velto::state::dashRouteSpecs()) {
        const QString &path = spec.route.path;
        if (path.contains(QLatin1Char(':')) || toured.contains(path))
            continue;
        toured.insert(path);
        pages.emplace_back(path.toUtf8(), path);
    }
    return pages;
}

void tourPages(std::vector<std::pair<QByteArray, QString>> pages,
               std::function<bool(const QString &path)> go, std::function<void()> finished)
{
    if (pages.empty()) {
        finished();
        return;
    }
    // Copies, not references: the erase below destroys the front element.
    const auto [step, path] = pages.front();
    pages.erase(pages.begin());
    // Closes the figures of the time before, so the page's own start from zero.
    BusyWatch::instance().say("between");
    // Armed before the page is opened, so the time spent inside `go` is part of the wait.
    BusyWatch::instance().awaitChange();
    if (!go(path)) {
        finished();
        return;
    }
    // The timer leaves the event loop free to paint and load the page meanwhile. The lambda is
    // mutable so that it can move its captures on to the next call; after the last page that call
    // gets an empty list and runs `finished`.
    QTimer::singleShot(kTourSettleMs, [step = step, pages = std::move(pages), go = std::move(go),
                                       finished = std::move(finished)]() mutable {
        BusyWatch::instance().say(step.constData());
        BusyWatch::instance().sayChange(step.constData());
        sayMemory(step.constData());
        tourPages(std::move(pages), std::move(go), std::move(finished));
    });
}

} // namespace velto::app
