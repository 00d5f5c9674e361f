/*
 * Converts between RFC 3339 text and a 64-bit count of nanoseconds paired with an offset in
 * minutes. Reading goes in stages: the text is checked into calendar and clock fields, those
 * become whole seconds in UTC, and seconds and fraction are then joined under overflow checks.
 * Text that ends in the word UTC is rewritten to end in Z and sent through the same parser again.
 * Writing runs the other way, shifting the instant by the offset before splitting it into date and
 * clock. The functions share no mutable state, and bad input comes back as an empty optional or a
 * null pointer.
 */
#include "base/time_rfc3339.h"

#include <date/date.h>
#include <date/tz.h>

#include <cstdio>

namespace velto::base {

namespace {

// Reads exactly count ASCII digits, so signs and spaces are refused. It checks the bounds itself,
// and out is left untouched on failure.
bool time_digits(std::string_view text, std::size_t at, std::size_t count, int &out)
{
    if (at + count > text.size())
        return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

} // namespace

std::string format_rfc3339(const DateTime &value, Offset offset, Fraction fraction)
{
    using namespace std::chrono;
    // The two UTC styles drop the stored offset here, so the clock and the suffix below both use
    // zero.
    const int minutes
        = offset == Offset::Keep || offset == Offset::KeepZ ? value.offset_minutes : 0;
    const auto local = value.instant + std::chrono::minutes(minutes);
    // Rounding down keeps in_day non-negative before 1970: one second before the epoch gives day
    // -1 and 86399 seconds, written 1969-12-31T23:59:59.
    const auto day = floor<days>(local);
    const date::year_month_day ymd{date::sys_days(day.time_since_epoch())};
    const auto in_day = local - day;
    const auto h = duration_cast<hours>(in_day);
    const auto m = duration_cast<std::chrono::minutes>(in_day - h);
    const auto s = duration_cast<seconds>(in_day - h - m);
    const auto ns = (in_day - h - m - s).count();

    char buffer[80];
    const int year = static_cast<int>(ymd.year());
    int n = 0;
    if (year >= 0 && year <= 9999)
        n = std::snprintf(buffer, sizeof buffer, "%04d", year);
    else
        n = std::snprintf(buffer, sizeof buffer, "%+05d", year);
    std::string out(buffer, static_cast<std::size_t>(n));
    std::snprintf(buffer, sizeof buffer, "-%02u-%02uT%02d:%02d:%02d",
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(h.count()), static_cast<int>(m.count()),
                  static_cast<int>(s.count()));
    out += buffer;

    int digits = 0;
    switch (fraction) {
    case Fraction::Seconds:
        digits = 0;
        break;
    case Fraction::Millis:
        digits = 3;
        break;
    case Fraction::Micros:
        digits = 6;
        break;
    case Fraction::Nanos:
        digits = 9;
        break;
    case Fraction::Auto:
        // For 120,000,000 ns this picks 3 digits (".120"); 1,500 ns is no whole number of
        // microseconds, so it takes 9.
        digits = ns == 0 ? 0 : ns % 1'000'000 == 0 ? 3 : ns % 1'000 == 0 ? 6 : 9;
        break;
    }
    if (digits > 0) {
        // All nine digits are printed and then cut to the dot plus the wanted count. The fraction
        // is thus truncated, not rounded: 999,999,999 ns in Millis gives ".999" and never carries
        // into the seconds.
        std::snprintf(buffer, sizeof buffer, ".%09lld", static_cast<long long>(ns));
        out.append(buffer, static_cast<std::size_t>(digits + 1));
    }
    if (offset == Offset::UtcZ || (offset == Offset::KeepZ && minutes == 0)) {
        out += 'Z';
    } else {
        // The sign is written apart from the digits, because dividing -90 directly would give -1
        // and -30; this way it becomes "-01:30".
        const int magnitude = minutes < 0 ? -minutes : minutes;
        std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", minutes < 0 ? '-' : '+', magnitude / 60,
                      magnitude % 60);
        out += buffer;
    }
    return out;
}

std::string format_rfc3339(Instant instant, Offset offset, Fraction fraction)
{
    return format_rfc3339(DateTime{instant, 0}, offset, fraction);
}

std::optional<Rfc3339Fields> read_rfc3339_fields(std::string_view text)
{
    Rfc3339Fields f;
    // The conditions run left to right: the length test comes before any direct indexing, so short
    // text is refused without reading past its end.
    if (!time_digits(text, 0, 4, f.year) || text.size() < 19 || text[4] != '-'
        || !time_digits(text, 5, 2, f.month) || text[7] != '-' || !time_digits(text, 8, 2, f.day)
        || (text[10] != 'T' && text[10] != 't' && text[10] != ' ')
        || !time_digits(text, 11, 2, f.hour) || text[13] != ':'
        || !time_digits(text, 14, 2, f.minute) || text[16] != ':'
        || !time_digits(text, 17, 2, f.second))
        return std::nullopt;
    // The calendar check refuses month 0 and days such as 2025-02-29, which two-digit parsing
    // alone lets through.
    const date::year_month_day ymd{date::year(f.year), date::month(static_cast<unsigned>(f.month)),
                                   date::day(static_cast<unsigned>(f.day))};
    if (!ymd.ok() || f.hour > 23 || f.minute > 59 || f.second > 60)
        return std::nullopt;
    std::size_t i = 19;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t start = i;
        int taken = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Stopping at nine digits keeps the value at 999,999,999 or less, which fits 32 bits.
            // Later digits are still stepped over so that the offset is found.
            if (taken < 9) {
                f.nanos = f.nanos * 10 + (text[i] - '0');
                ++taken;
            }
            ++i;
        }
        if (i == start)
            return std::nullopt;
        // Scales a short fraction to nanoseconds: ".12" gives 12 after two digits, then seven
        // multiplications make 120,000,000.
        for (; taken < 9; ++taken)
            f.nanos *= 10;
    }
    // The offset is mandatory, so text that stops after the clock or the fraction is refused.
    if (i >= text.size())
        return std::nullopt;
    if (text[i] == 'Z' || text[i] == 'z') {
        ++i;
    } else if (text[i] == '+' || text[i] == '-') {
        int oh = 0, om = 0;
        if (!time_digits(text, i + 1, 2, oh) || i + 3 >= text.size() || text[i + 3] != ':'
            || !time_digits(text, i + 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // "-05:30" becomes -330. The index still points at the sign here and moves past all six
        // characters afterwards.
        f.offset_minutes = (oh * 60 + om) * (text[i] == '-' ? -1 : 1);
        i += 6;
    } else {
        return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    return f;
}

// Subtracting the offset turns the local clock into UTC: 1970-01-01T02:00:00+02:00 gives 7200 -
// 7200 = 0. A second of 60 counts as the first second of the next minute. The date must be a real
// one, as the reader above ensures.
std::int64_t unix_seconds(const Rfc3339Fields &fields)
{
    const date::year_month_day ymd{date::year(fields.year),
                                   date::month(static_cast<unsigned>(fields.month)),
                                   date::day(static_cast<unsigned>(fields.day))};
    const std::int64_t days = date::sys_days(ymd).time_since_epoch().count();
    return days * 86400 + fields.hour * 3600 + fields.minute * 60 + fields.second
           - std::int64_t{fields.offset_minutes} * 60;
}

std::optional<DateTime> parse_rfc3339(std::string_view text)
{
    const auto fields = read_rfc3339_fields(text);
    if (!fields || fields->second > 59)
        return std::nullopt;
    // Instant counts nanoseconds in 64 bits: years past 1677..2262 do not fit. Before 1970 the
    // fraction is taken from the next second up so that the earliest instant itself still fits.
    std::int64_t seconds = unix_seconds(*fields);
    std::int64_t fraction = fields->nanos;
    // The earliest instant has seconds -9,223,372,037 and fraction 145,224,192. Multiplied as they
    // are, the seconds would overflow; moved to -9,223,372,036 and -854,775,808 they add up to
    // exactly the 64-bit minimum.
    if (seconds < 0 && fraction > 0) {
        ++seconds;
        fraction -= 1'000'000'000;
    }
    std::int64_t nanos = 0;
    if (__builtin_mul_overflow(seconds, std::int64_t{1'000'000'000}, &nanos)
        || __builtin_add_overflow(nanos, fraction, &nanos))
        return std::nullopt;
    return DateTime{Instant(std::chrono::nanoseconds(nanos)), fields->offset_minutes};
}

// The rewritten text is tried only after the plain form fails, and it passes the same field and
// range checks.
std::optional<DateTime> parse_rfc3339_or_utc_word(std::string_view text)
{
    if (auto parsed = parse_rfc3339(text))
        return parsed;
    const auto zulu = utc_word_as_z(text);
    if (!zulu)
        return std::nullopt;
    return parse_rfc3339(*zulu);
}

std::optional<std::string> utc_word_as_z(std::string_view text)
{
    // Must come first, since size() - 3 would wrap around on shorter text.
    if (text.size() < 3)
        return std::nullopt;
    const std::string_view word = text.substr(text.size() - 3);
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    if (upper(word[0]) != 'U' || upper(word[1]) != 'T' || upper(word[2]) != 'C')
        return std::nullopt;
    // Only one space is dropped, so two spaces before the word leave a clock ending in a space,
    // which is refused. The rest of the clock is not checked here: "7UTC" yields "7Z", and the
    // parser turns that down.
    std::string_view clock = text.substr(0, text.size() - 3);
    if (!clock.empty() && clock.back() == ' ')
        clock.remove_suffix(1);
    // A clock that already carries an offset ("...Z UTC") stays refused.
    if (clock.empty() || clock.back() < '0' || clock.back() > '9')
        return std::nullopt;
    return std::string(clock) + "Z";
}

std::int64_t to_unix_millis(Instant instant)
{
    // Rounds toward the earlier millisecond, so one nanosecond before the epoch gives -1 rather
    // than 0.
    return std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
}

Instant from_unix_millis(std::int64_t millis)
{
    return Instant(std::chrono::milliseconds(millis));
}

const date::time_zone *find_zone(std::string_view name)
{
    // The library reports an unknown name by throwing; a database that cannot be loaded ends as
    // null too. The zone belongs to the library's database, so callers must not delete it.
    try {
        return date::locate_zone(name);
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace velto::base
