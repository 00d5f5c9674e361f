#include "admin/builder/canvas/link_routing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::admin::builder {
namespace {

state::PieceBox boxAt(const char *key, double x, double y, double w = 216, double h = 76)
{
    return {QString::fromLatin1(key), x, y, w, h};
}

TEST(LinkRouting, RoutesLeaveAndEnterTheFacingEdges)
{
    struct Case
    {
        const char *name;
        state::PieceBox a, b;
        QPointF p1, c1, c2, p2;
    };
    const std::vector<Case> cases{
        {"side by side",
         boxAt("a", 0, 0),
         boxAt("b", 400, 0),
         {216, 38},
         {308, 38},
         {308, 38},
         {400, 38}},
        {"one above the other",
         boxAt("a", 0, 0),
         boxAt("b", 0, 200, 216, 104),
         {108, 76},
         {108, 138},
         {108, 138},
         {108, 200}},
        {"the second to the left",
         boxAt("a", 400, 0),
         boxAt("b", 0, 0),
         {400, 38},
         {308, 38},
         {308, 38},
         {216, 38}},
        // Same centre: horizontal with s = +1, k = |p2 − p1| / 2 = 108.
        {"on top of each other",
         boxAt("a", 0, 0),
         boxAt("b", 0, 0),
         {216, 38},
         {324, 38},
         {-108, 38},
         {0, 38}},
        {"close: at least 32 out",
         boxAt("a", 0, 0),
         boxAt("b", 226, 0),
         {216, 38},
         {248, 38},
         {194, 38},
         {226, 38}},
    };
    for (const Case &c : cases) {
        const Curve curve = routeBetween(c.a, c.b);
        EXPECT_EQ(curve.p1, c.p1) << c.name;
        EXPECT_EQ(curve.c1, c.c1) << c.name;
        EXPECT_EQ(curve.c2, c.c2) << c.name;
        EXPECT_EQ(curve.p2, c.p2) << c.name;
        EXPECT_EQ(curve.mid, bezierAt(curve, 0.5)) << c.name;
        EXPECT_EQ(bezierAt(curve, 0), curve.p1) << c.name;
        EXPECT_EQ(bezierAt(curve, 1), curve.p2) << c.name;
    }
    // The pointer, a box of no size, is the line's end itself.
    EXPECT_EQ(routeBetween(boxAt("a", 0, 0), boxAt("", 500, 90, 0, 0)).p2, QPointF(500, 90));
}

TEST(LinkRouting, StrokesScaleWithTheZoomButNeverThinnerThanFourFifths)
{
    struct Case
    {
        LinkKind kind;
        double zoom;
        bool selected;
        double width;
    };
    const std::vector<Case> cases{
        {LinkKind::Shows, 1, false, 2},       {LinkKind::Shows, 1, true, 3.5},
        {LinkKind::Shows, 0.5, false, 1.6},   {LinkKind::Shows, 2, false, 4},
        {LinkKind::Receipt, 0.1, false, 1.2},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(linkStrokeWidth(lineStyleFor(c.kind), c.zoom, c.selected), c.width, 1e-12)
            << int(c.kind) << " at " << c.zoom;
    EXPECT_EQ(lineStyleFor(LinkKind::Prints).dash, (QList<double>{7, 5}));
    EXPECT_EQ(lineStyleFor(LinkKind::Host).dash, (QList<double>{2, 5}));
    EXPECT_TRUE(lineStyleFor(LinkKind::Shows).dash.isEmpty());
}

// The drawn stretches of a dashed path as (start x, end x) pairs, for paths along the x axis.
std::vector<std::pair<double, double>> stretchesOf(const QPainterPath &path)
{
    std::vector<std::pair<double, double>> out;
    for (const QPolygonF &part : path.toSubpathPolygons())
        if (part.size() > 1)
            out.emplace_back(part.first().x(), part.last().x());
    return out;
}

TEST(LinkRouting, DashesCutEachContourFromAFreshStart)
{
    QPainterPath line(QPointF(0, 0));
    line.lineTo(10, 0);
    const auto one = stretchesOf(dashedPath(line, {4, 4}));
    ASSERT_EQ(one.size(), 2u);
    EXPECT_NEAR(one[0].first, 0, 1e-9);
    EXPECT_NEAR(one[0].second, 4, 1e-9);
    EXPECT_NEAR(one[1].first, 8, 1e-9);
    EXPECT_NEAR(one[1].second, 10, 1e-9);

    QPainterPath two = line;
    two.moveTo(100, 0);
    two.lineTo(106, 0);
    const auto both = stretchesOf(dashedPath(two, {4, 4}));
    ASSERT_EQ(both.size(), 3u);
    EXPECT_NEAR(both[2].first, 100, 1e-9); // the second contour starts drawn
    EXPECT_NEAR(both[2].second, 104, 1e-9);

    // A pattern that cannot be walked leaves the line solid rather than looping forever.
    EXPECT_EQ(dashedPath(line, {0, 0}).length(), line.length());
}

state::BuilderPlan linkedPlan()
{
    state::BuilderPlan plan;
    plan.devices = {{"d1", "pos", "Till", QStringLiteral("p1"), std::nullopt, 0, 0},
                    {"d2", "kitchen", "Screen", std::nullopt, std::nullopt, 0, 300}};
    plan.printers = {{"p1", "receipt", "Receipt", "network", std::nullopt, std::nullopt,
                      std::nullopt, 80, std::nullopt, 400, 0}};
    // A stale screen id: the link has no card to go to.
    plan.sections = {{"s1", "Bar", true, {}, {"d2", "gone"}, {}, 400, 300}};
    return plan;
}

QHash<QString, state::PieceBox> boxMap(const state::BuilderPlan &plan)
{
    QHash<QString, state::PieceBox> boxes;
    for (const state::PieceBox &box : state::boxesOf(plan))
        boxes.insert(box.key, box);
    return boxes;
}

TEST(LinkRoutes, LeavesOutLinksWithoutCardsAndFindsTheNearest)
{
    const state::BuilderPlan plan = linkedPlan();
    LinkRoutes routes;
    routes.update(plan, boxMap(plan));
    ASSERT_EQ(routes.routes().size(), 2u);
    EXPECT_EQ(routes.routes()[0].link.kind, LinkKind::Receipt);
    EXPECT_EQ(routes.routes()[1].link.kind, LinkKind::Shows);
    // The receipt line runs along y = 38 from x 216 to 400.
    const auto near = routes.hit({300, 44}, 7);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->kind, LinkKind::Receipt);
    EXPECT_FALSE(routes.hit({300, 46}, 7));
    // Between the samples: still on the line.
    EXPECT_TRUE(routes.hit({301.3, 38}, 0.01));
    // A tolerance below nothing reaches nothing, however it is squared.
    EXPECT_FALSE(routes.hit({300, 44}, -7));
    EXPECT_FALSE(routes.hit({300, 38}, std::nan("")));
}

TEST(LinkRoutes, AMoveReroutesOnlyTheMovedCardsLinks)
{
    const state::BuilderPlan plan = linkedPlan();
    LinkRoutes routes;
    routes.update(plan, boxMap(plan));
    const Curve shows = routes.routes()[1].curve;
    routes.moveEnd(routes.endOf(QStringLiteral("printer:p1")), 400, 100);
    EXPECT_EQ(routes.routes()[0].curve.p2, QPointF(400, 138));
    EXPECT_EQ(routes.routes()[0].samples.back(), QPointF(400, 138));
    EXPECT_EQ(routes.routes()[1].curve.p1, shows.p1);
    // The hit test follows the new samples.
    EXPECT_FALSE(routes.hit({300, 38}, 3));
    // A card no routed link ends on has no end, and moving none changes nothing.
    EXPECT_EQ(routes.endOf(QStringLiteral("device:gone")), -1);
    routes.moveEnd(-1, 0, 0);
    routes.moveEnd(99, 0, 0);
    EXPECT_EQ(routes.routes()[0].curve.p2, QPointF(400, 138));
}

} // namespace
} // namespace velto::admin::builder
