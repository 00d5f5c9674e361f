#include "kit/disclosure.h"

#include "kit/foundation/press.h"
#include "kit/icon.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::kit {

namespace {

constexpr int kHeaderHeight = 44;

class DisclosureHeader : public DashPressable
{
public:
    using DashPressable::DashPressable;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        if (!state.highlighted() && !state.focused)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::VeltoColors::of(this).inkSoft);
        painter.drawRoundedRect(rect, design::VeltoRadius::md - 1, design::VeltoRadius::md - 1);
    }
};

} // namespace

DashDisclosure::DashDisclosure(const QString &title, QWidget *body, QWidget *parent)
    : QWidget(parent)
    , m_header(new DisclosureHeader)
    , m_chevron(new DashIcon(DashDirectionalIcon::forward(), 16))
    , m_body(body)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    m_header->setMinimumHeight(kHeaderHeight);
    m_header->setButtonRole(true);
    m_header->setSemanticLabel(title);
    m_header->setExpanded(false);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(design::VeltoSpace::md, 0, design::VeltoSpace::md, 0);
    row->setSpacing(design::VeltoSpace::sm);
    row->addWidget(m_chevron);
    auto *name = new QLabel(title);
    name->setFont(design::DashType::smallMedium().font());
    row->addWidget(name, 1);
    // The header takes the press, not its parts.
    for (QWidget *child : m_header->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_header->setOnTap([this] { setOpen(!m_open); });
    column->addWidget(m_header);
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
    m_header->setExpanded(open);
    if (open)
        m_chevron->setName(QStringLiteral("chevron-down"));
    else
        m_chevron->setName(DashDirectionalIcon::forward());
    if (m_body && m_body->parentWidget())
        m_body->parentWidget()->setVisible(open);
    update();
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
        const double y = m_header->geometry().bottom() + 0.5;
        painter.drawLine(QPointF(1, y), QPointF(width() - 1, y));
    }
}

} // namespace velto::kit
