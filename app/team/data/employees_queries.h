// The employee directory's reads: the organisation's employees for a status and department
// filter, and its departments; the active employees of all departments come through the shared
// active-employees read, so the directory and every other team page share one answer.
#pragma once

#include "api/client/branches.h"
#include "api/client/staff_people.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::team {

struct EmployeesFilter
{
    std::optional<QString> departmentId;
    std::optional<QString> status;
    bool operator==(const EmployeesFilter &) const = default;
};

// What the current user knows of an employee's base salary.
enum class SalaryState { Set, NotSet, Hidden };
[[nodiscard]] SalaryState salaryStateOf(const api::Employee &employee);

} // namespace velto::team

template<> struct std::hash<velto::team::EmployeesFilter>
{
    std::size_t operator()(const velto::team::EmployeesFilter &filter) const noexcept;
};

namespace velto::team {

// The employees of a filter; ("active", no department) reads the shared active employees.
extern const platform::Family<platform::FutureProvider<QList<api::Employee>>, EmployeesFilter>
    employeesListProvider;
extern const platform::FutureProvider<QList<api::Department>> staffDepartmentsProvider;

} // namespace velto::team
