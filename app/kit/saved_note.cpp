/*
 * Builds a one-line notice out of an icon, a wrapping text and an optional retry button, and keeps
 * one such notice in a caller's layout. The slot compares the new text with the last one it was
 * given and, when they differ, replaces the whole widget instead of editing it. The retry label
 * and callback are therefore taken up together with a new text.
 */
#include "kit/saved_note.h"

#include "kit/buttons.h"
#include "kit/icon.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace velto::kit {

DashSavedNote::DashSavedNote(const QString &text, const QString &retryLabel,
                             std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashSavedNote"));
    setAccessibleName(text);
    setAccessibleDescription(QStringLiteral("live"));
    // The colours are read once, here, and put into the icon and the palette.
    const auto &colors = design::VeltoColors::of(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *glyph = new DashIcon(QStringLiteral("history"), 14, this);
    glyph->setColor(colors.warning);
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("DashSavedNote-text"));
    // Markup characters in the text show as typed.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(design::DashType::small().font());
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, colors.textMuted);
    m_text->setPalette(palette);
    row->addWidget(m_text, 1);
    // An empty callback makes no button, and retryButton() then returns null.
    if (onRetry) {
        m_retry = new DashButton(retryLabel, this);
        m_retry->setObjectName(QStringLiteral("DashSavedNote-retry"));
        m_retry->setVariant(DashButtonVariant::Ghost);
        m_retry->setButtonSize(DashButtonSize::Compact);
        m_retry->setIcon(QStringLiteral("rotate-cw"));
        m_retry->setAction(std::move(onRetry));
        row->addWidget(m_retry, 0, Qt::AlignVCenter);
    }
}

QString DashSavedNote::text() const
{
    return m_text->text();
}

bool DashSavedNoteSlot::set(QBoxLayout *layout, int index, QWidget *parent,
                            const std::optional<QString> &text, const QString &retryLabel,
                            std::function<void()> onRetry)
{
    // Two empty optionals compare equal, so clearing a slot that holds no text also returns false.
    if (text == m_text)
        return false;
    m_text = text;
    // Hidden at once but deleted from the event loop, since this call may come from the old note's
    // own retry button.
    if (m_note) {
        m_note->hide();
        m_note->deleteLater();
    }
    m_note = nullptr;
    if (!text)
        return true;
    m_note = new DashSavedNote(*text, retryLabel, std::move(onRetry), parent);
    layout->insertWidget(index, m_note);
    return true;
}

} // namespace velto::kit
