#include "mock/team/requests_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/server.h"
#include "mock/team/reads.h"

namespace velto::mock::team {

namespace json = boost::json;

namespace {

const QStringList &rqKinds()
{
    static const QStringList kinds{
        QStringLiteral("leave"),  QStringLiteral("late_arrival"), QStringLiteral("early_departure"),
        QStringLiteral("excuse"), QStringLiteral("mission"),      QStringLiteral("correction")};
    return kinds;
}

bool rqIsOwn(const MockRequest &request, const json::object *employee)
{
    return employee && !mockUnset(*employee, "user_id")
           && teamText(*employee, "user_id") == personaUserId(request.persona());
}

bool rqDecider(const json::object *employee)
{
    if (!employee || mockUnset(*employee, "user_id"))
        return false;
    if (const auto persona = personaByUserId(teamText(*employee, "user_id")))
        return personaCan(*persona, "hr.leave.edit");
    const QString role = teamText(*employee, "role");
    return role == u"org_admin" || role == u"branch_manager";
}

bool rqOutranks(const MockRequest &request, const json::object *employee)
{
    const Persona caller = request.persona();
    const bool senior
        = caller == Persona::Owner || caller == Persona::SulvaneOnly || caller == Persona::Platform;
    return senior && (!employee || teamText(*employee, "role") != u"org_admin");
}

std::optional<bool> rqMonthClosed(MockDb &db, const QString &orgId, const QString &from,
                                  const QString &to)
{
    std::optional<bool> closed;
    for (const MockRow &row : db.table(QStringLiteral("payroll_periods")).rows()) {
        const QString status = teamText(*row, "status");
        if (teamText(*row, "org_id") != orgId
            || (status != u"generated" && status != u"paid" && status != u"closed"))
            continue;
        if (teamText(*row, "start_date") <= to && teamText(*row, "end_date") >= from)
            closed = closed.value_or(false) || status != u"generated";
    }
    return closed;
}

QString rqEndDate(const json::object &row)
{
    return mockUnset(row, "end_date") ? teamText(row, "on_date") : teamText(row, "end_date");
}

json::object rqForCaller(const MockRequest &request, const json::object &row)
{
    MockDb &db = request.db();
    const QString employeeId = teamText(row, "employee_id");
    const json::object *employee = teamEmployeeRow(db, employeeId);
    json::object answer = row;
    const bool own = rqIsOwn(request, employee);
    const bool pending = teamText(row, "status") == u"pending";
    if (mockUnset(row, "is_own"))
        answer["is_own"] = own;
    if (mockUnset(row, "can_decide"))
        answer["can_decide"] = !own && personaCan(request.persona(), "hr.leave.edit")
                               && teamSeesEmployee(request, db, employeeId)
                               && (!rqDecider(employee) || rqOutranks(request, employee))
                               && pending;
    answer["month_closed"]
        = rqMonthClosed(db, teamText(row, "org_id"), teamText(row, "on_date"), rqEndDate(row))
              .has_value();
    if (mockUnset(row, "to_owner"))
        answer["to_owner"] = pending && rqDecider(employee);
    return answer;
}

MockResponse rqList(const MockRequest &request)
{
    request.requireCap("hr.leave.read");
    const auto status = request.q(QStringLiteral("status"));
    if (status && *status != u"pending" && *status != u"approved" && *status != u"rejected"
        && *status != u"cancelled")
        request.fail(MockResponse::error(
            400,
            QStringLiteral("Unknown status '") + *status
                + QStringLiteral("' — expected pending, approved, rejected, or cancelled"),
            QStringLiteral("STATUS_UNKNOWN"), std::nullopt, std::nullopt,
            json::object{{"status", jsonString(*status)}}));
    const auto kind = request.q(QStringLiteral("kind"));
    if (kind && !rqKinds().contains(*kind))
        request.fail(MockResponse::error(400,
                                         QStringLiteral("Unknown request kind '") + *kind
                                             + QStringLiteral("' — expected one of ")
                                             + rqKinds().join(QStringLiteral(", ")),
                                         QStringLiteral("REQUEST_KIND_UNKNOWN"), std::nullopt,
                                         std::nullopt, json::object{{"kind", jsonString(*kind)}}));
    const auto from = request.q(QStringLiteral("from"));
    const auto to = request.q(QStringLiteral("to"));
    const auto value = [](const std::optional<QString> &text) {
        return text ? json::value(jsonString(*text)) : json::value(nullptr);
    };
    MockRowQuery query;
    query.filters = json::object{{"org_id", jsonString(request.orgId())},
                                 {"employee_id", value(request.q(QStringLiteral("employee_id")))},
                                 {"kind", value(kind)},
                                 {"status", value(status)}};
    query.where = [&](const json::object &row) {
        return (!from || rqEndDate(row) >= *from) && (!to || teamText(row, "on_date") <= *to)
               && teamSeesEmployee(request, request.db(), teamText(row, "employee_id"));
    };
    MockRows rows = request.db().table(QStringLiteral("staff_requests")).query(query);
    const auto before = [](const MockRow &a, const MockRow &b) {
        const bool pendingA = teamText(*a, "status") == u"pending";
        const bool pendingB = teamText(*b, "status") == u"pending";
        if (pendingA != pendingB)
            return pendingA;
        const int dates = compareJson(a->if_contains("on_date"), b->if_contains("on_date"));
        if (dates != 0)
            return dates > 0;
        return compareJson(a->if_contains("created_at"), b->if_contains("created_at")) > 0;
    };
    sortRowsStably(rows, before);
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(rqForCaller(request, *row));
    return MockResponse::ok(out);
}

} // namespace

void registerRequestsMocks(MockServer &server, MockDb &db)
{
    (void)db.table(QStringLiteral("staff_requests"));
    server.onOperation("list_requests", rqList);
}

} // namespace velto::mock::team
