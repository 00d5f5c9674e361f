// The requests inbox's dialogs: a request filed for someone (the kind's dates, times, half day,
// pay, title and reason, checked before it is sent), and cancelling a request with a note.
#pragma once

#include "api/client/staff_requests.h"
#include "platform/provider_container.h"

class QWidget;

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::team {

kit::DashOverlayRoute *showNewRequestDialog(QWidget *context,
                                            platform::ProviderContainer &container);
// `mine`: the request is the signed-in user's own (a note is then optional until approved).
kit::DashOverlayRoute *showCancelRequestDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               const api::StaffRequest &request, bool mine);

} // namespace velto::team
