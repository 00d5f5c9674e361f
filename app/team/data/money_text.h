// Money typed in pounds on the team forms, and pounds written back so they can be typed again.
#pragma once

#include "state/format/menu_text.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velto::team {

using state::latinDigits;

// Piastres of a typed amount in pounds, Latin, Arabic-Indic or Persian digits, "٫" as the decimal
// point. A comma ("," or "٬") groups thousands only when exactly three digits follow it, so
// "12,5" is refused rather than read as 125 pounds. Blank, zero, negative, unreadable amounts
// and amounts worth 0 piastres or more than a JSON number carries exactly give nothing.
[[nodiscard]] std::optional<std::int64_t> readPounds(const QString &text);

// Plain pounds without grouping or currency: 150000 → "1500", 1250 → "12.5".
using state::egpText;

} // namespace velto::team
