/*
 * Draws word-wrapped plain text on a rounded, filled background. The tone constructor delegates to
 * the plain one and then recolours the finished label; the tone it stores is what paintEvent reads
 * later to pick the fill.
 */
#include "settings/setup_note.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/foundation/styled_label.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velto::settings {

SetupNote::SetupNote(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    m_label = kit::styledLabel(text, design::DashType::body(), c.textMuted, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    kit::dashKeepAtStart(m_label);
    column->addWidget(m_label);
}

SetupNote::SetupNote(const QString &text, design::DashTone tone, QWidget *parent)
    : SetupNote(text, parent)
{
    m_tone = tone;
    // Works on a copy of the label's palette and replaces only WindowText, so the other roles stay
    // as the first constructor left them.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, design::DashToneColors::foreground(
                                               tone, design::VeltoTheme::of(parent).colors()));
    m_label->setPalette(palette);
}

void SetupNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    // An empty m_tone means the note came from the plain constructor.
    painter.fillPath(shape, m_tone ? design::DashToneColors::soft(*m_tone, c)
                                   : design::withAlpha(c.surface, 0.6));
}

} // namespace velto::settings
