// The booking settings' form: the two switches, the slot length and the figures, each declared
// once with its wire member. The week's hours and the blackout dates are lists the dialog edits
// itself and sends with them.
#pragma once

#include "state/forms/form_spec.h"

#include <QStringList>

namespace velto::bookings {

// The figures in the order they stand, two to a row on a wide screen.
[[nodiscard]] const QStringList &settingsFigureKeys();
[[nodiscard]] state::FormSpec bookingSettingsForm();

} // namespace velto::bookings
