/*
 * Lays out a box with a title line that opens and closes a body, and paints the border and rule
 * itself. A tap on the header goes through setOpen, which records the flag, passes it to the
 * header, shows or hides the holder around the body and repaints. A null body leaves a header with
 * nothing under it.
 */
#include "kit/disclosure.h"

#include "kit/disclosure_line.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::kit {

DashDisclosure::DashDisclosure(const QString &title, QWidget *body, QWidget *parent)
    : QWidget(parent)
    , m_header(new DashDisclosureLine(title))
    , m_body(body)
{
    auto *column = new QVBoxLayout(this);
    // One pixel on each side keeps the children off the border that paintEvent strokes.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(design::VeltoSpace::md, 0, design::VeltoSpace::md, 0);
    headerRow->addWidget(m_header);
    m_header->setOnTap([this] { setOpen(!m_open); });
    column->addLayout(headerRow);
    if (m_body) {
        auto *holder = new QWidget;
        auto *inside = new QVBoxLayout(holder);
        // Clear of the rule painted over the holder's top.
        inside->setContentsMargins(design::VeltoSpace::md, design::VeltoSpace::md,
                                   design::VeltoSpace::md, design::VeltoSpace::md);
        inside->addWidget(m_body);
        holder->setObjectName(QStringLiteral("dash-disclosure-body"));
        holder->hide();
        column->addWidget(holder);
    }
}

void DashDisclosure::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    m_header->setOpen(open);
    // The layout made the holder the body's parent, so hiding the parent takes the padding away
    // too and a closed box shrinks to its header.
    if (m_body && m_body->parentWidget())
        m_body->parentWidget()->setVisible(open);
    update();
}

void DashDisclosure::setSubtitle(const QString &subtitle)
{
    m_header->setSubtitle(subtitle);
}

void DashDisclosure::setOnToggle(std::function<void()> onToggle)
{
    m_header->setOnTap(std::move(onToggle));
}

void DashDisclosure::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), design::VeltoRadius::md,
                            design::VeltoRadius::md);
    if (m_open) {
        // The header sits in a nested layout, not a nested widget, so its geometry is already in
        // this box's coordinates. The half pixel centres the stroke on one pixel row.
        const double y = m_header->geometry().bottom() + 0.5;
        painter.drawLine(QPointF(1, y), QPointF(width() - 1, y));
    }
}

} // namespace velto::kit
