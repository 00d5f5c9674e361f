// A live theme switch carries the colours a chart was handed to the new theme; they had kept the
// light theme's, the bars a dark blue on the dark card until the page was made again.

#include "kit/chart_hbars.h"
#include "kit/chart_heatmap.h"
#include "kit/charts.h"

#include "design/theme.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::kit;

namespace {

// As the app switches: the theme, then the application's palette.
void switchTheme(bool dark)
{
    // The theme must change first, because the next line takes the palette from the current theme.
    // processEvents then runs what the switch has queued, so a caller reads colours only after the
    // widgets have heard of it.
    design::VeltoTheme::setCurrent(dark);
    QApplication::setPalette(design::VeltoTheme::current().palette());
    QApplication::processEvents();
}

// The current theme is shared by the whole process. Starting from light makes a test independent
// of what ran before it, and the destructor puts light back even when a failed ASSERT returns
// early.
struct ThemeGuard
{
    ThemeGuard() { switchTheme(false); }
    ~ThemeGuard() { switchTheme(false); }
};

} // namespace

// Each pair is carried light to dark and then dark to light. A colour that belongs to neither
// theme, and an invalid one, must come back unchanged in both directions.
TEST(ChartTheme, CarriesTokensAndMixedShades)
{
    const auto &light = design::VeltoColors::light();
    const auto &dark = design::VeltoColors::dark();
    QColor faint = light.info;
    faint.setAlphaF(0.4);
    QColor faintDark = dark.info;
    faintDark.setAlphaF(0.4);
    struct Case
    {
        const char *what;
        QColor given;
        QColor carried;
    };
    const Case cases[] = {
        {"a token", light.info, dark.info},
        {"a token with alpha", faint, faintDark},
        {"the report palette's mix", opsChartPalette(light)[4], opsChartPalette(dark)[4]},
        {"a series mix", light.series()[5], dark.series()[5]},
        {"a payment method's mix", finPaymentColor(light, QStringLiteral("talabat_cash"), 0),
         finPaymentColor(dark, QStringLiteral("talabat_cash"), 0)},
        {"a brand colour", QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)},
        {"no colour", QColor(), QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(carryChartColor(c.given, light, dark), c.carried);
        // And back.
        EXPECT_EQ(carryChartColor(c.carried, dark, light), c.given);
    }
}

TEST(ChartTheme, ALiveSwitchRecoloursEachKindOfChart)
{
    ThemeGuard guard;
    const auto &light = design::VeltoColors::light();
    const auto &dark = design::VeltoColors::dark();
    // Were the two blues equal, the checks after the switch would pass without any recolouring.
    ASSERT_NE(light.info.rgb(), dark.info.rgb());
    const QColor wallet = opsPaymentColor(light, QStringLiteral("digital_wallet"), 0);

    OpsHBarChart bars;
    bars.setData({QStringLiteral("T1")}, {10}, opsChartColor(light, 1));
    DashDonutChart donut;
    donut.setSlices(
        {{QStringLiteral("Card"), 2, light.info}, {QStringLiteral("Wallet"), 1, wallet}});
    DashLineChart line;
    line.setData({QStringLiteral("a"), QStringLiteral("b")},
                 {design::DashSeries{QStringLiteral("Turns"), {1, 2}, light.success}});
    DashHeatmap heat;
    heat.setData({QStringLiteral("Mon")}, {QStringLiteral("9")}, {4.0}, light.info);

    // Each call asks the charts for fresh descriptions, since one fetched earlier is a copy with
    // the old colours. Indexes: 0 the bars, 1 and 2 the donut's slices, 3 the line, 4 the heat
    // cell.
    const auto shown = [&] {
        return std::vector<QColor>{bars.color(), donut.description().sections.at(0).color,
                                   donut.description().sections.at(1).color,
                                   line.description().lines.at(0).color, heat.cellColor(0, 0)};
    };
    const std::vector<QColor> inLight = shown();
    EXPECT_EQ(inLight[0], light.info);
    EXPECT_EQ(inLight[2], wallet);

    switchTheme(true);
    const std::vector<QColor> inDark = shown();
    EXPECT_EQ(inDark[0], dark.info);
    EXPECT_EQ(inDark[1], dark.info);
    EXPECT_EQ(inDark[2], opsPaymentColor(dark, QStringLiteral("digital_wallet"), 0));
    EXPECT_EQ(inDark[3], dark.success);
    // The only cell, 4.0, is also the largest value, so it takes the full colour: a mix of 1.0.
    EXPECT_EQ(inDark[4], design::lerpColor(dark.surfaceMuted, dark.info, 1.0));

    switchTheme(false);
    EXPECT_EQ(shown(), inLight);
}
