// The offers forms' reading of typed numbers, money, rates and times, and the window summary.
#include "offers/data/offers_format.h"

#include "state/i18n/strings.h"

#include "state/testing/time_port.h"

#include <gtest/gtest.h>

namespace velto::offers {
namespace {

namespace json = boost::json;

// Checks the helpers that turn typed or received text into money, rates, names and times, and
// those that put a sale window into words. Reading and writing money are tested apart and then as
// a round trip, so an amount shown in a field must read back unchanged. The window tests use a
// small English table, and the last one builds its expected date with the same formatter it hands
// to the summary.
TEST(OffersFormatTest, MoneyInAndOut)
{
    // Blank and unreadable both give no amount, and the blank flag tells them apart: "  " is
    // blank, "abc" is not. Amounts round to the nearest piastre, so 12.345 gives 1235. But 1.005
    // gives 100, because the closest double lies just below it and times 100 stays under 100.5.
    const struct
    {
        const char *text;
        bool blank;
        std::optional<api::Piastres> piastres;
    } rows[] = {
        {"", true, std::nullopt},
        {"  ", true, std::nullopt},
        {"12.5", false, api::Piastres(1250)},
        {"12.345", false, api::Piastres(1235)},
        {"1.005", false, api::Piastres(100)},
        {"0x10", false, std::nullopt},
        {"-3", false, api::Piastres(-300)},
        {"Infinity", false, std::nullopt},
        {"abc", false, std::nullopt},
        {"99999999999999999999", false, std::nullopt},
        // Halves away from zero below zero too: floor(x × 100 + 0.5) made this -12.
        {"-0.125", false, api::Piastres(-13)},
    };
    for (const auto &row : rows) {
        const TypedMoney money = moneyIn(QString::fromLatin1(row.text));
        EXPECT_EQ(money.blank, row.blank) << row.text;
        EXPECT_EQ(money.piastres, row.piastres) << row.text;
    }
    // Whole pounds lose their decimals, while smaller parts keep two digits, so 5 piastres are
    // 0.05. No amount gives empty text, which moneyIn reads as blank.
    EXPECT_EQ(moneyOut(api::Piastres(1999)), QStringLiteral("19.99"));
    EXPECT_EQ(moneyOut(api::Piastres(1200)), QStringLiteral("12"));
    EXPECT_EQ(moneyOut(api::Piastres(5)), QStringLiteral("0.05"));
    EXPECT_EQ(moneyOut(std::nullopt), QString());
    // 19.99 times 100 in doubles falls just short of 1999, so reading has to round; cutting off
    // the fraction would lose a piastre.
    for (const qint64 piastres : {qint64{1999}, qint64{1}, qint64{-250}, qint64{100'000'000'000}})
        EXPECT_EQ(moneyIn(moneyOut(api::Piastres(piastres))).piastres, api::Piastres(piastres));
}

TEST(OffersFormatTest, RatesArabicNamesAndTimes)
{
    const json::value number = 0.25;
    const json::value text = "0.25";
    const json::value flag = true;
    const json::value blank = "";
    const json::value infinite = "Infinity";
    EXPECT_EQ(rateOf(&number), 0.25);
    EXPECT_EQ(rateOf(&text), 0.25);
    // A JSON true is not taken for the number 1.
    EXPECT_EQ(rateOf(&flag), std::nullopt);
    EXPECT_EQ(rateOf(&blank), std::nullopt);
    EXPECT_EQ(rateOf(&infinite), std::nullopt);
    // A rate the service sends is plain decimal text, exponent and all; nothing typed-looking.
    EXPECT_EQ(rateOf(std::optional(QStringLiteral(" 0.4200 "))), 0.42);
    EXPECT_EQ(rateOf(std::optional(QStringLiteral("1E-7"))), 1e-7);
    EXPECT_EQ(rateOf(std::optional(QStringLiteral("+.5"))), 0.5);
    // Read as UTF-8 because one of the texts is written in Arabic digits.
    for (const char *notARate : {"0x10", "0,42", "٠٫٤", "Infinity", "42%"})
        EXPECT_EQ(rateOf(std::optional(QString::fromUtf8(notARate))), std::nullopt) << notARate;

    const json::value emptyAr = json::object{{"ar", ""}};
    const json::value ar = json::object{{"ar", "لاتيه"}};
    // Here an empty Arabic name counts as none, whereas the menu fold shows it as it is.
    EXPECT_EQ(arabicOf(&emptyAr), std::nullopt);
    EXPECT_EQ(arabicOf(&ar), QStringLiteral("لاتيه"));

    EXPECT_EQ(hhmm(QStringLiteral("7:05")), QStringLiteral("07:05"));
    // Whatever follows the minutes is dropped, PM included: this gives 09:05, not 21:05. A
    // one-digit hour is padded, but minutes need two digits, so "9:5" is refused, as are hour 24
    // and minute 60.
    EXPECT_EQ(hhmm(QStringLiteral("09:05 PM")), QStringLiteral("09:05"));
    EXPECT_EQ(hhmm(QStringLiteral("09:05:30")), QStringLiteral("09:05"));
    EXPECT_EQ(hhmm(QStringLiteral("9:5")), std::nullopt);
    EXPECT_EQ(hhmm(QStringLiteral("24:00")), std::nullopt);
    EXPECT_EQ(hhmm(QStringLiteral("12:60")), std::nullopt);
}

state::Translator englishWords()
{
    state::StringTable words{
        {QStringLiteral("combos.windows.everyDay"), QStringLiteral("Every day")},
        {QStringLiteral("combos.listSeparator"), QStringLiteral(", ")},
        {QStringLiteral("combos.windows.hoursRange"), QStringLiteral("{{from}}–{{to}}")},
        {QStringLiteral("combos.windows.datesRange"), QStringLiteral("{{from}} to {{to}}")},
        {QStringLiteral("combos.windows.allBranches"), QStringLiteral("All branches")},
    };
    // Each day's word is the end of its own key, so the expected lists show directly which days
    // were picked.
    for (const char *day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"})
        words[QStringLiteral("combos.windows.day.") + QLatin1String(day)] = QLatin1String(day);
    return state::Translator(
        std::make_shared<const state::Strings>(state::StringTables{{QStringLiteral("en"), words}}),
        QStringLiteral("en"));
}

TEST(OffersFormatTest, WindowSummaryNamesDaysHoursDatesAndBranch)
{
    const state::Translator t = englishWords();
    // The days are bits, Sunday lowest: 127 sets all seven, and 65 is 1 + 64, Sunday and Saturday.
    // 255 carries an eighth bit, so it does not equal 127 and the days are listed one by one.
    EXPECT_EQ(weekdaysLabel(t, 127), QStringLiteral("Every day"));
    EXPECT_EQ(weekdaysLabel(t, 65), QStringLiteral("sun, sat"));
    EXPECT_EQ(weekdaysLabel(t, 0), QString());
    EXPECT_EQ(weekdaysLabel(t, 255), QStringLiteral("sun, mon, tue, wed, thu, fri, sat"));

    // The weekdays keep their default, which reads as every day. With no first date the range
    // opens with "…", and hours that end before they start are shown as given, 2:30 padded to
    // 02:30.
    api::SaleWindow window;
    window.startsAt = QStringLiteral("22:00:00");
    window.endsAt = QStringLiteral("2:30");
    window.validTo = QStringLiteral("2026-03-19");
    window.branchId = QStringLiteral("b1");
    // Empty text means the branch is not known, and the summary then shows a dash.
    const auto names = [](const QString &id) {
        return id == QLatin1String("b1") ? QStringLiteral("Zamalek") : QString();
    };
    // The dates read as every other date does, not as the service's ISO text.
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo",
                                   std::make_shared<state::testing::TzTimePort>());
    const QString day = format.fmtDate(state::readDateText(QStringLiteral("2026-03-19")));
    // Without this check, a formatter that handed back the raw ISO text would still pass the
    // comparisons below.
    EXPECT_NE(day, QStringLiteral("2026-03-19"));
    EXPECT_EQ(windowSummary(t, format, window, names),
              QStringLiteral("Every day · 22:00–02:30 · … to ") + day
                  + QStringLiteral(" · Zamalek"));
    window.startsAt = QString(); // an empty start shows no hours
    window.branchId = QStringLiteral("gone");
    // The hours go together with their separator, although the end time is still set.
    EXPECT_EQ(windowSummary(t, format, window, names),
              QStringLiteral("Every day · … to ") + day + QStringLiteral(" · —"));
    window.validFrom = QStringLiteral("soon"); // a date that does not read stays as it came
    EXPECT_TRUE(windowSummary(t, format, window, names).contains(QStringLiteral("soon")));
}

} // namespace
} // namespace velto::offers
