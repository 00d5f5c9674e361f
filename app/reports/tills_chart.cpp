/*
 * Turns two arrays of 24 hourly counts into a bar chart with a legend under it. The constructor
 * creates the view and the legend once; rebuild() then puts together a complete chart description
 * from the counts, the present width and the present theme, and hands it to the view.
 * Construction, a resize, a theme change and a change of selection all lead to rebuild(), so a new
 * input to the drawing belongs there. Two free functions work out the value axis and the spacing
 * of the hour labels without needing a widget.
 */
#include "reports/tills_chart.h"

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
using namespace std::chrono_literals;

TillHourAxis tillHourAxis(int peak)
{
    TillHourAxis axis;
    // A quarter of the peak, rounded up, so four steps at most reach the top: a peak of 9 gives a
    // step of 3 and a top of 9, a peak of 5 a step of 2 and a top of 6.
    axis.step = peak <= 4 ? 1 : int(std::ceil(double(peak) / 4.0));
    // rebuild() starts the axis at 0, so without the floor of 1 a day with no tills would have an
    // axis of no height.
    axis.top = std::max(1, axis.step * int(std::ceil(double(peak) / double(axis.step))));
    return axis;
}

int tillHourLabelEvery(double slot, double labelWidth)
{
    int every = 3;
    // Doubling from 3 gives divisors of 24, so the labels stay evenly spaced from hour 0. With
    // slots of 10 and a label 40 wide, 48 is needed: 3 hours give 30, 6 give 60 and are taken. At
    // 12 the loop ends even if the labels are still too wide.
    while (every < 12 && double(every) * slot < labelWidth + 8)
        every *= 2;
    return every;
}

TillHourChart::TillHourChart(std::array<int, 24> opened, std::array<int, 24> closed,
                             QString summary, QString openedLabel, QString closedLabel,
                             state::DashFormat format, QWidget *parent)
    : QWidget(parent)
    , m_opened(opened)
    , m_closed(closed)
    , m_openedLabel(std::move(openedLabel))
    , m_closedLabel(std::move(closedLabel))
    , m_format(std::move(format))
    , m_view(new charts::BarChartView(this))
    , m_legend(new kit::DashChartLegend)
    , m_selection([this] { rebuild(); })
{
    setObjectName(QStringLiteral("tills-hour-chart"));
    setAccessibleName(summary);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The plot keeps its height; the legend sits under it.
    m_view->setFixedHeight(kPlotHeight);
    // Hours run left to right in Arabic too; the legend keeps the page's direction.
    m_view->setLayoutDirection(Qt::LeftToRight);
    m_view->setAnimationMs(int(design::DashMotion::of(320ms).count()));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    box->addWidget(m_view);
    box->addWidget(m_legend, 0, Qt::AlignHCenter);
    setLegend();
    rebuild();
}

void TillHourChart::carryColors(const design::VeltoColors &, const design::VeltoColors &)
{
    // Every colour is read from the theme when drawn: drawing again is enough.
    setLegend();
    rebuild();
}

// The same two colours rebuild() gives the bars: series colour 0 for opened, the muted text colour
// for closed. Change both places together.
void TillHourChart::setLegend()
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    m_legend->setItems({{m_openedLabel, kit::dashSeriesColor(colors, 0), std::nullopt},
                        {m_closedLabel, colors.textMuted, std::nullopt}},
                       false);
}

void TillHourChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void TillHourChart::rebuild()
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    // One peak over both series, so the two bars of an hour share a scale.
    int peak = 0;
    for (std::size_t h = 0; h < 24; ++h)
        peak = std::max({peak, m_opened[h], m_closed[h]});
    const TillHourAxis axis = tillHourAxis(peak);
    // The 32 matches the room given to the left titles below. The floor of 24 keeps a slot at 1 or
    // more while the widget is still very narrow.
    const double slot = std::max(width() - 32.0, 24.0) / 24.0;
    // The table-header type, no letter spacing, normal weight, tabular figures.
    const QFont font = design::DashType::chartAxis().font();
    const int every
        = tillHourLabelEvery(slot, QFontMetricsF(font).horizontalAdvance(m_format.fmtHour(0)));
    const double space = std::min(0.1 * slot, 4.0);
    // The pair and its gap fill 80% of a slot: a slot of 30 has a gap of 3 and two bars of 10.5.
    // In a very narrow slot the bars stop shrinking at 1.5.
    const double bar = std::max((0.8 * slot - space) / 2, 1.5);
    const QColor openColor = kit::dashSeriesColor(colors, 0);
    charts::BarChartData data;
    data.minY = 0;
    data.maxY = axis.top;
    data.grid.horizontal = true;
    data.grid.horizontalInterval = axis.step;
    data.grid.color = colors.divider;
    data.grid.dash = {3, 3};
    const state::DashFormat format = m_format;
    data.leftTitles = {true,
                       32,
                       double(axis.step),
                       [format](double v) { return format.fmtNumber(std::round(v)); },
                       font,
                       colors.textMuted,
                       8};
    data.bottomTitles = {true,
                         28,
                         1,
                         [format, every](double x) {
                             const int h = int(std::lround(x));
                             // Positions off a whole hour, outside the day or between two labels
                             // get an empty title; with an interval of 6, hours 0, 6, 12 and 18
                             // are named.
                             if (std::fabs(x - h) > 0.01 || h < 0 || h > 23 || h % every != 0)
                                 return QString();
                             return format.fmtHour(h);
                         },
                         font,
                         colors.textMuted,
                         8};
    for (int h = 0; h < 24; ++h) {
        charts::BarGroupData group;
        group.x = h;
        group.barsSpace = space;
        const double radius = std::min(bar / 2, 4.0);
        group.rods.push_back({0, double(m_opened[std::size_t(h)]), openColor, bar, radius});
        group.rods.push_back({0, double(m_closed[std::size_t(h)]), colors.textMuted, bar, radius});
        data.groups.push_back(std::move(group));
    }
    data.tooltip.background = colors.surface;
    data.tooltip.border = colors.divider;
    // Taken from this widget, because the view itself is fixed left to right.
    data.tooltip.rightToLeft = layoutDirection() == Qt::RightToLeft;
    data.tooltip.items = [this, colors,
                          openColor](const std::vector<charts::ChartTouchedSpot> &spots) {
        std::vector<charts::ChartTooltipItem> items;
        for (const charts::ChartTouchedSpot &spot : spots) {
            // The clamp keeps the index inside the 24 counts. The item lists both counts of the
            // hour, whichever bar was touched.
            const int h = std::clamp(spot.bar, 0, 23);
            charts::ChartTooltipItem item;
            const QFont small = design::DashType::small().font();
            const QFont figure = design::DashType::monoMedium().withSize(12).font();
            item.spans.push_back(
                {m_format.fmtHour(h) + u'\n', design::DashType::smallMedium().font(), colors.text});
            item.spans.push_back({QStringLiteral("● "), small, openColor});
            item.spans.push_back({m_openedLabel + QStringLiteral("  "), small, colors.textMuted});
            item.spans.push_back({m_format.fmtNumber(double(m_opened[std::size_t(h)])) + u'\n',
                                  figure, colors.text});
            item.spans.push_back({QStringLiteral("● "), small, colors.textMuted});
            item.spans.push_back({m_closedLabel + QStringLiteral("  "), small, colors.textMuted});
            item.spans.push_back(
                {m_format.fmtNumber(double(m_closed[std::size_t(h)])), figure, colors.text});
            items.push_back(std::move(item));
        }
        return items;
    };
    // Touches go to m_selection, whose callback from the constructor is rebuild(); the new
    // selection then comes back in through selected().
    m_view->setData(kit::dashBarSelected(
        std::move(data), m_selection.selected(),
        [this](const charts::ChartTouchEvent &event, std::optional<std::pair<int, int>> hit) {
            m_selection.touch(event, hit);
        }));
}

} // namespace velto::reports
