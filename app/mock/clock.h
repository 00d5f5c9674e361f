// The mock service's clock and ids. The mock lives at one fixed moment and reckons days in Cairo
// with its own summer-time rule, so seeded data and "today" are the same on every machine; ids are
// UUID-shaped texts derived from a readable text, so the seed and handlers make the same ids on
// every run. Instants are milliseconds since 1970-01-01 UTC in the *Ms calls, or UTC QDateTimes.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace velto::mock {

inline constexpr qint64 kMillisPerMinute = 60'000;
inline constexpr qint64 kMillisPerHour = 3'600'000;
inline constexpr qint64 kMillisPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
[[nodiscard]] constexpr qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate
{
    qint64 year = 1970;
    int month = 1;
    int day = 1;
};

[[nodiscard]] CivilDate civilFromDays(qint64 days);
// 1 = Monday … 7 = Sunday.
[[nodiscard]] int isoWeekdayOfDays(qint64 days);
// Floor division of an instant into days since the epoch.
[[nodiscard]] qint64 daysOfMillis(qint64 ms);
// The instant of the UTC date and time given by its fields.
[[nodiscard]] constexpr qint64 utcMillis(qint64 year, int month, int day, int hour = 0,
                                         int minute = 0, int second = 0)
{
    return daysFromCivil(year, month, day) * kMillisPerDay + hour * kMillisPerHour
           + minute * kMillisPerMinute + second * 1000LL;
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ".
[[nodiscard]] QString isoMillis(qint64 ms);
// The same text in ASCII, for JSON written without a QString between.
[[nodiscard]] std::string isoMillisText(qint64 ms);
// An ISO-8601 date-time (or date) read as an instant; a text without a zone counts as UTC.
// nullopt when unreadable.
[[nodiscard]] std::optional<qint64> parseIsoMillis(QStringView text);
// The same for UTF-8 text: the service's own form ("YYYY-MM-DDTHH:MM:SS.mmmZ") is read straight
// off its digits, any other text as above. Reports read thousands of stored instants.
[[nodiscard]] std::optional<qint64> parseIsoMillis(std::string_view text);
// The instant of a text in the service's own form alone; nullopt for any other text, which
// parseIsoMillis then reads.
[[nodiscard]] std::optional<qint64> ownFormIsoMillis(std::string_view text);
[[nodiscard]] QDateTime utcDateTime(qint64 ms);

class MockClock
{
public:
    // 2026-10-08 07:00:00 UTC: 10:00 in Cairo, summer time.
    static constexpr qint64 kDefaultNowMs = utcMillis(2026, 10, 8, 7);
    [[nodiscard]] static QDateTime defaultNow() { return utcDateTime(kDefaultNowMs); }

    explicit MockClock(qint64 nowMs = kDefaultNowMs)
        : m_nowMs(nowMs)
    {}
    MockClock(const MockClock &other);
    MockClock &operator=(const MockClock &other);

    [[nodiscard]] qint64 nowMs() const;
    [[nodiscard]] QDateTime now() const { return utcDateTime(nowMs()); }
    // Tests move the mock's present; a running clock goes on from there.
    void setNowMs(qint64 nowMs);
    // From now on the present is the set instant plus the real time passed since `since`: the
    // demo service keeps pace with the app's clock, which starts at the same instant. A still
    // clock (the default) never moves by itself.
    void run(std::chrono::steady_clock::time_point since);
    [[nodiscard]] bool running() const { return m_since.load() != kStill; }
    // Cairo's date at now, "YYYY-MM-DD".
    [[nodiscard]] QString today() const { return cairoDate(nowMs()); }

    // Cairo's offset from UTC at an instant: 3 hours inside its UTC year's summer window, else 2.
    [[nodiscard]] static qint64 offsetAtMs(qint64 ms);
    // The instant plus its Cairo offset: UTC fields that read as Cairo's wall clock.
    [[nodiscard]] static qint64 wallMs(qint64 ms) { return ms + offsetAtMs(ms); }
    [[nodiscard]] static QString cairoDate(qint64 ms);
    [[nodiscard]] static qint64 startOfCairoDayMs(qint64 ms);
    // The instant at which Cairo's clock shows that time.
    [[nodiscard]] static qint64 fromCairoMs(qint64 year, int month, int day, int hour = 0,
                                            int minute = 0, int second = 0);

    [[nodiscard]] static QDateTime wall(const QDateTime &instant);
    [[nodiscard]] static QDateTime startOfCairoDay(const QDateTime &instant);
    [[nodiscard]] static QDateTime fromCairo(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0);

private:
    static constexpr qint64 kStill = std::numeric_limits<qint64>::min();

    qint64 m_nowMs;
    // Steady-clock nanoseconds at which the set instant held; read by answers on any thread.
    std::atomic<qint64> m_since{kStill};
};

// 64-bit FNV-1a over the text's UTF-16 code units, with seed folded into the offset basis.
[[nodiscard]] quint64 fnv(QStringView text, quint64 seed = 0);
// A UUID-shaped id (version 4 layout) derived from the text; the same text gives the same id.
[[nodiscard]] QString mockUuid(QStringView text);

} // namespace velto::mock
