// The combo editor's live price check: the key that names one request (the priced part of the
// draft and the branch), the cached answer per key, and the text of each warning the service
// gives.
#pragma once

#include "api/client/menu_combos.h"

#include "platform/provider_async.h"

#include <QString>

#include <boost/json/object.hpp>

#include <functional>
#include <optional>

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::offers {

// The body with "branch_id" set (null without a branch), as compact JSON: edits that leave the
// priced part alone keep the key, and with it the answer already held.
[[nodiscard]] QString comboEconomicsKey(const boost::json::object &body,
                                        const std::optional<QString> &branchId);

// POST "/combos/economics" with the request the key names; reloads when "/combos/economics", a
// prefix of it or "/menu-items" is announced.
extern const platform::Family<platform::FutureProvider<api::ComboEconomics>, QString>
    comboEconomicsProvider;

using ComboNameLookup = std::function<std::optional<QString>(const QString &id)>;

[[nodiscard]] QString comboWarningText(const state::Translator &t, const state::DashFormat &format,
                                       const api::ComboWarning &warning,
                                       const ComboNameLookup &itemName,
                                       const ComboNameLookup &slotName);

} // namespace velto::offers
