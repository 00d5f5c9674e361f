#include "floor/painter.h"

#include "design/theme.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velto::floor {
namespace {

struct Scale
{
    double zoom = 1;
    double ratio = 1;
};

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
        std::function<void(FloorTableVisual &, FloorPaintStyle &, Scale &)> change;
    };
    const Case cases[] = {
        {"label",
         [](FloorTableVisual &v, FloorPaintStyle &, Scale &) { v.label = QStringLiteral("T2"); }},
        {"seats", [](FloorTableVisual &v, FloorPaintStyle &, Scale &) { v.seats = 6; }},
        {"status", [](FloorTableVisual &v, FloorPaintStyle &,
                      Scale &) { v.status = QStringLiteral("dirty"); }},
        {"occupant",
         [](FloorTableVisual &v, FloorPaintStyle &, Scale &) { v.occupant = QStringLiteral(""); }},
        {"hint",
         [](FloorTableVisual &v, FloorPaintStyle &, Scale &) { v.hint = QStringLiteral("19:30"); }},
        {"held", [](FloorTableVisual &v, FloorPaintStyle &, Scale &) { v.held = true; }},
        {"shape", [](FloorTableVisual &v, FloorPaintStyle &,
                     Scale &) { v.shape = QStringLiteral("circle"); }},
        {"width", [](FloorTableVisual &v, FloorPaintStyle &, Scale &) { v.geo.w = 101; }},
        {"height", [](FloorTableVisual &v, FloorPaintStyle &, Scale &) { v.geo.h = 81; }},
        {"pixel ratio",
         [](FloorTableVisual &, FloorPaintStyle &, Scale &scale) { scale.ratio = 2; }},
        {"turn", [](FloorTableVisual &v, FloorPaintStyle &, Scale &) { v.geo.rot = 15; }},
        {"zoom", [](FloorTableVisual &, FloorPaintStyle &, Scale &scale) { scale.zoom = 1.25; }},
        {"theme", [](FloorTableVisual &, FloorPaintStyle &s,
                     Scale &) { s.colors = design::VeltoTheme::dark().colors(); }},
        {"direction",
         [](FloorTableVisual &, FloorPaintStyle &s, Scale &) { s.direction = Qt::RightToLeft; }},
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
        Scale scale;
        c.change(changed, changedStyle, scale);
        const QImage *again = cache.glyph(changed, changedStyle, scale.zoom, scale.ratio);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again->cacheKey(), drawn);
    }
}

// Tables painted in another order, or fewer of them, still each get their own kept image, and
// a table left out of a paint gives its image up.
TEST(FloorGlyphCache, EachTableKeepsItsOwnImageWhateverOrderItIsPaintedIn)
{
    FloorPaintStyle style;
    style.colors = design::VeltoTheme::light().colors();
    style.seatsShort = QStringLiteral("seats");
    FloorTableVisual a = visual();
    FloorTableVisual b = visual();
    b.id = QStringLiteral("t2");
    b.label = QStringLiteral("T2");
    b.status = QStringLiteral("seated");
    FloorTableVisual big = visual();
    big.id = QStringLiteral("t3");
    big.geo.w = 2000;
    big.geo.h = 2000;

    FloorGlyphCache cache;
    const qint64 drawnA = cache.glyph(a, style, 1, 1)->cacheKey();
    const qint64 drawnB = cache.glyph(b, style, 1, 1)->cacheKey();
    ASSERT_NE(drawnA, drawnB);
    cache.endPaint();

    // Swapped, then with a table too large to keep in the first place, then A alone.
    const std::vector<std::vector<const FloorTableVisual *>> paints{
        {&b, &a}, {&big, &a, &b}, {&a, &b}, {&a}};
    for (std::size_t p = 0; p < paints.size(); ++p) {
        SCOPED_TRACE(p);
        for (const FloorTableVisual *table : paints[p]) {
            const QImage *image = cache.glyph(*table, style, 1, 1);
            if (table == &big) {
                EXPECT_EQ(image, nullptr);
                continue;
            }
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->cacheKey(), table == &a ? drawnA : drawnB);
        }
        cache.endPaint();
    }
    EXPECT_EQ(cache.size(), 1);

    // B left the cache with the last paint: it is drawn afresh.
    EXPECT_NE(cache.glyph(b, style, 1, 1)->cacheKey(), drawnB);
}

} // namespace
} // namespace velto::floor
