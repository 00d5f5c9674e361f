/*
 * Paints a grid of cells whose colour deepens with their value's share of the largest one, with
 * row labels at the left, column labels below and a tooltip for the selected cell. setData stores
 * the values row by row, finds the peak that shade divides by, and fixes the widget's height from
 * the row count. Painting and hit testing share one geometry: cellRect goes from a cell to its
 * pixels and cellAt goes back, both by the cell size plus the gap. A touch updates the selection,
 * whose callback repaints.
 */
#include "kit/chart_heatmap.h"

#include "kit/foundation/l10n.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "platform/charts/painter_text.h"
#include "platform/charts/raster.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto::kit {

using platform::charts::ChartTouchEvent;

namespace {

constexpr double kRadius = 4;

} // namespace

DashHeatmap::DashHeatmap(QWidget *parent)
    : ChartView(parent)
    , m_selection([this] { update(); })
{
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Just the data colour is stored; the muted, text and surface colours are looked up again at each
// paint.
void DashHeatmap::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    m_color = carryChartColor(m_color, from, to);
    update();
}

void DashHeatmap::setData(QStringList rowLabels, QStringList columnLabels,
                          std::vector<std::optional<double>> values, QColor color)
{
    m_rows = std::move(rowLabels);
    m_columns = std::move(columnLabels);
    m_values = std::move(values);
    m_color = std::move(color);
    // The peak starts at 0 and skips missing and non-finite values, so one infinity cannot flatten
    // every other cell. Data with nothing above 0 leaves it at 0, which shade treats as no scale.
    m_max = 0;
    for (const auto &value : m_values)
        if (value && std::isfinite(*value))
            m_max = std::max(m_max, *value);
    // Has to follow the new row labels, because sizeHint derives the height from their count.
    setFixedHeight(sizeHint().height());
    update();
}

void DashHeatmap::setTooltip(std::function<QString(int, int)> tooltip)
{
    m_tooltip = std::move(tooltip);
}

QSize DashHeatmap::sizeHint() const
{
    return QSize(480, int(std::ceil(m_rows.size() * (kCellHeight + kGap) + kLabelRow)));
}

// Values lie row after row: with 7 columns, row 2 and column 3 is index 17. A list that is too
// short reads as missing cells. The column must be below the column count, since the index check
// alone would let it run on into the next row.
std::optional<double> DashHeatmap::valueAt(int row, int column) const
{
    const std::size_t index
        = std::size_t(row) * std::size_t(m_columns.size()) + std::size_t(column);
    if (index >= m_values.size() || !m_values[index] || !std::isfinite(*m_values[index]))
        return std::nullopt;
    return m_values[index];
}

// Each column takes an equal share of the width right of the labels and gives up one gap from it.
// The lower bounds avoid a division by zero without columns and a negative width on a narrow
// widget.
double DashHeatmap::cellWidth() const
{
    const int columns = std::max<int>(1, int(m_columns.size()));
    return std::max(1.0, (width() - kLabelColumn) / columns - kGap);
}

QRectF DashHeatmap::cellRect(int row, int column) const
{
    const double w = cellWidth();
    return QRectF(kLabelColumn + column * (w + kGap), row * (kCellHeight + kGap), w, kCellHeight);
}

QColor DashHeatmap::cellColor(int row, int column) const
{
    return shade(design::VeltoColors::of(this).surfaceMuted, row, column);
}

// Takes the muted colour as an argument so that paintCells looks the theme up once rather than for
// each cell.
QColor DashHeatmap::shade(const QColor &muted, int row, int column) const
{
    const auto value = valueAt(row, column);
    if (!value || m_max <= 0 || *value <= 0)
        return muted;
    // Any positive value starts at 0.15, so a small one still differs from an empty cell. With a
    // peak of 200, a value of 50 mixes at 0.15 + 0.85 × 0.25 = 0.3625, and the peak itself at 1.
    return design::lerpColor(muted, m_color, 0.15 + 0.85 * (*value / m_max));
}

std::optional<std::pair<int, int>> DashHeatmap::cellAt(const QPointF &position) const
{
    // Tested before the division because the cast to int rounds toward zero: a point just left of
    // or above the grid would otherwise land in column 0 or row 0.
    if (position.x() < kLabelColumn || position.y() < 0)
        return std::nullopt;
    // Dividing by the cell plus its gap leaves no dead space: a point in a gap counts for the cell
    // before it. The column labels lie past the last row and so select nothing.
    const int column = int((position.x() - kLabelColumn) / (cellWidth() + kGap));
    const int row = int(position.y() / (kCellHeight + kGap));
    if (row >= int(m_rows.size()) || column >= int(m_columns.size()))
        return std::nullopt;
    return std::pair{row, column};
}

// Draws as many labels as fit with 4 pixels between them. If the widest is 40 and a column takes
// 20, 44 / 20 rounds up to 3, so columns 0, 3, 6 and so on are labelled.
int DashHeatmap::labelStride() const
{
    const QFontMetricsF metrics(opsAxisFont());
    double widest = 0;
    for (const QString &label : m_columns)
        widest = std::max(widest, metrics.horizontalAdvance(dashFigure(label)));
    return std::max(1, int(std::ceil((widest + 4) / (cellWidth() + kGap))));
}

void DashHeatmap::touch(const ChartTouchEvent &event)
{
    m_selection.touch(event, cellAt(event.position));
}

// Draws directly into the painter's image if either lookup yields one, and through the painter
// otherwise. Both branches must give the same shape, so a change to the radius or rectangle
// belongs in both.
void DashHeatmap::paintCells(QPainter &painter)
{
    const int rows = int(m_rows.size());
    const int columns = int(m_columns.size());
    const QColor muted = design::VeltoColors::of(this).surfaceMuted;
    // Straight into the image behind the painter when it lets us: a cell is one rounded rectangle.
    auto raster = platform::charts::rasterTarget(painter);
    if (!raster)
        raster = platform::charts::rasterEngineTarget(painter);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QRectF rect = cellRect(row, column);
            const QColor color = shade(muted, row, column);
            if (raster) {
                // Direct drawing bypasses the painter's own transform and clip, so the corners are
                // mapped, the radius scaled and the clip handed over here.
                platform::charts::rasterRoundedRect(
                    *raster->image,
                    QRectF(raster->map(rect.topLeft()), raster->map(rect.bottomRight())),
                    kRadius * raster->scale, color, color, 0, raster->clip);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawRoundedRect(rect, kRadius, kRadius);
            }
        }
}

void DashHeatmap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = design::VeltoColors::of(this);
    // Cells come before the pen is set, because the painter branch leaves it at NoPen and the
    // labels would then not show.
    paintCells(painter);
    painter.setFont(opsAxisFont());
    painter.setPen(colors.textMuted);
    // Labels repeat frame after frame: drawn from glyphs shaped once.
    for (int row = 0; row < int(m_rows.size()); ++row)
        platform::charts::drawChartText(
            painter, QRectF(0, row * (kCellHeight + kGap), kLabelColumn - 8, kCellHeight),
            Qt::AlignLeft | Qt::AlignVCenter, m_rows[row]);
    const int stride = labelStride();
    const double top = m_rows.size() * (kCellHeight + kGap);
    for (int column = 0; column < int(m_columns.size()); column += stride) {
        const QRectF cell = cellRect(0, column);
        // A label may run over the columns skipped after it, so its box is as wide as the stride's
        // cells.
        platform::charts::drawChartText(
            painter, QRectF(cell.left(), top, cell.width() * stride, kLabelRow),
            Qt::AlignLeft | Qt::AlignVCenter, dashFigure(m_columns[column]));
    }
    // paintTooltip calls the callback without testing it, so it is tested here. The tooltip comes
    // last to cover cells and labels.
    if (const auto selected = m_selection.selected(); selected && m_tooltip)
        paintTooltip(painter, selected->first, selected->second);
}

void DashHeatmap::paintTooltip(QPainter &painter, int row, int column)
{
    const auto &colors = design::VeltoColors::of(this);
    // value() yields an empty string for an index beyond the list, which a selection kept from
    // larger data can hold.
    const QString title = m_rows.value(row) + QStringLiteral(" · ") + m_columns.value(column);
    const QString value = dashFigure(m_tooltip(row, column));
    const QFont titleFont = design::DashType::smallMedium().font();
    const QFont valueFont = design::DashType::small().font();
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF valueMetrics(valueFont);
    const double textWidth = std::min(216.0, std::max(titleMetrics.horizontalAdvance(title),
                                                      valueMetrics.horizontalAdvance(value)));
    const QRectF cell = cellRect(row, column);
    QRectF box(0, 0, textWidth + 24, titleMetrics.height() + valueMetrics.height() + 16);
    // Puts the box 6 above the cell, centred on it. It is then pushed sideways into the widget,
    // and moved to 6 below the cell if its top is cut off: a box 50 high over a cell at 30 would
    // start at -26. The inner max keeps the clamp's bounds valid when the box is wider than the
    // widget.
    box.moveCenter(QPointF(cell.center().x(), cell.top() - box.height() / 2 - 6));
    box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, width() - box.width())));
    if (box.top() < 0)
        box.moveTop(cell.bottom() + 6);
    painter.setPen(QPen(colors.divider, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const Qt::Alignment start
        = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter.setFont(titleFont);
    painter.setPen(colors.text);
    painter.drawText(QRectF(box.left() + 12, box.top() + 8, textWidth, titleMetrics.height()),
                     start | Qt::AlignVCenter | Qt::TextSingleLine,
                     titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
    painter.setFont(valueFont);
    painter.setPen(colors.textMuted);
    painter.drawText(QRectF(box.left() + 12, box.top() + 8 + titleMetrics.height(), textWidth,
                            valueMetrics.height()),
                     start | Qt::AlignVCenter | Qt::TextSingleLine, value);
}

} // namespace velto::kit
