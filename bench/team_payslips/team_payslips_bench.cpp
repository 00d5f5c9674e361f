// The demo payroll's payslip preview: 200 employees on payroll, 31 days of attendance each, a
// bonus and a deduction each and an advance for one in four, priced over October 2026 (the pay
// rules computed as the native rules do, without the library). The baseline is one linear pass
// over the same attendance and pay-line rows, summing each employee's days, minutes and lines
// into a table by employee id: the least any payslip engine reads. Medians of several runs.

#include "common/benchmarks.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/response.h"
#include "mock/team/payroll.h"
#include "state/testing/sulvane_port.h"

#include <QElapsedTimer>
#include <QString>

#include <boost/json/array.hpp>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace velto;
using namespace velto::mock;
namespace json = boost::json;

namespace {

// Also the number of payslips and of summed employees that main expects from each run.
constexpr int kPeople = 200;
constexpr int kDays = 31;
constexpr int kRuns = 15;
const QString kOrg = QStringLiteral("org-bench");

using velto::bench::medianOf;

// Pads the day to two digits, so 1 gives 2026-10-01. Dates of this fixed width sort as text in
// calendar order, which the comparisons in linearPass rely on.
QString dayOf(int day)
{
    return QStringLiteral("2026-10-%1").arg(day, 2, 10, QLatin1Char('0'));
}

void fill(MockDb &db)
{
    MockTable &employees = db.table(QStringLiteral("employees"));
    MockTable &attendance = db.table(QStringLiteral("attendance_records"));
    MockTable &lines = db.table(QStringLiteral("adjustments"));
    MockTable &advances = db.table(QStringLiteral("salary_advances"));
    // The order matters: fill picks a status by (person + day) % 7 and sets 20 late minutes where
    // that index is 2, the place of "late". For emp-0, day 2 is late and day 6 absent.
    static const char *const kStatuses[]
        = {"present", "present", "late", "present", "half_day", "present", "absent"};
    for (int person = 0; person < kPeople; ++person) {
        const QString id = QStringLiteral("emp-%1").arg(person);
        // Names count down while ids count up, so emp-0 is Person 200. One person in ten is hired
        // on the 11th, inside the priced month, and base salaries run from 400000 to 599000.
        employees.insert(json::object{
            {"id", jsonString(id)},
            {"org_id", jsonString(kOrg)},
            {"name", jsonString(QStringLiteral("Person %1").arg(kPeople - person))},
            {"on_payroll", true},
            {"employment_status", "active"},
            {"hire_date", person % 10 == 0 ? json::value("2026-10-11") : json::value(nullptr)},
            {"base_salary_piastres", 400000 + person * 1000},
        });
        for (int day = 1; day <= kDays; ++day) {
            // Approved overtime falls on days 5, 10 and so on to 30: six days of 45 minutes, 270
            // for each employee.
            attendance.insert(json::object{
                {"employee_id", jsonString(id)},
                {"business_date", jsonString(dayOf(day))},
                {"status", kStatuses[(person + day) % 7]},
                {"late_minutes", (person + day) % 7 == 2 ? 20 : 0},
                {"overtime_status", day % 5 == 0 ? "approved" : "none"},
                {"overtime_minutes", day % 5 == 0 ? 45 : 0},
            });
        }
        // The bonus is a percentage with no amount_piastres, while the deduction below carries a
        // fixed amount.
        lines.insert(json::object{{"employee_id", jsonString(id)},
                                  {"kind", "bonus"},
                                  {"status", "approved"},
                                  {"effective_date", "2026-10-15"},
                                  {"recurring", false},
                                  {"percent_of_base", 5}});
        lines.insert(json::object{{"employee_id", jsonString(id)},
                                  {"kind", "deduction"},
                                  {"status", "approved"},
                                  {"effective_date", "2026-10-20"},
                                  {"recurring", false},
                                  {"amount_piastres", 2500}});
        // The 150000 remaining is three installments of 50000.
        if (person % 4 == 0)
            advances.insert(json::object{{"employee_id", jsonString(id)},
                                         {"status", "approved"},
                                         {"monthly_installment_piastres", 50000},
                                         {"remaining_piastres", 150000}});
    }
}

// Returns a view into the row's own string, without a copy, so it holds only while the row is
// unchanged. A missing or non-text field gives an empty view.
std::string_view textOf(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string() ? std::string_view(value->get_string()) : std::string_view();
}

// One pass over the attendance and pay lines, each row's figures added to its employee's sums.
std::size_t linearPass(MockDb &db)
{
    struct Sums
    {
        double days = 0;
        std::int64_t late = 0, overtime = 0, bonuses = 0, deductions = 0;
    };
    // The keys are views into the rows' employee_id strings, so the tables must not change while
    // this map lives.
    std::unordered_map<std::string_view, Sums> sums;
    sums.reserve(kPeople);
    // Both ends are included. These bounds are written out here while main derives its own from
    // kDays, so the two must change together.
    const std::string_view from = "2026-10-01", to = "2026-10-31";
    for (const MockRow &row : db.table(QStringLiteral("attendance_records")).rows()) {
        const std::string_view date = textOf(*row, "business_date");
        // An empty date sorts before any bound, so a row without one is skipped too.
        if (date < from || date > to)
            continue;
        // The first row in range creates a zeroed entry, and later rows add to it.
        Sums &s = sums[textOf(*row, "employee_id")];
        const std::string_view status = textOf(*row, "status");
        // Every status but half_day and absent counts as a full day, late included: one round of
        // the seven statuses adds 5.5 days.
        s.days += status == "half_day" ? 0.5 : (status == "absent" ? 0.0 : 1.0);
        s.late += team::payInt(*row, "late_minutes");
        if (textOf(*row, "overtime_status") == "approved")
            s.overtime += team::payInt(*row, "overtime_minutes");
    }
    for (const MockRow &row : db.table(QStringLiteral("adjustments")).rows()) {
        const std::string_view date = textOf(*row, "effective_date");
        if (textOf(*row, "status") != "approved" || date < from || date > to)
            continue;
        // Reaches the entry the attendance pass made, so an employee found in both tables still
        // counts once.
        Sums &s = sums[textOf(*row, "employee_id")];
        (textOf(*row, "kind") == "bonus" ? s.bonuses : s.deductions)
            += team::payInt(*row, "amount_piastres");
    }
    return sums.size();
}

} // namespace

int main()
{
    const MockClock clock;
    MockDb db(clock);
    // The tables are filled once, before any timer starts, and both sides read the same rows.
    fill(db);
    state::testing::LocalSulvanePort pay;
    const QString start = dayOf(1), end = dayOf(kDays);

    std::vector<double> preview, baseline;
    std::size_t seen = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The slips live until the end of the loop body, so freeing them falls outside both timed
        // spans.
        const json::array slips = team::computePayslips(db, pay, kOrg, start, end);
        preview.push_back(double(timer.nsecsElapsed()) / 1e6);
        seen += slips.size();
        timer.restart();
        seen += linearPass(db);
        baseline.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Each run adds 200 from either side, 6000 over 15 runs. Another total ends the program before
    // any figure is printed.
    if (seen != std::size_t(2 * kPeople * kRuns)) {
        std::fprintf(stderr, "team_payslips: expected %d payslips a run\n", kPeople);
        return 1;
    }
    const double previewMs = medianOf(preview);
    const double baselineMs = medianOf(baseline);
    std::printf("team_payslips preview: %d employees x %d days, payslips %.2f ms, one linear pass "
                "%.2f ms, ratio %.2f (target <= 3)\n",
                kPeople, kDays, previewMs, baselineMs, previewMs / baselineMs);
    velto::bench::Targets targets("team_payslips");
    // The ratio is taken between the two medians, not run by run, and exactly 3 still meets the
    // target.
    targets.hold(previewMs / baselineMs <= 3, "preview");
    return targets.exitCode();
}
