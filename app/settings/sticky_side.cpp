/*
 * Keeps a child widget in view inside a taller column by moving it down as the surrounding scroll
 * area scrolls. Showing or reparenting looks up the nearest scroll area; scrolling, resizing and
 * layout requests all end in place(), which works out the child's geometry afresh.
 */
#include "settings/sticky_side.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace velto::settings {

StickySide::StickySide(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    child->setParent(this);
    child->move(0, 0);
    setSizePolicy(child->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
}

int StickySide::offsetFor(int top, int room)
{
    // With 300 of room, a column whose top is at kTopGap or lower gives 0, one 100 above it gives
    // 100, and one 400 above it stops at 300. Negative room counts as 0, because std::clamp needs
    // its lower bound not to exceed the upper.
    return std::clamp(kTopGap - top, 0, std::max(0, room));
}

void StickySide::setFollows(bool follows)
{
    m_follows = follows;
    place();
}

int StickySide::childHeight(int width) const
{
    if (!m_child)
        return 0;
    const int wanted = m_child->hasHeightForWidth() ? m_child->heightForWidth(width)
                                                    : m_child->sizeHint().height();
    return std::max(wanted, m_child->minimumSizeHint().height());
}

QSize StickySide::sizeHint() const
{
    return m_child ? m_child->sizeHint() : QSize();
}

QSize StickySide::minimumSizeHint() const
{
    // The column is at least as tall as its child, so the row never cuts it.
    return m_child ? QSize(m_child->minimumSizeHint().width(), childHeight(width())) : QSize();
}

bool StickySide::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The child's size changed: the row lays the column out again.
        updateGeometry();
        place();
        break;
    case QEvent::Show:
    case QEvent::ParentChange:
        findScroller();
        place();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void StickySide::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void StickySide::findScroller()
{
    QAbstractScrollArea *found = nullptr;
    for (QWidget *up = parentWidget(); up && !found; up = up->parentWidget())
        found = qobject_cast<QAbstractScrollArea *>(up);
    if (found == m_scroller)
        return;
    // Lets go of the former scroll bar, so that scrolling there no longer moves the child.
    disconnect(m_listening);
    m_scroller = found;
    if (found)
        m_listening = connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this,
                              [this] { place(); });
}

void StickySide::place()
{
    if (!m_child)
        return;
    const int height = childHeight(width());
    int offset = 0;
    // Outside a scroll area, or before the column has its size, the child stands at the top.
    if (m_follows && m_scroller && isVisible() && this->height() > 0) {
        // Turns negative once the column's top has scrolled out above the viewport, which makes
        // the offset grow.
        const int top = mapTo(m_scroller->viewport(), QPoint(0, 0)).y();
        offset = offsetFor(top, this->height() - height);
    }
    m_offset = offset;
    m_child->setGeometry(0, offset, width(), height);
}

} // namespace velto::settings
