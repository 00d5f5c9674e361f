// Starts the dashboard (signed out, its support folder made by the warm-up run) and a minimal Qt
// window several times each, alternating, and prints the median time from process start to the
// first painted sign-in page next to the minimal window's, with their peak memory.
#include "launch.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

int main(int argc, char **argv)
{
    using namespace velto::bench;
    QCoreApplication app(argc, argv);
    StartPlan plan;
    plan.runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir home;
    plan.minimalEnvironment
        = withHome(launchEnvironment(QStringLiteral(VELTO_LIBRARY_DIR)), home.path());
    plan.appEnvironment = plan.minimalEnvironment;
    plan.appEnvironment.insert(QStringLiteral("VELTO_BENCH_FIRST_PAINT"), QStringLiteral("1"));
    plan.app = besideProgram(QStringLiteral(VELTO_APP_BINARY));
    plan.minimal = besideProgram(QStringLiteral(VELTO_MINIMAL_BINARY));
    const StartComparison result = compareStarts(plan);
    printComparison("process start to first paint", "sign-in page (velto_dashboard):", result,
                    plan.runs);
    return result.appPainted == 0 ? 1 : 0;
}
