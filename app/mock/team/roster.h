// The weekly roster over the demo database: what an employee works on a date (a day set when one
// was stored, else the weekly pattern of schedule assignments), day edits with the overlap check,
// and the schedule's own tables with their seed.
#pragma once

#include <QString>
#include <QStringList>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace velto::mock {
class MockDb;
class MockRequest;
} // namespace velto::mock

namespace velto::mock::team {

// "HH:MM" gains ":00"; any other text stays as it is.
[[nodiscard]] QString rosterSec(const QString &time);
// Minutes after midnight of "HH:MM…".
[[nodiscard]] int rosterMin(const QString &time);
// The span runs past midnight (equal times count as crossing).
[[nodiscard]] bool rosterCrosses(const QString &start, const QString &end);
// The Saturday on or before a date.
[[nodiscard]] QString rosterWeekStart(const QString &date);

class TeamRoster
{
public:
    explicit TeamRoster(MockDb &db)
        : m_db(&db)
    {}

    // Fills the schedule's tables once per database (marker table "_schedule_seed").
    static void seed(MockDb &db);

    // Day keys from from to to, both included; empty when from comes after to.
    [[nodiscard]] static QStringList dates(const QString &from, const QString &to);
    // The blocks an employee works on a date: copies of the day set's blocks, else the pattern.
    [[nodiscard]] boost::json::array dayOf(const QString &employeeId, const QString &date) const;
    [[nodiscard]] boost::json::array patternOf(const QString &employeeId,
                                               const QString &date) const;
    // A block's own times when it has both, else the shift's times for the date's weekday.
    [[nodiscard]] std::pair<QString, QString> blockTimes(const boost::json::object &block,
                                                         const boost::json::object &shift,
                                                         const QString &date) const;
    // Approved leave or mission covers the date.
    [[nodiscard]] bool onLeave(const QString &employeeId, const QString &date) const;
    // The shift rows of the employee's blocks on a date; blocks of missing shifts left out.
    [[nodiscard]] boost::json::array shiftsOn(const boost::json::object &employee,
                                              const QString &date) const;
    [[nodiscard]] static bool sameBlocks(const boost::json::array &a, const boost::json::array &b);
    // Refuses (409 "SHIFTS_OVERLAP") blocks that would overlap a shift of the day before or after.
    void checkOverlaps(const MockRequest &request, const QString &employeeId, const QString &date,
                       const boost::json::array &blocks) const;
    // One employee's day: its shifts with their work shift's rules, whether it follows the
    // pattern, and the warnings dated that day.
    [[nodiscard]] boost::json::object dayView(const boost::json::object &employee,
                                              const QString &date) const;
    // The organisation's business rules row, or nullptr.
    [[nodiscard]] boost::json::object *settings(const QString &orgId) const;
    // Working-time warnings of the employees for the dates from from to to, scanning whole weeks.
    [[nodiscard]] boost::json::array
    warnings(const QString &orgId, const std::vector<const boost::json::object *> &employees,
             const QString &from, const QString &to) const;
    // Stores the day (dropping the day set when it equals the pattern) and marks it changed
    // when the week is published at one of the employee's branches.
    void setDay(const MockRequest &request, const boost::json::object &employee,
                const QString &date, const boost::json::array &blocks) const;

private:
    [[nodiscard]] boost::json::object *workShift(const boost::json::value &id) const;

    MockDb *m_db;
};

} // namespace velto::mock::team
