/*
 * Converts between date text, year-month-day fields and a serial day number in the proleptic
 * Gregorian calendar. Parsing checks the calendar before it yields a day; the arithmetic and the
 * text writer take the fields as they come and check nothing. Both number conversions count years
 * from 1 March, which puts a leap day at the end of its year, and work within 400-year blocks of
 * 146097 days.
 */
#include "state/testing/civil_day.h"

namespace velto::state::testing {

namespace {

// Rounds towards minus infinity, where C++ division rounds towards zero: floorDiv(-1, 400) is -1,
// not 0. Without it, days before year 0 would land in the wrong 400-year block.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The size limits also guard the arithmetic: an empty field fails on `least`, and at most 9 digits
// cannot overflow 64 bits. Signs and spaces are rejected.
std::optional<std::int64_t> digits(std::string_view text, std::size_t least, std::size_t most)
{
    if (text.size() < least || text.size() > most)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool validDay(std::int64_t year, std::int64_t month, std::int64_t day)
{
    if (month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

} // namespace

std::optional<CivilDay> parseCivilDay(std::string_view text)
{
    bool negative = false;
    // The sign goes first, so that a leading "-" is not taken for the separator after the year.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t first = text.find('-');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = text.find('-', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto year = digits(text.substr(0, first), 1, 9);
    const auto month = digits(text.substr(first + 1, second - first - 1), 1, 2);
    const auto day = digits(text.substr(second + 1), 1, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const std::int64_t signedYear = negative ? -*year : *year;
    if (!validDay(signedYear, *month, *day))
        return std::nullopt;
    return CivilDay{signedYear, unsigned(*month), unsigned(*day)};
}

std::string civilDayText(const CivilDay &day)
{
    std::string out;
    std::int64_t year = day.year;
    if (year < 0) {
        // Padding applies to the digits after the sign, so year -5 becomes "-0005" and 10000
        // becomes "+10000".
        out.push_back('-');
        year = -year;
    } else if (year > 9999) {
        out.push_back('+');
    }
    const std::string yearDigits = std::to_string(year);
    if (yearDigits.size() < 4)
        out.append(4 - yearDigits.size(), '0');
    out += yearDigits;
    for (const unsigned part : {day.month, day.day}) {
        out.push_back('-');
        if (part < 10)
            out.push_back('0');
        out += std::to_string(part);
    }
    return out;
}

std::int64_t civilDayNumber(const CivilDay &day)
{
    // January and February belong to the year that began the previous March.
    const std::int64_t y = day.year - (day.month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t m = day.month;
    // Days since 1 March: 1 May has shifted month 2, and (153 * 2 + 2) / 5 = 61, the lengths of
    // March and April.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves day 0 from 0000-03-01 to 1970-01-01. For 2000-03-01, era is 5 and doe is 0,
    // giving 730485 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

CivilDay civilDayAt(std::int64_t number)
{
    const std::int64_t z = number + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so that the last day of a leap year does not
    // spill into the next. Day number 0 has doe 135080, which gives year 369 of era 4, doy 306 and
    // so 1970-01-01.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto day = unsigned(doy - (153 * mp + 2) / 5 + 1);
    const auto month = unsigned(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

} // namespace velto::state::testing
