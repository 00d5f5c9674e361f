#include "inventory/count_table.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace velto::inventory {

CountRowWidget::CountRowWidget(const std::vector<CountColumn> &columns, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const CountColumn &column : columns) {
        auto *cell = new QWidget(this);
        auto *inner = new QHBoxLayout(cell);
        inner->setContentsMargins(12, 8, 12, 8);
        inner->setSpacing(6);
        inner->setAlignment((column.alignEnd ? Qt::AlignTrailing : Qt::AlignLeading)
                            | Qt::AlignVCenter);
        if (column.width)
            cell->setFixedWidth(*column.width);
        layout->addWidget(cell, column.width ? 0 : 1);
        m_cells.push_back(cell);
    }
}

void CountRowWidget::setTint(const std::optional<QColor> &tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void CountRowWidget::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    QPainter painter(this);
    if (m_tint)
        painter.fillRect(rect(), *m_tint);
    painter.fillRect(QRect(0, height() - 1, width(), 1), colors.divider);
}

CountTable::CountTable(std::vector<CountColumn> columns, Binder binder, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_columns(std::move(columns))
    , m_binder(std::move(binder))
    , m_headerHolder(new QWidget(this))
    , m_header(new CountRowWidget(m_columns, m_headerHolder))
{
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, kHeaderHeight, 0, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kRowHeight / 2);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        auto *label
            = new design::VeltoClippedText(m_columns[i].label.toUpper(), m_header->cell(int(i)));
        label->setTextStyle(design::DashType::tableHeader());
        label->setColor(design::VeltoColors::of(this).textMuted);
        m_header->cell(int(i))->layout()->addWidget(label);
        m_headerLabels.push_back(label);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CountTable::setColumnLabels(const QStringList &labels)
{
    for (std::size_t i = 0; i < m_headerLabels.size() && i < std::size_t(labels.size()); ++i)
        m_headerLabels[i]->setText(labels[qsizetype(i)].toUpper());
}

int CountTable::fixedWidth() const
{
    int sum = 0;
    for (const CountColumn &column : m_columns)
        sum += column.width.value_or(0);
    return sum;
}

int CountTable::contentWidth() const
{
    return std::max(viewport()->width(), kFlexibleMin + fixedWidth());
}

int CountTable::bodyHeight() const
{
    if (m_count == 0)
        return m_footer ? m_footer->sizeHint().height() + 24 : kRowHeight;
    return m_count * kRowHeight;
}

QSize CountTable::sizeHint() const
{
    const int rows = m_count == 0 ? bodyHeight() : std::min(m_count, 10) * kRowHeight;
    return {kFlexibleMin + fixedWidth(), kHeaderHeight + rows + 2};
}

QSize CountTable::minimumSizeHint() const
{
    const int rows = m_count == 0 ? bodyHeight() : std::min(m_count, 3) * kRowHeight;
    return {200, kHeaderHeight + rows + 2};
}

void CountTable::setRowCount(int count)
{
    m_count = std::max(0, count);
    // A short table takes only its rows' height; a long one scrolls inside.
    setMaximumHeight(
        kHeaderHeight + bodyHeight() + 2
        + (contentWidth() > viewport()->width() ? horizontalScrollBar()->height() : 0));
    updateGeometry();
    if (m_footer)
        m_footer->setVisible(m_count == 0);
    layoutRows();
    rebindAll();
}

void CountTable::setFooter(QWidget *footer)
{
    m_footer = footer;
    footer->setParent(viewport());
    footer->setVisible(m_count == 0);
    layoutRows();
}

CountRowWidget *CountTable::rowWidget(int index) const
{
    for (CountRowWidget *row : m_pool) {
        if (row->isVisibleTo(viewport()) && row->index() == index)
            return row;
    }
    return nullptr;
}

void CountTable::rebindAll()
{
    for (CountRowWidget *row : m_pool) {
        if (row->isVisibleTo(viewport()) && row->index() >= 0 && row->index() < m_count)
            m_binder(row, row->index());
    }
}

void CountTable::rebind(int index)
{
    if (CountRowWidget *row = rowWidget(index))
        m_binder(row, index);
}

void CountTable::scrollToRow(int index)
{
    verticalScrollBar()->setValue(index * kRowHeight);
}

void CountTable::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}

void CountTable::scrollContentsBy(int, int)
{
    layoutRows();
}

bool CountTable::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutRows();
    return QAbstractScrollArea::event(event);
}

void CountTable::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), design::VeltoColors::of(this).surface);
}

void CountTable::layoutRows()
{
    const int width = contentWidth();
    const int viewWidth = viewport()->width();
    const int viewHeight = viewport()->height();
    horizontalScrollBar()->setRange(0, std::max(0, width - viewWidth));
    horizontalScrollBar()->setPageStep(viewWidth);
    verticalScrollBar()->setRange(0, std::max(0, bodyHeight() - viewHeight));
    verticalScrollBar()->setPageStep(viewHeight);
    const int h = horizontalScrollBar()->value();
    const int x = isRightToLeft() ? viewWidth - width + h : -h;
    const QRect view = viewport()->geometry();
    m_headerHolder->setGeometry(view.x(), view.y() - kHeaderHeight, viewWidth, kHeaderHeight);
    m_header->setGeometry(x, 0, width, kHeaderHeight);
    if (m_footer)
        m_footer->setGeometry(0, 0, viewWidth, bodyHeight());
    const int v = verticalScrollBar()->value();
    const int first = v / kRowHeight;
    const int wanted = m_count == 0 ? 0 : viewHeight / kRowHeight + 2;
    while (int(m_pool.size()) < wanted) {
        auto *row = new CountRowWidget(m_columns, viewport());
        m_pool.push_back(row);
    }
    // Each widget keeps its line while that line stays in view, so scrolling binds only the
    // lines that come in.
    std::vector<bool> placed(m_pool.size(), false);
    std::vector<int> lines;
    for (int i = first; i < first + wanted && i < m_count; ++i)
        lines.push_back(i);
    std::vector<int> unbound;
    for (const int line : lines) {
        auto kept = std::find_if(m_pool.begin(), m_pool.end(), [line](CountRowWidget *row) {
            return row->isVisibleTo(row->parentWidget()) && row->index() == line;
        });
        if (kept != m_pool.end())
            placed[std::size_t(kept - m_pool.begin())] = true;
        else
            unbound.push_back(line);
    }
    std::size_t free = 0;
    for (const int line : unbound) {
        while (placed[free])
            ++free;
        placed[free] = true;
        CountRowWidget *row = m_pool[free];
        row->setIndex(line);
        m_binder(row, line);
    }
    for (std::size_t i = 0; i < m_pool.size(); ++i) {
        CountRowWidget *row = m_pool[i];
        const bool shown = placed[i] && row->index() < m_count;
        if (shown)
            row->setGeometry(x, row->index() * kRowHeight - v, width, kRowHeight);
        else
            row->setIndex(-1);
        row->setVisible(shown);
    }
}

} // namespace velto::inventory
