#include "mock/trace.h"

#include <QThread>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace velto::mock {

namespace {

// When the process started, on the monotonic clock: its start time from /proc, in clock ticks
// since boot, else the first trace.
double processStartMs()
{
    double startMs = -1;
    if (std::FILE *stat = std::fopen("/proc/self/stat", "r")) {
        char buffer[1024];
        const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        buffer[n] = '\0';
        // Field 22 (starttime) counts from the field after the command's closing parenthesis.
        if (const char *close = std::strrchr(buffer, ')')) {
            unsigned long long ticks = 0;
            if (std::sscanf(close + 2,
                            "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d "
                            "%*d %*d %llu",
                            &ticks)
                == 1)
                startMs = double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
        }
    }
    return startMs;
}

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

} // namespace

bool demoTraceOn()
{
    static const bool on = qEnvironmentVariableIsSet("VELTO_DEMO_TRACE");
    return on;
}

void demoTrace(const char *what)
{
    if (!demoTraceOn())
        return;
    static const double start = [] {
        const double fromProc = processStartMs();
        return fromProc >= 0 ? fromProc : nowMs();
    }();
    // The thread's own processor time beside the wall time: on a loaded machine the gap between
    // them is time spent waiting for a processor. The process's says what all threads took.
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    timespec all{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &all);
    std::fprintf(stderr, "demo-trace %8.1f cpu %7.1f all %7.1f [%p] %s\n", nowMs() - start,
                 double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6,
                 double(all.tv_sec) * 1000.0 + double(all.tv_nsec) / 1e6,
                 static_cast<void *>(QThread::currentThread()), what);
}

} // namespace velto::mock
