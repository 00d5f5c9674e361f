// The staff drinks pool's settings for the organisation or one branch: the read and what a write
// makes stale, the declared form (the switch, the daily allowance and the eligible items in the
// order chosen), its checks and the body the service takes.
#pragma once

#include "state/data/stale_paths.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include "api/client/menu_items_full.h"
#include "api/client/staff_pool.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>
#include <vector>

namespace velto::settings {

namespace staffPoolKeys {
inline constexpr state::FormKey<bool> enabled{"enabled"};
inline constexpr state::FormKey<QString> daily_allowance{"daily_allowance"};
inline constexpr state::FormKey<QVariantList> eligible_item_ids{"eligible_item_ids"};
} // namespace staffPoolKeys

// Per branch id; the empty text is the organisation's own settings.
extern const platform::Family<platform::FutureProvider<api::StaffPoolSettings>, QString>
    staffPoolSettingsProvider;

namespace stale {
[[nodiscard]] state::StalePaths staffPool();
} // namespace stale

// Digits only (any script), one or more, at most 1000.
[[nodiscard]] bool allowanceOk(const QString &typed);
// Switched off, or on with no eligible item: nobody gets a staff drink.
[[nodiscard]] bool poolIsOff(bool enabled, const QStringList &itemIds);

// "enabled" (off when unset), "daily_allowance" (0 when unset) and "eligible_item_ids".
[[nodiscard]] state::FormSpec staffPoolForm();
// The form's body for the branch (none: the organisation, sent as null): the allowance as a
// whole number and each item once, in the order chosen.
[[nodiscard]] api::StaffPoolSettings staffPoolWrite(const boost::json::object &body,
                                                    const std::optional<QString> &branchId,
                                                    const QString &orgId);

struct StaffPoolItem
{
    QString id;
    QString name;
};
// The menu items in the service's order, named in the language.
[[nodiscard]] std::vector<StaffPoolItem> staffPoolItems(const QList<api::MenuOptionItem> &items,
                                                        const QString &language);
// The chip's text: the item's name, or its id once it is off the menu.
[[nodiscard]] QString staffPoolItemName(const std::vector<StaffPoolItem> &items, const QString &id);
// The id taken out when chosen, else added at the end.
[[nodiscard]] QStringList toggledItem(const QStringList &ids, const QString &id);

} // namespace velto::settings
