// Phone numbers as the selling pages check, show and edit them. The canonical digits come from
// the native phone rule, handed in as a function so these forms stay pure.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace velto::selling {

// The canonical digits of a typed number, or none when it is not one.
using PhoneRule = std::function<std::optional<QString>(const QString &raw)>;

[[nodiscard]] std::optional<QString> canonicalPhone(const PhoneRule &rule,
                                                    const std::optional<QString> &text);
[[nodiscard]] bool isValidPhone(const PhoneRule &rule, const QString &text);
// "+20 1xx xxx xxxx" for an Egyptian mobile, "+" and the digits for another number, the text
// unchanged when it is not one, empty for none.
[[nodiscard]] QString formatPhoneDisplay(const PhoneRule &rule, const std::optional<QString> &text);
// The national form ("0…") for an Egyptian number, "+" and the digits for another, the text as
// typed when it is not one.
[[nodiscard]] QString formatPhoneInput(const PhoneRule &rule, const std::optional<QString> &text);

} // namespace velto::selling
