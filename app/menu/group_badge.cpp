/*
 * Paints a short text centred in a pill and gives the widget the size that text needs. The setters
 * do nothing when the value is unchanged. A new text asks for layout as well as a repaint, because
 * the width follows it; a new variant changes colours alone. The colours are looked up in the
 * theme at each paint.
 */
#include "menu/group_badge.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace velto::menu {

namespace {

constexpr double kPadX = 8;
constexpr double kHeight = 22;

} // namespace

GroupBadge::GroupBadge(const QString &text, GroupBadgeVariant variant, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_variant(variant)
{
    // Fixed both ways, so a layout gives the pill its hinted size and does not stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void GroupBadge::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void GroupBadge::setVariant(GroupBadgeVariant variant)
{
    if (variant == m_variant)
        return;
    m_variant = variant;
    update();
}

QSize GroupBadge::sizeHint() const
{
    const QFontMetricsF metrics(design::DashType::small().font());
    // Rounded up so that the text is not cut: an advance of 40.3 gives 40.3 + 16 + 2 = 58.3, so 59
    // wide.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 2 * kPadX + 2)), int(kHeight));
}

void GroupBadge::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path; the half-pixel inset keeps the whole stroke inside
    // the widget. At a height of 22 the box is 21 and the radius 10.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    QColor text = colors.text;
    switch (m_variant) {
    case GroupBadgeVariant::Outline:
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        break;
    case GroupBadgeVariant::Secondary:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.surfaceMuted);
        text = colors.textMuted;
        break;
    case GroupBadgeVariant::Filled:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.accent);
        text = colors.onAccent;
        break;
    }
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(design::DashType::small().font());
    painter.setPen(text);
    // The text reads in the widget's direction ("6 خيارات" with its figure first in Arabic).
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(layoutDirection());
    painter.drawText(box, m_text, option);
}

} // namespace velto::menu
