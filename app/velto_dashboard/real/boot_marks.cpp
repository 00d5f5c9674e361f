#include "velto_dashboard/real/boot_marks.h"

#include <QtGlobal>

#include <cstdio>

#if defined(__linux__)
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <time.h>
#include <unistd.h>
#endif

namespace velto::app {

#if defined(__linux__)

namespace {

// The process's start on the boot-time clock, from /proc (in clock ticks since boot, so good to
// about ten milliseconds).
double processStartMs()
{
    std::ifstream stat("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 2 > text.size())
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // The fields after the name start at the third; the start time is the twenty-second.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks))
        return -1;
    return double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double nowBootMs()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

} // namespace

void bootMark(const char *what)
{
    static const bool on = qEnvironmentVariableIsSet("VELTO_BOOT_TIMES");
    if (!on)
        return;
    static const double start = processStartMs();
    std::fprintf(stderr, "boot: %-24s %8.1f ms\n", what, nowBootMs() - start);
}

#else

void bootMark(const char *) {}

#endif

} // namespace velto::app
