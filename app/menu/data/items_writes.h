// The items page's writes: inline edits of an item, a category or an add-on, deletes, an item's
// duplicate (which always starts inactive), and menu items created from pasted rows four at a
// time. Each ends with the catalogue's refresh.
#pragma once

#include "menu/data/items_data.h"

#include "api/client/menu_groups.h"

#include "platform/provider_container.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

namespace velto::menu {

// One field of a card as the grid commits it: {"name"}, {"category_id"}, {"is_active"}, ...
[[nodiscard]] QCoro::Task<> commitItem(platform::ProviderContainer &container, QString id,
                                       QVariantMap changes);
[[nodiscard]] QCoro::Task<> commitCategory(platform::ProviderContainer &container, QString id,
                                           QVariantMap changes);
[[nodiscard]] QCoro::Task<> commitAddon(platform::ProviderContainer &container, QString id,
                                        QVariantMap changes);
[[nodiscard]] QCoro::Task<> deleteMenuItem(platform::ProviderContainer &container, QString id);
[[nodiscard]] QCoro::Task<> deleteAddon(platform::ProviderContainer &container, QString id);
[[nodiscard]] QCoro::Task<> deleteMenuCategory(platform::ProviderContainer &container, QString id);
// Copies the item and switches the copy off; answers the copy's id.
[[nodiscard]] QCoro::Task<QString> duplicateMenuItem(platform::ProviderContainer &container,
                                                     QString id);
// Creates an item per row; a row whose category matches none fails without a request.
[[nodiscard]] QCoro::Task<BulkOutcome<PastedRow>>
createPastedItems(platform::ProviderContainer &container, QString orgId,
                  QList<api::Category> categories, QList<PastedRow> rows);

} // namespace velto::menu

namespace velto::menu {

// What the category dialog stores: a new category, or the changes to one. The name goes only
// when it changed; an Arabic change goes as a patch without the name (the service ignores the
// translations beside a name), carrying the stored translations with "ar" set or removed, after
// the name's patch when both changed.
[[nodiscard]] QCoro::Task<api::Category>
saveMenuCategory(platform::ProviderContainer &container, QString orgId,
                 std::optional<api::Category> stored, QString name, QString nameAr, bool active);

} // namespace velto::menu
