// DashFormat: the one formatter of money, numbers, dates, times and durations, in the app
// language and the business's zone. Latin digits in both languages, "−" as minus, "—" for a
// missing value; Arabic keeps numbers left to right with direction isolates.
#pragma once

#include "state/format/number_text.h"
#include "state/format/piastres.h"
#include "state/format/time_zones.h"
#include "state/i18n/strings.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace velto::state {

using Clock = std::function<Instant()>;

enum class PeriodGranularity { Hourly, Daily, Monthly, PeakHours, PeakDays };

// How an amount is written: with the currency or bare, between fractionDigits (2 by default) and
// maxFractionDigits pound decimals (fewer round the piastres, halves away from zero), and with
// "+" before a gain when signedValue.
struct MoneyOptions
{
    bool currency = true;
    std::optional<int> fractionDigits;
    std::optional<int> maxFractionDigits;
    bool signedValue = false;
};

struct BusinessDateParts
{
    int year = 0;
    int month0 = 0;
    int day = 0;
    bool operator==(const BusinessDateParts &) const = default;
};

inline const QString kMissingText = QStringLiteral(u"—");
inline const QString kMinusSign = QStringLiteral(u"−");

class DashFormat
{
public:
    // `rules` answers the zone questions; without one they raise PortStateError.
    DashFormat(QString locale, std::string timezone, std::shared_ptr<TimePort> rules,
               Clock now = {});

    [[nodiscard]] const QString &locale() const { return m_locale; }
    [[nodiscard]] const std::string &timezone() const { return m_timezone; }
    [[nodiscard]] TimePort &rules() const;
    [[nodiscard]] QString currency() const { return QStringLiteral("EGP"); }
    [[nodiscard]] bool isArabic() const;
    [[nodiscard]] QString icuLocale() const;
    [[nodiscard]] QString currencyLabel() const;
    [[nodiscard]] QString comma() const;

    // The one way money is written, exactly over the whole 64-bit range; none is "—".
    [[nodiscard]] QString fmtMoney(std::optional<Piastres> amount,
                                   const MoneyOptions &options = {}) const;
    [[nodiscard]] QString fmtMoneySigned(std::optional<Piastres> amount) const;
    // Pounds in thousands, millions, ... with one decimal ("EGP 1.2K"), for chart scales.
    [[nodiscard]] QString fmtMoneyCompact(std::optional<Piastres> amount) const;

    [[nodiscard]] QString fmtNumber(std::optional<double> value,
                                    const NumberOptions &options = {}) const;
    // Thousands, millions, ... with one decimal ("1.2K"), as compact money writes its pounds.
    [[nodiscard]] QString fmtNumberCompact(double value) const;
    [[nodiscard]] QString fmtPercent(double ratio) const;
    [[nodiscard]] QString fmtShare(double part, double total) const;
    [[nodiscard]] QString fmtShare(Piastres part, Piastres total) const
    {
        return fmtShare(moneyMeasure(part), moneyMeasure(total));
    }

    // Typed values only: a text from the service is read first (readDateText, or at the
    // client's decode), so nothing here can fail on it. None shows as "—".
    [[nodiscard]] QString fmtDate(std::optional<Instant> value) const;
    [[nodiscard]] QString fmtTime(std::optional<Instant> value,
                                  std::optional<std::string> zone = {}) const;
    [[nodiscard]] QString fmtDateTime(std::optional<Instant> value,
                                      std::optional<std::string> zone = {}) const;
    [[nodiscard]] QString fmtDateTimeFull(std::optional<Instant> value) const;
    [[nodiscard]] QString fmtPeriod(std::optional<Instant> value,
                                    PeriodGranularity granularity) const;
    [[nodiscard]] QString fmtPeriodNamed(std::optional<Instant> value, const QString &name) const;
    [[nodiscard]] BusinessDateParts businessDateParts(Instant value) const;

    // These never raise.
    // A calendar day as fmtDate writes a date ("12 May 2026"), with no zone to ask; an invalid
    // day is "—".
    [[nodiscard]] QString fmtDay(const QDate &day) const;
    // The month of a calendar day and its year ("May 2026").
    [[nodiscard]] QString fmtMonthYear(const QDate &day) const;
    [[nodiscard]] QString fmtStamp(const DateValue &value, std::optional<Instant> now = {}) const;
    [[nodiscard]] QString fmtDuration(const DateValue &start, const DateValue &end = {}) const;
    [[nodiscard]] QString fmtElapsedMs(std::int64_t milliseconds) const;
    [[nodiscard]] QString fmtWireTime(const QString &text) const;
    [[nodiscard]] QString fmtHour(int hour) const;

    [[nodiscard]] Instant zoneNow() const;
    [[nodiscard]] QString dayBoundaryISOMonth0(int year, int month0, int day,
                                               bool endOfDay = false) const;
    [[nodiscard]] DashFormat copyWith(std::string timezone) const;

    [[nodiscard]] QString clock12(int hour, int minute) const;
    [[nodiscard]] QString monthName(int month) const;
    [[nodiscard]] Instant now() const;

    bool operator==(const DashFormat &other) const
    {
        return m_locale == other.m_locale && m_timezone == other.m_timezone
               && m_rules == other.m_rules;
    }

private:
    [[nodiscard]] std::string dayKey(Instant instant) const;
    [[nodiscard]] QString moneyShape(const QString &number, const QString &sign) const;

    QString m_locale;
    std::string m_timezone;
    std::shared_ptr<TimePort> m_rules;
    Clock m_now;
};

// A date or date-time text (or any loosely typed value) read as an instant; nothing for one that
// is missing or does not read. Never raises.
[[nodiscard]] std::optional<Instant> readDateText(const DateValue &value);
[[nodiscard]] std::optional<Instant> readDateText(const QString &text);

// floor(value + 0.5); throws std::domain_error for NaN, an infinity or a value past 64 bits.
[[nodiscard]] std::int64_t jsRound(double value);
[[nodiscard]] std::int64_t egpToPiastres(double pounds);

// An amount as a money field shows it and a person types it back, in either language: ASCII
// digits, "," groups, both decimals when it has any and "-" before a loss ("1,250.50", "5,200",
// "-0.05"), exact over the whole 64-bit range.
[[nodiscard]] QString moneyFieldText(Piastres amount);

// Whole piastres a JSON number carries exactly.
inline constexpr std::int64_t kMaxPiastres = 9'007'199'254'740'991;
// Typed pounds as piastres (× 100, halves away from zero): none when the value is not finite or
// its piastres would pass ±limit. The range is checked in floating point before converting, since
// converting a value past the integer range is undefined. Every typed amount comes through here.
[[nodiscard]] std::optional<std::int64_t> checkedPiastres(double pounds, std::int64_t limit);
[[nodiscard]] double piastresToEgp(double piastres);
// A rate kept as a fraction as a percent with at most four decimals, halves up (0.155 → 15.5);
// 0 for a rate that is not finite.
[[nodiscard]] double fractionToPercent(double rate);
// A percent as a fraction with at most six decimals, halves up (7.5 → 0.075); 0 for a percent
// that is not finite.
[[nodiscard]] double percentToFraction(double percent);
// fractionToPercent as text with "%": 0.14 → "14%", 0.125 → "12.5%".
[[nodiscard]] QString formatRate(double rate);
[[nodiscard]] QString dayBoundaryISO(TimePort &rules, const std::string &zone, int year, int month0,
                                     int day, bool endOfDay = false);
[[nodiscard]] double rateOf(const QString &kind, std::int64_t amount,
                            std::optional<double> rate = {});
[[nodiscard]] QString fmtUnit(const std::optional<QString> &unit);
// A unit as the language writes it ("pcs" is "قطعة" in Arabic, the core file's "units.*"); a unit
// without words is shown as fmtUnit writes it.
[[nodiscard]] QString unitLabel(const Translator &t, const QString &unit);
// The quantity with its unit ("12 kg", "3 L"), without a trailing space when there is no unit.
// A unit in Arabic letters reads after the number right to left, so only the number is kept
// left to right.
[[nodiscard]] QString quantityText(const DashFormat &format, const Translator &t, double quantity,
                                   const QString &unit, const NumberOptions &options = {});
[[nodiscard]] QString initials(const QString &name);
// "99,950 more": the rows of an answer a list of widgets does not make (kit/more_row.h).
[[nodiscard]] QString moreRowsText(const DashFormat &format, const Translator &t, qint64 more);
[[nodiscard]] double toExcelDateSerial(TimePort &rules, Instant instant, const std::string &zone);
// The text isolated left to right; `room` characters the caller appends after it are reserved
// with it.
[[nodiscard]] QString ltr(const QString &text, qsizetype room = 0);
[[nodiscard]] QString rtl(const QString &text);
[[nodiscard]] QString isolate(const QString &text);

} // namespace velto::state
