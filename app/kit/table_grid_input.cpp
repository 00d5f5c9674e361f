// The data table's grid: the pointer and keyboard handling, and where a point falls (a row, a
// header, an action).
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
#include <QTextOption>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velto::kit {

using design::VeltoRadius;

using design::VeltoSize;
using design::VeltoSpace;

using design::withAlpha;

// Changing the row cancels the pending intent, and a new wait starts only when the table has both
// a tap and an intent handler. A position of -1 means that no row is hovered, so it just cancels.
void DashTableGrid::setHovered(int position)
{
    // Moves within one row stop here, so they neither restart the wait nor repaint.
    if (position == m_hoveredRow)
        return;
    m_hoveredRow = position;
    m_intent.stop();
    if (position >= 0 && m_table->m_onRowTap && m_table->m_onRowIntent) {
        m_intentRow = position;
        m_intent.start();
    }
    viewport()->update();
}

// Reports the row at once, for a press or a keyboard move. Stopping m_intent first keeps a hover
// wait that is still running from reporting as well.
void DashTableGrid::fireIntent(int position)
{
    m_intent.stop();
    // focusInEvent passes -1 when the table has no rows, so the position is checked before it
    // indexes m_shown.
    if (position < 0 || position >= int(m_table->m_shown.size()))
        return;
    if (m_table->m_onRowTap && m_table->m_onRowIntent)
        m_table->m_onRowIntent(m_table->m_shown[std::size_t(position)]);
}

bool DashTableGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // A position of -1 needs no check here: paintedCellAt then gives no column, and the text
        // stays empty.
        const int position = rowAt(help->pos());
        QRectF cell;
        const DashColumn *column = paintedCellAt(help->pos(), position, &cell);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QString text;
        // Pieces come before the hint, as paintCell draws pieces before anything else, so the
        // tooltip describes what the cell shows.
        if (column && column->pieces)
            text = dashPiecesHint(column->pieces(m_table->m_shown[std::size_t(position)]), cell,
                                  help->pos(), rtl, column->effectiveAlign());
        else if (column && column->hint)
            text = column->hint(m_table->m_shown[std::size_t(position)], cell, help->pos(), rtl);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void DashTableGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_table->m_onRowTap)
        setHovered(rowAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DashTableGrid::mousePressEvent(QMouseEvent *event)
{
    // The header is tested before the rows because they scroll beneath it, so a point on it can
    // match a scrolled row too.
    if (const int column = headerColumnAt(event->position().toPoint());
        event->button() == Qt::LeftButton && column >= 0) {
        // The key is copied before the call, so it stays valid even if pressHeader changes
        // m_visible.
        const QString key = m_visible[std::size_t(column)]->key;
        event->accept();
        m_table->pressHeader(key);
        return;
    }
    const int position = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && position >= 0) {
        // A press target takes the press ahead of the row: the focused row stays where it was and
        // no intent is fired. The handler itself waits for the release.
        if (const DashColumn *target = pressTargetAt(event->position().toPoint(), position)) {
            m_pressedRow = position;
            m_pressedTarget = target;
            m_keyboardFocus = false;
            viewport()->update();
            event->accept();
            return;
        }
    }
    // Without a row tap, a press counts only on an action button; elsewhere it goes to the base
    // class.
    if (event->button() == Qt::LeftButton && position >= 0
        && (m_table->m_onRowTap || actionAt(event->position().toPoint(), position) >= 0)) {
        m_pressedRow = position;
        m_keyboardFocus = false;
        if (m_table->m_onRowTap) {
            m_focusedRow = position;
            fireIntent(position);
        }
        viewport()->update();
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void DashTableGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is cleared before any handler runs, so a handler that re-enters the grid finds no
    // press half done.
    const int pressed = m_pressedRow;
    const DashColumn *target = std::exchange(m_pressedTarget, nullptr);
    m_pressedRow = -1;
    viewport()->update();
    const QPoint point = event->position().toPoint();
    // rowAt returns only positions inside m_shown, so a match also proves that pressed is still a
    // valid index if the rows changed during the press.
    if (pressed < 0 || rowAt(point) != pressed)
        return;
    const int row = m_table->m_shown[std::size_t(pressed)];
    if (target) {
        // Let go off the target, the press does nothing.
        if (pressTargetAt(point, pressed) == target)
            target->onPress(row);
        return;
    }
    const int action = actionAt(point, pressed);
    // An action without a handler still ends the release here, so the row's own tap does not run.
    if (action >= 0) {
        if (const auto &tap = m_table->m_actions[std::size_t(action)].onTap)
            tap(row);
        return;
    }
    if (m_table->m_onRowTap)
        m_table->m_onRowTap(row);
}

void DashTableGrid::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void DashTableGrid::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_table->m_shown.size());
    // With nothing to tap, the keys keep the scroll area's own behaviour.
    if (!m_table->m_onRowTap || count == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    m_keyboardFocus = true;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // From -1 both arrows land on row 0. On the last of 10 rows, Down gives clamp(10, 0, 9) =
        // 9, so the focus stops at the ends and does not wrap.
        m_focusedRow
            = std::clamp(m_focusedRow + (event->key() == Qt::Key_Down ? 1 : -1), 0, count - 1);
        // Scrolls just far enough to show the whole row. With a 40 px header and a 50 px pitch,
        // row 3 has top 190; if the bar is at 200, 190 - 40 = 150 is less, so the bar moves to 150
        // and the row sits right below the header.
        const int top = kHeaderHeight + m_focusedRow * rowPitch();
        const int value = verticalScrollBar()->value();
        if (top - kHeaderHeight < value)
            verticalScrollBar()->setValue(top - kHeaderHeight);
        else if (top + rowHeight() > value + viewport()->height())
            verticalScrollBar()->setValue(top + rowHeight() - viewport()->height());
        fireIntent(m_focusedRow);
        viewport()->update();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // The focused row may lie past the end once the table shows fewer rows, hence the check
        // against the current count.
        if (m_focusedRow >= 0 && m_focusedRow < count)
            m_table->m_onRowTap(m_table->m_shown[std::size_t(m_focusedRow)]);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void DashTableGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus gained by a click shows no ring and fires no intent from here; mousePressEvent does
    // that for the row under the pointer.
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    if (m_focusedRow < 0 && !m_table->m_shown.empty())
        m_focusedRow = 0;
    if (m_keyboardFocus)
        fireIntent(m_focusedRow);
    viewport()->update();
}

void DashTableGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// The rectangle is in logical coordinates, measured from the start edge before scrolling and
// mirroring. Its y and height are zero, so callers may use just its left edge and width. The index
// must be a valid one in m_visible.
QRectF DashTableGrid::columnRect(int visibleIndex) const
{
    double x = VeltoSpace::md;
    for (int i = 0; i < visibleIndex; ++i)
        x += m_widths.widths[std::size_t(i)];
    return QRectF(x, 0, m_widths.widths[std::size_t(visibleIndex)], 0);
}

int DashTableGrid::rowAt(const QPoint &point) const
{
    const int y = point.y() + verticalScrollBar()->value() - kHeaderHeight;
    if (y < 0 || m_table->m_loading)
        return -1;
    // Each pitch holds a row and then the gap where the divider is drawn. With a height of 49 and
    // a pitch of 50, y = 99 gives position 1 but remainder 49, so the point belongs to no row.
    const int position = y / rowPitch();
    if (position >= int(m_table->m_shown.size()) || y % rowPitch() >= rowHeight())
        return -1;
    return position;
}

int DashTableGrid::headerColumnAt(const QPoint &point) const
{
    // The header does not scroll vertically, so the point's y is compared as it is.
    if (point.y() < 0 || point.y() >= kHeaderHeight || m_table->m_loading)
        return -1;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double viewWidth = viewport()->width();
    const double width = std::max(viewWidth, m_widths.total);
    const double scrollX = horizontalScrollBar()->value();
    // Must match x0 in DashTablePainter::paint, or clicks would land beside the painted headings.
    const double x0 = rtl ? -(width - viewWidth - scrollX) : -scrollX;
    // The logical x of the point, as the header is painted.
    const double x = rtl ? x0 + width - point.x() : point.x() - x0;
    for (std::size_t i = 0; i < m_visible.size(); ++i) {
        const QRectF logical = columnRect(int(i));
        if (x >= logical.left() && x < logical.left() + logical.width())
            return int(i);
    }
    return -1;
}

const DashColumn *DashTableGrid::paintedCellAt(const QPoint &point, int position,
                                               QRectF *cell) const
{
    // The cell is found by walking the columns exactly as paintRow does; a change to spans,
    // padding or mirroring has to be made in both.
    if (position < 0 || position >= int(m_table->m_shown.size()))
        return nullptr;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double viewWidth = viewport()->width();
    const double width = std::max(viewWidth, m_widths.total);
    const double scrollX = horizontalScrollBar()->value();
    const double x0 = rtl ? -(width - viewWidth - scrollX) : -scrollX;
    const double y = kHeaderHeight + position * rowPitch() - verticalScrollBar()->value();
    const int row = m_table->m_shown[std::size_t(position)];
    // As the painter places the cells, spans included.
    for (std::size_t i = 0; i < m_visible.size(); ++i) {
        const DashColumn *column = m_visible[i];
        // A column counts as a widget column only when it has both functions, and its span is then
        // ignored.
        const bool widget = column->createCell && column->bindCell;
        QRectF logical = columnRect(int(i));
        if (column->span && !widget) {
            const int span = column->span(row);
            // A span is the number of further columns covered. A span of 2 at index 1 adds the
            // widths of columns 2 and 3 and leaves i at 3, so the search goes on at 4. It stops at
            // the last column.
            for (int k = 0; k < span && i + 1 < m_visible.size(); ++k)
                logical.setWidth(logical.width() + m_widths.widths[++i]);
        }
        const double left
            = rtl ? x0 + width - logical.left() - logical.width() : x0 + logical.left();
        if (point.x() < left || point.x() >= left + logical.width())
            continue;
        if (widget)
            return nullptr;
        // The hit covers the column's full width, but the rectangle handed back is the padded
        // content box, so the point may lie outside it.
        if (cell)
            *cell = QRectF(left + VeltoSpace::lg, y + VeltoSpace::md,
                           logical.width() - 2 * VeltoSpace::lg, rowHeight() - 2 * VeltoSpace::md);
        return column;
    }
    return nullptr;
}

const DashColumn *DashTableGrid::pressTargetAt(const QPoint &point, int position) const
{
    QRectF cell;
    const DashColumn *column = paintedCellAt(point, position, &cell);
    // A target needs both the area and the handler, so mouseReleaseEvent can call onPress without
    // testing it.
    if (!column || !column->pressArea || !column->onPress)
        return nullptr;
    const QRectF area = column->pressArea(m_table->m_shown[std::size_t(position)], cell,
                                          layoutDirection() == Qt::RightToLeft);
    return area.contains(QPointF(point)) ? column : nullptr;
}

int DashTableGrid::actionAt(const QPoint &point, int position) const
{
    // Only the horizontal place is tested; the caller must pass the position that rowAt gave for
    // this point. The full row height therefore counts as the button.
    if (m_table->m_actions.empty() || position < 0)
        return -1;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double scroll = horizontalScrollBar()->value();
    const double logicalEnd = m_widths.total - VeltoSpace::md;
    // The extra 1 in right-to-left turns the pixel's left edge into its logical start, so the
    // half-open range below covers the same pixels as the painted button.
    const double x = rtl ? viewport()->width() - point.x() - 1 + scroll : point.x() + scroll;
    const int count = int(m_table->m_actions.size());
    for (int i = 0; i < count; ++i) {
        // Touch-sized buttons sit at the end of the cell, the last one at the very end.
        const double right = logicalEnd - (count - 1 - i) * VeltoSize::touch;
        if (x >= right - VeltoSize::touch && x < right)
            return i;
    }
    return -1;
}

} // namespace velto::kit
