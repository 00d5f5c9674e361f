// What the benchmarks read off the running app: this process's memory after a step, and the
// processor time it takes while left alone, said on standard output.
#pragma once

#include <functional>

namespace velto::app {

// "memory <step> <resident> <peak> <anonymous> <file-backed> <shared>", in KiB.
void sayMemory(const char *step);
// "idle <step> <percent of one core>" after ten seconds, then runs `then`.
void sayIdle(const char *step, std::function<void()> then);

} // namespace velto::app
