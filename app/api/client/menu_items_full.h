// The organisation's menu items with every size, read by hand on the transport (the typed client
// has no operation for "full"): the request and the reading of its answer.
#pragma once

#include "api/client/menu_items.h"
#include "api/request.h"

#include <QList>
#include <QString>

namespace velto::api {

// GET "/menu-items" with "org_id" and "full" = "true".
[[nodiscard]] ApiRequest fullMenuItemsRequest(const QString &orgId);
// Objects only; an empty body is no item; anything but a list fails with "decode".
[[nodiscard]] QList<MenuItemFull> fullMenuItemsOfAnswer(const ApiResponse &response);

} // namespace velto::api
