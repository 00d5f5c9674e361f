// What one drag step leaves behind besides the moved plan: the vector registers' upper
// halves clear (a paint leaves them in use, through Qt's AVX2 fills, and plain SSE arithmetic
// after that runs several times slower on some processors), and a repaint due, however the
// canvas was painted, hidden, moved or resized since the last step.
#include "admin/builder/canvas/builder_canvas.h"
#include "state/branch_plan/edits.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace velto::admin::builder {
namespace {

// A till and its receipt printer, the till dragged.
struct StepHarness
{
    state::BuilderViewport viewport;
    state::PlanPtr shown;
    QPointF origin; // the press, in world units
    std::unique_ptr<BuilderCanvas> canvas;
    int paints = 0;

    StepHarness()
    {
        state::BuilderPlan plan;
        plan.devices = {{"d1", "pos", "Till", QStringLiteral("p1"), std::nullopt, 10, 20}};
        plan.printers = {{"p1", "receipt", "Receipt", "network", std::nullopt, std::nullopt,
                          std::nullopt, 80, std::nullopt, 500, 20}};
        shown = state::sharePlan(plan);
        BuilderCanvas::Callbacks callbacks;
        callbacks.onSelect = [this](QSet<QString> keys) { canvas->setSelected(keys); };
        callbacks.onMove = [this](QHash<QString, QPointF> moves) {
            shown = state::movePieces(shown, moves);
            canvas->setPlan(shown, moves);
        };
        canvas = std::make_unique<BuilderCanvas>(viewport, std::move(callbacks));
        canvas->resize(900, 600);
        viewport.layout({900, 600});
        std::vector<PieceView> views;
        for (const state::PieceBox &box : state::boxesOf(plan)) {
            PieceView view;
            view.box = box;
            views.push_back(view);
        }
        canvas->setPieces(std::move(views));
        canvas->setPlan(shown);
        canvas->setEditing(true);
    }
    // On the till, wherever it is.
    void press()
    {
        origin = QPointF(shown->devices[0].x + 20, shown->devices[0].y + 20);
        canvas->press(viewport.toScreen(origin.x(), origin.y()), Qt::LeftButton, Qt::NoModifier);
    }
    void step(double dx)
    {
        canvas->move(viewport.toScreen(origin.x() + dx, origin.y()), Qt::NoModifier);
    }
};

// Counts the canvas's paints.
struct PaintCounter : QObject
{
    int *paints;
    explicit PaintCounter(int *count)
        : paints(count)
    {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        *paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Whether the processor tells which register state is in use (XGETBV with ECX = 1).
bool inUseReadable()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xd, 1, &a, &b, &c, &d)
           && (a & (1U << 2)) != 0;
#else
    return false;
#endif
}

// The upper halves of the vector registers hold something.
bool uppersInUse()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & (1U << 2)) != 0;
#else
    return false;
#endif
}

// What every widget's paint does first.
void paintLike()
{
    QImage image(64, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
}

TEST(BuilderCanvasSteps, ADragStepAfterAPaintStartsWithTheUppersClear)
{
    if (!inUseReadable())
        GTEST_SKIP() << "the processor does not tell which register state is in use";
    paintLike();
    if (!uppersInUse())
        GTEST_SKIP() << "Qt's fills leave the upper halves clear here";
    StepHarness h;
    h.press();
    for (const double dx : {30.0, 50.0}) {
        paintLike();
        ASSERT_TRUE(uppersInUse()) << dx;
        h.step(dx);
        EXPECT_FALSE(uppersInUse()) << dx;
    }
    // The steps did move the card: they ran their work, not an early way out.
    EXPECT_EQ(h.shown->devices[0].x, 60);
}

TEST(BuilderCanvasSteps, EveryStepAfterAFrameOrAChangeOfPlaceIsPaintedAgain)
{
    const struct
    {
        const char *between; // what happens after a step's frame is due, before the next step
        std::function<void(StepHarness &)> run;
    } cases[] = {
        {"the frame painted", [](StepHarness &) {}},
        {"hidden before its frame and shown again",
         [](StepHarness &h) {
             h.canvas->hide(); // which ends the drag: a new one starts
             h.canvas->show();
             h.press();
         }},
        {"resized", [](StepHarness &h) { h.canvas->resize(880, 590); }},
        {"moved", [](StepHarness &h) { h.canvas->QWidget::move(h.canvas->pos() + QPoint(7, 3)); }},
    };
    for (const auto &c : cases) {
        StepHarness h;
        PaintCounter counter(&h.paints);
        h.canvas->installEventFilter(&counter);
        h.canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(h.canvas.get())) << c.between;
        h.press();
        h.step(30);
        c.run(h);
        ASSERT_TRUE(QTest::qWaitFor([&h] { return h.paints > 0; })) << c.between;
        QCoreApplication::processEvents();
        // Each later step, a frame apart, is painted: none is taken for a frame already due.
        for (int step = 2; step <= 4; ++step) {
            const int before = h.paints;
            h.step(30 + 10 * step);
            EXPECT_TRUE(QTest::qWaitFor([&] { return h.paints > before; }))
                << c.between << ", step " << step;
        }
        h.canvas->removeEventFilter(&counter);
    }
}

} // namespace
} // namespace velto::admin::builder
