// The writes on one employee: the whole editable record, ending the employment and signing the
// staff-app phone out. Each bumps the employee reads once the service took it.
#pragma once

#include "api/client/staff_people.h"

#include <QCoroTask>
#include <QString>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::team {

[[nodiscard]] QCoro::Task<> putEmployee(platform::ProviderContainer &container, QString employeeId,
                                        api::PutEmployeeRequest body);
[[nodiscard]] QCoro::Task<> endEmployment(platform::ProviderContainer &container,
                                          QString employeeId);
[[nodiscard]] QCoro::Task<> revokeEmployeeDevice(platform::ProviderContainer &container,
                                                 QString employeeId);

} // namespace velto::team
