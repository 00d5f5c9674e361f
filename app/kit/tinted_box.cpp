/*
 * Paints a rounded rectangle behind a widget's children. The box stores colour functions rather
 * than colours and calls them on every paint, so a repaint after a theme switch uses the new
 * values.
 */
#include "kit/tinted_box.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"

#include <QPainter>

namespace velto::kit {

DashPaintedBox::DashPaintedBox(ColourOf fill, ColourOf edge, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_edge(edge)
    , m_radius(radius)
{}

void DashPaintedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    painter.setPen(m_edge ? QPen(m_edge(colors), 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill ? QBrush(m_fill(colors)) : QBrush(Qt::NoBrush));
    // An edge is drawn on the half pixel so its one pixel stays inside the box.
    const QRectF shape = m_edge ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    painter.drawRoundedRect(shape, m_radius, m_radius);
}

// The lambda must stay free of captures, or it would no longer convert to the plain function
// pointer ColourOf.
DashTintedBox::DashTintedBox(QWidget *parent)
    : DashPaintedBox([](const design::VeltoColors &c) { return c.surfaceMuted; }, nullptr,
                     design::VeltoRadius::md, parent)
{}

} // namespace velto::kit
