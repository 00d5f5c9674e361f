// The directory's writes on one employee: ending the employment and signing the staff-app phone
// out. Each bumps the employee reads once the service took it.
#pragma once

#include <QCoroTask>
#include <QString>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::team {

[[nodiscard]] QCoro::Task<> endEmployment(platform::ProviderContainer &container,
                                          QString employeeId);
[[nodiscard]] QCoro::Task<> revokeEmployeeDevice(platform::ProviderContainer &container,
                                                 QString employeeId);

} // namespace velto::team
