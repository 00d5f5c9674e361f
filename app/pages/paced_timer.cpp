#include "pages/paced_timer.h"

#include "platform/widgets/turn_clock.h"

#include <QTimer>

namespace velto::pages {

namespace {

// A pause whose time came while the loop was still busy is taken again this many times at most.
constexpr int kRetakes = 8;

} // namespace

void pacedOn(QTimer *timer, QObject *owner, std::function<void()> then)
{
    QObject::connect(
        timer, &QTimer::timeout, owner, [timer, then = std::move(then), retakes = 0]() mutable {
            if (platform::widgets::TurnClock::runElapsed() > kRestPause / 2 && retakes < kRetakes) {
                ++retakes;
                timer->start();
                return;
            }
            retakes = 0;
            then();
        });
}

} // namespace velto::pages
