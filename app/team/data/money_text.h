// Money typed in pounds on the team forms, and pounds written back so they can be typed again.
#pragma once

#include "state/format/amount_text.h"
#include "state/format/menu_text.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velto::team {

using state::latinDigits;

// A salary or rate typed in pounds: more than nothing (blank, zero, negative and unreadable texts
// give no amount), read by the one amount reader (`state::readAmount(text, kPayAmount)`).
inline constexpr state::AmountRules kPayAmount{false, false, std::nullopt, state::kMaxPiastres};

// Plain pounds without grouping or currency: 150000 → "1500", 1250 → "12.5".
using state::egpText;

} // namespace velto::team
