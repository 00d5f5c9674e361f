/*
 * Works out pay figures in whole piastres with integer arithmetic. Doubles pass through decimalOf
 * and become fractions, the methods multiply numerators and denominators apart, and settle rounds
 * once at the end, so no rounded figure feeds another. Dates become day numbers, which makes the
 * length of a span a subtraction. Unreadable input gives nullopt, while a figure that cannot be
 * worked out from readable input is mostly 0. Each public method adds one to calls, firstPay
 * through the payPeriod it asks.
 */
#include "state/testing/sulvane_port.h"

#include "state/testing/civil_day.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace velto::state::testing {

namespace {

// Counts months from year 0 so that a shift across a year end needs no special case: January 2024
// less one month is index 24287, which is year 2023 and month0 11, December. The day is carried
// over unchecked, so the caller must pass one that the target month has.
CivilDay addMonths(CivilDay day, std::int64_t months)
{
    const std::int64_t index = day.year * 12 + (day.month - 1) + months;
    std::int64_t year = index / 12;
    std::int64_t month0 = index % 12;
    // Division truncates toward zero, so an index below 0 leaves a negative remainder: -1 gives
    // year 0 and month0 -1, put right here as month0 11 of year -1.
    if (month0 < 0) {
        month0 += 12;
        --year;
    }
    return CivilDay{year, unsigned(month0 + 1), day.day};
}

// The type is not standard C++; __extension__ keeps pedantic builds from warning about it.
__extension__ typedef __int128 Wide;

// A double as the native rules take it: the decimal of its shortest round-trip text, as a
// numerator over a power of ten.
std::optional<std::pair<Wide, Wide>> decimalOf(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char text[64];
    // With no format given, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 becomes 1/10 and not its long binary expansion. It may choose scientific form, which
    // is why an exponent is looked for next.
    const auto written = std::to_chars(text, text + sizeof text, value);
    std::string digits(text, written.ptr);
    int exponent = 0;
    // 0.00001 is written 1e-05: the digits become 1, the exponent -5 and the scale 5, giving
    // 1/100000.
    if (const auto e = digits.find_first_of("eE"); e != std::string::npos) {
        exponent = std::stoi(digits.substr(e + 1));
        digits.resize(e);
    }
    // The sign comes off first, so that the digit count and the loop below meet digits alone.
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.erase(0, 1);
    int scale = 0;
    // The scale is the number of digits after the point: 22.5 becomes digits 225 with scale 1, so
    // 225/10.
    if (const auto point = digits.find('.'); point != std::string::npos) {
        scale = int(digits.size() - point - 1);
        digits.erase(point, 1);
    }
    scale -= exponent;
    // Beyond the 28 digits the native decimal holds.
    if (scale < -28 || scale > 28 || digits.size() > 28)
        return std::nullopt;
    Wide numerator = 0;
    for (const char c : digits)
        numerator = numerator * 10 + (c - '0');
    // A scale below 0 stands for zeros the exponent form left out, so they go back onto the
    // numerator and the denominator stays 1.
    for (; scale < 0; ++scale)
        numerator *= 10;
    Wide denominator = 1;
    for (int i = 0; i < scale; ++i)
        denominator *= 10;
    return std::pair{negative ? -numerator : numerator, denominator};
}

// numerator ÷ denominator rounded half away from zero; 0 for a divisor not above zero, a
// result not above zero or one beyond 64 bits, as the native rules settle a pay figure.
std::int64_t settle(Wide numerator, Wide denominator)
{
    if (denominator <= 0 || numerator <= 0)
        return 0;
    // Adding half the divisor before dividing, with both sides doubled to stay in integers, rounds
    // halves up: 5/2 gives (10 + 2) / 4 = 3, and 7/3 gives (14 + 3) / 6 = 2.
    const Wide whole = (numerator * 2 + denominator) / (denominator * 2);
    return whole > std::numeric_limits<std::int64_t>::max() ? 0 : std::int64_t(whole);
}

// a × b, or none past 128 bits, where the native decimal has long given up.
std::optional<Wide> times(Wide a, Wide b)
{
    Wide product = 0;
    // Signed overflow is undefined behaviour, so the builtin reports it instead of the product
    // being tested afterwards.
    if (__builtin_mul_overflow(a, b, &product))
        return std::nullopt;
    return product;
}

} // namespace

// Keeps the stated figure as it is and derives the other two from it. With 600000 monthly, 26 days
// and 480 minutes a day, daily is 600000 / 26 = 23077 and hourly is 36000000 / 12480 = 2885.
std::optional<SalaryRates> LocalSulvanePort::salaryRates(const QString &kind,
                                                         std::int64_t amountPiastres,
                                                         double workingDaysPerMonth,
                                                         std::int64_t minutesPerDay)
{
    ++calls;
    const auto days = decimalOf(workingDaysPerMonth);
    if (!days || (kind != u"monthly" && kind != u"daily" && kind != u"hourly"))
        return std::nullopt;
    // A negative amount counts as 0, so each rate derived from it settles at 0 too.
    const Wide stated = std::max<std::int64_t>(amountPiastres, 0);
    const auto [dn, dd] = *days;
    const Wide minutes = minutesPerDay;
    SalaryRates rates;
    if (kind == u"monthly") {
        rates.monthly = std::int64_t(stated);
        if (dn > 0) {
            // Dividing by days dn/dd means multiplying by dd/dn: 900000 over 22.5 days is 900000 ×
            // 10 / 225 = 40000.
            rates.daily = settle(stated * dd, dn);
            // Starts again from the monthly figure and not from the daily one, which is already
            // rounded.
            if (minutes > 0)
                rates.hourly = settle(stated * 60 * dd, dn * minutes);
        }
    } else if (kind == u"daily") {
        rates.daily = std::int64_t(stated);
        rates.monthly = settle(stated * dn, dd);
        if (minutes >= 1)
            rates.hourly = settle(stated * 60, minutes);
    } else {
        rates.hourly = std::int64_t(stated);
        rates.monthly = settle(stated * minutes * dn, 60 * dd);
        rates.daily = settle(stated * minutes, 60);
    }
    return rates;
}

// Pays the share of the month from the hire date to the end of the period that holds it. Hired on
// 2024-03-20 with periods starting on the 1st, 12 of 31 days are worked, so 310000 gives 120000.
std::optional<FirstPay> LocalSulvanePort::firstPay(std::int64_t monthlyPiastres,
                                                   const QString &hireDate,
                                                   std::int64_t periodStartDay)
{
    const auto hire = parseCivilDay(hireDate.toStdString());
    const auto period = payPeriod(hireDate, periodStartDay);
    if (!hire || !period)
        return std::nullopt;
    // These are read without a check, which relies on parseCivilDay accepting the text
    // civilDayText wrote in payPeriod.
    const auto start = parseCivilDay(period->start.toStdString());
    const auto end = parseCivilDay(period->end.toStdString());
    // Both end days count, hence the + 1. The period contains the hire date, so worked runs from 1
    // to inPeriod.
    const std::int64_t worked = civilDayNumber(*end) - civilDayNumber(*hire) + 1;
    const std::int64_t inPeriod = civilDayNumber(*end) - civilDayNumber(*start) + 1;
    const Wide salary = std::max<std::int64_t>(monthlyPiastres, 0);
    return FirstPay{QString::fromStdString(civilDayText(*hire)), period->end,
                    api::Piastres(settle(salary * worked, inPeriod))};
}

// Finds the period that contains the date. With anchor 25, 2024-03-10 falls before 25 March, so
// the period starts on 2024-02-25 and ends on 2024-03-24.
std::optional<PayPeriod> LocalSulvanePort::payPeriod(const QString &date, std::int64_t anchorDay)
{
    ++calls;
    const auto day = parseCivilDay(date.toStdString());
    if (!day)
        return std::nullopt;
    // The anchor stays within the days every month has.
    CivilDay start{day->year, day->month, unsigned(std::clamp<std::int64_t>(anchorDay, 1, 28))};
    if (civilDayNumber(*day) < civilDayNumber(start))
        start = addMonths(start, -1);
    const CivilDay next = addMonths(start, 1);
    // The end is the day before the next start, so neighbouring periods neither overlap nor leave
    // a gap.
    return PayPeriod{QString::fromStdString(civilDayText(start)),
                     QString::fromStdString(civilDayText(civilDayAt(civilDayNumber(next) - 1)))};
}

// Weighs each salary by the days it held within both the period and the active span, then divides
// by the whole period's days. Over 1 to 30 June with fallback 300000 and a change to 600000 from
// the 16th, that is (15 × 300000 + 15 × 600000) / 30 = 450000.
std::optional<std::int64_t>
LocalSulvanePort::proratedBase(const std::vector<SalaryChange> &changes, std::int64_t fallback,
                               const QString &periodStart, const QString &periodEnd,
                               const QString &activeFrom, const QString &activeTo)
{
    ++calls;
    const auto dayOf = [](const QString &text) -> std::optional<std::int64_t> {
        const auto civil = parseCivilDay(text.toStdString());
        return civil ? std::optional(civilDayNumber(*civil)) : std::nullopt;
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    for (const SalaryChange &change : changes) {
        const auto from = dayOf(change.from);
        // One unreadable change date fails the whole call; skipping it would pay its days at the
        // wrong salary.
        if (!from)
            return std::nullopt;
        runs.emplace_back(*from, change.monthlyPiastres);
    }
    const auto ps = dayOf(periodStart), pe = dayOf(periodEnd);
    const auto af = dayOf(activeFrom), at = dayOf(activeTo);
    if (!ps || !pe || !af || !at)
        return std::nullopt;
    // Comes after the dates are read, so an unreadable date gives nullopt even where the spans are
    // empty.
    if (*at < *af || *pe < *ps)
        return 0;
    const std::int64_t first = std::max(*af, *ps);
    const std::int64_t last = std::min(*at, *pe);
    if (last < first)
        return 0;
    // Changes of one date keep their order, so the later one wins.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Each salary counts for the days from its change (or the first day) to the next change.
    Wide sum = 0;
    std::int64_t salary = fallback;
    // day is the first day not yet paid for, and salary is the one in force from it.
    std::int64_t day = first;
    for (const auto &[from, amount] : runs) {
        // A change on or before day pays out nothing and only replaces the salary, so the latest
        // change before the span sets its opening salary.
        if (from > day) {
            // A change after the span closes the run at last. day then stands at last + 1, and
            // neither later changes nor the final step add anything.
            const std::int64_t runEnd = std::min(last, from - 1);
            if (runEnd >= day)
                sum += Wide(salary) * (runEnd - day + 1);
            day = std::max(day, runEnd + 1);
        }
        salary = amount;
    }
    if (day <= last)
        sum += Wide(salary) * (last - day + 1);
    // Divides by the period's days, not the active ones, so days outside the active span lower the
    // result.
    return settle(sum, *pe - *ps + 1);
}

// 2.5 percent of 100000 is 100000 × 25 / (10 × 100) = 2500. A product past 128 bits gives 0, not
// nullopt.
std::optional<std::int64_t> LocalSulvanePort::percentOfSalary(std::int64_t salaryPiastres,
                                                              double percent)
{
    ++calls;
    const auto p = decimalOf(percent);
    if (!p)
        return std::nullopt;
    const auto [pn, pd] = *p;
    const auto numerator = times(std::max<std::int64_t>(salaryPiastres, 0), std::max<Wide>(pn, 0));
    return numerator ? settle(*numerator, pd * 100) : 0;
}

// Turns one rung into money. With salary 624000, 26 days and a 480-minute shift, 15 in minutes
// costs 15 × 624000 / (26 × 480) = 750, and 0.5 as a day_fraction costs 624000 × 0.5 / 26 = 12000.
std::optional<std::int64_t> LocalSulvanePort::lateDeductionPiastres(const QString &kind,
                                                                    double value,
                                                                    std::int64_t salaryPiastres,
                                                                    double workingDaysPerMonth,
                                                                    std::int64_t shiftMinutes)
{
    ++calls;
    const auto v = decimalOf(value);
    const auto d = decimalOf(workingDaysPerMonth);
    if (!v || !d || (kind != u"minutes" && kind != u"piastres" && kind != u"day_fraction"))
        return std::nullopt;
    const auto [vn, vd] = *v;
    const auto [dn, dd] = *d;
    const Wide salary = std::max<std::int64_t>(salaryPiastres, 0);
    // A flat amount returns before the working-days check, since it depends on neither salary nor
    // days.
    if (kind == u"piastres")
        return settle(vn, vd);
    if (dn <= 0)
        return 0;
    // salary × value ÷ days, and ÷ the shift's minutes for a rung in minutes.
    auto numerator = times(salary, vn);
    if (numerator)
        numerator = times(*numerator, dd);
    auto denominator = times(vd, dn);
    if (kind == u"minutes") {
        if (shiftMinutes <= 0)
            return 0;
        if (denominator)
            denominator = times(*denominator, shiftMinutes);
    }
    // Overflow in either product gives 0; a negative value does as well, through settle.
    return numerator && denominator ? settle(*numerator, *denominator) : 0;
}

// Takes the first rung in list order that holds the lateness, both ends included. With rungs 1 to
// 15 and 15 to 30, 15 minutes picks index 0, so the order of overlapping rungs decides. nullopt
// means not late or no rung.
std::optional<std::size_t> LocalSulvanePort::selectLateTier(const std::vector<LateRung> &rungs,
                                                            std::int64_t minutesLate)
{
    ++calls;
    if (minutesLate <= 0)
        return std::nullopt;
    for (std::size_t i = 0; i < rungs.size(); ++i) {
        const std::int64_t from = std::max<std::int64_t>(rungs[i].fromMinutes, 0);
        const auto &to = rungs[i].toMinutes;
        // A rung without an upper end reaches every lateness from its start on.
        if (from <= minutesLate && (!to || *to >= minutesLate))
            return i;
    }
    return std::nullopt;
}

// Salary 520000 over 26 days with 1.5 absences at 1 day each gives 520000 × 15 / (10 × 26) =
// 30000.
std::optional<std::int64_t> LocalSulvanePort::absenceDeductionPiastres(std::int64_t salaryPiastres,
                                                                       double workingDaysPerMonth,
                                                                       double absences,
                                                                       double daysPerAbsence)
{
    ++calls;
    const auto d = decimalOf(workingDaysPerMonth);
    const auto a = decimalOf(absences);
    const auto per = decimalOf(daysPerAbsence);
    if (!d || !a || !per)
        return std::nullopt;
    const auto [dn, dd] = *d;
    if (dn <= 0)
        return 0;
    const Wide salary = std::max<std::int64_t>(salaryPiastres, 0);
    // salary × absences × days ÷ working days, each negative factor counting 0.
    auto numerator = times(salary, std::max<Wide>(a->first, 0));
    if (numerator)
        numerator = times(*numerator, std::max<Wide>(per->first, 0));
    if (numerator)
        numerator = times(*numerator, dd);
    auto denominator = times(a->second, per->second);
    if (denominator)
        denominator = times(*denominator, dn);
    return numerator && denominator ? settle(*numerator, *denominator) : 0;
}

} // namespace velto::state::testing
