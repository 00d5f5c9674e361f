// The team board's two dialogs: resolving an attendance flag (ignore, excuse with or without pay,
// deduct an amount, revoke a new phone, confirm or reject a cover) and punching a person in or
// out with a reason. Each sends one call; the staff reads refresh once the service took it.
#pragma once

#include "api/client/staff_attendance.h"
#include "platform/provider_container.h"

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::team {

kit::DashOverlayRoute *showFlagDialog(QWidget *context, platform::ProviderContainer &container,
                                      const api::AttendanceFlag &flag);
kit::DashOverlayRoute *showPunchDialog(QWidget *context, platform::ProviderContainer &container,
                                       const api::PresenceRow &row);

} // namespace velto::team
