/*
 * Learns the service's time from answer headers and keeps how far the local clock is off. Headers
 * enter through note, which adds the local time and hands over to note_at; that stores one
 * header's text as a note and turns the Date header into a skew through parse_http_date and
 * clock_skew_of. offer_skew then decides whether the skew is taken over at once or has to be
 * confirmed by a later answer. The note and the pending skew each have their own lock, while the
 * accepted skew sits in an atomic cell that may be shared with other holders.
 */
#include "core/net/clock.h"

#include "time/local.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstring>

namespace velto::core {

namespace {

// Bytes from 128 up fail too: the cast to unsigned char keeps them from turning negative where
// char is signed.
bool clock_visible_text(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '\t' || (u >= 32 && u <= 126);
    });
}

bool clock_same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

// Counts from the first call in the process, so values compare only within one run; setting the
// system clock does not move them.
int64_t clock_monotonic_ms()
{
    static const auto base = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                 - base)
        .count();
}

int64_t clock_wall_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Takes exactly the given number of digits, with no sign or spaces. On failure both text and out
// stay as they were; the callers ask for at most 4 digits, so the int cannot overflow.
bool clock_read_number(std::string_view &text, std::size_t digits, int &out)
{
    if (text.size() < digits)
        return false;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    text.remove_prefix(digits);
    return true;
}

// A text shorter than the expected piece simply compares unequal, as substr cuts at the end.
bool clock_take(std::string_view &text, std::string_view what)
{
    if (text.substr(0, what.size()) != what)
        return false;
    text.remove_prefix(what.size());
    return true;
}

} // namespace

// Without a given cell the clock starts its own at 0, so skew_ is never null and the other methods
// use it unchecked.
ServerClock::ServerClock(std::shared_ptr<std::atomic<int64_t>> skew)
    : skew_(skew ? std::move(skew) : std::make_shared<std::atomic<int64_t>>(0))
{}

void ServerClock::note(const std::vector<std::pair<std::string, std::string>> &headers,
                       bool from_service)
{
    using namespace std::chrono;
    note_at(headers, duration_cast<seconds>(system_clock::now().time_since_epoch()).count(),
            from_service);
}

// A candidate within kClockJumpSeconds of the current skew is taken at once. A larger jump only
// becomes pending and needs a next candidate close to it, so one odd answer cannot move the clock.
// With a skew of 0 and two far candidates of about the same size, the first waits and the second
// is stored; a candidate near 0 in between drops the waiting one.
void ServerClock::offer_skew(int64_t candidate)
{
    std::lock_guard g(skew_lock_);
    const auto near
        = [](int64_t a, int64_t b) { return (a > b ? a - b : b - a) <= kClockJumpSeconds; };
    if (near(candidate, skew_->load()) || (pending_skew_ && near(candidate, *pending_skew_))) {
        skew_->store(candidate);
        pending_skew_.reset();
        return;
    }
    // A far candidate that does not match the pending one replaces it, so the confirmation starts
    // over.
    pending_skew_ = candidate;
}

void ServerClock::note_at(const std::vector<std::pair<std::string, std::string>> &headers,
                          int64_t now_unix_seconds, bool from_service)
{
    for (const auto &[name, value] : headers) {
        if (!clock_same_name(name, "x-sulvane-time"))
            continue;
        if (!value.empty() && clock_visible_text(value)) {
            // Both local clocks are read along with the text, before the lock is taken, so the
            // lock covers just the move.
            ServerTimeNote fresh{value, clock_monotonic_ms(), clock_wall_ms()};
            std::unique_lock g(note_lock_);
            note_ = std::move(fresh);
        }
        // Only the first header of this name counts, even when its value was rejected.
        break;
    }
    // Answers from elsewhere may still leave a note above, but their Date never touches the skew.
    if (!from_service)
        return;
    for (const auto &[name, value] : headers) {
        if (!clock_same_name(name, "date"))
            continue;
        if (clock_visible_text(value)) {
            if (auto server = parse_http_date(value))
                offer_skew(clock_skew_of(*server, now_unix_seconds));
        }
        break;
    }
}

std::optional<ServerTimeNote> ServerClock::server_time() const
{
    std::shared_lock g(note_lock_);
    return note_;
}

// Accepts just the fixed form "Thu, 01 Jan 1970 00:01:00 GMT", which gives 60, with names in this
// exact case and blanks allowed around it. Anything else gives none.
std::optional<int64_t> parse_http_date(std::string_view text)
{
    constexpr std::string_view space = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    static constexpr std::array<std::string_view, 7> kDays{"Sun", "Mon", "Tue", "Wed",
                                                           "Thu", "Fri", "Sat"};
    static constexpr std::array<std::string_view, 12> kMonths{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto day_name = std::find(kDays.begin(), kDays.end(), text.substr(0, 3));
    if (day_name == kDays.end())
        return std::nullopt;
    // The match above proves that at least three characters are there, which remove_prefix
    // requires; the same holds for the month.
    text.remove_prefix(3);
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!clock_take(text, ", ") || !clock_read_number(text, 2, day) || !clock_take(text, " "))
        return std::nullopt;
    const auto month = std::find(kMonths.begin(), kMonths.end(), text.substr(0, 3));
    if (month == kMonths.end())
        return std::nullopt;
    text.remove_prefix(3);
    if (!clock_take(text, " ") || !clock_read_number(text, 4, year) || !clock_take(text, " ")
        || !clock_read_number(text, 2, hour) || !clock_take(text, ":")
        || !clock_read_number(text, 2, minute) || !clock_take(text, ":")
        || !clock_read_number(text, 2, second) || !clock_take(text, " GMT") || !text.empty())
        return std::nullopt;
    const unsigned m = static_cast<unsigned>(month - kMonths.begin()) + 1;
    // February is listed with 29 days; the condition below takes the 29th back in years that are
    // not leap years.
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day < 1 || day > kMonthDays[m - 1] || (m == 2 && !leap && day > 28) || hour > 23
        || minute > 59 || second > 60)
        return std::nullopt;
    const int64_t days = time::days_from_civil({year, m, static_cast<unsigned>(day)});
    // The weekday must agree with the date (1970-01-01 was a Thursday).
    if (((days % 7) + 11) % 7 != day_name - kDays.begin())
        return std::nullopt;
    // A leap second, 60, is accepted but counted as 59, so the result stays within the same
    // minute.
    return days * 86400 + hour * 3600 + minute * 60 + std::min(second, 59);
}

// Positive when the server is ahead: server 1000 and local 940 give 60. A difference too large for
// 64 bits saturates in its own direction first, so the clamp still ends at the right limit.
int64_t clock_skew_of(int64_t server_unix_seconds, int64_t local_unix_seconds)
{
    int64_t skew = 0;
    if (__builtin_sub_overflow(server_unix_seconds, local_unix_seconds, &skew))
        skew = server_unix_seconds > local_unix_seconds ? INT64_MAX : INT64_MIN;
    return std::clamp<int64_t>(skew, -kMaxClockSkewSeconds, kMaxClockSkewSeconds);
}

int64_t clock_skew_from_text(std::string_view text)
{
    // std::from_chars takes no leading "+", so one is removed here: "+90" reads as 90, while
    // "++90" gives 0.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return 0;
    int64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Trailing characters or a value beyond 64 bits also count as no skew, so "90s" gives 0 and
    // not 90.
    if (ec != std::errc() || ptr != end)
        return 0;
    return value;
}

} // namespace velto::core
