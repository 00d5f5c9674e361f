#include "kit/foundation/wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace velto::kit {

DashWrapLayout::DashWrapLayout(QWidget *parent, int spacingAcross, int spacingDown)
    : QLayout(parent)
    , m_across(spacingAcross)
    , m_down(spacingDown)
{
    setContentsMargins(0, 0, 0, 0);
}

DashWrapLayout::~DashWrapLayout()
{
    for (QLayoutItem *item : m_items)
        delete item;
}

void DashWrapLayout::addItem(QLayoutItem *item)
{
    m_items.push_back(item);
}

QLayoutItem *DashWrapLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[std::size_t(index)] : nullptr;
}

QLayoutItem *DashWrapLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_items[std::size_t(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

int DashWrapLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

int DashWrapLayout::firstRunHeight(int width) const
{
    int first = 0;
    arrange(QRect(0, 0, width, 0), false, &first);
    return first;
}

QSize DashWrapLayout::sizeHint() const
{
    // Natural size: everything on one run.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (shown++ > 0 ? m_across : 0);
        height = std::max(height, hint.height());
    }
    return QSize(width, height);
}

QSize DashWrapLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    return size;
}

void DashWrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int DashWrapLayout::arrange(const QRect &rect, bool apply, int *firstRun) const
{
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    struct Placed
    {
        QLayoutItem *item;
        QSize size;
        int x;
    };
    std::vector<std::vector<Placed>> runs(1);
    int x = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        QSize size = hint.boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
        // An item held narrower than it asks (a line of text in a short row) takes the height
        // its lines need at that width, rather than being cut at the height of one.
        if (size.width() < hint.width() && item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        if (!runs.back().empty() && x + size.width() > rect.width()) {
            runs.emplace_back();
            x = 0;
        }
        runs.back().push_back({item, size, x});
        x += size.width() + m_across;
    }
    int y = 0;
    bool first = true;
    for (const auto &run : runs) {
        if (run.empty())
            continue;
        int runHeight = 0;
        for (const Placed &placed : run)
            runHeight = std::max(runHeight, placed.size.height());
        // A run below the height it was given (a table cell of one row's height) is put out of
        // sight whole, below the parent's edge, rather than drawn cut; the first run always shows.
        // (Qt moves an item placed at a negative position back inside.)
        if (apply && !first && y + runHeight > rect.height()) {
            const int below
                = std::max(rect.bottom() + 1, parentWidget() ? parentWidget()->height() : 0);
            for (const Placed &placed : run)
                placed.item->setGeometry(QRect(QPoint(rect.left(), below), placed.size));
            y += runHeight + m_down;
            continue;
        }
        if (first && firstRun)
            *firstRun = runHeight;
        first = false;
        const int runWidth = run.back().x + run.back().size.width();
        // Space before the run on its start side.
        const int lead = m_end ? rect.width() - runWidth : 0;
        if (apply) {
            for (const Placed &placed : run) {
                const int logical = lead + placed.x;
                const int left = rtl ? rect.right() + 1 - logical - placed.size.width()
                                     : rect.left() + logical;
                const int top = rect.top() + y + (runHeight - placed.size.height()) / 2;
                placed.item->setGeometry(QRect(QPoint(left, top), placed.size));
            }
        }
        y += runHeight + m_down;
    }
    return std::max(0, y - m_down);
}

} // namespace velto::kit
