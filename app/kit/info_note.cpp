/*
 * Sets a glyph and a wrapping label in one row, the label taking the width left over, and keeps
 * the note's text only in that label, which both setText() and text() go to.
 */
#include "kit/info_note.h"

#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>

namespace velto::kit {

DashInfoNote::DashInfoNote(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *glyph = new DashIcon(QStringLiteral("info"), 14, this);
    glyph->setColor(colors.textMuted);
    // Level with the text's first line.
    row->addWidget(glyph, 0, Qt::AlignTop);
    m_text = wrappedStyledLabel(text, design::DashType::small(), colors.textMuted, this);
    // Characters such as < and & show as typed, where rich text would read them as markup.
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text, 1);
}

void DashInfoNote::setText(const QString &text)
{
    if (m_text->text() != text)
        m_text->setText(text);
}

QString DashInfoNote::text() const
{
    return m_text->text();
}

} // namespace velto::kit
