// The text to show for a failed request: the service's coded message in the user's language,
// else its own message without the status prefix, else a text for the status.
#pragma once

#include "state/i18n/strings.h"

#include <QString>

#include <exception>

namespace velto::pages {

[[nodiscard]] QString requestErrorText(const std::exception_ptr &error, const state::Translator &t);

} // namespace velto::pages
