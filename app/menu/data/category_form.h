// The category dialog's form: the name in both languages (the English one required) and whether
// the category is active.
#pragma once

#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

namespace velto::menu {

namespace categoryKeys {
inline constexpr state::FormKey<QStringList> name{"name"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
} // namespace categoryKeys

// A menu record's names: "name" and the Arabic of "name_translations", the English one required
// and both held to the menu's name length. Shared by the menu's dialogs, in which the two stand
// side by side from 512 of the field's own width (a 512 dialog stacks them at any window).
[[nodiscard]] state::FormField menuNamesField();

[[nodiscard]] state::FormSpec categoryForm();

} // namespace velto::menu
