// Phone numbers as the selling pages check, show and edit them. The canonical digits come from
// the native phone rule, handed in as a function so these forms stay pure.
#pragma once

#include "state/format/phone_text.h"

#include <QString>

#include <functional>
#include <optional>

namespace velto::selling {

using state::canonicalPhone;
using state::formatPhoneDisplay;
using state::PhoneRule;

[[nodiscard]] bool isValidPhone(const PhoneRule &rule, const QString &text);
// The national form ("0…") for an Egyptian number, "+" and the digits for another, the text as
// typed when it is not one.
[[nodiscard]] QString formatPhoneInput(const PhoneRule &rule, const std::optional<QString> &text);

} // namespace velto::selling
