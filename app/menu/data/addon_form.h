// The add-on dialog's form: the names in both languages, the add-on group (chosen for a new
// add-on, shown but fixed for an edited one), the default price and whether it is active.
#pragma once

#include "menu/data/addon_writes.h"

#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

namespace velto::menu {

namespace addonKeys {
inline constexpr state::FormKey<QString> group{"group"};
inline constexpr state::FormKey<QString> price{"price"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
} // namespace addonKeys

[[nodiscard]] state::FormSpec addonForm(bool editing);
// The stored add-on as the form reads it, with the group it is in.
[[nodiscard]] boost::json::object addonRecord(const api::AddonItem &addon, const QString &groupId);
// What the save sends, from the form's values.
[[nodiscard]] AddonDraft addonDraftOf(const state::FormDraft &form,
                                      const std::optional<api::AddonItem> &stored);

} // namespace velto::menu
