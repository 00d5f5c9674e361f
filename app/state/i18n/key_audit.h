// Checks that the text keys a screen uses resolve in both languages: each language's own table
// holds the key or its plural forms, both languages name the same placeholders, and filling
// them (with a count for plural keys) leaves no placeholder unfilled.
#pragma once

#include "state/i18n/strings.h"

#include <QString>

#include <set>
#include <vector>

namespace velto::state {

// The names of the "{{name}}" placeholders of a text.
[[nodiscard]] std::set<QString> placeholderNames(const QString &text);

// One line per problem, naming the key and the language; empty when every key resolves.
[[nodiscard]] std::vector<QString> auditTextKeys(const Strings &strings,
                                                 const std::set<QString> &keys);

} // namespace velto::state
