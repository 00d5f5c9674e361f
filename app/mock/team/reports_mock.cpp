/*
 * Answers three pay reports over a range of days: labour cost against sales, payroll periods with
 * their payslip totals, and advances given out. Each handler first has reportQuery check the
 * range, then settles permission, then reads the tables through the request. The labour and
 * advances reports narrow their rows with a branch scope, while the payroll history asks for
 * permission everywhere instead. Nothing is kept between requests, and a refused request leaves
 * the handler at once, which later lines rely on.
 */
#include "mock/team/reports_mock.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/server.h"
#include "mock/team/payroll.h"
#include "mock/team/reads.h"

#include <QDateTime>
#include <QHash>

#include <map>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

// Both days are inclusive and stay as text, so they can be compared directly with the dates in
// rows.
struct ReportRange
{
    std::optional<QString> branchId;
    QString from;
    QString to;
};

// Checks the query and returns the days exactly as they were sent; the parsed times serve only to
// validate and count. The dereferences below rely on badRequest not returning.
ReportRange reportQuery(const MockRequest &request)
{
    const auto from = request.q(QStringLiteral("from"));
    const auto to = request.q(QStringLiteral("to"));
    if (!from)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `from`"));
    if (!to)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `to`"));
    // Midnight in UTC makes every day the same length, so a clock change cannot disturb the count.
    const auto day = [](const QString &text) {
        return QDateTime::fromString(text + QStringLiteral("T00:00:00Z"), Qt::ISODate);
    };
    const QDateTime start = day(*from), end = day(*to);
    if (!start.isValid() || !end.isValid())
        request.badRequest(
            QStringLiteral("Query deserialize error: input contains invalid characters"));
    // The difference leaves out the last day: 2024-01-01 to itself is 0 and accepted, 2024-01-01
    // to 2025-02-04 is 400 and still accepted, and one day more is refused. A reversed range is
    // negative and refused too.
    const qint64 days = start.daysTo(end);
    if (days < 0 || days > 400)
        request.badRequest(QStringLiteral(u"The range must be 0–400 days"));
    return ReportRange{request.q(QStringLiteral("branch_id")), *from, *to};
}

// The branches the answer covers: the one asked for, else the caller's (none: every branch).
std::optional<std::vector<QString>> reportScopeAt(const MockRequest &request,
                                                  const std::optional<QString> &branchId)
{
    // The capability is asked for on the requested branch itself, before the one-branch scope is
    // returned without a look at the persona's list.
    request.requireCap("hr.payroll.read", branchId);
    if (branchId)
        return std::vector<QString>{*branchId};
    return personaBranchIds(request.persona());
}

// No list means every branch, whereas an empty list means none; callers must keep the two apart.
bool inReportScope(const std::optional<std::vector<QString>> &scope, const QString &branchId)
{
    return !scope || std::find(scope->begin(), scope->end(), branchId) != scope->end();
}

// The comparison is between texts, so the field has to be a plain day: "2024-03-31T08:00" sorts
// after "2024-03-31" and would fall outside a range ending that day.
bool dateBetween(const json::object &row, std::string_view key, const ReportRange &query)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return false;
    const QString text = teamText(row, key);
    return query.from <= text && text <= query.to;
}

// Puts a stored instant on its Cairo calendar day: 2024-01-10T22:30:00Z belongs to 11 January.
// Text that does not parse gives an empty day, which callers must test for, since it is no date.
QString cairoDateOf(const json::object &row, std::string_view key)
{
    const QDateTime at = QDateTime::fromString(teamText(row, key), Qt::ISODateWithMs);
    return at.isValid() ? MockClock::cairoDate(at.toMSecsSinceEpoch()) : QString();
}

// Makes two passes, attendance for labour and orders for sales, that add into one map keyed by day
// and branch. A key found by only one pass still gets a row, with zero on the other side.
MockResponse labourReport(const MockRequest &request)
{
    const ReportRange query = reportQuery(request);
    const auto scope = reportScopeAt(request, query.branchId);
    MockDb &db = request.db();
    const QString org = request.orgId();
    const MockRow orgRow = db.table(QStringLiteral("orgs")).find(org);
    const json::value *modules = orgRow ? orgRow->if_contains("modules") : nullptr;
    // A missing organisation row, or modules that are not a list, counts as POS switched off.
    const bool pos = modules && modules->is_array()
                     && std::any_of(modules->get_array().begin(), modules->get_array().end(),
                                    [](const json::value &m) { return m == "pos"; });
    if (!pos)
        request.fail(
            MockResponse::forbidden(QStringLiteral("Labour cost vs sales needs POS switched on.")));

    const json::object settings = paySettingsOf(db, org);
    const PayWide monthlyMinutes = payMonthlyMinutes(settings);
    // The multiplier is a whole number over a scale, which keeps the whole cost sum in integers.
    const auto [multiplier, multiplierScale] = payOvertimeMultiplier(settings);
    QHash<QString, std::int64_t> salaries;
    // Salaries are gathered once and looked up by employee id. An id that is not found reads as 0,
    // so its attendance adds no cost.
    for (const MockRow &employee : db.table(QStringLiteral("employees")).rows())
        salaries.insert(teamText(*employee, "id"), payInt(*employee, "base_salary_piastres"));

    struct Day
    {
        std::int64_t labour = 0;
        std::int64_t sales = 0;
    };
    // The map is ordered, so the answer comes out by date and then by branch without a sort.
    std::map<std::pair<QString, QString>, Day> days;
    for (const MockRow &row : db.table(QStringLiteral("attendance_records")).rows()) {
        const QString branch = teamText(*row, "branch_id");
        const bool cover = !mockUnset(*row, "covered_employee_id");
        // Attendance counts only with a check-in, a day in the range and a branch in scope. A
        // shift worked as cover must also be confirmed.
        if (teamText(*row, "org_id") != org || mockUnset(*row, "check_in_at")
            || !dateBetween(*row, "business_date", query) || branch.isEmpty()
            || !inReportScope(scope, branch)
            || (cover && teamText(*row, "cover_status") != u"confirmed"))
            continue;
        const PayWide salary = salaries.value(teamText(*row, "employee_id"));
        // salary × (worked + overtime × (multiplier − 1)) ÷ the month's minutes.
        PayWide numerator = salary * payInt(*row, "worked_minutes") * multiplierScale;
        // Worked minutes are already paid in full above, so only the premium is added here, and
        // never for cover. With salary 600000, 12000 monthly minutes, 480 worked, 60 approved
        // overtime and a multiplier of 150 over 100, the numerator is 28800000000 + 1800000000,
        // and dividing by 12000 × 100 gives 25500.
        if (!cover && teamText(*row, "overtime_status") == u"approved")
            numerator += salary * payInt(*row, "overtime_minutes") * (multiplier - multiplierScale);
        // Guards the division when the settings give no monthly minutes; such attendance then
        // creates no row. Each record is divided before it is summed, so any rounding is per
        // record.
        if (monthlyMinutes > 0)
            days[{teamText(*row, "business_date"), branch}].labour
                += std::int64_t(payDivide(numerator, monthlyMinutes * multiplierScale));
    }
    // The organisation is found through the order's branch, so an order of an unknown branch is
    // skipped.
    db.table(QStringLiteral("orders")).each([&](const json::object &order) {
        const QString branch = teamText(order, "branch_id");
        const QString status = teamText(order, "status");
        if (teamOrgOfBranch(db, branch) != org || !inReportScope(scope, branch)
            || status == u"voided" || status == u"refunded")
            return;
        // The range is applied to the Cairo day, not to the stored instant, so that sales land on
        // the same calendar as business_date.
        const QString date = cairoDateOf(order, "created_at");
        if (date.isEmpty() || date < query.from || date > query.to)
            return;
        // A partial refund is taken off: 5000 with 1200 refunded adds 3800. Orders refunded as a
        // whole were skipped by status.
        days[{date, branch}].sales
            += payInt(order, "total_amount") - payInt(order, "refunded_amount");
    });
    json::array rows;
    for (const auto &[key, day] : days) {
        // The share is in hundredths of a percent and drops any fraction: labour 25500 on sales
        // 102000 gives 2500, which is 25%. It is null when sales are zero or negative, which also
        // avoids dividing by zero. The product is widened first so that it does not overflow 64
        // bits.
        rows.push_back(json::object{
            {"date", jsonString(key.first)},
            {"branch_id", jsonString(key.second)},
            {"labour_piastres", day.labour},
            {"sales_piastres", day.sales},
            {"labour_share_bp",
             day.sales > 0 ? json::value(std::int64_t(PayWide(day.labour) * 10000 / day.sales))
                           : json::value(nullptr)},
        });
    }
    return MockResponse::ok(rows);
}

// Sums the payslips of each period that touches the range. Nothing is narrowed by branch here;
// permission is settled by payRequireEverywhere.
MockResponse payrollHistoryReport(const MockRequest &request)
{
    const ReportRange query = reportQuery(request);
    payRequireEverywhere(request, "hr.payroll.read");
    MockDb &db = request.db();
    const QString org = request.orgId();
    MockRows periods
        = db.table(QStringLiteral("payroll_periods")).where([&](const json::object &row) {
              // Overlap is enough: a period of 1 to 31 March is listed for a range of 31 March to
              // 5 April, and with its full totals, not a part of them.
              return teamText(row, "org_id") == org && teamText(row, "end_date") >= query.from
                     && teamText(row, "start_date") <= query.to;
          });
    const auto newestFirst = [](const MockRow &a, const MockRow &b) {
        return teamText(*a, "start_date") > teamText(*b, "start_date");
    };
    sortRowsStably(periods, newestFirst);
    // The payslips table is read, never made, here.
    const MockRows empty;
    // Without the table the slips are an empty list, so each period is still listed with zero
    // people and zero sums.
    const MockRows &slips = db.hasTable(QStringLiteral("payslips"))
                                ? db.table(QStringLiteral("payslips")).rows()
                                : empty;
    json::array rows;
    for (const MockRow &period : periods) {
        const QString id = teamText(*period, "id");
        std::int64_t people = 0;
        // The sums are tied by position to kFields and to the numbered entries of the answer
        // below. Adding or moving a field means changing all of these together, and the count of 7
        // as well.
        std::int64_t sums[7] = {};
        static const char *const kFields[]
            = {"base_salary_piastres", "overtime_minutes",    "overtime_piastres",
               "bonuses_piastres",     "deductions_piastres", "advance_installment_piastres",
               "net_piastres"};
        for (const MockRow &slip : slips) {
            if (teamText(*slip, "payroll_period_id") != id)
                continue;
            ++people;
            for (int i = 0; i < 7; ++i)
                payAdd(sums[i], payInt(*slip, kFields[i]));
        }
        rows.push_back(json::object{
            {"period_id", teamValue(*period, "id")},
            {"name", teamValue(*period, "name")},
            {"start_date", teamValue(*period, "start_date")},
            {"end_date", teamValue(*period, "end_date")},
            {"status", teamValue(*period, "status")},
            {"people", people},
            {"base_piastres", sums[0]},
            {"overtime_minutes", sums[1]},
            {"overtime_piastres", sums[2]},
            {"bonuses_piastres", sums[3]},
            {"deductions_piastres", sums[4]},
            {"advances_piastres", sums[5]},
            {"net_piastres", sums[6]},
        });
    }
    return MockResponse::ok(rows);
}

// Salary advances have their branch scope from the employee's branches, expense advances from
// their own branch_id. The totals are added up from the rows that are listed, so they always agree
// with the lists.
MockResponse advancesReport(const MockRequest &request)
{
    const ReportRange query = reportQuery(request);
    const auto scope = reportScopeAt(request, query.branchId);
    MockDb &db = request.db();
    const QString org = request.orgId();
    // Built once, so the filter below needs no employee lookup for each advance. An employee
    // without branches gets an empty list.
    QHash<QString, QStringList> branchesOf;
    for (const MockRow &employee : db.table(QStringLiteral("employees")).rows()) {
        QStringList ids;
        if (const json::value *list = employee->if_contains("branch_ids");
            list && list->is_array()) {
            for (const json::value &id : list->get_array()) {
                if (id.is_string())
                    ids.append(QString::fromUtf8(id.get_string().c_str()));
            }
        }
        branchesOf.insert(teamText(*employee, "id"), ids);
    }
    // An advance counts from the day it was decided, or from its creation while no decision time
    // is stored. The filter and the answer share this rule, so the day shown is the day that was
    // tested.
    const auto givenOn = [](const json::object &row) {
        return cairoDateOf(row, mockUnset(row, "decided_at") ? "created_at" : "decided_at");
    };
    MockRows salary
        = db.table(QStringLiteral("salary_advances")).where([&](const json::object &row) {
              const QString status = teamText(row, "status");
              const QString given = givenOn(row);
              if (teamText(row, "org_id") != org || (status != u"approved" && status != u"settled")
                  || given.isEmpty() || given < query.from || given > query.to)
                  return false;
              // Returning early keeps advances whose employee has no branches, or no row at all,
              // visible to a caller who sees every branch.
              if (!scope)
                  return true;
              const QStringList branches = branchesOf.value(teamText(row, "employee_id"));
              return std::any_of(branches.begin(), branches.end(), [&](const QString &branch) {
                  return inReportScope(scope, branch);
              });
          });
    // b is compared with a, which puts the newest first; the stable sort leaves equal times in
    // table order.
    const auto newestCreated = [](const MockRow &a, const MockRow &b) {
        return compareJson(b->if_contains("created_at"), a->if_contains("created_at")) < 0;
    };
    sortRowsStably(salary, newestCreated);
    MockRows expense
        = db.table(QStringLiteral("expense_advances")).where([&](const json::object &row) {
              const QString branch = teamText(row, "branch_id");
              return teamOrgOfBranch(db, branch) == org && dateBetween(row, "given_on", query)
                     && inReportScope(scope, branch);
          });
    // Advances given on the same day are ordered by creation time, newest first.
    const auto newestGiven = [](const MockRow &a, const MockRow &b) {
        const int given = compareJson(b->if_contains("given_on"), a->if_contains("given_on"));
        return given != 0
                   ? given < 0
                   : compareJson(b->if_contains("created_at"), a->if_contains("created_at")) < 0;
    };
    sortRowsStably(expense, newestGiven);

    json::array salaryRows, expenseRows;
    std::int64_t given = 0, outstanding = 0, expenseGiven = 0;
    for (const MockRow &row : salary) {
        json::object entry;
        // A field the row lacks is copied as null, so every entry carries the same keys.
        for (const char *key : {"id", "employee_id", "employee_name", "amount_piastres",
                                "remaining_piastres", "installments", "status"})
            entry[key] = teamValue(*row, key);
        entry["given_on"] = jsonString(givenOn(*row));
        payAdd(given, payInt(*row, "amount_piastres"));
        // A settled advance counts as given but not as outstanding: 50000 approved with 20000
        // remaining, plus 30000 settled, makes 80000 given and 20000 outstanding.
        if (teamText(*row, "status") == u"approved")
            payAdd(outstanding, payInt(*row, "remaining_piastres"));
        salaryRows.push_back(std::move(entry));
    }
    for (const MockRow &row : expense) {
        json::object entry;
        for (const char *key : {"id", "employee_id", "employee_name", "amount_piastres", "purpose",
                                "via", "given_on"})
            entry[key] = teamValue(*row, key);
        payAdd(expenseGiven, payInt(*row, "amount_piastres"));
        expenseRows.push_back(std::move(entry));
    }
    return MockResponse::ok(json::object{
        {"salary", std::move(salaryRows)},
        {"expense", std::move(expenseRows)},
        {"salary_given_piastres", given},
        {"salary_outstanding_piastres", outstanding},
        {"expense_given_piastres", expenseGiven},
    });
}

} // namespace

// Only binds the handlers; they reach the tables through each request's own database.
void registerTeamReportsMocks(MockServer &server, MockDb &db)
{
    (void)db;
    server.onOperation("labour_vs_sales", labourReport);
    server.onOperation("payroll_history", payrollHistoryReport);
    server.onOperation("advances", advancesReport);
}

} // namespace velto::mock::team
