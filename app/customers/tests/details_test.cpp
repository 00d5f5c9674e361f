/*
 * Checks the functions and form specifications behind customer details, the loyalty ledger and
 * pretty-printed JSON, without building a widget. Most tests walk a table of cases, and
 * SCOPED_TRACE names the row that failed. Expected texts come from the bundled English strings,
 * either spelled out or looked up by the key the code should pick. The form tests go through
 * state::FormDraft: a spec makes a draft, setValue fills it, then checkMessage gives a field's
 * error and body gives what would be sent.
 */
#include "customers/data/details.h"
#include "customers/data/forms.h"
#include "customers/data/pretty_json.h"
#include "selling/data/loyalty_ledger.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cmath>

#include <gtest/gtest.h>

namespace velto::customers {

using selling::ledgerActor;
using selling::ledgerLabel;
using selling::ledgerOrderLink;
using selling::LedgerTone;
using selling::ledgerTone;
using selling::reversedIds;
using selling::signedAmount;
namespace {

// Reads the bundled strings rather than a table made for the tests, so a key missing there or a
// changed English text shows up in the comparisons that spell their text out.
state::Translator english()
{
    return state::Translator(pages::testing::bundledAreaStrings(), QStringLiteral("en"));
}

// Blank means empty after trimming: a unit of two spaces must leave neither the word Unit nor a
// separator behind. An address with no parts at all gives an empty text.
TEST(CustomerDetails, AddressLineDropsBlankPartsAndTrims)
{
    const state::Translator t = english();
    api::CustomerAddress blankUnit;
    blankUnit.unitNumber = QStringLiteral("  ");
    blankUnit.addressLine = QStringLiteral(" 12 Nile St ");
    EXPECT_EQ(formatAddressLine(blankUnit, t), QStringLiteral("12 Nile St"));
    EXPECT_EQ(formatAddressLine(api::CustomerAddress{}, t), QString());

    // The place name and landmark stand as typed, while the unit and floor get their words from
    // the translator. This fixes the order of the parts as well as the separator between them.
    api::CustomerAddress full;
    full.placeName = QStringLiteral("City Mall");
    full.unitNumber = QStringLiteral("4B");
    full.floor = QStringLiteral("2");
    full.landmark = QStringLiteral("by the fountain");
    EXPECT_EQ(formatAddressLine(full, t),
              QStringLiteral("City Mall · Unit 4B · Floor 2 · by the fountain"));
}

// A channel the strings know is translated; one they do not know comes back as the raw word, so a
// new kind from the service still reads as something, not as a bare key.
TEST(CustomerDetails, ChannelWithoutTextShowsItsWord)
{
    const state::Translator t = english();
    EXPECT_EQ(addressChannel(t, QStringLiteral("pickup")), QStringLiteral("Pickup"));
    EXPECT_EQ(addressChannel(t, QStringLiteral("drone")), QStringLiteral("drone"));
}

// The day is counted on from the start of the month. Since 29 February stays, the count runs in a
// leap year, which is why 30 February is one day over and gives 1 March. A month outside 1 to 12,
// a day below 1 or a missing part gives nothing.
TEST(CustomerDetails, BirthdaysRollOverAndNeverShowTheYear)
{
    const struct
    {
        const char *name;
        std::optional<qint64> month;
        std::optional<qint64> day;
        const char *locale;
        std::optional<QString> shown;
    } cases[] = {
        {"leap day stays", 2, 29, "en", QStringLiteral("29 February")},
        {"30 February rolls into March", 2, 30, "en", QStringLiteral("1 March")},
        {"31 April rolls into May", 4, 31, "en", QStringLiteral("1 May")},
        {"Arabic digits and month", 12, 5, "ar", QStringLiteral(u"٥ ديسمبر")},
        {"month 13", 13, 1, "en", std::nullopt},
        {"day 0", 5, 0, "en", std::nullopt},
        {"no month", std::nullopt, 5, "en", std::nullopt},
        // A huge day rolls far but never overflows.
        {"huge day", 1, std::numeric_limits<qint64>::max(), "en", std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto shown = formatBirthday(row.month, row.day, QString::fromLatin1(row.locale));
        // Only the presence of a text is checked for this row, so its empty last column is not
        // compared. The row is there to prove that the largest 64-bit day still gives an answer.
        if (QLatin1String(row.name) == QLatin1String("huge day")) {
            EXPECT_TRUE(shown.has_value());
        } else {
            EXPECT_EQ(shown, row.shown);
        }
    }
}

// The reference given to the order wins. Without one, the first eight characters of the id stand
// in: an id of eight is shown whole, and a ninth character is dropped.
TEST(CustomerDetails, OrderReferenceCutsLongIds)
{
    api::CustomerOrder order;
    order.id = QStringLiteral("12345678");
    EXPECT_EQ(orderReference(order), QStringLiteral("12345678"));
    order.id = QStringLiteral("123456789");
    EXPECT_EQ(orderReference(order), QStringLiteral("12345678"));
    order.orderRef = QStringLiteral("A-17");
    EXPECT_EQ(orderReference(order), QStringLiteral("A-17"));
}

// Sets the two fields that labels and tones are chosen by and leaves the others at their defaults,
// so a test adds just what it is about.
api::LedgerEntry entry(const char *kind, const char *source)
{
    api::LedgerEntry value;
    value.kind = QString::fromLatin1(kind);
    value.source = QString::fromLatin1(source);
    return value;
}

// The label and the tone are chosen from kind and source together. For a reversal the source picks
// the group and the kind the member of it: reverse_earn is refundEarn after a refund, voidEarn
// after a void, and plain reversal when manual. For other kinds the source alone can decide, as
// birthday turns an earn into a gift.
TEST(CustomerLedger, LabelsAndTonesByKindAndSource)
{
    const state::Translator t = english();
    const struct
    {
        const char *kind;
        const char *source;
        const char *label; // the key's last part, or the kind itself
        LedgerTone tone;
    } cases[] = {
        {"reverse_redeem", "refund", "refundRedeem", LedgerTone::Reversal},
        {"reverse_earn", "refund", "refundEarn", LedgerTone::Reversal},
        {"reverse_redeem", "void", "voidRedeem", LedgerTone::Reversal},
        {"reverse_adjust", "void", "voidAdjust", LedgerTone::Reversal},
        {"reverse_earn", "void", "voidEarn", LedgerTone::Reversal},
        {"reverse_earn", "manual", "reversal", LedgerTone::Reversal},
        {"earn", "sale", "sale", LedgerTone::Earn},
        {"redeem", "redemption", "redemption", LedgerTone::Spend},
        // A manual redeem is manual, not spend.
        {"redeem", "manual", "manual", LedgerTone::Manual},
        {"earn", "birthday", "birthday", LedgerTone::Gift},
        {"earn", "winback", "winback", LedgerTone::Gift},
        // A merge's move of the balance was the raw badge "adjust".
        {"adjust", "merge", "merge", LedgerTone::Manual},
        {"bonus", "campaign", nullptr, LedgerTone::Earn},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(std::string(row.kind) + "/" + row.source);
        const api::LedgerEntry value = entry(row.kind, row.source);
        // A null label marks a pair without a text of its own: bonus from campaign is expected to
        // show the word bonus, in the earning tone.
        const QString expected
            = row.label ? t(QStringLiteral("loyalty.ledger.") + QString::fromLatin1(row.label))
                        : QString::fromLatin1(row.kind);
        EXPECT_EQ(ledgerLabel(value, t), expected);
        EXPECT_EQ(ledgerTone(value), row.tone);
    }
}

TEST(CustomerLedger, ActorsAmountsAndUndoneEntries)
{
    const state::Translator t = english();
    api::LedgerEntry named = entry("earn", "sale");
    named.createdBy = QStringLiteral("u1");
    named.createdByName = QStringLiteral("Mona");
    EXPECT_EQ(ledgerActor(named, t), QStringLiteral("By Mona"));
    // The id of the maker is still set here. An entry made by someone whose name is unknown shows
    // a dash, while one with no maker at all is credited to the system.
    named.createdByName.reset();
    EXPECT_EQ(ledgerActor(named, t), QStringLiteral("By —"));
    EXPECT_EQ(ledgerActor(entry("earn", "sale"), t), t(QStringLiteral("loyalty.ledger.bySystem")));

    EXPECT_EQ(signedAmount(15), QStringLiteral("+15"));
    EXPECT_EQ(signedAmount(0), QStringLiteral("0"));
    // Negative amounts carry the real minus sign U+2212, not the hyphen, so a comparison with an
    // ASCII "-15" would fail. Zero has no sign.
    EXPECT_EQ(signedAmount(-15), QStringLiteral(u"\u221215"));
    // The lowest 64-bit value has no positive counterpart in the same type: its magnitude is one
    // more than the maximum. Negating it to print the digits would overflow.
    EXPECT_EQ(signedAmount(std::numeric_limits<qint64>::min()),
              QStringLiteral(u"\u22129223372036854775808"));

    api::LedgerEntry reversal = entry("reverse_redeem", "refund");
    reversal.reversesId = QStringLiteral("e1");
    // An entry whose reversesId is empty undoes nothing known. It must not put an empty id in the
    // set, where it would match an entry without an id.
    api::LedgerEntry blank = entry("reverse_earn", "void");
    blank.reversesId = QString();
    EXPECT_EQ(reversedIds({reversal, blank, entry("earn", "sale")}),
              QSet<QString>{QStringLiteral("e1")});
    // The id is percent-encoded as a query value, the space as %20 and the slash as %2F, so that
    // it stays one value whatever characters it holds.
    EXPECT_EQ(ledgerOrderLink(QStringLiteral("o 1/2")), QStringLiteral("/orders?order=o%201%2F2"));
}

// Runs the customer form first as typed by a user, looking at the three messages, and then as
// sent, looking at the exact JSON of a create and of an update.
TEST(CustomerForms, CustomerChecksAndBodies)
{
    // Any text of digits only passes; the tests of the phone forms use the till rules.
    const selling::PhoneRule digits = [](const QString &raw) -> std::optional<QString> {
        bool ok = false;
        raw.toLongLong(&ok);
        return ok && raw.size() >= 10 ? std::optional<QString>(raw) : std::nullopt;
    };
    const state::Translator t = english();
    // Builds the expected message with the limit under both argument names, max and n, so one
    // helper serves each error text. It returns an optional to compare directly with checkMessage,
    // where no value means no error.
    const auto text = [&t](const char *key, int max) -> std::optional<QString> {
        state::TranslateOptions options;
        options.args["max"] = QString::number(max).toStdString();
        options.args["n"] = QString::number(max).toStdString();
        return t(QLatin1String(key), options);
    };
    const struct
    {
        const char *name;
        QString nameText, phone, notes;
        // The expected message of each field; an empty one requires that the field has no error.
        // All three are compared in every row, so an error that lands on the wrong field fails
        // too.
        std::optional<QString> name_, phone_, notes_;
    } cases[] = {
        {"spaces only",
         QStringLiteral("   "),
         {},
         {},
         text("customers.errors.nameRequired", kCustomerNameMax),
         {},
         {}},
        {"trimmed name passes", QStringLiteral("  Mona "), {}, {}, {}, {}, {}},
        {"name of 121",
         QString(121, QLatin1Char('a')),
         {},
         {},
         text("customers.errors.nameLong", kCustomerNameMax),
         {},
         {}},
        {"a few digits",
         QStringLiteral("Mona"),
         QStringLiteral("0123"),
         {},
         {},
         text("customers.errors.phoneInvalid", kCustomerNameMax),
         {}},
        {"notes of 2000", QStringLiteral("Mona"), {}, QString(2000, QLatin1Char('n')), {}, {}, {}},
        {"notes of 2001",
         QStringLiteral("Mona"),
         {},
         QString(2001, QLatin1Char('n')),
         {},
         {},
         text("customers.errors.notesLong", kCustomerNotesMax)},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        state::FormDraft draft(customerForm(digits, false), t);
        draft.setValue(QStringLiteral("name"), row.nameText);
        draft.setValue(QStringLiteral("phone"), row.phone);
        draft.setValue(QStringLiteral("notes"), row.notes);
        EXPECT_EQ(draft.checkMessage(QStringLiteral("name")), row.name_);
        EXPECT_EQ(draft.checkMessage(QStringLiteral("phone")), row.phone_);
        EXPECT_EQ(draft.checkMessage(QStringLiteral("notes")), row.notes_);
    }

    // A new customer sends a blank phone and notes as null, an edit sends them as "".
    for (const bool editing : {false, true}) {
        state::FormDraft draft(customerForm(digits, editing), t);
        // The edit starts from a record that has a phone and notes, so the blanks set below clear
        // values that were there.
        if (editing)
            draft.load(boost::json::parse(R"({"name":"Old","phone":"01000000000","notes":"x"})")
                           .as_object());
        draft.setValue(QStringLiteral("name"), QStringLiteral(" Mona "));
        draft.setValue(QStringLiteral("phone"), QStringLiteral("  "));
        draft.setValue(QStringLiteral("notes"), QString());
        // The body goes through the typed request before it is written, so this covers the
        // conversion of blanks as well as the form. The comparison is of whole texts, so the order
        // of the keys counts too.
        const QString body = QString::fromStdString(boost::json::serialize(
            editing ? state::requestOf<api::UpdateCustomerRequest>(draft.body()).toJson()
                    : state::requestOf<api::CreateCustomerRequest>(draft.body()).toJson()));
        EXPECT_EQ(body, editing ? QStringLiteral(R"({"name":"Mona","notes":"","phone":""})")
                                : QStringLiteral(R"({"name":"Mona","notes":null,"phone":null})"));
    }
}

// The member is kept over the plain customer, whichever side it is on. When membership does not
// decide, the picked one is kept. In each row reversed is true just when the kept record is the
// duplicate, the one the merge was started to remove.
TEST(CustomerForms, MergeKeepsTheMemberAndTurnsOnce)
{
    api::Customer member;
    member.id = QStringLiteral("m");
    member.isMember = true;
    api::Customer plain;
    plain.id = QStringLiteral("p");
    api::Customer other;
    other.id = QStringLiteral("o");
    other.isMember = true;
    const struct
    {
        const char *name;
        const api::Customer &duplicate;
        const api::Customer &picked;
        // True when the service has asked for the other direction. With two members this flips the
        // choice from the picked o to the duplicate m, and bothMembers stays true.
        bool turned;
        const char *kept;
        bool reversed;
        bool both;
    } cases[] = {
        {"neither member", plain, plain, false, "p", false, false},
        {"only the picked one", plain, member, false, "m", false, false},
        {"only the duplicate", member, plain, false, "m", true, false},
        {"both members", member, other, false, "o", false, true},
        {"turned by the service", member, other, true, "m", true, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const MergeDirection direction = mergeDirection(row.duplicate, row.picked, row.turned);
        EXPECT_EQ(direction.kept.id, QString::fromLatin1(row.kept));
        EXPECT_EQ(direction.reversed, row.reversed);
        EXPECT_EQ(direction.bothMembers, row.both);
    }
}

// The amount reads as the whole-number kind: a point, a sign or a decimal comma is refused,
// grouped thousands and Arabic-Indic digits read.
TEST(CustomerForms, AdjustAmountsAndReasons)
{
    // The balance is 40 in every row. Deducting 40 empties it and passes; deducting 50 is refused
    // as an overdraw. The largest amount is 1,000,000, so one more is refused, and the 21-digit
    // figure, too big for 64 bits, is refused the same way instead of wrapping round.
    const struct
    {
        const char *amount;
        bool deduct;
        std::optional<QString> error;
        // The signed figure sent: the user types a positive amount and the direction gives the
        // sign. It is 0 and not read where an error is expected.
        qint64 points;
    } cases[] = {
        {"0", false, QStringLiteral("loyalty.errors.adjustAmount"), 0},
        {"-5", false, QStringLiteral("loyalty.errors.adjustAmount"), 0},
        {"2.5", false, QStringLiteral("loyalty.errors.adjustAmount"), 0},
        {"12.0", false, QStringLiteral("loyalty.errors.adjustAmount"), 0},
        {"1e3", false, QStringLiteral("loyalty.errors.adjustAmount"), 0},
        {"12,50", false, QStringLiteral("loyalty.errors.adjustAmount"), 0},
        {"1000001", false, QStringLiteral("loyalty.errors.adjustAmount"), 0},
        {"", false, QStringLiteral("loyalty.errors.adjustAmount"), 0},
        {"100000000000000000000", false, QStringLiteral("loyalty.errors.adjustAmount"), 0},
        {"1,000,000", false, std::nullopt, 1000000},
        {"١٢", false, std::nullopt, 12},
        {"50", true, QStringLiteral("loyalty.errors.adjustOverdraw"), 0},
        {"40", true, std::nullopt, -40},
    };
    const state::Translator t = english();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.amount);
        state::FormDraft draft(
            adjustForm({QStringLiteral("c1"), 40, QStringLiteral("points"), QStringLiteral("b1")}),
            t);
        draft.loadNew();
        // The amounts are UTF-8, not Latin-1, because one row holds Arabic-Indic digits.
        draft.setValue(QStringLiteral("amount"), QString::fromUtf8(row.amount));
        draft.setValue(QStringLiteral("direction"),
                       row.deduct ? QStringLiteral("deduct") : QStringLiteral("add"));
        draft.setValue(QStringLiteral("reason"), QStringLiteral(" why "));
        const bool refused = row.error.has_value();
        EXPECT_EQ(draft.checkMessage(QStringLiteral("amount")).has_value(), refused);
        if (refused) {
            // The balance and unit are passed for either error, though only a text that names them
            // uses them.
            state::TranslateOptions options;
            options.args = {{"balance", "40"}, {"unit", "points"}};
            EXPECT_EQ(draft.checkMessage(QStringLiteral("amount")), t(*row.error, options));
            continue;
        }
        EXPECT_TRUE(draft.valid());
        // The body has neither amount nor direction: both are folded into points, so a deduction
        // of 40 is sent as -40. The reason is sent trimmed under the key note, and the branch and
        // customer come from what the form was made with.
        EXPECT_EQ(boost::json::serialize(draft.body()),
                  R"({"branch_id":"b1","note":"why","customer_id":"c1","points":)"
                      + std::to_string(row.points) + "}");
    }
    // With no branch given to the form the user has to choose one, so the empty branch field is an
    // error of its own, next to the reason of two letters, one short of the least.
    state::FormDraft draft(adjustForm({QStringLiteral("c1"), 40, QStringLiteral("points"), {}}), t);
    draft.loadNew();
    draft.setValue(QStringLiteral("amount"), QStringLiteral("5"));
    draft.setValue(QStringLiteral("reason"), QStringLiteral("ab"));
    EXPECT_EQ(draft.checkMessage(QStringLiteral("reason")),
              t(QStringLiteral("loyalty.errors.adjustReason")));
    EXPECT_EQ(draft.checkMessage(QStringLiteral("branch")),
              t(QStringLiteral("loyalty.errors.adjustBranch")));
    draft.setValue(QStringLiteral("reason"), QString(kAdjustReasonMax + 1, QLatin1Char('x')));
    EXPECT_EQ(draft.checkMessage(QStringLiteral("reason")),
              t(QStringLiteral("loyalty.errors.adjustReasonLong")));
}

// The limits are the forms' declared length rules (which also cap what the inputs take), each
// refusing in the form's own words and counting the text without the spaces around it.
TEST(CustomerForms, LengthLimitsAreDeclaredAndRefuseInTheFormsOwnWords)
{
    // Accepts any phone, since only the declared lengths are of interest here.
    const selling::PhoneRule any = [](const QString &raw) { return std::optional<QString>(raw); };
    const state::FormSpec customer = customerForm(any, true);
    const state::FormSpec adjust
        = adjustForm({QStringLiteral("c1"), 40, QStringLiteral("points"), QStringLiteral("b1")});
    const struct
    {
        const state::FormSpec *spec;
        const char *key;
        // No least length is declared for the name and notes. That a name is required is therefore
        // not to be found in these limits.
        std::optional<int> min, max;
    } declared[] = {
        {&customer, "name", std::nullopt, kCustomerNameMax},
        {&customer, "notes", std::nullopt, kCustomerNotesMax},
        {&adjust, "reason", 3, kAdjustReasonMax},
    };
    for (const auto &row : declared) {
        SCOPED_TRACE(row.key);
        const state::FormField *field = row.spec->field(QString::fromLatin1(row.key));
        // Stops the test when the key is unknown, as the lines after it read through the pointer.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->checks.minLength, row.min);
        EXPECT_EQ(field->checks.maxLength, row.max);
    }

    const state::Translator t = english();
    // Four characters longer than the limit as typed, and exactly at the limit once trimmed. It
    // would be refused if the spaces were counted.
    const QString spaced
        = QStringLiteral("  ") + QString(kAdjustReasonMax, QLatin1Char('x')) + QStringLiteral("  ");
    const struct
    {
        const char *name;
        QString reason;
        std::optional<QString> error;
    } reasons[] = {
        {"nothing", QString(), t(QStringLiteral("loyalty.errors.adjustReason"))},
        {"spaces only", QStringLiteral("    "), t(QStringLiteral("loyalty.errors.adjustReason"))},
        {"two letters in spaces", QStringLiteral("  ab  "),
         t(QStringLiteral("loyalty.errors.adjustReason"))},
        {"three letters", QStringLiteral("abc"), std::nullopt},
        {"the limit in spaces", spaced, std::nullopt},
        {"one past the limit", QString(kAdjustReasonMax + 1, QLatin1Char('x')),
         t(QStringLiteral("loyalty.errors.adjustReasonLong"))},
    };
    // A new draft for each row, so no value or message carries over from the one before.
    for (const auto &row : reasons) {
        SCOPED_TRACE(row.name);
        state::FormDraft draft(adjust, t);
        draft.loadNew();
        draft.setValue(QStringLiteral("reason"), row.reason);
        EXPECT_EQ(draft.checkMessage(QStringLiteral("reason")), row.error);
    }
}

// A recognised message is replaced by the form's own request for a reason. Any other error gives
// the fallback text that the caller passed, here x.
TEST(CustomerForms, ServerAskingForAReasonIsRecognised)
{
    const state::Translator t = english();
    // Wraps the error in an exception_ptr, the form loyaltyServerError takes. The status is 422 in
    // every row, so the wording alone makes the difference; the first row also has its word in
    // capitals.
    const auto error = [](const char *message) {
        return std::make_exception_ptr(
            api::ApiException(422, std::nullopt, QString::fromLatin1(message)));
    };
    const struct
    {
        const char *message;
        bool asked;
    } cases[] = {
        {"A reason (NOTE) is required", true},
        {"points adjusted: say why", true},
        {"points adjusted", false},
        {"nothing to see", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.message);
        const auto [text, asked] = loyaltyServerError(error(row.message), t, QStringLiteral("x"));
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(text, asked ? t(QStringLiteral("loyalty.errors.serverNoteRequired"))
                              : QStringLiteral("x"));
    }
}

TEST(CustomerForms, PrettyJsonIndentsByTwoInOrder)
{
    // The key b stands before a to show that the keys are kept in the order they came in and not
    // sorted. An empty object or array stays on one line, and the quote inside the text is escaped
    // again.
    const auto value = boost::json::parse(R"({"b":1,"a":{"x":[1,{}],"y":[]},"c":"t\"q"})");
    EXPECT_EQ(prettyJson(value),
              QStringLiteral("{\n  \"b\": 1,\n  \"a\": {\n    \"x\": [\n      1,\n      {}\n    "
                             "],\n    \"y\": []\n  },\n  \"c\": \"t\\\"q\"\n}"));
}

// A pass's branch locations showed as "latitude": 3.00911E1, Boost's own spelling of a double.
TEST(CustomerForms, PrettyJsonWritesFiguresAsPlainDecimals)
{
    // Whole numbers must not pass through a double: 18446744073709551615 is the largest unsigned
    // 64-bit value, and a double would round it up by one. A figure as large as 1e300 keeps an
    // exponent, since its plain form would run to 301 digits.
    const struct
    {
        const char *json;
        const char *shown;
    } cases[] = {
        {"30.0911", "30.0911"}, {"-31.2569", "-31.2569"},
        {"0.5", "0.5"},         {"30.0", "30"}, // a whole double reads as a whole number
        {"1e300", "1e+300"},    {"12", "12"},
        {"-7", "-7"},           {"18446744073709551615", "18446744073709551615"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(prettyJson(boost::json::parse(row.json)), QString::fromLatin1(row.shown));
        // What is shown still reads back as the same number.
        EXPECT_EQ(boost::json::parse(row.shown).to_number<double>(),
                  boost::json::parse(row.json).to_number<double>());
    }
    // JSON has no spelling for a figure that is not a number, so null is written to keep the text
    // valid. The value is built directly, as the parser could not yield it from standard JSON.
    EXPECT_EQ(prettyJson(boost::json::value(std::nan(""))), QStringLiteral("null"));
}

} // namespace
} // namespace velto::customers
