// Builds a data table of 10,000 rows offscreen, paints it and scrolls it from top to bottom,
// reporting the time per painted frame and the memory the table added. One column holds a widget
// per row in view (a switch), recycled as the rows scroll.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "kit/controls.h"
#include "kit/table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace velto::kit;

namespace {

// The rows' printed targets; a miss fails the program.
velto::bench::Targets g_targets("kit_table");

constexpr int kRows = 10000;

// Reads the process's resident memory in KiB from Linux's /proc. The result is 0 when the file
// can't be opened or holds no VmRSS line, so callers get a number in every case.
long residentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

struct OrderRow
{
    QString number;
    QString customer;
    QString status;
    QString total;
    bool available = false;
};

// A shown window holding the table and its 10,000 rows. The constructor returns once the events
// pending after show() are processed, so a benchmark starts from a table that has been through its
// first round of events.
struct Fixture
{
    // Owns the table through Qt's parent link, so the raw table pointer below is valid only as
    // long as this window.
    std::unique_ptr<QWidget> window;
    DashDataTable *table = nullptr;
    std::shared_ptr<std::vector<OrderRow>> rows;

    Fixture()
    {
        rows = std::make_shared<std::vector<OrderRow>>();
        rows->reserve(kRows);
        // Values derive from the index alone, so each run builds the same table. Row 1000 is
        // "#101000", "Customer 23" (1000 - 977), "paid", "EGP 7000.00" and available, as 1000
        // divides by 4.
        for (int i = 0; i < kRows; ++i)
            rows->push_back({QStringLiteral("#%1").arg(100000 + i),
                             QStringLiteral("Customer %1").arg(i % 977), i % 3 ? "paid" : "open",
                             QStringLiteral("EGP %1.%2")
                                 .arg(i * 7 % 9000)
                                 .arg(i % 100, 2, 10, QLatin1Char('0')),
                             i % 4 == 0});
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        table = new DashDataTable(window.get());
        table->setGeometry(0, 0, 1280, 800);
        std::vector<DashColumn> columns(5);
        const char *keys[] = {"number", "customer", "status", "total", "available"};
        for (int c = 0; c < 5; ++c) {
            columns[c].key = keys[c];
            columns[c].label = keys[c];
        }
        // Each callback captures its own share of the rows. Members are destroyed in reverse
        // order, so the fixture's share goes before the window does; the callbacks' shares keep
        // the vector alive until the table is gone.
        auto r = rows;
        columns[0].value = [r](int i) { return (*r)[i].number; };
        columns[1].value = [r](int i) { return (*r)[i].customer; };
        columns[1].flex = 2;
        columns[2].value = [r](int i) { return (*r)[i].status; };
        columns[3].value = [r](int i) { return (*r)[i].total; };
        columns[3].numeric = true;
        columns[4].width = 96;
        columns[4].createCell = [](QWidget *parent) { return new DashSwitch(parent); };
        // A switch is reused for other rows as the table scrolls, so binding sets both its value
        // and its callback. A callback left from an earlier row would write the change to that
        // row's index. The cast holds because createCell makes nothing but DashSwitch for this
        // column.
        columns[4].bindCell = [r](QWidget *cell, int i, const DashCellContext &) {
            auto *toggle = static_cast<DashSwitch *>(cell);
            toggle->setValue((*r)[i].available);
            toggle->setOnChanged([r, i](bool on) { (*r)[i].available = on; });
        };
        table->setColumns(std::move(columns));
        table->setLoadMore(DashLoadMore{false, false, {}, {}});
        table->setOnRowTap([](int) {});
        // The number differs in every row (100000 + i), while customer names repeat after 977
        // rows, so it can tell rows apart.
        table->setRows(kRows, [r](int i) { return (*r)[i].number; });
        window->show();
        QApplication::processEvents();
    }
};

// Scrolls the grid a screen at a time and renders each frame into an image.
void BM_TableScrollFrames(benchmark::State &state)
{
    // Taken before the fixture exists, so the difference from the later reading covers the window,
    // the row strings and the grid's resize as well as the table itself.
    const long before = residentKiB();
    Fixture fixture;
    DashTableGrid *grid = fixture.table->grid();
    grid->resize(1280, 720);
    QApplication::processEvents();
    const long built = residentKiB();
    // Sized after the resize and its events, so the image matches the viewport that is rendered
    // into it.
    QImage frame(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = grid->verticalScrollBar();
    std::vector<double> frameMs;
    for (auto _ : state) {
        frameMs.clear();
        // Each step is half the viewport's height. A maximum of 1000 with a step of 300 gives
        // frames at 0, 300, 600 and 900. A maximum of 0 still gives one frame, so the statistics
        // below never index an empty vector.
        for (int value = 0; value <= bar->maximum(); value += grid->viewport()->height() / 2) {
            QElapsedTimer timer;
            timer.start();
            // Scrolling is inside the timed span, so work the table does in response to the new
            // position counts towards the frame.
            bar->setValue(value);
            frame.fill(Qt::transparent);
            grid->viewport()->render(&frame);
            frameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        benchmark::DoNotOptimize(frame.bits());
    }
    // Both figures are read by index from the sorted times: with 200 frames the median is entry
    // 100 and the p95 is entry 190. The times are those of the last pass, since each pass clears
    // the vector.
    std::sort(frameMs.begin(), frameMs.end());
    const double median = frameMs[frameMs.size() / 2];
    const double p95 = frameMs[frameMs.size() * 95 / 100];
    state.counters["frames"] = double(frameMs.size());
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["table_MiB"] = double(built - before) / 1024.0;
    state.counters["cell_widgets"] = double(grid->cellWidgetCount());
    std::printf("kit_table: %d rows, %zu frames, median %.2f ms (target < 8), p95 %.2f ms, "
                "table memory %.1f MiB (target < 50), %d cell widgets\n",
                kRows, frameMs.size(), median, p95, double(built - before) / 1024.0,
                grid->cellWidgetCount());
    g_targets.hold(median < 8, "scroll frames");
    g_targets.hold(double(built - before) / 1024.0 < 50, "table memory");
}
// One pass already yields a whole series of frames, and the memory figure needs a single build
// between its two readings.
BENCHMARK(BM_TableScrollFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// Builds the table (columns, keys, first layout) from nothing.
void BM_TableBuild(benchmark::State &state)
{
    for (auto _ : state) {
        // Construction and destruction both fall inside the loop, so the reported time also
        // includes making the row strings, showing the window and tearing it all down.
        Fixture fixture;
        benchmark::DoNotOptimize(fixture.table->shown().size());
    }
}
BENCHMARK(BM_TableBuild)->Iterations(3)->Unit(benchmark::kMillisecond);

// Searching all rows for a text.
void BM_TableSearch(benchmark::State &state)
{
    Fixture fixture;
    for (auto _ : state) {
        // Letter case aside, the text occurs in "Customer 97" and in "Customer 970" to "Customer
        // 976", which is 81 of the 10,000 rows.
        fixture.table->setQuery("customer 97");
        benchmark::DoNotOptimize(fixture.table->shown().size());
        // Clearing the query makes the next pass start from an empty one again. It is part of the
        // measured time.
        fixture.table->setQuery("");
    }
}
BENCHMARK(BM_TableSearch)->Unit(benchmark::kMillisecond);

// A header press sorting 5,000 rows by a money column and painting the first page, beside the
// same work done bare: a stable sort of the same keys taken out beforehand and the page's cells
// and headings drawn one text each. Each pair's frames alternate which goes first.
void BM_TableSortPress(benchmark::State &state)
{
    constexpr int kSorted = 5000;
    constexpr int kPage = 10;
    struct Line
    {
        QString item;
        QString branch;
        qint64 revenue = 0;
        QString revenueText;
    };
    auto lines = std::make_shared<std::vector<Line>>();
    for (int i = 0; i < kSorted; ++i) {
        // Amounts run from -200000 up to at most 3799999. The factor shares no divisor with
        // 4000000, so all 5,000 are distinct. Row 1 gives 7919 - 200000 = -192081, shown as
        // -1920.81 with the locale's grouping.
        const qint64 piastres = (i * 7919LL) % 4000000 - 200000;
        lines->push_back({QStringLiteral("Item %1").arg(i), QStringLiteral("Branch %1").arg(i % 7),
                          piastres,
                          QStringLiteral("EGP %L1").arg(double(piastres) / 100, 0, 'f', 2)});
    }
    QWidget window;
    window.resize(1280, 800);
    auto *table = new DashDataTable(&window);
    table->setGeometry(0, 0, 1280, 800);
    table->setPageSize(kPage);
    std::vector<DashColumn> columns(3);
    columns[0].key = "item";
    columns[0].label = "Item";
    columns[0].value = [lines](int i) { return (*lines)[std::size_t(i)].item; };
    columns[1].key = "branch";
    columns[1].label = "Branch";
    columns[1].value = [lines](int i) { return (*lines)[std::size_t(i)].branch; };
    columns[2].key = "revenue";
    columns[2].label = "Revenue";
    columns[2].numeric = true;
    columns[2].value = [lines](int i) { return (*lines)[std::size_t(i)].revenueText; };
    // Sorting goes by the number, since the formatted text would order by characters and put "EGP
    // 9.00" after "EGP 10.00". These amounts fit a double exactly.
    columns[2].sortKey
        = [lines](int i) { return DashSortKey(double((*lines)[std::size_t(i)].revenue)); };
    table->setColumns(std::move(columns));
    table->setRows(kSorted, {});
    window.show();
    QApplication::processEvents();
    DashTableGrid *grid = table->grid();
    QImage frame(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Pairs each key with its row index, so that the baseline can find a row's texts again after
    // sorting.
    std::vector<std::pair<double, int>> keys;
    for (int i = 0; i < kSorted; ++i)
        keys.emplace_back(double((*lines)[std::size_t(i)].revenue), i);
    const QFont font = grid->font();
    const QString headings[]
        = {QStringLiteral("ITEM"), QStringLiteral("BRANCH"), QStringLiteral("REVENUE")};
    std::vector<double> pressMs, bareMs;
    // Direction of the next baseline sort, flipped after each baseline frame so that ascending and
    // descending sorts both enter its median.
    bool descending = false;
    const auto press = [&] {
        // The press that returns to the rows' own order sorts nothing: it is not timed.
        if (table->sort() && table->sort()->order == DashSortOrder::Descending)
            table->pressHeader("revenue");
        QElapsedTimer timer;
        timer.start();
        table->pressHeader("revenue");
        frame.fill(Qt::white);
        // As a window paints it: the viewport over what is under it, without the fill of its
        // window background that render adds by default and a window never paints.
        grid->viewport()->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        pressMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    };
    const auto bare = [&] {
        QElapsedTimer timer;
        timer.start();
        // The copy keeps the keys in row order for the next frame. Sorting them in place would
        // hand later frames input that is already ordered.
        std::vector<std::pair<double, int>> order = keys;
        // Descending swaps the operands instead of negating the result, which keeps the comparison
        // strict, as stable_sort requires, and leaves equal keys in row order.
        std::stable_sort(order.begin(), order.end(), [descending](const auto &a, const auto &b) {
            return descending ? b.first < a.first : a.first < b.first;
        });
        frame.fill(Qt::white);
        QPainter painter(&frame);
        painter.setFont(font);
        // Three equal columns with 16 pixels of padding on each side: a 1200 pixel frame gives
        // columns of 400 and text boxes of 368.
        const double width = frame.width() / 3.0;
        // The headings are cells the press paints too.
        for (int c = 0; c < 3; ++c)
            painter.drawText(QRectF(c * width + 16, 0, width - 32, DashTableGrid::kHeaderHeight),
                             (c == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                             headings[c]);
        for (int row = 0; row < kPage; ++row) {
            // The sorted position leads back to the original row through the index stored beside
            // the key.
            const Line &line = (*lines)[std::size_t(order[std::size_t(row)].second)];
            const double y = DashTableGrid::kHeaderHeight + row * DashTableGrid::kRowPitch;
            const QString *cells[] = {&line.item, &line.branch, &line.revenueText};
            for (int c = 0; c < 3; ++c)
                painter.drawText(QRectF(c * width + 16, y, width - 32, DashTableGrid::kRowHeight),
                                 (c == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                                 *cells[c]);
        }
        // Ends painting before the clock is read, so that finishing the painter's work is part of
        // the frame.
        painter.end();
        descending = !descending;
        bareMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    };
    bool pressFirst = true;
    // The library's own time here spans both frames and the untimed press, so the reported medians
    // come from the timers inside the two lambdas.
    for (auto _ : state) {
        if (pressFirst) {
            press();
            bare();
        } else {
            bare();
            press();
        }
        pressFirst = !pressFirst;
    }
    const double median = velto::bench::medianOf(pressMs);
    const double baseline = velto::bench::medianOf(bareMs);
    state.counters["median_ms"] = median;
    state.counters["bare_median_ms"] = baseline;
    std::printf(
        "kit_table header press sorting %d rows by money, first page of %d painted: "
        "median %.2f ms; stable_sort of the keys and the page's cells and headings one text each "
        "(baseline) %.2f ms, %.2fx; target <= 1.5x\n",
        kSorted, kPage, median, baseline, baseline > 0 ? median / baseline : 0.0);
    // A baseline of zero counts as a miss and avoids the division. Otherwise 3.0 ms against 2.0 ms
    // is exactly 1.5 and still passes.
    g_targets.hold(baseline > 0 && median / baseline <= 1.5, "header press sorting");
}
BENCHMARK(BM_TableSortPress)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget is created, and the benchmarks create
    // theirs while they run.
    velto::bench::BenchWidgetApp app(argc, argv);
    const int checks = velto::bench::runBenchmarks(argc, argv);
    // A non-zero result from the run itself takes precedence; the targets decide the exit code
    // only when that result is zero.
    return checks != 0 ? checks : g_targets.exitCode();
}
