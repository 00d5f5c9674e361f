// Start-up runs of the dashboard next to a minimal Qt window, shared by the start-up benchmarks:
// each run starts the program, waits for it to print "painted" and reads its peak memory.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace velto::bench {

struct StartRun
{
    double ms = -1;        // process start to "painted"; -1 when it never painted
    double signInMs = -1;  // process start to "signing in"; -1 when it did not sign in
    double enteredMs = -1; // process start to "entered" (the form past its entrance); -1: none
    long peakKiB = 0;
    QString language; // the language the app said it painted in; empty when it named none
};

struct StartComparison
{
    double appMs = -1;
    double minimalMs = -1;
    // The second baseline's median, when the plan has one; -1 otherwise.
    double otherMinimalMs = -1;
    long appPeakKiB = 0;
    long minimalPeakKiB = 0;
    std::size_t appPainted = 0;
    // Median of "entered" (the form past its entrance) over the runs that said it; -1 without any.
    double appEnteredMs = -1;
    // Median of "signing in" to "painted" over the runs that signed in; -1 without any.
    double appSignInToPaintMs = -1;
    // The languages the app's painted runs named, each once.
    QStringList appLanguages;
    // Each run's "signing in" to "painted", in run order, for its spread.
    std::vector<double> appSignInToPaintRuns;
};

// A path given relative to this program's folder, made absolute.
[[nodiscard]] QString besideProgram(const QString &relative);

// The programs' environment: offscreen without a display, the native library's folder (relative
// to this program) on the library path, and no service configured (the demo service).
[[nodiscard]] QProcessEnvironment launchEnvironment(const QString &libraryDirFromProgram);

// The XDG data folder withHome gives a program under `home`.
[[nodiscard]] QString dataHome(const QString &home);

// A private home (and XDG folders) under `home` in the environment.
[[nodiscard]] QProcessEnvironment withHome(QProcessEnvironment environment, const QString &home);

// Starts the program once and waits at most `timeoutMs` for its "painted" line.
[[nodiscard]] StartRun startOnce(const QString &program, const QProcessEnvironment &environment,
                                 int timeoutMs);

[[nodiscard]] double median(std::vector<double> values);

struct StartPlan
{
    QString app;
    QString minimal;
    QProcessEnvironment appEnvironment;
    QProcessEnvironment minimalEnvironment;
    // A second baseline, the minimal program in this environment, started beside the others.
    std::optional<QProcessEnvironment> otherMinimalEnvironment;
    QString otherMinimalLabel;
    int runs = 7;
    int timeoutMs = 30000;
    // A fresh home for every run (first start on a new machine) rather than one for all runs.
    bool freshHomeEachRun = false;
};

// One warm-up of each program, then `runs` alternating starts; the medians of each.
[[nodiscard]] StartComparison compareStarts(const StartPlan &plan);

// Prints the medians, their peak memory and the app's ratio to each baseline under the title.
void printComparison(const char *title, const char *appLabel, const StartComparison &result,
                     int runs, const QString &otherMinimalLabel = {});

} // namespace velto::bench
