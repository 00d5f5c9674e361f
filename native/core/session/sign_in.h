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
// Unicode white space and required; the organisation left out when blank, else a UUID.
CoreResult<std::string> login_request_build(const std::string &email, const std::string &password,
                                            const std::optional<std::string> &org_id);
// The session a login answer describes (no branch, online, permissions not loaded); Internal
// "decode: …" when the answer is not a login answer or carries more than white space after it.
CoreResult<SessionState> session_state_of_login(const std::vector<uint8_t> &body);

} // namespace velto::core
