// Asking before an action: the kit's confirmation, and the action run only when the user confirms
// while the page that asked still stands.
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace velto::platform {
class ProviderContainer;
}

namespace velto::pages {

void confirmThen(QWidget *page, const QString &title, const QString &description,
                 const QString &confirmLabel, const QString &cancelLabel, bool destructive,
                 std::function<void()> confirmed);

// The question a routed page's leave guard (shell::DashLeaveGuard) asks before unsaved edits are
// dropped: true when the user chose to leave; true at once when the page has gone.
QCoro::Task<bool> confirmLeaving(QPointer<QWidget> page, QString title, QString description,
                                 QString leaveLabel, QString stayLabel);

// That question for `page` as a leave guard takes it, in the language the page's container holds
// when it is asked; the form's title and body unless the page names its own.
std::function<QCoro::Task<bool>()>
leavingQuestion(QWidget *page, platform::ProviderContainer &container,
                QString titleKey = QStringLiteral("common.forms.leaveTitle"),
                QString bodyKey = QStringLiteral("common.forms.leaveBody"));

} // namespace velto::pages
