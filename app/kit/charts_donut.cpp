// The donut chart: its slices drawn by the charts painter, the selected slice's figures in the
// middle and, when shown, its legend beside or under it.
#include "kit/charts.h"

#include "kit/foundation/l10n.h"

#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "platform/charts/painter.h"
#include "platform/charts/view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;

using namespace platform::charts;
using namespace std::chrono_literals;

DashDonutChart::DashDonutChart(QWidget *parent)
    : QWidget(parent)
    , m_view(new PieChartView(this))
    , m_legend(new DashChartLegend(this))
{
    // A new selection changes the slice sizes, which rebuild() sends to the view, and the middle
    // text, which this widget paints itself; hence both calls.
    m_selection.setChanged([this] {
        rebuild();
        update();
    });
    m_format = [](double value) {
        return dashFormatIn(QStringLiteral("en")).fmtNumber(value, {std::nullopt, 2});
    };
    // Layouts ask heightForWidth() only when the policy says so, and the height depends on whether
    // the legend fits beside the chart.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Slices without a colour of their own need no carrying: sliceColor() takes theirs from the
// current theme during rebuild().
void DashDonutChart::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    for (DashSlice &slice : m_slices)
        if (slice.color)
            slice.color = carryChartColor(*slice.color, from, to);
    rebuild();
}

// rebuild() comes first because arrange() measures the legend, which must already hold the new
// items. The stored selection is not reset here.
void DashDonutChart::setSlices(std::vector<DashSlice> slices)
{
    m_slices = std::move(slices);
    rebuild();
    arrange();
}

// An empty function is allowed: the legend then gets no figures and a selected slice shows only
// its label.
void DashDonutChart::setFormat(std::function<QString(double)> format)
{
    m_format = std::move(format);
    rebuild();
}

void DashDonutChart::setCenter(std::optional<QString> value, std::optional<QString> caption)
{
    m_centerValue = std::move(value);
    m_centerCaption = std::move(caption);
    update();
}

void DashDonutChart::setPie(bool pie)
{
    m_pie = pie;
    rebuild();
}

void DashDonutChart::setDiameter(double size)
{
    m_size = size;
    rebuild();
    arrange();
}

void DashDonutChart::setShowLegend(bool show)
{
    m_showLegend = show;
    arrange();
}

// The legend's items and centring depend on its place too, so rebuild() runs before arrange()
// measures it.
void DashDonutChart::setLegendUnder(bool under)
{
    m_legendUnder = under;
    rebuild();
    arrange();
}

// The selection holds a bare index that can outlive a change of slices, so the range is checked at
// every read: with three slices, a stored 4 counts as none.
std::optional<int> DashDonutChart::selected() const
{
    const auto selected = m_selection.selected();
    if (selected && *selected >= 0 && *selected < int(m_slices.size()))
        return selected;
    return std::nullopt;
}

QColor DashDonutChart::sliceColor(int index) const
{
    const DashSlice &slice = m_slices[std::size_t(index)];
    return slice.color ? *slice.color : dashSeriesColor(this, index);
}

// Turns the slices and the selection into what the view draws. For a ring of diameter 200, r is
// 100 and ring 28: the hole's radius is 72 less `grow`, a resting slice is 28 less `grow` thick
// and the selected one the full 28.
PieChartData DashDonutChart::description() const
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const double r = m_size / 2;
    const double ring = m_pie ? r : 0.28 * r;
    // The selected slice grows by `grow`, so the resting ring leaves that room inside the square.
    constexpr int grow = VeltoSpace::xs;
    PieChartData data;
    data.centerSpaceRadius = m_pie ? 0 : r - ring - grow;
    double total = 0;
    for (const DashSlice &slice : m_slices)
        total += slice.value;
    const auto chosen = selected();
    if (total > 0) {
        // One section per slice, zero values included, so a touched section's index is also its
        // slice's index.
        for (int i = 0; i < int(m_slices.size()); ++i)
            data.sections.push_back({m_slices[std::size_t(i)].value, sliceColor(i),
                                     ring - grow + (chosen == i ? grow : 0)});
    } else {
        data.sections.push_back({1, c.surfaceMuted, ring - grow});
    }
    // A gap in a lone slice would show as a cut in the ring.
    data.sectionsSpace = m_slices.size() >= 2 ? VeltoSpace::xxs : 0;
    data.startDegreeOffset = -90;
    // With a total of 0 the only section is the muted placeholder, so a touch on it is passed on
    // as no section. The captured total stays right because each rebuild() installs a new handler.
    data.onTouch = [this, total](const ChartTouchEvent &event, std::optional<int> section) {
        auto *self = const_cast<DashDonutChart *>(this);
        self->m_selection.touch(event,
                                total > 0 && section && *section >= 0 ? section : std::nullopt);
    };
    return data;
}

std::pair<QString, QString> DashDonutChart::centerTexts() const
{
    QString value = m_centerValue.value_or(QString());
    QString caption = m_centerCaption.value_or(QString());
    if (const auto chosen = selected()) {
        value = m_format ? m_format(m_slices[std::size_t(*chosen)].value) : QString();
        caption = m_slices[std::size_t(*chosen)].label;
    }
    return {dashFigure(value), caption};
}

// Sends both children what follows from slices, selection, format and theme. It sets no geometry,
// so a caller whose change can move them calls arrange() afterwards.
void DashDonutChart::rebuild()
{
    m_view->setAnimationMs(int(design::DashMotion::of(320ms).count()));
    m_view->setData(description());
    std::vector<DashLegendItem> items;
    for (int i = 0; i < int(m_slices.size()); ++i)
        items.push_back({m_slices[std::size_t(i)].label, sliceColor(i),
                         m_format ? std::optional<QString>(m_format(m_slices[std::size_t(i)].value))
                                  : std::nullopt});
    m_legend->setItems(std::move(items), !m_legendUnder);
    m_legend->setCentred(m_legendUnder);
}

// Must choose the arrangement by the same rule as arrange(), or the layout reserves the wrong
// height. The legend stands beside the chart only if at least m_size is left for it: a chart of
// 160 needs 320 plus the gap.
int DashDonutChart::heightForWidth(int width) const
{
    if (!m_showLegend)
        return int(m_size);
    if (!m_legendUnder && width >= m_size * 2 + VeltoSpace::xxxl)
        return int(std::max(
            m_size, double(m_legend->heightForWidth(int(std::min(
                        double(VeltoSize::legendWidth), width - m_size - VeltoSpace::xxxl))))));
    return int(m_size + VeltoSpace::xl + m_legend->heightForWidth(width));
}

QSize DashDonutChart::sizeHint() const
{
    const int width = int(m_showLegend && !m_legendUnder
                              ? m_size * 2 + VeltoSpace::xxxl + VeltoSize::legendMinWidth
                              : m_size);
    return QSize(width, heightForWidth(width));
}

void DashDonutChart::arrange()
{
    const double w = width();
    m_legend->setVisible(m_showLegend);
    m_beside = m_showLegend && !m_legendUnder && w >= m_size * 2 + VeltoSpace::xxxl;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (!m_showLegend) {
        m_view->setGeometry(QRect(int((w - m_size) / 2), 0, int(m_size), int(m_size)));
        return;
    }
    if (m_beside) {
        const int legendWidth
            = int(std::min(double(VeltoSize::legendWidth), w - m_size - VeltoSpace::xxxl));
        const int chartX = rtl ? int(w - m_size) : 0;
        m_view->setGeometry(chartX, 0, int(m_size), int(m_size));
        const int legendHeight = m_legend->heightForWidth(legendWidth);
        const int legendX = rtl ? int(w - m_size - VeltoSpace::xxxl - legendWidth)
                                : int(m_size + VeltoSpace::xxxl);
        // Centred against the chart, but a taller legend starts at the top: beside a chart of 160,
        // a legend of 100 starts at 30, and one of 200 at 0 instead of -20.
        m_legend->setGeometry(legendX, std::max(0, int((m_size - legendHeight) / 2)), legendWidth,
                              legendHeight);
    } else {
        m_view->setGeometry(int((w - m_size) / 2), 0, int(m_size), int(m_size));
        m_legend->setGeometry(0, int(m_size + VeltoSpace::xl), int(w),
                              m_legend->heightForWidth(int(w)));
    }
    // The height needed may have changed with the arrangement, so the parent layout has to ask
    // again.
    updateGeometry();
}

void DashDonutChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DashDonutChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::PaletteChange) {
        rebuild();
        arrange();
    }
}

void DashDonutChart::paintEvent(QPaintEvent *)
{
    const double r = m_size / 2;
    const double ring = m_pie ? r : 0.28 * r;
    if (m_pie || (!m_centerValue && !m_centerCaption))
        return;
    // The centre column shows through the view's hole.
    QPainter painter(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const auto [value, caption] = centerTexts();
    const QRectF chart = QRectF(m_view->geometry());
    // Takes 0.8 of the hole's diameter, as the hole narrows above and below its centre: r 100 and
    // ring 28 give 115.2 of 144.
    const double columnWidth = (r - ring) * 1.6;
    const QRectF column(chart.center().x() - columnWidth / 2,
                        chart.center().y() - VeltoSize::donutCenter / 2.0, columnWidth,
                        VeltoSize::donutCenter);
    QFont valueFont = design::DashType::statFigure(18).font();
    QFontMetricsF valueMetrics(valueFont);
    const double natural = valueMetrics.horizontalAdvance(value);
    if (natural > columnWidth && natural > 0) {
        // A figure is shrunk and not cut, down to 8 px at the least: 20 px text that is 150 wide
        // becomes 13 px in a column of 100.
        valueFont.setPixelSize(std::max(8, int(valueFont.pixelSize() * columnWidth / natural)));
        // Metrics stay those of the font they were made from, so they are taken again for the
        // height below.
        valueMetrics = QFontMetricsF(valueFont);
    }
    const QFont captionFont = design::DashType::small().font();
    const QFontMetricsF captionMetrics(captionFont);
    // An empty text takes no height, which leaves the other one centred alone.
    const double valueHeight = value.isEmpty() ? 0 : valueMetrics.height();
    const double captionHeight = caption.isEmpty() ? 0 : captionMetrics.height();
    double y = chart.center().y() - (valueHeight + captionHeight) / 2;
    if (!value.isEmpty()) {
        painter.setFont(valueFont);
        painter.setPen(c.text);
        painter.drawText(QRectF(column.left(), y, columnWidth, valueHeight), Qt::AlignCenter,
                         value);
        y += valueHeight;
    }
    if (!caption.isEmpty()) {
        painter.setFont(captionFont);
        painter.setPen(c.textMuted);
        painter.drawText(QRectF(column.left(), y, columnWidth, captionHeight), Qt::AlignCenter,
                         captionMetrics.elidedText(caption, Qt::ElideRight, columnWidth));
    }
}

} // namespace velto::kit
