// The report chart kinds: the nice step, horizontal bars, the scatter with its split lines and
// the heatmap, each kept left to right in both directions.

#include "kit/chart_fin.h"
#include "kit/chart_hbars.h"
#include "kit/chart_heatmap.h"
#include "kit/chart_scatter.h"
#include "kit/chart_vbars.h"

#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "platform/charts/view.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto::kit;
using velto::platform::charts::ChartPointer;
using velto::platform::charts::ChartTouchEvent;
using velto::platform::charts::ChartTouchKind;

namespace {

// The position is in the widget's own coordinates and no button is held, so this is a hover and
// not a drag. The event is delivered before the call returns, so a test can read the selection on
// its next line.
void hover(QWidget *widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

QImage rendered(QWidget *widget)
{
    // The image has the widget's size in pixels, so a point computed from the chart's layout is
    // also the pixel to read. Its memory starts uninitialised, hence the fill before anything is
    // drawn.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

// Compares red, green and blue one by one, the tolerance included, and leaves alpha out: at 6, a
// red of 206 still matches 200 and 207 does not. The slack takes up small rounding differences
// from blending.
bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(OpsNiceStep, WorkedValues)
{
    // In the rows with a maximum above 0, four steps reach it: 37 gives 10 (40), 41 gives 15 (60)
    // and 1234 gives 350 (1400). The integer flag lifts 0.075 to 1 for a maximum of 0.3. Zero, a
    // negative number and NaN all fall back to 1, so a caller gets a usable step even with nothing
    // to scale.
    const struct
    {
        double max;
        bool integer;
        double step;
    } cases[] = {
        {0, false, 1},       {4, false, 1},    {10, false, 3},     {37, false, 10},
        {41, false, 15},     {100, false, 25}, {1234, false, 350}, {4001, false, 1500},
        {0.3, false, 0.075}, {0.3, true, 1},   {-5, false, 1},     {std::nan(""), false, 1},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.max);
        EXPECT_DOUBLE_EQ(opsNiceStep(row.max, row.integer), row.step);
    }
}

TEST(OpsHBarChart, RowsShareTheHeightAndTheTooltipStaysAboveTheTicks)
{
    // A single row takes the whole 264 pixels, but its bar stops at 32 instead of growing with it.
    // The tooltip's top, 140, is 8 below the row's middle at 132.
    const OpsHBarLayout one = opsHBarLayout(600, 1, 100, 30);
    EXPECT_DOUBLE_EQ(one.rowHeight, 264);
    EXPECT_DOUBLE_EQ(one.barThickness, 32);
    EXPECT_DOUBLE_EQ(one.tooltipTop(0), 140);
    // Ten rows share the same 264 pixels, and a bar takes 0.7 of its 26.4. Eight below the last
    // row's middle would be 258.8, so the tooltip is held at 216 instead, 48 above the bottom of
    // the rows.
    const OpsHBarLayout ten = opsHBarLayout(600, 10, 100, 30);
    EXPECT_NEAR(ten.rowHeight, 26.4, 1e-9);
    EXPECT_NEAR(ten.barThickness, 18.48, 1e-9);
    EXPECT_DOUBLE_EQ(ten.tooltipTop(9), 216);
    EXPECT_DOUBLE_EQ(ten.plotWidth, 470);
    EXPECT_DOUBLE_EQ(ten.top, 100);
    // Lengths are measured against the axis top, not the largest value: 50 of 100 on a 470-pixel
    // plot is 235.
    EXPECT_DOUBLE_EQ(ten.barLength(50), 235);
    // Ticks thin out as the plot narrows; a plot too narrow stays one pixel wide.
    EXPECT_EQ(opsHBarLayout(600, 3, 100, 60).ticks, (std::vector<int>{0, 1, 2, 3, 4}));
    // The numbers are tick positions from 0 to 4. Thinning goes from every one to every second to
    // the two ends, so the zero and the top stay labelled.
    EXPECT_EQ(opsHBarLayout(300, 3, 100, 60).ticks, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(opsHBarLayout(200, 3, 100, 60).ticks, (std::vector<int>{0, 4}));
    EXPECT_DOUBLE_EQ(opsHBarLayout(50, 3, 100, 60).plotWidth, 1);
    // A maximum of 0 still gets an axis of four steps of 1, so a bar's length is not divided by
    // zero.
    EXPECT_DOUBLE_EQ(opsHBarLayout(600, 3, 0, 10).top, 4);
}

TEST(OpsHBarChart, BarsStartAtThePlotAndHoverSelectsARowInBothDirections)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        // This setting belongs to the whole program and not to the chart. It is made before the
        // chart exists and handed back to the platform at the end of the pass, so that later tests
        // do not inherit it.
        velto::design::DashMotion::setReduced(true);
        OpsHBarChart chart;
        chart.setLayoutDirection(direction);
        chart.resize(600, OpsHBarChart::kHeight);
        const QColor color(200, 30, 30);
        // A value missing from the list counts 0.
        chart.setData({"Mona", "Omar", "Hany"}, {100, 50}, color);
        // The text carries the row index it was asked for and not the row's value, so the label
        // check below also proves that the right row reached the callback.
        chart.setTooltip([](int row) { return QStringLiteral("EGP %1").arg(row); });
        chart.show();
        QApplication::processEvents();
        const QImage image = rendered(&chart);
        // Row 0 (rows 88 tall) holds a bar from x 118 to the plot's end, whatever the direction.
        EXPECT_TRUE(near(image.pixelColor(125, 44), color));
        // The largest value, 100, is also the axis top, so its bar runs the full plot and is still
        // there at x 580.
        EXPECT_TRUE(near(image.pixelColor(580, 44), color));
        // The third name has no value. Its row is two rows of 88 further down, and even close to
        // the start of the plot no bar may show.
        EXPECT_FALSE(near(image.pixelColor(125, 44 + 2 * 88), color));
        // With rows 88 tall, y 100 falls in the second row (88 to 176), which is index 1.
        hover(&chart, QPoint(300, 100));
        EXPECT_EQ(chart.selected(), std::optional<int>(1));
        EXPECT_EQ(chart.rowLabel(1), QStringLiteral("Omar: EGP 1"));
        // Leaving clears a hover selection.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&chart, &leave);
        EXPECT_FALSE(chart.selected());
        velto::design::DashMotion::followPlatform();
    }
}

// An ellipsis has no direction of its own. At the end of a text it takes the paragraph's
// direction, so in a paragraph running against the label it would jump to the label's beginning.
// Both scripts are therefore tried in both paragraph directions.
TEST(OpsHBarChart, ACutLabelEndsWithItsEllipsisWhereTheNameEnds)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    const QString latin = QStringLiteral("Iced Spanish Latte with oat milk and an extra shot");
    const QString arabic = QString::fromUtf8("قهوة تركي مزدوجة بالهيل مع الحليب والسكر الزائد");
    // x of the ellipsis against the label's first letter, laid out in a paragraph of each way.
    const auto ellipsisAfterStart = [&](const QString &text, Qt::LayoutDirection paragraph) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setTextDirection(paragraph);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Far wider than the text, so everything stays on this one line and the two positions
        // below can be compared.
        line.setLineWidth(10'000);
        layout.endLayout();
        const int at = int(text.indexOf(QChar(0x2026)));
        EXPECT_GE(at, 0);
        // Reading forward for the label's direction: right for Latin, left for Arabic.
        const double ellipsis = line.cursorToX(at);
        // The index is a place in the stored text and the result is its place on screen, which is
        // where the two orders can differ.
        const double first = line.cursorToX(0);
        return text.isRightToLeft() ? ellipsis < first : ellipsis > first;
    };
    for (const QString &label : {latin, arabic}) {
        const QString cut = opsElidedLabel(metrics, label, 100);
        // Confirms that the label really was cut. The length counts every stored character, so
        // marks added to steer the direction must not make up for the letters removed.
        ASSERT_LT(cut.size(), label.size());
        for (const auto paragraph : {Qt::LeftToRight, Qt::RightToLeft})
            EXPECT_TRUE(ellipsisAfterStart(cut, paragraph))
                << cut.toStdString() << " in " << int(paragraph);
    }
    // A label that fits comes back exactly as given, with no ellipsis and no added direction
    // marks.
    EXPECT_EQ(opsElidedLabel(metrics, QStringLiteral("Tea"), 100), QStringLiteral("Tea"));
}

TEST(OpsBarChart, BarsTakeTheirSlotAndLabelsThinToAStride)
{
    // A slot is the width less the reserve, shared by the bars, and a bar takes 0.8 of it up to
    // 56: 1936 / 12 is 161.3, and 0.8 of that is 129, so 56 applies. With no bars the slot is the
    // whole 568 pixels, as for one bar, which avoids a division by zero.
    const struct
    {
        const char *name;
        double width;
        int bars;
        double max;
        double reserve;
        bool integer;
        double widest; // below 0: labels not thinned
        double slot;
        double bar;
        int stride;
        double top;
    } cases[] = {
        // 24 hours in 400 pixels: 368 / 24 a slot, 40-pixel labels on every fourth bar.
        {"hours", 400, 24, 9, 32, true, 40, 368.0 / 24, 0.8 * 368.0 / 24, 4, 12},
        {"hours unthinned", 400, 24, 9, 32, true, -1, 368.0 / 24, 0.8 * 368.0 / 24, 1, 12},
        {"twelve in a wide chart", 2000, 12, 1234, 64, false, -1, 1936.0 / 12, 56, 1, 1400},
        {"all zero", 600, 5, 0, 32, true, 10, 568.0 / 5, 56, 1, 4},
        {"no bars", 600, 0, 0, 32, false, 40, 568, 56, 1, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OpsBarLayout layout
            = opsBarLayout(c.width, c.bars, c.max, c.reserve, 56, c.integer, c.widest);
        EXPECT_NEAR(layout.slot, c.slot, 1e-9);
        EXPECT_NEAR(layout.barWidth, c.bar, 1e-9);
        EXPECT_EQ(layout.stride, c.stride);
        EXPECT_DOUBLE_EQ(layout.top, c.top);
        // Ties the axis top to the grid step, so the top grid line falls exactly on the end of the
        // axis: a maximum of 9 gives a step of 3 and a top of 12.
        EXPECT_DOUBLE_EQ(layout.top, 4 * layout.step);
    }
}

TEST(OpsBarChart, BarsRunLeftToRightWithADashedGridAndAHoverTooltip)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        velto::design::DashMotion::setReduced(true);
        OpsBarChart chart;
        chart.setLayoutDirection(direction);
        chart.resize(432, OpsBarChart::kHeight);
        const QColor color(200, 30, 30);
        // A value missing from the list counts 0.
        chart.setData({"Tea", "Coffee", "Juice"}, {100, 50}, color);
        chart.setTooltip([](int bar) { return QStringLiteral("EGP %1").arg(bar); });
        chart.show();
        QApplication::processEvents();
        // Besides its pixels, the chart is checked through the data it hands to its view, which
        // shows the scale and the grid without measuring them in the picture.
        const auto &data = chart.view()->data();
        EXPECT_EQ(data.bottomTitles.reserved, OpsBarChart::kAxisHeight);
        EXPECT_EQ(data.grid.dash, (QVector<qreal>{3, 3}));
        EXPECT_FALSE(data.grid.vertical);
        EXPECT_DOUBLE_EQ(data.grid.horizontalInterval, 25);
        EXPECT_DOUBLE_EQ(data.maxY, 100);
        // Stops the test here if a bar is missing, since the lines below index the groups. The bar
        // without a value must still have a group, with a height of 0.
        ASSERT_EQ(data.groups.size(), 3u);
        EXPECT_DOUBLE_EQ(data.groups[0].rods[0].width, 56);
        EXPECT_DOUBLE_EQ(data.groups[2].rods[0].toY, 0);
        // Bar 0 (slots 400 / 3 from x 32) stands at the left whatever the direction.
        const QImage image = rendered(&chart);
        // The middle of the first slot, x 98. Its mirror image, x 366, is the middle of the last
        // slot, whose value is 0. A mirrored chart would put the tall bar there and fail both
        // checks.
        const int first = 32 + 400 / 6;
        EXPECT_TRUE(near(image.pixelColor(first, 200), color));
        EXPECT_FALSE(near(image.pixelColor(432 - 400 / 6, 200), color));
        // Square at its base (the plot ends 28 above the bottom): the corner pixel is the bar's.
        const int left = int(std::ceil(32 + 400.0 / 6 - 28));
        EXPECT_TRUE(near(
            image.pixelColor(left, OpsBarChart::kHeight - OpsBarChart::kAxisHeight - 1), color));
        // The mouse event goes to the inner view, which covers the plot, while the selection is
        // read from the chart: the test covers the way from one to the other.
        hover(chart.view(), QPoint(first, 200));
        EXPECT_EQ(chart.selected(), std::optional<int>(0));
        const auto &shown = chart.view()->data().groups[0].showingTooltip;
        EXPECT_EQ(shown, (std::vector<int>{0}));
        // Calls the tooltip's text callback directly for the first bar, so the text can be checked
        // without reading it from the picture.
        const auto items = chart.view()->data().tooltip.items({{0, 0, 0, 100}});
        ASSERT_EQ(items.size(), 1u);
        ASSERT_EQ(items[0].spans.size(), 2u);
        EXPECT_EQ(items[0].spans[0].text, QStringLiteral("Tea\n"));
        // Looks for the text inside the span instead of comparing the whole, so characters placed
        // around the figure do not matter.
        EXPECT_TRUE(items[0].spans[1].text.contains(QStringLiteral("EGP 0")));
        EXPECT_LE(chart.view()->data().tooltip.maxContentWidth + 24, 240);
        velto::design::DashMotion::followPlatform();
    }
}

TEST(OpsBarChart, AThinnedAxisLabelsEveryStrideAndCutsToItsBox)
{
    // The same 400 pixels, reserve of 32 and 24 hours as the layout case above, here taken through
    // the widget and its real label widths.
    OpsBarChart chart;
    chart.resize(400, OpsBarChart::kHeight);
    chart.setAxisReserve(32);
    chart.setThinLabels(true);
    QStringList hours;
    std::vector<double> values;
    for (int h = 0; h < 24; ++h) {
        hours << QStringLiteral("%1:00 pm").arg(h, 2, 10, QLatin1Char('0'));
        values.push_back(h);
    }
    chart.setData(hours, values, Qt::red);
    const int stride = chart.layoutNow().stride;
    // With a stride of 1 every hour would be labelled and the loop below would prove nothing about
    // thinning.
    ASSERT_GT(stride, 1);
    for (int h = 0; h < 24; ++h) {
        SCOPED_TRACE(h);
        // Checks both ways at once: hours on the stride have a label and the hours between them
        // have none. Hour 0 is on any stride, so the axis starts with a label.
        EXPECT_EQ(chart.categoryText(h).isEmpty(), h % stride != 0);
    }
    // Unthinned, a label too long for its slot is cut with an ellipsis.
    chart.setThinLabels(false);
    // A slot here is 368 / 24, about 15 pixels, far too narrow for "01:00 pm". Hour 1 is used
    // because thinning would have left it blank.
    EXPECT_TRUE(chart.categoryText(1).contains(QChar(0x2026)));
}

TEST(FinChart, LabelStepBarWidthAndScaleFollowTheWidth)
{
    // The bar takes 0.8 of its share of the width less 64, held between 3 and 56: 60 points in 136
    // pixels would give 1.8, so 3 applies. This scale rounds differently from the bar chart above:
    // 1234 goes up to 2000 and not 1400, and an empty or negative maximum gives 1 and not 4.
    const struct
    {
        const char *name;
        double width;
        int points;
        double max;
        int minStep;
        double widest;
        int step;
        double bar;
        double top;
    } cases[] = {
        // 24 hours, 40-pixel labels in 400 - 64: 7 fit, so every fourth; never below 3.
        {"hours", 400, 24, 9, 3, 40, 4, 0.8 * 336 / 24, 10},
        {"hours wide", 2000, 24, 9, 3, 40, 3, 56, 10},
        {"weekdays", 2000, 7, 1234, 1, 40, 1, 56, 2000},
        // 60 days on a narrow card: the bar keeps 3 pixels; 3 labels of 38 fit in 136, so every
        // 20th.
        {"many points", 200, 60, 0.4, 1, 30, 20, 3, 0.5},
        {"all zero", 600, 5, 0, 1, 10, 1, 56, 1},
        {"negative", 600, 5, -5, 1, 10, 1, 56, 1},
        {"no points", 600, 0, 0, 1, 0, 1, 56, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FinChartLayout layout
            = finChartLayout(c.width, c.points, c.max, 64, 56, c.minStep, c.widest);
        EXPECT_EQ(layout.step, c.step);
        EXPECT_NEAR(layout.barWidth, c.bar, 1e-9);
        EXPECT_DOUBLE_EQ(layout.top, c.top);
    }
}

TEST(FinChart, BarsOrALineLeftToRightWithTheirTooltipRows)
{
    velto::design::DashMotion::setReduced(true);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        FinChart chart;
        chart.setLayoutDirection(direction);
        chart.resize(464, FinChart::kHeight);
        const QColor dot(10, 120, 200);
        // The total comes first and is strong. The gap flag on the second row is what puts the
        // blank line before it. The colour is captured by value because the chart keeps the
        // callback after this statement.
        chart.setTipRows([dot](int point) {
            FinTipRow cash;
            cash.dot = dot;
            cash.gap = true;
            cash.label = QStringLiteral("Cash");
            cash.value = QStringLiteral("EGP %1").arg(point);
            FinTipRow total;
            total.label = QStringLiteral("Revenue");
            total.value = QStringLiteral("EGP 9");
            total.strong = true;
            return std::vector<FinTipRow>{total, cash};
        });
        // Three labels and two values: the third point must count as 0. The maximum of 80 rounds
        // up to an axis of 100 with a grid line every 25.
        chart.setData({"Sun", "Mon", "Tue"}, {80, 40});
        chart.show();
        QApplication::processEvents();
        ASSERT_FALSE(chart.line());
        // The view is held left to right even inside a right-to-left chart, so the bars do not
        // mirror. The reading direction reaches the tooltip through its own flag, checked below.
        EXPECT_EQ(chart.barView()->layoutDirection(), Qt::LeftToRight);
        const auto &bars = chart.barView()->data();
        EXPECT_DOUBLE_EQ(bars.maxY, 100);
        EXPECT_DOUBLE_EQ(bars.grid.horizontalInterval, 25);
        EXPECT_EQ(bars.grid.dash, (QVector<qreal>{3, 3}));
        EXPECT_EQ(bars.bottomTitles.reserved, FinChart::kAxisHeight);
        EXPECT_EQ(bars.leftTitles.reserved, 64);
        ASSERT_EQ(bars.groups.size(), 3u);
        EXPECT_DOUBLE_EQ(bars.groups[2].rods[0].toY, 0);
        EXPECT_TRUE(bars.groups[0].rods[0].squareBase);
        EXPECT_EQ(bars.groups[0].rods[0].color, dashSeriesColor(&chart, 0));
        EXPECT_EQ(bars.tooltip.rightToLeft, direction == Qt::RightToLeft);
        EXPECT_LE(bars.tooltip.maxContentWidth + 2 * bars.tooltip.paddingX, 240);
        // The label, the strong total on the next line, a blank line and the dotted method.
        const auto spans = chart.tipSpans(1);
        // The point's label is one span, the plain row adds three (break, label, value) and the
        // dotted row four (break, dot, label, value): 1 + 3 + 4 = 8.
        ASSERT_EQ(spans.size(), 8u);
        EXPECT_EQ(spans[0].text, QStringLiteral("Mon"));
        EXPECT_EQ(spans[1].text, QStringLiteral("\n"));
        EXPECT_EQ(spans[3].font.weight(), velto::design::DashType::monoMedium().font().weight());
        EXPECT_EQ(spans[4].text, QStringLiteral("\n\n"));
        EXPECT_EQ(spans[5].text, QStringLiteral("● "));
        EXPECT_EQ(spans[5].color, dot);
        EXPECT_EQ(spans[6].text, QStringLiteral("Cash  "));
        EXPECT_TRUE(spans[7].text.contains(QStringLiteral("EGP 1")));
        // A font sized in points reports a pixel size of -1, so the size is read from whichever
        // unit was set.
        EXPECT_EQ(spans[7].font.pixelSize() > 0 ? spans[7].font.pixelSize()
                                                : int(spans[7].font.pointSizeF()),
                  12);
        const QImage image = rendered(&chart);
        // Bar 0 stands at the left whatever the direction (slots of 400 / 3 from x 64).
        EXPECT_TRUE(near(image.pixelColor(64 + 400 / 6, 200), dashSeriesColor(&chart, 0)));
        EXPECT_FALSE(near(image.pixelColor(64 + 5 * 400 / 6, 200), dashSeriesColor(&chart, 0)));
        hover(chart.barView(), QPoint(64 + 400 / 6, 200));
        EXPECT_EQ(chart.selected(), std::optional<int>(0));

        // A single point as a line runs its axis from 0 to 1, the area fading from 35 %.
        chart.setLine(true);
        chart.setData({"May"}, {5});
        QApplication::processEvents();
        const auto &line = chart.lineView()->data();
        EXPECT_DOUBLE_EQ(line.minX, 0);
        // One point would otherwise give a range from 0 to 0, with no width to place it in.
        EXPECT_DOUBLE_EQ(line.maxX, 1);
        ASSERT_EQ(line.lines.size(), 1u);
        ASSERT_EQ(line.lines[0].spots.size(), 1u);
        EXPECT_DOUBLE_EQ(line.lines[0].spots[0].x, 0);
        ASSERT_TRUE(line.lines[0].areaColor);
        EXPECT_NEAR(line.lines[0].areaColor->alphaF(), 0.35, 0.01);
        EXPECT_TRUE(line.lines[0].areaFade);
        EXPECT_FALSE(line.lines[0].showDots);
        // Asks whether the bar view itself was hidden. A check of visibility would also fail
        // whenever a parent is not shown.
        EXPECT_TRUE(chart.barView()->isHidden());
    }
    velto::design::DashMotion::followPlatform();
}

TEST(DashScatter, RangesAndSplitsFollowThePointsAndThresholds)
{
    // A split's fraction is its distance from the low end of the range over the range's length.
    // For the loss, y runs from -50 to 100, so a split at 25 is 75 / 150 = 0.5. With no points the
    // length is 0, and the fraction must be 0 and not the NaN of 0 / 0.
    const struct
    {
        const char *name;
        std::vector<DashScatterPoint> points;
        double splitX;
        double splitY;
        std::pair<double, double> x;
        std::pair<double, double> y;
        std::pair<double, double> fractions;
    } cases[] = {
        {"a star and a dog",
         {{75, 200, 0}, {25, 100, 3}},
         35,
         175,
         {0, 100},
         {0, 200},
         {0.35, 0.875}},
        // A negative unit margin takes the y axis below 0; x always starts at 0.
        {"a loss", {{40, -30, 1}, {60, 80, 0}}, 35, 25, {0, 100}, {-50, 100}, {0.35, 0.5}},
        // Nothing plotted: both ranges 0 to 0, the splits on the left and bottom edges.
        {"no points", {}, 0, 0, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        DashScatterChart chart;
        // The third number of a point is its index in this list, so the order of the styles
        // decides which shape and colour a point gets.
        chart.setData({{Qt::green, DashShape::Star},
                       {Qt::blue, DashShape::Square},
                       {Qt::yellow, DashShape::Triangle},
                       {Qt::red, DashShape::Circle}},
                      row.points, row.splitX, row.splitY);
        EXPECT_EQ(chart.xRange(), row.x);
        EXPECT_EQ(chart.yRange(), row.y);
        EXPECT_NEAR(chart.splitFractions().first, row.fractions.first, 1e-9);
        EXPECT_NEAR(chart.splitFractions().second, row.fractions.second, 1e-9);
    }
}

TEST(DashScatter, ShapesDrawingOrderAndTouchReach)
{
    const QPointF centre(50, 50);
    // The number passed is not the distance a shape reaches: a star of 4 reaches 5 above its
    // centre, a square of 5 is 9 wide and a triangle of 10 reaches 9 below.
    EXPECT_NEAR(dashShapePath(DashShape::Star, centre, 4).boundingRect().top(), 45, 1e-9);
    EXPECT_NEAR(dashShapePath(DashShape::Square, centre, 5).boundingRect().width(), 9, 1e-9);
    EXPECT_NEAR(dashShapePath(DashShape::Triangle, centre, 10).boundingRect().bottom(), 59, 1e-9);

    DashScatterChart chart;
    chart.resize(484, 420);
    // A dog given first is drawn after the star: class order, then the given order.
    chart.setData({{Qt::green, DashShape::Star}, {Qt::red, DashShape::Circle}},
                  {{25, 100, 1}, {75, 200, 0}}, 35, 175);
    ASSERT_EQ(chart.drawn().size(), 2u);
    EXPECT_EQ(chart.drawn()[0].kind, 0);
    const QRectF plot = chart.plotArea();
    EXPECT_EQ(plot, QRectF(64, 10, 400, 372));
    // 75 on an axis of 0 to 100 is three quarters of the 400 pixels after x 64, which gives 364.
    // 200 is the top of the y range, so it lies on the plot's upper edge at y 10.
    const QPointF star = chart.place(75, 200);
    EXPECT_EQ(star, QPointF(364, 10));
    // The offset (5, 5) is about 7.1 pixels away and still hits, while 9 pixels do not. The index
    // 0 matches the star's place in the drawing order; in the list as given it was second.
    EXPECT_EQ(chart.pointAt(star + QPointF(5, 5)), std::optional<int>(0));
    EXPECT_FALSE(chart.pointAt(star + QPointF(9, 0)));
}

TEST(DashScatter, SplitLinesAndPointsStayLeftToRightInArabic)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        DashScatterChart chart;
        chart.setLayoutDirection(direction);
        chart.resize(484, 420);
        const QColor star(20, 160, 60);
        chart.setData({{star, DashShape::Star}}, {{75, 200, 0}, {25, 50, 0}}, 35, 175);
        const QImage image = rendered(&chart);
        // The point at 25 stands 100 pixels into the plot, at x 164. In a mirrored plot it would
        // be at x 364 and this pixel would stay empty.
        EXPECT_TRUE(near(image.pixelColor(chart.place(25, 50).toPoint()), star));
        // The popularity split at 35 % of the plot: dashes 4 on 4 off from the top, so ink at
        // y 17 and none at y 21.
        const int x = int(chart.place(35, 0).x());
        const auto inked = [&](int y) {
            // The split lies on x 204, the border between two pixel columns, so a thin line can
            // put its ink in either or both. Ink in one of them is enough.
            return !near(image.pixelColor(x - 1, y), Qt::white, 20)
                   || !near(image.pixelColor(x, y), Qt::white, 20);
        };
        EXPECT_TRUE(inked(17));
        EXPECT_FALSE(inked(21));
    }
}

TEST(DashHeatmap, CellsShadeByShareAndStayLeftToRight)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        DashHeatmap map;
        map.setLayoutDirection(direction);
        // Room for 24 columns of 20 pixels after the 56 kept at the left for the day names. The
        // height given here does not last: setting the data makes it 7 rows of 26 plus 20, which
        // is 202.
        map.resize(56 + 24 * 20, 200);
        QStringList days{"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};
        QStringList hours;
        for (int h = 0; h < 24; ++h)
            hours << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
        // One entry for each hour of each day, day after day, so index 1 is the first day's second
        // hour. Entries start without a value, which is different from a value of 0.
        std::vector<std::optional<double>> values(7 * 24);
        values[0] = 10; // the busiest cell
        values[1] = 5;
        const QColor color(30, 60, 200);
        map.setData(days, hours, values, color);
        EXPECT_EQ(map.height(), int(7 * 26 + 20));
        EXPECT_EQ(map.cellRect(0, 0), QRectF(56, 0, 18, 24));
        // Cells are 18 wide on a pitch of 20, so the last one starts at 56 + 460 and ends at 534.
        // The right edge of a QRectF is exactly its left plus its width, unlike that of a QRect.
        EXPECT_EQ(map.cellRect(6, 23).right(), 56 + 23 * 20 + 18);
        const auto &colors = velto::design::VeltoColors::of(&map);
        EXPECT_EQ(map.cellColor(0, 0), color);
        // A cell without a value gets the plain ground colour and none of the 0.15 tint that
        // shading starts from.
        EXPECT_EQ(map.cellColor(3, 3), colors.surfaceMuted);
        // The shade runs from 0.15 to 1 with the share of the busiest cell: 5 of 10 gives 0.15 +
        // 0.425 = 0.575 of the way to the full colour.
        EXPECT_EQ(map.cellColor(0, 1),
                  velto::design::lerpColor(colors.surfaceMuted, color, 0.15 + 0.85 * 0.5));
        // Drawn straight into the image, the cells show the colours they were given.
        const QImage image = rendered(&map);
        EXPECT_TRUE(near(image.pixelColor(map.cellRect(0, 0).center().toPoint()), color, 2));
        EXPECT_TRUE(
            near(image.pixelColor(map.cellRect(0, 1).center().toPoint()), map.cellColor(0, 1), 2));
        EXPECT_EQ(map.labelStride(), 1);
        // The way back from a position to its day and hour must agree with where the cell was
        // drawn.
        EXPECT_EQ(map.cellAt(map.cellRect(2, 5).center()), (std::pair{2, 5}));
        // This position is level with the first row but left of x 56, among the day names, so it
        // belongs to no cell.
        EXPECT_FALSE(map.cellAt(QPointF(10, 10)));
    }
}
