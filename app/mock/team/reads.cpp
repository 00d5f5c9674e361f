/*
 * Looks up rows and fields of the mock tables for the team answers, and turns what is absent into
 * a null pointer, an empty optional, an empty text or JSON null. The organisation and visibility
 * checks are built on teamEmployeeRow and teamText, so a missing employee ends as "not seen" and
 * not as an error. The one function that ends a request is teamRefuse; the others leave that
 * decision to their caller.
 */
#include "mock/team/reads.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"

#include <algorithm>

namespace velto::mock::team {

namespace json = boost::json;

json::object *teamBusinessRules(MockDb &db, const QString &orgId)
{
    // Rows that name a branch are passed over: they hold that branch's settings, not the
    // organisation's.
    return db.table(QStringLiteral("attendance_settings"))
        .firstWhere([&](const json::object &row) {
            return teamText(row, "org_id") == orgId && mockUnset(row, "branch_id");
        })
        .get();
}

json::value teamValue(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value ? *value : json::value(nullptr);
}

void teamRefuse(const MockRequest &request, int status, const char *code, const QString &message,
                const std::optional<json::object> &vars)
{
    request.fail(MockResponse::error(status, message, QString::fromLatin1(code), std::nullopt,
                                     std::nullopt, vars));
}

bool teamIsCaller(const MockRequest &request, const json::object &employee)
{
    // teamText reads a missing user_id as an empty text, so without the first test an employee
    // with no user would match a persona whose user id is empty.
    return !mockUnset(employee, "user_id")
           && teamText(employee, "user_id") == personaUserId(request.persona());
}

QString teamText(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return QString();
    return QString::fromUtf8(value->get_string().data(),
                             static_cast<qsizetype>(value->get_string().size()));
}

std::optional<QString> teamOrgOfBranch(MockDb &db, const std::optional<QString> &branchId)
{
    if (!branchId)
        return std::nullopt;
    const MockRow row = db.table(QStringLiteral("branches")).find(*branchId);
    // A row without org_id gives no organisation here, while teamOrgOfEmployee gives an empty text
    // in the same case.
    if (!row || !row->contains("org_id"))
        return std::nullopt;
    return teamText(*row, "org_id");
}

json::object *teamEmployeeRow(MockDb &db, const std::optional<QString> &employeeId)
{
    if (!employeeId)
        return nullptr;
    return db.table(QStringLiteral("employees")).find(*employeeId).get();
}

std::optional<QString> teamOrgOfEmployee(MockDb &db, const std::optional<QString> &employeeId)
{
    const json::object *row = teamEmployeeRow(db, employeeId);
    if (!row)
        return std::nullopt;
    return teamText(*row, "org_id");
}

bool teamSeesEmployee(const MockRequest &request, MockDb &db, const QString &employeeId)
{
    const json::object *row = teamEmployeeRow(db, employeeId);
    // The organisation is tested before the branches, so even a persona that sees every branch is
    // refused another organisation's employee.
    if (!row || teamText(*row, "org_id") != request.orgId())
        return false;
    const auto branches = personaBranchIds(request.persona());
    if (!branches)
        return true;
    const json::value *ids = row->if_contains("branch_ids");
    if (!ids || !ids->is_array())
        return false;
    // One shared branch is enough: an employee of A and B is seen by a persona of B and C. Ids
    // that are not text are skipped.
    return std::any_of(ids->get_array().begin(), ids->get_array().end(),
                       [&](const json::value &id) {
                           return id.is_string()
                                  && std::find(branches->begin(), branches->end(),
                                               QString::fromUtf8(id.get_string().c_str()))
                                         != branches->end();
                       });
}

} // namespace velto::mock::team
