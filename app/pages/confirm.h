// Asking before an action: the kit's confirmation, and the action run only when the user confirms
// while the page that asked still stands.
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace velto::pages {

void confirmThen(QWidget *page, const QString &title, const QString &description,
                 const QString &confirmLabel, const QString &cancelLabel, bool destructive,
                 std::function<void()> confirmed);

// The question a routed page's leave guard (shell::DashLeaveGuard) asks before unsaved edits are
// dropped: true when the user chose to leave; true at once when the page has gone.
QCoro::Task<bool> confirmLeaving(QPointer<QWidget> page, QString title, QString description,
                                 QString leaveLabel, QString stayLabel);

} // namespace velto::pages
