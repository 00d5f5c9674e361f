// Starts the dashboard on the demo service (fresh support folder, signed out), signs in as the
// owner persona and waits for the home page's revenue trend to paint; alternates with a minimal Qt
// window and prints both medians. Then builds the demo seed afresh several times and answers the
// home page's first reports from it, printing the medians of both.
#include "dashboard_mock/mock_seed.h"
#include "dashboard_mock/mock_seed_ids.h"
#include "dashboard_mock/mock_server.h"
#include "dashboard_mock_home/mock_home_handlers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace velto::mock;

struct Run
{
    double ms = -1;
    long peakKiB = 0;
};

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
    QTemporaryDir home;
    QProcessEnvironment own = environment;
    own.insert(QStringLiteral("HOME"), home.path());
    own.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    own.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    QProcess process;
    process.setProcessEnvironment(own);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    Run run;
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return run;
    QByteArray out;
    while (!out.contains("painted") && timer.elapsed() < 60000) {
        if (!process.waitForReadyRead(60000))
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

QCoro::Task<void> respondInto(MockServer *server, velto::api::ApiRequest request, std::optional<MockResponse> *out)
{
    QCoro::Task<MockResponse> task = server->respond(std::move(request));
    *out = co_await task;
}

int ask(MockServer &server, const QString &path)
{
    velto::api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = path;
    request.query.set(QStringLiteral("from"), {QStringLiteral("2026-09-08T00:00:00Z")});
    request.query.set(QStringLiteral("to"), {QStringLiteral("2026-10-08T07:00:00Z")});
    std::optional<MockResponse> out;
    respondInto(&server, std::move(request), &out);
    for (int round = 0; round < 20 && !out; ++round)
        QCoreApplication::processEvents();
    return out ? out->status : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VELTO_LIBRARY_DIR));
    environment.remove(QStringLiteral("VELTO_API_BASE_URL"));
    QProcessEnvironment appEnvironment = environment;
    appEnvironment.insert(QStringLiteral("VELTO_BENCH_FIRST_PAINT"), QStringLiteral("home"));

    std::vector<double> appTimes, minimalTimes;
    long appPeak = 0, minimalPeak = 0;
    (void) startOnce(QStringLiteral(VELTO_APP_BINARY), appEnvironment);
    (void) startOnce(QStringLiteral(VELTO_MINIMAL_BINARY), environment);
    for (int i = 0; i < runs; ++i) {
        const Run minimal = startOnce(QStringLiteral(VELTO_MINIMAL_BINARY), environment);
        const Run home = startOnce(QStringLiteral(VELTO_APP_BINARY), appEnvironment);
        if (minimal.ms >= 0)
            minimalTimes.push_back(minimal.ms);
        if (home.ms >= 0)
            appTimes.push_back(home.ms);
        minimalPeak = std::max(minimalPeak, minimal.peakKiB);
        appPeak = std::max(appPeak, home.peakKiB);
    }
    const double appMs = median(appTimes);
    const double minimalMs = median(minimalTimes);
    std::printf("process start to painted home page (demo service, owner sign-in), median of %d runs\n", runs);
    std::printf("  home page (velto_dashboard):  %8.1f ms  peak %6.1f MiB  (%zu runs painted)\n", appMs,
                appPeak / 1024.0, appTimes.size());
    std::printf("  minimal Qt window (baseline): %8.1f ms  peak %6.1f MiB\n", minimalMs, minimalPeak / 1024.0);
    if (appMs > 0 && minimalMs > 0)
        std::printf("  ratio: %.2fx\n", appMs / minimalMs);

    std::vector<double> seedTimes, answerTimes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        MockSeed seed;
        const std::size_t built = seed.orders().size() + seed.tills().size();
        seedTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (built == 0)
            return 1;
    }
    (void) MockSeed::instance().orders();
    const QString org = SeedIds::oakrunOrg();
    const QString all = QStringLiteral("00000000-0000-0000-0000-000000000000");
    for (int i = 0; i < runs; ++i) {
        auto context = std::make_shared<MockContext>();
        MockServer server(context);
        home::registerOverviewMocks(server, context->db());
        QElapsedTimer timer;
        timer.start();
        int failures = 0;
        for (const QString &path : {QStringLiteral("/reports/orgs/") + org + QStringLiteral("/comparison"),
                                    QStringLiteral("/reports/branches/") + all + QStringLiteral("/sales/timeseries"),
                                    QStringLiteral("/insights/branches/") + all + QStringLiteral("/margin-watch"),
                                    QStringLiteral("/reports/branches/") + all + QStringLiteral("/delivery-sales")})
            failures += ask(server, path) == 200 ? 0 : 1;
        answerTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (failures)
            std::printf("  %d home answers failed\n", failures);
    }
    std::printf("demo seed, median of %d runs\n", runs);
    std::printf("  build (thirty days of orders and tills): %8.1f ms\n", median(seedTimes));
    std::printf("  first home answers on a fresh service:   %8.1f ms  (comparison, series, margin watch, delivery)\n",
                median(answerTimes));
    return appTimes.empty() ? 1 : 0;
}
