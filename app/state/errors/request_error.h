// The text to show for a failed request: the service's coded message in the user's language,
// else its own message without the status prefix, else a text for the status. An area with its
// own code table (variants, readable variables) puts it before requestStatusText.
#pragma once

#include "state/i18n/strings.h"

#include <QString>

#include <exception>
#include <optional>

namespace velto::api {
class ApiException;
} // namespace velto::api

namespace velto::state {

[[nodiscard]] QString requestErrorText(const std::exception_ptr &error, const Translator &t);

// The app's own words for a failure the service did not word: an answer that does not read or
// is too large to (its detail goes to the log), a service that asked to wait (with the time the
// app asks a read again, or from which it takes a held write). None for any other failure.
[[nodiscard]] std::optional<QString> clientFailureText(const api::ApiException &failure,
                                                       const Translator &t);

// Everything after the code's own text: too many requests, no answer, the service's message
// without its status prefix, then the status's text.
[[nodiscard]] QString requestStatusText(const api::ApiException &failure, const Translator &t);

// Says in the log what failed and why, for a failure no one waits on (a reload after a write,
// whose page shows the read's own state) that must not pass unseen.
void logFailure(const char *what, const std::exception_ptr &error);

} // namespace velto::state
