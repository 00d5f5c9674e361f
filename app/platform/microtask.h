// The microtask queue of the UI thread: work scheduled here runs after the current event handler
// returns and before the next ordinary event of the loop, in the order it was scheduled.
#pragma once

#include <cstdint>
#include <functional>

namespace velto::platform {

// Queues `task` for the next microtask checkpoint of the calling thread.
void scheduleMicrotask(std::function<void()> task);

// Queues `task` for the same checkpoint, to run once every microtask queued before and after it
// has run: work that wants what this checkpoint settles (a widget's update after several
// answers) without waiting a turn of the loop for it. Such tasks run in the order queued, each
// followed by the microtasks it queues.
void scheduleAfterMicrotasks(std::function<void()> task);

// Runs queued microtasks (and those they queue), then the tasks queued to follow them, until
// both are empty. The event loop calls it by itself; tests call it to settle state without
// spinning the loop.
void runMicrotasks();

// The number of the queue's current (or last) run: the same for every task of one run.
[[nodiscard]] std::uint64_t microtaskRun();

// Whether work is waiting in the queue.
[[nodiscard]] bool hasPendingMicrotasks();

} // namespace velto::platform
