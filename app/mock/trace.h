// Start-up timings of the demo service, printed to stderr when VELTO_DEMO_TRACE is set: each line
// says how long after the process started a step began or ended, and on which thread, so the
// seed's critical path can be read off one run.
#pragma once

namespace velto::mock {

[[nodiscard]] bool demoTraceOn();
// "demo-trace <ms since process start> cpu <thread's processor ms> all <process's processor ms>
// [<thread>] <what>"; nothing when tracing is off.
void demoTrace(const char *what);

} // namespace velto::mock
