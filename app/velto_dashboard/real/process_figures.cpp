#include "velto_dashboard/real/process_figures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTimer>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace velto::app {

namespace {

// The processor time this process has used, in seconds.
double processorSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis; user and system time are the 12th and
    // 13th of them.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

// For the memory benchmark: this process's resident and peak resident memory in KiB, from its
// /proc entry, after the step's name; then the resident memory's anonymous, file-backed and shared
// parts, read at the same moment (the next page starts opening as soon as this is said).
void sayMemory(const char *step)
{
    constexpr std::array<const char *, 5> kFields{
        "VmRSS:", "VmHWM:", "RssAnon:", "RssFile:", "RssShmem:"};
    std::array<long, kFields.size()> values{};
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            for (std::size_t i = 0; i < kFields.size(); ++i)
                if (line.startsWith(kFields[i]))
                    values[i] = line.mid(qsizetype(std::strlen(kFields[i])))
                                    .trimmed()
                                    .split(' ')
                                    .first()
                                    .toLong();
    std::printf("memory %s %ld %ld %ld %ld %ld\n", step, values[0], values[1], values[2], values[3],
                values[4]);
    std::fflush(stdout);
}

// Says the processor time the app takes, as a share of one core, over ten seconds left alone.
void sayIdle(const char *step, std::function<void()> then)
{
    const double before = processorSeconds();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(10000, [step, before, clock, then = std::move(then)] {
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        std::printf("idle %s %.2f\n", step, 100 * (processorSeconds() - before) / seconds);
        std::fflush(stdout);
        then();
    });
}

} // namespace velto::app
