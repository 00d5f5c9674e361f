// The organisation's menu items with every size, read by hand on the transport (the typed client
// has no operation for "full"): the request and the reading of its answer.
#pragma once

#include "api/client/menu_items.h"
#include "api/request.h"

#include <boost/json/object.hpp>

#include <QList>
#include <QString>

#include <functional>

namespace velto::api {

// GET "/menu-items" with "org_id" and "full" = "true".
[[nodiscard]] ApiRequest fullMenuItemsRequest(const QString &orgId);
// Hands each object of the answer's list to `read`, in order; other entries are passed over, an
// empty body holds none, and anything but a list fails with "decode". The answer is parsed into
// its arena: `read` copies out what it keeps.
void readFullMenuItems(const ApiResponse &response,
                       const std::function<void(const boost::json::object &)> &read);
// Objects only, as whole items.
[[nodiscard]] QList<MenuItemFull> fullMenuItemsOfAnswer(const ApiResponse &response);

} // namespace velto::api
