/*
 * Lays cells out in a grid whose column count comes from a rule applied to the window's width.
 * Positions are assigned in relayout alone, which returns early while the count is unchanged. New
 * cells, being shown and a resize of the window lead there, the last through an event filter that
 * the row puts on its window when shown.
 */
#include "kit/equal_row.h"

#include <QEvent>
#include <QGridLayout>

namespace velto::kit {

int statGridColumns(int windowWidth)
{
    return windowWidth >= 640 ? 4 : 2;
}

OpsEqualRow::OpsEqualRow(std::vector<QWidget *> cells, std::function<int(int)> columns,
                         QWidget *parent)
    : QWidget(parent)
    , m_columnRule(std::move(columns))
    , m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    setCells(std::move(cells));
}

std::function<int(int)> opsColumns(int columns)
{
    return [columns](int) { return columns; };
}

void OpsEqualRow::setGap(int gap)
{
    m_layout->setSpacing(gap);
}

void OpsEqualRow::setCells(std::vector<QWidget *> cells)
{
    for (QWidget *cell : m_cells)
        if (cell && std::find(cells.begin(), cells.end(), cell) == cells.end())
            cell->deleteLater();
    m_cells = std::move(cells);
    for (QWidget *cell : m_cells) {
        cell->setParent(this);
        // The grid, not the content, decides a cell's width.
        QSizePolicy policy = cell->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        cell->setSizePolicy(policy);
    }
    // Zero never equals a computed count, so relayout cannot return early and the new cells are
    // placed.
    m_columns = 0;
    relayout();
}

int OpsEqualRow::rowCount() const
{
    // Rounds up: 5 cells in 4 columns give (5 + 3) / 4 = 2 rows.
    return m_columns > 0
               ? int((m_cells.size() + std::size_t(m_columns) - 1) / std::size_t(m_columns))
               : 0;
}

void OpsEqualRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The row may have moved to another window since it was last shown, so the filter moves along.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    relayout();
}

bool OpsEqualRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void OpsEqualRow::relayout()
{
    const int columns = std::max(1, m_columnRule ? m_columnRule(window()->width()) : 4);
    if (columns == m_columns)
        return;
    for (QWidget *cell : m_cells)
        m_layout->removeWidget(cell);
    // Going from 4 columns to 2 also resets columns 2 and 3, which would otherwise keep claiming
    // width.
    for (int column = 0; column < std::max(columns, m_columns); ++column)
        m_layout->setColumnStretch(column, column < columns ? 1 : 0);
    m_columns = columns;
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        m_layout->addWidget(m_cells[i], int(i) / columns, int(i) % columns);
}

} // namespace velto::kit
