// The branch plan builder's canvas on one plan of 300 pieces (100 device slots, 100 printers,
// 100 kitchen sections) and 600 links, on a 1280 × 800 canvas. Three figures, each printed
// beside its baseline:
//  - one step of a 200-step drag of one card: the pointer move through the canvas, the live move
//    of the plan, the dirty test against the saved plan and the moved card's links re-sampled;
//    beside the same moves written in place into flat arrays of plain structs with the same dirty
//    test (every position against the saved one) and the same re-sampling. Target: ≤ 3×. The
//    canvas's own share (the pointer move, the new plan taken in, the re-sampling) is printed
//    too: the rest is the plan's live move and its comparison with the saved plan. The same drag
//    then goes through the real editor (the builder on the demo service showing this plan, in a
//    shown window): from the canvas's input state machine, as its move event calls it, to all
//    the editor does with the step, beside the same baseline (target ≤ 3×); and from a mouse move
//    event that Qt makes and delivers, printed beside what Qt alone takes to deliver the same
//    event to a plain widget, which no code of the builder can shorten. The editor's drags come
//    after its window has painted, as a user's do, so whatever state a paint leaves the processor
//    in (Qt's AVX2 fills leave the vector registers' upper halves in use, which slows every plain
//    SSE instruction after them on some processors) is the step's to deal with.
//  - an offscreen paint at zoom 1 and at 0.1; beside the same cards filled and bordered with
//    rasterRoundedRect, the same cubic links with the same pens, the grid as one aliased
//    drawLines and each card's texts drawn from QStaticText prepared before timing. Target:
//    ≤ 2.5×. The baseline leaves out what the canvas leaves out, so that the two compare like
//    with like: cards and links off the canvas, and texts too small to read. Its links are
//    stroked as the canvas found fastest: each on its own (Qt takes seconds over one path of
//    hundreds of crossing curves), dashes cut beforehand and the contours that run left to right
//    stroked straight into the image.
//  - a hover hit test; beside the same box tests and point-to-segment distances over a flat array
//    of the link points sampled once, skipping as the canvas does every link whose samples' bounds
//    (made once with the samples), widened by the nearest distance found so far, miss the point,
//    and comparing squared distances, with a root only for a nearer link. Target: ≤ 1.5×.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "admin/builder/builder_editor.h"
#include "admin/builder/canvas/builder_canvas.h"
#include "admin/builder/canvas/link_routing.h"
#include "pages/testing/area_fixture.h"
#include "shell/services.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "platform/charts/raster.h"
#include "state/branch_plan/draft.h"
#include "state/branch_plan/edits.h"
#include "state/branch_plan/wire.h"

#include "mock/admin/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/providers.h"
#include "state/testing/fake_transport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>

#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velto;
using namespace velto::admin::builder;

namespace {

// The rows' printed targets; a miss fails the program.
velto::bench::Targets g_targets("branch_builder");

const QSize kCanvas(1280, 800);
constexpr int kPerKind = 100;
constexpr int kDragSteps = 200;

using velto::bench::medianOf;

QPointF gridSpot(int index)
{
    return {(index % 20) * 260.0, (index / 20) * 150.0};
}

// 67 receipt links, 25 host links, 200 shows and 308 prints links: 600.
state::BuilderPlan benchPlan()
{
    state::BuilderPlan plan;
    int spot = 0;
    for (int i = 0; i < kPerKind; ++i, ++spot) {
        state::BuilderDevice device;
        device.id = QStringLiteral("d%1").arg(i);
        device.kind = i % 3 == 0   ? QStringLiteral("pos")
                      : i % 3 == 1 ? QStringLiteral("waiter")
                                   : QStringLiteral("kitchen");
        device.name = QStringLiteral("Slot %1").arg(i + 1);
        if (i % 3 != 2)
            device.receiptPrinterId = QStringLiteral("p%1").arg(2 * (i % 50));
        std::tie(device.x, device.y) = std::pair(gridSpot(spot).x(), gridSpot(spot).y());
        plan.devices.append(device);
    }
    for (int i = 0; i < kPerKind; ++i, ++spot) {
        state::BuilderPrinter printer;
        printer.id = QStringLiteral("p%1").arg(i);
        printer.role = i % 2 == 0 ? QStringLiteral("receipt") : QStringLiteral("kitchen");
        printer.name = QStringLiteral("Printer %1").arg(i + 1);
        printer.connection = i % 4 == 1 ? QStringLiteral("usb") : QStringLiteral("network");
        if (i % 4 == 1)
            printer.hostDeviceId = QStringLiteral("d%1").arg(i);
        std::tie(printer.x, printer.y) = std::pair(gridSpot(spot).x(), gridSpot(spot).y());
        plan.printers.append(printer);
    }
    for (int i = 0; i < kPerKind; ++i, ++spot) {
        state::BuilderSection section;
        section.id = QStringLiteral("s%1").arg(i);
        section.name = QStringLiteral("Section %1").arg(i + 1);
        section.isDefault = i == 0;
        for (int k = 0; k < 2; ++k)
            section.screenIds.append(QStringLiteral("d%1").arg(3 * ((i + 11 * k) % 33) + 2));
        for (int k = 0; k < (i < 8 ? 4 : 3); ++k)
            section.printerIds.append(QStringLiteral("p%1").arg(2 * ((i + 7 * k) % 50) + 1));
        std::tie(section.x, section.y) = std::pair(gridSpot(spot).x(), gridSpot(spot).y());
        plan.sections.append(section);
    }
    return plan;
}

std::vector<PieceView> viewsOf(const state::BuilderPlan &plan)
{
    std::vector<PieceView> views;
    for (const state::PieceBox &box : state::boxesOf(plan)) {
        PieceView view;
        view.box = box;
        view.icon = box.key.startsWith(QLatin1String("printer")) ? QStringLiteral("printer")
                                                                 : QStringLiteral("monitor");
        view.title = box.key;
        view.subtitle = QStringLiteral("Network · 192.168.1.%1").arg(views.size() % 250);
        views.push_back(view);
    }
    return views;
}

// The canvas with the editor's part of a drag: the drag's undo step, a live move of the plan
// through the working copy, and its dirty test against the saved plan.
struct Scene
{
    state::BuilderViewport viewport;
    state::PlanDraft draft;
    state::PlanPtr plan;
    bool dirty = false;
    std::unique_ptr<BuilderCanvas> canvas;

    explicit Scene(double zoom)
    {
        draft.adopt(state::sharePlan(benchPlan()), 1);
        plan = draft.plan();
        BuilderCanvas::Callbacks callbacks;
        callbacks.onSelect = [this](QSet<QString> keys) { canvas->setSelected(keys); };
        callbacks.onGestureStart = [this] { draft.beginGesture(); };
        callbacks.onMove = [this](QHash<QString, QPointF> moves) {
            draft.liveMove(moves);
            plan = draft.plan();
            dirty = draft.dirty();
            canvas->setPlan(plan, moves);
        };
        canvas = std::make_unique<BuilderCanvas>(viewport, std::move(callbacks));
        canvas->resize(kCanvas);
        viewport.layout(QSizeF(kCanvas));
        canvas->setPieces(viewsOf(*plan));
        canvas->setPlan(plan);
        canvas->setEditing(true);
        viewport.fitTo(state::boxesOf(*plan));
        viewport.zoomBy(zoom / viewport.view().zoom);
    }
};

// The baseline's plain structs.
struct FlatBox
{
    double x, y, w, h;
};
struct FlatLink
{
    int from, to;
    LinkKind kind;
    std::array<QPointF, kLinkSamples> samples;
};
struct Flat
{
    std::vector<FlatBox> boxes, saved;
    std::vector<FlatLink> links;
    std::vector<std::vector<int>> linksOf; // box index → its links
};

Flat flatOf(const state::BuilderPlan &plan)
{
    Flat flat;
    QHash<QString, int> index;
    for (const state::PieceBox &box : state::boxesOf(plan)) {
        index.insert(box.key, int(flat.boxes.size()));
        flat.boxes.push_back({box.x, box.y, box.width, box.height});
    }
    flat.saved = flat.boxes;
    flat.linksOf.resize(flat.boxes.size());
    for (const state::PlanLink &link : state::linksOf(plan)) {
        const int from = index.value(link.from.key(), -1), to = index.value(link.to.key(), -1);
        if (from < 0 || to < 0)
            continue;
        flat.linksOf[std::size_t(from)].push_back(int(flat.links.size()));
        flat.linksOf[std::size_t(to)].push_back(int(flat.links.size()));
        flat.links.push_back({from, to, link.kind, {}});
    }
    return flat;
}

state::PieceBox boxOf(const FlatBox &b)
{
    return {QString(), b.x, b.y, b.w, b.h};
}

void resample(Flat &flat, FlatLink &link)
{
    const Curve curve = routeBetween(boxOf(flat.boxes[std::size_t(link.from)]),
                                     boxOf(flat.boxes[std::size_t(link.to)]));
    for (int j = 0; j < kLinkSamples; ++j)
        link.samples[std::size_t(j)] = bezierAt(curve, double(j) / (kLinkSamples - 1));
}

double snap(double v)
{
    return std::floor(v / 10 + 0.5) * 10;
}

QPointF dragStep(int step)
{
    return {double(step % 40) * 3, double((step * 3) % 25) * 2};
}

double g_dragBaseline = 0;

void BM_DragFlat(benchmark::State &state)
{
    Scene scene(1);
    Flat flat = flatOf(*scene.plan);
    for (FlatLink &link : flat.links)
        resample(flat, link);
    const std::size_t card = 42; // a device slot, as in the canvas's drag
    const FlatBox start = flat.boxes[card];
    const double zoom = scene.viewport.view().zoom;
    std::vector<double> steps;
    bool dirty = false;
    for (auto _ : state) {
        for (int step = 1; step <= kDragSteps; ++step) {
            QElapsedTimer timer;
            timer.start();
            const QPointF d = dragStep(step) / zoom;
            flat.boxes[card].x = snap(start.x + d.x());
            flat.boxes[card].y = snap(start.y + d.y());
            dirty = false;
            for (std::size_t i = 0; i < flat.boxes.size() && !dirty; ++i)
                dirty = flat.boxes[i].x != flat.saved[i].x || flat.boxes[i].y != flat.saved[i].y;
            for (int link : flat.linksOf[card])
                resample(flat, flat.links[std::size_t(link)]);
            steps.push_back(double(timer.nsecsElapsed()) / 1e3);
            benchmark::DoNotOptimize(dirty);
        }
    }
    g_dragBaseline = medianOf(steps);
    std::printf("branch_builder drag step, flat arrays (baseline): median %.2f us\n",
                g_dragBaseline);
}
BENCHMARK(BM_DragFlat)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DragCanvas(benchmark::State &state)
{
    Scene scene(1);
    const state::BuilderDevice &dragged = scene.plan->devices[42];
    const QPointF press = scene.viewport.toScreen(dragged.x + 20, dragged.y + 20);
    std::vector<double> steps;
    for (auto _ : state) {
        scene.canvas->press(press, Qt::LeftButton, Qt::NoModifier);
        for (int step = 1; step <= kDragSteps; ++step) {
            QElapsedTimer timer;
            timer.start();
            scene.canvas->move(press + dragStep(step), Qt::NoModifier);
            steps.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
        scene.canvas->release(press + dragStep(kDragSteps));
        benchmark::DoNotOptimize(scene.dirty);
    }
    const double median = medianOf(steps);
    std::printf("branch_builder drag step, canvas: median %.2f us (baseline %.2f, %.2fx; target "
                "<= 3x)\n",
                median, g_dragBaseline, g_dragBaseline > 0 ? median / g_dragBaseline : 0.0);
    g_targets.hold(g_dragBaseline > 0 && median / g_dragBaseline <= 3, "drag step, canvas");
}
BENCHMARK(BM_DragCanvas)->Iterations(5)->Unit(benchmark::kMillisecond);

// The canvas's own share of a drag step: the same pointer moves, the editor's part reduced to
// handing the canvas a plan (two values made beforehand, in turn) with the canvas's own moves.
void BM_DragCanvasShare(benchmark::State &state)
{
    Scene scene(1);
    const std::array<state::PlanPtr, 2> plans{state::sharePlan(*scene.plan),
                                              state::sharePlan(*scene.plan)};
    int turn = 0;
    BuilderCanvas::Callbacks callbacks;
    state::BuilderViewport &viewport = scene.viewport;
    BuilderCanvas *canvas = nullptr;
    callbacks.onMove = [&](QHash<QString, QPointF> moves) {
        canvas->setPlan(plans[std::size_t(++turn % 2)], moves);
    };
    BuilderCanvas own(viewport, std::move(callbacks));
    canvas = &own;
    own.resize(kCanvas);
    own.setPieces(viewsOf(*scene.plan));
    own.setPlan(scene.plan);
    own.setEditing(true);
    const state::BuilderDevice &dragged = scene.plan->devices[42];
    const QPointF press = viewport.toScreen(dragged.x + 20, dragged.y + 20);
    std::vector<double> steps;
    for (auto _ : state) {
        own.press(press, Qt::LeftButton, Qt::NoModifier);
        for (int step = 1; step <= kDragSteps; ++step) {
            QElapsedTimer timer;
            timer.start();
            own.move(press + dragStep(step), Qt::NoModifier);
            steps.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
        own.release(press + dragStep(kDragSteps));
    }
    const double median = medianOf(steps);
    std::printf("branch_builder drag step, the canvas's share: median %.2f us (baseline %.2f, "
                "%.2fx)\n",
                median, g_dragBaseline, g_dragBaseline > 0 ? median / g_dragBaseline : 0.0);
}
BENCHMARK(BM_DragCanvasShare)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same drag through the real editor: the builder on the demo service, whose answer for the
// branch's plan carries the bench plan, in a shown 1280 × 800 window in edit mode. A step is the
// pointer's move event sent to the canvas and all the editor does with it: the live move of its
// working copy, the dirty test, the page's dirty mark and the canvas taking the moved plan.
struct EditorScene
{
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    pages::testing::AreaFixture fixture{pages::testing::areaStrings(QStringLiteral("admin"))};
    QMainWindow window;
    admin::BranchBuilder *builder = nullptr;

    EditorScene()
    {
        mock::admin::registerAdminMocks(*server, server->context().db());
        fixture.scope.orgId = mock::SeedIds::oakrunOrg();
        fixture.scope.branchId = mock::SeedIds::heliopolis();
        const boost::json::object plan = benchPlan().toJson();
        fixture.transport->handler = [this, plan](const api::ApiRequest &request) {
            api::ApiResponse answer = platform::testing::runTask(server->send(request));
            if (request.method == QLatin1String("GET")
                && request.path == QLatin1String("/branch-plan")) {
                boost::json::object view
                    = boost::json::parse(answer.body.toStdString()).as_object();
                view["plan"] = plan;
                answer.body = QByteArray::fromStdString(boost::json::serialize(view));
            }
            return answer;
        };
        fixture.start(QStringLiteral("en"));
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        window.resize(kCanvas);
        builder = new admin::BranchBuilder(*fixture.container, nullptr, *fixture.scope.branchId);
        window.setCentralWidget(builder);
        window.show();
        pages::testing::settle();
        builder->setEditing(true);
        pages::testing::settle();
        // At zoom 1, as the canvas's own figure, with the dragged card in the middle: fitted, a
        // press on so small a card would start a link from its port.
        state::BuilderViewport &viewport = builder->viewport();
        viewport.zoomBy(1 / viewport.view().zoom);
        const state::BuilderDevice &dragged = builder->plan()->devices[42];
        const QPointF centre = QRectF(canvas()->rect()).center() - QPointF(60, 25);
        const QPointF d = viewport.toScreen(dragged.x + 20, dragged.y + 20) - centre;
        viewport.panBy(d.x(), d.y());
        pages::testing::settle();
    }
    [[nodiscard]] BuilderCanvas *canvas() const { return builder->canvas(); }
    void mouse(QEvent::Type type, const QPointF &at) const
    {
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, at, canvas()->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
};

// One drag of the editor's card 42, `step` making each timed move: the steps' times.
template<typename Step> std::vector<double> editorDrag(EditorScene &scene, Step step)
{
    // From where the card is now: each drag starts where the last one left it.
    const state::BuilderDevice &dragged = scene.builder->plan()->devices[42];
    const QPointF press = scene.builder->viewport().toScreen(dragged.x + 20, dragged.y + 20);
    scene.mouse(QEvent::MouseButtonPress, press);
    std::vector<double> steps;
    for (int i = 1; i <= kDragSteps; ++i) {
        const QPointF at = press + dragStep(i);
        QElapsedTimer timer;
        timer.start();
        step(at);
        steps.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    scene.mouse(QEvent::MouseButtonRelease, press + dragStep(kDragSteps));
    return steps;
}

double g_moveEventFloor = 0;

// What Qt alone takes to make a mouse move and deliver it to a shown widget that does nothing
// with it: the part of the editor's figure from the event that no code of the builder runs.
void BM_MoveEventFloor(benchmark::State &state)
{
    QMainWindow window;
    auto *plain = new QWidget;
    plain->setMouseTracking(true);
    window.setCentralWidget(plain);
    window.resize(kCanvas);
    window.show();
    pages::testing::settle();
    const QPointF press(100, 100);
    std::vector<double> steps;
    for (auto _ : state) {
        for (int i = 1; i <= kDragSteps; ++i) {
            const QPointF at = press + dragStep(i);
            QElapsedTimer timer;
            timer.start();
            QMouseEvent event(QEvent::MouseMove, at, plain->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(plain, &event);
            steps.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
    }
    g_moveEventFloor = medianOf(steps);
    std::printf("branch_builder a mouse move sent to a plain widget (Qt alone): median %.2f us\n",
                g_moveEventFloor);
}
BENCHMARK(BM_MoveEventFloor)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DragEditor(benchmark::State &state)
{
    EditorScene scene;
    if (scene.builder->plan()->devices.size() != std::size_t(kPerKind)) {
        state.SkipWithError("the builder did not show the bench plan");
        return;
    }
    std::vector<double> handled, delivered;
    for (auto _ : state) {
        // The canvas's input state machine on, as its move event calls it.
        const std::vector<double> own
            = editorDrag(scene, [&scene](QPointF at) { scene.canvas()->move(at, Qt::NoModifier); });
        handled.insert(handled.end(), own.begin(), own.end());
        // The same, the move event made and delivered by Qt first.
        const std::vector<double> sent
            = editorDrag(scene, [&scene](QPointF at) { scene.mouse(QEvent::MouseMove, at); });
        delivered.insert(delivered.end(), sent.begin(), sent.end());
        benchmark::DoNotOptimize(scene.builder->leaveGuard()->dirty());
    }
    // Each drag is an undo step (and ends where it started: the last step is back at the press).
    if (scene.builder->draft().history().past.size() < 2) {
        state.SkipWithError("the drags moved nothing");
        return;
    }
    const double median = medianOf(handled);
    std::printf("branch_builder drag step, through the editor: median %.2f us (baseline %.2f, "
                "%.2fx; target <= 3x)\n",
                median, g_dragBaseline, g_dragBaseline > 0 ? median / g_dragBaseline : 0.0);
    g_targets.hold(g_dragBaseline > 0 && median / g_dragBaseline <= 3,
                   "drag step, through the editor");
    std::printf("branch_builder drag step, through the editor from the move event: median %.2f us "
                "(Qt's delivery alone %.2f)\n",
                medianOf(delivered), g_moveEventFloor);
}
BENCHMARK(BM_DragEditor)->Iterations(5)->Unit(benchmark::kMillisecond);

// The baseline frame: what the canvas draws, from data made before timing.
struct FlatFrame
{
    platform::canvas::View view;
    std::vector<PieceView> views;
    struct FlatCurve
    {
        LinkKind kind;
        Curve curve;
        QRectF reach; // the samples' bounds, in world units
    };
    std::vector<FlatCurve> curves;
    std::vector<std::pair<QStaticText, QStaticText>> texts;
    CanvasColors colors;
};

FlatFrame flatFrame(const Scene &scene)
{
    FlatFrame frame;
    frame.view = scene.viewport.view();
    frame.views = viewsOf(*scene.plan);
    for (const RoutedLink &routed : scene.canvas->routes())
        frame.curves.push_back({routed.link.kind, routed.curve, routed.reach});
    const QFont title = design::DashType::bodyStrong().font();
    const QFont small = design::DashType::small().font();
    for (const PieceView &view : frame.views) {
        QStaticText a(view.title), b(view.subtitle);
        a.prepare(QTransform(), title);
        b.prepare(QTransform(), small);
        frame.texts.emplace_back(a, b);
    }
    const design::VeltoColors &c = design::VeltoTheme::of(scene.canvas.get()).colors();
    frame.colors
        = {c.canvas, c.surface, c.surfaceMuted, c.border, c.text,    c.textMuted, c.textFaint,
           c.ink,    c.inkSoft, c.success,      c.danger, c.warning, c.ring()};
    return frame;
}

void paintFlat(QImage &image, const FlatFrame &f)
{
    const platform::canvas::View &v = f.view;
    QPainter painter(&image);
    QList<QLineF> grid;
    for (double gx = std::floor(v.x / 50) * 50; (gx - v.x) * v.zoom <= image.width(); gx += 50)
        grid.append(QLineF((gx - v.x) * v.zoom, 0, (gx - v.x) * v.zoom, image.height()));
    for (double gy = std::floor(v.y / 50) * 50; (gy - v.y) * v.zoom <= image.height(); gy += 50)
        grid.append(QLineF(0, (gy - v.y) * v.zoom, image.width(), (gy - v.y) * v.zoom));
    // Half the border colour over the background, mixed beforehand as the canvas mixes it: Qt
    // blends a few hundred translucent lines far more slowly than it draws opaque ones.
    const QColor gridColor = design::lerpColor(QColor(Qt::white), QColor(f.colors.border.rgb()),
                                               f.colors.border.alphaF() * 0.5);
    painter.setPen(QPen(gridColor, 0));
    painter.drawLines(grid);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto s
        = [&](const QPointF &p) { return QPointF((p.x() - v.x) * v.zoom, (p.y() - v.y) * v.zoom); };
    // The links the canvas would stroke: those whose bounds reach the visible world, widened by
    // the widest stroke.
    const double reach = 8 * linkStrokeWidth({{}, true, 2}, v.zoom, true) / v.zoom;
    const QRectF visible = QRectF(v.x, v.y, image.width() / v.zoom, image.height() / v.zoom)
                               .adjusted(-reach, -reach, reach, reach);
    for (const FlatFrame::FlatCurve &c : f.curves) {
        if (!c.reach.intersects(visible) && !visible.contains(c.reach.topLeft()))
            continue;
        // Each on its own with the same pen, as the canvas found fastest: contours that run left
        // to right (most of a curve, every dash) straight into the image, the rest by QPainter.
        const LineStyle style = lineStyleFor(c.kind);
        const double width = linkStrokeWidth(style, v.zoom, false);
        const QColor &color = style.accent ? f.colors.primary : f.colors.textMuted;
        QPainterPath path(s(c.curve.p1));
        path.cubicTo(s(c.curve.c1), s(c.curve.c2), s(c.curve.p2));
        if (!style.dash.isEmpty())
            path = dashedPath(path, {style.dash[0] * v.zoom, style.dash[1] * v.zoom});
        QPainterPath rest;
        for (QPolygonF contour : path.toSubpathPolygons()) {
            if (!platform::charts::rasterXOrdered(contour))
                std::reverse(contour.begin(), contour.end());
            if (platform::charts::rasterXOrdered(contour))
                platform::charts::rasterStroke(image, contour, width, color, image.rect());
            else
                rest.addPolygon(contour);
        }
        if (!rest.isEmpty()) {
            QPen pen(color, width);
            pen.setCapStyle(Qt::FlatCap);
            painter.strokePath(rest, pen);
        }
    }
    const QRect clip = image.rect();
    // As the canvas does: no card out of sight is drawn, and no text too small to read (under
    // three pixels a line).
    const bool texts = design::DashType::small().size * v.zoom >= 3;
    for (std::size_t i = 0; i < f.views.size(); ++i) {
        const state::PieceBox &b = f.views[i].box;
        const QRectF card((b.x - v.x) * v.zoom, (b.y - v.y) * v.zoom, b.width * v.zoom,
                          b.height * v.zoom);
        if (!card.adjusted(-1, -1, 1, 1).intersects(QRectF(clip)))
            continue;
        platform::charts::rasterRoundedRect(image, card, 12 * v.zoom, f.colors.surface,
                                            f.colors.border, v.zoom, clip);
        if (!texts)
            continue;
        painter.save();
        painter.translate(card.topLeft());
        painter.scale(v.zoom, v.zoom);
        painter.setPen(f.colors.text);
        painter.drawStaticText(QPointF(58, 20), f.texts[i].first);
        painter.setPen(f.colors.textSecondary);
        painter.drawStaticText(QPointF(58, 38), f.texts[i].second);
        painter.restore();
    }
}

std::vector<double> g_paintBaseline(2);

template<bool kCanvasSide> void BM_Paint(benchmark::State &state)
{
    const double zoom = state.range(0) == 0 ? 1.0 : 0.1;
    Scene scene(zoom);
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    const FlatFrame flat = flatFrame(scene);
    // The first frame lays out every text once; the timed frames reuse them.
    scene.canvas->render(&frame);
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        frame.fill(Qt::white);
        if constexpr (kCanvasSide)
            scene.canvas->render(&frame);
        else
            paintFlat(frame, flat);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame.bits());
    }
    const double median = medianOf(frames);
    double &baseline = g_paintBaseline[std::size_t(state.range(0))];
    if constexpr (!kCanvasSide) {
        baseline = median;
        std::printf("branch_builder paint at zoom %.1f, flat (baseline): median %.2f ms\n", zoom,
                    median);
    } else {
        std::printf("branch_builder paint at zoom %.1f, canvas: median %.2f ms (baseline %.2f, "
                    "%.2fx; target <= 2.5x)\n",
                    zoom, median, baseline, baseline > 0 ? median / baseline : 0.0);
        g_targets.hold(baseline > 0 && median / baseline <= 2.5,
                       "paint at zoom " + QString::number(zoom, 'f', 1).toStdString() + ", canvas");
    }
}
BENCHMARK(BM_Paint<false>)->Arg(0)->Arg(1)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint<true>)->Arg(0)->Arg(1)->Iterations(8)->Unit(benchmark::kMillisecond);

std::vector<QPointF> hoverPoints()
{
    std::vector<QPointF> points;
    for (int i = 0; i < 64; ++i)
        points.emplace_back(17 + (i % 8) * 157.3, 11 + (i / 8) * 97.1);
    return points;
}

double segmentDistance(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t
        = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return QPointF::dotProduct(d, d);
}

double g_hoverBaseline = 0;

// A link's samples' bounds, in world units.
struct FlatReach
{
    double left, top, right, bottom;
};

void BM_HoverFlat(benchmark::State &state)
{
    Scene scene(1);
    Flat flat = flatOf(*scene.plan);
    std::vector<FlatReach> reaches;
    for (FlatLink &link : flat.links) {
        resample(flat, link);
        FlatReach r{link.samples[0].x(), link.samples[0].y(), link.samples[0].x(),
                    link.samples[0].y()};
        for (const QPointF &p : link.samples)
            r = {std::min(r.left, p.x()), std::min(r.top, p.y()), std::max(r.right, p.x()),
                 std::max(r.bottom, p.y())};
        reaches.push_back(r);
    }
    const std::vector<QPointF> points = hoverPoints();
    const double tolerance = 7 / scene.viewport.view().zoom;
    std::vector<double> tests;
    int hits = 0;
    for (auto _ : state) {
        for (const QPointF &screen : points) {
            QElapsedTimer timer;
            timer.start();
            const QPointF w = scene.viewport.toWorld(screen);
            bool onCard = false;
            for (auto it = flat.boxes.rbegin(); it != flat.boxes.rend() && !onCard; ++it)
                onCard = it->x <= w.x() && w.x() <= it->x + it->w && it->y <= w.y()
                         && w.y() <= it->y + it->h;
            int found = -1;
            if (!onCard) {
                double best = tolerance, best2 = tolerance * tolerance;
                for (std::size_t l = 0; l < flat.links.size(); ++l) {
                    const FlatReach &r = reaches[l];
                    if (w.x() < r.left - best || w.x() > r.right + best || w.y() < r.top - best
                        || w.y() > r.bottom + best)
                        continue;
                    for (int j = 1; j < kLinkSamples; ++j) {
                        const double d
                            = segmentDistance(w, flat.links[l].samples[std::size_t(j - 1)],
                                              flat.links[l].samples[std::size_t(j)]);
                        if (d <= best2) {
                            best2 = d;
                            best = std::sqrt(d);
                            found = int(l);
                        }
                    }
                }
            }
            hits += found >= 0;
            tests.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
    }
    benchmark::DoNotOptimize(hits);
    g_hoverBaseline = medianOf(tests);
    std::printf("branch_builder hover hit test, flat (baseline): median %.2f us\n",
                g_hoverBaseline);
}
BENCHMARK(BM_HoverFlat)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_HoverCanvas(benchmark::State &state)
{
    Scene scene(1);
    const std::vector<QPointF> points = hoverPoints();
    std::vector<double> tests;
    for (auto _ : state) {
        for (const QPointF &screen : points) {
            QElapsedTimer timer;
            timer.start();
            scene.canvas->hover(screen);
            tests.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
    }
    const double median = medianOf(tests);
    std::printf("branch_builder hover hit test, canvas: median %.2f us (baseline %.2f, %.2fx; "
                "target <= 1.5x)\n",
                median, g_hoverBaseline, g_hoverBaseline > 0 ? median / g_hoverBaseline : 0.0);
    g_targets.hold(g_hoverBaseline > 0 && median / g_hoverBaseline <= 1.5,
                   "hover hit test, canvas");
}
BENCHMARK(BM_HoverCanvas)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    const int checks = velto::bench::runBenchmarks(argc, argv);
    return checks != 0 ? checks : g_targets.exitCode();
}
