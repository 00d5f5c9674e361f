#include "platform/charts/painter.h"
#include "platform/charts/painter_text.h"
#include "platform/charts/raster.h"
#include "platform/charts/view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

using namespace velto::platform::charts;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

LineChartData lineData(std::vector<double> values)
{
    LineChartData data;
    data.minX = 0;
    data.maxX = std::max<double>(1, double(values.size()) - 1);
    data.minY = 0;
    data.maxY = 100;
    LineBarData line;
    line.color = Qt::blue;
    for (std::size_t i = 0; i < values.size(); ++i)
        line.spots.push_back({double(i), values[i]});
    data.lines.push_back(line);
    return data;
}

// A background in which neighbouring pixels differ, so that a blend reading or writing the wrong
// pixel shows.
QImage gradientImage(QSize size, int rowStep)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(250 - rowStep * y, 180, 40 + x));
    return image;
}

} // namespace

TEST(ChartsCurve, PassesThroughItsPointsAndOvershootPreventionKeepsItInside)
{
    // A sharp peak between two low points: a loose curve swings above the peak and below the
    // valleys; with overshoot prevention it stays within the points' own range.
    const std::vector<QPointF> points{{0, 100}, {40, 10}, {80, 100}, {120, 95}};
    const QPainterPath loose = smoothLinePath(points, 1.0, false, 10);
    const QPainterPath kept = smoothLinePath(points, 1.0, true, 10);
    for (const QPointF &point : points) {
        bool onLoose = false;
        for (int i = 0; i < loose.elementCount(); ++i)
            onLoose |= QPointF(loose.elementAt(i)) == point;
        EXPECT_TRUE(onLoose);
    }
    // The sampled curve, not the control polygon.
    auto yRange = [](const QPainterPath &path) {
        double lo = 1e9;
        double hi = -1e9;
        for (int i = 0; i <= 400; ++i) {
            const double y = path.pointAtPercent(i / 400.0).y();
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        return std::pair(lo, hi);
    };
    const auto [keptLo, keptHi] = yRange(kept);
    EXPECT_GE(keptLo, 10 - 0.01);
    EXPECT_LE(keptHi, 100 + 0.01);
    const auto [looseLo, looseHi] = yRange(loose);
    EXPECT_TRUE(looseLo < 10 - 0.5 || looseHi > 100 + 0.5);
    // Smoothness 0 is the polyline.
    const QPainterPath straight = smoothLinePath(points, 0, false, 0);
    EXPECT_EQ(straight.elementCount(), 1 + 3 * 3);
}

TEST(ChartsLine, GapsSplitRunsAndCannotBeTouched)
{
    LineChartData data = lineData({10, 20, kNaN, 40, 50});
    const auto runs = lineRuns(data.lines[0].spots);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].size(), 2u);
    EXPECT_EQ(runs[1].size(), 2u);
    data.touchDistance = std::numeric_limits<double>::infinity();
    const QRectF bounds(0, 0, 400, 200);
    const QRectF plot = linePlotRect(data, bounds);
    // Right on the gap's x: the nearest real spot wins (index 1 or 3), never the gap.
    const double gapX = linePixel(data, plot, 2, 0).x();
    const auto touched = lineTouchedSpots(data, bounds, QPointF(gapX, 50));
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_NE(touched[0].spot, 2);
    // A limited distance picks nothing far away.
    data.touchDistance = 5;
    EXPECT_TRUE(lineTouchedSpots(data, bounds, QPointF(gapX, 50)).empty());
}

TEST(ChartsPie, TouchFindsTheSectionClockwiseFromTwelve)
{
    PieChartData data;
    data.centerSpaceRadius = 20;
    data.sections = {{1, Qt::red, 30}, {1, Qt::green, 30}, {2, Qt::blue, 30}};
    const QRectF bounds(0, 0, 200, 200);
    const QPointF c = bounds.center();
    // Twelve to three o'clock is the first quarter, then the second, then the blue half.
    EXPECT_EQ(pieTouched(data, bounds, c + QPointF(25, -25)), 0);
    EXPECT_EQ(pieTouched(data, bounds, c + QPointF(25, 25)), 1);
    EXPECT_EQ(pieTouched(data, bounds, c + QPointF(-30, 10)), 2);
    // The hole and outside the ring touch nothing.
    EXPECT_EQ(pieTouched(data, bounds, c + QPointF(5, 5)), std::nullopt);
    EXPECT_EQ(pieTouched(data, bounds, c + QPointF(60, 0)), std::nullopt);
    data.sections = {{0, Qt::red, 30}};
    EXPECT_EQ(pieTouched(data, bounds, c + QPointF(25, -25)), std::nullopt);
}

TEST(ChartsTooltip, StaysInsideAndNeverAboveTheChart)
{
    ChartTooltipStyle style;
    const QRectF bounds(0, 0, 300, 200);
    const QSizeF content(100, 40);
    // Near the left edge and the top: pushed right and down into the chart.
    const QRectF box = tooltipRect(style, content, QPointF(10, 20), bounds);
    EXPECT_DOUBLE_EQ(box.left(), 0);
    EXPECT_DOUBLE_EQ(box.top(), 0);
    EXPECT_DOUBLE_EQ(box.width(), 124);
    EXPECT_DOUBLE_EQ(box.height(), 56);
    // Room above: centred on x, margin 16 above the spot.
    const QRectF centred = tooltipRect(style, content, QPointF(150, 150), bounds);
    EXPECT_DOUBLE_EQ(centred.center().x(), 150);
    EXPECT_DOUBLE_EQ(centred.bottom(), 150 - 16);
    // Right edge.
    EXPECT_DOUBLE_EQ(tooltipRect(style, content, QPointF(295, 150), bounds).right(), 300);
}

TEST(ChartsView, AnimatesLinearlyAndReportsHoverAndExit)
{
    LineChartView view;
    view.resize(400, 200);
    view.setAnimationMs(320);
    std::vector<ChartTouchKind> kinds;
    LineChartData data = lineData({0, 0});
    data.touchDistance = std::numeric_limits<double>::infinity();
    data.onTouch = [&kinds](const ChartTouchEvent &event, const std::vector<ChartTouchedSpot> &) {
        kinds.push_back(event.kind);
    };
    view.setData(data);
    EXPECT_DOUBLE_EQ(view.progress(), 1);
    LineChartData next = data;
    next.lines[0].spots[1].y = 80;
    view.setData(next);
    EXPECT_DOUBLE_EQ(view.progress(), 0);
    EXPECT_DOUBLE_EQ(view.current().lines[0].spots[1].y, 0);
    view.finishAnimation();
    EXPECT_DOUBLE_EQ(view.current().lines[0].spots[1].y, 80);
    view.show();
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds.front(), ChartTouchKind::Hover);
    EXPECT_EQ(kinds.back(), ChartTouchKind::Exit);
}

TEST(ChartsPaint, AreaFillAndGridLandWhereTheDataSays)
{
    LineChartData data = lineData({50, 50, 50});
    data.lines[0].areaColor = QColor(255, 0, 0);
    data.lines[0].color = QColor(0, 0, 255);
    data.grid.horizontalInterval = 25;
    data.grid.color = QColor(0, 255, 0);
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintLineChart(painter, QRectF(0, 0, 200, 100), data);
    }
    // Below the line (y 50) the area is red; above it stays white; the line itself is blue.
    EXPECT_EQ(image.pixelColor(100, 80), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(100, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(100, 50).blue(), 255);
    // A grid line at value 25 (pixel row 75) shows through above-area-free spots only at edges;
    // value 100 is the top row.
    EXPECT_EQ(image.pixelColor(100, 0), QColor(0, 255, 0));
}

// A fading area is strongest under the line and clears towards the plot's bottom.
TEST(ChartsPaint, AFadingAreaClearsTowardsTheBottom)
{
    LineChartData data = lineData({90, 90, 90});
    data.lines[0].areaColor = QColor(255, 0, 0);
    data.lines[0].areaFade = true;
    data.lines[0].color = QColor(0, 0, 255);
    data.grid.horizontal = false;
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintLineChart(painter, QRectF(0, 0, 200, 100), data);
    }
    // White is (255, 255, 255): the more red over it, the less green.
    const int high = image.pixelColor(100, 20).green();
    const int low = image.pixelColor(100, 95).green();
    EXPECT_LT(high, 80);
    EXPECT_GT(low, 220);
    EXPECT_EQ(image.pixelColor(100, 5), QColor(Qt::white));
}

TEST(ChartsCurve, PolylineFollowsTheCurveWithinItsTolerance)
{
    const std::vector<QPointF> points{{0, 100}, {40, 10}, {80, 100}, {120, 95}, {130, 20}};
    for (const bool prevent : {false, true}) {
        SCOPED_TRACE(prevent ? "overshoot prevented" : "loose");
        const QPainterPath path = smoothLinePath(points, 0.8, prevent, 10);
        const QPolygonF polygon = smoothLinePolygon(points, 0.8, prevent, 10, 0.25);
        // It passes through the points themselves, in order.
        qsizetype at = 0;
        for (const QPointF &point : points) {
            while (at < polygon.size() && polygon[at] != point)
                ++at;
            EXPECT_LT(at, polygon.size());
        }
        // Every sample of the curve lies within the tolerance of some chord.
        auto distanceToPolyline = [&polygon](const QPointF &p) {
            double best = 1e9;
            for (qsizetype i = 1; i < polygon.size(); ++i) {
                const QPointF a = polygon[i - 1];
                const QPointF d = polygon[i] - a;
                const double length = QPointF::dotProduct(d, d);
                const double t
                    = length > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length, 0.0, 1.0) : 0;
                const QPointF nearest = a + d * t;
                best = std::min(best, std::hypot(p.x() - nearest.x(), p.y() - nearest.y()));
            }
            return best;
        };
        for (int i = 0; i <= 500; ++i)
            EXPECT_LE(distanceToPolyline(path.pointAtPercent(i / 500.0)), 0.3) << i;
    }
    // Smoothness 0 is the points as they are.
    EXPECT_EQ(smoothLinePolygon(points, 0, false, 0).size(), qsizetype(points.size()));
}

TEST(ChartsCurve, DecimationKeepsEachColumnsExtremesInOrder)
{
    struct Row
    {
        const char *name;
        std::vector<QPointF> points;
        std::vector<QPointF> kept;
    };
    const Row rows[] = {
        {"one point per column stays",
         {{0.5, 1}, {1.5, 2}, {2.5, 3}},
         {{0.5, 1}, {1.5, 2}, {2.5, 3}}},
        // A spike inside one column survives: first, lowest, highest, last.
        {"a column's spike",
         {{3.1, 5}, {3.3, 90}, {3.5, 1}, {3.7, 6}, {3.9, 7}},
         {{3.1, 5}, {3.3, 90}, {3.5, 1}, {3.9, 7}}},
        {"low before high keeps its order",
         {{3.1, 5}, {3.3, 1}, {3.5, 90}, {3.9, 7}},
         {{3.1, 5}, {3.3, 1}, {3.5, 90}, {3.9, 7}}},
        {"extremes at the ends are not repeated",
         {{7.0, 1}, {7.4, 4}, {7.8, 9}},
         {{7.0, 1}, {7.8, 9}}},
        {"columns apart", {{0.2, 1}, {0.6, 1}, {5.2, 2}}, {{0.2, 1}, {0.6, 1}, {5.2, 2}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decimateToPixels(row.points), row.kept);
    }
}

TEST(ChartsPaint, LongAreaIsCoveredOnceEverywhere)
{
    // A flat line of many points drawn without antialiasing under its stroke: a pixel covered
    // twice (or not at all) would show as a column of another shade under the line.
    std::vector<double> values(301, 50);
    LineChartData data = lineData(values);
    data.lines[0].curved = true;
    data.lines[0].areaColor = QColor(255, 0, 0, 40);
    data.lines[0].color = QColor(0, 0, 255);
    data.grid.horizontal = false;
    QImage image(977, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintLineChart(painter, QRectF(0, 0, 977, 120), data);
    }
    const QColor shade = image.pixelColor(500, 90);
    EXPECT_NE(shade, QColor(Qt::white));
    for (int x = 2; x < 975; ++x)
        ASSERT_EQ(image.pixelColor(x, 90), shade) << x;
}

namespace {

QImage paintedWith(const std::function<void(QPainter &)> &paint)
{
    QImage image(320, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// Largest difference of any channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

TEST(ChartsPaint, LayerCacheRedrawsOnlyWhenTheLayerChanges)
{
    LineChartData data = lineData({10, 60, 30, 80, 20});
    data.lines[0].curved = true;
    data.lines[0].areaColor = QColor(0, 0, 255, 30);
    data.bottomTitles.show = true;
    data.bottomTitles.reserved = 20;
    data.bottomTitles.color = Qt::black;
    QString suffix = "a";
    data.bottomTitles.text = [&suffix](double x) { return QString::number(x) + suffix; };
    const QRectF bounds(0, 0, 320, 160);
    LineChartLayerCache cache;
    auto throughCache = [&](const LineChartData &shown) {
        return paintedWith([&](QPainter &painter) {
            cache.paint(painter, bounds, shown);
            paintLineChartSelection(painter, bounds, shown);
        });
    };
    auto direct = [&](const LineChartData &shown) {
        return paintedWith([&](QPainter &painter) { paintLineChart(painter, bounds, shown); });
    };

    struct Step
    {
        const char *name;
        std::function<void(LineChartData &)> change;
        bool cached;
    };
    const Step steps[] = {
        {"first paint", [](LineChartData &) {}, false},
        {"nothing changed", [](LineChartData &) {}, true},
        {"only the selection moved", [](LineChartData &d) { d.lines[0].indicators = {2}; }, true},
        {"a value changed", [](LineChartData &d) { d.lines[0].spots[3].y = 70; }, false},
        {"a colour changed", [](LineChartData &d) { d.lines[0].color = Qt::red; }, false},
        // The title function is new but says the same: nothing to redraw.
        {"same titles from a new function",
         [&suffix](LineChartData &d) {
             d.bottomTitles.text = [&suffix](double x) { return QString::number(x) + suffix; };
         },
         true},
        {"title texts changed (a language switch)", [&suffix](LineChartData &) { suffix = "b"; },
         false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(data);
        const QImage cached = throughCache(data);
        EXPECT_EQ(cache.lastWasCached(), step.cached);
        // Drawn from the image or not, the frame is the one painted directly.
        EXPECT_LE(largestDifference(cached, direct(data)), 2);
    }
    // A scaling painter (printing, a zoomed grab) paints the layer afresh.
    paintedWith([&](QPainter &painter) {
        painter.scale(2, 2);
        cache.paint(painter, bounds, data);
    });
    EXPECT_FALSE(cache.lastWasCached());
}

namespace {

// A year of daily figures per series: a weekly swing, a slow rise and some day-to-day noise.
LineChartData yearChart(int seriesCount)
{
    LineChartData data;
    data.minX = 0;
    data.maxX = 364;
    data.minY = 0;
    data.maxY = 100000;
    data.grid.horizontalInterval = 25000;
    data.grid.dash = {3, 3};
    const QColor colors[]
        = {QColor(79, 70, 229),  QColor(16, 185, 129), QColor(245, 158, 11), QColor(239, 68, 68),
           QColor(59, 130, 246), QColor(168, 85, 247), QColor(236, 72, 153), QColor(20, 184, 166)};
    for (int s = 0; s < seriesCount; ++s) {
        LineBarData line;
        line.color = colors[s % 8];
        line.curved = true;
        line.preventOvershoot = true;
        QColor area = line.color;
        area.setAlpha(31);
        line.areaColor = area;
        for (int d = 0; d < 365; ++d) {
            const double weekly = 1.0 + 0.25 * std::sin(d * 2 * M_PI / 7 + s);
            const double noise = 0.1 * std::sin(d * 12.9898 + s * 78.233);
            line.spots.push_back(
                {double(d), 20000 * (1 + s * 0.15) * weekly * (1 + d / 730.0) * (1 + noise)});
        }
        data.lines.push_back(line);
    }
    return data;
}

// Runs `check` on each vector path of the rasteriser: the processor's best, then the one taken
// where there is no AVX2.
void onEachRasterPath(const std::function<void()> &check)
{
    struct Restore
    {
        ~Restore() { setRasterAvx2Allowed(true); }
    } restore;
    for (const bool avx2 : {true, false}) {
        SCOPED_TRACE(avx2 ? "best vector path" : "without AVX2");
        setRasterAvx2Allowed(avx2);
        check();
    }
}

// The share of pixels whose channels differ by more than `threshold`, and the mean difference.
std::pair<double, double> imageDifference(const QImage &a, const QImage &b, int threshold)
{
    long far = 0;
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int difference
                = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                            std::abs(qBlue(p) - qBlue(q))});
            total += difference;
            far += difference > threshold;
        }
    const double pixels = double(a.width()) * a.height();
    return {far / pixels, total / pixels};
}

// Paints a line chart as the chart widgets do (our own rasterising into a raster image) or, with
// `qpainter`, through QPainter alone: a clip keeps our rasteriser out.
QImage paintedLineChart(const LineChartData &data, QSize size, bool qpainter, qreal ratio = 1)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (qpainter)
        painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(size)));
    paintLineChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), data);
    return image;
}

} // namespace

TEST(ChartsRaster, LinesAndAreasLookAsQPainterDrawsThem)
{
    struct Case
    {
        const char *name;
        std::function<LineChartData()> make;
        QSize size;
        qreal ratio;
        double farShare = 0.005;
        double mean = 1.0;
    };
    const Case cases[] = {
        {"a year of eight series", [] { return yearChart(8); }, {1200, 256}, 1},
        {"at twice the pixels", [] { return yearChart(3); }, {600, 200}, 2},
        // A line turning sharply in every pixel column: QPainter bevels its joins there, ours
        // are round, so the spikes' tips differ by a few pixels.
        {"denser than the pixels", [] { return yearChart(2); }, {240, 120}, 1, 0.02, 2.0},
        {"straight lines with gaps and translucent strokes",
         [] {
             LineChartData data = lineData({10, 90, kNaN, 40, 45, 5, 95, kNaN, 60});
             data.lines[0].curved = false;
             data.lines[0].width = 3;
             data.lines[0].color = QColor(200, 0, 0, 140);
             data.lines[0].areaColor = QColor(0, 0, 200, 60);
             return data;
         },
         {300, 150},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LineChartData data = c.make();
        const QImage qt = paintedLineChart(data, c.size, true, c.ratio);
        onEachRasterPath([&] {
            const QImage ours = paintedLineChart(data, c.size, false, c.ratio);
            // Edges are antialiased a little differently; the picture is the same.
            const auto [farShare, mean] = imageDifference(ours, qt, 48);
            EXPECT_LT(farShare, c.farShare);
            EXPECT_LT(mean, c.mean);
        });
    }
}

TEST(ChartsRaster, CoverageAndSpansOfSmallFixtures)
{
    onEachRasterPath([&] {
        // A 2-wide horizontal line centred on y 10.5 covers row 10 fully and rows 9 and 11 by half;
        // its round caps reach a pixel past its ends and no further.
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        rasterStroke(image, QPolygonF({QPointF(10, 10.5), QPointF(30, 10.5)}), 2, Qt::black,
                     image.rect());
        EXPECT_EQ(qAlpha(image.pixel(20, 10)), 255);
        EXPECT_NEAR(qAlpha(image.pixel(20, 9)), 128, 1);
        EXPECT_NEAR(qAlpha(image.pixel(20, 11)), 128, 1);
        EXPECT_EQ(qAlpha(image.pixel(20, 8)), 0);
        EXPECT_EQ(qAlpha(image.pixel(20, 12)), 0);
        EXPECT_GT(qAlpha(image.pixel(30, 10)), 0);
        EXPECT_EQ(qAlpha(image.pixel(32, 10)), 0);
        EXPECT_EQ(qAlpha(image.pixel(8, 10)), 0);

        // A translucent stroke that turns back on itself blends each pixel once.
        image.fill(Qt::white);
        rasterStroke(
            image,
            QPolygonF({QPointF(5, 5), QPointF(20, 15), QPointF(20.0001, 15), QPointF(35, 5)}), 4,
            QColor(0, 0, 0, 128), image.rect());
        EXPECT_EQ(image.pixelColor(20, 15), image.pixelColor(12, 10));

        // The area under a line from x 5.2 to 14.8: columns whose centres lie on that span, rows
        // whose centres lie between the line (y 4.6 to 8.4) and the bottom at 15.
        image.fill(Qt::white);
        rasterFillUnder(image, QPolygonF({QPointF(5.2, 4.6), QPointF(14.8, 8.4)}), 15, Qt::red,
                        QRect(0, 0, 40, 20));
        EXPECT_EQ(image.pixelColor(4, 14), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(5, 14), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(14, 14), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(15, 14), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(5, 15), QColor(Qt::white));
        // Column 5 (centre 5.5): the line is at 4.71 there, so row 4 (centre 4.5) stays white.
        EXPECT_EQ(image.pixelColor(5, 4), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
        // Column 14 (centre 14.5): the line is at 8.28, so row 8 (centre 8.5) is filled, row 7 not.
        EXPECT_EQ(image.pixelColor(14, 7), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(14, 8), QColor(Qt::red));
        // Outside the clip nothing changes.
        image.fill(Qt::white);
        rasterFillUnder(image, QPolygonF({QPointF(0, 0), QPointF(40, 0)}), 20, Qt::red,
                        QRect(10, 5, 5, 5));
        EXPECT_EQ(image.pixelColor(9, 7), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(14, 9), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(15, 9), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(12, 10), QColor(Qt::white));
    });
}

TEST(ChartsRaster, OnlyPaintersItCanFollowAreRasterisedByUs)
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    struct Case
    {
        const char *name;
        std::function<void(QPainter &)> set;
        bool ours;
    };
    const Case cases[] = {
        {"plain", [](QPainter &) {}, true},
        {"moved and scaled evenly",
         [](QPainter &p) {
             p.translate(3, 4);
             p.scale(2, 2);
         },
         true},
        {"scaled unevenly", [](QPainter &p) { p.scale(2, 1); }, false},
        {"rotated", [](QPainter &p) { p.rotate(10); }, false},
        {"clipped", [](QPainter &p) { p.setClipRect(0, 0, 10, 10); }, false},
        {"half opaque", [](QPainter &p) { p.setOpacity(0.5); }, false},
        {"another composition",
         [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Source); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPainter painter(&image);
        c.set(painter);
        EXPECT_EQ(rasterTarget(painter).has_value(), c.ours);
    }
    QImage unpremultiplied(50, 50, QImage::Format_ARGB32);
    QPainter other(&unpremultiplied);
    EXPECT_FALSE(rasterTarget(other).has_value());
}

TEST(ChartsRaster, AFilledRectangleBlendsAsQPaintersFill)
{
    struct Case
    {
        const char *name;
        QRect rect;
        QColor color;
        QRect clip;
    };
    const Case cases[] = {
        {"opaque", QRect(3, 4, 20, 6), QColor(10, 200, 30), QRect(0, 0, 40, 30)},
        {"translucent column", QRect(7, 0, 1, 30), QColor(0, 0, 120, 100), QRect(0, 0, 40, 30)},
        {"cut by the clip", QRect(-5, 20, 60, 20), QColor(200, 0, 0, 30), QRect(10, 0, 12, 25)},
        {"clear", QRect(0, 0, 40, 30), QColor(0, 0, 0, 0), QRect(0, 0, 40, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage ours(40, 30, QImage::Format_ARGB32_Premultiplied);
        ours.fill(QColor(90, 140, 220));
        QImage qt = ours.copy();
        rasterFillRect(ours, c.rect, c.color, c.clip);
        {
            QPainter painter(&qt);
            painter.setClipRect(c.clip);
            painter.fillRect(c.rect, c.color);
        }
        EXPECT_EQ(ours, qt);
    }
}

TEST(ChartsPie, GapsRunAlongTheEdgeRaysOfEverySection)
{
    // Sections cut for their gaps: a strip of the gap's width is clear along each edge ray, the
    // sections keep their colour right beside it, with a hole or without one (where the cut edges
    // meet short of the centre), for sections under and over a half turn.
    struct Case
    {
        const char *name;
        double hole;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"ring of four", 40, {1, 1, 1, 1}},
        {"ring with a section over a half turn", 40, {3, 1}},
        {"pie of three", 0, {1, 1, 1}},
        {"pie with a thin slice", 0, {10, 1, 10}},
    };
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::magenta};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PieChartData data;
        data.centerSpaceRadius = c.hole;
        data.sectionsSpace = 8;
        double total = 0;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            data.sections.push_back({c.values[i], colors[i], 100 - c.hole});
            total += c.values[i];
        }
        QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintPieChart(painter, QRectF(0, 0, 240, 240), data);
        }
        const QPointF center(120, 120);
        auto at = [&](double degrees, double radius, double across) {
            const double radians = degrees * std::numbers::pi / 180.0;
            const QPointF along(std::cos(radians), std::sin(radians));
            const QPointF side(-along.y(), along.x());
            const QPointF p = center + along * radius + side * across;
            return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
        };
        double edge = data.startDegreeOffset;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            // From near the hole (or the centre's apexes) to near the rim.
            for (const double radius : {std::max(c.hole + 3, 45.0), 70.0, 96.0}) {
                // Within the half gap on either side of the edge ray: clear.
                for (const double across : {-2.5, 0.0, 2.5})
                    EXPECT_EQ(at(edge, radius, across), QColor(Qt::white)) << i << " " << radius;
                // Past it, clockwise: this section; counter-clockwise: the previous one.
                EXPECT_EQ(at(edge, radius, 6), colors[i]) << i << " " << radius;
                EXPECT_EQ(at(edge, radius, -6), colors[(i + c.values.size() - 1) % c.values.size()])
                    << i << " " << radius;
            }
            edge += c.values[i] / total * 360.0;
        }
    }
}

namespace {

// The ink columns of a colour in an image: first and last x where it shows strongly.
std::pair<int, int> inkColumns(const QImage &image, bool red)
{
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int main = red ? c.red() : c.blue();
            const int others = red ? std::max(c.green(), c.blue()) : std::max(c.red(), c.green());
            if (main - others > 90) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

} // namespace

TEST(ChartsTooltip, NameAndValueKeepTheirGapInBothDirections)
{
    // A series name ends in two spaces before its value. Where those spaces land depends on the
    // bidi direction the text is drawn in (a right-to-left run puts trailing spaces on its far
    // side), so the gap has to show whatever direction the painter came with.
    struct Case
    {
        const char *what;
        bool rightToLeft;
        Qt::LayoutDirection painter;
        QString name;
    };
    const QString arabic = QStringLiteral("مبيعات");
    const QString latin = QStringLiteral("Sales");
    const Case cases[] = {
        {"ltr latin", false, Qt::LeftToRight, latin},
        {"ltr arabic", false, Qt::LeftToRight, arabic},
        {"rtl arabic", true, Qt::RightToLeft, arabic},
        {"rtl latin", true, Qt::RightToLeft, latin},
        {"rtl arabic, ltr painter", true, Qt::LeftToRight, arabic},
        {"ltr arabic, rtl painter", false, Qt::RightToLeft, arabic},
    };
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    const QString spaces = QStringLiteral("  ");
    const double gap = QFontMetricsF(font).horizontalAdvance(spaces);
    ASSERT_GT(gap, 4);
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        LineChartData data = lineData({50, 50, 50});
        data.lines[0].color = QColor(0, 160, 0);
        data.tooltip.rightToLeft = test.rightToLeft;
        data.tooltip.items = [&](const std::vector<ChartTouchedSpot> &) {
            ChartTooltipItem item;
            item.spans.push_back({test.name + spaces, font, QColor(255, 0, 0)});
            item.spans.push_back({QStringLiteral("1250"), font, QColor(0, 0, 255)});
            return std::vector<ChartTooltipItem>{item};
        };
        data.showingTooltip = {{0, 1, 1, 50}};
        QImage image(300, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setLayoutDirection(test.painter);
            paintLineChart(painter, QRectF(0, 0, 300, 160), data);
        }
        const auto [nameFirst, nameLast] = inkColumns(image, true);
        const auto [valueFirst, valueLast] = inkColumns(image, false);
        ASSERT_LE(nameFirst, nameLast);
        ASSERT_LE(valueFirst, valueLast);
        // The value follows the name in reading order, with the gap between their ink (side
        // bearings add a pixel or two).
        const int between = test.rightToLeft ? nameFirst - valueLast : valueFirst - nameLast;
        EXPECT_GE(between, gap - 1);
        EXPECT_LE(between, gap + 6);
        // And the box holds both: the content is measured as it is painted.
        const QSizeF content = tooltipContentSize(data.tooltip, data.tooltip.items({}));
        EXPECT_LE(std::max(nameLast, valueLast) - std::min(nameFirst, valueFirst), content.width());
    }
}

TEST(ChartsTooltip, WidthsKeptAcrossFramesFollowTheFont)
{
    // Widths are kept per font and text between paints: the same text in another font, or a
    // changed text in the same font, must be measured anew.
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(10);
    QFont large = small;
    large.setPixelSize(24);
    QFont bold = small;
    bold.setBold(true);
    const auto contentWidth = [](const QFont &font, const QString &text) {
        ChartTooltipStyle style;
        style.maxContentWidth = 1e6;
        ChartTooltipItem item;
        item.spans.push_back({text, font, Qt::black});
        return tooltipContentSize(style, {item}).width();
    };
    // The white space around a run is a gap of its own width: measured fresh, the text between
    // and the spaces on either side. (Measured whole, spaces after Arabic take the face the
    // Arabic script falls back to, which is the machine's.)
    struct Text
    {
        QString before, run, after;
    } const texts[] = {{{}, QStringLiteral("Branch 1"), QStringLiteral("  ")},
                       {{}, QStringLiteral("EGP 48,240"), {}},
                       {QStringLiteral("  "), QStringLiteral("1 Jan"), {}},
                       {{}, QStringLiteral("مبيعات"), QStringLiteral("  ")}};
    for (int round = 0; round < 2; ++round)
        for (const QFont &font : {small, large, bold})
            for (const Text &text : texts) {
                const QFontMetricsF metrics(font);
                EXPECT_NEAR(contentWidth(font, text.before + text.run + text.after),
                            metrics.horizontalAdvance(text.before)
                                + metrics.horizontalAdvance(text.run)
                                + metrics.horizontalAdvance(text.after),
                            1e-6)
                    << text.run.toStdString() << " " << font.pixelSize() << " " << font.bold();
            }
}

namespace {

// A stroke as its definition reads: each pixel's coverage is how far its centre lies inside the
// edge of a `width` wide line along the polyline (clamped to one pixel), blended source-over once.
QImage referenceStroke(QImage image, const QPolygonF &polygon, double width, const QColor &color,
                       const QRect &clip)
{
    const double reach = width / 2 + 0.5;
    const QRgb source = qPremultiply(color.rgba());
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        for (int x = clip.left(); x <= clip.right(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            double nearest = std::numeric_limits<double>::infinity();
            for (qsizetype i = 1; i < polygon.size(); ++i) {
                const QPointF a = polygon[i - 1];
                const QPointF d = polygon[i] - a;
                const double length = QPointF::dotProduct(d, d);
                const double t
                    = length > 0 ? std::clamp(QPointF::dotProduct(centre - a, d) / length, 0.0, 1.0)
                                 : 0;
                const QPointF e = centre - a - t * d;
                nearest = std::min(nearest, std::sqrt(QPointF::dotProduct(e, e)));
            }
            const double coverage = std::clamp(reach - nearest, 0.0, 1.0);
            if (coverage <= 0)
                continue;
            const QRgb under = image.pixel(x, y);
            const auto channel = [&](int shift) {
                const double s = ((source >> shift) & 0xff) * coverage;
                const double alpha = qAlpha(source) * coverage;
                return int(std::lround(s + ((under >> shift) & 0xff) * (1 - alpha / 255)));
            };
            image.setPixel(x, y,
                           qRgba(channel(16), channel(8), channel(0), std::min(255, channel(24))));
        }
    }
    return image;
}

} // namespace

TEST(ChartsRaster, StrokesMatchTheirDefinitionAtEverySlopeAndWidth)
{
    // Rows of a column are covered in blocks and the rows left over one by one; a row missed or
    // blended twice at the end of a column shows as a pixel far from the reference.
    struct Case
    {
        const char *name;
        QPolygonF polygon;
        double width;
        QColor color;
        QRect clip;
    };
    QPolygonF zigzag;
    for (int i = 0; i <= 40; ++i)
        zigzag << QPointF(4 + i * 1.7, i % 2 ? 8.3 : 51.6);
    QPolygonF wave;
    for (int i = 0; i <= 300; ++i)
        wave << QPointF(2 + i * 0.25, 30 + 20 * std::sin(i * 0.09));
    const QRect all(0, 0, 80, 60);
    const Case cases[] = {
        {"flat", {{QPointF(3, 20.2), QPointF(75, 21.7)}}, 2, QColor(20, 80, 200), all},
        {"steep", {{QPointF(10, 2), QPointF(14, 57)}}, 2, QColor(200, 30, 30), all},
        {"steep and wide", {{QPointF(10, 2), QPointF(30, 57)}}, 4.5, QColor(0, 0, 0), all},
        {"hairline", {{QPointF(5, 50), QPointF(70, 3)}}, 0.7, QColor(0, 120, 0), all},
        {"translucent zigzag", zigzag, 3, QColor(200, 0, 120, 120), all},
        {"dense wave", wave, 2, QColor(10, 10, 10, 200), all},
        {"clipped wave", wave, 2, QColor(10, 120, 10), QRect(17, 11, 30, 23)},
        // The image's last rows end every column's rows short of a full block.
        {"along the last row", {{QPointF(3, 57.2), QPointF(75, 59.6)}}, 3, QColor(90, 0, 0), all},
    };
    onEachRasterPath([&] {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            QImage under(80, 60, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < under.height(); ++y)
                for (int x = 0; x < under.width(); ++x)
                    under.setPixel(x, y, qRgb(255 - 3 * y, 200, 60 + 2 * x));
            QImage ours = under;
            rasterStroke(ours, c.polygon, c.width, c.color, c.clip);
            const QImage reference = referenceStroke(under, c.polygon, c.width, c.color, c.clip);
            // Points within a twentieth of a pixel of their chord are dropped before rasterising,
            // which moves coverage by up to 13 of 255; a missed or doubled pixel moves it far
            // more.
            int worst = 0;
            for (int y = 0; y < under.height(); ++y)
                for (int x = 0; x < under.width(); ++x) {
                    const QRgb a = ours.pixel(x, y);
                    const QRgb b = reference.pixel(x, y);
                    for (const int shift : {0, 8, 16, 24})
                        worst = std::max(
                            worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
                }
            EXPECT_LE(worst, 16);
        }
    });
}

TEST(ChartsRaster, BothVectorPathsDrawTheSamePixels)
{
    // The paths compute each row alike and differ only in how many rows a block holds and how the
    // rows left at a column's end are masked: a lane out of place or a row of a block written
    // twice, skipped or taken from the wrong row shows as a pixel that differs.
    const auto painted = [](bool avx2, const std::function<void(QImage &)> &paint, QSize size) {
        setRasterAvx2Allowed(avx2);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(250 - y % 200, 160, 30 + x % 200));
        paint(image);
        setRasterAvx2Allowed(true);
        return image;
    };
    QPolygonF steep;
    for (int i = 0; i <= 60; ++i)
        steep << QPointF(2 + i * 1.3, 30 + (i % 3 - 1) * (i % 7) * 4.1);
    const LineChartData year = yearChart(8);
    const struct
    {
        const char *name;
        std::function<void(QImage &)> paint;
        QSize size;
    } cases[] = {
        {"a year of eight series",
         [&](QImage &image) {
             QPainter painter(&image);
             paintLineChart(painter, QRectF(image.rect()), year);
         },
         {1200, 256}},
        {"rows of every count per column",
         [&](QImage &image) {
             for (const double width : {0.8, 1.6, 2.4, 3.2, 4.1, 5.3, 6.2, 7.7})
                 rasterStroke(image, steep, width, QColor(20, 40, 160, 150), image.rect());
         },
         {84, 60}},
        {"down to the last row and clipped",
         [&](QImage &image) {
             rasterFillUnder(image, steep.translated(0, 24), 60, QColor(0, 90, 0, 70),
                             QRect(5, 3, 70, 57));
             rasterStroke(image, steep.translated(0, 24), 3, QColor(150, 0, 0),
                          QRect(5, 3, 70, 57));
         },
         {84, 60}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage best = painted(true, c.paint, c.size);
        const QImage other = painted(false, c.paint, c.size);
        long differing = 0;
        for (int y = 0; y < best.height(); ++y)
            for (int x = 0; x < best.width(); ++x)
                differing += best.pixel(x, y) != other.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(ChartsRaster, AreasCoverTheColumnsAndRowsTheirDefinitionNames)
{
    // Rows are blended block by block, whole blocks under the line together; a column lost or
    // blended twice where a run of whole blocks meets a block the line crosses shows here.
    struct Case
    {
        const char *name;
        QPolygonF polygon;
        double bottom;
        QColor color;
        QRect clip;
    };
    QPolygonF valley;
    for (int i = 0; i <= 60; ++i)
        valley << QPointF(3.3 + i * 3.1, 10 + 35 * std::abs(std::sin(i * 0.15)));
    const QRect all(0, 0, 200, 60);
    const Case cases[] = {
        {"flat", {{QPointF(0.2, 20.4), QPointF(199.9, 20.4)}}, 55.2, QColor(0, 0, 200, 60), all},
        {"slope", {{QPointF(7.6, 2), QPointF(190.1, 50)}}, 58, QColor(200, 0, 0, 30), all},
        {"valleys", valley, 57, QColor(0, 150, 0, 120), all},
        {"valleys clipped", valley, 57, QColor(0, 150, 0, 120), QRect(21, 5, 117, 40)},
        {"opaque", valley, 57, QColor(10, 20, 30), all},
    };
    onEachRasterPath([&] {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const QImage under = gradientImage(QSize(200, 60), 2);
            QImage ours = under;
            rasterFillUnder(ours, c.polygon, c.bottom, c.color, c.clip);
            const QRgb source = qPremultiply(c.color.rgba());
            int worst = 0;
            for (int x = 0; x < under.width(); ++x) {
                const double cx = x + 0.5;
                std::optional<double> line;
                for (qsizetype i = 1; i < c.polygon.size() && !line; ++i) {
                    const QPointF a = c.polygon[i - 1];
                    const QPointF b = c.polygon[i];
                    if (cx >= a.x() && cx < b.x())
                        line = a.y() + (b.y() - a.y()) * (cx - a.x()) / (b.x() - a.x());
                }
                for (int y = 0; y < under.height(); ++y) {
                    const double cy = y + 0.5;
                    const bool inside
                        = line && cy >= *line && cy < c.bottom && c.clip.contains(x, y);
                    QRgb expected = under.pixel(x, y);
                    if (inside) {
                        const auto channel = [&](int shift) {
                            return int(std::lround(((source >> shift) & 0xff)
                                                   + ((expected >> shift) & 0xff)
                                                         * (1 - qAlpha(source) / 255.0)));
                        };
                        expected = qRgba(channel(16), channel(8), channel(0), channel(24));
                    }
                    const QRgb got = ours.pixel(x, y);
                    for (const int shift : {0, 8, 16, 24})
                        worst = std::max(worst, std::abs(int((got >> shift) & 0xff)
                                                         - int((expected >> shift) & 0xff)));
                }
            }
            EXPECT_LE(worst, 1);
        }
    });
}

TEST(ChartsText, KeptShapesDrawWhatQPainterDraws)
{
    // Titles and tooltip texts are drawn from glyphs shaped once. A glyph run placed off by a
    // 64th of a pixel lands a glyph a pixel over now and then; a shape kept for one font or
    // direction and drawn for another shows as the wrong glyphs or order. The first draw shapes,
    // the second draws from the kept shape: both must be what QPainter draws.
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(11);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(12);
    QFont bold(QStringLiteral("DejaVu Serif"));
    bold.setPixelSize(13);
    bold.setBold(true);
    const QString texts[] = {
        QStringLiteral("20 Jul"),
        QStringLiteral("100,000"),
        QStringLiteral("● Branch 1"),
        QStringLiteral("مبيعات"),
        QStringLiteral("EGP 48,240 مبيعات"),
        QStringLiteral("ffi Wave"),
        // Not drawn from a kept shape: a line break, white space at the ends (in a box).
        QStringLiteral("two\nlines"),
        QStringLiteral(" 12 "),
    };
    struct Painter
    {
        const char *name;
        qreal ratio;
        QPointF translation;
        Qt::LayoutDirection direction;
    };
    const Painter painters[] = {
        {"plain", 1, {}, Qt::LeftToRight},
        {"right to left", 1, {}, Qt::RightToLeft},
        {"moved by a fraction", 1, {2.3, 1.7}, Qt::LeftToRight},
        {"twice the pixels, right to left", 2, {}, Qt::RightToLeft},
    };
    const auto paint = [](const Painter &how, const std::function<void(QPainter &)> &draw) {
        QImage image(QSize(200, 60) * how.ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(how.ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(how.translation);
        painter.setLayoutDirection(how.direction);
        painter.setPen(QColor(30, 40, 200));
        draw(painter);
        return image;
    };
    int shown = 0;
    for (const Painter &how : painters) {
        for (const QFont &font : {sans, mono, bold}) {
            for (const QString &text : texts) {
                SCOPED_TRACE(testing::Message() << how.name << ", " << font.family().toStdString()
                                                << ", " << text.toStdString());
                // Origins that fall on and between the 64ths of a pixel.
                for (const QPointF origin :
                     {QPointF(17, 25), QPointF(23.3437, 31.7788), QPointF(40.0156, 28.5)}) {
                    const QImage expected = paint(how, [&](QPainter &p) {
                        p.setFont(font);
                        p.drawText(origin, text);
                    });
                    for (int draw = 0; draw < 2; ++draw)
                        EXPECT_EQ(paint(how,
                                        [&](QPainter &p) {
                                            p.setFont(font);
                                            drawChartText(p, origin, text);
                                        }),
                                  expected)
                            << "at a point, draw " << draw;
                }
                // Value titles: against either side of a box one line high at tops that fall
                // on and between the pixels, and a box too narrow for the text (drawText clips
                // it).
                const double height = QFontMetricsF(font).height();
                std::vector<QRectF> boxes;
                for (int k = 0; k < 8; ++k)
                    boxes.emplace_back(3.3 + 7.1 * k, 8 + k * 3.13, 120, height);
                boxes.emplace_back(10, 20, 18, height);
                // A top that puts the baseline, once the painter has moved it, a 512th of a
                // pixel past a pixel's middle: drawText sets the line's top to the 64th of a
                // pixel before the move, which leaves its baseline short of the middle.
                boxes.emplace_back(
                    20, 40.5 + 1.0 / 512 - how.translation.y() - QFontMetricsF(font).ascent(), 120,
                    height);
                for (const QRectF &box : boxes) {
                    for (const int flags : {int(Qt::AlignRight | Qt::AlignVCenter),
                                            int(Qt::AlignLeft | Qt::AlignVCenter)}) {
                        const QImage expected = paint(how, [&](QPainter &p) {
                            p.setFont(font);
                            p.drawText(box, flags, text);
                        });
                        shown += expected != paint(how, [](QPainter &) {});
                        for (int draw = 0; draw < 2; ++draw)
                            EXPECT_EQ(paint(how,
                                            [&](QPainter &p) {
                                                p.setFont(font);
                                                drawChartText(p, box, flags, text);
                                            }),
                                      expected)
                                << "in a box, flags " << flags << ", draw " << draw;
                    }
                }
            }
        }
    }
    // The texts drew something to compare.
    EXPECT_GT(shown, 0);
}

TEST(ChartsRaster, DashedRowsMatchQPainterCosmeticLines)
{
    // The grid's dashed rules are written straight into the image. QPainter's aliased cosmetic
    // line covers the columns from floor(from) to floor(to) with its pattern counted from the
    // first; a column more or less at either end or a pattern out of phase shows here.
    struct Case
    {
        const char *name;
        double from;
        double to;
        double y;
        QList<qreal> dash;
        QColor color;
    };
    const Case cases[] = {
        {"grid rule", 48, 199, 20.5, {3, 3}, QColor(229, 231, 235)},
        {"fractional ends", 10.7, 150.3, 7.5, {3, 3}, QColor(229, 231, 235)},
        {"whole ends", 11, 150, 7.5, {4, 2}, QColor(20, 80, 200)},
        {"translucent", 3.25, 97.75, 12.2, {5, 3, 1, 3}, QColor(20, 80, 200, 90)},
        {"single pixels", 0.5, 199.9, 0.99, {1, 1}, QColor(200, 0, 0, 200)},
        {"solid", 20.2, 40.8, 30.5, {}, QColor(0, 0, 0, 128)},
        {"one column", 20.2, 20.8, 30.5, {3, 3}, Qt::black},
        // QPainter clips the end; the pattern keeps its phase.
        {"past the right edge", 150.5, 260, 5.5, {3, 3}, Qt::black},
        {"to the right edge", 150.5, 200, 5.5, {4, 2}, Qt::black},
    };
    const auto under = [] { return gradientImage(QSize(200, 40), 4); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected = under();
        {
            QPainter painter(&expected);
            QPen pen(c.color, 1);
            pen.setCosmetic(true);
            if (!c.dash.isEmpty())
                pen.setDashPattern(c.dash);
            painter.setPen(pen);
            painter.drawLine(QPointF(c.from, c.y), QPointF(c.to, c.y));
        }
        QImage ours = under();
        ASSERT_TRUE(rasterDashedRow(ours, c.from, c.to, c.y, c.dash, c.color, ours.rect()));
        EXPECT_EQ(ours, expected);
    }
    // Lines it leaves to QPainter, drawing nothing itself.
    struct Refused
    {
        const char *name;
        double from;
        double to;
        QList<qreal> dash;
        QRect clip;
    };
    const Refused refused[] = {
        {"starts left of the clip", -3.3, 50, {3, 3}, QRect(0, 0, 200, 40)},
        {"starts right of the clip", 120, 150, {3, 3}, QRect(0, 0, 100, 40)},
        {"runs backwards", 50, 10, {3, 3}, QRect(0, 0, 200, 40)},
        {"dash of a fraction of a pixel", 10, 50, {2.5, 2}, QRect(0, 0, 200, 40)},
        {"dash without its gap", 10, 50, {3}, QRect(0, 0, 200, 40)},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.name);
        QImage image = under();
        EXPECT_FALSE(rasterDashedRow(image, r.from, r.to, 7.5, r.dash, Qt::black, r.clip));
        EXPECT_EQ(image, under());
    }
    // Through the painter, at one and two pixels per unit, the grid is what QPainter draws.
    LineChartData data = yearChart(0);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        EXPECT_EQ(paintedLineChart(data, {300, 120}, false, ratio),
                  paintedLineChart(data, {300, 120}, true, ratio));
    }
}

namespace {

// A rounded rectangle as its definition reads: a pixel's fill coverage is how far its centre lies
// inside the outline, its border coverage how far inside the border's edge (each clamped to one
// pixel), the fill blended first and the border over it.
QImage referenceRoundedRect(QImage image, const QRectF &rect, double radius, const QColor &fill,
                            const QColor &border, double borderWidth)
{
    const double corner = std::min({radius, rect.width() / 2, rect.height() / 2});
    const QPointF centre = rect.center();
    const auto blend = [&](QRgb under, const QColor &color, double coverage) {
        coverage = std::clamp(coverage, 0.0, 1.0);
        const QRgb source = qPremultiply(color.rgba());
        const double alpha = qAlpha(source) * coverage / 255;
        const auto channel = [&](int shift) {
            return int(std::lround(((source >> shift) & 0xff) * coverage
                                   + ((under >> shift) & 0xff) * (1 - alpha)));
        };
        return qRgba(channel(16), channel(8), channel(0), channel(24));
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double qx = std::abs(x + 0.5 - centre.x()) - (rect.width() / 2 - corner);
            const double qy = std::abs(y + 0.5 - centre.y()) - (rect.height() / 2 - corner);
            const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0))
                             + std::min(std::max(qx, qy), 0.0) - corner;
            QRgb pixel = blend(image.pixel(x, y), fill, 0.5 - d);
            pixel = blend(pixel, border, borderWidth / 2 + 0.5 - std::abs(d));
            image.setPixel(x, y, pixel);
        }
    return image;
}

} // namespace

TEST(ChartsRaster, RoundedRectsMatchTheirDefinitionAndQPainter)
{
    // The selection's dots and the tooltip's box are rasterised by distance; the rows' inner
    // spans are filled without one. A column lost or blended twice where a span meets its edges
    // shows against the definition; a shape out of place or of the wrong size against QPainter.
    struct Case
    {
        const char *name;
        QRectF rect;
        double radius;
        QColor fill;
        QColor border;
        double borderWidth;
        bool circle;
    };
    const Case cases[] = {
        {"selection dot", {31.27, 20.6, 7, 7}, 3.5, QColor(79, 70, 229), Qt::white, 2, true},
        {"dot on whole pixels", {10, 10, 7, 7}, 3.5, QColor(16, 185, 129), Qt::white, 2, true},
        {"large circle", {40.4, 6.3, 44, 44}, 22, QColor(200, 0, 0), QColor(0, 0, 0), 1.5, true},
        {"tooltip box", {5.5, 3.5, 140.25, 51}, 6, Qt::white, QColor(229, 231, 235), 1, false},
        {"translucent box",
         {12.3, 8.8, 90, 40},
         10,
         QColor(0, 0, 200, 90),
         QColor(200, 0, 0, 140),
         2,
         false},
        {"square corners", {20.5, 15.5, 60, 30}, 0, QColor(0, 120, 0), QColor(0, 0, 0), 1, false},
        {"pill", {60.2, 12.9, 70, 26}, 13, QColor(240, 200, 0), QColor(90, 90, 90), 1, false},
        // The selection's rule: a square-capped line one pixel wide is this rectangle.
        {"rule", {100.27, 4.6, 1, 50.3}, 0, QColor(229, 231, 235), Qt::transparent, 0, false},
    };
    const auto under = [] { return gradientImage(QSize(160, 64), 3); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage ours = under();
        rasterRoundedRect(ours, c.rect, c.radius, c.fill, c.border, c.borderWidth, ours.rect());
        const QImage reference
            = referenceRoundedRect(under(), c.rect, c.radius, c.fill, c.border, c.borderWidth);
        EXPECT_LE(largestDifference(ours, reference), 2);
        QImage qt = under();
        {
            QPainter painter(&qt);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(c.border, c.borderWidth));
            painter.setBrush(c.fill);
            if (c.circle) {
                painter.drawEllipse(c.rect);
            } else if (c.borderWidth == 0) {
                const double half = c.rect.width() / 2;
                painter.setPen(QPen(c.fill, c.rect.width()));
                painter.drawLine(QPointF(c.rect.center().x(), c.rect.top() + half),
                                 QPointF(c.rect.center().x(), c.rect.bottom() - half));
            } else {
                painter.drawRoundedRect(c.rect, c.radius, c.radius);
            }
        }
        // Edges are antialiased a little differently; the shape is the same.
        const auto [farShare, mean] = imageDifference(ours, qt, 48);
        EXPECT_LT(farShare, 0.005);
        EXPECT_LT(mean, 1.0);
    }
    // Outside the clip nothing changes.
    QImage clipped = under();
    rasterRoundedRect(clipped, QRectF(5.5, 3.5, 140, 51), 6, Qt::white, Qt::black, 1,
                      QRect(40, 10, 30, 20));
    const QImage before = under();
    int changedOutside = 0;
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 0; x < clipped.width(); ++x)
            changedOutside += !QRect(40, 10, 30, 20).contains(x, y)
                              && clipped.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(clipped.pixel(50, 20), qRgb(255, 255, 255));
    // Values a description can carry: a shape without a finite place draws nothing, a radius
    // that is not a number draws square corners.
    QImage nowhere = under();
    rasterRoundedRect(nowhere, QRectF(qInf(), 3, 40, 20), 6, Qt::white, Qt::black, 1,
                      nowhere.rect());
    rasterRoundedRect(nowhere, QRectF(3, 3, qQNaN(), 20), 6, Qt::white, Qt::black, 1,
                      nowhere.rect());
    EXPECT_EQ(nowhere, under());
    QImage square = under();
    QImage notANumber = under();
    rasterRoundedRect(square, QRectF(20.5, 15.5, 60, 30), 0, Qt::red, Qt::black, 1, square.rect());
    rasterRoundedRect(notANumber, QRectF(20.5, 15.5, 60, 30), qQNaN(), Qt::red, Qt::black, 1,
                      notANumber.rect());
    EXPECT_EQ(notANumber, square);
}

// A turned bottom title ends under its bar and rises to the left of it; a level one is centred
// under it.
TEST(ChartsPaint, ATurnedBottomTitleEndsUnderItsBar)
{
    const auto inked = [](double angle) {
        BarChartData data;
        data.maxY = 1;
        BarGroupData group;
        group.x = 0;
        group.rods.push_back({0, 1, QColor(0, 0, 255), 10, 0});
        data.groups.push_back(group);
        data.bottomTitles = {true,    60,
                             1,       [](double) { return QStringLiteral("WWWWWWWW"); },
                             QFont(), QColor(255, 0, 0),
                             4};
        data.bottomTitles.angle = angle;
        QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintBarChart(painter, QRectF(0, 0, 200, 160), data);
        }
        int left = 200, right = 0, top = 160, bottom = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (p.red() > 150 && p.green() < 120 && p.blue() < 120) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        return std::array<int, 4>{left, right, top, bottom};
    };
    const auto level = inked(0);
    const auto turned = inked(-25);
    // The one group's centre is the plot's middle, x 100.
    EXPECT_LT(level[0], 100);
    EXPECT_GT(level[1], 100);
    EXPECT_LE(turned[1], 104);
    EXPECT_GT(turned[3] - turned[2], level[3] - level[2] + 10) << "the turned title did not rise";
}
