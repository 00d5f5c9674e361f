#include "team/data/employee_writes.h"

#include "team/data/staff_query.h"

#include "state/data/core_providers.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "platform/provider_container.h"

namespace velto::team {

QCoro::Task<> putEmployee(platform::ProviderContainer &container, QString employeeId,
                          api::PutEmployeeRequest body)
{
    auto &revisions = container.notifier(staffRevisionsProvider);
    const auto api = container.read(state::apiProvider);
    (void)co_await api->staff().putEmployee(std::move(body), employeeId);
    revisions.invalidateEmployees();
}

QCoro::Task<> endEmployment(platform::ProviderContainer &container, QString employeeId)
{
    auto &revisions = container.notifier(staffRevisionsProvider);
    const auto api = container.read(state::apiProvider);
    co_await api->staff().deleteEmployee(employeeId);
    revisions.invalidateEmployees();
}

QCoro::Task<> revokeEmployeeDevice(platform::ProviderContainer &container, QString employeeId)
{
    auto &revisions = container.notifier(staffRevisionsProvider);
    const auto api = container.read(state::apiProvider);
    co_await api->staff().revokeDevice(employeeId);
    revisions.invalidateEmployees();
}

} // namespace velto::team
