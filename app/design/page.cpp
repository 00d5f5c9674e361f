/*
 * Lays the given body out edge to edge in a column without margins, reparenting it to the
 * scaffold, which then owns it and paints the theme's canvas behind it.
 */
#include "design/page.h"

#include "design/theme.h"

#include <QBoxLayout>
#include <QPainter>

namespace velto::design {

VeltoPageScaffold::VeltoPageScaffold(QWidget *body, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    body->setParent(this);
    column->addWidget(body, 1);
}

void VeltoPageScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VeltoColors::of(this).canvas);
}

} // namespace velto::design
