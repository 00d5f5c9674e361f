// The staff drinks pool's rules: the allowance check, when the pool gives nothing, what an unset
// record shows, and the body: the allowance as a number, each item once in the order chosen, the
// organisation's branch as null.
#include "settings/data/staff_pool.h"

#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

namespace json = boost::json;

// A translator over an empty English table. The form needs one to be made, and no test here
// compares a translated text.
state::Translator staffPoolTexts()
{
    return state::Translator(std::make_shared<state::Strings>(
                                 state::StringTables{{QStringLiteral("en"), state::StringTable{}}}),
                             QStringLiteral("en"));
}

// Spaces around the number are dropped, but one inside it refuses the text. Signs, separators and
// decimals are refused too, even where the value would fit, as with +5. Both ends of the range, 0
// and 1000, pass, and the twenty nines check that a number too long for an integer is refused and
// does not wrap into the range.
TEST(StaffPoolDataTest, TheAllowanceIsDigitsUpToAThousand)
{
    const struct
    {
        const char16_t *typed;
        bool ok;
    } rows[] = {
        {u"0", true},
        {u"1000", true},
        {u" 12 ", true},
        {u"١٢", true}, // Arabic-Indic
        {u"1001", false},
        {u"-5", false},
        {u"-1", false},
        {u"3.5", false},
        {u"", false},
        {u"   ", false},
        {u"1 2", false},
        {u"+5", false},
        {u"1,000", false},
        {u"12a", false},
        {u"99999999999999999999", false},
    };
    for (const auto &row : rows) {
        const QString typed = QString::fromUtf16(row.typed);
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(allowanceOk(typed), row.ok);
    }
}

// Either reason is enough by itself: of the four combinations, just the switch on together with an
// item gives a pool that is on.
TEST(StaffPoolDataTest, ThePoolIsOffWhenSwitchedOffOrWithoutAnItem)
{
    EXPECT_TRUE(poolIsOff(false, {}));
    EXPECT_TRUE(poolIsOff(true, {}));
    EXPECT_TRUE(poolIsOff(false, {QStringLiteral("a")}));
    EXPECT_FALSE(poolIsOff(true, {QStringLiteral("a")}));
}

// Each row goes the whole way: the stored record into the draft, the edit if there is one, then
// the draft's body through staffPoolWrite() to the JSON sent. In the second row " 12 " becomes the
// number 12, the items b, a, b become b, a, and the stored "inherited" is not sent back.
TEST(StaffPoolDataTest, TheFormShowsUnsetValuesAsOffAndSendsEachItemOnce)
{
    const struct
    {
        const char *stored;
        std::optional<QString> branch;
        std::function<void(state::FormDraft &)> edit;
        const char *sent;
    } rows[] = {
        // Nothing stored: off, 0 and no items.
        {R"({"org_id":"o1"})",
         std::nullopt,
         {},
         R"({"branch_id":null,"daily_allowance":0,"eligible_item_ids":[],"enabled":false,
             "org_id":"o1"})"},
        {R"({"org_id":"o1","branch_id":"b1","enabled":true,"daily_allowance":3,
             "eligible_item_ids":["a","b"],"inherited":true})",
         QStringLiteral("b1"),
         [](state::FormDraft &draft) {
             draft.setValue(QStringLiteral("daily_allowance"), QStringLiteral(" 12 "));
             draft.setValue(QStringLiteral("eligible_item_ids"),
                            state::textListValue(
                                {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));
         },
         R"({"branch_id":"b1","daily_allowance":12,"eligible_item_ids":["b","a"],"enabled":true,
             "org_id":"o1"})"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        state::FormDraft draft(staffPoolForm(), staffPoolTexts());
        draft.load(json::parse(row.stored).as_object());
        // An empty edit marks the row with nothing stored, so the values shown are checked before
        // anything touches them.
        if (!row.edit) {
            EXPECT_FALSE(draft.flag(QStringLiteral("enabled")));
            EXPECT_EQ(draft.text(QStringLiteral("daily_allowance")), QStringLiteral("0"));
        } else {
            row.edit(draft);
        }
        EXPECT_TRUE(draft.valid());
        const api::StaffPoolSettings write
            = staffPoolWrite(draft.body(), row.branch, QStringLiteral("o1"));
        // Compared as parsed JSON, where neither the order of an object's keys nor the spacing
        // counts. The order of the item ids does, since they are an array.
        EXPECT_EQ(json::value(write.toJson()), json::parse(row.sent));
    }
}

// From a, b, c the first toggle of a leaves b, c and the second appends it: b, c, a. The draft
// holds the same items as the stored record, yet it is dirty, because the order is part of the
// value.
TEST(StaffPoolDataTest, AnItemTakenOutAndBackGoesToTheEndAndCountsAsAChange)
{
    state::FormDraft draft(staffPoolForm(), staffPoolTexts());
    draft.load(json::parse(R"({"org_id":"o1","eligible_item_ids":["a","b","c"]})").as_object());
    QStringList ids = state::textsOf(draft.value(QStringLiteral("eligible_item_ids")));
    ids = toggledItem(toggledItem(ids, QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(ids, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    draft.setValue(QStringLiteral("eligible_item_ids"), state::textListValue(ids));
    EXPECT_TRUE(draft.dirty());
}

// The names are settled when the list is made for a language, so a switch of language needs a new
// list. An id that is not in the list comes back as it is, and the row still has something to
// show.
TEST(StaffPoolDataTest, ItemsAreNamedInTheLanguageAndAnItemOffTheMenuByItsId)
{
    const QList<api::MenuOptionItem> menu{api::MenuOptionItem::fromJson(
        json::parse(R"({"id":"m1","name":"Americano","name_translations":{"ar":"أمريكانو"},
                        "base_price":100,"is_active":true,"sizes":[]})")
            .as_object())};
    const auto english = staffPoolItems(menu, QStringLiteral("en"));
    const auto arabic = staffPoolItems(menu, QStringLiteral("ar"));
    EXPECT_EQ(staffPoolItemName(english, QStringLiteral("m1")), QStringLiteral("Americano"));
    EXPECT_EQ(staffPoolItemName(arabic, QStringLiteral("m1")), QString::fromUtf8("أمريكانو"));
    EXPECT_EQ(staffPoolItemName(arabic, QStringLiteral("gone")), QStringLiteral("gone"));
}

} // namespace
} // namespace velto::settings
