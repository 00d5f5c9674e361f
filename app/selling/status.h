// A booking's status pill and the state a selling page shows until a branch is picked.
#pragma once

#include "design/tokens/colors.h"
#include "kit/display.h"
#include "state/i18n/strings.h"

#include <QString>

namespace velto::selling {

// "confirmed" accent, "seated" success, "no_show" danger, any other neutral.
[[nodiscard]] design::DashTone bookingStatusTone(const QString &status);
[[nodiscard]] kit::DashStatusPill *
bookingStatusPill(const state::Translator &t, const QString &status, QWidget *parent = nullptr);
// The empty state titled by the message key, with the icon: the floor page uses
// ("floor.pickBranch", "armchair"), the bookings page ("bookings.pickBranch", "calendar-clock").
[[nodiscard]] kit::DashEmptyState *branchRequiredState(const state::Translator &t,
                                                       const QString &messageKey,
                                                       const QString &icon,
                                                       QWidget *parent = nullptr);

} // namespace velto::selling
