/*
 * Reads single fields out of loosely typed JSON rows and checks a request before a plan route
 * touches a branch. A field of the wrong type comes back as nullopt or false instead of raising,
 * so one odd row does not stop a read. The checks refuse through the request object's own failure
 * calls and say nothing when they pass. No table is changed here.
 */
#include "mock/admin/plan_rows.h"

#include "mock/clock.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed_ids.h"

#include <QRegularExpression>

#include <boost/json/string.hpp>

#include <cmath>

namespace velto::mock::admin {

namespace json = boost::json;

std::optional<QString> planText(const json::object &row, const char *key)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    // The length is passed along because a JSON string may hold a zero character, where a plain C
    // string would end early.
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// True only for a stored boolean true: a missing key, null, the number 1 and the text "true" all
// give false.
bool planIsTrue(const json::object &row, const char *key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

std::optional<double> planReal(const json::object &row, const char *key)
{
    const json::value *value = row.if_contains(key);
    if (!value)
        return std::nullopt;
    // Boost.JSON keeps signed, unsigned and floating numbers as separate kinds, so each needs its
    // own test.
    if (value->is_int64())
        return double(value->get_int64());
    if (value->is_uint64())
        return double(value->get_uint64());
    if (value->is_double() && std::isfinite(value->get_double()))
        return value->get_double();
    return std::nullopt;
}

std::optional<qint64> planInteger(const json::object &row, const char *key)
{
    // A signed integer is returned untouched, so large values do not lose digits on a detour
    // through double.
    const json::value *value = row.if_contains(key);
    if (value && value->is_int64())
        return value->get_int64();
    const std::optional<double> real = planReal(row, key);
    // Beyond 2 to the 53rd a double no longer holds every whole number, so larger values are
    // refused. Within it the fraction is cut towards zero: 9100.7 gives 9100 and -2.5 gives -2.
    if (!real || std::fabs(*real) > 9007199254740992.0)
        return std::nullopt;
    return qint64(std::trunc(*real));
}

QString planOrgOf(const json::object &row)
{
    return planText(row, "org_id").value_or(SeedIds::oakrunOrg());
}

json::value planJsonText(const std::optional<QString> &text)
{
    return text ? json::value(jsonString(*text)) : json::value(nullptr);
}

QString planStableId(const QString &branchId, const QString &key)
{
    return mockUuid(QStringLiteral("plan-stable:") + branchId + QLatin1Char(':') + key);
}

bool planIsUuid(const QString &text)
{
    // Ends in \z because $ would also match before a trailing line break. Being static, the
    // pattern is built once.
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
    return uuid.match(text).hasMatch();
}

QString planBranchParam(const MockRequest &request)
{
    // The later dereferences have no check of their own, so they rely on badRequest not returning.
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (!branch)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `branch_id`"));
    if (!planIsUuid(*branch))
        request.badRequest(
            QStringLiteral("Query deserialize error: branch_id: UUID parsing failed: invalid "
                           "character"));
    return *branch;
}

void planAllowed(const MockRequest &request, const char *action)
{
    // Only "update" has a capability of another name, "edit"; the refusal text still says
    // "update". The string_view compares characters, where == on the bare pointers would compare
    // addresses.
    const std::string capability = std::string_view(action) == "update"
                                       ? std::string("kitchen.stations.edit")
                                       : "kitchen.stations." + std::string(action);
    if (!personaCan(request.persona(), capability))
        request.fail(MockResponse::forbidden(QStringLiteral("Permission denied: ")
                                             + QLatin1String(action)
                                             + QStringLiteral(" kitchen_stations")));
}

void planBranchAccess(const MockRequest &request, const QString &branchId)
{
    // The platform persona leaves before the lookup, so passing here does not tell the caller that
    // the branch exists.
    if (request.persona() == Persona::Platform)
        return;
    // Existence is settled before ownership: an unknown or deleted branch gives 404, and only a
    // live one of another organisation gives 403.
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    if (!branch || !mockUnset(*branch, "deleted_at"))
        request.notFound(QStringLiteral("Branch not found"));
    if (planOrgOf(*branch) != request.orgId())
        request.fail(MockResponse::forbidden(QStringLiteral("Branch belongs to a different org")));
    request.requireBranch(branchId);
}

} // namespace velto::mock::admin
