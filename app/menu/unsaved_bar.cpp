/*
 * Holds the latest message and saving flag and passes both to setState on every change, so
 * updating one never resets the other.
 */
#include "menu/unsaved_bar.h"

namespace velto::menu {

MenuUnsavedBar::MenuUnsavedBar(const QString &discardLabel, const QString &saveLabel,
                               std::function<void()> onDiscard, std::function<void()> onSave,
                               QWidget *page)
    : kit::DashSaveBar(page, {{}, {}, {}, discardLabel, saveLabel}, std::move(onDiscard),
                       std::move(onSave))
{
    setObjectName(QStringLiteral("menu-unsaved-bar"));
}

void MenuUnsavedBar::setMessage(const QString &message)
{
    m_text = message;
    // A message that changes while a save runs leaves the bar in its saving state.
    setState(false, true, m_saving, m_text);
}

void MenuUnsavedBar::setSaving(bool saving)
{
    m_saving = saving;
    setState(false, true, m_saving, m_text);
}

} // namespace velto::menu
