// Starts the dashboard on the demo service several times; each run signs in as the owner, stays
// ten seconds on home, then opens every page of the route table in turn (the ten pages of earlier
// tours first, in their order: orders, menu items, schedule, floor, bookings, customers, pricing,
// the operations and financial reports, payroll; then every other route without a part of its
// path to fill in, under its path), each left to settle. VELTO_BENCH_TOUR (comma-separated paths)
// tours only those. The app's own watch on its event loop says, for each page, the UI thread's
// longest busy run (from the loop waking to its next wait; turns the loop goes on to without
// waiting, a zero timer's, are one run with the turn before), how many runs passed a frame's 16 ms
// and how long from the click to the end of the window's first frame after it; and the share of a
// core the process took while left on home. Prints the median (min-max) over the runs beside the
// targets: no busy run over 16 ms, idle at most 0.5 % of a core.
#include "launch.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr double kFrameMs = 16;
constexpr double kIdleTargetPercent = 0.5;

struct PageFigures
{
    std::vector<double> longest;
    std::vector<double> overFrame;
    std::vector<double> firstChange;
};

struct Tour
{
    std::map<QString, PageFigures> pages;
    std::vector<QString> order;
    std::vector<double> idle;
};

QString spread(const std::vector<double> &values, const char *unit, int decimals)
{
    if (values.empty())
        return QStringLiteral("none");
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1%4 (%2-%3)")
        .arg(velto::bench::median(values), 0, 'f', decimals)
        .arg(*low, 0, 'f', decimals)
        .arg(*high, 0, 'f', decimals)
        .arg(QString::fromLatin1(unit));
}

// One run of the app's page tour: its "busy" and "idle" lines until "painted".
bool tourOnce(const QString &program, const QProcessEnvironment &environment, Tour &tour)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(velto::bench::withHome(environment, home.path()));
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return false;
    QByteArray out;
    qsizetype read = 0;
    bool painted = false;
    while (!painted && process.waitForReadyRead(90000)) {
        out += process.readAllStandardOutput();
        painted = out.contains("painted");
        for (qsizetype end = out.indexOf('\n', read); end >= 0; end = out.indexOf('\n', read)) {
            const QList<QByteArray> parts = out.mid(read, end - read).trimmed().split(' ');
            read = end + 1;
            if (parts.size() == 4 && parts[0] == "busy") {
                const QString step = QString::fromLatin1(parts[1]);
                // The turns between one page's settling and the next page's open are not a page.
                if (step == QStringLiteral("between") || step == QStringLiteral("signin"))
                    continue;
                if (!tour.pages.contains(step))
                    tour.order.push_back(step);
                tour.pages[step].longest.push_back(parts[2].toDouble());
                tour.pages[step].overFrame.push_back(parts[3].toDouble());
            } else if (parts.size() == 3 && parts[0] == "change" && parts[2].toDouble() >= 0) {
                tour.pages[QString::fromLatin1(parts[1])].firstChange.push_back(
                    parts[2].toDouble());
            } else if (parts.size() == 3 && parts[0] == "idle") {
                tour.idle.push_back(parts[2].toDouble());
            }
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return painted;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace velto::bench;
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QProcessEnvironment environment = launchEnvironment(QStringLiteral(VELTO_LIBRARY_DIR));
    environment.insert(QStringLiteral("VELTO_BENCH_FIRST_PAINT"), QStringLiteral("pages"));
    const QString program = besideProgram(QStringLiteral(VELTO_APP_BINARY));
    Tour tour;
    int toured = 0;
    for (int i = 0; i < runs; ++i)
        toured += tourOnce(program, environment, tour) ? 1 : 0;

    std::printf("page opens on the demo service, %s, median (min-max) of %d runs (%d toured)\n",
                environment.contains(QStringLiteral("DISPLAY"))
                    ? qPrintable(QStringLiteral("X display ")
                                 + environment.value(QStringLiteral("DISPLAY")))
                    : qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))),
                runs, toured);
    std::printf("  %-28s %-26s %-18s %s\n", "page", "longest busy run", "runs past 16 ms",
                "first screen change");
    for (const QString &step : tour.order) {
        const PageFigures &page = tour.pages[step];
        // Home comes by signing in, which the home-start benchmark times.
        std::printf(
            "  %-28s %-26s %-18s %s\n", qPrintable(step),
            qPrintable(spread(page.longest, " ms", 1)), qPrintable(spread(page.overFrame, "", 0)),
            page.firstChange.empty() ? "-" : qPrintable(spread(page.firstChange, " ms", 1)));
    }
    std::printf("  target: no busy run over %.0f ms on the UI thread; the first screen change "
                "within %.0f ms of the click\n",
                kFrameMs, kFrameMs);
    std::printf("  idle on home over 10 s: %s of a core (target <= %.1f %%)\n",
                qPrintable(spread(tour.idle, " %", 2)), kIdleTargetPercent);
    return toured == runs && !tour.order.empty() ? 0 : 1;
}
