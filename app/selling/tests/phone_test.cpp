/*
 * Runs typed phone numbers through the canonical, display and input forms, using the local till
 * port's rule. Each table row gives one typed text and the three results it must have.
 */
#include "selling/data/phone.h"

#include "state/testing/till_port.h"

#include <gtest/gtest.h>

namespace velto::selling {
namespace {

// An Egyptian number gets spaced groups for display and its leading 0 back for input: "0101 234
// 5678" becomes 201012345678, then "+20 101 234 5678" and "01012345678". A foreign number keeps
// its plus sign and ungrouped digits in both forms.
TEST(SellingPhones, FormsFollowTheCanonicalNumber)
{
    state::testing::LocalTillPort till;
    // The rule holds the till by reference, so the till is declared first and outlives it.
    const PhoneRule rule = [&till](const QString &raw) { return till.phoneCanonical(raw); };
    const struct
    {
        // UTF-16 literals let a row hold Arabic-Indic digits, which must give the same number as
        // Latin ones.
        const char16_t *typed;
        const char *canonical; // nullptr: not a number
        const char16_t *display;
        const char16_t *input;
    } cases[] = {
        {u"0101 234 5678", "201012345678", u"+20 101 234 5678", u"01012345678"},
        {u"+20 101 234 5678", "201012345678", u"+20 101 234 5678", u"01012345678"},
        {u"00201012345678", "201012345678", u"+20 101 234 5678", u"01012345678"},
        {u"1012345678", "201012345678", u"+20 101 234 5678", u"01012345678"},
        {u"٠١٠١ ٢٣٤ ٥٦٧٨", "201012345678", u"+20 101 234 5678", u"01012345678"},
        // An Egyptian mobile number needs 12 digits.
        {u"0101234567", nullptr, u"0101234567", u"0101234567"},
        {u"+44 20 7946 0958", "442079460958", u"+442079460958", u"+442079460958"},
        // A landline in its groups, as a mobile is: the branches list showed "+20223580417".
        {u"02 2345 6789", "20223456789", u"+20 2 2345 6789", u"0223456789"},
        {u"+20223580417", "20223580417", u"+20 2 2358 0417", u"0223580417"},
        {u"03 456 7890", "2034567890", u"+20 3 456 7890", u"034567890"},
        {u"040 123 4567", "20401234567", u"+20 40 123 4567", u"0401234567"},
        {u"00441234567890", "441234567890", u"+441234567890", u"+441234567890"},
        {u"call me", nullptr, u"call me", u"call me"},
        {u"", nullptr, u"", u""},
    };
    for (const auto &row : cases) {
        const QString typed = QString::fromUtf16(row.typed);
        SCOPED_TRACE(typed.toStdString());
        // A null canonical means no number; the display and input columns then expect the typed
        // text unchanged.
        EXPECT_EQ(canonicalPhone(rule, typed),
                  row.canonical ? std::optional<QString>(QString::fromLatin1(row.canonical))
                                : std::nullopt);
        EXPECT_EQ(formatPhoneDisplay(rule, typed), QString::fromUtf16(row.display));
        EXPECT_EQ(formatPhoneInput(rule, typed), QString::fromUtf16(row.input));
    }
    // 33 characters are never a number, whatever their digits.
    EXPECT_FALSE(
        isValidPhone(rule, QStringLiteral("0101 234 5678") + QString(20, QLatin1Char(' '))));
    // A missing phone gives an empty text in both forms, not a dash.
    EXPECT_EQ(formatPhoneDisplay(rule, std::nullopt), QString());
    EXPECT_EQ(formatPhoneInput(rule, std::nullopt), QString());
}

} // namespace
} // namespace velto::selling
