/*
 * Checks the charts kit without comparing pixels: the arithmetic for ticks, ceilings, colours and
 * labels is called directly, and the chart widgets are read through the descriptions they hand to
 * the drawing layer. Touches are simulated by calling a description's onTouch with an event and
 * the hit it would report. The handler changes the selection held by the chart, not the
 * description it came from, so a test fetches a new description to see the effect. The selection
 * rules for mouse and touch are also tested alone, on a bare selection object.
 */
#include "kit/charts.h"

#include "design/tokens/typography.h"
#include "platform/charts/view.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto::kit;
using namespace velto::platform::charts;

namespace {

// Stands for a gap: the series has a place for that label but no point to mark.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Without a colour the donut falls back on the series colour for the slice's index.
DashSlice slice(const QString &label, double value, std::optional<QColor> color = std::nullopt)
{
    return DashSlice{label, value, color};
}

// The position stays at the origin, because these tests pass what was hit as a separate argument.
ChartTouchEvent event(ChartTouchKind kind, ChartPointer pointer = ChartPointer::Mouse)
{
    return {kind, pointer, QPointF()};
}

} // namespace

// The result has five ticks with zero among them, and the step is rounded up to a readable size.
// For 0 to 9 the raw step is 9 / 4 = 2.25, which becomes 3 and gives 0 to 12; for 0 to 47 it is
// 11.75, which becomes 15 and gives 0 to 60.
TEST(ChartArithmetic, NiceTicks)
{
    struct Row
    {
        const char *name;
        double min;
        double max;
        std::vector<double> ticks;
    };
    const Row rows[] = {
        {"zero range", 0, 0, {0, 1, 2, 3, 4}},
        {"thousand", 0, 1000, {0, 250, 500, 750, 1000}},
        {"nine: m 10 gives whole steps", 0, 9, {0, 3, 6, 9, 12}},
        {"crosses zero", -50, 150, {-50, 0, 50, 100, 150}},
        {"widened to include zero", 3, 3, {0, 0.75, 1.5, 2.25, 3}},
        // All values at or below zero put the spare ticks below.
        {"all negative", -7, -1, {-8, -6, -4, -2, 0}},
        {"five", 0, 5, {0, 2, 4, 6, 8}},
        {"forty-seven", 0, 47, {0, 15, 30, 45, 60}},
        // t = 2 gives six ticks; the second candidate t = 3 fits.
        {"second candidate", -3, 5, {-3, 0, 3, 6, 9}},
        {"no noise", 0, 0.4, {0, 0.1, 0.2, 0.3, 0.4}},
        {"exact power: r = 100", 0, 400, {0, 100, 200, 300, 400}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<double> ticks = dashNiceTicks(row.min, row.max);
        ASSERT_EQ(ticks.size(), 5u);
        // Compared exactly on purpose: 3 * 0.1 in doubles is 0.30000000000000004, which would fail
        // against the 0.3 of the "no noise" row.
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(ticks[i], row.ticks[i]) << "tick " << i;
    }
}

// Rounds up to 1, 2, 2.5, 5 or 10 times a power of ten, and a value already on such a step stays:
// 250 gives 250 but 251 gives 500. Zero and negatives give 1, so the result can serve as an axis
// maximum or a divisor.
TEST(ChartArithmetic, NiceCeil)
{
    const std::pair<double, double> rows[] = {
        {-5, 1}, {0, 1},  {0.3, 0.5}, {1, 1},   {1.2, 2},   {2, 2},     {2.1, 2.5},
        {3, 5},  {7, 10}, {10, 10},   {26, 50}, {250, 250}, {251, 500}, {1234, 2000},
    };
    for (const auto &[x, expected] : rows)
        EXPECT_DOUBLE_EQ(dashNiceCeil(x), expected) << "x " << x;
}

TEST(ChartArithmetic, SeriesColorWrapsBothWays)
{
    const auto &colors = velto::design::VeltoColors::light();
    EXPECT_EQ(dashSeriesColor(colors, 0), colors.series()[0]);
    EXPECT_EQ(dashSeriesColor(colors, 9), colors.series()[1]);
    // In C++ -1 % 8 is -1, so a bare remainder would read before the start of the series; the
    // index has to wrap to 7.
    EXPECT_EQ(dashSeriesColor(colors, -1), colors.series()[7]);
}

// The palette repeats after six colours, so 6 gives the first again and -1 the last. A known
// payment method has a fixed colour and ignores the index, as cash does with 5; the index counts
// only for an unknown one.
TEST(ChartColours, PaletteAndPaymentMethods)
{
    const auto &colors = velto::design::VeltoColors::light();
    EXPECT_EQ(opsChartColor(colors, 0), colors.accent);
    EXPECT_EQ(opsChartColor(colors, 3), colors.warning);
    EXPECT_EQ(opsChartColor(colors, 6), colors.accent);
    EXPECT_EQ(opsChartColor(colors, 7), colors.info);
    EXPECT_EQ(opsChartColor(colors, -1), colors.danger);
    EXPECT_EQ(opsPaymentColor(colors, QStringLiteral("cash"), 5), colors.success);
    EXPECT_EQ(opsPaymentColor(colors, QStringLiteral("card"), 0), colors.info);
    EXPECT_EQ(opsPaymentColor(colors, QStringLiteral("digital_wallet"), 0),
              opsChartPalette(colors)[4]);
    EXPECT_EQ(finPaymentColor(colors, QStringLiteral("talabat_cash"), 0),
              velto::design::lerpColor(colors.warning, colors.danger, 0.2));
    // A method outside the table: the report palette for one, the kit's series for the other.
    EXPECT_EQ(opsPaymentColor(colors, QStringLiteral("voucher"), 3), colors.warning);
    EXPECT_EQ(opsPaymentColor(colors, QStringLiteral("voucher"), 7), colors.info);
    EXPECT_EQ(finPaymentColor(colors, QStringLiteral("voucher"), 3), dashSeriesColor(colors, 3));
}

TEST(ChartArithmetic, LabelThinningKeepsTheLastAnd24Apart)
{
    const QFont font = velto::design::DashType::tableHeader().font();
    QStringList labels;
    for (int i = 0; i < 31; ++i)
        labels << QStringLiteral("Jan %1").arg(i + 1);
    // 31 labels over 400 pixels stand about 13 pixels apart, far too close for them all to fit.
    const std::set<int> shown = dashThinLabels(labels, font, 400);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.count(30));
    EXPECT_LT(shown.size(), labels.size());
    // Shown labels never come closer than 24 pixels.
    const QFontMetricsF metrics(font);
    // The walk goes from right to left, and 1e9 means there is no label to the right yet.
    double previousStart = 1e9;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const double x = *it * 400.0 / 30;
        const double w = metrics.horizontalAdvance(labels[*it]);
        // A label is centred on its point, then pushed inside the chart at either end. The inner
        // max keeps the upper bound from falling below 0 when a label is wider than the chart,
        // which std::clamp does not allow.
        const double start = std::clamp(x - w / 2, 0.0, std::max(400 - w, 0.0));
        if (previousStart < 1e9) {
            EXPECT_LE(start + w + 24, previousStart + 1e-9);
        }
        previousStart = start;
    }
    // Wide enough: all shown. One label sits at x 0.
    EXPECT_EQ(dashThinLabels({"a", "b", "c"}, font, 2000).size(), 3u);
    EXPECT_EQ(dashThinLabels({"only"}, font, 300), std::set<int>({0}));
    // With no width at all one label still remains, not none.
    EXPECT_EQ(dashThinLabels({"a", "b"}, font, 0).size(), 1u);
}

TEST(ChartSelection, LineSelectedMarksRealPointsOnly)
{
    LineChartData data;
    data.maxX = 2;
    data.maxY = 10;
    data.lines.resize(2);
    data.lines[0].spots = {{0, 1}, {1, kNaN}, {2, 3}};
    data.lines[1].spots = {{0, 4}, {1, 5}};
    // A start value that the handler never passes, so a call that did not happen would show.
    std::optional<int> touched = -7;
    const auto marked = dashLineSelected(
        data, 1, [&](const ChartTouchEvent &, std::optional<int> index) { touched = index; });
    EXPECT_TRUE(marked.lines[0].indicators.empty());
    EXPECT_EQ(marked.lines[1].indicators, std::vector<int>({1}));
    ASSERT_EQ(marked.showingTooltip.size(), 1u);
    EXPECT_EQ(marked.showingTooltip[0].bar, 1);
    // With no limit on the distance, a pointer anywhere over the chart can find its nearest point.
    EXPECT_TRUE(std::isinf(marked.touchDistance));
    marked.onTouch(event(ChartTouchKind::Hover), {{0, 2, 2, 3}, {1, 1, 1, 5}});
    // The two hits disagree, index 2 on the first line and 1 on the second; the first in the list
    // is the one reported.
    EXPECT_EQ(touched, 2);
    marked.onTouch(event(ChartTouchKind::Hover), {});
    EXPECT_EQ(touched, std::nullopt);
    // Past the end of every line: nothing marked.
    EXPECT_TRUE(dashLineSelected(data, 5, {}).showingTooltip.empty());
}

// The selection is a pair of group and rod, so (1, 0) marks the first rod of the second group and
// leaves the other group without a tooltip.
TEST(ChartSelection, BarSelectedShowsOneRodAndWidensTouch)
{
    BarChartData data;
    auto rod = [](double y) {
        BarRodData r;
        r.toY = y;
        return r;
    };
    data.groups = {{0, {rod(5), rod(6)}, 4, {}}, {1, {rod(7)}, 4, {}}};
    const auto marked = dashBarSelected(data, std::make_pair(1, 0), {});
    EXPECT_TRUE(marked.groups[0].showingTooltip.empty());
    EXPECT_EQ(marked.groups[1].showingTooltip, std::vector<int>({0}));
    EXPECT_DOUBLE_EQ(marked.touchExtraWidth, 4);
    EXPECT_TRUE(marked.touchUnboundedVertically);
    // A rod beyond the group's count shows nothing.
    EXPECT_TRUE(dashBarSelected(data, std::make_pair(1, 3), {}).groups[1].showingTooltip.empty());
}

TEST(ChartSelection, HoverExitAndTouchTaps)
{
    int rebuilds = 0;
    DashChartSelection<int> selection([&] { ++rebuilds; });
    selection.touch(event(ChartTouchKind::Hover), 3);
    EXPECT_EQ(selection.selected(), 3);
    EXPECT_TRUE(selection.hover());
    selection.touch(event(ChartTouchKind::Hover), 3);
    // The second hover on 3 changes nothing, so the callback is not called again. Without this
    // each mouse move would cause a rebuild.
    EXPECT_EQ(rebuilds, 1);
    // A mouse tap does nothing; leaving clears a hover selection.
    selection.touch(event(ChartTouchKind::TapUp), 4);
    EXPECT_EQ(selection.selected(), 3);
    selection.touch(event(ChartTouchKind::Exit), std::nullopt);
    EXPECT_EQ(selection.selected(), std::nullopt);
    // A touch tap selects, the same tap again clears; exit keeps a tapped selection.
    selection.touch(event(ChartTouchKind::TapUp, ChartPointer::Touch), 2);
    EXPECT_EQ(selection.selected(), 2);
    selection.touch(event(ChartTouchKind::Exit), std::nullopt);
    // A finger leaves the chart after each tap, so clearing on exit would lose the selection at
    // once. How the selection was made decides whether exit clears it.
    EXPECT_EQ(selection.selected(), 2);
    selection.touch(event(ChartTouchKind::TapUp, ChartPointer::Touch), 2);
    EXPECT_EQ(selection.selected(), std::nullopt);
    // Pans select only when they touch something.
    selection.touch(event(ChartTouchKind::PanUpdate, ChartPointer::Touch), 5);
    selection.touch(event(ChartTouchKind::PanUpdate, ChartPointer::Touch), std::nullopt);
    EXPECT_EQ(selection.selected(), 5);
    selection.touch(event(ChartTouchKind::TapDown, ChartPointer::Touch), 1);
    // Pressing down on 1 does not select yet; the tap counts when it is released.
    EXPECT_EQ(selection.selected(), 5);
}

TEST(LineChart, ShortSeriesZerosAndGaps)
{
    DashLineChart chart;
    chart.resize(600, 256);
    chart.setData({"a", "b", "c", "d"}, {{"Sales", {0, 0}, Qt::red}});
    EXPECT_EQ(chart.ticks(), std::vector<double>({0, 1, 2, 3, 4}));
    const LineChartData zero = chart.description();
    // Two values under four labels give two points and are not padded, while the x axis still
    // spans the labels: 4 - 1 = 3.
    EXPECT_EQ(zero.lines[0].spots.size(), 2u);
    EXPECT_DOUBLE_EQ(zero.maxX, 3);
    chart.setData({"a", "b", "c"},
                  {{"Sales", {10, kNaN, 30}, Qt::red}, {"Cost", {5, 6, 7}, Qt::blue}});
    const LineChartData data = chart.description();
    EXPECT_DOUBLE_EQ(data.minY, 0);
    // Values up to 30: raw step 7.5, so ticks every 8 up to 32.
    EXPECT_DOUBLE_EQ(data.maxY, 32);
    EXPECT_DOUBLE_EQ(data.grid.horizontalInterval, 8);
    EXPECT_TRUE(data.lines[0].curved);
    // Smoothing alone can bend a curve beyond the values of its points, for example below zero
    // between two low ones.
    EXPECT_TRUE(data.lines[0].preventOvershoot);
    EXPECT_DOUBLE_EQ(data.lines[0].smoothness, 0.35);
    EXPECT_NEAR(data.lines[0].areaColor->alphaF(), 0.12, 0.01);
    // Hovering near the gap's x picks the nearest point of a line that has one there.
    data.onTouch({ChartTouchKind::Hover, ChartPointer::Mouse, QPointF()}, {{1, 1, 1, 6}});
    // The handler belongs to the earlier description but writes to the chart, so the marks appear
    // only in the one fetched next.
    EXPECT_EQ(chart.selected(), 1);
    const LineChartData selected = chart.description();
    EXPECT_TRUE(selected.lines[0].indicators.empty());
    EXPECT_EQ(selected.lines[1].indicators, std::vector<int>({1}));
    // The tooltip: the label header once, then one line per series in line order.
    const auto items = selected.tooltip.items(selected.showingTooltip);
    // Sales has a gap at "b", so the header goes to the item for Cost, the first line that has a
    // point there.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].spans[0].text, "b\n");
    EXPECT_EQ(items[0].spans[1].text, "● ");
    EXPECT_EQ(items[0].spans[2].text, "Cost  ");
    // Value titles stand on the left in English and on the right in Arabic.
    EXPECT_TRUE(selected.leftTitles.show);
    chart.setLayoutDirection(Qt::RightToLeft);
    const LineChartData rtl = chart.description();
    EXPECT_FALSE(rtl.leftTitles.show);
    EXPECT_TRUE(rtl.rightTitles.show);
    // One label: x runs from 0 to 1.
    chart.setData({"only"}, {{"Sales", {3}, Qt::red}});
    // The last index alone would be 0 and leave the axis without any width.
    EXPECT_DOUBLE_EQ(chart.description().maxX, 1);
}

TEST(DonutChart, EmptyRingSelectionAndLegendPlacement)
{
    DashDonutChart donut;
    donut.setDiameter(180);
    donut.resize(500, 200);
    // Qt holds back resize events while a widget is hidden. The legend checks below read positions
    // right after resize(), so the donut has to be shown.
    donut.show();
    donut.setFormat([](double v) { return QString::number(v); });
    donut.setCenter(QStringLiteral("120"), QStringLiteral("Orders"));
    donut.setSlices({slice("Cash", 0), slice("Card", 0)});
    PieChartData empty = donut.description();
    // The values add up to 0, so there are no shares to draw; one muted section stands in for the
    // ring.
    ASSERT_EQ(empty.sections.size(), 1u);
    EXPECT_EQ(empty.sections[0].color, velto::design::VeltoColors::of(&donut).surfaceMuted);
    // Touches of the empty ring select nothing.
    empty.onTouch({ChartTouchKind::Hover, ChartPointer::Mouse, QPointF()}, 0);
    EXPECT_EQ(donut.selected(), std::nullopt);

    donut.setSlices({slice("Cash", 70), slice("Card", 30, QColor(Qt::green))});
    PieChartData data = donut.description();
    ASSERT_EQ(data.sections.size(), 2u);
    EXPECT_EQ(data.sections[0].color, dashSeriesColor(&donut, 0));
    EXPECT_EQ(data.sections[1].color, QColor(Qt::green));
    EXPECT_DOUBLE_EQ(data.sectionsSpace, 2);
    EXPECT_DOUBLE_EQ(data.startDegreeOffset, -90);
    EXPECT_EQ(donut.centerTexts().second, "Orders");
    data.onTouch({ChartTouchKind::Hover, ChartPointer::Mouse, QPointF()}, 1);
    EXPECT_EQ(donut.selected(), 1);
    // The selected slice grows outwards by 4, and the centre shows its value and label in place of
    // the total.
    EXPECT_DOUBLE_EQ(donut.description().sections[1].radius, data.sections[1].radius + 4);
    EXPECT_EQ(donut.centerTexts().second, "Card");
    EXPECT_TRUE(donut.centerTexts().first.contains("30"));
    // A selection past the last slice counts as none.
    donut.setSlices({slice("Cash", 70)});
    // Index 1 was selected, but only index 0 is left.
    EXPECT_EQ(donut.selected(), std::nullopt);
    // A gap with one slice would cut a line through a full ring.
    EXPECT_DOUBLE_EQ(donut.description().sectionsSpace, 0);
    // Beside from 2 × size + 24 = 384 wide, below under it.
    EXPECT_TRUE(donut.legendBeside());
    // One pixel under the limit of 2 × 180 + 24 = 384.
    donut.resize(383, 400);
    EXPECT_FALSE(donut.legendBeside());
    EXPECT_GE(donut.legend()->y(), 180 + 16);
    // Asked to, the legend stays under however wide, one row of entries centred on the ring.
    donut.setLegendUnder(true);
    donut.resize(800, 400);
    EXPECT_FALSE(donut.legendBeside());
    EXPECT_GE(donut.legend()->y(), 180 + 16);
    // The ring's 180, a gap of 16 and whatever height the legend needs at that width, so a layout
    // gives room for both.
    EXPECT_EQ(donut.heightForWidth(800), 180 + 16 + donut.legend()->heightForWidth(800));
}
