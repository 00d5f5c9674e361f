// The category dialog's form: the name in both languages (the English one required) and whether
// the category is active.
#pragma once

#include "state/forms/form_spec.h"

namespace velto::menu {

[[nodiscard]] state::FormSpec categoryForm();

} // namespace velto::menu
