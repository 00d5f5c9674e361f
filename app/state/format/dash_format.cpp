/*
 * Writes money, numbers, dates, times and lengths of time as Arabic or English text, and converts
 * between pounds and piastres, rates and percents, days and their bounds. A formatter holds a
 * locale, a zone, shared time rules and an optional clock. Date methods turn an instant into
 * wall-clock fields with inZone and civilFields, then join them through monthName and clock12.
 * Full money text is built from integer piastres by appendPounds and dressed by moneyShape.
 * Missing money and missing dates give kMissingText, while a zone conversion without time rules
 * throws.
 */
#include "state/format/dash_format.h"

#include "state/i18n/strings.h"
#include "state/ports/time.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace velto::state {

namespace {

// Pads to two digits but does not cut: 7 gives "07" and 123 stays "123".
QString two(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Replaces every hyphen in the text, so pass it only the text of a number.
QString replaceMinus(QString text)
{
    return text.replace(QLatin1Char('-'), kMinusSign);
}

// "1,234.50": the pounds of whole piastres with "," groups, as the decimal text writes them.
void appendPounds(QString &out, std::uint64_t piastres)
{
    // Filled from the end backwards. The largest 64-bit value needs 18 pound digits, 5 commas, the
    // point and 2 decimals, 26 units in all, so 32 are enough.
    char16_t text[32];
    qsizetype at = std::size(text);
    const auto cents = unsigned(piastres % 100);
    text[--at] = char16_t(u'0' + cents % 10);
    text[--at] = char16_t(u'0' + cents / 10);
    text[--at] = u'.';
    std::uint64_t pounds = piastres / 100;
    // The test for digit 0 makes the loop run once even with no pounds, so 5 piastres give "0.05".
    // A comma goes in before each digit that follows a full group of three.
    for (int digits = 0; digits == 0 || pounds != 0; ++digits) {
        if (digits > 0 && digits % 3 == 0)
            text[--at] = u',';
        text[--at] = char16_t(u'0' + pounds % 10);
        pounds /= 10;
    }
    out.append(QStringView(text + at, qsizetype(std::size(text)) - at));
}

// Only absence counts here; a text that is present but unreadable is left for parseJsDate to
// judge.
bool isMissingDate(const DateValue &value)
{
    if (std::holds_alternative<std::monostate>(value))
        return true;
    if (const auto *text = std::get_if<std::string>(&value))
        return text->empty();
    return false;
}

} // namespace

DashFormat::DashFormat(QString locale, std::string timezone, std::shared_ptr<TimePort> rules,
                       Clock now)
    : m_locale(std::move(locale))
    , m_timezone(std::move(timezone))
    , m_rules(std::move(rules))
    , m_now(std::move(now))
{}

// Methods that need the zone go through here. A formatter without rules can still write money and
// calendar days.
TimePort &DashFormat::rules() const
{
    if (!m_rules)
        throw PortStateError("Cannot call the native rules: the formatter has none");
    return *m_rules;
}

// Every locale that does not start with "ar" is written as English.
bool DashFormat::isArabic() const
{
    return m_locale.startsWith(QLatin1String("ar"));
}

QString DashFormat::icuLocale() const
{
    return isArabic() ? QStringLiteral("ar-EG") : QStringLiteral("en-GB");
}

QString DashFormat::currencyLabel() const
{
    return isArabic() ? QStringLiteral(u"ج.م") : QStringLiteral("EGP");
}

QString DashFormat::comma() const
{
    return isArabic() ? QStringLiteral(u"\u060C") : QStringLiteral(",");
}

Instant DashFormat::now() const
{
    // A clock given to the constructor replaces the system one for all that depends on the present
    // time.
    if (m_now)
        return m_now();
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

QString DashFormat::monthName(int month) const
{
    static const char16_t *const english[] = {u"Jan", u"Feb", u"Mar",  u"Apr", u"May", u"Jun",
                                              u"Jul", u"Aug", u"Sept", u"Oct", u"Nov", u"Dec"};
    static const char16_t *const arabic[]
        = {u"يناير", u"فبراير", u"مارس",   u"أبريل",  u"مايو",   u"يونيو",
           u"يوليو", u"أغسطس",  u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر"};
    // Months count from 1. One out of range takes the nearest end, 0 giving January and 13
    // December, so the index stays within the tables.
    const int index = std::clamp(month, 1, 12) - 1;
    return QString::fromUtf16(isArabic() ? arabic[index] : english[index]);
}

QString DashFormat::clock12(int hour, int minute) const
{
    // Hours 0 and 12 both show as 12: 0:05 is "12:05 AM" and 13:05 is "01:05 PM".
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    QString marker;
    if (isArabic())
        marker = hour > 11 ? QStringLiteral(u"م") : QStringLiteral(u"ص");
    else
        marker = hour > 11 ? QStringLiteral("PM") : QStringLiteral("AM");
    return two(twelve) + QLatin1Char(':') + two(minute) + QLatin1Char(' ') + marker;
}

// `number` must come without a sign, which is passed apart because its place depends on the
// language: English puts it before the currency label, Arabic next to the digits with the label
// last.
QString DashFormat::moneyShape(const QString &number, const QString &sign) const
{
    const QString shownSign = sign == QLatin1String("-") ? kMinusSign : sign;
    const QString label = currencyLabel();
    if (isArabic()) {
        // The signed figure reads left to right; the label follows in the string it was made in.
        QString text = ltr(shownSign + number, 1 + label.size());
        text += QLatin1Char(' ');
        text += label;
        return text;
    }
    QString text;
    text.reserve(shownSign.size() + label.size() + 1 + number.size());
    text += shownSign;
    text += label;
    text += QLatin1Char(' ');
    text += number;
    return text;
}

QString DashFormat::fmtMoney(std::optional<Piastres> amount, const MoneyOptions &options) const
{
    if (!amount)
        return kMissingText;
    // An explicit maximum wins, with a negative one raised to 0. Without it the maximum is at
    // least 2 and grows with fractionDigits.
    const int maximum
        = std::max(0, options.maxFractionDigits ? *options.maxFractionDigits
                                                : std::max(2, options.fractionDigits.value_or(2)));
    // The minimum gives way to the maximum: fractionDigits 2 with maxFractionDigits 0 shows no
    // decimals.
    const int minimum = std::clamp(options.fractionDigits.value_or(2), 0, maximum);
    const std::int64_t value = amount->value();
    // The magnitude as unsigned, so the 64-bit minimum is written too.
    std::uint64_t magnitude
        = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    // Fewer than two pound decimals round the piastres, halves away from zero. 2^63 + 50 fits.
    if (maximum < 2) {
        // With no decimals, 1250 piastres become (1250 + 50) / 100 * 100 = 1300, shown as 13. With
        // one, 1255 become 1260, shown as 12.6.
        const std::uint64_t unit = maximum == 0 ? 100 : 10;
        magnitude = (magnitude + unit / 2) / unit * unit;
    }
    QString number;
    number.reserve(40);
    appendPounds(number, magnitude);
    // appendPounds writes two decimals; keep as many as the options ask and the value needs.
    int decimals = std::min(maximum, 2);
    // The index points at the last decimal still kept. With a minimum of 0, "12.50" loses one zero
    // and stops at the 5, giving "12.5"; "12.00" loses both, and then its point as well.
    while (decimals > minimum && number.at(number.size() - 3 + decimals) == u'0')
        --decimals;
    number.chop(2 - decimals);
    if (decimals == 0)
        number.chop(1);
    // Piastres hold nothing finer than two decimals, so further ones are plain zeros: a minimum of
    // 3 turns "12.50" into "12.500".
    for (int extra = 2; extra < minimum; ++extra)
        number += QLatin1Char('0');
    QString sign;
    // Uses the rounded magnitude, so -40 piastres shown without decimals is "0" with no minus. A
    // zero gets no plus either.
    if (magnitude != 0) {
        if (value < 0)
            sign = QStringLiteral("-");
        else if (options.signedValue)
            sign = QStringLiteral("+");
    }
    if (options.currency)
        return moneyShape(number, sign);
    const QString plain = replaceMinus(sign) + number;
    return isArabic() ? ltr(plain) : plain;
}

// Text for an editable field: no currency label, no direction marks, and a plain "-" instead of
// kMinusSign. The decimals go only when both are zero: 125000 gives "1,250" and 125050 gives
// "1,250.50".
QString moneyFieldText(Piastres amount)
{
    const std::int64_t value = amount.value();
    const std::uint64_t magnitude
        = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    QString text;
    text.reserve(32);
    if (value < 0)
        text += QLatin1Char('-');
    appendPounds(text, magnitude);
    if (magnitude % 100 == 0)
        text.chop(3);
    return text;
}

QString DashFormat::fmtMoneySigned(std::optional<Piastres> amount) const
{
    MoneyOptions options;
    options.signedValue = true;
    return fmtMoney(amount, options);
}

QString DashFormat::fmtMoneyCompact(std::optional<Piastres> amount) const
{
    if (!amount)
        return kMissingText;
    const double pounds = double(amount->value()) / 100.0;
    const QString text = icuCompact(std::fabs(pounds));
    // The sign is chosen after the compact text is made, so a small negative amount that comes out
    // as "0" carries no minus.
    const QString sign
        = pounds >= 0 || text == QLatin1String("0") ? QString() : QStringLiteral("-");
    return moneyShape(text, sign);
}

QString DashFormat::fmtNumber(std::optional<double> value, const NumberOptions &options) const
{
    // No value is written as 0 here, not as kMissingText.
    return replaceMinus(icuDecimal(icuLocale(), value.value_or(0.0), options));
}

QString DashFormat::fmtNumberCompact(double value) const
{
    const QString text = icuCompact(std::fabs(value));
    return value < 0 && text != QLatin1String("0") ? kMinusSign + text : text;
}

QString DashFormat::fmtPercent(double ratio) const
{
    return replaceMinus(icuPercent(icuLocale(), ratio));
}

QString DashFormat::fmtShare(double part, double total) const
{
    // A share of a zero total is 0%, which avoids the division.
    return total == 0 ? fmtPercent(0) : fmtPercent(part / total);
}

// An absent value and one that makes parseJsDate throw both come back as nothing, so callers need
// no try of their own.
std::optional<Instant> readDateText(const DateValue &value)
{
    if (isMissingDate(value))
        return std::nullopt;
    try {
        return parseJsDate(value);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<Instant> readDateText(const QString &text)
{
    return readDateText(DateValue{text.toStdString()});
}

// The calendar day in the formatter's zone. normalisedDateText counts months from 0, hence the
// minus one.
std::string DashFormat::dayKey(Instant instant) const
{
    const auto local = civilFields(inZone(rules(), instant, m_timezone));
    return normalisedDateText(local.year, local.month - 1, local.day);
}

QString DashFormat::fmtDate(std::optional<Instant> instant) const
{
    if (!instant)
        return kMissingText;
    const auto local = civilFields(inZone(rules(), *instant, m_timezone));
    return fmtDay(QDate(local.year, local.month, local.day));
}

// A calendar day has no zone, so unlike fmtDate this needs no time rules and cannot shift the day.
QString DashFormat::fmtDay(const QDate &day) const
{
    if (!day.isValid())
        return kMissingText;
    return two(day.day()) + QLatin1Char(' ') + monthName(day.month()) + QLatin1Char(' ')
           + QString::number(day.year());
}

QString DashFormat::fmtMonthYear(const QDate &day) const
{
    if (!day.isValid())
        return kMissingText;
    return monthName(day.month()) + QLatin1Char(' ') + QString::number(day.year());
}

QString DashFormat::fmtTime(std::optional<Instant> instant, std::optional<std::string> zone) const
{
    if (!instant)
        return kMissingText;
    // A zone passed in replaces the formatter's own for this call.
    const auto local = civilFields(inZone(rules(), *instant, zone.value_or(m_timezone)));
    return clock12(local.hour, local.minute);
}

QString DashFormat::fmtDateTime(std::optional<Instant> instant,
                                std::optional<std::string> zone) const
{
    if (!instant)
        return kMissingText;
    const auto local = civilFields(inZone(rules(), *instant, zone.value_or(m_timezone)));
    // The year is left out here; fmtDateTimeFull writes it.
    return two(local.day) + QLatin1Char(' ') + monthName(local.month) + comma() + QLatin1Char(' ')
           + clock12(local.hour, local.minute);
}

QString DashFormat::fmtDateTimeFull(std::optional<Instant> instant) const
{
    if (!instant)
        return kMissingText;
    const auto local = civilFields(inZone(rules(), *instant, m_timezone));
    return two(local.day) + QLatin1Char(' ') + monthName(local.month) + QLatin1Char(' ')
           + QString::number(local.year) + comma() + QLatin1Char(' ')
           + clock12(local.hour, local.minute);
}

// Shows no more date than needed: the time alone on the reference day, day and month within the
// same year, and the year as well otherwise.
QString DashFormat::fmtStamp(const DateValue &value, std::optional<Instant> now) const
{
    std::optional<Instant> instant;
    try {
        if (!isMissingDate(value))
            instant = parseJsDate(value);
    } catch (const std::exception &) {
        instant.reset();
    }
    if (!instant)
        return kMissingText;
    const Instant reference = now.value_or(this->now());
    const auto local = civilFields(inZone(rules(), *instant, m_timezone));
    const QString time = clock12(local.hour, local.minute);
    // Both keys are days in the formatter's zone, so an instant ten minutes earlier but before
    // midnight still shows its date.
    const std::string key = dayKey(*instant);
    const std::string referenceKey = dayKey(reference);
    if (key == referenceKey)
        return time;
    const QString dayMonth = QString::number(local.day) + QLatin1Char(' ') + monthName(local.month);
    const QString dot = QStringLiteral(u" · ");
    // The first four characters of a key are its year.
    if (key.compare(0, 4, referenceKey, 0, 4) == 0)
        return dayMonth + dot + time;
    return dayMonth + QLatin1Char(' ') + QString::number(local.year) + dot + time;
}

QString DashFormat::fmtPeriod(std::optional<Instant> instant, PeriodGranularity granularity) const
{
    if (!instant)
        return kMissingText;
    const auto local = civilFields(inZone(rules(), *instant, m_timezone));
    switch (granularity) {
    case PeriodGranularity::Hourly:
        return QString::number(local.day) + QLatin1Char(' ') + monthName(local.month) + comma()
               + QLatin1Char(' ') + clock12(local.hour, local.minute);
    case PeriodGranularity::Monthly:
        return monthName(local.month) + QLatin1Char(' ') + QString::number(local.year);
    // Daily, peak hours and peak days share this form, the day and month without a year.
    default:
        return QString::number(local.day) + QLatin1Char(' ') + monthName(local.month);
    }
}

QString DashFormat::fmtPeriodNamed(std::optional<Instant> value, const QString &name) const
{
    // A name not listed below is treated as daily.
    PeriodGranularity granularity = PeriodGranularity::Daily;
    if (name == QLatin1String("hourly"))
        granularity = PeriodGranularity::Hourly;
    else if (name == QLatin1String("monthly"))
        granularity = PeriodGranularity::Monthly;
    else if (name == QLatin1String("peak_hours"))
        granularity = PeriodGranularity::PeakHours;
    else if (name == QLatin1String("peak_days"))
        granularity = PeriodGranularity::PeakDays;
    return fmtPeriod(value, granularity);
}

QString DashFormat::fmtElapsedMs(std::int64_t milliseconds) const
{
    // A negative length counts as 0, and seconds are dropped, not rounded.
    const std::int64_t total = std::max<std::int64_t>(milliseconds, 0) / 60'000;
    const std::int64_t days = total / 1440;
    const int hours = int(total % 1440 / 60);
    const int minutes = int(total % 60);
    const bool arabic = isArabic();
    const auto unit = [arabic](const QString &number, const char16_t *english, const char16_t *ar) {
        return arabic ? number + QLatin1Char(' ') + QString::fromUtf16(ar)
                      : number + QString::fromUtf16(english);
    };
    QString text;
    // Shows at most two units. 93,780,000 ms are 1563 minutes, or 1 day, 2 hours and 3 minutes,
    // written "1d 02h" with the minutes dropped; 90 minutes are "1h 30m".
    if (days >= 1)
        text = unit(QString::number(days), u"d", u"ي") + QLatin1Char(' ')
               + unit(two(hours), u"h", u"س");
    else if (hours < 1)
        text = unit(QString::number(minutes), u"m", u"د");
    else
        text = unit(QString::number(hours), u"h", u"س") + QLatin1Char(' ')
               + unit(two(minutes), u"m", u"د");
    return arabic ? rtl(text) : text;
}

QString DashFormat::fmtDuration(const DateValue &start, const DateValue &end) const
{
    if (const auto *text = std::get_if<std::string>(&start); text && text->empty())
        return kMissingText;
    try {
        const auto from = parseJsDate(start);
        // Only an end that holds no value means still running and takes the present time. An end
        // before the start comes out as 0 minutes through fmtElapsedMs.
        const auto to
            = std::holds_alternative<std::monostate>(end) ? std::optional(now()) : parseJsDate(end);
        if (!from || !to)
            return kMissingText;
        return fmtElapsedMs(floorMillis(*to) - floorMillis(*from));
    } catch (const std::exception &) {
        return kMissingText;
    }
}

QString DashFormat::fmtWireTime(const QString &text) const
{
    // Anchored only at the start, so seconds may follow and are ignored: "13:05:00" gives "01:05
    // PM". A text that does not match, or is out of range such as "24:00", is returned unchanged.
    static const QRegularExpression pattern(QStringLiteral(R"(^([0-9]{1,2}):([0-9]{2}))"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return text;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    if (hour > 23 || minute >= 60)
        return text;
    return clock12(hour, minute);
}

QString DashFormat::fmtHour(int hour) const
{
    // Wraps in both directions: 24 becomes 0, and -1 becomes 23, "11:00 PM". The added 24 is
    // needed because % keeps the sign of a negative hour.
    return clock12(((hour % 24) + 24) % 24, 0);
}

Instant DashFormat::zoneNow() const
{
    // The result carries the zone's wall-clock time inside an Instant. Giving it to a method that
    // applies the zone itself would shift it twice.
    return inZone(rules(), now(), m_timezone);
}

QString DashFormat::dayBoundaryISOMonth0(int year, int month0, int day, bool endOfDay) const
{
    return dayBoundaryISO(rules(), m_timezone, year, month0, day, endOfDay);
}

BusinessDateParts DashFormat::businessDateParts(Instant instant) const
{
    const std::int64_t millis = floorMillis(instant);
    auto &port = rules();
    // When the rules give no date for the formatter's zone, kFallbackZone is tried, and only a
    // second failure throws.
    auto date = port.businessDate(millis, m_timezone);
    if (!date)
        date = port.businessDate(millis, kFallbackZone);
    if (!date)
        throw PortStateError("Cannot find the business date: the rules do not know Africa/Cairo");
    int year = 0;
    int month = 0;
    int day = 0;
    std::sscanf(date->c_str(), "%d-%d-%d", &year, &month, &day);
    // The month is returned counting from 0: "2024-03-05" gives 2024, 2, 5.
    return {year, month - 1, day};
}

DashFormat DashFormat::copyWith(std::string timezone) const
{
    // The copy shares the same rules object and keeps the clock; only the zone differs.
    return DashFormat(m_locale, std::move(timezone), m_rules, m_now);
}

std::int64_t jsRound(double value)
{
    // Halves go up, towards positive infinity: 2.5 gives 3 but -2.5 gives -2. checkedPiastres uses
    // std::round instead, which takes -2.5 to -3.
    const double rounded = std::floor(value + 0.5);
    // NaN and the infinities have no integer; past the 64-bit range neither does the cast (that
    // refusal is ours: the range is this integer's).
    if (!std::isfinite(rounded) || rounded < -0x1p63 || rounded >= 0x1p63)
        throw std::domain_error(
            "jsRound: no integer for a NaN, an infinity or a number that large");
    return static_cast<std::int64_t>(rounded);
}

std::int64_t egpToPiastres(double pounds)
{
    return jsRound(pounds * 100);
}

std::optional<std::int64_t> checkedPiastres(double pounds, std::int64_t limit)
{
    // With the limit known to be at least 0, negating it below cannot overflow.
    if (!std::isfinite(pounds) || limit < 0)
        return std::nullopt;
    // A product too large for a double becomes infinite and fails the next comparison, so it gives
    // nothing before the cast is reached.
    const double scaled = std::round(pounds * 100);
    // 2^63 is the first double past the integer range; double(limit) may round up to it.
    if (!(std::fabs(scaled) < 9'223'372'036'854'775'808.0))
        return std::nullopt;
    const auto piastres = static_cast<std::int64_t>(scaled);
    if (piastres > limit || piastres < -limit)
        return std::nullopt;
    return piastres;
}

double piastresToEgp(double piastres)
{
    return piastres / 100.0;
}

double fractionToPercent(double rate)
{
    if (!std::isfinite(rate))
        return 0;
    // Rounding to four decimals removes binary noise: 0.14 * 100 comes out slightly above 14 and
    // is brought back to 14.
    return std::floor(rate * 100 * 10000 + 0.5) / 10000;
}

double percentToFraction(double percent)
{
    if (!std::isfinite(percent))
        return 0;
    // Six decimals of a fraction match the four that fractionToPercent keeps, so 12.3456 becomes
    // 0.123456 and converts back unchanged.
    return std::floor(percent / 100 * 1000000 + 0.5) / 1000000;
}

QString formatRate(double rate)
{
    return jsNumberString(fractionToPercent(rate)) + QLatin1Char('%');
}

QString dayBoundaryISO(TimePort &rules, const std::string &zone, int year, int month0, int day,
                       bool endOfDay)
{
    const std::string date = normalisedDateText(year, month0, day);
    auto bounds = rules.dayBounds(date, zone);
    if (!bounds)
        bounds = rules.dayBounds(date, kFallbackZone);
    if (!bounds)
        throw PortStateError("Cannot find the day's bounds: the rules do not know Africa/Cairo");
    // The end of a day is one millisecond before the next day starts, not the start plus 24 hours,
    // so days made shorter or longer by a clock change stay right.
    return isoString(instantFromMillis(endOfDay ? bounds->nextStartMs - 1 : bounds->startMs));
}

// A given rate wins. Otherwise a percentage is held in hundredths, so 1250 means 12.5, and for
// other kinds the amount is returned as it is.
double rateOf(const QString &kind, std::int64_t amount, std::optional<double> rate)
{
    if (rate)
        return *rate;
    if (kind == QLatin1String("percentage"))
        return double(amount) / 100.0;
    return double(amount);
}

QString fmtUnit(const std::optional<QString> &unit)
{
    if (!unit || unit->isEmpty())
        return {};
    if (*unit == QLatin1String("l"))
        return QStringLiteral("L");
    return *unit;
}

QString unitLabel(const Translator &t, const QString &unit)
{
    const QString key = QStringLiteral("units.") + unit;
    // An empty unit is not looked up, since its key would be just "units.". Otherwise fmtUnit's
    // text is handed to textOr as the fallback.
    return unit.isEmpty() ? fmtUnit(unit) : textOr(t, key, fmtUnit(unit));
}

QString quantityText(const DashFormat &format, const Translator &t, double quantity,
                     const QString &unit, const NumberOptions &options)
{
    const QString shown = unitLabel(t, unit);
    const QString number = format.fmtNumber(quantity, options);
    if (shown.isEmpty())
        return number;
    // The label decides, not the formatter's locale, because a unit without a translation may be
    // in another script. Beside an Arabic label the number is isolated so that its sign and digits
    // keep their order.
    const bool arabic = std::any_of(shown.begin(), shown.end(), [](QChar c) {
        return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF;
    });
    return arabic ? ltr(number) + QLatin1Char(' ') + shown : number + QLatin1Char(' ') + shown;
}

QString moreRowsText(const DashFormat &format, const Translator &t, qint64 more)
{
    TranslateOptions options;
    // The count is passed as a number and again as formatted text, so the message can show it
    // grouped in the locale's form.
    options.count = double(more);
    options.args["count"] = format.fmtNumber(double(more)).toStdString();
    return t(QStringLiteral("nav.showMoreCount"), options);
}

QString initials(const QString &name)
{
    // Only the first word is used: "north store" gives "N", and a name of spaces alone gives an
    // empty text.
    const QStringList words
        = name.trimmed().split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // The first character, not the first UTF-16 unit.
    const QString &first = words.front();
    const int length = first.at(0).isHighSurrogate() && first.size() > 1 ? 2 : 1;
    return first.left(length).toUpper();
}

double toExcelDateSerial(TimePort &rules, Instant instant, const std::string &zone)
{
    // The serial describes the wall clock, so the zone is applied first. The whole part counts
    // days and the fraction is the time: noon on 1 January 1970 is 0.5 + 25569 = 25569.5.
    const Instant wall = inZone(rules, instant, zone);
    const double millis = double(floorMillis(wall));
    return millis / 86'400'000.0 + 25569.0;
}

// U+2066 opens a left-to-right isolate and U+2069 closes it, so the text around it cannot reorder
// what is inside. `room` reserves space for what the caller will append, which saves a second
// allocation.
QString ltr(const QString &text, qsizetype room)
{
    QString out;
    out.reserve(text.size() + 2 + room);
    out += QChar(0x2066);
    out += text;
    out += QChar(0x2069);
    return out;
}

QString rtl(const QString &text)
{
    // U+2067 opens a right-to-left isolate, closed by the same mark.
    return QChar(0x2067) + text + QChar(0x2069);
}

QString isolate(const QString &text)
{
    // U+2068 takes its direction from the first strongly directional character of the text, for
    // content whose language is not known beforehand.
    return QChar(0x2068) + text + QChar(0x2069);
}

} // namespace velto::state
