// The role dialog's form: both names (trimmed, 1 to 80 characters), and, for a new role, the kind
// it behaves like and the role of that kind it starts from ("none": the kind's defaults, sent as
// null).
#pragma once

#include "state/forms/form_spec.h"

namespace velto::admin {

// The kinds a new role may behave like; never the owner.
[[nodiscard]] const QStringList &creatableRoleKinds();
[[nodiscard]] state::FormSpec roleForm(bool creating);

} // namespace velto::admin
