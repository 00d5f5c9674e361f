// The microtask queue of the UI thread: work scheduled here runs after the current event handler
// returns and before the next ordinary event of the loop, in the order it was scheduled.
#pragma once

#include <functional>

namespace velto::platform {

// Queues `task` for the next microtask checkpoint of the calling thread.
void scheduleMicrotask(std::function<void()> task);

// Runs queued microtasks (and those they queue) until the queue is empty. The event loop calls it
// by itself; tests call it to settle state without spinning the loop.
void runMicrotasks();

// Whether work is waiting in the queue.
[[nodiscard]] bool hasPendingMicrotasks();

} // namespace velto::platform
