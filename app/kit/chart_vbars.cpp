/*
 * Computes the geometry of a vertical bar chart and feeds it to a BarChartView, which does the
 * drawing. The widget keeps labels, values, colour and options as its own state, and each setter,
 * resize, colour change or selection change ends in rebuild, which assembles the complete chart
 * data afresh. Touches come back from the view through a callback into the selection, which
 * triggers the next rebuild.
 */
#include "kit/chart_vbars.h"

#include "kit/chart_hbars.h"
#include "kit/foundation/l10n.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "platform/charts/view.h"

#include <QFontMetricsF>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velto::kit {

namespace charts = platform::charts;

// For example, 24 bars in a width of 632 with 32 reserved get slots of 25 and bars of 20. A widest
// label of 40 then needs 48 with its 8 pixel gap, and 48 / 25 rounds up to a stride of 2.
OpsBarLayout opsBarLayout(double width, int bars, double maxValue, double axisReserve,
                          double maxBarWidth, bool integer, double widestLabel)
{
    OpsBarLayout out;
    out.step = opsNiceStep(std::max(maxValue, 0.0), integer);
    out.top = 4 * out.step;
    out.slot = std::max(0.0, width - axisReserve) / double(std::max(bars, 1));
    out.barWidth = std::min(0.8 * out.slot, maxBarWidth);
    // A negative width for the widest label leaves the stride at 1, and the check on the slot
    // avoids dividing by zero when the axis takes the whole width.
    if (widestLabel >= 0 && bars > 0 && out.slot > 0)
        out.stride = std::max(1, int(std::ceil((widestLabel + 8) / out.slot)));
    return out;
}

// The selection's callback rebuilds instead of just repainting, because the selected bar is part
// of the data given to the view.
OpsBarChart::OpsBarChart(QWidget *parent)
    : QWidget(parent)
    , m_view(new charts::BarChartView(this))
    , m_selection([this] { rebuild(); })
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_view);
    // Bar i is the i-th from the left in Arabic too; the texts keep the app's direction.
    m_view->setLayoutDirection(Qt::LeftToRight);
}

void OpsBarChart::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    // Only the bar colour is stored and has to be carried over. The theme's other colours are read
    // again in rebuild.
    m_color = carryChartColor(m_color, from, to);
    rebuild();
}

void OpsBarChart::setData(QStringList labels, std::vector<double> values, QColor color)
{
    m_labels = std::move(labels);
    m_values = std::move(values);
    m_color = std::move(color);
    rebuild();
}

void OpsBarChart::setAxisLabel(std::function<QString(double)> axisLabel)
{
    m_axisLabel = std::move(axisLabel);
    rebuild();
}

void OpsBarChart::setTooltip(std::function<QString(int bar)> tooltip)
{
    m_tooltip = std::move(tooltip);
    rebuild();
}

void OpsBarChart::setAxisReserve(double reserve)
{
    m_axisReserve = reserve;
    rebuild();
}

void OpsBarChart::setInteger(bool integer)
{
    m_integer = integer;
    rebuild();
}

void OpsBarChart::setThinLabels(bool thin)
{
    m_thinLabels = thin;
    rebuild();
}

void OpsBarChart::setMaxBarWidth(double width)
{
    m_maxBarWidth = width;
    rebuild();
}

std::optional<int> OpsBarChart::selected() const
{
    // The selection holds a pair as the view reports it, and its first part is the bar.
    if (const auto &hit = m_selection.selected())
        return hit->first;
    return std::nullopt;
}

double OpsBarChart::valueAt(int bar) const
{
    return bar >= 0 && bar < int(m_values.size()) ? m_values[std::size_t(bar)] : 0.0;
}

OpsBarLayout OpsBarChart::layoutNow() const
{
    // Stays negative unless labels are thinned, which tells opsBarLayout to label every bar.
    double widest = -1;
    if (m_thinLabels && !m_labels.isEmpty()) {
        const QFontMetricsF metrics(opsAxisFont());
        widest = 0;
        for (const QString &label : m_labels)
            widest = std::max(widest, metrics.horizontalAdvance(label));
    }
    // Going by the labels and not the values keeps a value without a label from stretching the
    // axis. Starting at 0 means negative values do not affect it either.
    double peak = 0;
    for (int bar = 0; bar < int(m_labels.size()); ++bar)
        peak = std::max(peak, valueAt(bar));
    return opsBarLayout(width(), int(m_labels.size()), peak, m_axisReserve, m_maxBarWidth,
                        m_integer, widest);
}

QString OpsBarChart::categoryText(int bar) const
{
    const OpsBarLayout layout = layoutNow();
    if (bar < 0 || bar >= int(m_labels.size()) || bar % layout.stride != 0)
        return {};
    // A shown label may use all the slots up to the next shown one: with a stride of 2 and slots
    // of 25, bars 0, 2, 4 are labelled and each text is elided at 50 pixels.
    return opsElidedLabel(QFontMetricsF(opsAxisFont()), m_labels[bar], layout.stride * layout.slot);
}

void OpsBarChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

// The functions handed to the view capture copies of the labels, colours and callbacks, so a
// change to a member shows only after another rebuild.
void OpsBarChart::rebuild()
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    const OpsBarLayout layout = layoutNow();
    const QFont axis = opsAxisFont();
    charts::BarChartData data;
    data.minY = 0;
    data.maxY = layout.top;
    data.grid.horizontal = true;
    data.grid.vertical = false;
    data.grid.horizontalInterval = layout.step;
    data.grid.color = colors.divider;
    data.grid.width = 1;
    data.grid.dash = {3, 3};
    const auto axisLabel = m_axisLabel;
    data.leftTitles = {
        true,
        m_axisReserve,
        layout.step,
        [axisLabel](double v) { return dashFigure(axisLabel ? axisLabel(v) : QString::number(v)); },
        axis,
        colors.textMuted,
        8};
    // Labels are made for this width once; the painter asks by the bar's position.
    QStringList under;
    for (int bar = 0; bar < int(m_labels.size()); ++bar)
        under << categoryText(bar);
    const int bars = int(m_labels.size());
    data.bottomTitles = {true,
                         double(kAxisHeight),
                         1,
                         [under, bars](double x) {
                             const int bar = int(std::lround(x));
                             // Only positions on a bar get a text: 2.004 counts as bar 2, while
                             // 2.5 rounds to 3, is 0.5 away from it and stays blank.
                             if (std::fabs(x - bar) > 0.01 || bar < 0 || bar >= bars)
                                 return QString();
                             return under[bar];
                         },
                         axis,
                         colors.textMuted,
                         8};
    for (int bar = 0; bar < bars; ++bar) {
        charts::BarGroupData group;
        group.x = bar;
        group.rods.push_back({0, valueAt(bar), m_color, layout.barWidth, 4, true});
        data.groups.push_back(std::move(group));
    }
    data.tooltip.background = colors.surface;
    data.tooltip.border = colors.divider;
    data.tooltip.maxContentWidth = 240 - 2 * data.tooltip.paddingX;
    // Read from this widget, since the view itself is fixed to left to right and would not tell
    // the app's direction.
    data.tooltip.rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QStringList labels = m_labels;
    const auto tooltip = m_tooltip;
    data.tooltip.items
        = [labels, tooltip, colors](const std::vector<charts::ChartTouchedSpot> &spots) {
              std::vector<charts::ChartTooltipItem> items;
              for (const charts::ChartTouchedSpot &spot : spots) {
                  // Guards the label lookup below; a spot outside the labels adds no item.
                  if (spot.bar < 0 || spot.bar >= int(labels.size()))
                      continue;
                  charts::ChartTooltipItem item;
                  item.spans.push_back({labels[spot.bar] + u'\n',
                                        design::DashType::smallMedium().font(), colors.text});
                  item.spans.push_back({dashFigure(tooltip ? tooltip(spot.bar) : QString()),
                                        design::DashType::small().font(), colors.textMuted});
                  items.push_back(std::move(item));
              }
              return items;
          };
    // The current selection goes in with the data, and the callback closes the loop: a touch
    // updates m_selection, which calls rebuild when it reports a change.
    m_view->setData(dashBarSelected(
        std::move(data), m_selection.selected(),
        [this](const charts::ChartTouchEvent &event, std::optional<std::pair<int, int>> hit) {
            m_selection.touch(event, hit);
        }));
}

} // namespace velto::kit
