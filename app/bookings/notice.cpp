/*
 * Lays out and paints the boxed notice: the constructor places an icon column beside the title and
 * the optional body, and paintEvent() draws the rounded box behind them. Only the warning tone
 * changes the colours; the other tones share the plain text and border ones.
 */
#include "bookings/notice.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::bookings {

BookingNotice::BookingNotice(const QString &icon, const QString &title, QWidget *body,
                             design::DashTone tone, QWidget *parent)
    : QWidget(parent)
    , m_tone(tone)
{
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    // Picked once, here, and kept for iconColor(); borderColor() reads the theme on each call
    // instead.
    m_iconColor = tone == design::DashTone::Warning
                      ? design::DashToneColors::foreground(design::DashTone::Warning, colors)
                      : colors.text;
    auto *mark = new design::VeltoIcon(icon, 16);
    mark->setColor(m_iconColor);
    // Two pixels lower than the title.
    auto *iconBox = new QVBoxLayout;
    iconBox->setContentsMargins(0, 2, 0, 0);
    iconBox->addWidget(mark);
    // Takes the spare height, so the icon stays at the top when the texts run over several lines.
    iconBox->addStretch(1);
    row->addLayout(iconBox);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *heading = new QLabel(title);
    heading->setFont(design::DashType::bodyMedium().font());
    heading->setWordWrap(true);
    texts->addWidget(heading);
    if (body)
        texts->addWidget(body);
    row->addLayout(texts, 1);
}

QColor BookingNotice::borderColor() const
{
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    return m_tone == design::DashTone::Warning ? design::withAlpha(colors.warning, 0.5)
                                               : colors.border;
}

void BookingNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(design::VeltoTheme::of(this).colors().surface);
    // The 1 px pen is centred on its path, so the path is drawn in by half a pixel: in a notice
    // 100 wide it runs from 0.5 to 99.5, and the stroke fills 0 to 100 unclipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace velto::bookings
