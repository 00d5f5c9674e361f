// The pay rules for tests, computed here as the native rules compute them.
#pragma once

#include "state/ports/sulvane.h"

namespace velto::state::testing {

// The overrides use no member of this class but calls, so an answer depends on its arguments
// alone.
class LocalSulvanePort : public SulvanePort
{
public:
    // nullopt means an unreadable date; an anchor outside 1 to 28 is moved into that range
    // instead.
    [[nodiscard]] std::optional<PayPeriod> payPeriod(const QString &date,
                                                     std::int64_t anchorDay) override;
    // kind must match monthly, daily or hourly exactly, case included; other text gives nullopt.
    [[nodiscard]] std::optional<SalaryRates> salaryRates(const QString &kind,
                                                         std::int64_t amountPiastres,
                                                         double workingDaysPerMonth,
                                                         std::int64_t minutesPerDay) override;
    // The result runs from the hire date, not from the start of the period.
    [[nodiscard]] std::optional<FirstPay> firstPay(std::int64_t monthlyPiastres,
                                                   const QString &hireDate,
                                                   std::int64_t periodStartDay) override;
    // fallback is the salary for days before the first change. The changes may come in any order.
    [[nodiscard]] std::optional<std::int64_t>
    proratedBase(const std::vector<SalaryChange> &changes, std::int64_t fallback,
                 const QString &periodStart, const QString &periodEnd, const QString &activeFrom,
                 const QString &activeTo) override;
    // percent is out of 100, so a half is 50.
    [[nodiscard]] std::optional<std::int64_t> percentOfSalary(std::int64_t salaryPiastres,
                                                              double percent) override;
    // kind sets the unit of value: minutes, piastres or a part of a day's pay.
    [[nodiscard]] std::optional<std::int64_t>
    lateDeductionPiastres(const QString &kind, double value, std::int64_t salaryPiastres,
                          double workingDaysPerMonth, std::int64_t shiftMinutes) override;
    // The result is an index into rungs as passed.
    [[nodiscard]] std::optional<std::size_t> selectLateTier(const std::vector<LateRung> &rungs,
                                                            std::int64_t minutesLate) override;
    // daysPerAbsence weighs each absence: 2 deducts two days' pay for one.
    [[nodiscard]] std::optional<std::int64_t>
    absenceDeductionPiastres(std::int64_t salaryPiastres, double workingDaysPerMonth,
                             double absences, double daysPerAbsence) override;

    // Every rule asked.
    int calls = 0;
};

} // namespace velto::state::testing
