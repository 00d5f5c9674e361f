// Keeps one widget's event filter on its top-level window, following it when the widget is
// reparented into another window, so it hears the window's own events (resize, state, focus).
#pragma once

#include <QPointer>

class QWidget;

namespace velto::kit {

// Moves `filter`'s watch to `widget`'s window when that changed since `watched`; a widget that is
// its own window is not watched.
void dashWatchWindow(QWidget *widget, QObject *filter, QPointer<QWidget> &watched);

} // namespace velto::kit
