// The data table's grid: the hit tests and the painting of the header, rows and cells.
#include "kit/table_painter.h"

#include "kit/table.h"

#include "kit/table_accessible.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/page_storage.h"
#include "kit/foundation/popover.h"
#include "kit/pagination.h"

#include "design/clipped_text.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollBar>
#include <QStaticText>
#include <QTextOption>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>

namespace velto::kit {

using design::VeltoRadius;

using design::VeltoSize;
using design::VeltoSpace;

using design::withAlpha;

namespace {

// A small triangle after the heading (up ascending, down descending), on its end side.
void paintSortMark(QPainter &painter, const QRectF &cell, double textWidth, DashAlign align,
                   bool rtl, bool descending, const QColor &color)
{
    // The heading may have been cut to fit, so its width is limited to the cell before the mark is
    // placed after it.
    const double text = std::min(textWidth, cell.width());
    double start = 0; // the heading's start edge, left to right
    if (align == DashAlign::Start)
        start = rtl ? cell.right() - text : cell.left();
    else if (align == DashAlign::End)
        start = rtl ? cell.left() : cell.right() - text;
    else
        start = cell.center().x() - text / 2;
    // The mark is 8 px wide and starts 4 px past the text. Left to right, a start-aligned heading
    // 50 px wide in a cell at 100 puts it from 154 to 162. Right to left it goes before the text's
    // left edge, inside the room that paintHeader took off the cell.
    const double x = rtl ? start - kDashSortMarkRoom + 4 : start + text + 4;
    const double y = cell.center().y();
    QPainterPath mark;
    if (descending) {
        mark.moveTo(x, y - 2);
        mark.lineTo(x + 8, y - 2);
        mark.lineTo(x + 4, y + 3);
    } else {
        mark.moveTo(x, y + 3);
        mark.lineTo(x + 8, y + 3);
        mark.lineTo(x + 4, y - 2);
    }
    mark.closeSubpath();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(mark);
    painter.restore();
}

// A band of the card's rounded shape filled: straight parts as rectangles and only the corners
// as antialiased paths, which costs a fraction of filling the whole rounded path.
void fillRounded(QPainter &painter, const QRectF &card, double radius, double top, double bottom,
                 const QColor &color)
{
    // Only the part of the card between top and bottom is filled. For a card 400 high with radius
    // 12 and a band from 0 to 40, the full-width part runs from 12 to 40, the inset strip from 0
    // to 12, and the bottom strip is empty because 388 is past 40.
    const double r = radius;
    const double mid0 = std::max(top, card.top() + r);
    const double mid1 = std::min(bottom, card.bottom() - r);
    if (mid1 > mid0)
        painter.fillRect(QRectF(card.left(), mid0, card.width(), mid1 - mid0), color);
    const auto band = [&](double y0, double y1) {
        if (y1 > y0)
            painter.fillRect(QRectF(card.left() + r, y0, card.width() - 2 * r, y1 - y0), color);
    };
    band(std::max(top, card.top()), std::min(bottom, card.top() + r));
    band(std::max(top, card.bottom() - r), std::min(bottom, card.bottom()));
    // Each corner is a quarter disc that starts at the arc's centre, so closing it gives a filled
    // wedge. Qt measures the angles anticlockwise from three o'clock: 90 to 180 is the top left
    // corner.
    QPainterPath corners;
    const QSizeF size(2 * r, 2 * r);
    if (top < card.top() + r) {
        corners.moveTo(card.left() + r, card.top() + r);
        corners.arcTo(QRectF(card.topLeft(), size), 90, 90);
        corners.closeSubpath();
        corners.moveTo(card.right() - r, card.top() + r);
        corners.arcTo(QRectF(QPointF(card.right() - 2 * r, card.top()), size), 0, 90);
        corners.closeSubpath();
    }
    if (bottom > card.bottom() - r) {
        corners.moveTo(card.left() + r, card.bottom() - r);
        corners.arcTo(QRectF(QPointF(card.left(), card.bottom() - 2 * r), size), 180, 90);
        corners.closeSubpath();
        corners.moveTo(card.right() - r, card.bottom() - r);
        corners.arcTo(QRectF(QPointF(card.right() - 2 * r, card.bottom() - 2 * r), size), 270, 90);
        corners.closeSubpath();
    }
    // The wedges are cut to the band, since a repaint may expose just part of a corner. A band
    // clear of the corners leaves the path empty and skips this cost.
    if (!corners.isEmpty()) {
        QPainterPath clip;
        clip.addRect(QRectF(card.left(), top, card.width(), bottom - top));
        painter.fillPath(corners.intersected(clip), color);
    }
}

// The card's 1 px outline: its straight edges as rectangles, its corners as short arcs.
void strokeRounded(QPainter &painter, const QRectF &card, double radius, const QColor &color)
{
    const double r = radius;
    painter.fillRect(QRectF(card.left() + r, card.top(), card.width() - 2 * r, 1), color);
    painter.fillRect(QRectF(card.left() + r, card.bottom() - 1, card.width() - 2 * r, 1), color);
    painter.fillRect(QRectF(card.left(), card.top() + r, 1, card.height() - 2 * r), color);
    painter.fillRect(QRectF(card.right() - 1, card.top() + r, 1, card.height() - 2 * r), color);
    // A 1 px pen is centred on its path, so the path runs half a pixel inside the card. The arcs
    // then cover the same pixel ring as the edge rectangles, with radius r - 0.5, hence the box
    // side of 2r - 1.
    const QRectF inner = card.adjusted(0.5, 0.5, -0.5, -0.5);
    const QSizeF size(2 * r - 1, 2 * r - 1);
    QPainterPath arcs;
    // arcMoveTo begins a new subpath for each corner; arcTo alone would join the arcs with
    // straight lines.
    arcs.arcMoveTo(QRectF(inner.topLeft(), size), 90);
    arcs.arcTo(QRectF(inner.topLeft(), size), 90, 90);
    arcs.arcMoveTo(QRectF(QPointF(inner.right() - size.width(), inner.top()), size), 0);
    arcs.arcTo(QRectF(QPointF(inner.right() - size.width(), inner.top()), size), 0, 90);
    arcs.arcMoveTo(QRectF(QPointF(inner.left(), inner.bottom() - size.height()), size), 180);
    arcs.arcTo(QRectF(QPointF(inner.left(), inner.bottom() - size.height()), size), 180, 90);
    arcs.arcMoveTo(
        QRectF(QPointF(inner.right() - size.width(), inner.bottom() - size.height()), size), 270);
    arcs.arcTo(QRectF(QPointF(inner.right() - size.width(), inner.bottom() - size.height()), size),
               270, 90);
    painter.strokePath(arcs, QPen(color, 1));
}

// Draws the text in the cell as the option places it, shaped once and kept while it fits; only a
// text too wide for the cell is cut (with its ellipsis) and shaped again.
void drawCellText(QPainter &painter, const QRectF &cell, const QString &written,
                  const QTextOption &option, DashShapedTexts &texts, DashShapedTexts::Font kind)
{
    if (written.isEmpty())
        return;
    // A name of the other direction (an Arabic branch with a Latin code) reads as it does in
    // every other place that shows it: in a first-strong isolate.
    const QString text = dashIsolateAgainst(written, option.textDirection());
    // The font kind must go with the font already set on the painter, as both are passed to the
    // lookup of the shaped text.
    const QStaticText &shaped = texts.shaped(kind, painter.font(), text, option.textDirection());
    const QSizeF size = shaped.size();
    // Static text ignores the option's alignment, so the position is worked out by hand. A centred
    // text 80 wide in a cell 120 wide starts 20 px in; anything neither right-aligned nor centred
    // starts at the left edge.
    if (size.width() <= cell.width()) {
        const Qt::Alignment h = option.alignment() & Qt::AlignHorizontal_Mask;
        double x = cell.left();
        if (h & Qt::AlignRight)
            x = cell.right() - size.width();
        else if (h & Qt::AlignHCenter)
            x = cell.center().x() - size.width() / 2.0;
        const double y = cell.top() + (cell.height() - size.height()) / 2.0;
        painter.drawStaticText(QPointF(x, y), shaped);
        return;
    }
    // Here the option does the placing, so the cut text keeps the alignment and direction of the
    // uncut one.
    const QFontMetricsF metrics(painter.font());
    painter.drawText(cell, metrics.elidedText(text, Qt::ElideRight, cell.width()), option);
}

} // namespace

// The painter keeps a reference to the grid and reads its state at each paint, so the grid must
// outlive it.
DashTablePainter::DashTablePainter(DashTableGrid &grid)
    : m_grid(grid)
{}

// The animation is made at the first start and kept for later ones. The grid is its parent and
// deletes it, while its callback writes to this painter.
void DashTablePainter::setPulsing(bool pulsing)
{
    if (pulsing && !m_pulse) {
        m_pulse = new QVariantAnimation(&m_grid);
        m_pulse->setDuration(1800);
        m_pulse->setStartValue(0.0);
        m_pulse->setEndValue(2.0);
        m_pulse->setLoopCount(-1);
        QObject::connect(
            m_pulse, &QVariantAnimation::valueChanged, &m_grid, [this](const QVariant &value) {
                // The value runs from 0 to 2 and is folded into a there-and-back leg: 0.5 and 1.5
                // both give 0.5. The opacity goes from 1.0 down to 0.5 and back within one 1800 ms
                // loop, so the endless repeat has no jump.
                const double v = value.toDouble();
                const double leg = v <= 1.0 ? v : 2.0 - v;
                m_pulseOpacity
                    = 1.0
                      - 0.5 * design::DashMotion::cubic(0.4, 0.0, 0.2, 1.0).valueForProgress(leg);
                m_grid.viewport()->update();
            });
    }
    // Stopping a pulse that was never started has nothing to do.
    if (!m_pulse)
        return;
    // A call while the pulse runs leaves it alone, so the placeholders do not jump back to full
    // opacity.
    if (pulsing && m_pulse->state() != QAbstractAnimation::Running) {
        m_pulse->start();
    } else if (!pulsing) {
        m_pulse->stop();
        m_pulseOpacity = 1.0;
    }
}

// Paints from back to front: the framed card's surface, the exposed rows, the header over them,
// then the outline. The order matters, because rows are drawn at their scrolled place even where
// the header covers them.
void DashTablePainter::paint(const QRect &exposed)
{
    constexpr int kHeaderHeight = DashTableGrid::kHeaderHeight;
    const int rowHeight = m_grid.rowHeight();
    const int rowPitch = m_grid.rowPitch();
    QPainter painter(m_grid.viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &c = design::VeltoColors::of(&m_grid);
    const double viewWidth = m_grid.viewport()->width();
    // The content is at least as wide as the view, so in right-to-left narrow columns still begin
    // at the right edge.
    const double width = std::max(viewWidth, m_grid.m_widths.total);
    const double scrollX = m_grid.horizontalScrollBar()->value();
    const double scrollY = m_grid.verticalScrollBar()->value();
    const QRectF card(0, 0, viewWidth, m_grid.viewport()->height());
    const double radius = VeltoRadius::card;
    QPainterPath frame;
    // QRect::bottom() is the last row of pixels inside the rectangle, so 1 is added to get the
    // edge that the fill ends at.
    if (m_grid.m_table->m_framed) {
        frame.addRoundedRect(card, radius, radius);
        fillRounded(painter, card, radius, exposed.top(), exposed.bottom() + 1, c.surface);
    }
    // Only what reaches into a rounded corner needs the corner's clip; the rest is painted
    // unclipped, which is much cheaper.
    const auto clipCorners = [&](double top, double bottom) {
        if (!m_grid.m_table->m_framed)
            return;
        // With a radius of 16 and a card 400 high, a row from 200 to 250 is painted without a
        // clip, while one from 380 to 430 gets the rounded one.
        const bool corner = top < card.top() + radius || bottom > card.bottom() - radius;
        if (corner)
            painter.setClipPath(frame);
        else
            painter.setClipping(false);
    };
    const bool rtl = m_grid.layoutDirection() == Qt::RightToLeft;
    // The view's x of the content's left edge. For content 1000 wide in a 600 view with the bar at
    // 100, left to right gives -100. Right to left gives -300, which puts the logical start at
    // 700, 100 px beyond the right edge; at 0 it would sit exactly on that edge.
    const double x0 = rtl ? -(width - viewWidth - scrollX) : -scrollX;

    // While loading, the rows are placeholders: one per row of the page, but no more than 6.
    const int rows = m_grid.m_table->m_loading ? std::min(m_grid.m_table->m_pageSize, 6)
                                               : int(m_grid.m_table->m_shown.size());
    // Only rows touching the exposed area are painted. With a 40 px header, a 50 px pitch and the
    // bar at 120, an exposed top of 0 gives 80 / 50, so painting starts at row 1. With no rows,
    // last is -1 and the loop does not run.
    const int first = std::max(0, int((exposed.top() + scrollY - kHeaderHeight) / rowPitch));
    const int last
        = std::min(rows - 1, int((exposed.bottom() + scrollY - kHeaderHeight) / rowPitch));
    for (int position = first; position <= last; ++position) {
        const double y = kHeaderHeight + position * rowPitch - scrollY;
        clipCorners(y, y + rowPitch);
        paintRow(painter, position, y, x0, width);
        // The divider fills the gap below the row, which rowAt counts as no row. The last row has
        // none.
        if (position < rows - 1)
            painter.fillRect(QRectF(0, y + rowHeight, viewWidth, 1), c.divider);
    }
    // The header stays on top while the rows scroll under it.
    painter.setClipping(false);
    // The header needs an opaque ground in either case, or the rows scrolled under it would show
    // through its text.
    if (m_grid.m_table->m_framed)
        fillRounded(painter, card, radius, 0, kHeaderHeight, c.surface);
    else
        painter.fillRect(QRectF(0, 0, viewWidth, kHeaderHeight), c.canvas);
    paintHeader(painter, x0, width);
    painter.fillRect(QRectF(0, kHeaderHeight - 1, viewWidth, 1), c.divider);
    // The outline comes last so that neither row backgrounds nor the header cover it.
    if (m_grid.m_table->m_framed)
        strokeRounded(painter, card, radius, c.divider);
}

void DashTablePainter::paintHeader(QPainter &painter, double x0, double width)
{
    constexpr int kHeaderHeight = DashTableGrid::kHeaderHeight;
    const design::VeltoColors &c = design::VeltoColors::of(&m_grid);
    const bool rtl = m_grid.layoutDirection() == Qt::RightToLeft;
    // The metrics use the same font as the painter, because the sort mark is placed by the
    // measured width of the heading.
    const QFont font = design::DashType::tableHeader().font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(c.textMuted);
    for (std::size_t i = 0; i < m_grid.m_visible.size(); ++i) {
        const QRectF logical = m_grid.columnRect(int(i));
        // Logical positions run from the start edge, so right to left the column's far edge
        // becomes its left one. Vertical scrolling plays no part, which keeps the header in place.
        const double left
            = rtl ? x0 + width - logical.left() - logical.width() : x0 + logical.left();
        const QRectF cell(left + VeltoSpace::lg, 0, logical.width() - 2 * VeltoSpace::lg,
                          kHeaderHeight);
        const DashAlign align = m_grid.m_visible[i]->effectiveAlign();
        Qt::Alignment h = Qt::AlignHCenter;
        if (align == DashAlign::Start)
            h = dashStartEdge(m_grid.layoutDirection());
        else if (align == DashAlign::End)
            h = dashEndEdge(m_grid.layoutDirection());
        // A heading reads in its own script's direction: an Arabic heading naming a Latin word
        // had its words laid out left to right.
        const QString label = m_grid.m_visible[i]->label.toUpper();
        QTextOption option(h | Qt::AlignVCenter | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(
            dashTextDirectionOf(label).value_or(rtl ? Qt::RightToLeft : Qt::LeftToRight));
        // The sorted heading gives up room on its end side, left in right-to-left, so a long
        // heading is cut before it reaches the mark.
        const auto &sort = m_grid.m_table->m_sort;
        const bool sorted = sort && sort->column == m_grid.m_visible[i]->key;
        const QRectF textCell = sorted ? cell.adjusted(rtl ? kDashSortMarkRoom : 0, 0,
                                                       rtl ? 0 : -kDashSortMarkRoom, 0)
                                       : cell;
        drawCellText(painter, textCell, label, option, m_texts, DashShapedTexts::Font::Heading);
        // The width measured is that of the text after cutting, so the mark follows the ellipsis
        // and not the end of the full heading.
        if (sorted)
            paintSortMark(painter, textCell,
                          metrics.horizontalAdvance(
                              metrics.elidedText(label, Qt::ElideRight, textCell.width())),
                          align, rtl, sort->order == DashSortOrder::Descending, c.textMuted);
    }
}

void DashTablePainter::paintRow(QPainter &painter, int position, double y, double x0, double width)
{
    const int rowHeight = m_grid.rowHeight();
    const design::VeltoColors &c = design::VeltoColors::of(&m_grid);
    const bool rtl = m_grid.layoutDirection() == Qt::RightToLeft;
    const double viewWidth = m_grid.viewport()->width();
    // Placeholder rows have no entry in m_shown, so this branch must return before position is
    // used as an index.
    if (m_grid.m_table->m_loading) {
        painter.save();
        painter.setOpacity(m_pulseOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surfaceMuted);
        for (std::size_t i = 0; i < m_grid.m_visible.size(); ++i) {
            const QRectF logical = m_grid.columnRect(int(i));
            // The first column's bar takes 75 % of the content width and the others 50 %, up to a
            // fixed limit. A content width of 100 gives 75 and 50 if the limit allows. A column
            // narrower than its padding gives a negative width, which is raised to zero when
            // drawn.
            const double bar
                = std::min(double(VeltoSize::cellPlaceholder),
                           (logical.width() - 2 * VeltoSpace::lg) * (i == 0 ? 0.75 : 0.5));
            const double start = logical.left() + VeltoSpace::lg;
            const double left = rtl ? x0 + width - start - bar : x0 + start;
            painter.drawRoundedRect(QRectF(left, y + (rowHeight - VeltoSize::icon) / 2.0,
                                           std::max(0.0, bar), VeltoSize::icon),
                                    VeltoRadius::sm, VeltoRadius::sm);
        }
        painter.restore();
        return;
    }
    // From here position says where the row is drawn, and row is the index that the column
    // functions receive.
    const int row = m_grid.m_table->m_shown[std::size_t(position)];
    const bool active = m_grid.m_table->isActiveRow(row);
    const bool interactive = bool(m_grid.m_table->m_onRowTap);
    // A pressed row keeps the hover look even when the pointer has moved off it, until the release
    // clears m_pressedRow.
    const bool hovered
        = interactive && (position == m_grid.m_hoveredRow || position == m_grid.m_pressedRow);
    // The ring needs real widget focus as well as m_keyboardFocus, since focusOutEvent repaints
    // without clearing that flag.
    const bool focused = interactive && m_grid.m_keyboardFocus && m_grid.hasFocus()
                         && position == m_grid.m_focusedRow;
    // The background spans the view and not the content, so it stays whole when the columns scroll
    // sideways.
    const QRectF rowRect(0, y, viewWidth, rowHeight);
    // The active look wins over hover and focus. Its marker sits on the start edge, which is the
    // right one in right-to-left.
    if (active) {
        painter.fillRect(rowRect, c.inkSoft);
        painter.fillRect(
            rtl ? QRectF(viewWidth - VeltoSize::rowMarker, y, VeltoSize::rowMarker, rowHeight)
                : QRectF(0, y, VeltoSize::rowMarker, rowHeight),
            c.ink);
    } else if (hovered || focused) {
        painter.fillRect(rowRect, withAlpha(c.inkSoft, 0.5));
    }
    // The ring is drawn over either background. Its 3 px pen is centred on a rectangle pulled in
    // by 1.5 px, so the stroke stays within the row.
    if (focused) {
        painter.save();
        painter.setPen(QPen(c.ring(), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rowRect.adjusted(1.5, 1.5, -1.5, -1.5), VeltoRadius::xs,
                                VeltoRadius::xs);
        painter.restore();
    }
    DashCellContext context{rtl, active, hovered, &c};
    for (std::size_t i = 0; i < m_grid.m_visible.size(); ++i) {
        QRectF logical = m_grid.columnRect(int(i));
        // The span loop moves i past the covered columns, so the column that owns the cell is
        // remembered first.
        const std::size_t first = i;
        if (m_grid.m_visible[first]->span
            && !(m_grid.m_visible[first]->createCell && m_grid.m_visible[first]->bindCell)) {
            const int span = m_grid.m_visible[first]->span(row);
            // A span larger than the columns left ends at the last one.
            for (int k = 0; k < span && i + 1 < m_grid.m_visible.size(); ++k)
                logical.setWidth(logical.width() + m_grid.m_widths.widths[++i]);
        }
        const double left
            = rtl ? x0 + width - logical.left() - logical.width() : x0 + logical.left();
        // Columns outside the view are skipped before their functions are called. This comes after
        // the span is added, as a wide cell may reach into view from a column that does not.
        if (left > viewWidth || left + logical.width() < 0)
            continue;
        // These columns get their content from cell widgets, so nothing is painted for them here.
        if (m_grid.m_visible[first]->createCell && m_grid.m_visible[first]->bindCell)
            continue;
        // paintedCellAt builds the same box for tooltips and press areas, so the padding must stay
        // equal in both.
        const QRectF cell(left + VeltoSpace::lg, y + VeltoSpace::md,
                          logical.width() - 2 * VeltoSpace::lg, rowHeight - 2 * VeltoSpace::md);
        paintCell(painter, *m_grid.m_visible[first], cell, row, context, rtl);
    }
    if (!m_grid.m_table->m_actions.empty()) {
        const int count = int(m_grid.m_table->m_actions.size());
        for (int i = 0; i < count; ++i) {
            // The buttons are packed against the content's end. With a touch size of 48 and an end
            // at 900, three actions have their logical right edges at 804, 852 and 900. actionAt
            // repeats this sum, so both must change together.
            const double logicalRight
                = m_grid.m_widths.total - VeltoSpace::md - (count - 1 - i) * VeltoSize::touch;
            const double left
                = rtl ? x0 + width - logicalRight : x0 + logicalRight - VeltoSize::touch;
            const QRectF button(left, y + (rowHeight - VeltoSize::touch) / 2.0, VeltoSize::touch,
                                VeltoSize::touch);
            // The icon is centred in its touch-sized square, which is larger for the pointer than
            // what is seen.
            design::paintVeltoIcon(painter,
                                   QRectF(button.center().x() - VeltoSize::icon / 2.0,
                                          button.center().y() - VeltoSize::icon / 2.0,
                                          VeltoSize::icon, VeltoSize::icon),
                                   m_grid.m_table->m_actions[std::size_t(i)].icon, c.textMuted,
                                   c.surface, rtl);
        }
    }
}

void DashTablePainter::paintCell(QPainter &painter, const DashColumn &column, const QRectF &cell,
                                 int row, const DashCellContext &context, bool rtl)
{
    const design::VeltoColors &c = *context.colors;
    // A column's content is chosen in a fixed order: pieces, then its own paint function, then the
    // plain value. The first two are wrapped in save and restore, so whatever they set on the
    // painter does not reach the next cell.
    if (column.pieces) {
        painter.save();
        dashPaintPieces(painter, column.pieces(row), cell, context, column.effectiveAlign());
        painter.restore();
        return;
    }
    if (column.paint) {
        painter.save();
        // The font and pen are set beforehand, so a paint function that draws plain text gets the
        // table's look without choosing them.
        painter.setFont(
            (column.numeric ? design::DashType::mono() : design::DashType::body()).font());
        painter.setPen(c.text);
        column.paint(painter, cell, row, context);
        painter.restore();
        return;
    }
    const QString text = column.value ? column.value(row) : QString();
    // A column with no value function ends here too and leaves its cell blank.
    if (text.isEmpty())
        return;
    // The fonts are built at the first text cell and then reused, which spares building them for
    // every cell painted.
    static const QFont monoFont = design::DashType::mono().font();
    static const QFont bodyFont = design::DashType::body().font();
    const QFont &font = column.numeric ? monoFont : bodyFont;
    // No save is needed here, because each text cell sets both font and pen before it draws.
    painter.setFont(font);
    painter.setPen(c.text);
    Qt::Alignment h = Qt::AlignHCenter;
    const DashAlign align = column.effectiveAlign();
    if (align == DashAlign::Start)
        h = dashStartEdge(m_grid.layoutDirection());
    else if (align == DashAlign::End)
        h = dashEndEdge(m_grid.layoutDirection());
    // Physical alignment: the text direction must not flip it.
    QTextOption option(h | Qt::AlignVCenter | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    if (column.numeric) {
        // A figure the kit would isolate left to right, or has, is the cell's whole paragraph:
        // laying the paragraph out left to right shows it the same without the marks, which the
        // font lacks and would send looking through fallback fonts.
        const QString figure = dashFigureInner(text);
        // A change in length shows that marks were taken off or would be added. If dashFigure
        // turns 5 characters into 7, the figure counts as isolated and is laid out left to right
        // even in a right-to-left table. A text that neither call changes in length follows the
        // table's direction.
        const bool isolated
            = figure.size() != text.size() || dashFigure(text).size() != text.size();
        option.setTextDirection(isolated || !rtl ? Qt::LeftToRight : Qt::RightToLeft);
        drawCellText(painter, cell, figure, option, m_texts, DashShapedTexts::Font::Mono);
    } else {
        // Plain text has its direction worked out from the text and the table's direction. This
        // affects the reading order alone, as the side it sits on was fixed above.
        option.setTextDirection(
            dashShownTextDirection(text, rtl ? Qt::RightToLeft : Qt::LeftToRight));
        drawCellText(painter, cell, text, option, m_texts, DashShapedTexts::Font::Body);
    }
}

} // namespace velto::kit
