// The floor canvas of one branch: 300 tables of mixed shapes, sizes, tones, seats, chips and
// turns, all in view on a 1280 × 800 canvas. Timed per step: one pointer move of a drag of one
// table, through the geometry store, and the whole canvas painted into an image. The baseline
// stamps the 300 tables' glyphs, drawn beforehand as the canvas keeps them, where the tables
// stand, into an image of the same size, timed in turn with the step. Target: at most 2× the
// baseline and under 8 ms.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "floor/canvas.h"
#include "floor/painter.h"

#include "floor/data/geometry.h"

#include "design/theme.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace velto;
using namespace velto::floor;

namespace {

// The rows' printed targets; a miss fails the program.
velto::bench::Targets g_targets("floor_canvas");

constexpr int kTables = 300;
const QSize kCanvas(1280, 800);

using velto::bench::medianOf;

QList<api::FloorTable> floorTables()
{
    QList<api::FloorTable> list;
    for (int i = 0; i < kTables; ++i) {
        api::FloorTable table;
        table.id = QStringLiteral("t%1").arg(i);
        table.label = QStringLiteral("T%1").arg(i + 1);
        table.seats = 2 + i % 7;
        table.shape = i % 3 == 0 ? QStringLiteral("circle") : QStringLiteral("rect");
        table.status = i % 7 == 0    ? QStringLiteral("seated")
                       : i % 11 == 0 ? QStringLiteral("dirty")
                                     : QStringLiteral("free");
        table.isActive = true;
        table.posX = (i % 20) * 130.0;
        table.posY = (i / 20) * 110.0;
        table.width = i % 3 == 0 ? 80 : 100;
        table.height = 80;
        table.rotation = i % 5 == 0 ? 30 : 0;
        list.append(table);
    }
    return list;
}

struct Scene
{
    FloorViewport viewport;
    std::shared_ptr<FloorGeometry> store;
    std::unique_ptr<FloorCanvas> canvas;
    QList<api::FloorTable> tables = floorTables();

    Scene()
    {
        FloorGeometry::Callbacks callbacks;
        callbacks.writeLayout
            = [](api::SaveLayoutRequest,
                 std::function<void(QList<api::FloorTable>, std::exception_ptr)>) {};
        callbacks.schedule
            = [](int, std::function<void()>) { return std::function<void()>([] {}); };
        store = FloorGeometry::create(QStringLiteral("b1"), std::move(callbacks));
        store->syncTables(std::make_shared<const QList<api::FloorTable>>(tables));
        FloorCanvas::Callbacks canvasCallbacks;
        canvasCallbacks.onGestureStart = [this] { store->beginGesture(); };
        canvasCallbacks.onGeometry = [this](std::vector<GeoItem> items) { store->setGeo(items); };
        canvas = std::make_unique<FloorCanvas>(viewport, std::move(canvasCallbacks));
        canvas->resize(kCanvas);
        viewport.layout(QSizeF(kCanvas));
        std::vector<GeoItem> items;
        for (const api::FloorTable &table : tables)
            items.push_back(GeoItem::of(table));
        viewport.fitTo(items, false);
        FloorCanvas::Inputs inputs;
        inputs.tables = tables;
        inputs.geoOf
            = [store = store](const api::FloorTable &table) { return store->geoOf(table); };
        for (int i = 0; i < kTables; i += 9)
            inputs.occupants.insert(tables[i].id, QStringLiteral("T-HL-%1").arg(i));
        for (int i = 4; i < kTables; i += 13)
            inputs.hints.insert(tables[i].id, BookingHint{true, QStringLiteral("Guest · 19:30")});
        inputs.selected = {tables[42].id};
        inputs.editing = true;
        inputs.seatsShort = QStringLiteral("seats");
        canvas->setInputs(std::move(inputs));
    }
};

// Each table's glyph, drawn once as the canvas keeps it, and where the canvas stamps it.
struct Stamp
{
    QImage image;
    QPointF at;
};

std::vector<Stamp> tableStamps(const FloorCanvas &canvas)
{
    const FloorScene scene = canvas.scene();
    FloorPaintStyle style;
    style.colors = design::VeltoTheme::of(&canvas).colors();
    style.seatsShort = QStringLiteral("seats");
    style.direction = canvas.layoutDirection();
    FloorGlyphCache cache;
    std::vector<Stamp> stamps;
    const FloorView &view = scene.view;
    for (const FloorTableVisual &visual : scene.visuals) {
        const QImage *image = cache.glyph(visual, style, view.zoom, 1);
        if (!image)
            continue;
        const GeoItem &g = visual.geo;
        const QPointF centre((g.x + g.w / 2 - view.x) * view.zoom,
                             (g.y + g.h / 2 - view.y) * view.zoom);
        const QPointF corner = centre - QPointF(image->width(), image->height()) / 2;
        stamps.push_back({*image, QPointF(std::round(corner.x()), std::round(corner.y()))});
    }
    return stamps;
}

// The two frames are timed in turn, step by step, so a machine busy with other work slows both
// alike and the ratio stays the product's own.
void BM_DragStep(benchmark::State &state)
{
    Scene scene;
    const std::vector<Stamp> stamps = tableStamps(*scene.canvas);
    QImage stamped(kCanvas, QImage::Format_ARGB32_Premultiplied);
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    const api::FloorTable &dragged = scene.tables[42];
    const QPointF start = scene.viewport.toScreen(dragged.posX + dragged.width / 2,
                                                  dragged.posY + dragged.height / 2);
    scene.canvas->press(start, Qt::LeftButton, Qt::NoModifier);
    // The first frame draws every glyph once; the drag's frames reuse them.
    frame.fill(Qt::white);
    scene.canvas->render(&frame);
    std::vector<double> baseline;
    std::vector<double> frames;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        stamped.fill(Qt::white);
        QPainter painter(&stamped);
        for (const Stamp &stamp : stamps)
            painter.drawImage(stamp.at, stamp.image);
        painter.end();
        baseline.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(stamped.bits());

        timer.restart();
        ++step;
        scene.canvas->move(start + QPointF(step % 40, (step * 3) % 25), Qt::NoModifier);
        frame.fill(Qt::white);
        scene.canvas->render(&frame);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    scene.canvas->release(Qt::NoModifier);
    const double base = medianOf(baseline);
    const double median = medianOf(frames);
    state.counters["median_ms"] = median;
    state.counters["baseline_ms"] = base;
    std::printf("floor_canvas %d stamped table images (baseline): median %.2f ms\n", kTables, base);
    std::printf("floor_canvas drag step with %d tables in view: median %.2f ms (baseline %.2f, "
                "%.2fx; target <= 2x and < 8 ms)\n",
                kTables, median, base, base > 0 ? median / base : 0.0);
    g_targets.hold(base > 0 && median / base <= 2 && median < 8, "drag step");
}
BENCHMARK(BM_DragStep)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    const int checks = velto::bench::runBenchmarks(argc, argv);
    return checks != 0 ? checks : g_targets.exitCode();
}
