// Paints the kit's charts offscreen, one frame at a time: a line chart of 8 series × 365 days
// (smooth curves, filled areas, dashed grid, thinned labels, a selected day with its tooltip) and
// a donut of 12 slices with its legend. Target: under 4 ms per frame each. The line chart is
// measured twice: a frame of a new description (the first paint, an animation step, a resize)
// and a frame of the pointer moving over the chart, as the chart widget paints it (the layer
// under the selection drawn from its cache). Beside the new description's frame, in the same loop
// and frame for frame, the baseline rasterises the chart's own polylines alone (made once, no
// grid, titles or tooltip). The benchmark's own time of that case is the pair's.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "kit/chart_heatmap.h"
#include "kit/chart_scatter.h"
#include "kit/charts.h"

#include "platform/charts/painter.h"
#include "platform/charts/raster.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using namespace velto::kit;

namespace {

// The rows' printed targets; a miss fails the program.
velto::bench::Targets g_targets("kit_charts");

using velto::bench::medianOf;

// A year of daily sales per branch: a weekly rhythm, a slow trend and some noise.
std::vector<DashSeries> yearOfSeries(QWidget *context)
{
    std::vector<DashSeries> series;
    for (int s = 0; s < 8; ++s) {
        DashSeries one;
        one.name = QStringLiteral("Branch %1").arg(s + 1);
        one.color = dashSeriesColor(context, s);
        for (int d = 0; d < 365; ++d) {
            const double weekly = 1.0 + 0.25 * std::sin(d * 2 * M_PI / 7 + s);
            const double trend = 1.0 + d / 730.0;
            const double noise = 0.1 * std::sin(d * 12.9898 + s * 78.233);
            one.values.push_back(std::round(20000 * (1 + s * 0.15) * weekly * trend * (1 + noise)));
        }
        series.push_back(std::move(one));
    }
    return series;
}

// The line chart's description with a selected day, as the kit builds it.
velto::platform::charts::LineChartData yearDescription(DashLineChart &chart)
{
    chart.resize(1200, 256);
    QStringList labels;
    const QDate start(2025, 1, 1);
    for (int d = 0; d < 365; ++d)
        labels << start.addDays(d).toString("d MMM");
    chart.setData(labels, yearOfSeries(&chart));
    // A selected day, so the indicators and the tooltip are painted too.
    const auto description = chart.description();
    description.onTouch({velto::platform::charts::ChartTouchKind::Hover,
                         velto::platform::charts::ChartPointer::Mouse, QPointF()},
                        {{0, 200, 200, 0}});
    return chart.description();
}

namespace charts = velto::platform::charts;

// The baseline: the polylines the chart strokes (and fills under), in the image's pixels, made
// once; each of its frames rasterises them and nothing else.
class BareLines
{
public:
    BareLines(const charts::LineChartData &data, const QImage &frame)
        : m_plot(charts::linePlotRect(data, QRectF(frame.rect())))
    {
        for (const auto &line : data.lines)
            for (const auto &run : charts::lineRuns(line.spots))
                m_polylines.push_back({charts::lineRunPolygon(data, m_plot, line, run),
                                       line.areaColor, line.color, line.width});
    }
    void rasterise(QImage &frame) const
    {
        for (const Polyline &polyline : m_polylines) {
            if (polyline.area)
                charts::rasterFillUnder(frame, polyline.points, m_plot.bottom(), *polyline.area,
                                        frame.rect());
            charts::rasterStroke(frame, polyline.points, polyline.width, polyline.color,
                                 frame.rect());
        }
    }

private:
    struct Polyline
    {
        QPolygonF points;
        std::optional<QColor> area;
        QColor color;
        double width = 1;
    };
    QRectF m_plot;
    std::vector<Polyline> m_polylines;
};

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A frame of a new description and a frame of the baseline in turn, each timed on its own and
// each going first in turn, so that the two medians and their ratio come from the same moments.
void BM_LineChartFrame(benchmark::State &state)
{
    DashLineChart chart;
    const auto data = yearDescription(chart);
    QImage frame(chart.size(), QImage::Format_ARGB32_Premultiplied);
    const BareLines bare(data, frame);
    std::vector<double> frames, bareFrames;
    const auto paintFrame = [&] {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        QPainter painter(&frame);
        charts::paintLineChart(painter, QRectF(frame.rect()), data);
        painter.end();
        frames.push_back(elapsedMs(timer));
        benchmark::DoNotOptimize(frame.bits());
    };
    const auto bareFrame = [&] {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        bare.rasterise(frame);
        bareFrames.push_back(elapsedMs(timer));
        benchmark::DoNotOptimize(frame.bits());
    };
    bool paintFirst = true;
    for (auto _ : state) {
        if (paintFirst) {
            paintFrame();
            bareFrame();
        } else {
            bareFrame();
            paintFrame();
        }
        paintFirst = !paintFirst;
    }
    const double median = medianOf(frames);
    const double baseline = medianOf(bareFrames);
    state.counters["median_ms"] = median;
    state.counters["bare_median_ms"] = baseline;
    std::printf("kit_charts line 8x365 new description: median %.2f ms; its polylines rasterised "
                "alone (baseline) %.2f ms, %.2fx; target < 4 ms\n",
                median, baseline, baseline > 0 ? median / baseline : 0.0);
    g_targets.hold(median < 4, "line 8x365 new description");
}
BENCHMARK(BM_LineChartFrame)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_LineChartHoverFrame(benchmark::State &state)
{
    DashLineChart chart;
    yearDescription(chart);
    // The pointer crosses the chart: each frame selects another day.
    std::vector<velto::platform::charts::LineChartData> frames;
    for (int day = 0; day < 365; day += 7) {
        const auto description = chart.description();
        description.onTouch({velto::platform::charts::ChartTouchKind::Hover,
                             velto::platform::charts::ChartPointer::Mouse, QPointF()},
                            {{0, day, double(day), 0}});
        frames.push_back(chart.description());
    }
    velto::platform::charts::LineChartLayerCache layer;
    QImage frame(chart.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto &data = frames[next++ % frames.size()];
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        QPainter painter(&frame);
        layer.paint(painter, QRectF(frame.rect()), data);
        velto::platform::charts::paintLineChartSelection(painter, QRectF(frame.rect()), data);
        painter.end();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    const double median = medianOf(times);
    state.counters["median_ms"] = median;
    std::printf("kit_charts line 8x365 pointer moving: %zu frames, median %.2f ms (target < 4)\n",
                times.size(), median);
    g_targets.hold(median < 4, "line 8x365 pointer moving");
}
BENCHMARK(BM_LineChartHoverFrame)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_DonutFrame(benchmark::State &state)
{
    DashDonutChart donut;
    donut.setDiameter(200);
    donut.resize(560, 220);
    std::vector<DashSlice> slices;
    for (int i = 0; i < 12; ++i)
        slices.push_back(
            {QStringLiteral("Category %1").arg(i + 1), 1000.0 + 370 * i, std::nullopt});
    donut.setSlices(slices);
    donut.setCenter(QStringLiteral("EGP 48,240"), QStringLiteral("Sales"));
    donut.show();
    QApplication::processEvents();
    QImage frame(donut.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        donut.render(&frame);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    const double median = medianOf(frames);
    state.counters["median_ms"] = median;
    std::printf("kit_charts donut 12 slices with legend: %zu frames, median %.2f ms (target < 4)\n",
                frames.size(), median);
    g_targets.hold(median < 4, "donut 12 slices with legend");
}
BENCHMARK(BM_DonutFrame)->Iterations(200)->Unit(benchmark::kMillisecond);

// Runs two frame makers in turn, each going first in turn, and prints their medians side by side.
void pairFrames(benchmark::State &state, const std::function<void()> &chartFrame,
                const std::function<void()> &bareFrame, std::vector<double> &frames,
                std::vector<double> &bareFrames, const char *what, const char *baselineWhat)
{
    bool chartFirst = true;
    for (auto _ : state) {
        if (chartFirst) {
            chartFrame();
            bareFrame();
        } else {
            bareFrame();
            chartFrame();
        }
        chartFirst = !chartFirst;
    }
    const double median = medianOf(frames);
    const double baseline = medianOf(bareFrames);
    state.counters["median_ms"] = median;
    state.counters["bare_median_ms"] = baseline;
    std::printf("kit_charts %s: median %.3f ms; %s (baseline) %.3f ms, %.2fx; target <= 2x\n", what,
                median, baselineWhat, baseline, baseline > 0 ? median / baseline : 0.0);
    g_targets.hold(baseline > 0 && median / baseline <= 2, what);
}

// Orders by weekday and hour over 30 days: a lunch and a dinner peak, busier weekends.
void BM_HeatmapFrame(benchmark::State &state)
{
    DashHeatmap map;
    map.resize(1200, 200);
    const QStringList days{"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
    QStringList hours;
    for (int h = 0; h < 24; ++h)
        hours << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    std::vector<std::optional<double>> values;
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h) {
            const double lunch = std::exp(-std::pow((h - 13) / 2.0, 2));
            const double dinner = 1.4 * std::exp(-std::pow((h - 20) / 2.5, 2));
            values.push_back(h < 8 ? std::optional<double>()
                                   : std::round(40 * (lunch + dinner) * (d < 2 ? 1.3 : 1.0)));
        }
    map.setData(days, hours, values, dashSeriesColor(&map, 0));
    map.show();
    QApplication::processEvents();
    QImage frame(map.size(), QImage::Format_ARGB32_Premultiplied);
    // The baseline: the same cells, in the same colours, by the rounded-rectangle rasteriser.
    std::vector<std::pair<QRectF, QColor>> cells;
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h)
            cells.emplace_back(map.cellRect(d, h), map.cellColor(d, h));
    std::vector<double> frames, bareFrames;
    const auto chartFrame = [&] {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        map.render(&frame);
        frames.push_back(elapsedMs(timer));
        benchmark::DoNotOptimize(frame.bits());
    };
    const auto bareFrame = [&] {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        for (const auto &[rect, color] : cells)
            charts::rasterRoundedRect(frame, rect, 4, color, color, 0, frame.rect());
        bareFrames.push_back(elapsedMs(timer));
        benchmark::DoNotOptimize(frame.bits());
    };
    pairFrames(state, chartFrame, bareFrame, frames, bareFrames, "heatmap 7x24 with its labels",
               "the same cells by rasterRoundedRect");
}
BENCHMARK(BM_HeatmapFrame)->Iterations(400)->Unit(benchmark::kMillisecond);

// The margin quadrant of 160 item sizes in four classes, with its grid, axes and split lines.
void BM_QuadrantFrame(benchmark::State &state)
{
    DashScatterChart chart;
    chart.resize(900, 420);
    const std::vector<DashScatterClass> classes{{QColor("#178A4C"), DashShape::Star},
                                                {QColor("#2563C9"), DashShape::Square},
                                                {QColor("#BF5F07"), DashShape::Triangle},
                                                {QColor("#D0392C"), DashShape::Circle}};
    std::vector<DashScatterPoint> points;
    for (int i = 0; i < 160; ++i)
        points.push_back(
            {std::fmod(i * 7.31, 9.5) + 0.1, 400 + std::fmod(i * 131.7, 2600.0) - 500, i % 4});
    chart.setData(classes, points, 70.0 / 160, 1150);
    chart.setAxisLabels([](double x) { return QStringLiteral("%1%").arg(x, 0, 'f', 1); },
                        [](double y) { return QString::number(std::round(y / 100)); });
    chart.show();
    QApplication::processEvents();
    QImage frame(chart.size(), QImage::Format_ARGB32_Premultiplied);
    // The baseline: the same shapes at the same places, filled alone.
    std::vector<std::pair<QPainterPath, QColor>> shapes;
    for (const DashScatterPoint &point : chart.drawn())
        shapes.emplace_back(dashShapePath(classes[std::size_t(point.kind)].shape,
                                          chart.place(point.x, point.y),
                                          DashScatterChart::kPointRadius),
                            classes[std::size_t(point.kind)].color);
    std::vector<double> frames, bareFrames;
    const auto chartFrame = [&] {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        chart.render(&frame);
        frames.push_back(elapsedMs(timer));
        benchmark::DoNotOptimize(frame.bits());
    };
    const auto bareFrame = [&] {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const auto &[path, color] : shapes) {
            painter.setBrush(color);
            painter.drawPath(path);
        }
        painter.end();
        bareFrames.push_back(elapsedMs(timer));
        benchmark::DoNotOptimize(frame.bits());
    };
    pairFrames(state, chartFrame, bareFrame, frames, bareFrames,
               "quadrant 160 points with grid, axes and split lines",
               "the same shapes filled alone");
}
BENCHMARK(BM_QuadrantFrame)->Iterations(400)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    const int checks = velto::bench::runBenchmarks(argc, argv);
    return checks != 0 ? checks : g_targets.exitCode();
}
