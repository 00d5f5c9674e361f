// The user accounts that can be linked to a new employee, for the staff and users pages.
#pragma once

#include "api/client/staff.h"
#include "platform/provider_async.h"

namespace velto::state {

// GET /staff/employees/linkable, as the service answers it; cached like every query and refetched
// when the realtime bus invalidates its path.
extern const platform::FutureProvider<QList<api::LinkableUser>> staffLinkableUsersProvider;

} // namespace velto::state
