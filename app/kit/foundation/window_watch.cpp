/*
 * Compares the widget's current window with the caller's `watched`, so the filter moves only on a
 * change and repeated calls cost little.
 */
#include "kit/foundation/window_watch.h"

#include <QWidget>

namespace velto::kit {

void dashWatchWindow(QWidget *widget, QObject *filter, QPointer<QWidget> &watched)
{
    QWidget *top = widget->window();
    if (top == watched)
        return;
    if (watched)
        watched->removeEventFilter(filter);
    watched = top;
    if (top && top != widget)
        top->installEventFilter(filter);
}

} // namespace velto::kit
