// Small reads the team answers share: whose organisation an employee or branch is, and whether
// the calling persona may see an employee.
#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <optional>
#include <string_view>

namespace velto::mock {
class MockDb;
class MockRequest;
enum class Persona;
} // namespace velto::mock

namespace velto::mock::team {

// None for no id or an unknown branch.
[[nodiscard]] std::optional<QString> teamOrgOfBranch(MockDb &db,
                                                     const std::optional<QString> &branchId);
// The stored row itself (a write changes the table), or nullptr.
[[nodiscard]] boost::json::object *teamEmployeeRow(MockDb &db,
                                                   const std::optional<QString> &employeeId);
[[nodiscard]] std::optional<QString> teamOrgOfEmployee(MockDb &db,
                                                       const std::optional<QString> &employeeId);
// The employee is of the request's organisation and the persona sees every branch or one of the
// employee's; a row without branches is seen only by a persona that sees every branch.
[[nodiscard]] bool teamSeesEmployee(const MockRequest &request, MockDb &db,
                                    const QString &employeeId);

// The organisation's business attendance rules row (the stored row itself), or nullptr.
[[nodiscard]] boost::json::object *teamBusinessRules(MockDb &db, const QString &orgId);

// The employee row is the calling persona's own (its user is the caller's).
[[nodiscard]] bool teamIsCaller(const MockRequest &request, const boost::json::object &employee);

// A copy of a row's field; null when it is missing.
[[nodiscard]] boost::json::value teamValue(const boost::json::object &row, std::string_view key);

// Refuses the request with the service's coded error.
[[noreturn]] void teamRefuse(const MockRequest &request, int status, const char *code,
                             const QString &message,
                             const std::optional<boost::json::object> &vars = std::nullopt);

// A stored row's text field, or an empty text when it is missing or not text.
[[nodiscard]] QString teamText(const boost::json::object &row, std::string_view key);

} // namespace velto::mock::team
