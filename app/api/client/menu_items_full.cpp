#include "api/client/menu_items_full.h"

#include "api/exception.h"

#include <boost/json/parse.hpp>

namespace velto::api {

ApiRequest fullMenuItemsRequest(const QString &orgId)
{
    ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = QStringLiteral("/menu-items");
    request.query
        = {{QStringLiteral("org_id"), {orgId}}, {QStringLiteral("full"), {QStringLiteral("true")}}};
    return request;
}

QList<MenuItemFull> fullMenuItemsOfAnswer(const ApiResponse &response)
{
    if (response.body.isEmpty())
        return {};
    boost::json::value json;
    try {
        json = boost::json::parse(
            std::string_view(response.body.constData(), std::size_t(response.body.size())));
    } catch (const std::exception &) {
        throw ApiException(response.status, QStringLiteral("decode"),
                           QStringLiteral("Unexpected server data for list_menu_items."));
    }
    if (!json.is_array())
        throw ApiException(response.status, QStringLiteral("decode"),
                           QStringLiteral("Unexpected server data for list_menu_items."));
    QList<MenuItemFull> items;
    for (const boost::json::value &entry : json.get_array()) {
        if (entry.is_object())
            items.push_back(readModel<MenuItemFull>(entry.get_object()));
    }
    return items;
}

} // namespace velto::api
