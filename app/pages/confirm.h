// Asking before an action: the kit's confirmation, and the action run only when the user confirms
// while the page that asked still stands.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velto::pages {

void confirmThen(QWidget *page, const QString &title, const QString &description,
                 const QString &confirmLabel, const QString &cancelLabel, bool destructive,
                 std::function<void()> confirmed);

} // namespace velto::pages
