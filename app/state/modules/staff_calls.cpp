/*
 * Asks the staff service for three small facts and reads just the fields needed from the raw JSON.
 * Each call sends its GET through one shared helper, then checks the shape of the answer by hand.
 * A wrong shape ends in an exception that names the operation, so a caller does not mistake bad
 * data for an empty result.
 */
#include "state/modules/staff_calls.h"

#include "api/answer.h"
#include "api/codec.h"
#include "api/exception.h"

namespace velto::state {

namespace {
// Never returns, so callers can use a pointer right after the check that would have led here.
[[noreturn]] void staffDecodeFailure(const QString &operation, const QString &what)
{
    throw api::ApiException(0, QString::fromLatin1(api::kApiCodeDecode),
                            QStringLiteral("Unexpected server data in ") + operation
                                + QStringLiteral(": ") + what);
}

// The result refers into the given value, which must outlive its use.
const boost::json::array &staffList(const boost::json::value &value, const QString &operation)
{
    if (!value.is_array())
        staffDecodeFailure(operation, QStringLiteral("expected a list"));
    return value.get_array();
}
} // namespace

// The texts are taken by value because the coroutine suspends, and references to a caller's
// temporaries could dangle by then.
QCoro::Task<boost::json::value> StaffSetupCalls::getJson(QString path, QString operation,
                                                         api::ApiQuery query) const
{
    api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = std::move(path);
    request.query = std::move(query);
    const api::ApiResponse response = co_await m_transport->send(std::move(request));
    const std::string name = operation.toStdString();
    auto json = api::responseJson(response, name);
    // An answer without JSON becomes a JSON null, which the callers' checks for a list or an
    // object then reject.
    co_return json ? *json : boost::json::value();
}

QCoro::Task<QList<bool>> StaffSetupCalls::listWorkShiftsActive() const
{
    const QString operation = QStringLiteral("list_work_shifts");
    const auto json = co_await getJson(QStringLiteral("/staff/work-shifts"), operation);
    QList<bool> flags;
    // The loop runs over a reference into json, which is why the answer is kept in a local.
    for (const auto &shift : staffList(json, operation)) {
        const auto *object = shift.if_object();
        const auto *active = object ? object->if_contains("is_active") : nullptr;
        // An entry that is no object, lacks the flag or has another type ends here, and one such
        // entry fails the whole call. Otherwise there is one flag for each shift, in the service's
        // order.
        if (!active || !active->is_bool())
            staffDecodeFailure(operation, QStringLiteral("WorkShift.is_active is not a boolean"));
        flags.append(active->get_bool());
    }
    co_return flags;
}

QCoro::Task<QList<QString>> StaffSetupCalls::listActiveEmployeeStatuses() const
{
    const QString operation = QStringLiteral("list_employees");
    api::ApiQuery query;
    // The service does the filtering; the statuses are returned as they arrive, without comparing
    // them to "active" again.
    query.add(QStringLiteral("employment_status"), QStringLiteral("active"));
    const auto json
        = co_await getJson(QStringLiteral("/staff/employees"), operation, std::move(query));
    QList<QString> statuses;
    for (const auto &employee : staffList(json, operation)) {
        const auto *object = employee.if_object();
        const auto *status = object ? object->if_contains("employment_status") : nullptr;
        if (!status || !status->is_string())
            staffDecodeFailure(operation,
                               QStringLiteral("Employee.employment_status is not a text"));
        statuses.append(
            QString::fromUtf8(status->get_string().data(), qsizetype(status->get_string().size())));
    }
    co_return statuses;
}

QCoro::Task<RulesSavedAt> StaffSetupCalls::attendanceRulesSavedAt() const
{
    const QString operation = QStringLiteral("get_attendance_settings");
    const auto json = co_await getJson(QStringLiteral("/staff/attendance/settings"), operation);
    if (!json.is_object())
        staffDecodeFailure(operation, QStringLiteral("expected an object"));
    const auto *saved = json.get_object().if_contains("rules_saved_at");
    // Unlike the fields above, this one may be missing or null: both give the default value and no
    // error.
    if (!saved || saved->is_null())
        co_return RulesSavedAt();
    co_return api::decDateTime(saved, "AttendanceSettings.rules_saved_at");
}

} // namespace velto::state
