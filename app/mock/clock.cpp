/*
 * Turns instants into civil dates, Cairo wall time and ISO text and back, using integer arithmetic
 * on days since 1970 and, for foreign text forms, Qt's parser. Cairo's offset comes from a summer
 * window worked out once per year and held in a mutex-guarded cache that all callers share. The
 * clock adds steady time elapsed to a set instant, or returns that instant unchanged while it is
 * still. Ids are hashed from text, so equal text gives equal ids.
 */
#include "mock/clock.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace velto::mock {

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: one millisecond before
// 1970 falls on day -1, not day 0.
constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Day 0 was a Thursday, hence the 4. Below -4 the remainder would turn negative, so the second
// form counts down from 6: day -5 gives 6, a Saturday.
int weekdaySundayZero(qint64 days)
{
    return static_cast<int>(days >= -4 ? (days + 4) % 7 : (days + 5) % 7 + 6);
}

// Summer time: from Friday 00:00 standard time after April's last Thursday night to the end of
// October's last Thursday, summer time.
std::pair<qint64, qint64> computeSummerWindow(qint64 year)
{
    // Starts at the month's last day and steps back at most six days. For 2026 this finds Friday
    // 24 April, and below it Thursday 29 October.
    qint64 april = daysFromCivil(year, 5, 1) - 1;
    while (weekdaySundayZero(april) != 5)
        --april;
    qint64 october = daysFromCivil(year, 11, 1) - 1;
    while (weekdaySundayZero(october) != 4)
        --october;
    // Both ends are UTC instants, each shifted by the offset in force just before the change:
    // 22:00 on 23 April and 21:00 on 29 October for 2026.
    return {april * kMillisPerDay - 2 * kMillisPerHour,
            (october + 1) * kMillisPerDay - 3 * kMillisPerHour};
}

std::pair<qint64, qint64> summerWindow(qint64 year)
{
    // Kept for the life of the process; the mock may be read from tests on several threads.
    static std::mutex mutex;
    static std::map<qint64, std::pair<qint64, qint64>> cache;
    const std::lock_guard lock(mutex);
    auto it = cache.find(year);
    if (it == cache.end())
        it = cache.emplace(year, computeSummerWindow(year)).first;
    return it->second;
}

// The width counts digits only, so a minus sign comes on top of it: -5 at width 4 gives "-0005". A
// longer value is written whole.
void appendDigits(std::string &out, qint64 value, int width)
{
    char digits[20];
    int count = 0;
    // Negating after the cast to unsigned keeps the smallest qint64 from overflowing; 20 digits
    // hold any quint64.
    quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out += '-';
    for (int i = count; i < width; ++i)
        out += '0';
    while (count > 0)
        out += digits[--count];
}

} // namespace

CivilDate civilFromDays(qint64 days)
{
    // Counts from 1 March of year 0, so that a leap day ends its year and each 400-year era has
    // 146097 days. Day 0 becomes 719468: era 4, year 369 of it, day 306, which is month index 10,
    // January. January and February belong to the next civil year, giving 1970-01-01.
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int isoWeekdayOfDays(qint64 days)
{
    const int weekday = weekdaySundayZero(days);
    return weekday == 0 ? 7 : weekday;
}

qint64 daysOfMillis(qint64 ms)
{
    return floorDiv(ms, kMillisPerDay);
}

std::string isoMillisText(qint64 ms)
{
    const qint64 days = daysOfMillis(ms);
    const CivilDate date = civilFromDays(days);
    // Never negative, because the day was floored: -1 leaves 86399999 and prints as
    // 1969-12-31T23:59:59.999Z.
    const qint64 rest = ms - days * kMillisPerDay;
    std::string out;
    out.reserve(24);
    appendDigits(out, date.year, 4);
    out += '-';
    appendDigits(out, date.month, 2);
    out += '-';
    appendDigits(out, date.day, 2);
    out += 'T';
    appendDigits(out, rest / kMillisPerHour, 2);
    out += ':';
    appendDigits(out, rest / kMillisPerMinute % 60, 2);
    out += ':';
    appendDigits(out, rest / 1000 % 60, 2);
    out += '.';
    appendDigits(out, rest % 1000, 3);
    out += 'Z';
    return out;
}

QString isoMillis(qint64 ms)
{
    const std::string text = isoMillisText(ms);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<qint64> parseIsoMillis(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // A text without a zone is read as UTC, never the machine's zone.
    if (parsed.timeSpec() == Qt::LocalTime)
        parsed = QDateTime(parsed.date(), parsed.time(), Qt::UTC);
    return parsed.toMSecsSinceEpoch();
}

std::optional<qint64> ownFormIsoMillis(std::string_view text)
{
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':'
        || text[16] != ':' || text[19] != '.' || text[23] != 'Z')
        return std::nullopt;
    // Gives -1 for any character that is not a digit, signs and spaces included; the range checks
    // below then refuse the field.
    const auto number = [&](std::size_t at, std::size_t digits) -> int {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const int millis = number(20, 3);
    // Year 0 has no date in Qt's calendar: the general reader decides it.
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0
        || minute > 59 || second < 0 || second > 59 || millis < 0)
        return std::nullopt;
    // The day must exist in its month: a day past the month's end reads back in the next month.
    if (day > 28 && civilFromDays(daysFromCivil(year, month, day)).month != month)
        return std::nullopt;
    return utcMillis(year, month, day, hour, minute, second) + millis;
}

std::optional<qint64> parseIsoMillis(std::string_view text)
{
    // Text that the quick reader refuses is not yet an error: Qt's parser has the last word.
    if (const auto own = ownFormIsoMillis(text))
        return own;
    return parseIsoMillis(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QDateTime utcDateTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

qint64 MockClock::offsetAtMs(qint64 ms)
{
    // Taking the UTC year is enough even when Cairo is already in the next one, as the window lies
    // well inside the year and both sides of New Year are at two hours.
    const auto [start, end] = summerWindow(civilFromDays(daysOfMillis(ms)).year);
    return ms >= start && ms < end ? 3 * kMillisPerHour : 2 * kMillisPerHour;
}

// An atomic cannot be copied, so its value is loaded. A copy of a running clock runs on from the
// same base, independent of the original.
MockClock::MockClock(const MockClock &other)
    : m_nowMs(other.m_nowMs)
    , m_since(other.m_since.load())
{}

MockClock &MockClock::operator=(const MockClock &other)
{
    m_nowMs = other.m_nowMs;
    m_since = other.m_since.load();
    return *this;
}

namespace {

qint64 steadyNanos(std::chrono::steady_clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

} // namespace

qint64 MockClock::nowMs() const
{
    // Read once, so that the test and the subtraction see the same value.
    const qint64 since = m_since.load();
    if (since == kStill)
        return m_nowMs;
    const qint64 elapsed = steadyNanos(std::chrono::steady_clock::now()) - since;
    // A start that still lies ahead counts as no time passed, so the present never falls below the
    // set instant.
    return m_nowMs + std::max<qint64>(0, elapsed / 1'000'000);
}

void MockClock::setNowMs(qint64 nowMs)
{
    m_nowMs = nowMs;
    // Restarts the count; otherwise a clock that had run five seconds would show the new instant
    // plus five seconds.
    if (running())
        m_since = steadyNanos(std::chrono::steady_clock::now());
}

void MockClock::run(std::chrono::steady_clock::time_point since)
{
    m_since = steadyNanos(since);
}

QString MockClock::cairoDate(qint64 ms)
{
    // At 21:30 UTC on 8 October 2026 Cairo reads 00:30, so the date is already 2026-10-09.
    const CivilDate date = civilFromDays(daysOfMillis(wallMs(ms)));
    std::string out;
    out.reserve(10);
    appendDigits(out, date.year, 4);
    out += '-';
    appendDigits(out, date.month, 2);
    out += '-';
    appendDigits(out, date.day, 2);
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

qint64 MockClock::startOfCairoDayMs(qint64 ms)
{
    const CivilDate date = civilFromDays(daysOfMillis(wallMs(ms)));
    // Midnight's offset is looked up afresh, as it can differ from the one at ms: 29 October 2026
    // begins at three hours and ends at two.
    return fromCairoMs(date.year, date.month, date.day);
}

qint64 MockClock::fromCairoMs(qint64 year, int month, int day, int hour, int minute, int second)
{
    const qint64 naive = utcMillis(year, month, day, hour, minute, second);
    // The offset depends on the instant being sought, so it is looked up at the standard-time
    // guess. 10:00 on 8 October 2026 is tried as 08:00 UTC, found to be summer, and becomes 07:00
    // UTC. In the hour that repeats in October, the later, standard-time pass is chosen.
    return naive - offsetAtMs(naive - 2 * kMillisPerHour);
}

// The result is marked UTC but carries Cairo's fields, so it is for reading dates and times, not
// for comparing with real instants.
QDateTime MockClock::wall(const QDateTime &instant)
{
    return utcDateTime(wallMs(instant.toMSecsSinceEpoch()));
}

QDateTime MockClock::startOfCairoDay(const QDateTime &instant)
{
    return utcDateTime(startOfCairoDayMs(instant.toMSecsSinceEpoch()));
}

QDateTime MockClock::fromCairo(int year, int month, int day, int hour, int minute, int second)
{
    return utcDateTime(fromCairoMs(year, month, day, hour, minute, second));
}

quint64 fnv(QStringView text, quint64 seed)
{
    quint64 h = seed ^ 0xCBF29CE484222325ULL;
    for (const QChar unit : text) {
        // Mixes in the whole 16-bit unit at once, so text beyond ASCII hashes differently from its
        // UTF-8 bytes. The multiplication wraps modulo 2^64 by design.
        h ^= unit.unicode();
        h *= 0x100000001B3ULL;
    }
    return h;
}

QString mockUuid(QStringView text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Leading zeros are kept, since the slices below rely on exactly 16 digits.
    const auto hex16 = [](quint64 value) {
        char digits[16];
        for (int i = 15; i >= 0; --i) {
            digits[i] = kHex[value & 0xF];
            value >>= 4;
        }
        return std::string(digits, 16);
    };
    const std::string a = hex16(fnv(text, 0));
    const std::string b = hex16(fnv(text, 0x9E3779B97F4A7C15ULL));
    const int firstOfB = b[0] <= '9' ? b[0] - '0' : b[0] - 'a' + 10;
    // Keeps the low two bits of the digit: "e" is 14, which leaves 2 and gives "a".
    const char variant = "89ab"[firstOfB & 3];
    std::string id;
    id.reserve(36);
    // The fixed 4 takes the place of the first hash's digit 12, as the variant does for the second
    // hash's digit 0. Changing a seed or a slice changes the ids made from every text.
    id.append(a, 0, 8).append(1, '-').append(a, 8, 4).append("-4").append(a, 13, 3).append(1, '-');
    id.append(1, variant).append(b, 1, 3).append(1, '-').append(b, 4, 12);
    return QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size()));
}

} // namespace velto::mock
