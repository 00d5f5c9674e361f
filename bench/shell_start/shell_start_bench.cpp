// Starts the dashboard (signed out, in a fresh support folder) and a minimal Qt window several
// times each, alternating, and prints the median time from process start to the first painted
// sign-in page next to the minimal window's, with their peak memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run
{
    double ms = -1;
    long peakKiB = 0;
};

// Peak resident memory of a finished child, from its /proc entry while it still runs.
long readPeak(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

Run startOnce(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    Run run;
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return run;
    QByteArray out;
    while (!out.contains("painted") && timer.elapsed() < 30000) {
        if (!process.waitForReadyRead(30000))
            break;
        out += process.readAllStandardOutput();
    }
    if (out.contains("painted")) {
        run.ms = double(timer.nsecsElapsed()) / 1e6;
        run.peakKiB = readPeak(process.processId());
    }
    process.kill();
    process.waitForFinished(5000);
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QTemporaryDir home;
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VELTO_LIBRARY_DIR));
    environment.remove(QStringLiteral("VELTO_API_BASE_URL"));
    QProcessEnvironment appEnvironment = environment;
    appEnvironment.insert(QStringLiteral("VELTO_BENCH_FIRST_PAINT"), QStringLiteral("1"));

    std::vector<double> appTimes, minimalTimes;
    long appPeak = 0, minimalPeak = 0;
    // One warm-up of each so both start from a warm page cache.
    (void) startOnce(QStringLiteral(VELTO_APP_BINARY), appEnvironment);
    (void) startOnce(QStringLiteral(VELTO_MINIMAL_BINARY), environment);
    for (int i = 0; i < runs; ++i) {
        const Run minimal = startOnce(QStringLiteral(VELTO_MINIMAL_BINARY), environment);
        const Run shell = startOnce(QStringLiteral(VELTO_APP_BINARY), appEnvironment);
        if (minimal.ms >= 0)
            minimalTimes.push_back(minimal.ms);
        if (shell.ms >= 0)
            appTimes.push_back(shell.ms);
        minimalPeak = std::max(minimalPeak, minimal.peakKiB);
        appPeak = std::max(appPeak, shell.peakKiB);
    }
    const double appMs = median(appTimes);
    const double minimalMs = median(minimalTimes);
    std::printf("process start to first paint, median of %d runs\n", runs);
    std::printf("  sign-in page (velto_dashboard): %8.1f ms  peak %6.1f MiB  (%zu runs painted)\n", appMs,
                appPeak / 1024.0, appTimes.size());
    std::printf("  minimal Qt window (baseline):   %8.1f ms  peak %6.1f MiB\n", minimalMs, minimalPeak / 1024.0);
    if (appMs > 0 && minimalMs > 0)
        std::printf("  ratio: %.2fx\n", appMs / minimalMs);
    return appTimes.empty() ? 1 : 0;
}
