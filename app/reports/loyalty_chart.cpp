/*
 * Turns a list of weekly balances into bar chart data and hands it to a chart view. Construction,
 * a resize and the selection's callback all end in rebuild(), which works out the axis, the label
 * spacing and the bar width afresh from the stored lists and the present width. The spacing is
 * kept in m_every, which labelledBars() reads, so both follow the same rule.
 */
#include "reports/loyalty_chart.h"

#include "reports/data/loyalty.h"

#include "kit/foundation/l10n.h"

#include "platform/charts/view.h"

#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velto::reports {

namespace charts = platform::charts;

namespace {

constexpr int kLiabilityHeight = 288;
// Used twice in rebuild(): as the width given to the left titles and as what is taken off before
// the bars share the rest, so the two agree.
constexpr double kLiabilityAxis = 48;

} // namespace

LiabilityChart::LiabilityChart(QStringList labels, QList<double> values,
                               std::function<QString(double)> axisText,
                               std::function<QString(int)> tooltipText, QWidget *parent)
    : QWidget(parent)
    , m_labels(std::move(labels))
    , m_values(std::move(values))
    , m_axisText(std::move(axisText))
    , m_tooltipText(std::move(tooltipText))
    , m_view(new charts::BarChartView(this))
    , m_selection([this] { rebuild(); })
{
    setObjectName(QStringLiteral("liability-chart"));
    setFixedHeight(kLiabilityHeight);
    // Weeks run left to right in Arabic too.
    setLayoutDirection(Qt::LeftToRight);
    // A change of the bars moves there, at once when motion is reduced.
    m_view->setAnimationMs(int(design::DashMotion::of(std::chrono::milliseconds(320)).count()));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_view, 1);
    rebuild();
}

QList<int> LiabilityChart::labelledBars() const
{
    QList<int> shown;
    for (int i = 0; i < int(m_values.size()); ++i)
        if (liabilityLabelShown(int(m_values.size()), i, m_every))
            shown << i;
    return shown;
}

void LiabilityChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void LiabilityChart::rebuild()
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    const LiabilityAxis axis = liabilityAxis(m_values);
    const int count = int(m_values.size());
    // Weeks get equal slots: a width of 648 and 12 weeks give (648 - 48) / 12 = 50. The lower
    // bounds keep the slot above zero when the widget is narrower than its axis or has no weeks.
    const double slot = std::max(width() - kLiabilityAxis, 1.0) / std::max(count, 1);
    const QFont font = kit::opsAxisFont();
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString &label : std::as_const(m_labels))
        widest = std::max(widest, metrics.horizontalAdvance(label));
    m_every = liabilityLabelEvery(slot, widest);
    // Four fifths of the slot, 40 at most: a slot of 50 gives a bar of 40, a slot of 20 gives 16.
    const double bar = std::min(0.8 * slot, 40.0);
    const QColor color = kit::dashSeriesColor(colors, 0);
    charts::BarChartData data;
    data.minY = axis.bottom;
    data.maxY = axis.top;
    data.grid.horizontal = true;
    data.grid.horizontalInterval = axis.step;
    data.grid.color = colors.border;
    data.grid.dash = {3, 3};
    // The title functions hold copies, since the chart view can call them after rebuild() has
    // returned.
    const auto axisText = m_axisText;
    data.leftTitles = {true,      kLiabilityAxis,
                       axis.step, [axisText](double v) { return kit::dashFigure(axisText(v)); },
                       font,      colors.textMuted,
                       8};
    const QStringList labels = m_labels;
    const int every = m_every;
    data.bottomTitles = {true,
                         28,
                         1,
                         [labels, every, count](double x) {
                             const int i = int(std::lround(x));
                             // Only whole positions get a label: at 2.5 the nearest bar is 3,
                             // which is 0.5 away, so the text is empty. The label list is checked
                             // on its own, as its length can differ from the number of bars.
                             if (std::fabs(x - i) > 0.01 || !liabilityLabelShown(count, i, every)
                                 || i >= labels.size())
                                 return QString();
                             return labels.at(i);
                         },
                         font,
                         colors.textMuted,
                         8};
    for (int i = 0; i < count; ++i) {
        charts::BarGroupData group;
        group.x = i;
        const double value = m_values.at(i);
        // A bar below zero rounds the corners at its end, below the axis.
        charts::BarRodData rod{0, value, color, bar, std::min(bar / 2, 4.0)};
        group.rods.push_back(rod);
        data.groups.push_back(std::move(group));
    }
    data.tooltip.background = colors.surface;
    data.tooltip.border = colors.border;
    data.tooltip.items = [this, colors, color](const std::vector<charts::ChartTouchedSpot> &spots) {
        std::vector<charts::ChartTooltipItem> items;
        for (const charts::ChartTouchedSpot &spot : spots) {
            // Keeps the index inside the values: with 5 bars a 7 becomes 4. With no bars it is 0,
            // so the tooltip function must cope with an index that has no value behind it.
            const int i = std::clamp(spot.bar, 0, std::max(int(m_values.size()) - 1, 0));
            charts::ChartTooltipItem item;
            const QFont small = design::DashType::small().font();
            item.spans.push_back({(i < m_labels.size() ? m_labels.at(i) : QString()) + u'\n',
                                  design::DashType::smallMedium().font(), colors.text});
            item.spans.push_back({QStringLiteral("● "), small, color});
            item.spans.push_back({m_tooltipText(i), small, colors.textMuted});
            items.push_back(std::move(item));
        }
        return items;
    };
    // The selection is applied to the finished data, and touches are passed back to it.
    m_view->setData(kit::dashBarSelected(
        std::move(data), m_selection.selected(),
        [this](const charts::ChartTouchEvent &event, std::optional<std::pair<int, int>> hit) {
            m_selection.touch(event, hit);
        }));
}

} // namespace velto::reports
