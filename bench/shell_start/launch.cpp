/*
 * Runs a program as a child process and turns what it prints, and when, into times. startOnce does
 * a single run, reading the child's output as it grows and stopping the child before it returns.
 * compareStarts calls it through startWithHome for each program in turn, gathers the times of
 * painted runs and reduces them to medians for printComparison. A time of -1 means "not seen"
 * throughout: it is kept out of the medians, and an empty series gives -1 again.
 */
#include "launch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace velto::bench {

namespace {

// Peak resident memory of a child, from its /proc entry while it still runs.
long readPeak(qint64 pid)
{
    // The result is in KiB, the kernel's unit here: "VmHWM:   51200 kB" loses its six-character
    // key, is trimmed and split at the space, and gives 51200. An entry that cannot be opened, or
    // has no such line, gives 0.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files in /proc report a size of 0, so the text is read whole and then split rather than read
    // line by line until atEnd().
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

StartRun startWithHome(const QString &program, const QProcessEnvironment &environment,
                       int timeoutMs, bool fresh)
{
    if (!fresh)
        return startOnce(program, environment, timeoutMs);
    // Overrides any home already in the environment. The folder is deleted when this function
    // returns, which is after startOnce has killed the child and waited for it.
    QTemporaryDir home;
    return startOnce(program, withHome(environment, home.path()), timeoutMs);
}

} // namespace

QString besideProgram(const QString &relative)
{
    // Needs the QCoreApplication to exist. From /opt/bench, "../app/run" becomes /opt/app/run; a
    // path that is already absolute is only cleaned.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relative));
}

QProcessEnvironment launchEnvironment(const QString &libraryDirFromProgram)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform or display the caller has set is kept; offscreen is only the fallback when
    // neither is there.
    if (!environment.contains(QStringLiteral("DISPLAY"))
        && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Replaces an inherited library path rather than adding to it.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), besideProgram(libraryDirFromProgram));
    environment.remove(QStringLiteral("VELTO_API_BASE_URL"));
    return environment;
}

QString dataHome(const QString &home)
{
    return home + QStringLiteral("/data");
}

QProcessEnvironment withHome(QProcessEnvironment environment, const QString &home)
{
    // The XDG folders are set as well as HOME because inherited values would win over it and lead
    // the child back to the user's own files. The folders are only named here, not created.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome(home));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    return environment;
}

StartRun startOnce(const QString &program, const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Standard error stays apart, so a log message there cannot be taken for one of the words
    // looked for below.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    StartRun run;
    QElapsedTimer timer;
    // Started before the process, so its creation is part of every time. The same clock also
    // bounds both waiting loops: timeoutMs covers the whole run, not each wait.
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return run;
    QByteArray out;
    // The whole "painted" line, which may name the language the screen speaks.
    const auto paintedLine = [&out]() -> std::optional<QByteArray> {
        // Without its newline the line counts as not yet there, so a language cut between two
        // reads is never returned. "painted ar\n" gives "ar"; "painted\n" gives an empty text,
        // which still counts as painted.
        const qsizetype at = out.indexOf("painted");
        const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at);
        if (end < 0)
            return std::nullopt;
        return out.mid(at + 7, end - at - 7).trimmed();
    };
    while (!paintedLine() && timer.elapsed() < timeoutMs) {
        // At least 1 ms, because time passes after the loop's check and a remainder of -1 would
        // mean waiting without limit.
        if (!process.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - timer.elapsed()))))
            break;
        out += process.readAllStandardOutput();
        // Only the first sighting is timed; the output accumulates, so the words stay in it for
        // later reads.
        if (run.signInMs < 0 && out.contains("signing in"))
            run.signInMs = double(timer.nsecsElapsed()) / 1e6;
    }
    if (const auto painted = paintedLine()) {
        run.ms = double(timer.nsecsElapsed()) / 1e6;
        // Must come before the kill below, while the process still has its /proc entry.
        run.peakKiB = readPeak(process.processId());
        run.language = QString::fromUtf8(*painted);
        // The sign-in form then says when it is past its entrance.
        if (environment.value(QStringLiteral("VELTO_BENCH_FIRST_PAINT")) == u"form") {
            while (!out.contains("entered") && timer.elapsed() < timeoutMs) {
                if (!process.waitForReadyRead(
                        int(std::max<qint64>(1, timeoutMs - timer.elapsed()))))
                    break;
                out += process.readAllStandardOutput();
            }
            if (out.contains("entered"))
                run.enteredMs = double(timer.nsecsElapsed()) / 1e6;
        }
    }
    // The child is ended whether it painted or not, and waited for, so it does not compete with
    // the next run.
    process.kill();
    process.waitForFinished(5000);
    return run;
}

double median(std::vector<double> values)
{
    // For an even count this takes the upper of the two middle values: {4, 1, 3, 2} gives 3.
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

StartComparison compareStarts(const StartPlan &plan)
{
    std::vector<double> appTimes, minimalTimes, otherMinimalTimes, signInTimes, enteredTimes;
    StartComparison result;
    // One warm-up of each so all start from a warm page cache.
    (void)startWithHome(plan.app, plan.appEnvironment, plan.timeoutMs, plan.freshHomeEachRun);
    (void)startWithHome(plan.minimal, plan.minimalEnvironment, plan.timeoutMs,
                        plan.freshHomeEachRun);
    if (plan.otherMinimalEnvironment)
        (void)startWithHome(plan.minimal, *plan.otherMinimalEnvironment, plan.timeoutMs,
                            plan.freshHomeEachRun);
    for (int i = 0; i < plan.runs; ++i) {
        // Every round starts each program once, so a machine that slows down over time affects all
        // the series alike.
        if (plan.otherMinimalEnvironment) {
            const StartRun other = startWithHome(plan.minimal, *plan.otherMinimalEnvironment,
                                                 plan.timeoutMs, plan.freshHomeEachRun);
            if (other.ms >= 0)
                otherMinimalTimes.push_back(other.ms);
        }
        const StartRun minimal = startWithHome(plan.minimal, plan.minimalEnvironment,
                                               plan.timeoutMs, plan.freshHomeEachRun);
        const StartRun app
            = startWithHome(plan.app, plan.appEnvironment, plan.timeoutMs, plan.freshHomeEachRun);
        if (minimal.ms >= 0)
            minimalTimes.push_back(minimal.ms);
        if (app.ms >= 0) {
            appTimes.push_back(app.ms);
            // A painted run that named no language adds an empty entry, also once.
            if (!result.appLanguages.contains(app.language))
                result.appLanguages.push_back(app.language);
        }
        if (app.enteredMs >= 0)
            enteredTimes.push_back(app.enteredMs);
        // Subtracted within each run before the median is taken: painted at 420 ms and signing in
        // at 150 ms gives 270.
        if (app.ms >= 0 && app.signInMs >= 0)
            signInTimes.push_back(app.ms - app.signInMs);
        // Peaks are the highest over the runs, not medians, so a reading of 0 changes nothing.
        result.minimalPeakKiB = std::max(result.minimalPeakKiB, minimal.peakKiB);
        result.appPeakKiB = std::max(result.appPeakKiB, app.peakKiB);
    }
    result.appMs = median(appTimes);
    result.minimalMs = median(minimalTimes);
    result.otherMinimalMs = median(otherMinimalTimes);
    result.appPainted = appTimes.size();
    result.appSignInToPaintMs = median(signInTimes);
    result.appSignInToPaintRuns = signInTimes;
    result.appEnteredMs = median(enteredTimes);
    return result;
}

void printComparison(const char *title, const char *appLabel, const StartComparison &result,
                     int runs, const QString &otherMinimalLabel)
{
    std::printf("%s, median of %d runs\n", title, runs);
    std::printf("  %-30s %8.1f ms  peak %6.1f MiB  (%zu runs painted)\n", appLabel, result.appMs,
                result.appPeakKiB / 1024.0, result.appPainted);
    std::printf("  %-30s %8.1f ms  peak %6.1f MiB\n",
                "minimal Qt window (baseline):", result.minimalMs, result.minimalPeakKiB / 1024.0);
    if (result.appSignInToPaintMs >= 0)
        std::printf("  %-30s %8.1f ms\n",
                    "of which sign-in to painted:", result.appSignInToPaintMs);
    // Both must be positive, which rules out the -1 of a series without runs and a division by
    // zero.
    if (result.appMs > 0 && result.minimalMs > 0)
        std::printf("  ratio: %.2fx\n", result.appMs / result.minimalMs);
    if (result.appEnteredMs >= 0 && result.appMs > 0)
        std::printf("  %-30s %8.1f ms  (the entrance adds %.1f ms after the first full frame)\n",
                    "to the form past its entrance:", result.appEnteredMs,
                    result.appEnteredMs - result.appMs);
    if (result.otherMinimalMs > 0) {
        std::printf("  %-30s %8.1f ms\n", qPrintable(otherMinimalLabel), result.otherMinimalMs);
        if (result.appMs > 0)
            std::printf("  ratio to it: %.2fx\n", result.appMs / result.otherMinimalMs);
    }
}

} // namespace velto::bench
