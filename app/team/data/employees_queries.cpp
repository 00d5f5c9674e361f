/*
 * Loads the employee directory and its departments, and tells a salary that is not set from one
 * that is withheld. The list loader takes one of two paths: the shared active-employees read, or
 * its own service call for any other filter.
 */
#include "team/data/employees_queries.h"

#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/staff.h"

namespace velto::team {

namespace {

QCoro::Task<QList<api::Employee>> loadEmployeeList(platform::Ref ref, EmployeesFilter filter)
{
    // An empty department id that is present still counts as a department, so that filter goes to
    // the service.
    if (filter.status == QStringLiteral("active") && !filter.departmentId) {
        state::webCache(ref);
        state::readsPaths(ref, {QStringLiteral("/staff/employees")});
        const auto shared = co_await platform::watchFuture(ref, staffActiveEmployeesProvider);
        // Both levels must hold a value before the double dereference; otherwise the answer is an
        // empty list.
        co_return shared &&*shared ? **shared : QList<api::Employee>();
    }
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/employees"));
    co_return co_await api->staff().listEmployees(filter.status, filter.departmentId);
}

QCoro::Task<QList<api::Department>> loadDepartments(platform::Ref ref)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/departments"));
    return api->staff().listDepartments();
}

} // namespace

SalaryState salaryStateOf(const api::Employee &employee)
{
    // The flag is tested first: a salary marked as set but arriving without an amount is Hidden,
    // not NotSet.
    if (!employee.salarySet)
        return SalaryState::NotSet;
    return employee.baseSalaryPiastres ? SalaryState::Set : SalaryState::Hidden;
}

const platform::Family<platform::FutureProvider<QList<api::Employee>>, EmployeesFilter>
    employeesListProvider{"employeesListProvider", loadEmployeeList, platform::kAutoDispose};
const platform::FutureProvider<QList<api::Department>> staffDepartmentsProvider{
    "staffDepartmentsProvider", loadDepartments, platform::kAutoDispose};

} // namespace velto::team

std::size_t std::hash<velto::team::EmployeesFilter>::operator()(
    const velto::team::EmployeesFilter &filter) const noexcept
{
    // Hashes the same two fields that equality compares, so equal filters land on the same family
    // entry. A new field belongs in both.
    return velto::state::hashKey(filter.departmentId, filter.status);
}
