// The booking settings' form: the two switches, the week's hours, the slot length, the figures
// and the blackout dates, each declared once with its wire member.
#pragma once

#include "api/client/bookings.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace velto::bookings {

namespace bookingRuleKeys {
inline constexpr state::FormKey<QString> dow{"dow"};
inline constexpr state::FormKey<QString> open{"open"};
inline constexpr state::FormKey<QString> close{"close"};
inline constexpr state::FormKey<bool> isOpen{"is_open"};
inline constexpr state::FormKey<bool> enabled{"enabled"};
inline constexpr state::FormKey<bool> require_otp{"require_otp"};
inline constexpr state::FormKey<QVariantList> hours{"hours"};
inline constexpr state::FormKey<QString> slot_minutes{"slot_minutes"};
inline constexpr state::FormKey<QVariantList> blackout_dates{"blackout_dates"};
// A blackout date's line: its day, "YYYY-MM-DD".
inline constexpr state::FormKey<QString> day{"day"};
} // namespace bookingRuleKeys

// The figures in the order they stand, two to a row on a wide screen.
[[nodiscard]] const QStringList &settingsFigureKeys();
[[nodiscard]] state::FormSpec bookingSettingsForm();

// The week's hours as the form holds them (a line a weekday from Sunday: "dow", "is_open",
// "open" and "close"; a closed day keeps what was typed, unsent) and back: the open days.
[[nodiscard]] QList<api::HoursEntry> hoursOf(const QVariant &value);
[[nodiscard]] QVariant hoursValue(const QList<api::HoursEntry> &hours);

} // namespace velto::bookings
