// How long the UI thread's current turn of the event loop has run: from the first event the loop
// delivers after it last waited. The app starts it; until then it reads as a turn just begun, so
// code paced by it runs as if unpaced (tests that turn the loop by hand, tools).
#pragma once

#include <chrono>
#include <functional>

namespace velto::platform::widgets {

class TurnClock
{
public:
    // A monotonic clock's reading, from any fixed start.
    using Now = std::function<std::chrono::nanoseconds()>;

    // Starts timing the turns of the running application's event loop (on its thread; once), by
    // the steady clock or by `now` (a test's own, which moves only when the test says).
    static void start();
    static void start(Now now);
    static void stop();
    // The time the current turn has run, or zero while the clock is not started.
    [[nodiscard]] static std::chrono::nanoseconds elapsed();
    // The time the current run has lasted: from the start of the first of the turns that followed
    // one another with no wait between; zero while the clock is not started.
    [[nodiscard]] static std::chrono::nanoseconds runElapsed();
    // A loop that goes on to its next turn within this long did not wait: the event was there (a
    // zero timer, a posted event; the dispatcher's pass to it takes tens of microseconds), and to
    // the user both turns are one stretch of a busy thread.
    static constexpr std::chrono::microseconds kNoWait{100};
    // Told each run's length once the loop has waited after it: consecutive turns with no wait
    // between them are one run, from the first one's start to the last one's end (one listener:
    // the app's timing hook). A run is told when the loop next wakes.
    static void onTurnEnd(std::function<void(std::chrono::nanoseconds)> listener);
};

} // namespace velto::platform::widgets
