// Starts the dashboard on the demo service (fresh support folder, signed out) several times; each
// run says its resident and peak resident memory at the sign-in page, once the demo service has
// seeded, and after the owner has opened home, orders, menu items and the schedule, each settled.
// Prints the medians of each step and the growth from the step before, the minimal Qt window's
// peak beside them (the baseline), and the resident memory the demo seed's tables take when built
// alone in this process. Target: at most 110 MiB peak after the four pages.
#include "mock/seed.h"

#include "launch.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr double kTargetMiB = 110;

struct Step
{
    std::vector<double> resident;
    std::vector<double> peak;
};

long selfResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// One run of the app's page tour: its "memory <step> <resident> <peak>" lines until "painted".
bool tourOnce(const QString &program, const QProcessEnvironment &environment,
              std::map<QString, Step> &steps, std::vector<QString> &order)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(velto::bench::withHome(environment, home.path()));
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return false;
    QByteArray out;
    bool painted = false;
    while (!painted && process.waitForReadyRead(60000)) {
        out += process.readAllStandardOutput();
        painted = out.contains("painted");
    }
    process.kill();
    process.waitForFinished(5000);
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 4 || parts[0] != "memory")
            continue;
        const QString step = QString::fromLatin1(parts[1]);
        if (!steps.contains(step))
            order.push_back(step);
        steps[step].resident.push_back(parts[2].toDouble() / 1024);
        steps[step].peak.push_back(parts[3].toDouble() / 1024);
    }
    return painted;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace velto::bench;
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QProcessEnvironment environment = launchEnvironment(QStringLiteral(VELTO_LIBRARY_DIR));
    QProcessEnvironment appEnvironment = environment;
    appEnvironment.insert(QStringLiteral("VELTO_BENCH_FIRST_PAINT"), QStringLiteral("pages"));
    const QString program = besideProgram(QStringLiteral(VELTO_APP_BINARY));
    std::map<QString, Step> steps;
    std::vector<QString> order;
    int toured = 0;
    for (int i = 0; i < runs; ++i)
        toured += tourOnce(program, appEnvironment, steps, order) ? 1 : 0;

    std::vector<double> minimal;
    QProcessEnvironment minimalEnvironment = environment;
    minimalEnvironment.insert(QStringLiteral("VELTO_BENCH_FORM"), QStringLiteral("1"));
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        const StartRun run = startOnce(besideProgram(QStringLiteral(VELTO_MINIMAL_BINARY)),
                                       withHome(minimalEnvironment, home.path()), 30000);
        if (run.ms >= 0)
            minimal.push_back(run.peakKiB / 1024.0);
    }

    std::printf("resident memory of the dashboard on the demo service, median of %d runs (%d "
                "toured)\n",
                runs, toured);
    std::printf("  %-12s %10s %10s %10s\n", "step", "resident", "peak", "growth");
    double before = 0;
    double last = 0;
    for (const QString &step : order) {
        const double resident = median(steps[step].resident);
        last = median(steps[step].peak);
        std::printf("  %-12s %7.1f MiB %7.1f MiB %+7.1f MiB\n", qPrintable(step), resident, last,
                    resident - before);
        before = resident;
    }
    std::printf("  minimal Qt window (baseline): peak %.1f MiB\n", median(minimal));
    std::printf("  peak after the four pages: %.1f MiB (target <= %.0f MiB)\n", last, kTargetMiB);

    // What the demo service's tables hold: the seed built alone, as demo start-up builds it.
    const long empty = selfResidentKiB();
    const auto seed = velto::mock::MockSeed::startBuilding();
    const std::size_t orders = seed->orderCount();
    const std::vector<boost::json::object> rows = seed->orderRows();
    const std::size_t tills = seed->tills().size();
    const long built = selfResidentKiB();
    std::printf("  demo seed alone: %.1f MiB resident for %zu orders (%zu table rows) and %zu "
                "tills\n",
                (built - empty) / 1024.0, orders, rows.size(), tills);
    return toured == runs && !order.empty() ? 0 : 1;
}
