/*
 * Pins the exact text that DashFormat and its free helpers give for money, numbers, dates, times
 * and durations. The fixture tests share an English and an Arabic formatter in the Cairo zone,
 * both reading one fixed clock, so stamps and durations come out the same on every run. Expected
 * Arabic texts are put together with invisible direction marks, which are part of the result. The
 * free helpers are tested without the fixture, partly through tables of named rows that include
 * NaN, infinity and values at the limits.
 */
#include "state/format/dash_format.h"

#include "state/testing/time_port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace velto::state;
using namespace std::chrono;

namespace {

// Unicode isolates: U+2066 opens a left-to-right run, U+2067 a right-to-left one, and U+2069
// closes either. They draw nothing, so two strings that look alike on screen can still differ by
// them.
const QString kLtrOpen = QString(QChar(0x2066));
const QString kRtlOpen = QString(QChar(0x2067));
const QString kClose = QString(QChar(0x2069));

// The result is dereferenced without a check, so pass only text known to read as a date; doubtful
// text goes through readDateText.
Instant instantAt(const char *text)
{
    return *parseJsDate(DateValue{std::string(text)});
}

class DashFormatTest : public ::testing::Test
{
protected:
    velto::state::testing::TzTime rules;
    // Noon on 5 March in Cairo, which is two hours ahead of UTC then. The stamp and duration
    // expectations are worked out from this instant.
    Instant clockNow = instantAt("2024-03-05T10:00:00Z");
    // The formatters take rules in their constructors and their callbacks read clockNow through
    // this, so both members have to stay declared above them.
    DashFormat english{"en", "Africa/Cairo", rules, [this] { return clockNow; }};
    DashFormat arabic{"ar", "Africa/Cairo", rules, [this] { return clockNow; }};
};

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// One further from zero than kMax, so it cannot be negated in 64 bits; the rows that use it cover
// formatting of a magnitude with no positive counterpart.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The sign's place depends on the language: English puts it before "EGP", Arabic puts it inside
// the isolate with the digits and leaves the currency outside, after them.
TEST_F(DashFormatTest, MoneyInBothLanguages)
{
    EXPECT_EQ(english.fmtMoney(Piastres(123450)), "EGP 1,234.50");
    EXPECT_EQ(arabic.fmtMoney(Piastres(123450)),
              kLtrOpen + "1,234.50" + kClose + QStringLiteral(u" ج.م"));
    EXPECT_EQ(english.fmtMoney(Piastres(-1200)), QStringLiteral(u"−EGP 12.00"));
    EXPECT_EQ(arabic.fmtMoney(Piastres(-1200)),
              kLtrOpen + QStringLiteral(u"−12.00") + kClose + QStringLiteral(u" ج.م"));
    EXPECT_EQ(english.fmtMoney(Piastres(0)), "EGP 0.00");
    EXPECT_EQ(english.fmtMoneySigned(Piastres(500)), "+EGP 5.00");
    // Zero takes no plus even when a sign is asked for.
    EXPECT_EQ(english.fmtMoneySigned(Piastres(0)), "EGP 0.00");
    EXPECT_EQ(english.fmtMoney(std::optional<Piastres>()), QStringLiteral(u"—"));
}

TEST_F(DashFormatTest, MoneyAcrossTheWholeRange)
{
    MoneyOptions plain;
    plain.currency = false;
    MoneyOptions signedValue;
    signedValue.signedValue = true;
    // Both bounds go to 0 because the maximum is separate: with fractionDigits alone at 0,
    // piastres would still show.
    MoneyOptions pounds;
    pounds.fractionDigits = 0;
    pounds.maxFractionDigits = 0;
    MoneyOptions oneDecimal;
    oneDecimal.fractionDigits = 1;
    oneDecimal.maxFractionDigits = 1;
    const QString egp = QStringLiteral(u" ج.م");
    // Amounts are in piastres. 99950 in whole pounds is 999.50 rounded to 1,000, which gains both
    // a digit and a separator; 1245 with one decimal is 12.45 rounded to 12.5, a half that a
    // double cannot hold exactly.
    const struct
    {
        // A reference to the fixture's formatter, so one table can mix both languages without
        // copying either.
        const DashFormat &format;
        std::int64_t amount;
        MoneyOptions options;
        QString text;
    } cases[] = {
        {english, 0, {}, QStringLiteral("EGP 0.00")},
        {english, 5, {}, QStringLiteral("EGP 0.05")},
        {english, 99, {}, QStringLiteral("EGP 0.99")},
        {english, 100, {}, QStringLiteral("EGP 1.00")},
        {english, 99999, {}, QStringLiteral("EGP 999.99")},
        {english, 100000, {}, QStringLiteral("EGP 1,000.00")},
        {english, 123456789, {}, QStringLiteral("EGP 1,234,567.89")},
        {english, -123456789, {}, QStringLiteral(u"−EGP 1,234,567.89")},
        {english, 999999999999999, {}, QStringLiteral("EGP 9,999,999,999,999.99")},
        // Past 2^53, where a double would lose the last piastres.
        {english, 9007199254740993, {}, QStringLiteral("EGP 90,071,992,547,409.93")},
        {english, kMax, {}, QStringLiteral("EGP 92,233,720,368,547,758.07")},
        {english, kMin, {}, QStringLiteral(u"−EGP 92,233,720,368,547,758.08")},
        {english, kMax, pounds, QStringLiteral("EGP 92,233,720,368,547,758")},
        {english, kMin, pounds, QStringLiteral(u"−EGP 92,233,720,368,547,758")},
        // Fewer decimals round the piastres half away from zero; a figure rounded to 0 has no
        // sign.
        {english, 1050, pounds, QStringLiteral("EGP 11")},
        {english, -1050, pounds, QStringLiteral(u"−EGP 11")},
        {english, 1049, pounds, QStringLiteral("EGP 10")},
        {english, -49, pounds, QStringLiteral("EGP 0")},
        {english, 99950, pounds, QStringLiteral("EGP 1,000")},
        {english, 1245, oneDecimal, QStringLiteral("EGP 12.5")},
        {english, -1244, oneDecimal, QStringLiteral(u"−EGP 12.4")},
        {english, 500, signedValue, QStringLiteral("+EGP 5.00")},
        {english, -500, signedValue, QStringLiteral(u"−EGP 5.00")},
        {english, 0, signedValue, QStringLiteral("EGP 0.00")},
        {english, -1050, plain, QStringLiteral(u"−10.50")},
        {arabic, 123456789, {}, kLtrOpen + "1,234,567.89" + kClose + egp},
        {arabic, -1, {}, kLtrOpen + QStringLiteral(u"−0.01") + kClose + egp},
        {arabic, kMin, {}, kLtrOpen + QStringLiteral(u"−92,233,720,368,547,758.08") + kClose + egp},
        {arabic, 500, signedValue, kLtrOpen + "+5.00" + kClose + egp},
        {arabic, -1050, plain, kLtrOpen + QStringLiteral(u"−10.50") + kClose},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(c.format.fmtMoney(Piastres(c.amount), c.options), c.text);
    }
}

// Compares the money text with the general number formatter over 3,000 amounts, 200 for each
// length from 1 to 15 digits.
TEST_F(DashFormatTest, MoneyOfWholePiastresReadsAsTheDecimalText)
{
    // Whole piastres across every magnitude, each beside the general decimal text of its pounds.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    // Stops at 15 digits because a double keeps that many decimal digits faithfully. Beyond that,
    // dividing by 100 could change the last piastre, and the comparison text would be the wrong
    // one.
    for (int digits = 1; digits <= 15; ++digits) {
        const double top = std::pow(10.0, digits);
        for (int i = 0; i < 200; ++i) {
            // The multiplication wraps modulo 2^64, which is defined for unsigned integers. With a
            // fixed seed the same amounts come up on every run, so a failure can be repeated.
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top 53 bits over 2^53 give a fraction from 0 up to but not including 1, which
            // scales to a whole amount below top: 0 to 999 when digits is 3.
            double amount = std::floor(double(state >> 11) / double(1ULL << 53) * top);
            // Makes sure the largest amount of each length is tried, such as 999 piastres, "EGP
            // 9.99".
            if (i == 0)
                amount = top - 1;
            if (i % 2)
                amount = -amount;
            SCOPED_TRACE(amount);
            // Formats the magnitude only, as the minus has to stand before "EGP" and not beside
            // the digits.
            const QString number
                = icuDecimal(QStringLiteral("en-US"), std::fabs(amount) / 100, NumberOptions{2, 2});
            // An amount of 0 on an odd turn becomes −0.0, which is not below 0, so no sign is
            // expected there.
            const QString sign = amount < 0 ? kMinusSign : QString();
            EXPECT_EQ(english.fmtMoney(Piastres(std::int64_t(amount))),
                      sign + QStringLiteral("EGP ") + number);
        }
    }
}

TEST_F(DashFormatTest, MoneyFractionDigits)
{
    MoneyOptions none;
    none.fractionDigits = 0;
    EXPECT_EQ(english.fmtMoney(Piastres(1200), none), "EGP 12");
    // The maximum stays 2, so the piastres still show, and only the digits the value needs.
    EXPECT_EQ(english.fmtMoney(Piastres(1234), none), "EGP 12.34");
    // A minimum of 0 also drops a trailing zero: 12.50 reads 12.5, not 12.50.
    EXPECT_EQ(english.fmtMoney(Piastres(1250), none), "EGP 12.5");
    MoneyOptions three;
    three.fractionDigits = 3;
    // A minimum of 3 above the standing maximum of 2 wins, so 123.45 is padded to three decimals.
    EXPECT_EQ(english.fmtMoney(Piastres(12345), three), "EGP 123.450");
    MoneyOptions maxThree;
    maxThree.maxFractionDigits = 3;
    // Raising the maximum alone adds no padding: the minimum stays at 2, and 0.01 needs no third
    // digit.
    EXPECT_EQ(english.fmtMoney(Piastres(1), maxThree), "EGP 0.01");
    MoneyOptions plain;
    plain.currency = false;
    // Without the currency the Arabic number still keeps its isolate; the English one has none to
    // keep.
    EXPECT_EQ(arabic.fmtMoney(Piastres(1050), plain), kLtrOpen + "10.50" + kClose);
    EXPECT_EQ(english.fmtMoney(Piastres(-1050), plain), QStringLiteral(u"−10.50"));
}

// What a money field shows is typable in either language: no isolates, an ASCII minus, and both
// decimals or none, exact at both ends of the range.
TEST(MoneyFieldText, IsWhatAPersonTypesWhateverTheAmount)
{
    const std::pair<std::int64_t, const char *> cases[] = {
        {0, "0"},
        {5, "0.05"},
        {-5, "-0.05"},
        {1250, "12.50"},
        {520000, "5,200"},
        {125050, "1,250.50"},
        {-123456789, "-1,234,567.89"},
        {kMax, "92,233,720,368,547,758.07"},
        {kMin, "-92,233,720,368,547,758.08"},
    };
    // Latin-1 expectations hold the ASCII hyphen, so a U+2212 minus, as fmtMoney writes, would
    // fail here.
    for (const auto &[piastres, text] : cases)
        EXPECT_EQ(moneyFieldText(Piastres(piastres)), QString::fromLatin1(text)) << piastres;
}

// Compact money is pounds with at most one decimal: 123456 piastres is 1,234.56 pounds, so "1.2K".
TEST_F(DashFormatTest, CompactMoneyAndNumbers)
{
    EXPECT_EQ(english.fmtMoneyCompact(Piastres(123456)), "EGP 1.2K");
    EXPECT_EQ(english.fmtMoneyCompact(Piastres(-40)), QStringLiteral(u"−EGP 0.4"));
    // −0.04 pounds rounds to 0 at one decimal, and the minus goes with it.
    EXPECT_EQ(english.fmtMoneyCompact(Piastres(-4)), "EGP 0");
    // T is the highest unit reached, so the count before it grows past a thousand and is grouped.
    EXPECT_EQ(english.fmtMoneyCompact(Piastres(kMax)), "EGP 92,233.7T");
    // A share of a zero whole is 0%, not a division by zero.
    EXPECT_EQ(english.fmtShare(5, 0), "0%");
    EXPECT_EQ(english.fmtShare(1, 3), "33.3%");
    // A missing number reads as 0, while missing money reads as a dash.
    EXPECT_EQ(english.fmtNumber(std::nullopt), "0");
    EXPECT_EQ(english.fmtNumber(-1234.5678), QStringLiteral(u"−1,234.568"));
    // A negative Arabic number is led by a left-to-right mark (U+200E) instead of being wrapped in
    // an isolate as money is.
    EXPECT_EQ(arabic.fmtNumber(-5), QString(QChar(0x200E)) + QStringLiteral(u"−5"));
    EXPECT_EQ(english.fmtPercent(-0.5), QStringLiteral(u"−50%"));
}

// Hour 0 and hour 12 both show as 12, told apart by AM and PM.
TEST_F(DashFormatTest, TwelveHourClock)
{
    EXPECT_EQ(english.clock12(0, 5), "12:05 AM");
    EXPECT_EQ(english.clock12(12, 0), "12:00 PM");
    EXPECT_EQ(arabic.clock12(23, 59), QStringLiteral(u"11:59 م"));
    EXPECT_EQ(english.fmtHour(13), "01:00 PM");
    // Hours wrap around the day, so −1 is 23:00.
    EXPECT_EQ(english.fmtHour(-1), "11:00 PM");
    EXPECT_EQ(english.fmtWireTime("07:30"), "07:30 AM");
    // Seconds are dropped and a one-digit hour is padded.
    EXPECT_EQ(english.fmtWireTime("7:30:00"), "07:30 AM");
    // Text that is not a valid time comes back unchanged, so an odd value stays visible to the
    // reader.
    EXPECT_EQ(english.fmtWireTime("25:00"), "25:00");
    EXPECT_EQ(english.fmtWireTime("noon"), "noon");
    // Arabic-Indic digits are not read as a wire time, even when they spell a valid one.
    EXPECT_EQ(english.fmtWireTime(QStringLiteral(u"\u0660\u0667:\u0663\u0660")),
              QStringLiteral(u"\u0660\u0667:\u0663\u0660"));
}

TEST_F(DashFormatTest, DatesInTheBusinessZone)
{
    // 19:05Z is 21:05 in Cairo.
    const Instant evening = instantAt("2024-03-05T19:05:00Z");
    EXPECT_EQ(english.fmtDate(evening), "05 Mar 2024");
    EXPECT_EQ(english.fmtTime(evening), "09:05 PM");
    EXPECT_EQ(english.fmtDateTime(evening), "05 Mar, 09:05 PM");
    EXPECT_EQ(english.fmtDateTimeFull(evening), "05 Mar 2024, 09:05 PM");
    EXPECT_EQ(arabic.fmtDateTime(evening), QStringLiteral(u"05 مارس، 09:05 م"));
    // A zone passed with the call overrides the formatter's own for that call.
    EXPECT_EQ(english.fmtTime(evening, std::string("UTC")), "07:05 PM");
    // September shortens to four letters, so month names cannot be assumed to have a fixed width.
    EXPECT_EQ(english.fmtDate(instantAt("2024-09-01T10:00:00Z")), "01 Sept 2024");
    EXPECT_EQ(english.fmtDate(std::nullopt), QStringLiteral(u"—"));
    EXPECT_EQ(english.fmtPeriod(std::nullopt, PeriodGranularity::Daily), QStringLiteral(u"—"));
}

// A text is read before it is formatted: one that does not read is none, never a failure.
TEST_F(DashFormatTest, DateTextsReadWithoutRaising)
{
    EXPECT_EQ(readDateText(QStringLiteral("2024-03-05T19:05:00Z")),
              std::optional(instantAt("2024-03-05T19:05:00Z")));
    // A date without a time is midnight UTC, not midnight in Cairo, where that instant is already
    // 02:00.
    EXPECT_EQ(readDateText(QStringLiteral("2024-03-05")),
              std::optional(instantAt("2024-03-05T00:00:00Z")));
    for (const char *text : {"", "soon", "not-a-date", "2026-12-30T00:00:00ZZ"})
        EXPECT_EQ(readDateText(QString::fromLatin1(text)), std::nullopt) << text;
    // A number can be refused too: 9e18 is far past 8.64e15, the furthest millisecond a JavaScript
    // date reaches.
    EXPECT_EQ(readDateText(DateValue{9e18}), std::nullopt);
    EXPECT_EQ(readDateText(DateValue{}), std::nullopt);
    // Reading and formatting chain without a check between them, since none formats as a dash.
    EXPECT_EQ(english.fmtDate(readDateText(QStringLiteral("soon"))), QStringLiteral(u"—"));
}

// A stamp shows as little as it needs against now: the time alone for today, the day and month for
// this year, and the year too for an earlier one.
TEST_F(DashFormatTest, StampsRelativeToNow)
{
    EXPECT_EQ(english.fmtStamp(DateValue{std::string("2024-03-05T07:05:00Z")}), "09:05 AM");
    EXPECT_EQ(english.fmtStamp(DateValue{std::string("2024-03-03T07:05:00Z")}),
              QStringLiteral(u"3 Mar · 09:05 AM"));
    EXPECT_EQ(english.fmtStamp(DateValue{std::string("2023-03-03T07:05:00Z")}),
              QStringLiteral(u"3 Mar 2023 · 09:05 AM"));
    EXPECT_EQ(english.fmtStamp(DateValue{std::string("garbage")}), QStringLiteral(u"—"));
    EXPECT_EQ(english.fmtStamp(DateValue{9e18}), QStringLiteral(u"—"));
}

TEST_F(DashFormatTest, StampsCompareLocalDaysAndYears)
{
    // 23:30Z on 4 March is 01:30 on 5 March in Cairo: the same business day as now.
    EXPECT_EQ(english.fmtStamp(DateValue{std::string("2024-03-04T23:30:00Z")}), "01:30 AM");
    // Just after midnight of New Year in Cairo, 23:00 local on 31 December is last year,
    // although both instants fall in 2023 in UTC.
    const Instant newYear = instantAt("2023-12-31T22:30:00Z");
    // The second argument stands in for the clock. 22:30Z is 00:30 on 1 January 2024 in Cairo, so
    // the stamp falls in the year before and shows it.
    EXPECT_EQ(english.fmtStamp(DateValue{std::string("2023-12-31T21:00:00Z")}, newYear),
              QStringLiteral(u"31 Dec 2023 · 11:00 PM"));
    EXPECT_EQ(arabic.fmtStamp(DateValue{std::string("2024-03-03T07:05:00Z")}),
              QStringLiteral(u"3 مارس · 09:05 ص"));
}

TEST_F(DashFormatTest, ArabicShapesKeepNumbersLeftToRight)
{
    const QString lrm(QChar(0x200E));
    // Money is wrapped in an isolate, percents carry single marks, and elapsed times take the
    // right-to-left isolate because their units are Arabic letters. 90,000,000 ms is 25 hours, so
    // one day and 01 hour; 11,220,000 ms is 187 minutes, so 3 hours and 07 minutes.
    const std::pair<QString, QString> cases[] = {
        {arabic.fmtMoneyCompact(Piastres(123456)),
         kLtrOpen + "1.2K" + kClose + QStringLiteral(u" ج.م")},
        {arabic.fmtMoneyCompact(Piastres(-40)),
         kLtrOpen + QStringLiteral(u"−0.4") + kClose + QStringLiteral(u" ج.م")},
        {arabic.fmtMoneySigned(Piastres(500)),
         kLtrOpen + "+5.00" + kClose + QStringLiteral(u" ج.م")},
        {arabic.fmtMoney(std::optional<Piastres>()), QStringLiteral(u"—")},
        {arabic.fmtPercent(-0.5), lrm + QStringLiteral(u"−50") + lrm + "%" + lrm},
        {arabic.fmtShare(1, 4), "25" + lrm + "%" + lrm},
        {arabic.fmtNumber(1234.5), "1,234.5"},
        {arabic.fmtDateTimeFull(instantAt("2024-03-05T19:05:00Z")),
         QStringLiteral(u"05 مارس 2024، 09:05 م")},
        {arabic.fmtPeriod(instantAt("2024-03-05T19:05:00Z"), PeriodGranularity::Hourly),
         QStringLiteral(u"5 مارس، 09:05 م")},
        {arabic.fmtElapsedMs(90'000'000), kRtlOpen + QStringLiteral(u"1 ي 01 س") + kClose},
        {arabic.fmtElapsedMs(11'220'000), kRtlOpen + QStringLiteral(u"3 س 07 د") + kClose},
    };
    for (const auto &[actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST_F(DashFormatTest, PeriodLabels)
{
    const Instant value = instantAt("2024-03-05T19:05:00Z");
    EXPECT_EQ(english.fmtPeriod(value, PeriodGranularity::Hourly), "5 Mar, 09:05 PM");
    EXPECT_EQ(english.fmtPeriod(value, PeriodGranularity::Monthly), "Mar 2024");
    EXPECT_EQ(english.fmtPeriod(value, PeriodGranularity::PeakDays), "5 Mar");
    // Named periods arrive as text; "peak_hours" takes the day form, the same one an unknown name
    // falls back to.
    EXPECT_EQ(english.fmtPeriodNamed(value, "peak_hours"), "5 Mar");
    EXPECT_EQ(english.fmtPeriodNamed(value, "monthly"), "Mar 2024");
    EXPECT_EQ(english.fmtPeriodNamed(value, "weird"), "5 Mar");
}

TEST_F(DashFormatTest, ElapsedAndDurations)
{
    // Minutes are cut, not rounded: one millisecond short of a minute is still 0.
    EXPECT_EQ(english.fmtElapsedMs(59'999), "0m");
    EXPECT_EQ(english.fmtElapsedMs(3'600'000), "1h 00m");
    // From a day up the minutes are left out, and the smaller unit is padded to two digits.
    EXPECT_EQ(english.fmtElapsedMs(90'000'000), "1d 01h");
    // A start slightly ahead of the clock counts as no time elapsed.
    EXPECT_EQ(english.fmtElapsedMs(-5), "0m");
    EXPECT_EQ(english.fmtElapsedMs(11'220'000), "3h 07m");
    EXPECT_EQ(arabic.fmtElapsedMs(420'000), kRtlOpen + QStringLiteral(u"7 د") + kClose);
    // Measured up to the fixture's clock: 09:53 to 10:00 is seven minutes.
    EXPECT_EQ(english.fmtDuration(DateValue{std::string("2024-03-05T09:53:00Z")}), "7m");
    EXPECT_EQ(english.fmtDuration(DateValue{std::string()}), QStringLiteral(u"—"));
    EXPECT_EQ(english.fmtDuration(DateValue{std::string("nope")}), QStringLiteral(u"—"));
}

// Months count from 0 as in JavaScript, so {2024, 2, 2} is 2 March.
TEST_F(DashFormatTest, BusinessDateAndBoundaries)
{
    // 23:30Z on 1 March is already 2 March in Cairo.
    EXPECT_EQ(english.businessDateParts(instantAt("2024-03-01T23:30:00Z")),
              (BusinessDateParts{2024, 2, 2}));
    // Day 0 of January is the last day before it, 31 December 2023, whose Cairo midnight is 22:00Z
    // on the 30th.
    EXPECT_EQ(dayBoundaryISO(rules, "Africa/Cairo", 2024, 0, 0), "2023-12-30T22:00:00.000Z");
    // The closing boundary is the day's last millisecond. Cairo is three hours ahead in July,
    // hence 20:59 and not 21:59.
    EXPECT_EQ(dayBoundaryISO(rules, "Africa/Cairo", 2024, 6, 1, true), "2024-07-01T20:59:59.999Z");
    // An unknown zone gives the same boundary as Cairo instead of failing.
    EXPECT_EQ(dayBoundaryISO(rules, "Unknown/Zone", 2024, 0, 0), "2023-12-30T22:00:00.000Z");
    EXPECT_EQ(english.copyWith("UTC").timezone(), "UTC");
    // The serial follows the local wall clock: 22:00Z is midnight on 2 January 1970 in Cairo, one
    // day after Excel's 25569 for 1 January.
    EXPECT_DOUBLE_EQ(toExcelDateSerial(rules, instantAt("1970-01-01T22:00:00Z"), "Africa/Cairo"),
                     25570.0);
}

TEST(FormatFreeFunctionsTest, PiastresAndHelpers)
{
    // 1.005 × 100 is 100.49999999999999 in floating point.
    EXPECT_EQ(egpToPiastres(1.005), 100);
    // 2.675 × 100 comes to exactly 267.5 in floating point, a half that rounds up.
    EXPECT_EQ(egpToPiastres(2.675), 268);
    EXPECT_EQ(egpToPiastres(-0.005), 0);
    EXPECT_EQ(jsRound(2.5), 3);
    // Halves go towards positive infinity, as in JavaScript's Math.round. checkedPiastres differs:
    // it rounds them away from zero, taking −0.125 pounds to −13.
    EXPECT_EQ(jsRound(-2.5), -2);
    EXPECT_DOUBLE_EQ(piastresToEgp(1234), 12.34);
    // A percentage is stored in hundredths of a percent, so 1450 is 14.5; a fixed amount stays as
    // it is, and a rate given as the third argument wins over both.
    EXPECT_DOUBLE_EQ(rateOf("percentage", 1450), 14.5);
    EXPECT_DOUBLE_EQ(rateOf("fixed", 1450), 1450);
    EXPECT_DOUBLE_EQ(rateOf("percentage", 1450, 0.14), 0.14);
    EXPECT_EQ(fmtUnit(QString("l")), "L");
    EXPECT_EQ(fmtUnit(QString("box")), "box");
    EXPECT_EQ(fmtUnit(std::nullopt), "");
    EXPECT_EQ(initials("  "), "");
    // One letter comes back however many words there are, after leading spaces are skipped.
    EXPECT_EQ(initials("  mona  adel hassan"), "M");
    // U+2068 lets the text's own first strong letter choose the direction, unlike the two fixed
    // isolates above.
    EXPECT_EQ(isolate("x"), QString(QChar(0x2068)) + "x" + QString(QChar(0x2069)));
}

// Percents keep at most four decimals without trailing zeros, and a rate that is not finite reads
// as 0%.
TEST(FormatFreeFunctionsTest, RatesAsPercentText)
{
    struct Row
    {
        const char *name;
        double rate;
        double percent;
        const char *text;
    };
    const Row rows[] = {
        {"whole", 0.14, 14, "14%"},
        {"half", 0.125, 12.5, "12.5%"},
        {"four decimals", 0.123456, 12.3456, "12.3456%"},
        // 0.145 × 100 × 10000 is 144999.99999999997, which rounds up.
        {"just under a half", 0.145, 14.5, "14.5%"},
        {"zero", 0, 0, "0%"},
        {"not a number", std::nan(""), 0, "0%"},
        {"infinite", std::numeric_limits<double>::infinity(), 0, "0%"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(fractionToPercent(row.rate), row.percent);
        EXPECT_EQ(formatRate(row.rate), QString::fromLatin1(row.text));
    }
}

// The way back: typed percents become fractions of at most six decimals.
TEST(FormatFreeFunctionsTest, PercentsAsFractions)
{
    struct Row
    {
        const char *name;
        double percent;
        double fraction;
    };
    // 12.34567 percent is 0.1234567, which rounds to 0.123457.
    const Row rows[] = {
        {"whole", 14, 0.14},
        {"half", 7.5, 0.075},
        {"rounds the seventh decimal", 12.34567, 0.123457},
        {"not a number", std::nan(""), 0},
        {"infinite", std::numeric_limits<double>::infinity(), 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(percentToFraction(row.percent), row.fraction);
    }
}

} // namespace

// The limit holds for both signs, and a value past it gives none instead of being clamped.
TEST(CheckedPiastres, RefusesValuesPastTheLimitBeforeConverting)
{
    struct Row
    {
        const char *name;
        double pounds;
        std::int64_t limit;
        std::optional<std::int64_t> piastres;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The largest 64-bit integer has no exact double and becomes 2^63 when converted. A bare
    // "greater than the limit" test on doubles would therefore let 2^63 piastres through to an
    // overflowing cast, which is what that row guards.
    const Row rows[] = {
        {"plain", 12.5, kMaxPiastres, 1250},
        {"half away from zero", 0.125, kMaxPiastres, 13},
        {"negative half", -0.125, kMaxPiastres, -13},
        {"zero", 0, kMaxPiastres, 0},
        {"at the limit", 21474836.47, std::numeric_limits<std::int32_t>::max(), 2147483647},
        {"one past the limit", 21474836.48, std::numeric_limits<std::int32_t>::max(), std::nullopt},
        {"below minus the limit", -21474836.48, std::numeric_limits<std::int32_t>::max(),
         std::nullopt},
        {"largest exact", 90071992547409.91, kMaxPiastres, 9007199254740991},
        // Past the 64-bit range: converting it would be undefined.
        {"1e300", 1e300, std::numeric_limits<std::int64_t>::max(), std::nullopt},
        {"2^63 piastres", 92233720368547758.08, std::numeric_limits<std::int64_t>::max(),
         std::nullopt},
        {"infinity", inf, kMaxPiastres, std::nullopt},
        {"not a number", std::nan(""), kMaxPiastres, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(checkedPiastres(row.pounds, row.limit), row.piastres);
    }
}
