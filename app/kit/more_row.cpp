/*
 * Paints one muted line of text, shortened with an ellipsis when the row is narrower than the
 * words need.
 */
#include "kit/more_row.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QFontMetrics>
#include <QPainter>

namespace velto::kit {

DashMoreRow::DashMoreRow(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("DashMoreRow"));
    setAccessibleName(text);
    setFont(design::DashType::small().font());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize DashMoreRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The 24 is the inset of 12 on each side that paintEvent() takes off, so the two change
    // together: words 100 wide ask for 124, which leaves them their 100.
    return {metrics.horizontalAdvance(m_text) + 24, metrics.height() + 16};
}

void DashMoreRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(design::VeltoColors::of(this).textMuted);
    const QRect box = rect().adjusted(12, 0, -12, 0);
    const Qt::Alignment leading
        = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(box, int(Qt::AlignVCenter | leading),
                     QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, box.width()));
}

} // namespace velto::kit
