#include "kit/tinted_box.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"

#include <QPainter>

namespace velto::kit {

DashTintedBox::DashTintedBox(QWidget *parent)
    : QWidget(parent)
{}

void DashTintedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(design::VeltoTheme::of(this).colors().surfaceMuted);
    painter.drawRoundedRect(QRectF(rect()), design::VeltoRadius::md, design::VeltoRadius::md);
}

} // namespace velto::kit
