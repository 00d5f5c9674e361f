// The items page's writes: inline edits of an item, a category or an add-on, deletes, an item's
// duplicate (which always starts inactive), and menu items created from pasted rows four at a
// time. Each ends with the catalogue's refresh.
#pragma once

#include "menu/data/items_data.h"

#include "api/client/menu_groups.h"
#include "api/client/menu_overrides.h"

#include "platform/provider_container.h"

#include <boost/json/object.hpp>

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::state {
class WriteKeys;
} // namespace velto::state

namespace velto::menu {

// The longest name a menu item, add-on or category takes (a 5,000-character one squeezed the
// studio header's buttons to nothing).
inline constexpr int kMenuNameLength = 120;
// Why an inline edit's name may not go out ("common.requiredField", "common.atMostChars"); none
// when it may, or when the edit holds no name.
[[nodiscard]] std::optional<QString> inlineNameProblem(const QVariantMap &changes);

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
// Creates an item per row, each under the key `keys` holds for its body, so a row sent again as it
// was is made once; a row whose category matches none fails without a request.
[[nodiscard]] QCoro::Task<BulkOutcome<PastedRow>>
createPastedItems(platform::ProviderContainer &container, QString orgId,
                  QList<api::Category> categories, QList<PastedRow> rows,
                  std::shared_ptr<state::WriteKeys> keys);

} // namespace velto::menu

namespace velto::menu {

// What the category dialog stores from its form's body ("name", "is_active" and
// "name_translations" {"ar"} when an Arabic name was typed): a new category, or the changes to
// one. An edit sends the name only when it changed; an Arabic change goes as a patch without the
// name (the service ignores the translations beside a name), carrying the stored translations
// with "ar" set or removed, after the name's patch (through `second`, a request of its own) when
// both changed. A new category saved inactive is made, told to `created`, then switched off
// (the create takes no active flag); a retry after that goes on as an edit of the made one.
[[nodiscard]] QCoro::Task<api::Category>
saveMenuCategory(std::shared_ptr<api::DashboardApi> api, std::shared_ptr<api::DashboardApi> second,
                 QString orgId, std::optional<api::Category> stored, boost::json::object body,
                 std::function<void(const api::Category &)> created = {});

} // namespace velto::menu

namespace velto::menu {

// A branch-scope override row: "price" and "is_available" always sent (null included) when
// `write`, else only with a value.
[[nodiscard]] api::PriceOverrideRequest
branchRow(const QString &branchId, const QString &targetType, const QString &targetId,
          std::optional<bool> available = std::nullopt,
          std::optional<api::Piastres> price = std::nullopt, bool write = false);
// Switches an item on or off in a branch size by size: off keeps each size's branch price; on
// keeps a branch price with the availability cleared and drops an override without one.
[[nodiscard]] QCoro::Task<> switchItemInBranch(platform::ProviderContainer &container,
                                               QString branchId, QString itemId, bool on);
// Switches an add-on on or off in a branch, keeping its branch price.
[[nodiscard]] QCoro::Task<> switchAddonInBranch(platform::ProviderContainer &container,
                                                QString branchId, QString addonId,
                                                std::optional<api::Piastres> price, bool on);

} // namespace velto::menu
