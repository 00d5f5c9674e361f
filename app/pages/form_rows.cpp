#include "pages/form_rows.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"

#include <QPainter>

namespace velto::pages {

FormPairRow::FormPairRow()
    : QBoxLayout(QBoxLayout::LeftToRight)
{}

QSize FormPairRow::maximumSize() const
{
    return {QBoxLayout::maximumSize().width(), sizeHint().height()};
}

Qt::Orientations FormPairRow::expandingDirections() const
{
    return QBoxLayout::expandingDirections() & ~Qt::Vertical;
}

void FormPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(design::VeltoColors::of(this).surfaceMuted);
    painter.drawRoundedRect(QRectF(rect()), design::VeltoRadius::md, design::VeltoRadius::md);
}

void FormLineBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(design::VeltoColors::of(this).border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), design::VeltoRadius::md,
                            design::VeltoRadius::md);
}

} // namespace velto::pages
