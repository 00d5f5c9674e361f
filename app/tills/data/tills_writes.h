// The tills area's writes outside its form dialogs (which save through the form host with the
// same stale paths): each sends its request and, once the service has taken it, announces
// "/tills" and "/reports" so every live till query reloads. The container is read before the
// request goes out, never after, so a page that went meanwhile costs nothing.
#pragma once

#include "api/client/tills.h"

#include "platform/provider_container.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace velto::tills {

// A key of its own makes a retried force-close one.
[[nodiscard]] QCoro::Task<> forceCloseTill(platform::ProviderContainer &container, QString tillId);
[[nodiscard]] QCoro::Task<> deleteTill(platform::ProviderContainer &container, QString tillId);

} // namespace velto::tills
