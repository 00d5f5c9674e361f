/*
 * Keeps an icon's name in step with the reading direction of its widget. A directional pair is
 * held in m_directional and resolved to one name when it is set, when the direction changes and
 * again before each paint. A plain name drops the pair, so later direction changes leave it as it
 * is.
 */
#include "kit/icon.h"

#include "design/tokens/colors.h"

#include <QEvent>

namespace velto::kit {

DashDirectionalIcon DashDirectionalIcon::arrowForward()
{
    return {QStringLiteral("arrow-right"), QStringLiteral("arrow-left")};
}

DashDirectionalIcon DashDirectionalIcon::arrowBackward()
{
    return {QStringLiteral("arrow-left"), QStringLiteral("arrow-right")};
}

DashDirectionalIcon DashDirectionalIcon::forward()
{
    return {QStringLiteral("chevron-right"), QStringLiteral("chevron-left")};
}

DashDirectionalIcon DashDirectionalIcon::backward()
{
    return {QStringLiteral("chevron-left"), QStringLiteral("chevron-right")};
}

DashIcon::DashIcon(const QString &icon, double size, QWidget *parent)
    : design::VeltoIcon(icon, size, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

DashIcon::DashIcon(const DashDirectionalIcon &icon, double size, QWidget *parent)
    : DashIcon(QString(), size, parent)
{
    setName(icon);
}

void DashIcon::setName(const QString &name)
{
    m_directional.reset();
    design::VeltoIcon::setName(name);
}

void DashIcon::setName(const DashDirectionalIcon &icon)
{
    m_directional = icon;
    followDirection();
}

void DashIcon::changeEvent(QEvent *event)
{
    design::VeltoIcon::changeEvent(event);
    // Joining a parent of the other direction changes the icon's too.
    if (event->type() == QEvent::LayoutDirectionChange)
        followDirection();
}

void DashIcon::paintEvent(QPaintEvent *event)
{
    followDirection();
    design::VeltoIcon::paintEvent(event);
}

void DashIcon::followDirection()
{
    // The base class's setName is called by name: the one of this class would reset m_directional,
    // and the icon would stop following after its first resolve.
    if (m_directional)
        design::VeltoIcon::setName(m_directional->in(layoutDirection()));
}

} // namespace velto::kit
