/*
 * Sends one employee change to the service and then marks the employee reads stale, in the same
 * order for each write. A failed call throws out of the await, so the marker is not called and the
 * reads stay as they were.
 */
#include "team/data/employee_writes.h"

#include "team/data/staff_queries.h"

#include "state/data/core_providers.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "platform/provider_container.h"

namespace velto::team {

QCoro::Task<> putEmployee(platform::ProviderContainer &container, QString employeeId,
                          api::PutEmployeeRequest body)
{
    // The container is used only ahead of the await; the id and body are taken by value, so they
    // live in the coroutine until the call ends.
    const state::StaleMarker staffStale(container, stale::employees());
    const auto api = container.read(state::apiProvider);
    (void)co_await api->staff().putEmployee(std::move(body), employeeId);
    staffStale();
}

QCoro::Task<> endEmployment(platform::ProviderContainer &container, QString employeeId)
{
    const state::StaleMarker staffStale(container, stale::employees());
    const auto api = container.read(state::apiProvider);
    co_await api->staff().deleteEmployee(employeeId);
    staffStale();
}

QCoro::Task<> revokeEmployeeDevice(platform::ProviderContainer &container, QString employeeId)
{
    const state::StaleMarker staffStale(container, stale::employees());
    const auto api = container.read(state::apiProvider);
    co_await api->staff().revokeDevice(employeeId);
    staffStale();
}

} // namespace velto::team
