/*
 * Draws a pressable header line, a chevron with a label and optional extra text, and keeps its
 * spoken name and expanded state in step with what is drawn. The text setters store their string,
 * rebuild the spoken name, and ask for a new layout and a repaint. Opening runs an animation that
 * writes the chevron's angle, which paintFace reads on the next paint. sizeHint and paintFace use
 * the same fonts and gaps, so a change to one has to be made in the other.
 */
#include "kit/disclosure_line.h"

#include "design/icons.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velto::kit {

namespace {

constexpr double kChevronSize = 16;
constexpr double kChevronGap = 8;
constexpr double kLineGap = 2;

} // namespace

DashDisclosureLine::DashDisclosureLine(const QString &label, QWidget *parent)
    : DashPressable(parent)
    , m_label(label)
{
    setSemanticLabel(label);
    // Set here because setOpen returns early while the state is unchanged, so a line that stays
    // closed would not report itself as collapsed through it.
    setExpanded(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DashDisclosureLine::setLabel(const QString &label)
{
    m_label = label;
    speak();
    updateGeometry();
    update();
}

void DashDisclosureLine::setSubtitle(const QString &subtitle)
{
    m_subtitle = subtitle;
    speak();
    updateGeometry();
    update();
}

void DashDisclosureLine::setAfterLabel(const QString &after)
{
    m_after = after;
    speak();
    updateGeometry();
    update();
}

void DashDisclosureLine::speak()
{
    // With the label "Taxes", the after text "3" and the subtitle "None due", the name becomes
    // "Taxes 3. None due"; an empty piece drops out together with its separator.
    const QString line = m_after.isEmpty() ? m_label : m_label + u' ' + m_after;
    setSemanticLabel(m_subtitle.isEmpty() ? line : line + QStringLiteral(". ") + m_subtitle);
}

namespace {

// The label's line: the label, a space and the muted text after it.
double lineAdvance(const QFontMetricsF &metrics, const QString &label, const QString &after)
{
    // The space is measured as part of the after text, the same string paintFace draws.
    return metrics.horizontalAdvance(label)
           + (after.isEmpty() ? 0.0 : metrics.horizontalAdvance(u' ' + after));
}

} // namespace

void DashDisclosureLine::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    setExpanded(open);
    // Made on the first change of state, so a line that is not opened carries no animation. It is
    // a child of this line and goes with it.
    if (!m_turning) {
        m_turning = new QVariantAnimation(this);
        m_turning->setEasingCurve(design::DashMotion::standardCurve());
        connect(m_turning, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_turn = value.toDouble();
            update();
        });
    }
    // The current angle is handed over, not a fixed 0 or 180: a line closed again while at 70
    // degrees has 70 to turn back from, without a jump.
    dashEaseTo(*m_turning, m_turn, open ? 180.0 : 0.0, std::chrono::milliseconds(220), *this);
}

QSize DashDisclosureLine::sizeHint() const
{
    const QFontMetricsF metrics(design::DashType::bodyMedium().font());
    const QFontMetricsF small(design::DashType::small().font());
    // The wider of the two lines decides. A label line of 50.2 over a subtitle of 80.4 gives 16 +
    // 8 + 81 + 2 = 107.
    const double width = kChevronSize + kChevronGap
                         + std::ceil(std::max(lineAdvance(metrics, m_label, m_after),
                                              small.horizontalAdvance(m_subtitle)))
                         + 2;
    // With a subtitle the two lines stand in the line's height, padded as a touch row is.
    const int twoLines = m_subtitle.isEmpty()
                             ? 0
                             : int(std::ceil(metrics.height() + kLineGap + small.height()))
                                   + 2 * design::VeltoSpace::md;
    return {int(std::ceil(width)), std::max(design::VeltoSize::touch, twoLines)};
}

QSize DashDisclosureLine::minimumSizeHint() const
{
    // Leaves out the text, so a narrow parent can squeeze the line and the label is elided. The
    // fixed vertical policy still holds the height at sizeHint's, two lines included.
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
    // Moves the origin to the chevron's centre and back, so it turns in place; the restore below
    // keeps the text from turning with it.
    painter.translate(chevron.center());
    painter.rotate(m_turn);
    painter.translate(-chevron.center());
    design::paintVeltoIcon(painter, chevron, QStringLiteral("chevron-down"), ink, c.surface,
                           rightToLeft);
    painter.restore();
    // In a rect from 0 to 200 the text runs from 24 to 200 left to right, and from 0 to 176 right
    // to left, where the chevron takes 184 to 200.
    const QRectF text = rightToLeft
                            ? QRectF(rect.left(), rect.top(),
                                     rect.width() - kChevronSize - kChevronGap, rect.height())
                            : QRectF(rect.left() + kChevronSize + kChevronGap, rect.top(),
                                     rect.width() - kChevronSize - kChevronGap, rect.height());
    const QFont font = design::DashType::bodyMedium().font();
    const QFontMetricsF metrics(font);
    const int along = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter.setFont(font);
    painter.setPen(ink);
    const QString shown = metrics.elidedText(m_label, Qt::ElideRight, text.width());
    if (!m_after.isEmpty() && m_subtitle.isEmpty()) {
        // The label, then the muted text after it on the reading side.
        const double labelWidth = std::min(metrics.horizontalAdvance(shown), text.width());
        painter.drawText(text, int(Qt::AlignVCenter | along), shown);
        const QString after = u' ' + m_after;
        const double afterWidth = metrics.horizontalAdvance(after);
        // Placed against the label's drawn end. With text from 24 and a label 50 wide it starts at
        // 74; mirrored, with the text's right at 176 and an after text 20 wide, it spans 106 to
        // 126.
        const QRectF rest
            = rightToLeft ? QRectF(text.right() - labelWidth - afterWidth, text.top(), afterWidth,
                                   text.height())
                          : QRectF(text.left() + labelWidth, text.top(), afterWidth, text.height());
        painter.setPen(c.textMuted);
        painter.drawText(rest, int(Qt::AlignVCenter | along), after);
    } else if (m_subtitle.isEmpty()) {
        painter.drawText(text, int(Qt::AlignVCenter | along), shown);
    } else {
        const QFont smallFont = design::DashType::small().font();
        const QFontMetricsF small(smallFont);
        // Centres both lines as one block: around a centre of 30, heights of 18 and 14 with the
        // gap of 2 start at 13, and the subtitle at 33.
        const double top = rect.center().y() - (metrics.height() + kLineGap + small.height()) / 2.0;
        painter.drawText(QRectF(text.left(), top, text.width(), metrics.height()),
                         int(Qt::AlignVCenter | along), shown);
        painter.setFont(smallFont);
        painter.setPen(c.textMuted);
        painter.drawText(
            QRectF(text.left(), top + metrics.height() + kLineGap, text.width(), small.height()),
            int(Qt::AlignVCenter | along),
            small.elidedText(m_subtitle, Qt::ElideRight, text.width()));
    }
    dashFocusRing(painter, rect, state, 8, c);
}

} // namespace velto::kit
