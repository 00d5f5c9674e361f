/*
 * Turns rows of labels and values into horizontal bars and paints them with their axis figures and
 * the selected row's tooltip. opsHBarLayout computes the geometry, layoutNow feeds it the current
 * data and font, and laid caches the result with the cut labels and tick texts so that animation
 * frames need not measure text again. Setters that change a cached text must drop that cache
 * before they ask for a repaint. Pointer events go through rowAt to the selection, whose callback
 * repaints the widget, and paintEvent then draws the tooltip over everything else.
 */
#include "kit/chart_hbars.h"

#include "kit/foundation/l10n.h"

#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velto::kit {

using namespace std::chrono_literals;
using platform::charts::ChartTouchEvent;

namespace {

// These figures are tied to others: the label column plus a gap of 8 is the layout's plotLeft (110
// + 8 = 118), and the rows plus the tick band fill kHeight (264 + 24 = 288). Change them together.
constexpr double kLabelColumn = 110;
constexpr double kRowsHeight = 264;
constexpr double kTickBand = 24;
constexpr double kTipWidth = 240;

} // namespace

// Starts 8 below the middle of the row, but no lower than 216, which leaves 72 of the 288 pixels
// for the box. With three rows of 88, row 0 gives 52 and row 2 gives 216 instead of 228.
double OpsHBarLayout::tooltipTop(int row) const
{
    return std::min((row + 0.5) * rowHeight + 8, 216.0);
}

// A negative value has no length, and a top of 0 gives 0 rather than a division by zero.
double OpsHBarLayout::barLength(double value) const
{
    return top > 0 ? plotWidth * std::max(0.0, value) / top : 0;
}

// The 130 taken off the width is the 118 left of the plot and a margin of 12 at its right. Zero
// rows are laid out as one, which keeps the row height finite. With 5 rows a row is 52.8 high and
// its bar is held to 32; with 12 rows it is 22 high and its bar is 15.4.
OpsHBarLayout opsHBarLayout(double width, int rows, double maxValue, double widestTick)
{
    OpsHBarLayout layout;
    layout.plotWidth = std::max(1.0, width - 130);
    layout.rowHeight = kRowsHeight / std::max(rows, 1);
    layout.barThickness = std::min(0.7 * layout.rowHeight, 32.0);
    layout.top = 4 * opsNiceStep(std::max(maxValue, 0.0));
    const double w = widestTick + 8;
    // Shows every tick, every second one or just the two ends, depending on whether the widest
    // text plus 8 fits the space between them. At a width of 430 the plot is 300: a text of 70
    // needs 78, which is more than 75 but less than 150, so ticks 0, 2 and 4 remain.
    const int stride = layout.plotWidth / 4 >= w ? 1 : layout.plotWidth / 2 >= w ? 2 : 4;
    for (int k = 0; k <= 4; k += stride)
        layout.ticks.push_back(k);
    return layout;
}

OpsHBarChart::OpsHBarChart(QWidget *parent)
    : ChartView(parent)
    , m_selection([this] { update(); })
{
    // Without tracking, moves would arrive only while a button is held, so hovering could not
    // select a row.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The bar colour is the one colour kept here; the others are read from the theme at each paint, so
// the repaint is enough for them.
void OpsHBarChart::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    m_color = carryChartColor(m_color, from, to);
    update();
}

void OpsHBarChart::setData(QStringList labels, std::vector<double> values, QColor color)
{
    m_labels = std::move(labels);
    m_values = std::move(values);
    m_color = std::move(color);
    // The cache is checked against the width alone, so new data at the same width would otherwise
    // be painted with the old labels and ticks.
    m_laid.reset();
    // The bars grow from nothing on new data; the selection keeps its row.
    setAnimationMs(int(design::DashMotion::of(320ms).count()));
    startAnimation();
    update();
}

// Drops the cache because the tick texts are stored in it and their widest decides how many ticks
// are shown.
void OpsHBarChart::setAxisLabel(std::function<QString(double)> axisLabel)
{
    m_axisLabel = std::move(axisLabel);
    m_laid.reset();
    update();
}

// The tooltip text is asked for at each paint and is not part of the cache, so a repaint suffices.
void OpsHBarChart::setTooltip(std::function<QString(int)> tooltip)
{
    m_tooltip = std::move(tooltip);
    update();
}

// A missing, infinite or NaN value counts 0, which keeps it out of the axis maximum and the bar
// lengths. The row must not be negative.
double OpsHBarChart::valueAt(int row) const
{
    return row < int(m_values.size()) && std::isfinite(m_values[std::size_t(row)])
               ? m_values[std::size_t(row)]
               : 0;
}

OpsHBarLayout OpsHBarChart::layoutNow() const
{
    double maxValue = 0;
    for (int row = 0; row < int(m_labels.size()); ++row)
        maxValue = std::max(maxValue, valueAt(row));
    const QFontMetricsF metrics(opsAxisFont());
    // Must be the same formula as in opsHBarLayout, so that the texts measured here are the ones
    // drawn at the ticks. All five are measured, since the stride is not known until the widest
    // is.
    const double top = 4 * opsNiceStep(maxValue);
    double widest = 0;
    for (int k = 0; k <= 4; ++k)
        widest = std::max(widest, metrics.horizontalAdvance(dashFigure(
                                      m_axisLabel ? m_axisLabel(k * top / 4) : QString())));
    return opsHBarLayout(width(), int(m_labels.size()), maxValue, widest);
}

// The reference points into the cache and holds until the cache is next reset or rebuilt.
const OpsHBarChart::Laid &OpsHBarChart::laid() const
{
    if (m_laid && m_laid->width == width())
        return *m_laid;
    Laid next;
    next.width = width();
    next.layout = layoutNow();
    const QFontMetricsF metrics(opsAxisFont());
    for (const QString &label : m_labels)
        next.labels << opsElidedLabel(metrics, label, kLabelColumn);
    for (const int k : next.layout.ticks)
        next.ticks << dashFigure(m_axisLabel ? m_axisLabel(k * next.layout.top / 4) : QString());
    m_laid = std::move(next);
    return *m_laid;
}

QString OpsHBarChart::rowLabel(int row) const
{
    if (row < 0 || row >= int(m_labels.size()))
        return QString();
    return m_labels[row] + QStringLiteral(": ") + (m_tooltip ? m_tooltip(row) : QString());
}

// The tick band below the rows belongs to no row. With three rows of 88, a y of 100 falls in row
// 1. An empty chart still has a row height of 264, so the check against the label count is what
// rejects its row 0.
std::optional<int> OpsHBarChart::rowAt(const QPointF &point) const
{
    if (point.x() < 0 || point.x() >= width() || point.y() < 0 || point.y() >= kRowsHeight)
        return std::nullopt;
    const OpsHBarLayout layout = layoutNow();
    const int row = int(point.y() / layout.rowHeight);
    if (row >= int(m_labels.size()))
        return std::nullopt;
    return row;
}

void OpsHBarChart::touch(const ChartTouchEvent &event)
{
    m_selection.touch(event, rowAt(event.position));
}

QString opsElidedLabel(const QFontMetricsF &metrics, const QString &text, double width)
{
    const QString cut = metrics.elidedText(text, Qt::ElideRight, width);
    if (cut == text)
        return cut;
    // The ellipsis is neutral and would take the paragraph's direction; a mark of the label's own
    // direction after it keeps it at the end of the name as the name reads.
    return cut + (text.isRightToLeft() ? QChar(0x200F) : QChar(0x200E));
}

void OpsHBarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = design::VeltoColors::of(this);
    const Laid &laid = this->laid();
    const OpsHBarLayout &layout = laid.layout;
    const int n = int(m_labels.size());
    painter.setFont(opsAxisFont());

    // The dashed vertical grid behind the rows.
    QPen grid(colors.divider, 1);
    // The dash lengths are in pen widths, here 3 pixels on and 3 off. Flat caps keep them so;
    // square caps would lengthen each dash into the gaps.
    grid.setDashPattern({3, 3});
    grid.setCapStyle(Qt::FlatCap);
    painter.setPen(grid);
    for (int k = 0; k <= 4; ++k) {
        // The half pixel centres the 1-pixel pen on a pixel column, so antialiasing does not smear
        // the line over two.
        const double x = std::round(layout.plotLeft + k * layout.plotWidth / 4) + 0.5;
        painter.drawLine(QPointF(x, 0), QPointF(x, kRowsHeight));
    }

    const double grow = design::DashMotion::cubic(0.25, 1.0, 0.5, 1.0).valueForProgress(progress());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int row = 0; row < n; ++row) {
        const double y = row * layout.rowHeight;
        if (m_selection.selected() == row)
            painter.fillRect(QRectF(0, y, width(), layout.rowHeight),
                             design::withAlpha(colors.surfaceMuted, 0.6));
        painter.setPen(colors.textMuted);
        const QRectF labelBox(0, y, kLabelColumn, layout.rowHeight);
        // AlignAbsolute keeps the label against the plot in both directions; without it a
        // right-to-left text direction would swap right for left.
        QTextOption option(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(labelBox, laid.labels[row], option);
        // The growth scales the length alone, so the axis and labels stand still during the
        // animation. A row with no length has already had its highlight and label drawn when it is
        // skipped.
        const double length = layout.barLength(valueAt(row)) * grow;
        if (length <= 0)
            continue;
        const QRectF bar(layout.plotLeft, y + (layout.rowHeight - layout.barThickness) / 2, length,
                         layout.barThickness);
        // Square at the axis, rounded 4 at the bar's end.
        const double r = std::min({4.0, length, layout.barThickness / 2});
        // The radius is held to the bar's length and half its thickness: a bar 2 long gets a
        // radius of 2, so its curves start at the axis and not left of it.
        QPainterPath path;
        path.moveTo(bar.left(), bar.top());
        path.lineTo(bar.right() - r, bar.top());
        path.quadTo(bar.right(), bar.top(), bar.right(), bar.top() + r);
        path.lineTo(bar.right(), bar.bottom() - r);
        path.quadTo(bar.right(), bar.bottom(), bar.right() - r, bar.bottom());
        path.lineTo(bar.left(), bar.bottom());
        path.closeSubpath();
        painter.fillPath(path, m_color);
    }

    painter.setPen(colors.textMuted);
    for (std::size_t i = 0; i < layout.ticks.size(); ++i) {
        const int k = layout.ticks[i];
        // Centres a box of 64 on the tick, then keeps it inside the widget. At a width of 430 the
        // last box would start at 386 and is moved to 366. The inner max keeps the clamp's bounds
        // in order on a widget narrower than 64.
        const double left = std::clamp(layout.plotWidth * k / 4 + layout.plotLeft - 32, 0.0,
                                       std::max(0.0, width() - 64.0));
        painter.drawText(QRectF(left, kRowsHeight, 64, kTickBand),
                         Qt::AlignCenter | Qt::TextSingleLine, laid.ticks[qsizetype(i)]);
    }
    // The selection outlives setData, so its row may lie beyond a shorter new list, where
    // paintTooltip would index past the labels.
    if (const auto selected = m_selection.selected(); selected && *selected < n)
        paintTooltip(painter, layout, *selected);
}

void OpsHBarChart::paintTooltip(QPainter &painter, const OpsHBarLayout &layout, int row)
{
    const auto &colors = design::VeltoColors::of(this);
    const QFont titleFont = design::DashType::smallMedium().font();
    const QFont valueFont = design::DashType::small().font();
    const QFontMetricsF title(titleFont);
    const QFontMetricsF value(valueFont);
    const QString valueText = dashFigure(m_tooltip ? m_tooltip(row) : QString());
    // The padding is 12 at each side, so text gets at most 216 of the 240. The box shrinks to the
    // wider of its two lines.
    const double inner = kTipWidth - 24;
    const QString titleText = opsElidedLabel(title, m_labels[row], inner);
    const double textWidth = std::min(
        inner, std::max(title.horizontalAdvance(titleText), value.horizontalAdvance(valueText)));
    const QRectF box(126, layout.tooltipTop(row), textWidth + 24,
                     title.height() + value.height() + 16);
    painter.setPen(QPen(colors.divider, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const Qt::Alignment start
        = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const QRectF text = box.adjusted(12, 8, -12, -8);
    painter.setFont(titleFont);
    painter.setPen(colors.text);
    painter.drawText(QRectF(text.left(), text.top(), text.width(), title.height()),
                     start | Qt::AlignVCenter | Qt::TextSingleLine, titleText);
    painter.setFont(valueFont);
    painter.setPen(colors.textMuted);
    painter.drawText(QRectF(text.left(), text.top() + title.height(), text.width(), value.height()),
                     start | Qt::AlignVCenter | Qt::TextSingleLine, valueText);
}

} // namespace velto::kit
