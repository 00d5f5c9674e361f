// The menu pages' save bar: the kit's, worded by the page with the count of edits, shown while
// there are edits and disabled while a save runs.
#pragma once

#include "kit/save_bar.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace velto::menu {

class MenuUnsavedBar : public kit::DashSaveBar
{
public:
    MenuUnsavedBar(const QString &discardLabel, const QString &saveLabel,
                   std::function<void()> onDiscard, std::function<void()> onSave, QWidget *page);

    void setMessage(const QString &message);
    void setSaving(bool saving);

private:
    QString m_text;
    bool m_saving = false;
};

} // namespace velto::menu
