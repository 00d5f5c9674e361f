// Starts the dashboard on the demo service several times in each language, under a virtual X
// server of its own with a window manager, the window active and holding the input focus as a
// user's is; each run signs in as the owner, stays ten seconds on home, then opens every page of
// the route table in turn (the ten pages of earlier tours first, in their order: orders, menu
// items, schedule, floor, bookings, customers, pricing, the operations and financial reports,
// payroll; then every other route without a part of its path to fill in, under its path), each
// left to settle. VELTO_BENCH_TOUR (comma-separated paths) tours only those. The app's own watch on
// its event loop says, for each page, the UI thread's longest busy run (from the loop waking to
// its next wait; turns the loop goes on to without waiting, a zero timer's, are one run with the
// turn before), how many runs passed a frame's 16 ms and how long from the click to the end of the
// window's first frame after it; and the share of a core the process took while left on home.
// Prints the median (min-max) over the runs of each language beside the targets: no busy run over
// 16 ms, idle at most 0.5 % of a core. A run that does not finish its tour, whose window was not
// focused or that spoke another language fails the benchmark.
#include "common/benchmarks.h"
#include "launch.h"
#include "virtual_display.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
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
    std::vector<double> idle;
    int toured = 0;
    int unfocused = 0;
};

struct Language
{
    const char *code; // as the app names the language it painted in
    const char *locale;
};

constexpr std::array kLanguages{Language{"en", "en_US.UTF-8"}, Language{"ar", "ar_EG.UTF-8"}};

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

QProcessEnvironment inLanguage(QProcessEnvironment environment, const Language &language)
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(language.locale));
    return environment;
}

// Reads one tour's lines into `tour`, the pages in the order they came into `order`.
void readLine(const QList<QByteArray> &parts, Tour &tour, std::vector<QString> &order,
              bool &focused)
{
    if (parts.size() == 4 && parts[0] == "busy") {
        const QString step = QString::fromLatin1(parts[1]);
        // The turns between one page's settling and the next page's open are not a page.
        if (step == QStringLiteral("between") || step == QStringLiteral("signin"))
            return;
        if (std::find(order.begin(), order.end(), step) == order.end())
            order.push_back(step);
        tour.pages[step].longest.push_back(parts[2].toDouble());
        tour.pages[step].overFrame.push_back(parts[3].toDouble());
    } else if (parts.size() == 3 && parts[0] == "change" && parts[2].toDouble() >= 0) {
        tour.pages[QString::fromLatin1(parts[1])].firstChange.push_back(parts[2].toDouble());
    } else if (parts.size() == 3 && parts[0] == "idle") {
        tour.idle.push_back(parts[2].toDouble());
    } else if (parts.size() == 2 && parts[0] == "focus") {
        focused = parts[1] == "1";
    }
}

// One run of the app's page tour: its lines until "painted <language>"; whether it toured the
// pages in the language asked for.
bool tourOnce(const QString &program, const QProcessEnvironment &environment,
              const Language &language, Tour &tour, std::vector<QString> &order)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(velto::bench::withHome(environment, home.path()));
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return false;
    QByteArray out;
    qsizetype read = 0;
    bool focused = false;
    std::optional<QByteArray> painted;
    while (!painted && process.waitForReadyRead(90000)) {
        out += process.readAllStandardOutput();
        for (qsizetype end = out.indexOf('\n', read); end >= 0; end = out.indexOf('\n', read)) {
            const QList<QByteArray> parts = out.mid(read, end - read).trimmed().split(' ');
            read = end + 1;
            if (parts.value(0) == "painted")
                painted = parts.value(1);
            else
                readLine(parts, tour, order, focused);
        }
    }
    process.kill();
    process.waitForFinished(5000);
    tour.unfocused += focused ? 0 : 1;
    const bool toured = painted && *painted == language.code && focused;
    if (!toured)
        std::fprintf(stderr, "a run in %s %s; its last words:\n%s\n", language.code,
                     !painted   ? "did not finish its tour"
                     : !focused ? "had a window without the input focus"
                                : "painted in another language",
                     process.readAllStandardError().right(2000).constData());
    tour.toured += toured ? 1 : 0;
    return toured;
}

QString pageCells(const std::vector<double> &values, const char *unit, int decimals)
{
    return values.empty() ? QStringLiteral("-") : spread(values, unit, decimals);
}

} // namespace

int main(int argc, char **argv)
{
    using namespace velto::bench;
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const VirtualDisplay display;
    if (!display.running()) {
        std::fprintf(stderr, "no virtual X server: %s\n", qPrintable(display.failure()));
        return 1;
    }
    QProcessEnvironment environment
        = display.on(launchEnvironment(QStringLiteral(VELTO_LIBRARY_DIR)));
    environment.insert(QStringLiteral("VELTO_BENCH_FIRST_PAINT"), QStringLiteral("pages"));
    const QString program = besideProgram(QStringLiteral(VELTO_APP_BINARY));
    std::array<Tour, kLanguages.size()> tours;
    std::vector<QString> order;
    bool all = true;
    // The languages take turns, so both meet the machine as it is at the time.
    for (int i = 0; i < runs; ++i)
        for (std::size_t l = 0; l < kLanguages.size(); ++l)
            all = tourOnce(program, inLanguage(environment, kLanguages[l]), kLanguages[l], tours[l],
                           order)
                  && all;

    std::printf("page opens on the demo service under X (%s, %s, the window focused), median "
                "(min-max) of %d runs in each language (%d and %d toured)\n",
                qPrintable(display.display()),
                display.windowManager().isEmpty() ? "no window manager"
                                                  : qPrintable(display.windowManager()),
                runs, tours[0].toured, tours[1].toured);
    std::printf("  %-28s %-24s %-24s %-10s %-10s %-22s %s\n", "page", "longest busy run, en",
                "longest busy run, ar", "past 16, en", "past 16, ar", "first change, en",
                "first change, ar");
    velto::bench::Targets targets("page_opens");
    std::array<int, kLanguages.size()> over{};
    for (const QString &step : order) {
        const PageFigures &en = tours[0].pages[step];
        const PageFigures &ar = tours[1].pages[step];
        // Home comes by signing in, which the home-start benchmark times.
        std::printf("  %-28s %-24s %-24s %-10s %-10s %-22s %s\n", qPrintable(step),
                    qPrintable(pageCells(en.longest, " ms", 1)),
                    qPrintable(pageCells(ar.longest, " ms", 1)),
                    qPrintable(pageCells(en.overFrame, "", 0)),
                    qPrintable(pageCells(ar.overFrame, "", 0)),
                    qPrintable(pageCells(en.firstChange, " ms", 1)),
                    qPrintable(pageCells(ar.firstChange, " ms", 1)));
        for (std::size_t l = 0; l < kLanguages.size(); ++l) {
            const std::vector<double> &longest = tours[l].pages[step].longest;
            over[l] += std::any_of(longest.begin(), longest.end(),
                                   [](double ms) { return ms > kFrameMs; })
                           ? 1
                           : 0;
            const std::vector<double> &first = tours[l].pages[step].firstChange;
            const std::string row = step.toStdString() + ", " + kLanguages[l].code;
            targets.hold(std::none_of(longest.begin(), longest.end(),
                                      [](double ms) { return ms > kFrameMs; }),
                         row + ": a busy run over a frame");
            targets.hold(
                std::none_of(first.begin(), first.end(), [](double ms) { return ms > kFrameMs; }),
                row + ": the first screen change after a frame");
        }
    }
    std::printf("  target: no busy run over %.0f ms on the UI thread; the first screen change "
                "within %.0f ms of the click\n",
                kFrameMs, kFrameMs);
    std::printf("  pages with a run over %.0f ms: %d in en, %d in ar (of %zu)\n", kFrameMs, over[0],
                over[1], order.size());
    for (std::size_t l = 0; l < kLanguages.size(); ++l)
        std::printf("  idle on home over 10 s, %s: %s of a core (target <= %.1f %%)\n",
                    kLanguages[l].code, qPrintable(spread(tours[l].idle, " %", 2)),
                    kIdleTargetPercent);
    for (std::size_t l = 0; l < kLanguages.size(); ++l)
        if (!tours[l].idle.empty())
            targets.hold(velto::bench::median(tours[l].idle) <= kIdleTargetPercent,
                         std::string("idle on home, ") + kLanguages[l].code);
    return all && !order.empty() ? targets.exitCode() : 1;
}
