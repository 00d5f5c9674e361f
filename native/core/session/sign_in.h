// The dashboard's e-mail sign-in: the login body and its checks and the login answer read
// strictly. Pure helpers; any thread.
#pragma once

#include "core/error.h"
#include "core/session/state.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velto::core {

// The JSON body of "POST /auth/login" for the e-mail form: e-mail and password trimmed of
// Unicode white space and required; the organisation left out when absent or empty, else a UUID
// as given (not trimmed).
CoreResult<std::string> login_request_build(const std::string &email, const std::string &password,
                                            const std::optional<std::string> &org_id);
// The same body for the PIN form: the name left out when blank, the PIN required, the branch
// required and a UUID; each trimmed. The dashboard signs in by e-mail and never sends it.
CoreResult<std::string> login_request_build_pin(const std::optional<std::string> &name,
                                                const std::optional<std::string> &pin,
                                                const std::optional<std::string> &branch_id);
// The session a login answer describes (no branch, online, permissions not loaded); Internal
// "decode: …" when the answer is not a login answer or carries more than white space after it.
CoreResult<SessionState> session_state_of_login(const std::vector<uint8_t> &body);

} // namespace velto::core
