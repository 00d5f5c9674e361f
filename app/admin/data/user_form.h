// The user dialog's form: the name (trimmed, required), role, phone, PIN, e-mail and password,
// and, when editing, whether the account is active. A till role needs a PIN when created and an
// e-mail only with a password; any other role needs an e-mail, and a password when created. An
// empty PIN or password leaves the stored one; an empty e-mail or phone clears it. The labels
// and hints of the credentials follow the role; a new account goes to `org` unless the form
// picks its organisation (`chooseOrg`), and joins `branch` when one is given (a branch manager
// sees and manages only the people of their branches).
#pragma once

#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <optional>

namespace velto::admin {

namespace userKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> role{"role"};
inline constexpr state::FormKey<QString> phone{"phone"};
inline constexpr state::FormKey<QString> pin{"pin"};
inline constexpr state::FormKey<QString> email{"email"};
inline constexpr state::FormKey<QString> password{"password"};
inline constexpr state::FormKey<QString> org_id{"org_id"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
} // namespace userKeys

[[nodiscard]] state::FormSpec userForm(bool creating, bool chooseOrg = false,
                                       const std::optional<QString> &org = std::nullopt,
                                       const std::optional<QString> &branch = std::nullopt);

} // namespace velto::admin
