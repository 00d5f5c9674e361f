#include "kit/foundation/scroll_ancestor.h"

#include <QScrollArea>
#include <QScrollBar>

namespace velto::kit {

QScrollArea *enclosingScrollArea(const QWidget *widget)
{
    for (QWidget *up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            return scroll;
    return nullptr;
}

QScrollBar *enclosingVerticalBar(const QWidget *widget)
{
    QScrollArea *scroll = enclosingScrollArea(widget);
    return scroll ? scroll->verticalScrollBar() : nullptr;
}

} // namespace velto::kit
