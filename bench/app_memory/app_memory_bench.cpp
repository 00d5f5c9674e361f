// Starts the dashboard on the demo service (fresh support folder, signed out) several times; each
// run says its resident and peak resident memory at the sign-in page, once the demo service has
// seeded, and after the owner has opened home, orders, menu items and the schedule, then floor,
// bookings, customers, pricing, the operations and financial reports and payroll, then every other
// page of the route table (those without a part of the path to fill in), each settled.
// Prints the medians of each step (the peak's lowest and highest run beside it) and the growth
// from the step before, the resident memory's anonymous, file-backed and shared parts as the app
// read them with its figures, the minimal Qt window's peak beside them (the baseline), the
// file-backed pages once toured by what they map (the binary's code and data apart, the largest
// other files by name) and the anonymous ones apart from the files' (the main heap, the other
// maps), and what the demo service's tables hold when it is set up alone in this process: each
// table's rows and the bytes its JSON or packed rows take. Targets: at most 105 MiB peak after the
// first four pages, 110 MiB after the eleven and after every page. The peak is the
// kernel's high-water mark of all resident pages: file-backed ones (the code and data of the
// program and its libraries as far as they were touched, in steps the page cache decides in part)
// count as anonymous ones do, so it varies by a MiB or two from run to run with what the page cache
// holds; the program's own code pages are printed per run beside it.
#include "common/benchmarks.h"
#include "mock/areas/demo_answers.h"
#include "mock/db.h"
#include "mock/packed_row.h"
#include "mock/registrar.h"
#include "mock/seed.h"
#include "mock/server.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include "launch.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr double kTargetFourMiB = 105;
constexpr double kTargetMiB = 110;

struct Step
{
    std::vector<double> resident;
    std::vector<double> peak;
    // The resident memory split as the app read it with its figures.
    std::vector<double> anonymous;
    std::vector<double> fileBacked;
    std::vector<double> shared;
};

// The file-backed pages the app holds once toured, by what they are mapped from (MiB).
struct FilePages
{
    std::vector<double> program;
    // The program's pages: its code, its read-only data as the file holds it (constants, the
    // bundled fonts, the relocation tables) and the pages relocation or the program wrote.
    std::vector<double> programCode;
    std::vector<double> programReadOnly;
    std::vector<double> programWritten;
    std::vector<double> nativeLibrary;
    std::vector<double> qt;
    std::vector<double> others;
    // The anonymous pages apart from the files': the main heap, and the other maps (the threads'
    // heaps, large blocks, stacks).
    std::vector<double> mainHeap;
    std::vector<double> otherAnonymous;
    // Each of the other files by its name, one figure a run (none for a run it was not mapped in).
    std::map<QByteArray, std::vector<double>> otherFiles;
};

// "Name: value kB" fields of a /proc file, in MiB.
std::map<QByteArray, double> procFields(const QString &path)
{
    std::map<QByteArray, double> fields;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fields;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.endsWith(" kB"))
            fields[line.left(colon)] = line.mid(colon + 1).chopped(3).trimmed().toDouble() / 1024;
    }
    return fields;
}

void addFilePages(qint64 pid, FilePages &pages)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    double program = 0;
    double code = 0;
    double readOnly = 0;
    double written = 0;
    double native = 0;
    double qt = 0;
    double others = 0;
    double heap = 0;
    double otherAnonymous = 0;
    std::map<QByteArray, double> otherFiles;
    QByteArray mapped;
    QByteArray permissions;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.isEmpty() || parts[0].isEmpty())
            continue;
        // A mapping's first line ("start-end perms offset device inode [path]"), then its fields.
        if (!parts[0].endsWith(':')) {
            mapped = parts.size() >= 6 ? parts[5] : QByteArray();
            permissions = parts.value(1);
        } else if (parts[0] == "Rss:" && !mapped.startsWith('/')) {
            const double mib = parts.value(1).toDouble() / 1024;
            if (mapped == "[heap]")
                heap += mib;
            else if (mapped.isEmpty() || mapped.startsWith("[stack") || mapped.startsWith("[anon"))
                otherAnonymous += mib;
        } else if (parts[0] == "Rss:") {
            const double mib = parts.value(1).toDouble() / 1024;
            if (mapped.endsWith("/velto_dashboard")) {
                program += mib;
                (permissions.contains('x') ? code : readOnly) += mib;
            } else if (mapped.contains("libvelto_native_dashboard")) {
                native += mib;
            } else if (mapped.contains("libQt6")) {
                qt += mib;
            } else {
                others += mib;
                otherFiles[mapped.mid(mapped.lastIndexOf('/') + 1)] += mib;
            }
        } else if (parts[0] == "Anonymous:" && mapped.endsWith("/velto_dashboard")
                   && !permissions.contains('x')) {
            // The loader's relocations and the program's writes made these pages private copies
            // (read-only again once relocated), no longer the file's.
            const double mib = parts.value(1).toDouble() / 1024;
            readOnly -= mib;
            written += mib;
        }
    }
    pages.program.push_back(program);
    pages.programCode.push_back(code);
    pages.programReadOnly.push_back(readOnly);
    pages.programWritten.push_back(written);
    for (const auto &[file, mib] : otherFiles)
        pages.otherFiles[file].push_back(mib);
    pages.nativeLibrary.push_back(native);
    pages.qt.push_back(qt);
    pages.others.push_back(others);
    pages.mainHeap.push_back(heap);
    pages.otherAnonymous.push_back(otherAnonymous);
}

// The other files holding the most, each its median over the runs (a run it was not mapped in
// counts as none), then the rest together.
void printOtherFiles(const FilePages &pages, int runs)
{
    std::vector<std::pair<double, QByteArray>> files;
    for (const auto &[file, perRun] : pages.otherFiles) {
        std::vector<double> all = perRun;
        all.resize(std::max<std::size_t>(all.size(), std::size_t(std::max(runs, 1))), 0);
        files.emplace_back(velto::bench::median(all), file);
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a > b; });
    constexpr std::size_t kShown = 8;
    std::printf("    the other files' largest:");
    double rest = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i < kShown)
            std::printf("%s %s %.1f", i ? "," : "", files[i].second.constData(), files[i].first);
        else
            rest += files[i].first;
    }
    std::printf("; %zu more %.1f MiB\n", files.size() > kShown ? files.size() - kShown : 0, rest);
}

// One run of the app's page tour: its "memory <step> <resident> <peak>" lines until "painted".
bool tourOnce(const QString &program, const QProcessEnvironment &environment,
              std::map<QString, Step> &steps, std::vector<QString> &order, FilePages &pages)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(velto::bench::withHome(environment, home.path()));
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return false;
    const QString status = QStringLiteral("/proc/%1/status").arg(process.processId());
    QByteArray out;
    qsizetype read = 0;
    bool painted = false;
    while (!painted && process.waitForReadyRead(60000)) {
        out += process.readAllStandardOutput();
        painted = out.contains("painted");
        for (qsizetype end = out.indexOf('\n', read); end >= 0; end = out.indexOf('\n', read)) {
            const QList<QByteArray> parts = out.mid(read, end - read).trimmed().split(' ');
            read = end + 1;
            if (parts.size() < 4 || parts[0] != "memory")
                continue;
            const QString step = QString::fromLatin1(parts[1]);
            if (!steps.contains(step))
                order.push_back(step);
            Step &at = steps[step];
            at.resident.push_back(parts[2].toDouble() / 1024);
            at.peak.push_back(parts[3].toDouble() / 1024);
            if (parts.size() >= 7) {
                at.anonymous.push_back(parts[4].toDouble() / 1024);
                at.fileBacked.push_back(parts[5].toDouble() / 1024);
                at.shared.push_back(parts[6].toDouble() / 1024);
                continue;
            }
            // An app that says only its two figures: read now, while the next page may be opening.
            const std::map<QByteArray, double> now = procFields(status);
            at.anonymous.push_back(now.contains("RssAnon") ? now.at("RssAnon") : 0);
            at.fileBacked.push_back(now.contains("RssFile") ? now.at("RssFile") : 0);
            at.shared.push_back(now.contains("RssShmem") ? now.at("RssShmem") : 0);
        }
    }
    if (painted)
        addFilePages(process.processId(), pages);
    process.kill();
    process.waitForFinished(5000);
    return painted;
}

// The bytes a JSON value takes beyond its own slot, as Boost.JSON lays it out: an object's table
// (a header, 40 bytes a key's slot, 4 more each past 18 slots) and its keys, an array's slots,
// a text past its 14 inline bytes. The allocator's own rounding and headers are left out. Taken
// by reference all the way down: a value made from an object would be a copy, sized to its keys.
constexpr std::size_t kTableHeader = 16;
std::size_t valueBytes(const boost::json::value &value);

std::size_t objectBytes(const boost::json::object &object)
{
    std::size_t bytes = 0;
    if (object.capacity() > 0)
        bytes += kTableHeader
                 + object.capacity()
                       * (sizeof(boost::json::key_value_pair)
                          + (object.capacity() > 18 ? sizeof(std::uint32_t) : 0));
    for (const boost::json::key_value_pair &entry : object)
        bytes += entry.key().size() + 1 + valueBytes(entry.value());
    return bytes;
}

std::size_t valueBytes(const boost::json::value &value)
{
    std::size_t bytes = 0;
    if (const boost::json::object *object = value.if_object()) {
        bytes += objectBytes(*object);
    } else if (const boost::json::array *array = value.if_array()) {
        if (array->capacity() > 0)
            bytes += kTableHeader + array->capacity() * sizeof(boost::json::value);
        for (const boost::json::value &element : *array)
            bytes += valueBytes(element);
    } else if (const boost::json::string *text = value.if_string()) {
        if (text->capacity() > 14)
            bytes += 8 + text->capacity() + 1;
    }
    return bytes;
}

// What the demo service's tables hold once set up as demo start-up sets it up (on its own seed,
// with the rules' local stand-ins): the largest tables, the rest together, and the heap in use.
void printDemoTables()
{
    using namespace velto;
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    const double heapBefore = heapInUse();
    auto server = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(
        mock::MockClock(), std::nullopt, mock::MockSeed::startBuilding()));
    mock::registerMockAreas(
        *server, mock::areaDemoAnswers(std::make_shared<state::testing::LocalTillPort>(),
                                       std::make_shared<state::testing::LocalCatalogPort>(),
                                       std::make_shared<state::testing::TzTimePort>(),
                                       std::make_shared<state::testing::LocalSulvanePort>()));
    // A route query runs the deferred set-up.
    (void)server->handles(QStringLiteral("GET"), QStringLiteral("/"));
    mock::MockDb &db = server->context().db();
    db.loadLazyTables();
    const double heapAfter = heapInUse();

    struct Held
    {
        QString name;
        std::size_t rows = 0;
        std::size_t bytes = 0;
    };
    std::vector<Held> tables;
    std::size_t rows = 0;
    std::size_t bytes = 0;
    std::size_t packedRows = 0;
    std::size_t packedBytes = 0;
    for (const QString &name : db.tableNames()) {
        Held held{name};
        // Read as held: rows() would unpack the packed ones.
        for (const mock::MockRow &row : db.table(name).liveRows())
            held.bytes += sizeof(boost::json::object) + objectBytes(*row);
        const auto [packedCount, packedSize] = db.table(name).packedRows();
        held.bytes += packedSize;
        packedRows += packedCount;
        packedBytes += packedSize;
        held.rows = db.table(name).length();
        rows += held.rows;
        bytes += held.bytes;
        tables.push_back(held);
    }
    std::sort(tables.begin(), tables.end(),
              [](const Held &a, const Held &b) { return a.bytes > b.bytes; });
    std::printf("  demo service set up alone: heap in use %+.1f MiB; its %zu tables hold %zu rows, "
                "%.1f MiB of JSON or packed rows:\n",
                (heapAfter - heapBefore) / (1 << 20), tables.size(), rows,
                double(bytes) / (1 << 20));
    constexpr std::size_t kShown = 8;
    std::size_t restRows = 0;
    std::size_t restBytes = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (i < kShown) {
            std::printf("    %-24s %7zu rows %7.2f MiB\n", qPrintable(tables[i].name),
                        tables[i].rows, double(tables[i].bytes) / (1 << 20));
        } else {
            restRows += tables[i].rows;
            restBytes += tables[i].bytes;
        }
    }
    std::printf("    %-24s %7zu rows %7.2f MiB\n", "(the other tables)", restRows,
                double(restBytes) / (1 << 20));

    const mock::MockPackedPools pools = mock::mockPackedPools();
    std::printf("  of which packed: %zu rows %.2f MiB; the texts and shapes packed rows share: "
                "%zu texts, %zu shapes, %.2f MiB\n",
                packedRows, double(packedBytes) / (1 << 20), pools.texts, pools.shapes,
                double(pools.bytes) / (1 << 20));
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
    FilePages pages;
    int toured = 0;
    for (int i = 0; i < runs; ++i)
        toured += tourOnce(program, appEnvironment, steps, order, pages) ? 1 : 0;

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
    std::printf("  %-28s %10s %22s %11s %11s %11s %9s\n", "step", "resident", "peak (min-max)",
                "growth", "anonymous", "file-backed", "shared");
    double before = 0;
    double last = 0;
    double afterFour = 0;
    double afterEleven = 0;
    const Step *fourth = nullptr;
    const Step *eleventh = nullptr;
    for (const QString &step : order) {
        const Step &at = steps[step];
        const double resident = median(at.resident);
        last = median(at.peak);
        if (step == QStringLiteral("payroll")) {
            afterEleven = last;
            eleventh = &at;
        }
        if (step == QStringLiteral("schedule")) {
            afterFour = last;
            fourth = &at;
        }
        const auto [low, high] = std::minmax_element(at.peak.begin(), at.peak.end());
        std::printf(
            "  %-28s %6.1f MiB %6.1f MiB (%5.1f-%5.1f) %+7.1f MiB %7.1f MiB %7.1f MiB %5.1f "
            "MiB\n",
            qPrintable(step), resident, last, *low, *high, resident - before, median(at.anonymous),
            median(at.fileBacked), median(at.shared));
        before = resident;
    }
    std::printf("  minimal Qt window (baseline): peak %.1f MiB\n", median(minimal));
    std::printf("  peak after home, orders, menu items and the schedule: %.1f MiB (target <= %.0f "
                "MiB); after the eleven pages: %.1f MiB (target <= %.0f MiB); after every page: "
                "%.1f MiB (target <= %.0f MiB)\n",
                afterFour, kTargetFourMiB, afterEleven, kTargetMiB, last, kTargetMiB);
    velto::bench::Targets targets("app_memory");
    targets.hold(afterFour <= kTargetFourMiB,
                 "peak after home, orders, menu items and the schedule");
    targets.hold(afterEleven <= kTargetMiB, "peak after the eleven pages");
    targets.hold(last <= kTargetMiB, "peak after every page");
    // Each run's two peaks beside its program's code pages: a run that paged in more of the code
    // peaks higher by about as much.
    if (fourth && eleventh) {
        std::printf("    each run's peaks after four and eleven pages, and its program's code "
                    "pages:");
        for (std::size_t run = 0; run < eleventh->peak.size(); ++run)
            std::printf("%s %.1f / %.1f / %.1f MiB", run ? ";" : "", fourth->peak.at(run),
                        eleventh->peak.at(run),
                        run < pages.programCode.size() ? pages.programCode[run] : 0.0);
        std::printf("\n");
    }
    if (!pages.program.empty()) {
        std::printf("  file-backed once toured: the app's own binary %.1f MiB, the native library "
                    "%.1f MiB, Qt %.1f MiB, other files %.1f MiB\n",
                    median(pages.program), median(pages.nativeLibrary), median(pages.qt),
                    median(pages.others));
        std::printf(
            "    the binary's: code %.1f MiB, read-only data %.1f MiB, relocated or written %.1f "
            "MiB\n",
            median(pages.programCode), median(pages.programReadOnly), median(pages.programWritten));
        printOtherFiles(pages, toured);
        std::printf("  anonymous once toured, apart from the files': the main heap %.1f MiB, other "
                    "maps %.1f MiB\n",
                    median(pages.mainHeap), median(pages.otherAnonymous));
    }

    printDemoTables();
    return toured == runs && !order.empty() ? targets.exitCode() : 1;
}
