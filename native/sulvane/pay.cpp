/*
 * Computes pay figures as whole amounts: rates per month, day and hour, pay periods, prorated pay,
 * and deductions for lateness and absence. It also decodes anchor tokens. The functions with the
 * sulvane_ prefix do the work on parsed dates and decimals; most of the others wrap them for
 * callers that hold text and doubles. A wrapper gives an empty optional for input it can't read
 * and an error when the decimal arithmetic fails. Figures stay exact decimals or wide integers
 * until one final rounding.
 */
#include "sulvane/pay.h"

#include "base/checked.h"

#include "base/text_utf8.h"

#include <algorithm>

namespace velto::sulvane {
namespace {

using base::Decimal;
using base::Rounding;

// A 64-bit salary multiplied by a number of days can exceed 64 bits, so the sum in the prorated
// pay needs this width.
__extension__ typedef __int128 PayInt128;

// The one rounding of each pay figure: half away from zero, and 0 for a result not above zero
// or beyond 64 bits.
int64_t settle(const Decimal &value)
{
    // 2.5 becomes 3, while 0.4 and -7 both become 0.
    const auto whole = value.round(0, Rounding::HalfAwayFromZero).to_int64();
    return whole && *whole > 0 ? *whole : 0;
}

// Passes on a failure from any earlier decimal step. An overflow inside the arithmetic is thus an
// error, whereas a finished value too large for 64 bits settles to 0.
PayResult<int64_t> settle_result(const PayResult<Decimal> &value)
{
    if (!value) {
        return base::fail(value.error());
    }
    return settle(*value);
}

const Decimal kZero = Decimal::from_int(0);

Decimal dec(int64_t value)
{
    return Decimal::from_int(value);
}

// Counts in months since year 0. January 2026 minus one month is 2026 * 12 + 0 - 1 = 24311, which
// gives year 2025 and month index 11, December. The day is left alone, so the caller has to pass
// one that exists in the target month.
time::CivilDate add_months(time::CivilDate date, int64_t months)
{
    const int64_t index = date.year * 12 + (date.month - 1) + months;
    int64_t year = index / 12;
    int64_t month0 = index % 12;
    // C++ division rounds toward zero, so a negative index leaves a negative remainder: -1 gives
    // year 0 and -1, corrected here to December of year -1.
    if (month0 < 0) {
        month0 += 12;
        --year;
    }
    date.year = year;
    date.month = static_cast<unsigned>(month0 + 1);
    return date;
}

// Finds the period that contains the date. With pay day 25, 10 March lies before 25 March, so the
// period starts on 25 February and ends on 24 March. A date on the pay day itself starts a new
// period.
std::optional<PayPeriodDates> period_dates(const time::CivilDate &date, int64_t pay_day)
{
    // Days 1 to 28 exist in every month, so moving the start by a month can't produce an invalid
    // date. A pay day of 31 is treated as 28.
    const auto day = static_cast<unsigned>(std::clamp<int64_t>(pay_day, 1, 28));
    time::CivilDate start{date.year, date.month, day};
    if (time::days_from_civil(date) < time::days_from_civil(start)) {
        start = add_months(start, -1);
    }
    const time::CivilDate next = add_months(start, 1);
    // The end is the day before the next start, so consecutive periods neither overlap nor leave a
    // gap.
    return PayPeriodDates{start, time::civil_from_days(time::days_from_civil(next) - 1)};
}

std::optional<time::CivilDate> read_date(std::string_view text)
{
    return time::parse_date(text);
}

} // namespace

// The match is exact, including letter case. Unknown text gives nothing, which salary_rates passes
// on as an empty result.
std::optional<SalaryKind> salary_kind_from_text(std::string_view text)
{
    if (text == "monthly") {
        return SalaryKind::Monthly;
    }
    if (text == "daily") {
        return SalaryKind::Daily;
    }
    if (text == "hourly") {
        return SalaryKind::Hourly;
    }
    return std::nullopt;
}

// The kind decides how a tier's value is read in sulvane_late_deduction: as minutes of pay, as a
// fixed amount, or as part of a day's pay.
std::optional<LateDeductionKind> late_kind_from_text(std::string_view text)
{
    if (text == "minutes") {
        return LateDeductionKind::Minutes;
    }
    if (text == "piastres") {
        return LateDeductionKind::Piastres;
    }
    if (text == "day_fraction") {
        return LateDeductionKind::DayFraction;
    }
    return std::nullopt;
}

// Derives the other two rates from the stated one, each directly and never from a figure already
// rounded. For 1010 a month, 30 days and 240 minutes, the daily rate is 33.67, so 34, and the
// hourly rate is 60600 / 7200 = 8.42, so 8. Starting from the rounded 34 would give 8.5 and so 9.
PayResult<SalaryRates> sulvane_salary_rates(SalaryKind kind, int64_t amount,
                                            const Decimal &days_per_month, int64_t shift_minutes)
{
    // A negative amount counts as 0 in all three rates.
    const int64_t stated = amount < 0 ? 0 : amount;
    const Decimal a = dec(stated);
    const Decimal &d = days_per_month;
    const Decimal m = dec(shift_minutes);
    const Decimal sixty = dec(60);
    const bool d_positive = d > kZero;
    const bool m_positive = shift_minutes > 0;
    SalaryRates rates;
    switch (kind) {
    case SalaryKind::Monthly: {
        rates.monthly = stated;
        // Without a positive number of days, the daily and hourly rates keep the values of a fresh
        // SalaryRates; nothing is divided and no error is raised.
        if (d_positive) {
            auto daily = settle_result(a.div(d));
            if (!daily) {
                return base::fail(daily.error());
            }
            rates.daily = *daily;
        }
        if (d_positive && m_positive) {
            // Both products are formed first, so there is a single division and nothing is
            // multiplied after a quotient was cut short. The and_then chain stops at the first
            // step that fails.
            auto hourly = settle_result(a.mul(sixty).and_then([&](const Decimal &numerator) {
                return d.mul(m).and_then(
                    [&](const Decimal &denominator) { return numerator.div(denominator); });
            }));
            if (!hourly) {
                return base::fail(hourly.error());
            }
            rates.hourly = *hourly;
        }
        break;
    }
    case SalaryKind::Daily: {
        // No check on the days is needed: this only multiplies, and a result of zero or below
        // settles to 0.
        auto monthly = settle_result(a.mul(d));
        if (!monthly) {
            return base::fail(monthly.error());
        }
        rates.monthly = *monthly;
        rates.daily = stated;
        // Keeps the division below from meeting a zero shift length.
        if (shift_minutes >= 1) {
            auto hourly
                = settle_result(a.mul(sixty).and_then([&](const Decimal &x) { return x.div(m); }));
            if (!hourly) {
                return base::fail(hourly.error());
            }
            rates.hourly = *hourly;
        }
        break;
    }
    case SalaryKind::Hourly: {
        // Divides by 60 last. At 50 an hour, 480 minutes and 26 days, 50 * 480 * 26 / 60 = 10400 a
        // month, and the daily rate is 400. The divisor is constant, so no guard is needed.
        auto monthly = settle_result(a.mul(m)
                                         .and_then([&](const Decimal &x) { return x.mul(d); })
                                         .and_then([&](const Decimal &x) { return x.div(sixty); }));
        if (!monthly) {
            return base::fail(monthly.error());
        }
        auto daily
            = settle_result(a.mul(m).and_then([&](const Decimal &x) { return x.div(sixty); }));
        if (!daily) {
            return base::fail(daily.error());
        }
        rates.monthly = *monthly;
        rates.daily = *daily;
        rates.hourly = stated;
        break;
    }
    }
    return rates;
}

std::optional<PayPeriodDates> sulvane_pay_period(const time::CivilDate &date, int64_t pay_day)
{
    return period_dates(date, pay_day);
}

// Adds up the salary in force on each active day and divides by all days of the period; first and
// last days count. In a period of 30 days with a fallback of 3000 and an entry of 6000 from day
// 16, the sum is 15 * 3000 + 15 * 6000 = 135000, so the pay is 4500.
PayResult<int64_t> sulvane_prorated_base(const std::vector<SalaryEntry> &history, int64_t fallback,
                                         const time::CivilDate &period_start,
                                         const time::CivilDate &period_end,
                                         const time::CivilDate &active_from,
                                         const time::CivilDate &active_to)
{
    const int64_t ps = time::days_from_civil(period_start);
    const int64_t pe = time::days_from_civil(period_end);
    const int64_t af = time::days_from_civil(active_from);
    const int64_t at = time::days_from_civil(active_to);
    // Reversed ranges give 0, not an error. It also keeps the divisor, days_in_period, at 1 or
    // more.
    if (at < af || pe < ps) {
        return int64_t{0};
    }
    const int64_t days_in_period = pe - ps + 1;
    // Only the days shared by the period and the active range are paid; without any, the result is
    // 0.
    const int64_t first = std::max(af, ps);
    const int64_t last = std::min(at, pe);
    if (last < first) {
        return int64_t{0};
    }

    // The salary in force changes only on entry dates: sum whole runs of days at once. Entries
    // of equal date keep list order, so the later one wins.
    struct Change
    {
        int64_t day;
        int64_t amount;
    };
    std::vector<Change> changes;
    changes.reserve(history.size());
    for (const auto &entry : history) {
        changes.push_back(Change{time::days_from_civil(entry.effective), entry.amount});
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change &a, const Change &b) { return a.day < b.day; });

    PayInt128 sum = 0;
    int64_t salary = fallback;
    size_t next = 0;
    // Takes in all entries dated up to the first paid day, so the last of them sets the opening
    // salary. The fallback holds only when there is none.
    while (next < changes.size() && changes[next].day <= first) {
        salary = changes[next++].amount;
    }
    int64_t day = first;
    while (day <= last) {
        // A run ends on the day before the next change. All changes up to the current day have
        // been consumed by now, so each run has at least one day and the loop moves forward.
        const int64_t run_end
            = next < changes.size() ? std::min(last, changes[next].day - 1) : last;
        sum += PayInt128{salary} * (run_end - day + 1);
        day = run_end + 1;
        // Entries sharing a date are consumed together, leaving the last one in force for the new
        // run.
        while (next < changes.size() && changes[next].day <= day) {
            salary = changes[next++].amount;
        }
    }

    // The decimal takes its sign apart from its magnitude. Salaries in the history may be
    // negative, and a negative total settles to 0 in the end.
    const bool negative = sum < 0;
    const auto magnitude = static_cast<Decimal::Coefficient>(negative ? -sum : sum);
    const auto total = Decimal::from_parts(magnitude, 0, negative);
    if (!total) {
        return base::fail(base::Error::overflow("prorated pay beyond the decimal's range"));
    }
    return settle_result(total->div(dec(days_in_period)));
}

// Prorates the period that contains the hire date, from that date to the period's end. Hired on 10
// March with pay day 1, the worked days are 10 to 31 March, 22 of 31, so 3100 a month gives 2200.
PayResult<std::optional<FirstPayDates>>
sulvane_first_pay(int64_t monthly, const time::CivilDate &hire_date, int64_t pay_day)
{
    const auto period = period_dates(hire_date, pay_day);
    if (!period) {
        return std::optional<FirstPayDates>{};
    }
    const int64_t hire = time::days_from_civil(hire_date);
    const int64_t start = time::days_from_civil(period->start);
    const int64_t end = time::days_from_civil(period->end);
    // The empty history makes the fallback, here the monthly salary, apply to every day.
    auto amount
        = sulvane_prorated_base({}, monthly, period->start, period->end, hire_date, period->end);
    if (!amount) {
        return base::fail(amount.error());
    }
    return std::optional<FirstPayDates>(
        FirstPayDates{hire_date, period->end, end - hire + 1, end - start + 1, *amount});
}

// Negative salaries and percentages count as 0. For example, 12.5 percent of 1000 is 12500 / 100 =
// 125.
PayResult<int64_t> sulvane_percent_of_salary(int64_t salary, const Decimal &percent)
{
    const Decimal s = dec(salary < 0 ? 0 : salary);
    const Decimal p = percent > kZero ? percent : kZero;
    return settle_result(s.mul(p).and_then([](const Decimal &x) { return x.div(dec(100)); }));
}

// Returns the index of the first tier that fits, so list order decides where tiers overlap. Both
// bounds are inclusive: with tiers 1 to 15 and 15 to 30, being 15 minutes late picks index 0. A
// tier without an upper bound has no end.
std::optional<size_t> sulvane_select_late_tier(const std::vector<LateTierRule> &tiers,
                                               int64_t minutes_late)
{
    if (minutes_late <= 0) {
        return std::nullopt;
    }
    for (size_t i = 0; i < tiers.size(); ++i) {
        const int64_t from = std::max<int64_t>(tiers[i].from_minutes, 0);
        const auto &to = tiers[i].to_minutes;
        if (from <= minutes_late && (!to || *to >= minutes_late)) {
            return i;
        }
    }
    return std::nullopt;
}

// Only the salary is corrected here. Days and shift length pass through unchanged, and the
// deduction functions check those they divide by.
DeductionBasis sulvane_deduction_basis(int64_t salary, const Decimal &days_per_month,
                                       int64_t shift_minutes)
{
    return DeductionBasis{days_per_month, salary < 0 ? 0 : salary, shift_minutes};
}

PayResult<int64_t> sulvane_late_deduction(const LateTierRule &tier, const DeductionBasis &basis)
{
    const Decimal s = dec(basis.salary);
    const Decimal &d = basis.days_per_month;
    switch (tier.kind) {
    case LateDeductionKind::Minutes: {
        // Without days or a shift length, a minute has no price, so the deduction is 0.
        if (!(d > kZero) || basis.shift_minutes <= 0) {
            return int64_t{0};
        }
        const Decimal m = dec(basis.shift_minutes);
        // Prices the tier's minutes at the salary's rate per minute: 10 minutes of 14400 over 30
        // days of 480 minutes is 144000 / 14400 = 10.
        return settle_result(s.mul(tier.value).and_then([&](const Decimal &numerator) {
            return d.mul(m).and_then(
                [&](const Decimal &denominator) { return numerator.div(denominator); });
        }));
    }
    case LateDeductionKind::Piastres:
        // A fixed amount does not depend on the basis; it is only rounded, and a negative one
        // becomes 0.
        return settle(tier.value);
    case LateDeductionKind::DayFraction:
        if (!(d > kZero)) {
            return int64_t{0};
        }
        // Half a day of 9000 over 30 days is 4500 / 30 = 150.
        return settle_result(
            s.mul(tier.value).and_then([&](const Decimal &x) { return x.div(d); }));
    }
    // Reached only if kind holds none of the listed values.
    return int64_t{0};
}

// Charges a number of days' pay per absence: 9000 over 30 days, 2 absences at 1.5 days each, gives
// 27000 / 30 = 900. Negative counts are taken as 0, and without positive days the deduction is 0.
PayResult<int64_t> sulvane_absence_deduction(const DeductionBasis &basis, const Decimal &absences,
                                             const Decimal &days_per_absence)
{
    const Decimal &d = basis.days_per_month;
    if (!(d > kZero)) {
        return int64_t{0};
    }
    const Decimal a = absences > kZero ? absences : kZero;
    const Decimal per = days_per_absence > kZero ? days_per_absence : kZero;
    return settle_result(dec(basis.salary)
                             .mul(a)
                             .and_then([&](const Decimal &x) { return x.mul(per); })
                             .and_then([&](const Decimal &x) { return x.div(d); }));
}

// Reads "v1.", a 64-bit integer, a dot and 64 hex digits, with white space allowed around the
// whole. Any deviation gives nothing. It only decodes; the digest is not compared with anything
// here.
std::optional<AnchorToken> sulvane_parse_anchor(std::string_view text)
{
    const std::string_view trimmed = base::trim_white_space(text);
    const size_t first_dot = trimmed.find('.');
    if (first_dot == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t second_dot = trimmed.find('.', first_dot + 1);
    if (second_dot == std::string_view::npos) {
        return std::nullopt;
    }
    if (trimmed.substr(0, first_dot) != "v1") {
        return std::nullopt;
    }
    const auto value = base::parse_int64(trimmed.substr(first_dot + 1, second_dot - first_dot - 1));
    if (!value) {
        return std::nullopt;
    }
    // Takes everything after the second dot, so a further dot or trailing text fails the length
    // check or the digit check.
    const std::string_view hex = trimmed.substr(second_dot + 1);
    if (hex.size() != 64) {
        return std::nullopt;
    }
    AnchorToken token;
    token.value = *value;
    for (size_t i = 0; i < 32; ++i) {
        const int high = base::hex_digit_value(hex[2 * i]);
        const int low = base::hex_digit_value(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Two digits make one byte, the high one first: "7f" is 7 * 16 + 15 = 127.
        token.digest[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return token;
}

// The result has three outcomes: an error when the arithmetic fails, an empty optional when the
// kind or the days can't be read, and otherwise the rates.
PayResult<std::optional<SalaryRates>> salary_rates(std::string_view kind, int64_t amount,
                                                   double days_per_month, int64_t shift_minutes)
{
    const auto salary_kind = salary_kind_from_text(kind);
    const auto days = Decimal::from_double_text(days_per_month);
    if (!salary_kind || !days) {
        return std::optional<SalaryRates>{};
    }
    auto rates = sulvane_salary_rates(*salary_kind, amount, *days, shift_minutes);
    if (!rates) {
        return base::fail(rates.error());
    }
    return std::optional<SalaryRates>(*rates);
}

std::optional<PayPeriod> pay_period(std::string_view date, int64_t pay_day)
{
    const auto parsed = read_date(date);
    if (!parsed) {
        return std::nullopt;
    }
    const auto period = sulvane_pay_period(*parsed, pay_day);
    if (!period) {
        return std::nullopt;
    }
    return PayPeriod{time::format_date(period->start), time::format_date(period->end)};
}

PayResult<std::optional<FirstPay>> first_pay(int64_t monthly, std::string_view hire_date,
                                             int64_t pay_day)
{
    const auto hire = read_date(hire_date);
    if (!hire) {
        return std::optional<FirstPay>{};
    }
    auto pay = sulvane_first_pay(monthly, *hire, pay_day);
    if (!pay) {
        return base::fail(pay.error());
    }
    if (!*pay) {
        return std::optional<FirstPay>{};
    }
    // The first star opens the result, the second the optional inside it; both were checked above.
    const FirstPayDates &dates = **pay;
    return std::optional<FirstPay>(FirstPay{time::format_date(dates.from),
                                            time::format_date(dates.to), dates.worked_days,
                                            dates.period_days, dates.amount});
}

PayResult<std::optional<int64_t>>
prorated_base(const std::vector<std::pair<std::string, int64_t>> &history, int64_t fallback,
              std::string_view period_start, std::string_view period_end,
              std::string_view active_from, std::string_view active_to)
{
    std::vector<SalaryEntry> entries;
    entries.reserve(history.size());
    for (const auto &[date, amount] : history) {
        const auto effective = read_date(date);
        if (!effective) {
            // One unreadable date in the history empties the whole result. Skipping the entry
            // would silently pay an older salary.
            return std::optional<int64_t>{};
        }
        entries.push_back(SalaryEntry{*effective, amount});
    }
    const auto ps = read_date(period_start);
    const auto pe = read_date(period_end);
    const auto af = read_date(active_from);
    const auto at = read_date(active_to);
    if (!ps || !pe || !af || !at) {
        return std::optional<int64_t>{};
    }
    auto amount = sulvane_prorated_base(entries, fallback, *ps, *pe, *af, *at);
    if (!amount) {
        return base::fail(amount.error());
    }
    return std::optional<int64_t>(*amount);
}

PayResult<std::optional<int64_t>> percent_of_salary(int64_t salary, double percent)
{
    const auto p = Decimal::from_double_text(percent);
    if (!p) {
        return std::optional<int64_t>{};
    }
    auto amount = sulvane_percent_of_salary(salary, *p);
    if (!amount) {
        return base::fail(amount.error());
    }
    return std::optional<int64_t>(*amount);
}

std::optional<uint32_t> select_late_tier(const std::vector<LadderRung> &tiers, int64_t minutes_late)
{
    std::vector<LateTierRule> rules;
    rules.reserve(tiers.size());
    for (const auto &rung : tiers) {
        // Choosing a tier looks only at the bounds, so value and kind are mere fillers. The rungs
        // keep their order, so the index found also fits the caller's list.
        rules.push_back(
            LateTierRule{rung.from_minutes, rung.to_minutes, kZero, LateDeductionKind::Minutes});
    }
    const auto chosen = sulvane_select_late_tier(rules, minutes_late);
    if (!chosen) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*chosen);
}

PayResult<std::optional<int64_t>> late_deduction_piastres(std::string_view kind, double value,
                                                          int64_t salary, double days_per_month,
                                                          int64_t shift_minutes)
{
    const auto late_kind = late_kind_from_text(kind);
    const auto v = Decimal::from_double_text(value);
    const auto d = Decimal::from_double_text(days_per_month);
    if (!late_kind || !v || !d) {
        return std::optional<int64_t>{};
    }
    // The tier has been chosen by now and the deduction does not read its bounds, so 0 and no
    // upper bound will do.
    const LateTierRule tier{0, std::nullopt, *v, *late_kind};
    auto amount = sulvane_late_deduction(tier, sulvane_deduction_basis(salary, *d, shift_minutes));
    if (!amount) {
        return base::fail(amount.error());
    }
    return std::optional<int64_t>(*amount);
}

PayResult<std::optional<int64_t>> absence_deduction_piastres(int64_t salary, double days_per_month,
                                                             double absences,
                                                             double days_per_absence)
{
    const auto d = Decimal::from_double_text(days_per_month);
    const auto a = Decimal::from_double_text(absences);
    const auto per = Decimal::from_double_text(days_per_absence);
    if (!d || !a || !per) {
        return std::optional<int64_t>{};
    }
    // The shift length is passed as 0 because the absence deduction works in whole days' pay and
    // never reads it.
    auto amount = sulvane_absence_deduction(sulvane_deduction_basis(salary, *d, 0), *a, *per);
    if (!amount) {
        return base::fail(amount.error());
    }
    return std::optional<int64_t>(*amount);
}

} // namespace velto::sulvane
