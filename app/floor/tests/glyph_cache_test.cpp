#include "floor/painter.h"

#include "design/theme.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto::floor {
namespace {

FloorTableVisual visual()
{
    FloorTableVisual made;
    made.id = QStringLiteral("t1");
    made.geo = GeoItem{QStringLiteral("t1"), 10, 20, 100, 80, 0};
    made.shape = QStringLiteral("rect");
    made.label = QStringLiteral("T1");
    made.seats = 4;
    made.status = QStringLiteral("free");
    return made;
}

// The cache keys a glyph by what it shows: the same table is stamped from the kept image, and
// each change that shows is drawn afresh.
TEST(FloorGlyphCache, AGlyphIsDrawnAgainExactlyWhenWhatItShowsChanges)
{
    FloorPaintStyle style;
    style.colors = design::VeltoTheme::light().colors();
    style.seatsShort = QStringLiteral("seats");
    struct Case
    {
        const char *name;
        std::function<void(FloorTableVisual &, FloorPaintStyle &, double &zoom)> change;
    };
    const Case cases[] = {
        {"label",
         [](FloorTableVisual &v, FloorPaintStyle &, double &) { v.label = QStringLiteral("T2"); }},
        {"seats", [](FloorTableVisual &v, FloorPaintStyle &, double &) { v.seats = 6; }},
        {"status", [](FloorTableVisual &v, FloorPaintStyle &,
                      double &) { v.status = QStringLiteral("dirty"); }},
        {"occupant",
         [](FloorTableVisual &v, FloorPaintStyle &, double &) { v.occupant = QStringLiteral(""); }},
        {"hint", [](FloorTableVisual &v, FloorPaintStyle &,
                    double &) { v.hint = QStringLiteral("19:30"); }},
        {"held", [](FloorTableVisual &v, FloorPaintStyle &, double &) { v.held = true; }},
        {"shape", [](FloorTableVisual &v, FloorPaintStyle &,
                     double &) { v.shape = QStringLiteral("circle"); }},
        {"width", [](FloorTableVisual &v, FloorPaintStyle &, double &) { v.geo.w = 101; }},
        {"turn", [](FloorTableVisual &v, FloorPaintStyle &, double &) { v.geo.rot = 15; }},
        {"zoom", [](FloorTableVisual &, FloorPaintStyle &, double &zoom) { zoom = 1.25; }},
        {"theme", [](FloorTableVisual &, FloorPaintStyle &s,
                     double &) { s.colors = design::VeltoTheme::dark().colors(); }},
        {"direction",
         [](FloorTableVisual &, FloorPaintStyle &s, double &) { s.direction = Qt::RightToLeft; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FloorGlyphCache cache;
        const QImage *first = cache.glyph(visual(), style, 1, 1);
        ASSERT_NE(first, nullptr);
        const qint64 drawn = first->cacheKey();
        cache.endPaint();
        // Moved, the same table is the same picture.
        FloorTableVisual moved = visual();
        moved.geo.x += 40;
        EXPECT_EQ(cache.glyph(moved, style, 1, 1)->cacheKey(), drawn);
        cache.endPaint();
        FloorTableVisual changed = visual();
        FloorPaintStyle changedStyle = style;
        double zoom = 1;
        c.change(changed, changedStyle, zoom);
        const QImage *again = cache.glyph(changed, changedStyle, zoom, 1);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again->cacheKey(), drawn);
    }
}

} // namespace
} // namespace velto::floor
