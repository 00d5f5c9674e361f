// The bookings timeline of one day: 60 active tables and 300 bookings of the noon-to-midnight
// window, each on one table. Timed per frame: the lanes and the blocks' places laid out and the
// whole timeline painted into an image, bare and in its card. The baseline draws the same blocks
// (rounded, bordered, filled in their looks' colours) with our own rasteriser into an image of the
// same size. Target: at most 2× the baseline.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "bookings/timeline.h"

#include "platform/charts/raster.h"

#include "design/theme.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace velto;
using namespace velto::bookings;

namespace {

// The rows' printed targets; a miss fails the program.
velto::bench::Targets g_targets("bookings_timeline");

constexpr int kTables = 60;
constexpr int kBookings = 300;
constexpr std::int64_t kMidnight = 1'778'536'800'000; // a day's local midnight
const DayWindow kWindow{720, 1440};

using velto::bench::medianOf;

QList<api::FloorTable> tables()
{
    QList<api::FloorTable> list;
    for (int i = 0; i < kTables; ++i) {
        api::FloorTable table;
        table.id = QStringLiteral("t%1").arg(i);
        table.label = QStringLiteral("T%1").arg(i + 1);
        table.seats = 2 + i % 6;
        table.isActive = true;
        list.append(table);
    }
    return list;
}

QList<api::BookingView> bookingsOfTheDay()
{
    QList<api::BookingView> list;
    for (int i = 0; i < kBookings; ++i) {
        api::BookingView booking;
        booking.id = QStringLiteral("k%1").arg(i);
        booking.guestName = QStringLiteral("Guest %1").arg(i);
        booking.partySize = 2 + i % 5;
        booking.status = i % 3 ? QStringLiteral("confirmed") : QStringLiteral("seated");
        const std::int64_t start = kMidnight + (720 + (i * 37) % 600) * 60000LL;
        booking.startsAt = api::ApiDateTime(std::chrono::milliseconds(start));
        booking.endsAt = api::ApiDateTime(std::chrono::milliseconds(start + 90 * 60000LL));
        booking.heldFrom = booking.startsAt;
        booking.tableIds = {QStringLiteral("t%1").arg(i % kTables)};
        list.append(booking);
    }
    return list;
}

BookingsTimeline::Spec specFor(const QList<api::FloorTable> &active,
                               const QList<api::BookingView> &bookings)
{
    BookingsTimeline::Spec spec;
    spec.window = kWindow;
    spec.lanes = timelineLanes(active, bookings, QStringLiteral("Needs a table"));
    spec.ticks = hourTicks(kWindow);
    spec.tableHeader = QStringLiteral("Table");
    spec.hourLabel
        = [](int hour) { return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')); };
    spec.span = [](const api::BookingView &booking) {
        return timelineSpanFrom(kMidnight, epochMs(booking.startsAt), epochMs(booking.endsAt),
                                kWindow);
    };
    spec.held = [](const api::BookingView &) { return false; };
    return spec;
}

double g_baseline = 0;

// A block as the timeline shows it: where it stands and the colours of its look.
struct BareBlock
{
    QRectF rect;
    QColor fill;
    QColor border;
};
std::vector<BareBlock> g_blocks;

void BM_BareRectangles(benchmark::State &state)
{
    BookingsTimeline timeline;
    timeline.setSpec(specFor(tables(), bookingsOfTheDay()));
    timeline.resize(1400, timeline.sizeHint().height());
    const design::VeltoColors &colors = design::VeltoTheme::of(&timeline).colors();
    for (const TimelineBlock &block : timeline.blocks()) {
        const bool seated = block.booking->status == QLatin1String("seated");
        g_blocks.push_back({block.rect, seated ? colors.surfaceMuted : colors.surface,
                            seated ? design::withAlpha(colors.text, 0.3) : colors.border});
    }
    QImage frame(timeline.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        for (const BareBlock &block : g_blocks)
            platform::charts::rasterRoundedRect(frame, block.rect.adjusted(0.5, 0.5, -0.5, -0.5), 6,
                                                block.fill, block.border, 1, frame.rect());
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    g_baseline = medianOf(frames);
    state.counters["median_ms"] = g_baseline;
    std::printf("bookings_timeline %zu blocks as rasterised rounded rectangles (baseline): median "
                "%.2f ms\n",
                g_blocks.size(), g_baseline);
}
BENCHMARK(BM_BareRectangles)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_TimelineFrame(benchmark::State &state)
{
    const QList<api::FloorTable> active = tables();
    const QList<api::BookingView> bookings = bookingsOfTheDay();
    BookingsTimeline timeline;
    timeline.setSpec(specFor(active, bookings));
    timeline.resize(1400, timeline.sizeHint().height());
    QImage frame(timeline.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        timeline.setSpec(specFor(active, bookings));
        frame.fill(Qt::white);
        // The frame's fill is the background on both sides: render paints no second one.
        timeline.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    const double median = medianOf(frames);
    state.counters["median_ms"] = median;
    std::printf("bookings_timeline 60 tables, 300 bookings, layout and paint: median %.2f ms "
                "(baseline %.2f, %.2fx; target <= 2x)\n",
                median, g_baseline, g_baseline > 0 ? median / g_baseline : 0.0);
    if (g_baseline > 0)
        g_targets.hold(median / g_baseline <= 2, "layout and paint");
}
BENCHMARK(BM_TimelineFrame)->Iterations(200)->Unit(benchmark::kMillisecond);

// The same in the page's frame: the kit's card, the sideways scroll, and the drawing kept inside
// the card's border and corners.
void BM_TimelineInItsCard(benchmark::State &state)
{
    const QList<api::FloorTable> active = tables();
    const QList<api::BookingView> bookings = bookingsOfTheDay();
    TimelineView view;
    view.timeline()->setSpec(specFor(active, bookings));
    view.resize(1400, view.sizeHint().height());
    view.show();
    QCoreApplication::processEvents();
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        view.timeline()->setSpec(specFor(active, bookings));
        frame.fill(Qt::white);
        view.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    const double median = medianOf(frames);
    state.counters["median_ms"] = median;
    std::printf("bookings_timeline in its card, layout and paint: median %.2f ms (baseline %.2f, "
                "%.2fx)\n",
                median, g_baseline, g_baseline > 0 ? median / g_baseline : 0.0);
}
BENCHMARK(BM_TimelineInItsCard)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    const int checks = velto::bench::runBenchmarks(argc, argv);
    return checks != 0 ? checks : g_targets.exitCode();
}
