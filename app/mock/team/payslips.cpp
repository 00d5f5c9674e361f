// The demo payroll engine: one payslip per paid employee over a window, from the employees,
// attendance, pay lines and salary advances. Each table is read once and its rows handed to
// their employee, so a window costs one pass over the rows rather than one per employee.
#include "mock/team/payroll.h"

#include "mock/db.h"
#include "mock/team/reads.h"
#include "state/ports/sulvane.h"

#include <boost/json/string.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

using SlipWide = PayWide;

// Gives an empty view for a missing key and for a value that isn't text alike, so callers can
// compare without type checks. The view points into the row, so the row has to stay alive and
// unchanged while it is used.
std::string_view textView(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string() ? std::string_view(value->get_string()) : std::string_view();
}

// Both ends are inclusive. Dates compare as text, which matches calendar order only while all of
// them share one year-first, zero-padded form, such as 2024-02-09 before 2024-02-10.
bool dateInWindow(std::string_view date, std::string_view start, std::string_view end)
{
    return !date.empty() && start <= date && date <= end;
}

// Decides whether an adjustment counts in the window. A one-off line counts when its effective
// date falls inside; a recurring one counts in each window it overlaps.
bool lineInWindow(const json::object &row, std::string_view start, std::string_view end)
{
    if (textView(row, "status") != "approved")
        return false;
    const std::string_view effective = textView(row, "effective_date");
    const json::value *recurring = row.if_contains("recurring");
    if (recurring && recurring->is_bool() && recurring->get_bool()) {
        const json::value *endsOn = row.if_contains("ends_on");
        // No end date means the line still runs, and an end equal to the window's start still
        // counts. For a window of 2024-03-01 to 2024-03-31, a recurring line effective 2024-01-10
        // is in with no end or one of 2024-03-01, and out with 2024-02-29.
        const bool running = !endsOn || endsOn->is_null() || textView(row, "ends_on") >= start;
        return !effective.empty() && effective <= end && running;
    }
    return dateInWindow(effective, start, end);
}

// Sums stay in the wide type and pass through here only when a 64-bit figure is needed, so an
// oversized total sticks at the limit instead of wrapping round.
std::int64_t clampedAmount(SlipWide value)
{
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    return value > kMax ? kMax : (value < kMin ? kMin : std::int64_t(value));
}

struct SlipLine
{
    const json::object *row;
    std::int64_t amount;
};

// Gathers one employee's rows before any money is worked out. The row pointers are borrowed from
// the tables, so those rows must outlive the account.
struct SlipAccount
{
    const json::object *employee = nullptr;
    // The name as compareJson orders texts, lower-cased once; none sorts last.
    std::optional<QString> sortName;
    // Fractional because a half day adds 0.5, which a double holds exactly.
    double worked = 0, absent = 0, leave = 0;
    SlipWide late = 0, overtime = 0;
    std::vector<SlipLine> lines;
    std::vector<const json::object *> advances;
};

} // namespace

// Rounds to the nearest whole number with halves going away from zero. The signs are taken off
// first because integer division truncates: 5/2 gives (10+2)/4 = 3, and -5/2 gives -3. The
// denominator must not be zero.
PayWide payDivide(PayWide numerator, PayWide denominator)
{
    const bool negative = (numerator < 0) != (denominator < 0);
    const PayWide n = numerator < 0 ? -numerator : numerator;
    const PayWide d = denominator < 0 ? -denominator : denominator;
    const PayWide whole = (n * 2 + d) / (d * 2);
    return negative ? -whole : whole;
}

namespace {

// A stored figure as the decimal its shortest text writes: numerator over a power of ten.
std::pair<PayWide, PayWide> decimalFraction(double value)
{
    char text[64];
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // so 1.35 comes out as "1.35" and not as its long binary expansion. That gives 135 over 100,
    // and later arithmetic stays in whole numbers.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string digits(text, written.ptr);
    PayWide denominator = 1;
    if (const auto point = digits.find('.'); point != std::string::npos) {
        // Past eighteen places a multiplier says nothing a piastre could show.
        digits.resize(std::min(digits.size(), point + 19));
        for (std::size_t i = point + 1; i < digits.size(); ++i)
            denominator *= 10;
        // The denominator was counted from the digits after the point, so the point can go only
        // after that loop.
        digits.erase(point, 1);
    }
    const bool negative = !digits.empty() && digits.front() == '-';
    PayWide numerator = 0;
    for (const char c : digits) {
        // The minus sign is skipped here and put back on return. The bound stops the numerator
        // growing once it reaches two to the hundredth.
        if (c >= '0' && c <= '9' && numerator < PayWide(1) << 100)
            numerator = numerator * 10 + (c - '0');
    }
    return {negative ? -numerator : numerator, denominator};
}

} // namespace

// Returns the multiplier as a fraction so that overtime is rounded once, at the final division. A
// missing or non-numeric setting means 135/100, while a stored zero is kept and makes overtime pay
// zero.
std::pair<PayWide, PayWide> payOvertimeMultiplier(const json::object &settings)
{
    const json::value *stored = settings.if_contains("overtime_day_multiplier");
    return stored && stored->is_number() ? decimalFraction(stored->to_number<double>())
                                         : std::pair<PayWide, PayWide>{135, 100};
}

// The divisor that turns a monthly salary into a rate per minute, at 480 minutes a day: the
// default of 26 days gives 12480. Only zero falls back to the default; a negative setting passes
// through, and computePayslips then pays no overtime.
std::int64_t payMonthlyMinutes(const json::object &settings)
{
    const std::int64_t stored = payInt(settings, "working_days_per_month");
    // The payroll's own default, not the rules view's 30.
    return (stored == 0 ? 26 : stored) * 480;
}

// Applies the same test computePayslips uses to pick adjustments, so a caller with a single row
// gets the same answer. The converted strings are named because lineInWindow only views them.
bool payLineIn(const json::object &row, const QString &start, const QString &end)
{
    const std::string from = start.toStdString(), to = end.toStdString();
    return lineInWindow(row, from, to);
}

// The amount comes from the caller because a percentage line has to be priced against a salary
// first. The override and waiver keys appear only when set, so readers should test for their
// presence.
json::object payBreakdownLine(const json::object &row, std::int64_t amount)
{
    json::object line{
        {"id", teamValue(row, "id")},
        {"reason", teamValue(row, "reason")},
        {"piastres", amount},
        {"source", teamValue(row, "source")},
        {"effective_date", teamValue(row, "effective_date")},
        {"recurring", teamValue(row, "recurring")},
        {"reason_code", teamValue(row, "reason_code")},
        {"reason_vars", teamValue(row, "reason_vars")},
    };
    if (!mockUnset(row, "override_reason"))
        line["override_reason"] = row.at("override_reason");
    if (!mockUnset(row, "waived_at")) {
        line["waived"] = true;
        line["waive_reason"] = teamValue(row, "waive_reason");
    }
    return line;
}

namespace {

// The organisation's active employees on the payroll hired by the window's end, by name (those
// without a name last).
std::vector<SlipAccount> payrollAccounts(MockDb &db, const std::string &orgText,
                                         const std::string &to)
{
    std::vector<SlipAccount> accounts;
    for (const MockRow &row : db.table(QStringLiteral("employees")).rows()) {
        const json::value *onPayroll = row->if_contains("on_payroll");
        // on_payroll must be a real boolean true. An employee with no hire date stays in, since
        // empty text sorts before the window's end.
        if (textView(*row, "org_id") != orgText || !onPayroll || !onPayroll->is_bool()
            || !onPayroll->get_bool() || textView(*row, "employment_status") != "active"
            || textView(*row, "hire_date") > std::string_view(to))
            continue;
        SlipAccount &account = accounts.emplace_back();
        account.employee = row.get();
    }
    for (SlipAccount &account : accounts) {
        const json::value *name = account.employee->if_contains("name");
        if (name && !name->is_null())
            account.sortName = mockValueText(*name).toLower();
    }
    // Two nameless employees compare as equal, which the sort needs for a consistent order, and
    // stability then leaves them, like people sharing a name, in table order.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const SlipAccount &a, const SlipAccount &b) {
                         if (!a.sortName || !b.sortName)
                             return a.sortName.has_value() && !b.sortName.has_value();
                         return QString::compare(*a.sortName, *b.sortName, Qt::CaseSensitive) < 0;
                     });
    return accounts;
}

// What this run takes of each approved advance, oldest first, up to the installment.
json::array advanceApplications(const std::vector<const json::object *> &advances,
                                SlipWide installment)
{
    // Expects the advances already sorted oldest first. With 700 to take, an advance of 500 a
    // month with 300 remaining gives 300, and a newer one of 500 a month with 1000 remaining gives
    // the last 400.
    json::array applications;
    SlipWide left = installment;
    for (const json::object *advance : advances) {
        if (left < 1)
            break;
        const SlipWide take = std::min({SlipWide(payInt(*advance, "monthly_installment_piastres")),
                                        SlipWide(payInt(*advance, "remaining_piastres")), left});
        if (take > 0) {
            applications.push_back(json::object{{"id", teamValue(*advance, "id")},
                                                {"applied_piastres", clampedAmount(take)}});
            left -= take;
        }
    }
    return applications;
}

} // namespace

// Both dates are inclusive and must be in the form the rows store, since they are compared as
// text. Rows are first gathered per account, then each account is priced in turn; the advances'
// remaining balances are not reduced here.
json::array computePayslips(MockDb &db, state::SulvanePort &pay, const QString &orgId,
                            const QString &start, const QString &end)
{
    const std::string orgText = orgId.toStdString();
    const std::string from = start.toStdString(), to = end.toStdString();

    const json::object settings = paySettingsOf(db, orgId);
    const std::int64_t storedDays = payInt(settings, "working_days_per_month");
    const SlipWide monthlyMinutes = payMonthlyMinutes(settings);
    const auto [multiplierNumerator, multiplierDenominator] = payOvertimeMultiplier(settings);
    const std::int64_t windowDays = payDay(end) - payDay(start) + 1;

    std::vector<SlipAccount> accounts = payrollAccounts(db, orgText, to);
    // Keys view the id text inside the employee rows and values point into accounts, so the vector
    // must be filled and sorted before this and must not grow or be reordered afterwards. If an id
    // repeats, the first account keeps it.
    std::unordered_map<std::string_view, SlipAccount *> byId;
    byId.reserve(accounts.size());
    for (SlipAccount &account : accounts)
        byId.emplace(textView(*account.employee, "id"), &account);
    const auto accountOf = [&](const json::object &row) -> SlipAccount * {
        const auto found = byId.find(textView(row, "employee_id"));
        return found == byId.end() ? nullptr : found->second;
    };

    for (const MockRow &row : db.table(QStringLiteral("attendance_records")).rows()) {
        SlipAccount *account = accountOf(*row);
        // Rows of people outside the accounts, such as inactive staff or another organisation's,
        // are dropped here.
        if (!account || !dateInWindow(textView(*row, "business_date"), from, to))
            continue;
        const std::string_view status = textView(*row, "status");
        // A late day is a full worked day; the lateness is only counted in minutes. One present,
        // one late and one half day make 2.5.
        if (status == "present" || status == "late")
            account->worked += 1.0;
        else if (status == "half_day")
            account->worked += 0.5;
        else if (status == "absent")
            account->absent += 1.0;
        else if (status == "on_leave")
            account->leave += 1.0;
        account->late += payInt(*row, "late_minutes");
        // Overtime that isn't approved adds nothing, neither to the minutes shown nor to the pay.
        if (textView(*row, "overtime_status") == "approved")
            account->overtime += payInt(*row, "overtime_minutes");
    }
    for (const MockRow &row : db.table(QStringLiteral("adjustments")).rows()) {
        SlipAccount *account = accountOf(*row);
        if (account && lineInWindow(*row, from, to))
            account->lines.push_back(SlipLine{row.get(), 0});
    }
    for (const MockRow &row : db.table(QStringLiteral("salary_advances")).rows()) {
        SlipAccount *account = accountOf(*row);
        // Advances are not limited to the window: an approved one is collected in any run while
        // something remains.
        if (account && textView(*row, "status") == "approved"
            && payInt(*row, "remaining_piastres") > 0)
            account->advances.push_back(row.get());
    }

    json::array payslips;
    payslips.reserve(accounts.size());
    for (SlipAccount &account : accounts) {
        const json::object &employee = *account.employee;
        const bool salaryMissing = mockUnset(employee, "base_salary_piastres");
        const std::int64_t base = payInt(employee, "base_salary_piastres");
        const QString hire = teamText(employee, "hire_date");
        // Someone hired inside the window is paid from the hire date. In a window from the 1st to
        // the 30th, a hire on the 16th gives 15 paid days out of 30.
        const QString paidStart = !hire.isEmpty() && hire > start ? hire : start;
        const std::int64_t paidDays = payDay(end) - payDay(paidStart) + 1;
        const std::int64_t prorated
            = pay.proratedBase({}, base, start, end, paidStart, end).value_or(0);
        // The full monthly salary, not the prorated base.
        const std::int64_t overtimePay
            = monthlyMinutes > 0
                  ? clampedAmount(payDivide(SlipWide(base) * account.overtime * multiplierNumerator,
                                            multiplierDenominator * monthlyMinutes))
                  : 0;

        json::array bonuses, deductions;
        SlipWide bonusSum = 0, deductionSum = 0;
        for (const SlipLine &line : account.lines) {
            const json::object &row = *line.row;
            std::int64_t amount = 0;
            // A fixed amount wins over a percentage. The percentage is of the full monthly salary,
            // even for a part-paid window, and a line with neither is listed at 0.
            if (!mockUnset(row, "amount_piastres"))
                amount = payInt(row, "amount_piastres");
            else if (!mockUnset(row, "percent_of_base") && row.at("percent_of_base").is_number())
                amount = pay.percentOfSalary(base, row.at("percent_of_base").to_number<double>())
                             .value_or(0);
            // Any kind other than bonus lands among the deductions.
            const bool bonus = textView(row, "kind") == "bonus";
            (bonus ? bonuses : deductions).push_back(payBreakdownLine(row, amount));
            // A waived line stays in the breakdown for display but is left out of the sums.
            if (mockUnset(row, "waived_at"))
                (bonus ? bonusSum : deductionSum) += amount;
        }

        // The order decides which advance is repaid first when pay can't cover them all, so this
        // has to come before advanceApplications.
        std::stable_sort(
            account.advances.begin(), account.advances.end(),
            [](const json::object *a, const json::object *b) {
                return compareJson(a->if_contains("created_at"), b->if_contains("created_at")) < 0;
            });
        SlipWide due = 0;
        // The smaller figure keeps a last installment from exceeding what remains.
        for (const json::object *advance : account.advances)
            due += std::min(payInt(*advance, "monthly_installment_piastres"),
                            payInt(*advance, "remaining_piastres"));

        // Deductions come off before advances, and each takes no more than the pay left. With
        // gross 1000, deductions 300 and 800 due, the installment is 700 and net is 0; with
        // deductions of 1200, 1000 is applied, 200 is carried and no installment is taken.
        const SlipWide gross = SlipWide(prorated) + overtimePay + bonusSum;
        const SlipWide applied = std::min(gross, deductionSum);
        const SlipWide carried = deductionSum - applied;
        const SlipWide afterDeductions = gross - applied;
        const SlipWide installment = std::max<SlipWide>(std::min(due, afterDeductions), 0);
        const SlipWide net = afterDeductions - installment;

        json::array applications = advanceApplications(account.advances, installment);

        // The applications are copied here because the same array is moved into the payslip below.
        // working_days_per_month shows the setting as read, so it can be 0 while the overtime rate
        // used 26.
        json::object breakdown{
            {"bonuses", std::move(bonuses)},
            {"deductions", std::move(deductions)},
            {"advances", applications},
            {"paid_days", paidDays},
            {"window_days", windowDays},
            {"salary_piastres", base},
            {"working_days_per_month", storedDays},
            {"capped_piastres", clampedAmount(carried)},
        };
        // deductions_piastres is the part the gross covered and carry_out_piastres is the rest, so
        // the breakdown's unwaived deductions can add up to more than the former.
        // base_salary_piastres is the full monthly figure and base_piastres the prorated one.
        payslips.push_back(json::object{
            {"employee_id", teamValue(employee, "id")},
            {"name", teamValue(employee, "name")},
            {"base_salary_piastres", base},
            {"worked_days", account.worked},
            {"absent_days", account.absent},
            {"leave_days", account.leave},
            {"late_minutes", clampedAmount(account.late)},
            {"overtime_minutes", clampedAmount(account.overtime)},
            {"base_piastres", prorated},
            {"overtime_piastres", overtimePay},
            {"bonuses_piastres", clampedAmount(bonusSum)},
            {"deductions_piastres", clampedAmount(applied)},
            {"advance_installment_piastres", clampedAmount(installment)},
            {"net_piastres", clampedAmount(net)},
            {"carry_out_piastres", clampedAmount(carried)},
            {"salary_missing", salaryMissing},
            {"breakdown", std::move(breakdown)},
            {"_applied", std::move(applications)},
        });
    }
    return payslips;
}

} // namespace velto::mock::team
