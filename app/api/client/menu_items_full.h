// The organisation's menu items with every size, read by hand on the transport (the typed client
// has no operation for "full"): the request, the reading of its answer, and the slim record of an
// item that the pickers and the studio's meal link read.
#pragma once

#include "api/client/menu_items.h"
#include "api/client/model.h"
#include "api/request.h"

#include <boost/json/object.hpp>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velto::api {

// The part of a full menu item answer the pickers read: the list answer holds each item's recipes,
// add-on slots, steps and times too, which nothing here shows and so nothing decodes.
struct MenuOptionSize
{
    bool isActive = false;
    QString label;
    Piastres priceOverride;
    VELTO_API_MODEL(MenuOptionSize)
};

// What a picker reads of a name's translations: the Arabic entry when it is text (even empty).
struct ArabicEntry
{
    std::optional<QString> text;
};

struct MenuOptionItem
{
    std::optional<QList<MenuOptionSize>> allSizes;
    Piastres basePrice;
    std::optional<QString> categoryId;
    std::optional<ApiDateTime> deletedAt;
    QString id;
    bool isActive = false;
    std::optional<QString> kind;
    QString name;
    ArabicEntry nameTranslations;
    QList<MenuOptionSize> sizes;
    VELTO_API_MODEL(MenuOptionItem)
};

// GET "/menu-items" with "org_id" and "full" = "true".
[[nodiscard]] ApiRequest fullMenuItemsRequest(const QString &orgId);
// Hands each object of the answer's list to `read`, in order; other entries are passed over, an
// empty body holds none, and anything but a list fails with "decode". The answer is parsed into
// its arena: `read` copies out what it keeps.
void readFullMenuItems(const ApiResponse &response,
                       const std::function<void(const boost::json::object &)> &read);
// Objects only, as slim records.
[[nodiscard]] QList<MenuOptionItem> menuOptionItemsOfAnswer(const ApiResponse &response);

} // namespace velto::api
