// Where combos are sold: the stored rate against the typed percent, the margin check, a branch's
// exceptions rewritten one channel at a time, and the organisation-wide form's body.
#include "offers/data/combo_settings_data.h"

#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::offers {
namespace {

namespace json = boost::json;

// Follows combo selling settings between the stored record, the typed text and the request body.
// Stored rates go through rateToPercent, typed percents through percentToRate and marginOk, and a
// branch's exceptions through overrideOf, overrideWith and overrideSetsAny. The last two tests
// load a record into a FormDraft made from comboSettingsForm, type a margin, then compare the body
// from comboSettingsWrite or the field's message. The translator made here has an English table
// without strings, so a message comes back as its key.
state::Translator comboTexts()
{
    return state::Translator(std::make_shared<state::Strings>(
                                 state::StringTables{{QStringLiteral("en"), state::StringTable{}}}),
                             QStringLiteral("en"));
}

TEST(ComboSettingsDataTest, StoredRatesShowAsPercents)
{
    // The rate moves two decimal places and loses its trailing zeros: 0.2500 becomes 25. With five
    // decimals the percent is rounded to two, so 0.12345 is 12.345 and shows as 12.35.
    const struct
    {
        std::optional<QString> stored;
        const char *shown;
    } rows[] = {
        {QStringLiteral("0.2500"), "25"},
        {QStringLiteral("0.5500"), "55"},
        {QStringLiteral("0.1235"), "12.35"},
        {QStringLiteral("0.1"), "10"},
        {QStringLiteral("0.0000"), "0"},
        {QStringLiteral("0.12345"), "12.35"}, // halves away from zero on the digits
        {QStringLiteral("-0.12345"), "-12.35"},
        {QStringLiteral("1e-1"), "10"}, // the service's lenient text, through the number
        {QStringLiteral("abc"), ""},
        {QStringLiteral("inf"), ""},
        {QStringLiteral("nan"), ""},
        {QStringLiteral(""), ""},
        {std::nullopt, ""},
    };
    for (const auto &row : rows) {
        // A null rate has no text to print, so the trace gives it a name that keeps it apart from
        // the row with an empty text.
        SCOPED_TRACE(row.stored.value_or(QStringLiteral("<null>")).toStdString());
        // Missing, unreadable and non-finite rates have to show as blank and not as 0, because
        // 0.0000 is a real rate that shows as 0.
        EXPECT_EQ(rateToPercent(row.stored), QString::fromLatin1(row.shown));
    }
}

TEST(ComboSettingsDataTest, TypedPercentsGoAsFourDecimalRatesAndTheMarginCheck)
{
    const struct
    {
        const char16_t *typed;
        // No rate comes back for a blank and for unreadable text alike, so this result alone
        // cannot tell "no minimum" from a typing error; marginOk can.
        std::optional<QString> rate;
        // The margin runs from 0 up to, but not including, 100. 100 and -1 still convert, to
        // 1.0000 and -0.0100, so the range is held by this check and not by the conversion.
        bool ok;
    } rows[] = {
        {u"25", QStringLiteral("0.2500"), true},
        {u"12.5", QStringLiteral("0.1250"), true},
        {u"12.345", QStringLiteral("0.1235"), true}, // not 1234.4999… through a double
        {u"0", QStringLiteral("0.0000"), true},
        {u" 55 ", QStringLiteral("0.5500"), true},
        {u"99.99", QStringLiteral("0.9999"), true},
        {u"١٢٫٥", QStringLiteral("0.1250"), true}, // Arabic-Indic digits and decimal mark
        {u"100", QStringLiteral("1.0000"), false},
        {u"-1", QStringLiteral("-0.0100"), false},
        {u"1,000", QStringLiteral("10.0000"), false}, // the comma groups thousands
        {u"12,5", std::nullopt, false},               // never a decimal comma
        {u"abc", std::nullopt, false},
        {u"1e3", std::nullopt, false},
        {u"", std::nullopt, true}, // blank: no minimum
        {u"   ", std::nullopt, true},
    };
    for (const auto &row : rows) {
        const QString typed = QString::fromUtf16(row.typed);
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(percentToRate(typed), row.rate);
        EXPECT_EQ(marginOk(typed), row.ok);
    }
}

api::ComboSettings settingsFromJson(const char *text)
{
    // Malformed text makes the parser throw, which fails the test, so a slip in a fixture cannot
    // pass as an empty record.
    return api::ComboSettings::fromJson(json::parse(text).as_object());
}

TEST(ComboSettingsDataTest, ABranchsExceptionsChangeOneChannelAndAlwaysWriteAllFour)
{
    // Two entries for b1 set different channels, which shows whether the lookup takes one entry or
    // merges them.
    const api::ComboSettings settings = settingsFromJson(R"({"channels":{"pos":true},
      "min_margin":null,"branch_overrides":[
        {"branch_id":"b1","effective":{},"sell":{"qr":false}},
        {"branch_id":"b1","effective":{},"sell":{"pos":true}}]})");
    // The first entry of the branch counts; a branch without one follows on all four.
    const api::ChannelOverride first = overrideOf(settings, QStringLiteral("b1"));
    // A channel has three states: on, off, or unset and following. Comparing with a filled
    // optional keeps "off" apart from "unset".
    EXPECT_EQ(first.qr, std::optional<bool>(false));
    // This asks whether pos holds a value at all. A value here would mean the second b1 entry had
    // leaked into the first.
    EXPECT_FALSE(first.pos);
    EXPECT_FALSE(overrideSetsAny(overrideOf(settings, QStringLiteral("b2"))));

    const struct
    {
        ComboChannel channel;
        std::optional<bool> value;
        const char *body;
        bool setsAny;
    } rows[] = {
        {ComboChannel::Pos, true, R"({"delivery":null,"online":null,"pos":true,"qr":false})", true},
        {ComboChannel::Delivery, false, R"({"delivery":false,"online":null,"pos":null,"qr":false})",
         true},
        // The last exception back to following: nothing set, so the page removes it.
        {ComboChannel::Qr, std::nullopt, R"({"delivery":null,"online":null,"pos":null,"qr":null})",
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.body);
        // Each row starts again from the same record, so edits do not add up: the Delivery row
        // expects pos to be null although the row before it set pos to true.
        const api::ChannelOverride next = overrideWith(first, row.channel, row.value);
        // Both sides are compared as JSON values, so key order and spacing do not matter, but a
        // missing key does differ from a null one.
        EXPECT_EQ(json::value(next.toJson()), json::parse(row.body));
        EXPECT_EQ(overrideSetsAny(next), row.setsAny);
    }
    // The record given is left as it was.
    EXPECT_EQ(first.qr, std::optional<bool>(false));
    // The nulls that overrideWith writes belong to the record it returns; a name added here would
    // mean it had changed its argument.
    EXPECT_TRUE(first.explicitNulls.isEmpty());
}

TEST(ComboSettingsDataTest, TheFormReadsUnsetChannelsAsSoldAndSendsTheWholeBody)
{
    const struct
    {
        const char *stored;
        // A null pointer and an empty text differ: the first leaves the loaded margin alone, the
        // second clears it, and the body then carries null.
        const char *margin; // typed; none keeps the stored one
        const char *shownMargin;
        const char *write;
    } rows[] = {
        {R"({"channels":{"pos":true,"qr":false},"min_margin":"0.5500","branch_overrides":[]})",
         nullptr, "55",
         R"({"channels":{"delivery":true,"online":true,"pos":true,"qr":false},
             "min_margin":"0.5500"})"},
        {R"({"channels":{},"min_margin":"0.2500","branch_overrides":[]})", "", "25",
         R"({"channels":{"delivery":true,"online":true,"pos":true,"qr":true},
             "min_margin":null})"},
        {R"({"channels":{"delivery":false},"min_margin":"x","branch_overrides":[]})", "12.345", "",
         R"({"channels":{"delivery":false,"online":true,"pos":true,"qr":true},
             "min_margin":"0.1235"})"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        state::FormDraft draft(comboSettingsForm(), comboTexts());
        draft.load(json::parse(row.stored).as_object());
        // This is read before anything is typed, so the second row still shows 25 although its
        // body ends up with a null margin.
        EXPECT_EQ(draft.text(QStringLiteral("min_margin")), QString::fromLatin1(row.shownMargin));
        if (row.margin)
            draft.setValue(QStringLiteral("min_margin"), QString::fromLatin1(row.margin));
        const api::ComboSettingsWrite write = comboSettingsWrite(draft.body());
        EXPECT_EQ(json::value(write.toJson()), json::parse(row.write));
    }
}

TEST(ComboSettingsDataTest, AMarginOfAHundredOrBelowZeroIsRefusedAtItsField)
{
    state::FormDraft draft(comboSettingsForm(), comboTexts());
    draft.load(
        json::parse(R"({"channels":{},"min_margin":null,"branch_overrides":[]})").as_object());
    // Out of range says the range; a text the grammar refuses says the grammar's reason.
    for (const auto &[typed, key] :
         {std::pair{"100", "combos.errors.percent"}, std::pair{"-1", "combos.errors.percent"},
          std::pair{"12,5", "common.forms.commaDecimal"},
          std::pair{"abc", "common.forms.notANumber"}}) {
        SCOPED_TRACE(typed);
        // One draft serves all the texts; each call replaces the previous one, and the message has
        // to follow the current text.
        draft.setValue(QStringLiteral("min_margin"), QString::fromLatin1(typed));
        EXPECT_EQ(draft.checkMessage(QStringLiteral("min_margin")),
                  std::optional<QString>(QString::fromLatin1(key)));
    }
    // Both ends of the accepted range and a blank. The draft still holds "abc" at this point, so
    // the first pass also shows that a refusal goes away once the text is good.
    for (const char *typed : {"0", "99.99", ""}) {
        SCOPED_TRACE(typed);
        draft.setValue(QStringLiteral("min_margin"), QString::fromLatin1(typed));
        EXPECT_EQ(draft.checkMessage(QStringLiteral("min_margin")), std::nullopt);
    }
}

} // namespace
} // namespace velto::offers
