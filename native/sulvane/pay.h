// Pay arithmetic of the attendance and payroll module: salary rates, pay periods, first pay,
// prorated pay, percent of salary, late tiers and late and absence deductions, and the stored
// attendance anchor token. Decimal arithmetic; each result is rounded once, at the end, half away
// from zero, and a result not above zero (or beyond 64 bits) is 0. Pure; any thread.
//
// A product or quotient beyond the decimal's range is an Overflow error of the whole call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/error.h"
#include "time/local.h"

namespace velto::sulvane {

enum class SalaryKind { Monthly, Daily, Hourly };
enum class LateDeductionKind { Minutes, Piastres, DayFraction };

[[nodiscard]] std::optional<SalaryKind> salary_kind_from_text(std::string_view text);
[[nodiscard]] std::optional<LateDeductionKind> late_kind_from_text(std::string_view text);

struct SalaryRates
{
    int64_t monthly = 0;
    int64_t daily = 0;
    int64_t hourly = 0;
    friend bool operator==(const SalaryRates &, const SalaryRates &) = default;
};

struct PayPeriodDates
{
    time::CivilDate start;
    time::CivilDate end;
    friend bool operator==(const PayPeriodDates &, const PayPeriodDates &) = default;
};

struct PayPeriod
{
    std::string start;
    std::string end;
    friend bool operator==(const PayPeriod &, const PayPeriod &) = default;
};

struct FirstPayDates
{
    time::CivilDate from;
    time::CivilDate to;
    int64_t worked_days = 0;
    int64_t period_days = 0;
    int64_t amount = 0;
};

struct FirstPay
{
    std::string from;
    std::string to;
    int64_t worked_days = 0;
    int64_t period_days = 0;
    int64_t amount = 0;
    friend bool operator==(const FirstPay &, const FirstPay &) = default;
};

struct SalaryEntry
{
    time::CivilDate effective;
    int64_t amount = 0;
};

struct LadderRung
{
    int32_t from_minutes = 0;
    std::optional<int32_t> to_minutes;
};

struct LateTierRule
{
    int32_t from_minutes = 0;
    std::optional<int32_t> to_minutes;
    base::Decimal value;
    LateDeductionKind kind = LateDeductionKind::Minutes;
};

struct DeductionBasis
{
    base::Decimal days_per_month;
    int64_t salary = 0; // never negative
    int64_t shift_minutes = 0;
};

struct AnchorToken
{
    int64_t value = 0;
    std::array<uint8_t, 32> digest{};
};

template<class T> using PayResult = base::Result<T>;

// Library operations.
[[nodiscard]] PayResult<SalaryRates> sulvane_salary_rates(SalaryKind kind, int64_t amount,
                                                          const base::Decimal &days_per_month,
                                                          int64_t shift_minutes);
// None when a date leaves the calendar.
[[nodiscard]] std::optional<PayPeriodDates> sulvane_pay_period(const time::CivilDate &date,
                                                               int64_t pay_day);
[[nodiscard]] PayResult<int64_t>
sulvane_prorated_base(const std::vector<SalaryEntry> &history, int64_t fallback,
                      const time::CivilDate &period_start, const time::CivilDate &period_end,
                      const time::CivilDate &active_from, const time::CivilDate &active_to);
[[nodiscard]] PayResult<std::optional<FirstPayDates>>
sulvane_first_pay(int64_t monthly, const time::CivilDate &hire_date, int64_t pay_day);
[[nodiscard]] PayResult<int64_t> sulvane_percent_of_salary(int64_t salary,
                                                           const base::Decimal &percent);
// The position of the chosen rule, or none.
[[nodiscard]] std::optional<size_t> sulvane_select_late_tier(const std::vector<LateTierRule> &tiers,
                                                             int64_t minutes_late);
[[nodiscard]] DeductionBasis
sulvane_deduction_basis(int64_t salary, const base::Decimal &days_per_month, int64_t shift_minutes);
[[nodiscard]] PayResult<int64_t> sulvane_late_deduction(const LateTierRule &tier,
                                                        const DeductionBasis &basis);
[[nodiscard]] PayResult<int64_t> sulvane_absence_deduction(const DeductionBasis &basis,
                                                           const base::Decimal &absences,
                                                           const base::Decimal &days_per_absence);
// "v1.<signed integer>.<64 hex digits>", trimmed of Unicode white space.
[[nodiscard]] std::optional<AnchorToken> sulvane_parse_anchor(std::string_view text);

// The bridge's rules calls: none for an argument that cannot be read (a date, a kind, a float
// that is not finite); an error when the decimal overflows.
[[nodiscard]] PayResult<std::optional<SalaryRates>>
salary_rates(std::string_view kind, int64_t amount, double days_per_month, int64_t shift_minutes);
[[nodiscard]] std::optional<PayPeriod> pay_period(std::string_view date, int64_t pay_day);
[[nodiscard]] PayResult<std::optional<FirstPay>>
first_pay(int64_t monthly, std::string_view hire_date, int64_t pay_day);
[[nodiscard]] PayResult<std::optional<int64_t>>
prorated_base(const std::vector<std::pair<std::string, int64_t>> &history, int64_t fallback,
              std::string_view period_start, std::string_view period_end,
              std::string_view active_from, std::string_view active_to);
[[nodiscard]] PayResult<std::optional<int64_t>> percent_of_salary(int64_t salary, double percent);
[[nodiscard]] std::optional<uint32_t> select_late_tier(const std::vector<LadderRung> &tiers,
                                                       int64_t minutes_late);
[[nodiscard]] PayResult<std::optional<int64_t>>
late_deduction_piastres(std::string_view kind, double value, int64_t salary, double days_per_month,
                        int64_t shift_minutes);
[[nodiscard]] PayResult<std::optional<int64_t>> absence_deduction_piastres(int64_t salary,
                                                                           double days_per_month,
                                                                           double absences,
                                                                           double days_per_absence);

} // namespace velto::sulvane
