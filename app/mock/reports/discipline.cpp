/*
 * Folds attendance records and shift swaps into one tally per employee, then ranks, sorts and
 * renders the tallies as JSON rows. The handler at the end checks organisation, capability and
 * dates before it calls the row builder, which makes no such checks itself. Attendance has to be
 * read before swaps: only an attendance record creates a tally, and a swap can only add to one
 * that exists. Departments are filled in next, because the rank is counted within a department and
 * the sort reads both.
 */
#include "mock/reports/discipline.h"
#include "mock/reports/loyalty.h"

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/persona.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::intAt;
using selling::textAt;

namespace {

// Days are kept as sets of business dates, so two records with the same status on one date count
// as one day. The sets are independent: a date with one late and one absent record counts in both.
struct DisciplineTally
{
    QString employeeId;
    QString employeeName;
    std::optional<QString> departmentId;
    std::optional<QString> departmentName;
    std::set<QString> present;
    std::set<QString> late;
    std::set<QString> absent;
    qint64 lateMinutes = 0;
    qint64 coversGiven = 0;
    qint64 coversPending = 0;
    qint64 coveredByOthers = 0;
    // Counted from 1 once every tally is complete; 0 means not ranked yet.
    qint64 rank = 0;
};

// Fewer absences first, then fewer late days, then fewer late minutes.
int disciplineCmp(const DisciplineTally &a, const DisciplineTally &b)
{
    // Tuples compare left to right, so (1, 5, 90) comes before (2, 0, 0): one absence fewer
    // outweighs any number of late days or minutes.
    const auto key = [](const DisciplineTally &t) {
        return std::tuple(qint64(t.absent.size()), qint64(t.late.size()), t.lateMinutes);
    };
    const auto x = key(a), y = key(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Turns an empty text into no value, so that the finished row leaves the key out instead of
// carrying an empty string.
std::optional<QString> textOrNone(const json::object &row, std::string_view key)
{
    const QString text = textAt(row, key);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

json::array disciplineRows(MockDb &db, const QString &orgId,
                           const std::optional<std::set<QString>> &branches, const QString &from,
                           const QString &to)
{
    // Comparing as text works because "YYYY-MM-DD" sorts in calendar order: "2024-09-30" is less
    // than "2024-10-01". A record with an empty date sorts before any real `from` and is left out.
    const auto inDates = [&](const QString &date) { return from <= date && date <= to; };
    std::vector<DisciplineTally> tallies;
    // Maps an employee id to a position in tallies. Positions stay right while the vector grows,
    // where pointers would not; they stop being right at the final sort, after which the map is
    // not read.
    QHash<QString, qsizetype> at;
    // Finds the employee's tally or starts one, named from the first record seen. The reference
    // lasts only until the next new employee, since push_back may move the tallies, so use it
    // within one record.
    const auto tallyOf
        = [&](const QString &employeeId, const json::object &record) -> DisciplineTally & {
        const auto found = at.constFind(employeeId);
        if (found != at.cend())
            return tallies[std::size_t(*found)];
        DisciplineTally tally;
        tally.employeeId = employeeId;
        tally.employeeName = textAt(record, "employee_name");
        // The size is read before the push, which makes it the index the new tally is about to
        // take: 0 for the first employee.
        at.insert(employeeId, qsizetype(tallies.size()));
        tallies.push_back(std::move(tally));
        return tallies.back();
    };
    // Only the active payroll staff with a branch are reported.
    QSet<QString> staff;
    for (const MockRow &row : db.table(QStringLiteral("employees")).rows()) {
        // An on_payroll that is missing or not a boolean leaves the employee out, as does a
        // branch_ids that is missing, not an array or empty.
        const json::value *payroll = row->if_contains("on_payroll");
        const json::value *branchIds = row->if_contains("branch_ids");
        if (textAt(*row, "org_id") == orgId && payroll && payroll->is_bool() && payroll->get_bool()
            && textAt(*row, "employment_status") == u"active" && branchIds && branchIds->is_array()
            && !branchIds->get_array().empty())
            staff.insert(textAt(*row, "id"));
    }
    // Who was covered how often, over every branch: a cover away from home still counts.
    QHash<QString, qint64> covered;
    for (const MockRow &row : db.table(QStringLiteral("attendance_records")).rows()) {
        const json::object &record = *row;
        const QString date = textAt(record, "business_date");
        if (textAt(record, "org_id") != orgId || !inDates(date))
            continue;
        const QString coveredId = textAt(record, "covered_employee_id");
        const QString cover = textAt(record, "cover_status");
        // Must stay above the branch and staff filter below, or covers given at other branches
        // would be lost. Only a rejected cover is left out, so a pending one already counts for
        // the person covered.
        if (!coveredId.isEmpty() && cover != u"rejected")
            ++covered[coveredId];
        // No branch set lets every branch through, while an empty set lets none through.
        if ((branches && !branches->contains(textAt(record, "branch_id")))
            || !staff.contains(textAt(record, "employee_id")))
            continue;
        DisciplineTally &tally = tallyOf(textAt(record, "employee_id"), record);
        if (!coveredId.isEmpty()) {
            // A cover is counted as a cover only; the day itself is the coverer's own record.
            if (cover == u"confirmed")
                ++tally.coversGiven;
            else if (cover == u"pending")
                ++tally.coversPending;
            continue;
        }
        const QString status = textAt(record, "status");
        if (status == u"present")
            tally.present.insert(date);
        else if (status == u"late")
            tally.late.insert(date);
        else if (status == u"absent")
            tally.absent.insert(date);
        // Added whatever the status is. The floor at zero keeps a negative value from cancelling
        // minutes of another day.
        tally.lateMinutes += std::max<qint64>(0, intAt(record, "late_minutes"));
    }
    // An approved swap is a cover the peer gave; one still waiting is pending on the peer.
    for (const MockRow &row : db.table(QStringLiteral("swaps")).rows()) {
        const json::object &swap = *row;
        if (!inDates(textAt(swap, "requester_date")))
            continue;
        const QString status = textAt(swap, "status");
        // Looked up without creating: a peer with no counted attendance record gets no row from a
        // swap alone.
        const auto peer = at.constFind(textAt(swap, "peer_id"));
        if (status == u"approved") {
            ++covered[textAt(swap, "requester_id")];
            if (peer != at.cend())
                ++tallies[std::size_t(*peer)].coversGiven;
        } else if ((status == u"pending" || status == u"awaiting_peer") && peer != at.cend()) {
            ++tallies[std::size_t(*peer)].coversPending;
        }
    }
    MockTable &employees = db.table(QStringLiteral("employees"));
    MockTable &departments = db.table(QStringLiteral("departments"));
    for (DisciplineTally &tally : tallies) {
        // Gives 0 for an employee nobody covered.
        tally.coveredByOthers = covered.value(tally.employeeId);
        const MockRow employee = employees.find(tally.employeeId);
        // Without an employee row, the tally keeps the name from its attendance record and has no
        // department.
        if (!employee)
            continue;
        if (const QString name = textAt(*employee, "name"); !name.isEmpty())
            tally.employeeName = name;
        tally.departmentId = textOrNone(*employee, "department_id");
        if (!tally.departmentId)
            continue;
        const MockRow department = departments.find(*tally.departmentId);
        // The name on the employee row is used only when the department row is not found; a
        // department with an empty name yields no name.
        tally.departmentName = department ? textOrNone(*department, "name")
                                          : textOrNone(*employee, "department_name");
    }
    // Equal records share a rank, and the next rank skips (1, 1, 3).
    for (DisciplineTally &tally : tallies) {
        // The rank is one more than the number of strictly better records in the department. Two
        // employees at (0, 1, 5) and one at (0, 2, 0) have 0, 0 and 2 ahead of them. Employees
        // without a department compare equal here and are ranked among themselves.
        qint64 before = 0;
        for (const DisciplineTally &other : tallies)
            if (other.departmentId == tally.departmentId && disciplineCmp(other, tally) < 0)
                ++before;
        tally.rank = before + 1;
    }
    std::stable_sort(tallies.begin(), tallies.end(),
                     [](const DisciplineTally &a, const DisciplineTally &b) {
                         // Rows with a department name come first. Past this check both names are
                         // present or both are missing, and two missing ones are equal, so the
                         // dereference below never meets an empty optional.
                         if (a.departmentName.has_value() != b.departmentName.has_value())
                             return a.departmentName.has_value();
                         if (a.departmentName != b.departmentName)
                             return *a.departmentName < *b.departmentName;
                         if (a.rank != b.rank)
                             return a.rank < b.rank;
                         return a.employeeName.toLower() < b.employeeName.toLower();
                     });
    json::array rows;
    rows.reserve(tallies.size());
    for (const DisciplineTally &tally : tallies) {
        json::object row;
        row["absent_days"] = qint64(tally.absent.size());
        row["covered_by_others"] = tally.coveredByOthers;
        row["covers_given"] = tally.coversGiven;
        row["covers_pending"] = tally.coversPending;
        if (tally.departmentId)
            row["department_id"] = jsonString(*tally.departmentId);
        if (tally.departmentName)
            row["department_name"] = jsonString(*tally.departmentName);
        row["employee_id"] = jsonString(tally.employeeId);
        row["employee_name"] = jsonString(tally.employeeName);
        row["late_days"] = qint64(tally.late.size());
        row["present_days"] = qint64(tally.present.size());
        row["rank_in_department"] = tally.rank;
        row["total_late_minutes"] = tally.lateMinutes;
        rows.push_back(std::move(row));
    }
    return rows;
}

void registerDisciplineMocks(MockServer &server)
{
    server.onOperation("discipline_report", [](const MockRequest &request) {
        const QString orgId = request.orgId();
        if (orgId.isEmpty())
            request.badRequest(QStringLiteral("Pick an organisation first"));
        const std::optional<QString> branchId = request.q(QStringLiteral("branch_id"));
        request.requireCap("hr.attendance.read", branchId);
        MockDb &db = request.db();
        home::seedHomeTables(db);
        const std::optional<std::set<QString>> branches = orgReadBranches(request, db, orgId);
        // The pattern fixes the shape that the row builder's text comparison depends on, and QDate
        // refuses days that do not exist, such as 2024-02-30. A missing parameter becomes an empty
        // string and fails the pattern.
        static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        const QString from = request.q(QStringLiteral("from")).value_or(QString());
        const QString to = request.q(QStringLiteral("to")).value_or(QString());
        const QDate start = QDate::fromString(from, Qt::ISODate);
        const QDate end = QDate::fromString(to, Qt::ISODate);
        if (!pattern.match(from).hasMatch() || !pattern.match(to).hasMatch() || !start.isValid()
            || !end.isValid())
            request.badRequest(
                QStringLiteral("Query deserialize error: `from` and `to` are dates"));
        if (end < start)
            request.badRequest(QStringLiteral("`to` is before `from`"),
                               QStringLiteral("RANGE_BACKWARDS"));
        // daysTo counts steps between dates: equal dates give 0, and a difference of exactly 400
        // still passes.
        if (start.daysTo(end) > 400)
            request.badRequest(QStringLiteral("Range too wide — at most 400 days per request"),
                               QStringLiteral("RANGE_TOO_WIDE"));
        json::object answer;
        answer["from"] = jsonString(from);
        answer["rows"] = disciplineRows(db, orgId, branches, from, to);
        answer["to"] = jsonString(to);
        return MockResponse::ok(std::move(answer));
    });
}

} // namespace velto::mock::reports
