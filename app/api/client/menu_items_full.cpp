#include "api/client/menu_items_full.h"

#include "api/answer.h"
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

void readFullMenuItems(const ApiResponse &response,
                       const std::function<void(const boost::json::object &)> &read)
{
    if (response.body.isEmpty())
        return;
    // As every answer of the client: the tree in one block dropped whole.
    AnswerArena arena(response);
    boost::system::error_code error;
    // Made in the arena in place: assigned to a value of other storage it would be copied out.
    const boost::json::value json = boost::json::parse(
        std::string_view(response.body.constData(), std::size_t(response.body.size())), error,
        arena.storage());
    if (error || !json.is_array())
        throw ApiException(response.status, QStringLiteral("decode"),
                           QStringLiteral("Unexpected server data for list_menu_items."));
    for (const boost::json::value &entry : json.get_array()) {
        if (entry.is_object())
            read(entry.get_object());
    }
}

QList<MenuItemFull> fullMenuItemsOfAnswer(const ApiResponse &response)
{
    QList<MenuItemFull> items;
    readFullMenuItems(response, [&items](const boost::json::object &entry) {
        items.push_back(readModel<MenuItemFull>(entry));
    });
    return items;
}

} // namespace velto::api
