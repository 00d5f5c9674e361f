// A phone number as the pages show it. The canonical digits come from the native phone rule,
// handed in as a function so this stays pure.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace velto::state {

// The canonical digits of a typed number, or none when it is not one.
using PhoneRule = std::function<std::optional<QString>(const QString &raw)>;

// None for no text, no rule or a number the rule refuses.
[[nodiscard]] std::optional<QString> canonicalPhone(const PhoneRule &rule,
                                                    const std::optional<QString> &text);
// "+20 1xx xxx xxxx" for an Egyptian mobile, "+20 2 xxxx xxxx" for a Cairo line (and the other
// governorates' lines in their groups), "+" and the digits for another number, the text unchanged
// when it is not one, empty for none. Every page shows a number so. Landlines are grouped on
// purpose, where the plain "+" and digits read as one long run on the branches and people lists.
[[nodiscard]] QString formatPhoneDisplay(const PhoneRule &rule, const std::optional<QString> &text);

} // namespace velto::state
