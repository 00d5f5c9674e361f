/*
 * Turns lists of measures and category labels into chart widgets: lines, vertical bars, horizontal
 * rows, and a pie or donut. The line, row and round charts hand converted values to the kit's
 * widgets, while vertical bars are drawn by a local widget that works out its own geometry and
 * rebuilds its whole data set on each resize or selection change. The bounds and tick helpers give
 * that widget its value axis, so both series of a pair are measured together when they share a
 * chart. Colours go by a series' position, which keeps legend and bars matched even when two units
 * are split over two charts. A missing value stays a gap in lines but counts as zero in bars, rows
 * and slices.
 */
#include "reports/orvika_charts.h"

#include "reports/orvika_widgets.h"

#include "kit/chart_hbars.h"
#include "kit/charts.h"
#include "kit/foundation/l10n.h"
#include "platform/charts/view.h"

#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace velto::reports {

namespace charts = platform::charts;

// Both ends start at zero and can only move outwards, so bars have a baseline to stand on. For 3
// and -12, low becomes -12 and high 3; with positive values alone, min stays 0. Values that are
// all missing, or an empty list, leave both at zero.
OrvikaBounds orvikaBounds(const std::vector<OrvikaSeries> &series)
{
    double low = 0;
    double high = 0;
    for (const OrvikaSeries &one : series) {
        for (const std::optional<double> &value : one.values) {
            // An infinite value would stretch the range, and with it the grid interval, beyond
            // anything that can be drawn, so it is passed over like a missing one.
            if (!value || !std::isfinite(*value))
                continue;
            high = std::max(high, *value);
            low = std::min(low, *value);
        }
    }
    // The rounding is given a magnitude: a low of -12 goes in as 12 and is negated again
    // afterwards, which rounds it away from zero just as the high end is.
    return {low < 0 ? -kit::dashNiceCeil(-low) : 0.0, kit::dashNiceCeil(high)};
}

QString orvikaTick(double value)
{
    // The size limit keeps the cast within qint64. An infinity equals its own floor, so without
    // the limit it would reach the cast too.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'f', 2);
    // The two decimals put a point before the zeros, so this loop stops there and cannot eat into
    // the whole part: 2.50 becomes 2.5, and 0.004 goes from 0.00 to "0." and then, with the point
    // dropped, to 0.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

const design::VeltoTextStyle &orvikaAxisStyle()
{
    // Built on the first call and kept for the life of the program, which is what makes returning
    // a reference sound.
    static const design::VeltoTextStyle style = [] {
        design::VeltoTextStyle out = design::DashType::small().withSize(orvikaCaption().size);
        out.mono = true;
        return out;
    }();
    return style;
}

namespace {

constexpr int kSlantFrom = 6;
// The label room in rebuild() is worked out from this angle, while the axis itself is given -25
// degrees as a separate number. Change the two together, or slanted labels are cut at the wrong
// length.
constexpr double kSlantRadians = 25 * std::numbers::pi / 180;

// Missing values become NaN instead of being left out, so each remaining value keeps its index and
// stays over its own category.
std::vector<double> plotted(const OrvikaSeries &series)
{
    std::vector<double> values;
    values.reserve(series.values.size());
    for (const std::optional<double> &value : series.values)
        values.push_back(value ? *value : std::nan(""));
    return values;
}

// Vertical bars, one group per category and one bar per series (two at most).
class OrvikaBars : public QWidget
{
public:
    // The selection calls rebuild() whenever it has something to redraw, and rebuild() uses the
    // view, the series and the selection, so the first call waits for the constructor body, when
    // all the members exist. `firstColour` shifts the palette, letting a chart that holds just the
    // second series keep that series' colour.
    OrvikaBars(QStringList labels, std::vector<OrvikaSeries> series, int height,
               int firstColour = 0)
        : m_labels(std::move(labels))
        , m_series(std::move(series))
        , m_firstColour(firstColour)
        , m_view(new charts::BarChartView(this))
        , m_selection([this] { rebuild(); })
    {
        if (m_series.size() > 2)
            m_series.resize(2);
        setObjectName(QStringLiteral("orvika-bar-chart"));
        setFixedHeight(height);
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 8, 0);
        box->addWidget(m_view);
        setLayoutDirection(Qt::LeftToRight);
        m_view->setAnimationMs(int(design::DashMotion::of(std::chrono::milliseconds(320)).count()));
        rebuild();
    }

protected:
    // Bar width and the room for labels are computed from the current width, so a new width needs
    // new data and not just a repaint.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        rebuild();
    }

private:
    // Makes the complete chart data anew from the members: axis widths first, since the slot per
    // category is what they leave over, then the rods, the tooltip and last the selection.
    void rebuild()
    {
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        const OrvikaBounds bounds = orvikaBounds(m_series);
        const int n = int(m_labels.size());
        const QFont axis = orvikaAxisStyle().font();
        // One axis serves all the bars, so the first series' tick speaks for both; two series
        // share this widget only when their units match.
        std::function<QString(double)> tick = [](double v) { return orvikaTick(v); };
        if (!m_series.empty() && m_series.front().tick)
            tick = m_series.front().tick;
        // The value axis is as wide as its widest label (money ticks are longer than counts).
        const QFontMetricsF tickMetrics(axis);
        // 52 is the least width. An end label measuring 61.3 widens it to 62 + 12 = 74.
        double reserve = 52;
        for (const double v : {bounds.min, bounds.max})
            reserve = std::max(reserve, std::ceil(tickMetrics.horizontalAdvance(tick(v))) + 12);
        // At a width of 652 with 52 reserved, six categories get 100 each; two series then draw
        // bars of 40, and a single series would get 80 but is held to 48. The lower limits of 1
        // keep the division valid with no labels and before the widget has a real width.
        const double slot = std::max(width() - reserve, 1.0) / std::max(n, 1);
        const double barWidth
            = std::min(slot * 0.8 / double(std::max<std::size_t>(m_series.size(), 1)), 48.0);
        charts::BarChartData data;
        data.minY = bounds.min;
        data.maxY = bounds.max;
        data.grid.horizontal = true;
        data.grid.horizontalInterval = bounds.interval();
        data.grid.color = colors.border;
        data.grid.dash = {4, 4};
        data.leftTitles = {true, reserve, bounds.interval(), tick, axis, colors.textMuted, 8};
        const QFontMetricsF metrics(axis);
        // More than six categories slant their labels, each ending under its bar.
        const bool slanted = n > kSlantFrom;
        // Text of length L and height h, tilted by the slant, rises L·sin + h·cos. Solving that
        // for L in a band of 56 less 8, with a text height of 14, gives (48 - 12.7) / 0.423, about
        // 84 pixels before the label is elided.
        const double band = slanted ? 56 : 32;
        // A slanted label is as long as the band lets it rise.
        const double room = slanted ? (band - 8 - metrics.height() * std::cos(kSlantRadians))
                                          / std::sin(kSlantRadians)
                                    : slot - 4;
        data.bottomTitles = {true,
                             band,
                             1,
                             [this, metrics, room](double x) {
                                 // Categories sit at whole positions, so a position between two of
                                 // them gets no label: 2.5 rounds to 3, is 0.5 away and comes back
                                 // empty, while 2.004 is taken as category 2.
                                 const int i = int(std::lround(x));
                                 if (std::fabs(x - i) > 0.01 || i < 0 || i >= m_labels.size())
                                     return QString();
                                 return metrics.elidedText(m_labels[i], Qt::ElideRight, room);
                             },
                             axis,
                             colors.textMuted,
                             8};
        if (slanted)
            data.bottomTitles.angle = -25;
        for (int i = 0; i < n; ++i) {
            charts::BarGroupData group;
            group.x = i;
            for (std::size_t s = 0; s < m_series.size(); ++s) {
                const auto &values = m_series[s].values;
                // A series shorter than the labels, or one with a gap, still adds a rod of height
                // zero. Each group thus has one rod per series, and the rod's index remains the
                // series' index.
                const double value = std::size_t(i) < values.size() && values[std::size_t(i)]
                                         ? *values[std::size_t(i)]
                                         : 0.0;
                group.rods.push_back(
                    {0, value, kit::dashSeriesColor(colors, m_firstColour + int(s)), barWidth, 4});
            }
            data.groups.push_back(std::move(group));
        }
        data.tooltip.background = colors.surface;
        data.tooltip.border = colors.border;
        data.tooltip.maxContentWidth = 240;
        // The colours are captured by value because the callback runs long after this function's
        // local reference has gone. Each touched spot lists the whole category with all its
        // series, not just the bar that was hit.
        data.tooltip.items = [this, colors](const std::vector<charts::ChartTouchedSpot> &spots) {
            std::vector<charts::ChartTooltipItem> items;
            for (const charts::ChartTouchedSpot &spot : spots) {
                charts::ChartTooltipItem item;
                const int i = spot.bar;
                item.spans.push_back(
                    {(i >= 0 && i < m_labels.size() ? m_labels[i] : QString()) + "\n",
                     design::DashType::smallMedium().font(), colors.text});
                for (std::size_t s = 0; s < m_series.size(); ++s) {
                    const auto &values = m_series[s].values;
                    const double value = std::size_t(i) < values.size() && values[std::size_t(i)]
                                             ? *values[std::size_t(i)]
                                             : 0.0;
                    item.spans.push_back({QStringLiteral("● "), design::DashType::small().font(),
                                          kit::dashSeriesColor(colors, m_firstColour + int(s))});
                    item.spans.push_back({m_series[s].label + QStringLiteral("  "),
                                          design::DashType::small().font(), colors.textMuted});
                    // The line break goes between series only, so the tooltip does not end in an
                    // empty line.
                    item.spans.push_back({kit::dashFigure(m_series[s].format(value))
                                              + (s + 1 < m_series.size() ? "\n" : ""),
                                          design::DashType::monoMedium()
                                              .withSize(design::DashType::small().size)
                                              .font(),
                                          colors.text});
                }
                items.push_back(std::move(item));
            }
            return items;
        };
        // Closes the loop: a touch goes to the selection, whose callback runs rebuild(), and that
        // comes back here with the new selection applied to fresh data.
        m_view->setData(kit::dashBarSelected(
            std::move(data), m_selection.selected(),
            [this](const charts::ChartTouchEvent &event, std::optional<std::pair<int, int>> hit) {
                m_selection.touch(event, hit);
            }));
    }

    QStringList m_labels;
    std::vector<OrvikaSeries> m_series;
    int m_firstColour = 0;
    charts::BarChartView *m_view;
    kit::DashChartSelection<std::pair<int, int>> m_selection;
};

} // namespace

QWidget *orvikaAreaChart(const QStringList &labels, const std::vector<OrvikaSeries> &series,
                         int height)
{
    // The kit's one line chart: its category labels thin by its own rule (kept clear of each
    // other from the last), not by an even stride from the first.
    auto *chart = new kit::DashLineChart;
    std::vector<design::DashSeries> lines;
    for (std::size_t i = 0; i < series.size(); ++i)
        lines.push_back({series[i].label, plotted(series[i]), kit::dashSeriesColor(chart, int(i))});
    chart->setChartHeight(height);
    chart->setAxisFormat([](double v) { return orvikaTick(v); });
    // Filled in the same order as `lines`, as the tooltip formats are matched to the series by
    // position.
    std::vector<std::function<QString(double)>> formats;
    for (const OrvikaSeries &one : series)
        formats.push_back(one.format);
    chart->setSeriesTipFormats(std::move(formats));
    chart->setData(labels, std::move(lines));
    chart->setLayoutDirection(Qt::LeftToRight);
    return chart;
}

// Gives one of four shapes: a bare chart for up to one series, a legend over one shared chart, a
// legend over two charts when the units differ, or horizontal rows. The caller receives a widget
// without a parent and must place or own it.
QWidget *orvikaBarChart(const QStringList &labels, const std::vector<OrvikaSeries> &series,
                        bool horizontal, int height)
{
    if (!horizontal) {
        // The minimum keeps the end iterator inside the vector when there are fewer than two
        // series.
        std::vector<OrvikaSeries> shown(
            series.begin(),
            series.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(series.size()), 2));
        if (shown.size() < 2)
            return new OrvikaBars(labels, shown, height);
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("orvika-bars"));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto *legend = new kit::DashChartLegend(box);
        legend->setObjectName(QStringLiteral("orvika-bars-legend"));
        std::vector<kit::DashLegendItem> items;
        for (std::size_t i = 0; i < shown.size(); ++i)
            items.push_back({shown[i].label, kit::dashSeriesColor(box, int(i)), std::nullopt});
        legend->setItems(std::move(items), false);
        column->addWidget(legend);
        if (shown[0].unit == shown[1].unit) {
            column->addWidget(new OrvikaBars(labels, shown, height));
            return box;
        }
        // Two units: each series on its own scale, in its own colour.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            OrvikaSeries one = shown[i];
            // Each chart computes bounds from its one series. A height of 300 gives 180 apiece, so
            // the pair is taller than a single chart; multiplying before dividing matters, since 3
            // / 5 alone is 0 in integers.
            auto *bars = new OrvikaBars(labels, {one}, height * 3 / 5, int(i));
            column->addWidget(bars);
        }
        return box;
    }
    // Rows plot the first measure only: the kit's one row chart holds a single series.
    auto *rows = new kit::OpsHBarChart;
    std::vector<double> values;
    if (!series.empty()) {
        for (const std::optional<double> &value : series.front().values)
            values.push_back(value.value_or(0));
    }
    rows->setData(labels, values, kit::dashSeriesColor(rows, 0));
    rows->setAxisLabel([](double v) { return orvikaTick(v); });
    if (!series.empty()) {
        // Copied because the tooltip callback outlives the caller's vector. A negative row turns
        // into a huge index when converted, fails the size check and shows the format of 0.
        const OrvikaSeries first = series.front();
        rows->setTooltip([first, values](int row) {
            return first.label + QStringLiteral("  ")
                   + first.format(std::size_t(row) < values.size() ? values[std::size_t(row)] : 0);
        });
    }
    rows->setLayoutDirection(Qt::LeftToRight);
    // Rows need height in step with their number: twelve labels ask for 40 + 336 = 376, which
    // overrides a requested 300.
    rows->setMinimumHeight(std::max(height, 40 + 28 * int(labels.size())));
    return rows;
}

// The labels decide how many slices there are: a label without a value gets a slice of zero, and
// values beyond the last label are ignored.
QWidget *orvikaPieChart(const QStringList &labels, const std::vector<double> &values,
                        const std::function<QString(double)> &format, bool donut)
{
    auto *chart = new kit::DashDonutChart;
    std::vector<kit::DashSlice> slices;
    for (qsizetype i = 0; i < labels.size(); ++i)
        slices.push_back({labels[i], std::size_t(i) < values.size() ? values[std::size_t(i)] : 0.0,
                          std::nullopt});
    chart->setPie(!donut);
    chart->setDiameter(192);
    chart->setFormat(format);
    chart->setShowLegend(true);
    chart->setSlices(std::move(slices));
    return chart;
}

} // namespace velto::reports
