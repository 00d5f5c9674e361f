// The four staff calls the set-up progress makes, reading only the fields it needs.
#pragma once

#include "api/transport.h"

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace velto::state {

using RulesSavedAt = std::optional<std::chrono::sys_time<std::chrono::microseconds>>;

class StaffSetupCalls
{
public:
    explicit StaffSetupCalls(api::ApiTransportPtr transport)
        : m_transport(std::move(transport))
    {}
    // GET /staff/work-shifts: the "is_active" flag of every shift.
    [[nodiscard]] QCoro::Task<QList<bool>> listWorkShiftsActive() const;
    // GET /staff/employees?employment_status=active: the "employment_status" of every employee.
    [[nodiscard]] QCoro::Task<QList<QString>> listActiveEmployeeStatuses() const;
    // GET /staff/attendance/settings: "rules_saved_at".
    [[nodiscard]] QCoro::Task<RulesSavedAt> attendanceRulesSavedAt() const;

private:
    [[nodiscard]] QCoro::Task<boost::json::value> getJson(QString path, QString operation,
                                                          api::ApiQuery query = {}) const;
    api::ApiTransportPtr m_transport;
};

} // namespace velto::state
