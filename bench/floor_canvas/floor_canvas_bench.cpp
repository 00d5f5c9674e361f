// The floor canvas of one branch: 300 tables of mixed shapes, sizes, tones, seats, chips and
// turns, all in view on a 1280 × 800 canvas. Timed per step: one pointer move of a drag of one
// table, through the geometry store, and the whole canvas painted into an image. The baseline
// stamps 300 table images drawn beforehand (each the size of the canvas's kept glyph of that
// table) where the tables stand, into an image of the same size. Target: at most 2.5× the baseline
// and under 8 ms.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "floor/canvas.h"
#include "floor/painter.h"

#include "floor/data/geometry.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace velto;
using namespace velto::floor;

namespace {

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

double g_baseline = 0;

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

// Each table's image, drawn once: a rounded body in the margin the canvas keeps around a glyph.
struct Stamp
{
    QImage image;
    QPointF at;
};

std::vector<Stamp> tableStamps(const FloorViewport &viewport, const QList<api::FloorTable> &tables)
{
    std::vector<Stamp> stamps;
    const double zoom = viewport.view().zoom;
    const double margin = FloorGlyphCache::kMargin * zoom;
    for (const api::FloorTable &table : tables) {
        // Turned tables stand in a box that holds them turned, as the canvas keeps them.
        const double angle = table.rotation * std::numbers::pi / 180.0;
        const double boxW = table.width * zoom + 2 * margin;
        const double boxH = table.height * zoom + 2 * margin;
        const QSize pixels(
            int(std::ceil(std::abs(boxW * std::cos(angle)) + std::abs(boxH * std::sin(angle)))) + 2,
            int(std::ceil(std::abs(boxW * std::sin(angle)) + std::abs(boxH * std::cos(angle))))
                + 2);
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF1, 0xF3, 0xF3));
        painter.translate(pixels.width() / 2.0, pixels.height() / 2.0);
        painter.rotate(table.rotation);
        painter.drawRoundedRect(QRectF(-table.width * zoom / 2, -table.height * zoom / 2,
                                       table.width * zoom, table.height * zoom),
                                5, 5);
        painter.end();
        const QPointF centre
            = viewport.toScreen(table.posX + table.width / 2.0, table.posY + table.height / 2.0);
        const QPointF at(std::round(centre.x() - pixels.width() / 2.0),
                         std::round(centre.y() - pixels.height() / 2.0));
        stamps.push_back({std::move(image), at});
    }
    return stamps;
}

void BM_StampedTables(benchmark::State &state)
{
    Scene scene;
    const std::vector<Stamp> stamps = tableStamps(scene.viewport, scene.tables);
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        QPainter painter(&frame);
        for (const Stamp &stamp : stamps)
            painter.drawImage(stamp.at, stamp.image);
        painter.end();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    g_baseline = medianOf(frames);
    state.counters["median_ms"] = g_baseline;
    std::printf("floor_canvas %d stamped table images (baseline): median %.2f ms\n", kTables,
                g_baseline);
}
BENCHMARK(BM_StampedTables)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State &state)
{
    Scene scene;
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    const api::FloorTable &dragged = scene.tables[42];
    const QPointF start = scene.viewport.toScreen(dragged.posX + dragged.width / 2,
                                                  dragged.posY + dragged.height / 2);
    scene.canvas->press(start, Qt::LeftButton, Qt::NoModifier);
    // The first frame draws every glyph once; the drag's frames reuse them.
    frame.fill(Qt::white);
    scene.canvas->render(&frame);
    std::vector<double> frames;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ++step;
        scene.canvas->move(start + QPointF(step % 40, (step * 3) % 25), Qt::NoModifier);
        frame.fill(Qt::white);
        scene.canvas->render(&frame);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    scene.canvas->release(Qt::NoModifier);
    const double median = medianOf(frames);
    state.counters["median_ms"] = median;
    std::printf("floor_canvas drag step with %d tables in view: median %.2f ms (baseline %.2f, "
                "%.2fx; target <= 2.5x and < 8 ms)\n",
                kTables, median, g_baseline, g_baseline > 0 ? median / g_baseline : 0.0);
}
BENCHMARK(BM_DragStep)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    return velto::bench::runBenchmarks(argc, argv);
}
