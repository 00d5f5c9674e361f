// The input rule of typed numbers: Arabic-Indic and Extended Arabic-Indic digits become Latin
// digits, and an edit that would leave anything but digits, "." and "-" is refused.
#pragma once

#include <QString>

#include <optional>

namespace velto::kit {

// The text to keep for what was typed, or nullopt to keep the field as it was.
[[nodiscard]] std::optional<QString> numberTextInput(const QString &typed);

} // namespace velto::kit
