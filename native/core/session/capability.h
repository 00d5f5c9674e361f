// What the signed-in person may do: the capability check over the session's grants, its legacy
// permissions or its legacy role, and the terminal role (teller, waiter or kitchen) that rests on
// it. Defined in session_lifecycle.cpp. Pure; any thread.
#pragma once

#include "core/session/state.h"

#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

enum class LegacyRole { org_admin = 0, branch_manager = 1, teller = 2, waiter = 3, kitchen = 4 };

// The five legacy roles by their exact names; "super_admin" and every other text give none.
std::optional<LegacyRole> legacy_role_parse(std::string_view text);
// A key outside the catalogue is refused; then the grants decide when the session has them,
// else the capability's legacy permission, else (permissions loaded) its legacy role set.
bool session_has_capability(const SessionState &session, std::string_view key);
// "teller", "waiter" or "kitchen".
std::string session_terminal_role(const SessionState &session);

} // namespace velto::core
