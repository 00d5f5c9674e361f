// The booking settings' form: the two switches, the week's hours, the slot length, the figures
// and the blackout dates, each declared once with its wire member.
#pragma once

#include "api/client/bookings.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace velto::bookings {

// The figures in the order they stand, two to a row on a wide screen.
[[nodiscard]] const QStringList &settingsFigureKeys();
[[nodiscard]] state::FormSpec bookingSettingsForm();

// The week's hours as the form holds them (entries of "dow", "open" and "close") and back.
[[nodiscard]] QList<api::HoursEntry> hoursOf(const QVariant &value);
[[nodiscard]] QVariant hoursValue(const QList<api::HoursEntry> &hours);

} // namespace velto::bookings
