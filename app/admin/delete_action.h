// One delete from an administration list: the request, then one toast on the page that asked,
// if it is still there, with the refusal in the organisation's words or the success text.
#pragma once

#include "platform/provider_container.h"

#include <QCoroTask>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace velto::admin {

// `remove` starts the request; `successKey` is the toast's text key once it is done.
QCoro::Task<> runAdminDelete(QPointer<QWidget> page, platform::ProviderContainer *container,
                             std::function<QCoro::Task<>()> remove, QString successKey);

// The texts of a row's delete: the question naming the row, what it removes, the toast once done.
struct AdminDeleteTexts
{
    QString titleKey; // given the row as "name"
    QString descriptionKey;
    QString successKey;
};
// Asks before deleting the row named `name`, then runs the delete as above.
void confirmAdminDelete(QWidget *page, platform::ProviderContainer &container, const QString &name,
                        AdminDeleteTexts texts, std::function<QCoro::Task<>()> remove);

} // namespace velto::admin
