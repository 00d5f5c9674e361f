// Messages in the user's language for refused attendance, roster and payroll requests and for
// refused queued commands: the translation key from the service's code and details, the
// detail variables, placeholder filling and the fallbacks to the server's own text. Pure
// functions of their arguments (the Core overloads read its locale once); any thread.
#pragma once

#include "core/error.h"
#include "core/outbox/detail_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

class Core;

// The detail variables of a message, sorted by name in byte order.
using DetailVars = std::vector<DetailVar>;

// The service's answer to a request: its status and body.
struct ServiceAnswer
{
    uint16_t status = 0;
    std::string body;
};

// The service codes the attendance and payroll messages know by name.
[[nodiscard]] std::span<const std::string_view> sulvane_known_codes();
// True for a code owned by the attendance and payroll messages (matched exactly).
[[nodiscard]] bool is_sulvane_error_code(std::string_view code);
// "staff.err_" followed by the code in lower case.
[[nodiscard]] std::string default_error_key(std::string_view code);
// The translation key of the session and attendance codes shared with the rest of the core
// ("TOKEN_EXPIRED" -> "staff.err_token_expired", …); none for any other code.
[[nodiscard]] std::optional<std::string_view> sulvane_error_key(std::string_view code);

// Localises the outcome of an attendance or payroll request: a code of the table with a body
// becomes Server(code, translated message, status); anything else goes through
// localize_core_error.
[[nodiscard]] CoreError sulvane_error_message(std::string_view locale, CoreError error,
                                              const std::optional<ServiceAnswer> &answer);
[[nodiscard]] CoreError sulvane_error_message(const Core &core, CoreError error,
                                              const std::optional<ServiceAnswer> &answer);
// A 429 other than "PIN_THROTTLED" becomes RATE_LIMITED; known session codes get their texts.
[[nodiscard]] CoreError localize_core_error(std::string_view locale, CoreError error);
[[nodiscard]] CoreError localize_core_error(const Core &core, CoreError error);

// The message of a refused queued command whose details are amounts or clock times.
[[nodiscard]] std::string refusal_text_amounts(std::string_view locale, std::string_view code,
                                               std::string_view body);
[[nodiscard]] std::string refusal_text_times(std::string_view locale, std::string_view code,
                                             std::string_view body, std::string_view zone);

// Replaces each "{name}" with its value, variable by variable in name order.
[[nodiscard]] std::string fill_placeholders(std::string text, const DetailVars &vars);
// Removes one leading "Conflict: ", "Bad request: ", "Not found: " or "Forbidden: ".
[[nodiscard]] std::string strip_error_prefix(std::string_view text);
[[nodiscard]] std::string reason_required_key(std::string_view method, std::string_view path);
// "LOCATION_REQUIRED" and "OUTSIDE_FENCE" of a check-out get "_OUT".
[[nodiscard]] std::string checkout_error_code(std::string_view path, std::string_view code);
// A non-empty run of "A"-"Z", "0"-"9" and "_".
[[nodiscard]] bool is_error_code_token(std::string_view text);

} // namespace velto::core
