// The role dialog's form: both names (trimmed, 1 to 80 characters), and, for a new role, the kind
// it behaves like and the role of that kind it starts from ("none": the kind's defaults, sent as
// null).
#pragma once

#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

namespace velto::admin {

namespace roleKeys {
inline constexpr state::FormKey<QString> kind{"kind"};
inline constexpr state::FormKey<QString> copy_from{"copy_from"};
} // namespace roleKeys

// The kinds a new role may behave like; never the owner.
[[nodiscard]] const QStringList &creatableRoleKinds();
[[nodiscard]] state::FormSpec roleForm(bool creating);

} // namespace velto::admin
