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
    // Starts timing the turns of the running application's event loop (on its thread; once).
    static void start();
    static void stop();
    // The time the current turn has run, or zero while the clock is not started.
    [[nodiscard]] static std::chrono::nanoseconds elapsed();
    // Told each turn's length as the loop is about to wait again (one listener: the app's timing
    // hook).
    static void onTurnEnd(std::function<void(std::chrono::nanoseconds)> listener);
};

} // namespace velto::platform::widgets
