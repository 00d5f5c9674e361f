/*
 * Answers the adjustments and open shifts lists. Each handler checks the caller's capability
 * first, then fills a MockRowQuery whose predicate drops rows the persona may not see, and sends
 * the matching rows as a JSON array. Registration asks the database for its tables before it binds
 * the two handlers to their operation names.
 */
#include "mock/team/reads_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/server.h"
#include "mock/team/reads.h"

namespace velto::mock::team {

namespace json = boost::json;

namespace {

// An absent parameter becomes JSON null, so both filter keys are present in the adjustments query
// whatever the caller sent.
json::value queryValueOrNull(const MockRequest &request, const char *key)
{
    const auto value = request.q(QString::fromLatin1(key));
    return value ? json::value(jsonString(*value)) : json::value(nullptr);
}

// Days are compared as text, which gives date order only for the year-month-day form. Both ends
// count, and a missing end leaves that side open.
bool dateWithin(const QString &date, const std::optional<QString> &from,
                const std::optional<QString> &to)
{
    return (!from || date >= *from) && (!to || date <= *to);
}

MockResponse listAttendanceReads(MockRows rows)
{
    return MockResponse::ok(jsonArrayOf(rows));
}

MockResponse listAdjustments(const MockRequest &request)
{
    request.requireAnyCap({"hr.payroll.read", "hr.adjustments.create", "hr.deductions.create"});
    MockRowQuery query;
    query.filters = json::object{{"employee_id", queryValueOrNull(request, "employee_id")},
                                 {"status", queryValueOrNull(request, "status")}};
    // The predicate holds the request by reference, so the query has to run before this handler
    // returns.
    query.where = [&](const json::object &row) {
        return teamSeesEmployee(request, request.db(), teamText(row, "employee_id"));
    };
    query.sort = QStringLiteral("-created_at");
    return listAttendanceReads(request.db().table(QStringLiteral("adjustments")).query(query));
}

MockResponse listOpenShifts(const MockRequest &request)
{
    request.requireCap("hr.schedule.edit");
    const auto from = request.q(QStringLiteral("from"));
    const auto to = request.q(QStringLiteral("to"));
    // dateWithin would take a missing end as unbounded, so both are demanded before the query is
    // built.
    if (!from)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `from`"));
    if (!to)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `to`"));
    MockRowQuery query;
    query.where = [&](const json::object &row) {
        const json::value *branch = row.if_contains("branch_id");
        if (!branch || !branch->is_string())
            return false;
        const QString branchId = teamText(row, "branch_id");
        // An unknown branch gives no organisation, which never equals the request's, so its shifts
        // are left out.
        return teamOrgOfBranch(request.db(), branchId) == request.orgId()
               && personaSeesBranch(request.persona(), branchId)
               && dateWithin(teamText(row, "on_date"), from, to);
    };
    query.sort = QStringLiteral("on_date");
    return listAttendanceReads(request.db().table(QStringLiteral("open_shifts")).query(query));
}

} // namespace

// The team's attendance, department, request and advance lists are answered by their own
// registrars, which the team registrar always runs.
void registerTeamReadMocks(MockServer &server, MockDb &db)
{
    for (const char *table : {"staff_requests", "salary_advances", "adjustments", "open_shifts"})
        (void)db.table(QString::fromLatin1(table));
    server.onOperation("list_adjustments", listAdjustments);
    server.onOperation("list_open_shifts", listOpenShifts);
}

} // namespace velto::mock::team
