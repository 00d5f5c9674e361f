/*
 * Draws a pill with a label and, unless it is plain, a glyph in a circle at its end. Two flags,
 * kept and plain, choose the fill, the text style and the glyph; the setters change them and ask
 * for a repaint. Measuring and painting both take the room after the words from endRoom(), so the
 * width that sizeHint() asks for is the width paintFace() lays out.
 */
#include "kit/override_chip.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velto::kit {

namespace {

using design::DashType;
using design::VeltoSize;
using design::VeltoSpace;

// The end glyph in a circle of its own, tinted while the chip is under the pointer.
constexpr int kIconCircle = 20;
constexpr int kIconGlyph = 12;

// What stands after the words: the padding, or the gap, the circle and half the padding.
double endRoom(bool plain)
{
    // paintFace() centres the circle half the padding plus half the circle in from the end edge,
    // so what is left between the words and the circle is exactly xs.
    return plain ? VeltoSpace::mdPlus : VeltoSpace::xs + kIconCircle + VeltoSpace::mdPlus / 2.0;
}

} // namespace

DashOverrideChip::DashOverrideChip(const QString &label, bool kept, QWidget *parent)
    : DashPressable(parent)
    , m_label(label)
    , m_kept(kept)
{
    setFixedHeight(VeltoSize::touch);
    setSemanticLabel(label);
    setPressScale(true);
}

void DashOverrideChip::setKept(bool kept)
{
    // A repaint is enough: both glyphs stand in the same circle, so the width does not depend on
    // this flag.
    m_kept = kept;
    update();
}

void DashOverrideChip::setPlain(bool plain)
{
    m_plain = plain;
    setPressEnabled(!plain);
    // The circle's room comes or goes with the flag, so the layout has to ask sizeHint() again.
    updateGeometry();
    update();
}

QString DashOverrideChip::endIcon() const
{
    if (m_plain)
        return {};
    return m_kept ? QStringLiteral("x") : QStringLiteral("rotate-ccw");
}

QSize DashOverrideChip::sizeHint() const
{
    const QFontMetricsF metrics(DashType::smallMedium().font());
    const double width = VeltoSpace::mdPlus + metrics.horizontalAdvance(m_label) + endRoom(m_plain);
    // Rounded up, as a plain cast would cut the fraction: 83.2 gives 84, where 83 would leave the
    // label short of its own advance.
    return QSize(int(std::ceil(width)), VeltoSize::touch);
}

void DashOverrideChip::paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    const QRectF pill(rect.left(), rect.center().y() - VeltoSize::chip / 2.0, rect.width(),
                      VeltoSize::chip);
    const double radius = pill.height() / 2;
    // Kept: filled; marked to go back, or plain: outlined.
    const bool filled = m_kept || m_plain;
    painter.setPen(QPen(filled ? c.divider : c.border, 1));
    painter.setBrush(filled ? c.surfaceMuted : c.surface);
    // Half a pixel in on each side keeps the 1 wide outline inside the pill instead of straddling
    // its edge.
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    dashFocusRing(painter, pill, state, radius, c);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int pad = VeltoSpace::mdPlus;
    QFont font = DashType::smallMedium().font();
    font.setStrikeOut(!m_kept && !m_plain);
    painter.setFont(font);
    painter.setPen(m_kept || m_plain ? c.text : c.textMuted);
    const double textWidth = pill.width() - pad - endRoom(m_plain);
    const QRectF text(rtl ? pill.right() - pad - textWidth : pill.left() + pad, pill.top(),
                      textWidth, pill.height());
    painter.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), m_label);
    if (m_plain)
        return;
    // At the end of the reading line: the right in English, the left in Arabic.
    const double cx = rtl ? pill.left() + pad / 2.0 + kIconCircle / 2.0
                          : pill.right() - pad / 2.0 - kIconCircle / 2.0;
    const QRectF circle(cx - kIconCircle / 2.0, pill.center().y() - kIconCircle / 2.0, kIconCircle,
                        kIconCircle);
    if (state.highlighted()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.inkSoft);
        painter.drawEllipse(circle);
    }
    design::paintVeltoIcon(
        painter,
        QRectF(cx - kIconGlyph / 2.0, pill.center().y() - kIconGlyph / 2.0, kIconGlyph, kIconGlyph),
        endIcon(), m_kept ? c.text : c.textMuted, c.surface, rtl);
}

} // namespace velto::kit
