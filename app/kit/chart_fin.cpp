/*
 * Shows one series of labelled values as bars or as a line, with thinned axis labels and a tooltip
 * for the selected point. Setters store their input and call rebuild(), which works out the layout
 * for the current width and hands a full new data set to the view in use. Touches go from the view
 * to its selection object, whose callback is rebuild() again, so the selected point comes back
 * with the next data. The labels set the number of points; values are looked up by the same index.
 */
#include "kit/chart_fin.h"

#include "kit/foundation/l10n.h"

#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "platform/charts/view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velto::kit {

namespace charts = platform::charts;
using namespace std::chrono_literals;

namespace {

constexpr double kTooltipWidth = 240;
constexpr double kTooltipPaddingX = 16;

} // namespace

// Picks every n-th label so that neighbours do not collide, with 8 pixels between them. At width
// 560 with an axis of 60, 500 is left; labels 42 wide need 50 each, so 10 fit, and 31 points give
// a step of 4. The bars get 0.8 * 500 / 31, about 12.9, before the limits. The inner max() calls
// guard against division by zero with no points or no room.
FinChartLayout finChartLayout(double width, int points, double maxValue, double axisWidth,
                              double maxBarWidth, int minStep, double widestLabel)
{
    FinChartLayout out;
    out.top = dashNiceCeil(std::max(maxValue, 0.0));
    const double plot = std::max(0.0, width - axisWidth);
    const int fit = int(plot / (std::max(widestLabel, 0.0) + 8));
    out.step = std::max(std::max(minStep, 1),
                        int(std::ceil(double(std::max(points, 0)) / double(std::max(fit, 1)))));
    // The upper limit is applied last, so a maximum below 3 wins over the 3-pixel floor.
    out.barWidth = std::min(maxBarWidth, std::max(3.0, 0.8 * plot / double(std::max(points, 1))));
    return out;
}

// Both views are made once and share the layout, with one of them hidden; the selections call
// rebuild() so that a new selection is drawn.
FinChart::FinChart(QWidget *parent)
    : QWidget(parent)
    , m_bars(new charts::BarChartView(this))
    , m_lines(new charts::LineChartView(this))
    , m_barSelection([this] { rebuild(); })
    , m_lineSelection([this] { rebuild(); })
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_bars);
    box->addWidget(m_lines);
    // Point i is the i-th from the left in Arabic too; the tooltip keeps the app's direction.
    m_bars->setLayoutDirection(Qt::LeftToRight);
    m_lines->setLayoutDirection(Qt::LeftToRight);
    m_lines->hide();
}

// Only a colour set by the caller has to be carried from one palette to the other; the default is
// looked up afresh in each rebuild.
void FinChart::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    if (m_color)
        m_color = carryChartColor(*m_color, from, to);
    rebuild();
}

// Labels and values may differ in length: with 5 labels and 3 values the last two points are drawn
// at zero, and values beyond the labels are ignored.
void FinChart::setData(QStringList labels, std::vector<double> values)
{
    m_labels = std::move(labels);
    m_values = std::move(values);
    rebuild();
}

// Only the view being shown gets data in rebuild(), so the rebuild must follow the switch or the
// new view would appear with stale data.
void FinChart::setLine(bool line)
{
    m_line = line;
    m_bars->setVisible(!line);
    m_lines->setVisible(line);
    rebuild();
}

void FinChart::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    rebuild();
}

void FinChart::setAxisFormat(std::function<QString(double)> format)
{
    m_axisFormat = std::move(format);
    rebuild();
}

void FinChart::setTipRows(std::function<std::vector<FinTipRow>(int)> rows)
{
    m_tipRows = std::move(rows);
    rebuild();
}

// Held at 1 or more, because the step is used as a divisor for choosing labels.
void FinChart::setMinLabelStep(int step)
{
    m_minStep = std::max(step, 1);
    rebuild();
}

void FinChart::setAxisWidth(double width)
{
    m_axisWidth = width;
    rebuild();
}

void FinChart::setMaxBarWidth(double width)
{
    m_maxBarWidth = width;
    rebuild();
}

QColor FinChart::color() const
{
    return m_color ? *m_color : dashSeriesColor(this, 0);
}

// A bar hit is a pair whose first number is the group; rebuild() makes one group per point in
// order, so that number is the point.
std::optional<int> FinChart::selected() const
{
    if (m_line)
        return m_lineSelection.selected();
    if (const auto &hit = m_barSelection.selected())
        return hit->first;
    return std::nullopt;
}

// Answers zero outside the values, which lets the loops run over the labels without checking both
// lengths.
double FinChart::valueAt(int point) const
{
    return point >= 0 && point < int(m_values.size()) ? m_values[std::size_t(point)] : 0.0;
}

// Measures every label, including those that will be skipped, so the step does not depend on which
// are shown. The peak starts at zero and covers only values that have a label.
FinChartLayout FinChart::layoutNow() const
{
    const QFontMetricsF metrics(opsAxisFont());
    double widest = 0;
    for (const QString &label : m_labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    double peak = 0;
    for (int point = 0; point < int(m_labels.size()); ++point)
        peak = std::max(peak, valueAt(point));
    return finChartLayout(width(), int(m_labels.size()), peak, m_axisWidth, m_maxBarWidth,
                          m_minStep, widest);
}

// Empty for points the axis skips: with a step of 4 only points 0, 4, 8 and so on have text. Each
// call measures all labels again, so rebuild() uses its own layout in its loop instead.
QString FinChart::labelText(int point) const
{
    if (point < 0 || point >= int(m_labels.size()) || point % layoutNow().step != 0)
        return {};
    return m_labels[point];
}

// Builds the tooltip as one run of styled text: the point's label first, even if the axis skips
// it, then the rows. Each row brings its own line break, and a gap row brings two, which leaves a
// blank line above it.
std::vector<charts::ChartTextSpan> FinChart::tipSpans(int point) const
{
    std::vector<charts::ChartTextSpan> spans;
    if (point < 0 || point >= int(m_labels.size()))
        return spans;
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const QFont small = design::DashType::small().font();
    spans.push_back({m_labels[point], design::DashType::smallMedium().font(), c.text});
    if (!m_tipRows)
        return spans;
    const QFont figure = design::DashType::mono().withSize(12).font();
    const QFont strong = design::DashType::monoMedium().withSize(12).font();
    for (const FinTipRow &row : m_tipRows(point)) {
        spans.push_back({row.gap ? QStringLiteral("\n\n") : QStringLiteral("\n"), small, c.text});
        if (row.dot)
            spans.push_back({QStringLiteral("● "), small, *row.dot});
        spans.push_back({row.label + QStringLiteral("  "), small, c.textMuted});
        spans.push_back({dashFigure(row.value), row.strong ? strong : figure, c.text});
    }
    return spans;
}

void FinChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides both the label step and the bar width, so a resize needs more than a
    // repaint.
    rebuild();
}

void FinChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The views are pinned to left-to-right, so the tooltip's direction has to be passed to them
    // again here.
    if (event->type() == QEvent::LayoutDirectionChange)
        rebuild();
}

void FinChart::rebuild()
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const FinChartLayout layout = layoutNow();
    const QFont axis = opsAxisFont();
    const QColor ink = color();
    const int points = int(m_labels.size());
    // A quarter of the top: a top of 200 gives lines at 50, 100, 150 and 200 above the zero line,
    // and the left titles use the same interval.
    const double tick = layout.top / 4;
    charts::ChartGrid grid;
    grid.horizontal = true;
    grid.vertical = false;
    grid.horizontalInterval = tick;
    grid.color = c.divider;
    grid.width = 1;
    grid.dash = {3, 3};
    // Copied so that the title callback held by the view does not depend on the member, which a
    // setter may replace.
    const auto format = m_axisFormat;
    const charts::ChartAxisTitles left{
        true, m_axisWidth,
        tick, [format](double v) { return dashFigure(format ? format(v) : QString::number(v)); },
        axis, c.textMuted,
        8};
    // Labels are made for this width once; the painter asks by the point's position.
    QStringList under;
    for (int point = 0; point < points; ++point)
        under << (point % layout.step == 0 ? m_labels[point] : QString());
    const charts::ChartAxisTitles bottom{true,
                                         double(kAxisHeight),
                                         1,
                                         [under, points](double x) {
                                             const int point = int(std::lround(x));
                                             // Only whole positions get a label: 3.004 counts as
                                             // point 3, while 3.5 gives nothing. The range check
                                             // comes before the list is indexed.
                                             if (std::fabs(x - point) > 0.01 || point < 0
                                                 || point >= points)
                                                 return QString();
                                             return under[point];
                                         },
                                         axis,
                                         c.textMuted,
                                         8};
    charts::ChartTooltipStyle tooltip;
    tooltip.background = c.surface;
    tooltip.border = c.divider;
    tooltip.borderWidth = 1;
    tooltip.radius = 8;
    tooltip.paddingX = kTooltipPaddingX;
    tooltip.paddingY = 8;
    tooltip.margin = 16;
    // The width without both side paddings: 240 - 2 * 16 = 208.
    tooltip.maxContentWidth = kTooltipWidth - 2 * kTooltipPaddingX;
    tooltip.rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The views are this chart's children: they never outlive it.
    const auto itemsOf = [this](int point) {
        std::vector<charts::ChartTooltipItem> items;
        if (point >= 0 && point < int(m_labels.size()))
            items.push_back({tipSpans(point)});
        return items;
    };
    const int animation = int(design::DashMotion::of(320ms).count());

    if (m_line) {
        charts::LineChartData data;
        data.minX = 0;
        // At least 1, as a single point would otherwise give the axis a range of zero.
        data.maxX = std::max(points - 1, 1);
        data.minY = 0;
        data.maxY = layout.top;
        data.grid = grid;
        data.leftTitles = left;
        data.bottomTitles = bottom;
        charts::LineBarData line;
        for (int point = 0; point < points; ++point)
            line.spots.push_back({double(point), valueAt(point)});
        line.color = ink;
        line.width = 2;
        line.curved = true;
        line.smoothness = 0.35;
        line.preventOvershoot = true;
        QColor area = ink;
        area.setAlphaF(0.35);
        line.areaColor = area;
        line.areaFade = true;
        data.lines.push_back(std::move(line));
        // The x of a spot is the point's index, so rounding it finds the label and rows; only the
        // first touched spot is used.
        tooltip.items = [itemsOf](const std::vector<charts::ChartTouchedSpot> &spots) {
            return spots.empty() ? std::vector<charts::ChartTooltipItem>()
                                 : itemsOf(int(std::lround(spots.front().x)));
        };
        data.tooltip = std::move(tooltip);
        data.indicatorLine = c.border;
        data.indicatorDotStroke = c.surface;
        m_lines->setAnimationMs(animation);
        m_lines->setData(
            dashLineSelected(std::move(data), m_lineSelection.selected(),
                             [this](const charts::ChartTouchEvent &event, std::optional<int> hit) {
                                 m_lineSelection.touch(event, hit);
                             }));
        // The tooltip and data have been moved into the line view, so the bar part below must not
        // run as well.
        return;
    }
    charts::BarChartData data;
    data.minY = 0;
    data.maxY = layout.top;
    data.grid = grid;
    data.leftTitles = left;
    data.bottomTitles = bottom;
    // One group with one bar per point, in order, so that the touched bar's index can be used
    // directly as the point.
    for (int point = 0; point < points; ++point) {
        charts::BarGroupData group;
        group.x = point;
        group.barsSpace = 2;
        group.rods.push_back({0, valueAt(point), ink, layout.barWidth, 4, true});
        data.groups.push_back(std::move(group));
    }
    tooltip.items = [itemsOf](const std::vector<charts::ChartTouchedSpot> &spots) {
        return spots.empty() ? std::vector<charts::ChartTooltipItem>() : itemsOf(spots.front().bar);
    };
    data.tooltip = std::move(tooltip);
    m_bars->setAnimationMs(animation);
    m_bars->setData(dashBarSelected(
        std::move(data), m_barSelection.selected(),
        [this](const charts::ChartTouchEvent &event, std::optional<std::pair<int, int>> hit) {
            m_barSelection.touch(event, hit);
        }));
}

} // namespace velto::kit
