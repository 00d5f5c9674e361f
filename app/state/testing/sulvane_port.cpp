#include "state/testing/sulvane_port.h"

#include "state/testing/civil_day.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace velto::state::testing {

namespace {

CivilDay addMonths(CivilDay day, std::int64_t months)
{
    const std::int64_t index = day.year * 12 + (day.month - 1) + months;
    std::int64_t year = index / 12;
    std::int64_t month0 = index % 12;
    if (month0 < 0) {
        month0 += 12;
        --year;
    }
    return CivilDay{year, unsigned(month0 + 1), day.day};
}

__extension__ typedef __int128 Wide;

// A double as the native rules take it: the decimal of its shortest round-trip text, as a
// numerator over a power of ten.
std::optional<std::pair<Wide, Wide>> decimalOf(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    std::string digits(text, written.ptr);
    int exponent = 0;
    if (const auto e = digits.find_first_of("eE"); e != std::string::npos) {
        exponent = std::stoi(digits.substr(e + 1));
        digits.resize(e);
    }
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.erase(0, 1);
    int scale = 0;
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
    const Wide whole = (numerator * 2 + denominator) / (denominator * 2);
    return whole > std::numeric_limits<std::int64_t>::max() ? 0 : std::int64_t(whole);
}

} // namespace

std::optional<SalaryRates> LocalSulvanePort::salaryRates(const QString &kind,
                                                         std::int64_t amountPiastres,
                                                         double workingDaysPerMonth,
                                                         std::int64_t minutesPerDay)
{
    ++calls;
    const auto days = decimalOf(workingDaysPerMonth);
    if (!days || (kind != u"monthly" && kind != u"daily" && kind != u"hourly"))
        return std::nullopt;
    const Wide stated = std::max<std::int64_t>(amountPiastres, 0);
    const auto [dn, dd] = *days;
    const Wide minutes = minutesPerDay;
    SalaryRates rates;
    if (kind == u"monthly") {
        rates.monthly = std::int64_t(stated);
        if (dn > 0) {
            rates.daily = settle(stated * dd, dn);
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

std::optional<FirstPay> LocalSulvanePort::firstPay(std::int64_t monthlyPiastres,
                                                   const QString &hireDate,
                                                   std::int64_t periodStartDay)
{
    const auto hire = parseCivilDay(hireDate.toStdString());
    const auto period = payPeriod(hireDate, periodStartDay);
    if (!hire || !period)
        return std::nullopt;
    const auto start = parseCivilDay(period->start.toStdString());
    const auto end = parseCivilDay(period->end.toStdString());
    const std::int64_t worked = civilDayNumber(*end) - civilDayNumber(*hire) + 1;
    const std::int64_t inPeriod = civilDayNumber(*end) - civilDayNumber(*start) + 1;
    const Wide salary = std::max<std::int64_t>(monthlyPiastres, 0);
    return FirstPay{QString::fromStdString(civilDayText(*hire)), period->end,
                    settle(salary * worked, inPeriod)};
}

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
    return PayPeriod{QString::fromStdString(civilDayText(start)),
                     QString::fromStdString(civilDayText(civilDayAt(civilDayNumber(next) - 1)))};
}

} // namespace velto::state::testing
