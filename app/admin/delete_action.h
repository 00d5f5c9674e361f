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

} // namespace velto::admin
