// The assistant's result blocks as pure functions: which rendering a block gets, cell texts by
// kind, the heatmap's grid, the charts' shared range, and what the provenance says.

#include "reports/orvika_charts.h"
#include "reports/orvika_result.h"

#include "kit/charts.h"
#include "platform/charts/view.h"

#include "state/i18n/strings.h"
#include "state/testing/time_port.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

namespace json = boost::json;

// Goes through the real fromJson, so a test block is read as an answer would be. The arguments are
// pasted into the text as they are: columns and rows must be whole JSON arrays and viz must need
// no escaping, or json::parse throws. rowCount is written apart from rows, so a block can claim 0
// rows while it still carries one. The dataset "sales" and the scope label "All" are fixed here
// and come back in the provenance test.
api::ResultBlock blockOf(const std::string &viz, const std::string &columns,
                         const std::string &rows = R"([{"a":"x","b":"y","m":1}])", int rowCount = 1)
{
    return api::ResultBlock::fromJson(
        json::parse(R"({"columns":)" + columns + R"(,"grain":"table","row_count":)"
                    + std::to_string(rowCount) + R"(,"rows":)" + rows
                    + R"(,"scope":{"all_branches":true,"branches":[],"label":"All"},)"
                      R"("spec":{"dataset":"sales"},"truncated":false,"viz":")"
                    + viz + R"("})")
            .as_object());
}

// One label and one figure, enough for each one-dimension chart in the table below but not for the
// heatmap.
const std::string kLabelMoney
    = R"([{"key":"a","kind":"label","label":"A"},{"key":"m","kind":"money","label":"M"}])";
// Two labels and a figure: the rows, columns and values a heatmap needs.
const std::string kTwoDims = R"([{"key":"a","kind":"label","label":"A"},)"
                             R"({"key":"b","kind":"label","label":"B"},)"
                             R"({"key":"m","kind":"count","label":"M"}])";
// Without a figure column a pie has nothing to size its slices by and becomes a table.
const std::string kLabelsOnly = R"([{"key":"a","kind":"label","label":"A"}])";

// Covers three ways out of the asked chart: a viz that names no chart ("auto", "sparkline") and a
// block short of columns both give the table, while a row count of 0 gives Empty.
TEST(OrvikaResult, EachVizFallsBackToTheTableWhenTheBlockLacksWhatItNeeds)
{
    const struct
    {
        const char *viz;
        // A reference to one of the constants above, which live as long as the program.
        const std::string &columns;
        int rowCount;
        OrvikaRendering rendering;
    } rows[] = {
        {"kpi", kLabelMoney, 1, OrvikaRendering::Kpis},
        {"line", kLabelMoney, 1, OrvikaRendering::Area},
        {"area", kLabelMoney, 1, OrvikaRendering::Area},
        {"bar", kLabelMoney, 1, OrvikaRendering::Bars},
        {"row", kLabelMoney, 1, OrvikaRendering::Rows},
        {"pie", kLabelMoney, 1, OrvikaRendering::Pie},
        {"donut", kLabelMoney, 1, OrvikaRendering::Donut},
        {"pie", kLabelsOnly, 1, OrvikaRendering::Table},
        {"heatmap", kTwoDims, 1, OrvikaRendering::Heatmap},
        {"heatmap", kLabelMoney, 1, OrvikaRendering::Table},
        {"auto", kLabelMoney, 1, OrvikaRendering::Table},
        {"sparkline", kLabelMoney, 1, OrvikaRendering::Table},
        {"bar", kLabelMoney, 0, OrvikaRendering::Empty},
    };
    // The same single row goes to each case and has no "b" cell, even for the heatmap, so the
    // choice rests on the declared columns. The last case still carries that row but declares a
    // count of 0, so Empty follows row_count and not the array.
    for (const auto &row : rows)
        EXPECT_EQ(
            orvikaRenderingOf(blockOf(row.viz, row.columns, R"([{"a":"x","m":1}])", row.rowCount)),
            row.rendering)
            << row.viz << " " << row.columns;
}

// What the cell and provenance functions need to write text. One instance serves several zones,
// since format() builds a new DashFormat for the zone asked and shares the time rules between
// them.
struct Formats
{
    std::shared_ptr<state::testing::TzTimePort> rules
        = std::make_shared<state::testing::TzTimePort>();
    // With no string tables a key comes back as itself, so the tests expect "orvika.rows" and the
    // like where a user would read words.
    state::Translator t{std::make_shared<const state::Strings>(state::StringTables{}),
                        QStringLiteral("en")};
    state::DashFormat format(const char *zone = "Africa/Cairo") const
    {
        return state::DashFormat(QStringLiteral("en"), zone, rules);
    }
};

// Money arrives in minor units, so 150000 reads as 1,500.00. A number may come as a string, but
// one that does not parse shows a dash, as null does for a count or a label. Minutes are rounded
// before their form is chosen: 59.6 becomes 60 and takes the hours form, 135 is 2 hours 15 and
// takes the form with both.
TEST(OrvikaResult, CellsReadByTheirKindAndNeverFail)
{
    const Formats f;
    const state::DashFormat format = f.format();
    const struct
    {
        // JSON text, not the bare value: a string cell needs its own quotes inside the literal.
        const char *json;
        const char *kind;
        // Read as UTF-8 in the check below, because the dash lies outside Latin-1.
        const char *shown;
    } rows[] = {
        {"150000", "money", "EGP 1,500.00"},
        {"\"12.5\"", "number", "12.5"},
        {"\"abc\"", "number", "—"},
        {"3.0", "label", "3"},
        {"null", "count", "—"},
        {"null", "label", "—"},
        {"1234", "count", "1,234"},
        {"45", "minutes", "orvika.minutesShort"},
        {"59.6", "minutes", "orvika.hoursShort"},
        {"135", "minutes", "orvika.hoursMinutesShort"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(orvikaCell(json::parse(row.json), QString::fromLatin1(row.kind), format, f.t),
                  QString::fromUtf8(row.shown))
            << row.json << " " << row.kind;
}

// A date without a time names a day, not an instant. Taken as midnight UTC, 2026-03-01 would print
// as 2026-02-28 in New York. Only a bound with a time is moved into the zone.
TEST(OrvikaResult, ADateOnlyBoundPrintsAsWrittenInAnyZone)
{
    const Formats f;
    for (const char *zone : {"Africa/Cairo", "America/New_York"}) {
        const state::DashFormat format = f.format(zone);
        EXPECT_EQ(orvikaDay(QStringLiteral("2026-03-01"), format), QStringLiteral("2026-03-01"))
            << zone;
        // Text that is no date is not refused: its first ten characters are printed, the length of
        // a written date.
        EXPECT_EQ(orvikaDay(QStringLiteral("not a date at all"), format),
                  QStringLiteral("not a date"));
    }
    // Cairo is two hours ahead of UTC on this day, so 23:30 is already 01:30 on 1 April.
    EXPECT_EQ(orvikaDay(QStringLiteral("2026-03-31T23:30:00.000Z"), f.format()),
              QStringLiteral("2026-04-01"));
    // New York is five hours behind, so 02:00 is still 21:00 the evening before.
    EXPECT_EQ(orvikaDay(QStringLiteral("2026-03-01T02:00:00.000Z"), f.format("America/New_York")),
              QStringLiteral("2026-02-28"));

    api::ResultBlock block = blockOf("table", kLabelMoney);
    block.periodFrom = QStringLiteral("2026-03-01");
    block.periodTo = QStringLiteral("2026-03-31");
    // Set by hand because blockOf writes no dimensions into the spec; with them the first line
    // ends in the "by" wording.
    block.spec_.dimensions = QList<QString>{QStringLiteral("day"), QStringLiteral("branch")};
    const auto [first, second] = orvikaProvenance(block, true, f.format("America/New_York"), f.t);
    EXPECT_EQ(first, QStringLiteral("sales · orvika.provenanceBy"));
    // Period, scope label, row count and storage note in this order. The zone is New York, yet the
    // date-only bounds stay on their own days.
    EXPECT_EQ(second,
              QStringLiteral("2026-03-01 → 2026-03-31 · All · 1 orvika.rows · orvika.stored"));
}

TEST(OrvikaResult, TheHeatmapOrdersItsColumnsAsTextAndKeepsOpacityInRange)
{
    // The hours first occur as 10, 9, 2, so text order (10, 2, 9) can be told from both order of
    // arrival and number order (2, 9, 10). One pair occurs twice, one value is negative and one is
    // not a number.
    const QList<api::JsonObject> rows = {
        json::parse(R"({"d":"Sat","h":"10","n":4})").as_object(),
        json::parse(R"({"d":"Sun","h":"9","n":-2})").as_object(),
        json::parse(R"({"d":"Sat","h":"2","n":"x"})").as_object(),
        json::parse(R"({"d":"Sat","h":"10","n":8})").as_object(),
    };
    const OrvikaHeatmapGrid grid
        = orvikaHeatmapGrid(rows, QStringLiteral("d"), QStringLiteral("h"), QStringLiteral("n"));
    EXPECT_EQ(grid.rows, (QStringList{"Sat", "Sun"}));
    EXPECT_EQ(grid.columns, (QStringList{"10", "2", "9"}));
    EXPECT_EQ(grid.value(0, 0), 8) << "a later row of the same pair replaces the earlier";
    // Saturday at "2" did occur, but its value "x" is no number and counts as 0.
    EXPECT_EQ(grid.value(0, 1), 0);
    EXPECT_EQ(grid.value(1, 0), 0) << "a pair that never occurred";
    // Zero keeps a faint 0.06 so that its cell can still be seen, and the largest value, 8, is
    // fully opaque.
    EXPECT_DOUBLE_EQ(grid.intensity(0), 0.06);
    EXPECT_DOUBLE_EQ(grid.intensity(8), 1.0);
    // The grid holds a -2, and a value below zero must not lead to a negative opacity.
    for (double v : {-2.0, -100.0, 4.0})
        EXPECT_GE(grid.intensity(v), 0.0) << v;
}

TEST(OrvikaCharts, TheRangeAlwaysTakesInZeroAndTicksDropTrailingZeros)
{
    // Wraps bare values in a single series. The writers stay unset, as the range needs only the
    // numbers.
    const auto series = [](std::vector<std::optional<double>> values) {
        OrvikaSeries one;
        one.label = QStringLiteral("s");
        one.values = std::move(values);
        return std::vector<OrvikaSeries>{one};
    };
    // The ends move out to round figures: 2700 goes up to 5000, and -40 to 90 becomes -50 to 100.
    // A missing point is skipped, and a series of nothing but zero gets 0 to 1, so the range never
    // has a height of nothing to divide by.
    const struct
    {
        std::vector<std::optional<double>> values;
        double min;
        double max;
    } rows[] = {
        {{0.0, 1300.0, 2700.0}, 0, 5000},
        {{-40.0, 90.0}, -50, 100},
        {{std::nullopt, 0.0}, 0, 1},
    };
    for (const auto &row : rows) {
        const OrvikaBounds bounds = orvikaBounds(series(row.values));
        EXPECT_DOUBLE_EQ(bounds.min, row.min);
        EXPECT_DOUBLE_EQ(bounds.max, row.max);
    }
    // A quarter of the range: (100 - -50) / 4 = 37.5.
    EXPECT_DOUBLE_EQ(orvikaBounds(series({-40.0, 90.0})).interval(), 37.5);
    // Only zeros after the decimal point may go; the last zero of 1250 is part of the number.
    EXPECT_EQ(orvikaTick(1250), QStringLiteral("1250"));
    EXPECT_EQ(orvikaTick(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(orvikaTick(0.25), QStringLiteral("0.25"));
    EXPECT_EQ(orvikaTick(-37.5), QStringLiteral("-37.5"));
}

// Each line's tooltip figure is written in its own series' format: revenue as money beside
// orders as a count, never both in the first series' format.
TEST(OrvikaCharts, EachSeriesTooltipUsesItsOwnFormat)
{
    // The fields are label, values, the writer of the tooltip figures, the unit and the writer of
    // the axis words, which is left empty here.
    const std::vector<OrvikaSeries> series{
        {QStringLiteral("Revenue"),
         {1500.0, 2500.0},
         [](double v) { return QStringLiteral("EGP %1").arg(v, 0, 'f', 2); },
         QStringLiteral("money"),
         {}},
        {QStringLiteral("Orders"),
         {12.0, 30.0},
         [](double v) { return QString::number(v); },
         QStringLiteral("count"),
         {}}};
    std::unique_ptr<QWidget> widget(
        orvikaAreaChart({QStringLiteral("Mon"), QStringLiteral("Tue")}, series, 200));
    auto *chart = qobject_cast<kit::DashLineChart *>(widget.get());
    ASSERT_NE(chart, nullptr);
    widget->resize(600, 200);
    // Both points stand at the second category; the first number of each is the index of its
    // series, and that index must pick the writer.
    const auto items = chart->description().tooltip.items({{0, 1, 1, 2500.0}, {1, 1, 1, 30.0}});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].spans.back().text.contains(QStringLiteral("EGP 2500.00")))
        << items[0].spans.back().text.toStdString();
    EXPECT_TRUE(items[1].spans.back().text.contains(QStringLiteral("30")));
    // With the first series' writer this would read "EGP 30.00".
    EXPECT_FALSE(items[1].spans.back().text.contains(QStringLiteral("EGP")))
        << "the orders line was written as money";
}

// Revenue and orders are never drawn on one scale: two units stand as two bar charts, each with
// its own range and its own axis words (money as money), under a legend naming both; two series
// of one unit share one chart and the legend.
// Vertical bars of more than six categories turn their labels and give them a deeper band; six
// stand level in a band of 32. The axes take tabular figures.
TEST(OrvikaCharts, SevenCategoriesSlantTheirLabelsAndSixDoNot)
{
    // The two cases stand on either side of the limit, so moving it by one fails the test.
    const struct
    {
        int categories;
        double band;
        double angle;
    } cases[] = {{6, 32, 0}, {7, 56, -25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.categories);
        QStringList labels;
        OrvikaSeries orders{QStringLiteral("Orders"),
                            {},
                            [](double v) { return QString::number(v); },
                            QStringLiteral("count"),
                            {}};
        // Each label needs its value, so both lists grow together.
        for (int i = 0; i < c.categories; ++i) {
            labels << QStringLiteral("A branch with a long name %1").arg(i);
            orders.values.push_back(double(i));
        }
        std::unique_ptr<QWidget> widget(orvikaBarChart(labels, {orders}, false, 240));
        widget->resize(600, 240);
        auto *view = widget->findChild<platform::charts::BarChartView *>();
        ASSERT_NE(view, nullptr);
        const platform::charts::ChartAxisTitles &bottom = view->data().bottomTitles;
        EXPECT_EQ(bottom.reserved, c.band);
        EXPECT_EQ(bottom.angle, c.angle);
        // A turned label must still have its text.
        EXPECT_FALSE(bottom.text(0).isEmpty());
        EXPECT_TRUE(orvikaAxisStyle().mono);
    }
}

TEST(OrvikaCharts, BarsOfTwoUnitsTakeTwoScalesAndALegend)
{
    const auto money = [](double pounds) { return QStringLiteral("EGP %1K").arg(pounds / 1000); };
    // The tooltip writer gives plain numbers and the axis writer gives "EGP", so an "EGP" found on
    // the axis below can only have come from the axis writer.
    const OrvikaSeries revenue{QStringLiteral("Revenue"),
                               {200000.0, 150000.0},
                               [](double v) { return QString::number(v); },
                               QStringLiteral("money"),
                               money};
    // Without an axis writer its scale falls back to orvikaTick.
    const OrvikaSeries orders{QStringLiteral("Orders"),
                              {40.0, 25.0},
                              [](double v) { return QString::number(v); },
                              QStringLiteral("count"),
                              {}};
    // The unit stays "money", and it is the unit that decides whether two series share a chart.
    // Only the label and the values differ from revenue.
    OrvikaSeries refunds = revenue;
    refunds.label = QStringLiteral("Refunds");
    refunds.values = {1000.0, 500.0};
    const QStringList days{QStringLiteral("Mon"), QStringLiteral("Tue")};
    const struct
    {
        const char *name;
        std::vector<OrvikaSeries> series;
        std::size_t charts;
    } cases[] = {
        {"revenue and orders", {revenue, orders}, 2},
        {"revenue and refunds", {revenue, refunds}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> widget(orvikaBarChart(days, c.series, false, 240));
        widget->resize(600, 400);
        auto *legend = widget->findChild<kit::DashChartLegend *>();
        ASSERT_NE(legend, nullptr);
        ASSERT_EQ(legend->items().size(), 2u);
        EXPECT_EQ(legend->items()[1].label, c.series[1].label);
        // Found in the order they were added, so the first series' chart comes first and the
        // checks below may go by index.
        const auto views = widget->findChildren<platform::charts::BarChartView *>();
        ASSERT_EQ(std::size_t(views.size()), c.charts);
        const auto &first = views[0]->data();
        // The revenue scale reaches its top and reads as money.
        EXPECT_GE(first.maxY, 200000);
        EXPECT_TRUE(first.leftTitles.text(first.maxY).startsWith(QStringLiteral("EGP")))
            << first.leftTitles.text(first.maxY).toStdString();
        if (c.charts == 2) {
            // The orders stand on their own scale, not flat under the revenue's.
            const auto &second = views[1]->data();
            EXPECT_GE(second.maxY, 40);
            EXPECT_LT(second.maxY, 1000);
            EXPECT_EQ(second.leftTitles.text(second.maxY), orvikaTick(second.maxY));
            // One rod in each group shows that revenue was not drawn here as well.
            ASSERT_EQ(second.groups.front().rods.size(), 1u);
            // The legend tells the series apart by colour, so the second chart must not start
            // again with the first one's.
            EXPECT_NE(second.groups.front().rods.front().color,
                      first.groups.front().rods.front().color);
        }
    }
    // One series alone keeps its one chart.
    std::unique_ptr<QWidget> one(orvikaBarChart(days, {orders}, false, 240));
    EXPECT_EQ(one->findChildren<platform::charts::BarChartView *>().size(), 1);
}

} // namespace
} // namespace velto::reports
