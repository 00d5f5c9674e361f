#include "kit/disclosure.h"

#include "kit/foundation/l10n.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <chrono>
#include <cmath>

namespace velto::kit {

using design::DashType;
using design::VeltoRadius;
using design::VeltoSize;
using design::VeltoSpace;

namespace {

constexpr std::chrono::milliseconds kTurnTime{160};
constexpr int kPadAcross = VeltoSpace::lg;
constexpr int kPadDown = VeltoSpace::md;
constexpr int kLineGap = 2;

} // namespace

DashDisclosureHeader::DashDisclosureHeader(QWidget *parent)
    : DashPressable(parent)
    , m_turning(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setExpanded(false);
    m_turning->setEasingCurve(design::DashMotion::standardCurve());
    connect(m_turning, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_turn = value.toDouble();
        update();
    });
}

void DashDisclosureHeader::setTexts(const QString &title, const QString &subtitle)
{
    m_title = title;
    m_subtitle = subtitle;
    setSemanticLabel(subtitle.isEmpty() ? title : title + QStringLiteral(". ") + subtitle);
    updateGeometry();
    update();
}

void DashDisclosureHeader::setOpen(bool open)
{
    setExpanded(open);
    dashEaseTo(*m_turning, m_turn, open ? 1.0 : 0.0, kTurnTime, *this);
}

QSize DashDisclosureHeader::sizeHint() const
{
    const QFontMetricsF title(DashType::bodyMedium().font());
    const QFontMetricsF subtitle(DashType::small().font());
    double height = 2 * kPadDown + title.height();
    if (!m_subtitle.isEmpty())
        height += kLineGap + subtitle.height();
    const double width
        = 2 * kPadAcross + VeltoSpace::md + VeltoSize::icon
          + std::max(title.horizontalAdvance(m_title), subtitle.horizontalAdvance(m_subtitle));
    return QSize(int(std::ceil(width)), std::max(VeltoSize::touch, int(std::ceil(height))));
}

QSize DashDisclosureHeader::minimumSizeHint() const
{
    return QSize(2 * kPadAcross + VeltoSize::icon, sizeHint().height());
}

void DashDisclosureHeader::paintFace(QPainter &painter, const QRectF &rect,
                                     const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    if (state.highlighted()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::withAlpha(c.inkSoft, state.pressed ? 1.0 : 0.6));
        painter.drawRoundedRect(rect, VeltoRadius::md, VeltoRadius::md);
    }
    dashFocusRing(painter, rect, state, VeltoRadius::md, c);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF inner = rect.adjusted(kPadAcross, kPadDown, -kPadAcross, -kPadDown);
    const double chevronRoom = VeltoSize::icon + VeltoSpace::md;
    const QRectF texts
        = rtl ? inner.adjusted(chevronRoom, 0, 0, 0) : inner.adjusted(0, 0, -chevronRoom, 0);
    const QFontMetricsF titleMetrics(DashType::bodyMedium().font());
    const QFontMetricsF subtitleMetrics(DashType::small().font());
    double textsHeight = titleMetrics.height();
    if (!m_subtitle.isEmpty())
        textsHeight += kLineGap + subtitleMetrics.height();
    double y = rect.center().y() - textsHeight / 2.0;
    const Qt::Alignment along = Qt::AlignVCenter | dashStartEdge(layoutDirection());
    painter.setFont(DashType::bodyMedium().font());
    painter.setPen(c.text);
    painter.drawText(QRectF(texts.left(), y, texts.width(), titleMetrics.height()), along,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, texts.width()));
    if (!m_subtitle.isEmpty()) {
        y += titleMetrics.height() + kLineGap;
        painter.setFont(DashType::small().font());
        painter.setPen(c.textMuted);
        painter.drawText(QRectF(texts.left(), y, texts.width(), subtitleMetrics.height()), along,
                         subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, texts.width()));
    }
    // The chevron at the end edge, turned about its own centre.
    const double cx
        = rtl ? inner.left() + VeltoSize::icon / 2.0 : inner.right() - VeltoSize::icon / 2.0;
    painter.save();
    painter.translate(cx, rect.center().y());
    painter.rotate(180.0 * m_turn);
    design::paintVeltoIcon(
        painter,
        QRectF(-VeltoSize::icon / 2.0, -VeltoSize::icon / 2.0, VeltoSize::icon, VeltoSize::icon),
        QStringLiteral("chevron-down"), c.textMuted, c.surface, rtl);
    painter.restore();
}

DashDisclosure::DashDisclosure(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_header(new DashDisclosureHeader(this))
    , m_line(new design::VeltoHairline(true, this))
    , m_body(new QWidget(this))
    , m_bodyColumn(new QVBoxLayout(m_body))
{
    auto *column = new QVBoxLayout(this);
    // Inside the 1-pixel border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_line);
    column->addWidget(m_body);
    m_bodyColumn->setContentsMargins(VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg,
                                     VeltoSpace::lg);
    m_bodyColumn->setSpacing(VeltoSpace::lg);
    m_header->setTexts(title, subtitle);
    // Closed, the body and its line stand out of the layout; the owner's toggle opens it.
    m_line->hide();
    m_body->hide();
}

void DashDisclosure::setTitle(const QString &title)
{
    m_header->setTexts(title, m_header->subtitle());
}

void DashDisclosure::setSubtitle(const QString &subtitle)
{
    m_header->setTexts(m_header->title(), subtitle);
}

void DashDisclosure::setOnToggle(std::function<void()> onToggle)
{
    m_header->setOnTap(std::move(onToggle));
}

void DashDisclosure::setOpen(bool open)
{
    if (open == m_open && m_header->expanded() == open)
        return;
    m_open = open;
    m_header->setOpen(open);
    m_line->setVisible(open);
    m_body->setVisible(open);
}

void DashDisclosure::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(design::VeltoColors::of(this).border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::md,
                            VeltoRadius::md);
}

} // namespace velto::kit
