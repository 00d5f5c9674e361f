// The native pay rules, asked synchronously. Start-up puts the bridge's implementation behind
// sulvanePortProvider; tests put a fake there.
#pragma once

#include "api/piastres.h"
#include "platform/provider.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velto::state {

struct PayPeriod
{
    QString start; // "YYYY-MM-DD", both ends inside the period
    QString end;
    bool operator==(const PayPeriod &) const = default;
};

// One salary as a month's, a working day's and an hour's pay, in piastres.
struct SalaryRates
{
    std::int64_t monthly = 0;
    std::int64_t daily = 0;
    std::int64_t hourly = 0;
    bool operator==(const SalaryRates &) const = default;
};

// The pay of the period a hire date falls in, from the hire date to the period's last day.
struct FirstPay
{
    QString from; // "YYYY-MM-DD"
    QString to;
    api::Piastres amount;
    bool operator==(const FirstPay &) const = default;
};

// A monthly salary in force from a date on.
// One rung of a late ladder as the rule reads it: whole minutes, both bounds counting.
struct LateRung
{
    std::int32_t fromMinutes = 0;
    std::optional<std::int32_t> toMinutes; // none: no upper end
    bool operator==(const LateRung &) const = default;
};

struct SalaryChange
{
    QString from; // "YYYY-MM-DD"
    std::int64_t monthlyPiastres = 0;
};

class SulvanePort
{
public:
    virtual ~SulvanePort() = default;
    // The pay period holding `date` ("YYYY-MM-DD") when periods start on `anchorDay` of the
    // month (taken between 1 and 28); none when `date` is not such a date.
    [[nodiscard]] virtual std::optional<PayPeriod> payPeriod(const QString &date,
                                                             std::int64_t anchorDay)
        = 0;
    // The three rates of an amount of one kind ("monthly", "daily" or "hourly"), each derived one
    // rounded half away from zero and 0 when its divisor is not positive; none for another kind
    // or a day count that is not finite.
    [[nodiscard]] virtual std::optional<SalaryRates>
    salaryRates(const QString &kind, std::int64_t amountPiastres, double workingDaysPerMonth,
                std::int64_t minutesPerDay)
        = 0;
    // The first pay of a monthly salary from `hireDate`; none when it is not a calendar date.
    [[nodiscard]] virtual std::optional<FirstPay>
    firstPay(std::int64_t monthlyPiastres, const QString &hireDate, std::int64_t periodStartDay)
        = 0;
    // The pay of the days from `activeFrom` to `activeTo` inside the period, each day at the
    // salary in force (`fallback` before the first change), over the period's days, rounded half
    // away from zero; 0 when the spans miss; none when a date cannot be read.
    [[nodiscard]] virtual std::optional<std::int64_t>
    proratedBase(const std::vector<SalaryChange> &changes, std::int64_t fallback,
                 const QString &periodStart, const QString &periodEnd, const QString &activeFrom,
                 const QString &activeTo)
        = 0;
    // `percent` of a salary rounded half away from zero; a negative salary or percentage counts
    // 0; none for a percentage that is not finite.
    [[nodiscard]] virtual std::optional<std::int64_t> percentOfSalary(std::int64_t salaryPiastres,
                                                                      double percent)
        = 0;
    // A late rung's deduction: kind "minutes" (the pay of `value` minutes of a shift of
    // `shiftMinutes`), "piastres" (`value` itself) or "day_fraction" (`value` of a day's pay);
    // none for another kind or a figure that is not finite.
    [[nodiscard]] virtual std::optional<std::int64_t>
    lateDeductionPiastres(const QString &kind, double value, std::int64_t salaryPiastres,
                          double workingDaysPerMonth, std::int64_t shiftMinutes)
        = 0;
    // The position of the first rung holding `minutesLate` (a lower bound below 0 counts as 0);
    // none when none does, and always for 0 or fewer minutes.
    [[nodiscard]] virtual std::optional<std::size_t>
    selectLateTier(const std::vector<LateRung> &rungs, std::int64_t minutesLate) = 0;
    // What `absences` absences of `daysPerAbsence` days each dock from a monthly salary: salary ×
    // absences × days ÷ working days, whole piastres, never below 0, 0 without working days; none
    // for a figure that is not finite.
    [[nodiscard]] virtual std::optional<std::int64_t>
    absenceDeductionPiastres(std::int64_t salaryPiastres, double workingDaysPerMonth,
                             double absences, double daysPerAbsence)
        = 0;
};

// Overridden at start-up with the bridge's rules.
extern const platform::Provider<std::shared_ptr<SulvanePort>> sulvanePortProvider;

} // namespace velto::state
