// A paint leaves the vector registers' upper halves in use (Qt's AVX2 fills); the canvas's drag
// and hover steps clear them before their arithmetic, which otherwise runs several times slower
// on processors that make plain SSE instructions wait on those halves.
#include "admin/builder/canvas/builder_canvas.h"
#include "state/branch_plan/edits.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace velto::admin::builder {
namespace {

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

TEST(BuilderCanvasVectorState, DragAndHoverStepsStartWithTheUppersClear)
{
    if (!inUseReadable())
        GTEST_SKIP() << "the processor does not tell which register state is in use";
    paintLike();
    if (!uppersInUse())
        GTEST_SKIP() << "Qt's fills leave the upper halves clear here";

    state::BuilderPlan plan;
    plan.devices = {{"d1", "pos", "Till", QStringLiteral("p1"), std::nullopt, 10, 20}};
    plan.printers = {{"p1", "receipt", "Receipt", "network", std::nullopt, std::nullopt,
                      std::nullopt, 80, std::nullopt, 500, 20}};
    state::BuilderViewport viewport;
    state::PlanPtr shown = state::sharePlan(plan);
    std::unique_ptr<BuilderCanvas> canvas;
    BuilderCanvas::Callbacks callbacks;
    callbacks.onSelect = [&canvas](QSet<QString> keys) { canvas->setSelected(keys); };
    callbacks.onMove = [&canvas, &shown](QHash<QString, QPointF> moves) {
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
    canvas->press(viewport.toScreen(30, 40), Qt::LeftButton, Qt::NoModifier);

    const struct
    {
        const char *step;
        std::function<void()> run;
    } cases[] = {
        {"drag step", [&] { canvas->move(viewport.toScreen(60, 70), Qt::NoModifier); }},
        {"hover", [&] { canvas->hover(viewport.toScreen(300, 60)); }},
    };
    for (const auto &c : cases) {
        paintLike();
        ASSERT_TRUE(uppersInUse()) << c.step;
        c.run();
        EXPECT_FALSE(uppersInUse()) << c.step;
    }
    // The drag did move the card: the step ran its work, not an early way out.
    EXPECT_EQ(shown->devices[0].x, 40);
}

} // namespace
} // namespace velto::admin::builder
