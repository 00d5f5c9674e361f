// What the schedule's answers read from a request (a date, a body's text, a branch the caller may
// act at) and from the tables (a branch's active staff, a row's field), and the registration of
// its fairness and suggestion answers, which live in a file of their own.
#pragma once

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velto::mock {
class MockDb;
class MockRequest;
class MockServer;
} // namespace velto::mock

namespace velto::mock::team {

class TeamRoster;

// The date `value` names, as yyyy-mm-dd; a bad request otherwise.
QString scheduleDate(const MockRequest &request, const std::optional<QString> &value);
// The text at `key` of a body, when it is a string.
std::optional<QString> scheduleBodyText(const boost::json::object &body, std::string_view key);
// The branch named, when the caller holds `capability` there and it is of the caller's org.
QString scheduleBranch(const MockRequest &request, std::string_view capability,
                       const std::optional<QString> &branchId);
// The branch's active employees, by name.
std::vector<const boost::json::object *> staffAt(MockDb &db, const QString &branchId);
// The row's value at `key`, or `fallback` when it is absent or null.
boost::json::value fieldOr(const boost::json::object &row, std::string_view key,
                           boost::json::value fallback);

// The month's night-work fairness and the week's staffing suggestions with their decisions.
void registerScheduleFairnessMocks(MockServer &server, const std::shared_ptr<TeamRoster> &roster);

} // namespace velto::mock::team
