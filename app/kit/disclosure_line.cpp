#include "kit/disclosure_line.h"

#include "design/icons.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <chrono>
#include <cmath>

namespace velto::kit {

namespace {

constexpr double kChevronSize = 16;
constexpr double kChevronGap = 8;

} // namespace

DashDisclosureLine::DashDisclosureLine(const QString &label, QWidget *parent)
    : DashPressable(parent)
    , m_label(label)
{
    setSemanticLabel(label);
    setExpanded(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DashDisclosureLine::setLabel(const QString &label)
{
    m_label = label;
    setSemanticLabel(label);
    updateGeometry();
    update();
}

void DashDisclosureLine::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    setExpanded(open);
    const double target = open ? 180.0 : 0.0;
    const int duration = int(design::DashMotion::of(std::chrono::milliseconds(220)).count());
    if (duration == 0 || !isVisible()) {
        if (m_turning)
            m_turning->stop();
        m_turn = target;
        update();
        return;
    }
    if (!m_turning) {
        m_turning = new QVariantAnimation(this);
        m_turning->setEasingCurve(design::DashMotion::standardCurve());
        connect(m_turning, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_turn = value.toDouble();
            update();
        });
    }
    m_turning->stop();
    m_turning->setDuration(duration);
    m_turning->setStartValue(m_turn);
    m_turning->setEndValue(target);
    m_turning->start();
}

QSize DashDisclosureLine::sizeHint() const
{
    const QFontMetricsF metrics(design::DashType::bodyMedium().font());
    const double width
        = kChevronSize + kChevronGap + std::ceil(metrics.horizontalAdvance(m_label)) + 2;
    return {int(std::ceil(width)), design::VeltoSize::touch};
}

QSize DashDisclosureLine::minimumSizeHint() const
{
    return {int(kChevronSize + kChevronGap), design::VeltoSize::touch};
}

void DashDisclosureLine::paintFace(QPainter &painter, const QRectF &rect,
                                   const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    const QColor ink = state.highlighted() || state.focused ? c.text : c.textMuted;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const double chevronX = rightToLeft ? rect.right() - kChevronSize : rect.left();
    const QRectF chevron(chevronX, rect.center().y() - kChevronSize / 2, kChevronSize,
                         kChevronSize);
    painter.save();
    painter.translate(chevron.center());
    painter.rotate(m_turn);
    painter.translate(-chevron.center());
    design::paintVeltoIcon(painter, chevron, QStringLiteral("chevron-down"), ink, c.surface,
                           rightToLeft);
    painter.restore();
    const QRectF text = rightToLeft
                            ? QRectF(rect.left(), rect.top(),
                                     rect.width() - kChevronSize - kChevronGap, rect.height())
                            : QRectF(rect.left() + kChevronSize + kChevronGap, rect.top(),
                                     rect.width() - kChevronSize - kChevronGap, rect.height());
    const QFont font = design::DashType::bodyMedium().font();
    painter.setFont(font);
    painter.setPen(ink);
    const QString shown = QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, text.width());
    painter.drawText(text, int(Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft)),
                     shown);
    dashFocusRing(painter, rect, state, 8, c);
}

} // namespace velto::kit
