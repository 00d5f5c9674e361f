/*
 * Compares each text with the last one and queues an alert for the widget when they differ.
 */
#include "kit/live_region.h"

#include <QAccessible>
#include <QTimer>
#include <QWidget>

namespace velto::kit {

void dashAnnounce(QWidget *widget)
{
    if (!widget)
        return;
    // The widget is the timer's context, so deleting it before the next turn drops the call.
    QTimer::singleShot(0, widget, [widget] {
        if (!widget->isVisible() || !QAccessible::isActive())
            return;
        QAccessibleEvent event(widget, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    });
}

bool DashLiveRegion::said(QWidget *widget, const QString &text)
{
    const bool changed = m_any && text != m_text;
    m_any = true;
    m_text = text;
    if (changed)
        dashAnnounce(widget);
    return changed;
}

} // namespace velto::kit
