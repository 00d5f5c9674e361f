// The one rule of an e-mail address as typed, for every field that takes one (sign-in, users,
// suppliers): the whole text, neither trimmed nor lower-cased.
#pragma once

#include <QString>

namespace velto::state {

// Something, "@", something, ".", something, none of it white space or a second "@"; a line
// break at the end is no address.
[[nodiscard]] bool isEmailAddress(const QString &text);

} // namespace velto::state
