/*
 * Turns a business's attendance settings into the figures a salary is divided by, and hands them
 * with an amount to the rules port. The basis starts at its defaults and takes over one setting at
 * a time, so one unusable figure leaves the others in force.
 */
#include "team/data/employee_rules.h"

#include "team/data/money_text.h"

#include "api/client/staff_rules.h"

#include <QRegularExpression>

#include <cmath>

namespace velto::team {

bool isIsoDate(const std::optional<QString> &text)
{
    // Checks the shape alone: "2024-02-31" passes, "2024-2-3" does not, and an absent text is
    // false.
    static const QRegularExpression iso(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return text && iso.match(*text).hasMatch();
}

SalaryBasis salaryBasisOf(const api::AttendanceSettings *settings)
{
    SalaryBasis basis;
    if (!settings)
        return basis;
    if (settings->workingDaysPerMonth != 0)
        basis.workingDaysPerMonth = settings->workingDaysPerMonth;
    // 7.5 hours become 450 minutes. The finite and size tests come before the cast, since
    // converting an out-of-range double to an integer is undefined; a failing figure leaves 480.
    if (const double minutes = std::round(settings->limitDayHours * 60);
        std::isfinite(minutes) && minutes != 0 && std::abs(minutes) < 1e9)
        basis.minutesPerDay = std::int64_t(minutes);
    if (settings->periodStartDay != 0)
        basis.periodStartDay = settings->periodStartDay;
    return basis;
}

std::optional<state::SalaryRates> ratesFrom(state::SulvanePort &rules, const SalaryBasis &basis,
                                            SalaryKind kind, std::int64_t amountPiastres)
{
    const QString kindText = kind == SalaryKind::Monthly ? QStringLiteral("monthly")
                             : kind == SalaryKind::Daily ? QStringLiteral("daily")
                                                         : QStringLiteral("hourly");
    return rules.salaryRates(kindText, amountPiastres, basis.workingDaysPerMonth,
                             basis.minutesPerDay);
}

} // namespace velto::team
