// The programme form: what it stores for a switched-off gift, the counts it takes, the earn rate
// in pounds, and the facts it sends back as loaded.
#include "settings/data/loyalty_program.h"

#include "state/forms/form_draft.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

namespace json = boost::json;

// Drives the programme form through a draft: a stored record is loaded, fields are set as typed,
// and the tests read back the check messages, the validity and the body to send. The fixture and
// the form hold the same scope object, so the record goes into the scope before the draft loads
// it. A simulated save feeds the body back in as the next record. The last test needs no draft and
// compares branch ids alone.
const char *kLoadedProgram = R"({"org_id":"o1","branch_id":null,"enabled":true,
    "program_name":"Oakrun Stamps","program_name_ar":"طوابع أوكرن","mode":"points",
    "earn_piastres_per_point":1250,"earn_on_discounted":true,"earn_include_tax":false,
    "default_reward_cost":100,"require_otp":true,"birthday_enabled":true,
    "birthday_reward_amount":3,"birthday_message":"Happy birthday {name}",
    "birthday_message_ar":"كل سنة وأنت طيب {name}","winback_enabled":true,
    "winback_message":"We miss you","winback_reward_amount":2,"reward_any_item":false,
    "stamp_per_line_item":true,"balance_cap_enabled":false,"balance_cap":null,
    "max_rewards_per_order":0,"allow_negative_balance":true,"terms":"Be kind","terms_ar":"كن لطيفا",
    "effective_balance_cap":120,"geofenced_branches":2})";

struct ProgramDraft
{
    // Must stay declared before the draft: members are initialised in declaration order, and the
    // form is built from this pointer.
    std::shared_ptr<LoyaltyProgramScope> scope = std::make_shared<LoyaltyProgramScope>();
    state::FormDraft draft{
        loyaltyProgramForm(scope),
        state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                          QStringLiteral("en"))};

    // The form is built before this body runs, while the scope is still empty, so the organisation
    // id and record set here can reach it only through the shared pointer.
    explicit ProgramDraft(const char *record = kLoadedProgram)
    {
        scope->orgId = QStringLiteral("o1");
        scope->loaded = json::parse(record).as_object();
        draft.load(scope->loaded);
    }
    // The stored row becomes the next record, as the service answers the save.
    void saved()
    {
        // The body is complete before the assignment replaces the record, and the scope changes
        // before the draft reloads, as in the constructor.
        scope->loaded = draft.body();
        draft.load(scope->loaded);
    }
};

TEST(LoyaltyProgramFormTest, AGiftSwitchedOffKeepsItsMessagesAndAmount)
{
    ProgramDraft p;
    // 1250 piastres at 100 to the pound show as 12.50.
    EXPECT_EQ(p.draft.text(QStringLiteral("earn_egp_per_point")), QStringLiteral("12.50"));
    EXPECT_EQ(p.draft.text(QStringLiteral("max_rewards_per_order")), QString()); // 0 is none
    p.draft.setValue(QStringLiteral("birthday_enabled"), false);
    p.draft.setValue(QStringLiteral("winback_enabled"), false);
    ASSERT_TRUE(p.draft.valid());
    const json::object body = p.draft.body();
    EXPECT_EQ(body.at("birthday_enabled"), false);
    EXPECT_EQ(body.at("birthday_message"), "Happy birthday {name}");
    EXPECT_EQ(body.at("birthday_message_ar"), "كل سنة وأنت طيب {name}");
    EXPECT_EQ(body.at("birthday_reward_amount"), 3);
    EXPECT_EQ(body.at("winback_enabled"), false);
    EXPECT_EQ(body.at("winback_message"), "We miss you");
    EXPECT_EQ(body.at("winback_reward_amount"), 2);
    p.saved();
    // Switching on again after a save and reload shows that the messages survive in the stored
    // row, not just in the open draft.
    p.draft.setValue(QStringLiteral("birthday_enabled"), true);
    EXPECT_EQ(p.draft.text(QStringLiteral("birthday_message")),
              QStringLiteral("Happy birthday {name}"));
    EXPECT_EQ(p.draft.text(QStringLiteral("birthday_message_ar")),
              QStringLiteral("كل سنة وأنت طيب {name}"));
    EXPECT_EQ(p.draft.body().at("birthday_message"), "Happy birthday {name}");
}

TEST(LoyaltyProgramFormTest, CountsAreWholeFromOneToTheLimit)
{
    // The upper limit is the largest signed 32-bit value, so 2147483648 is refused by one. Refused
    // rows carry 0 in the last column only as a filler that is never compared.
    const struct
    {
        const char *typed;
        bool taken;
        std::int64_t stored;
    } rows[] = {
        {"2147483647", true, 2147483647},
        {"٧", true, 7},
        {" 12 ", true, 12},
        {"2147483648", false, 0},
        {"1e300", false, 0},
        {"0", false, 0},
        {"-3", false, 0},
        {"2.5", false, 0},
        {"", false, 0},
    };
    for (const auto &row : rows) {
        ProgramDraft p;
        const QString typed = QString::fromUtf8(row.typed);
        p.draft.setValue(QStringLiteral("default_reward_cost"), typed);
        EXPECT_EQ(!p.draft.checkMessage(QStringLiteral("default_reward_cost")), row.taken)
            << row.typed;
        if (row.taken) {
            EXPECT_EQ(p.draft.body().at("default_reward_cost"), row.stored) << row.typed;
        }
        // The optional counts take the same numbers and also take nothing; a gift, typed into a
        // plain text field, is read by the same grammar when sent.
        for (const char *gift : {"winback_reward_amount", "birthday_reward_amount"}) {
            const QString key = QString::fromLatin1(gift);
            p.draft.setValue(key, typed);
            // The empty row is where the fields differ: the reward cost refuses it, while both
            // gift amounts take it as no amount.
            EXPECT_EQ(!p.draft.checkMessage(key), row.taken || typed.isEmpty()) << row.typed;
            if (row.taken) {
                EXPECT_EQ(p.draft.body().at(gift), row.stored) << row.typed;
            }
        }
    }
    const state::FormSpec spec = loyaltyProgramForm(std::make_shared<LoyaltyProgramScope>());
    for (const char *gift : {"winback_reward_amount", "birthday_reward_amount"})
        EXPECT_EQ(spec.field(QString::fromLatin1(gift))->kind, state::FieldKind::Text) << gift;
}

TEST(LoyaltyProgramFormTest, StoresTheRateInPiastresAndKeepsWhatItDoesNotEdit)
{
    ProgramDraft p;
    // 12.345 pounds is 1234.5 piastres, and the half rounds up to the 1235 expected below.
    p.draft.setValue(QStringLiteral("earn_egp_per_point"), QStringLiteral("12.345"));
    p.draft.setValue(QStringLiteral("program_name_ar"), QStringLiteral("   "));
    p.draft.setValue(QStringLiteral("balance_cap"), QStringLiteral("9")); // cap switched off
    json::object body = p.draft.body();
    EXPECT_EQ(body.at("earn_piastres_per_point"), 1235);
    EXPECT_TRUE(body.at("program_name_ar").is_null());
    EXPECT_TRUE(body.at("balance_cap").is_null());
    // The loaded 0, shown as an empty field, is sent back as null.
    EXPECT_TRUE(body.at("max_rewards_per_order").is_null());
    EXPECT_EQ(body.at("allow_negative_balance"), true);
    EXPECT_EQ(body.at("terms_ar"), "كن لطيفا");
    EXPECT_EQ(body.at("effective_balance_cap"), 120);
    EXPECT_EQ(body.at("geofenced_branches"), 2);
    EXPECT_EQ(body.at("org_id"), "o1");
    EXPECT_TRUE(body.at("branch_id").is_null());

    // A stamps programme hides the rate: a rate left invalid neither blocks nor is stored.
    p.draft.setValue(QStringLiteral("mode"), QStringLiteral("visits"));
    p.draft.setValue(QStringLiteral("earn_egp_per_point"), QStringLiteral(""));
    EXPECT_TRUE(p.draft.valid());
    body = p.draft.body();
    EXPECT_EQ(body.at("mode"), "visits");
    // The stored rate is the loaded 1250, neither the 1235 typed earlier nor the empty text.
    EXPECT_EQ(body.at("earn_piastres_per_point"), 1250);

    p.draft.setValue(QStringLiteral("mode"), QStringLiteral("points"));
    // The empty rate is still in the draft, so showing the field again makes it count and the form
    // turns invalid.
    EXPECT_FALSE(p.draft.valid());
    // 0.001 pounds is a tenth of a piastre, under the smallest whole one, and 1000000.01 is one
    // piastre over a million pounds.
    for (const char *bad : {"0", "0.001", "1000000.01", "abc"}) {
        p.draft.setValue(QStringLiteral("earn_egp_per_point"), QString::fromLatin1(bad));
        EXPECT_TRUE(p.draft.checkMessage(QStringLiteral("earn_egp_per_point"))) << bad;
    }
}

TEST(LoyaltyProgramFormTest, ABranchAnsweredWithTheOrganisationsProgrammeInherits)
{
    api::LoyaltySettings settings;
    // With no branch asked for there is nothing to inherit, even though the settings name no
    // branch either.
    EXPECT_FALSE(loyaltySettingsInherited(settings, std::nullopt));
    EXPECT_TRUE(loyaltySettingsInherited(settings, QStringLiteral("b1")));
    settings.branchId = QStringLiteral("b1");
    EXPECT_FALSE(loyaltySettingsInherited(settings, QStringLiteral("b1")));
}

} // namespace
} // namespace velto::settings
