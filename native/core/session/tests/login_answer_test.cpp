// The sign-in answer's records read from text: the till brief, the user, the tax policy and the
// answer itself, each in its keyed and array forms, with every required member absent, null and
// mistyped, a repeated key, and the records' own edge cases.
#include "core/session/login_answer.h"

#include "core/testing/record_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Has no JSON quotes, unlike the values in the tables, so each use adds its own.
constexpr const char *kUuid = "7d3a1c2e-0000-4000-8000-00000000000a";

// A sound brief with `member` taken out, or with its value replaced when `value` is given.
std::string brief(const std::string &member = "", const std::string &value = "")
{
    // The eight required members; the three device members are left out. The id is written in
    // upper case without hyphens and the time has a fraction and an offset, so every sound brief
    // also goes through those spellings.
    const Members members = {
        {"branch_id", std::string("\"") + kUuid + "\""},
        {"id", R"("7D3A1C2E00004000800000000000000B")"},
        {"opened_at", R"("2026-05-01T08:00:00.5+03:00")"},
        {"opened_while_another_open", "true"},
        {"status", R"("force_closed")"},
        {"teller_id", std::string("\"") + kUuid + "\""},
        {"teller_name", R"("Hana")"},
        {"verification", R"("lan")"},
    };
    return object_text(members, member, value);
}

TEST(TillBriefForm, ReadsKeyedArrayAndNullForms)
{
    auto keyed = till_brief_from_text(brief());
    ASSERT_TRUE(keyed) << keyed.error().message();
    // The answer has two layers: the outer one says whether the text could be read, the inner one
    // whether there is a till at all.
    ASSERT_TRUE(*keyed);
    const TillBrief &b = **keyed;
    // The id was given without hyphens and in upper case, and comes back in the one usual
    // spelling.
    EXPECT_EQ(b.id.hyphenated(), "7d3a1c2e-0000-4000-8000-00000000000b");
    EXPECT_EQ(b.status, TillStatus::force_closed);
    EXPECT_EQ(b.verification, TillVerification::lan);
    EXPECT_TRUE(b.opened_while_another_open);
    EXPECT_TRUE(b.device_code.is_absent() && b.device_id.is_absent() && b.device_label.is_absent());

    // Null is a good answer that means no till, so the read succeeds and only the inner value is
    // empty.
    auto null_brief = till_brief_from_text(" null ");
    ASSERT_TRUE(null_brief);
    EXPECT_FALSE(*null_brief);

    // Three-state members keep null apart from absent; unknown keys are skipped.
    auto nulls = till_brief_from_text(
        brief("device_id", R"(null,"device_code":"T-1","opening_cash":{"a":[1]})"));
    ASSERT_TRUE(nulls) << nulls.error().message();
    // One record shows all three states: device_id is given as null, device_code has a value and
    // device_label is not given. The unknown opening_cash in the same text holds an object with an
    // array and is skipped whole.
    EXPECT_TRUE((*nulls)->device_id.is_null());
    EXPECT_EQ((*nulls)->device_code.get(), "T-1");
    EXPECT_TRUE((*nulls)->device_label.is_absent());

    // All eleven positions in the record's order, with the device members between branch_id and
    // id. An optional member that is not known has to be written as null here, since leaving it
    // out would shift the ones after it.
    auto array = till_brief_from_text(std::string("[\"") + kUuid + R"(",null,null,"Front",")"
                                      + kUuid + R"(","2026-05-01T08:00:00Z",false,"open",")" + kUuid
                                      + R"(","Hana","legacy"])");
    ASSERT_TRUE(array) << array.error().message();
    EXPECT_EQ((*array)->device_label.get(), "Front");
    EXPECT_TRUE((*array)->device_code.is_null());
    EXPECT_EQ((*array)->verification, TillVerification::legacy);
}

TEST(TillBriefForm, RefusesMissingNullMistypedAndRepeatedMembers)
{
    // Values are checked as they are met. With ids "a" and "b" the first bad UUID is reported
    // before the repeat is reached, so the duplicate row needs two good ids. A time without an
    // offset is refused even when the date and the clock time are complete.
    std::vector<Refusal> rows = {
        {brief("teller_name"), "missing field `teller_name`"},
        // Of several missing the first in the record's order is named.
        {R"({"branch_id":")" + std::string(kUuid) + R"("})", "missing field `id`"},
        {brief("status", R"("bogus")"),
         "unknown variant `bogus`, expected one of `open`, `closed`, `force_closed`"},
        {brief("verification", R"("Server")"),
         "expected one of `server`, `lan`, `unverified`, `legacy`"},
        {brief("opened_at", R"("2026-05-01T08:00:00")"), "expected an RFC 3339 date-time"},
        {brief("opened_at", R"("2026-05-01")"), "expected an RFC 3339 date-time"},
        {brief("branch_id", R"("b-1")"), "UUID parsing failed"},
        {brief("device_id", R"("x")"), "UUID parsing failed"},
        {brief("opened_while_another_open", "1"), "expected a boolean"},
        {brief("teller_name", "7"), "expected a string"},
        {brief("status", R"({"open":1})"), "invalid type"},
        {R"({"id":"a","id":"b"})", "UUID parsing failed"},
        {brief("id", std::string("\"") + kUuid + R"(","id":")" + kUuid + "\""),
         "duplicate field `id`"},
        {R"("open")", "expected struct TillBrief"},
        {R"([])", "invalid length 0, expected struct TillBrief with 11 elements"},
    };
    // Each required member gives two rows, one left out and one null, because null does not count
    // as absent here.
    for (const char *required : {"branch_id", "id", "opened_at", "opened_while_another_open",
                                 "status", "teller_id", "teller_name", "verification"}) {
        rows.push_back({brief(required), std::string("missing field `") + required + "`"});
        rows.push_back({brief(required, "null"), "invalid type: null"});
    }
    expect_refusals(till_brief_from_text, rows);
}

// A sound user with `member` taken out, or with its value replaced when `value` is given.
std::string user(const std::string &member = "", const std::string &value = "")
{
    // Just the four required members; branch_id, email, org_id and phone are left out so that the
    // plain call shows them absent.
    const Members members = {
        {"id", std::string("\"") + kUuid + "\""},
        {"is_active", "true"},
        {"name", R"("Mona")"},
        {"role", R"("teller")"},
    };
    return object_text(members, member, value);
}

TEST(UserPublicForm, ReadsKeyedAndArrayFormsKeepingThreeStates)
{
    auto bare = user_public_from_json(user());
    ASSERT_TRUE(bare) << bare.error().message();
    EXPECT_TRUE(bare->branch_id.is_absent() && bare->email.is_absent() && bare->org_id.is_absent()
                && bare->phone.is_absent());
    EXPECT_EQ(bare->role, "teller");

    // The text put in for name brings three more members with it. "Name" with a capital is a
    // different key and is skipped; if case were ignored, it would be refused as a repeat of name.
    auto nulls = user_public_from_json(user("name", R"("M","email":null,"org_id":null,"Name":1)"));
    ASSERT_TRUE(nulls) << nulls.error().message();
    EXPECT_TRUE(nulls->email.is_null());
    EXPECT_TRUE(nulls->org_id.is_null());
    // Null and absent are different values in the comparison too, so two users that differ only in
    // this are not equal.
    EXPECT_NE(*nulls, *bare);

    // Every UUID text form reads as the same id.
    for (const char *id :
         {"\"7D3A1C2E-0000-4000-8000-00000000000A\"", "\"7d3a1c2e00004000800000000000000a\"",
          "\"{7d3a1c2e-0000-4000-8000-00000000000a}\"",
          "\"urn:uuid:7d3a1c2e-0000-4000-8000-00000000000a\""}) {
        auto read = user_public_from_json(user("id", id));
        ASSERT_TRUE(read) << id << ": " << read.error().message();
        EXPECT_EQ(read->id, bare->id) << id;
    }

    // The role is kept as text, from either spelling.
    auto unit = user_public_from_json(user("role", R"({"kitchen":null})"));
    ASSERT_TRUE(unit) << unit.error().message();
    // From the object spelling only the key remains as the role.
    EXPECT_EQ(unit->role, "kitchen");
    // The role is no closed set like the till's status, so a role need not be a variant known to
    // the reader.
    auto later_role = user_public_from_json(user("role", R"("area_lead")"));
    ASSERT_TRUE(later_role);
    EXPECT_EQ(later_role->role, "area_lead");

    // Eight positions: branch_id, email, id, is_active, name, org_id, phone, role. The nulls hold
    // the places of optional members.
    auto array = user_public_from_json(std::string(R"([null,"m@x.test",")") + kUuid
                                       + R"(",false,"Mona",null,null,"waiter"])");
    ASSERT_TRUE(array) << array.error().message();
    EXPECT_TRUE(array->branch_id.is_null());
    EXPECT_EQ(array->email.get(), "m@x.test");
    EXPECT_FALSE(array->is_active);
}

TEST(UserPublicForm, RefusesMissingNullMistypedAndRepeatedMembers)
{
    // The empty array is reported as length 2, not 0: branch_id and email come first and may be
    // missing, so the reader first fails at position 2, the id. In the same way seven values stop
    // at the role. A repeated email is refused even though both values are null, since a null
    // still counts as given.
    std::vector<Refusal> rows = {
        {R"({"id":")" + std::string(kUuid) + R"(","name":"M"})", "missing field `is_active`"},
        {user("name", R"("M","name":"N")"), "duplicate field `name`"},
        {user("name", R"(null,"name":"M")"), "invalid type: null"},
        {user("name") + "", "missing field `name`"},
        {user("is_active", "1"), "expected a boolean"},
        {user("is_active", R"("true")"), "expected a boolean"},
        {user("role", R"({"kitchen":1})"), "invalid type"},
        {user("role", R"({})"), "expected map with a single key"},
        {user("role", "7"), "invalid type"},
        {user("email", R"(null,"email":null)"), "duplicate field `email`"},
        {user("org_id", R"("o-1")"), "UUID parsing failed"},
        {user("phone", "5"), "expected a string"},
        {"null", "expected struct UserPublic"},
        {"[]", "invalid length 2, expected struct UserPublic with 8 elements"},
        {std::string(R"([null,null,")") + kUuid + R"(",true,"Mona"])",
         "invalid length 7, expected struct UserPublic with 8 elements"},
    };
    for (const char *required : {"id", "is_active", "name", "role"}) {
        rows.push_back({user(required), std::string("missing field `") + required + "`"});
        rows.push_back({user(required, "null"), "invalid type: null"});
    }
    expect_refusals(user_public_from_json, rows);
}

TEST(TaxPolicyPublicForm, ReadsBothFormsAndRefusesWhatIsNotAPolicy)
{
    // tax_rate is a whole number here, which also covers an integer given for a floating point
    // member. It must read as 14.0, with no scaling.
    constexpr const char *kPolicy
        = R"({"service_charge_rate":0.12,"service_charge_taxable":true,"tax_inclusive":false,"tax_rate":14})";
    auto keyed = tax_policy_public_from_json(kPolicy);
    ASSERT_TRUE(keyed) << keyed.error().message();
    EXPECT_EQ(keyed->tax_rate, 14.0);
    EXPECT_EQ(tax_policy_public_from_json("[0.12,true,false,14]"), keyed);

    // In the second row two members are missing as well, but the repeat is met while the object is
    // being read, before missing members are looked for.
    std::vector<Refusal> rows = {
        {"[0.12,true,false]", "invalid length 3, expected struct TaxPolicyPublic with 4 elements"},
        {R"({"service_charge_rate":0.1,"tax_rate":0.1,"tax_rate":0.2})", "duplicate field"},
        {"null", "expected struct TaxPolicyPublic"},
    };
    // The policy is one plain string and not a Members table, so the loop below cuts its broken
    // variants out of the text.
    const std::pair<const char *, const char *> mistyped[] = {{"service_charge_rate", R"("0.1")"},
                                                              {"service_charge_taxable", "0"},
                                                              {"tax_inclusive", R"("false")"},
                                                              {"tax_rate", R"("0.14")"}};
    for (const auto &[key, wrong] : mistyped) {
        const std::string sound = kPolicy;
        // Moves to the first character of the value: the key's length plus three for its two
        // quotes and the colon. For tax_rate that is 8 + 3 = 11 characters past the opening quote.
        const auto at = sound.find(std::string("\"") + key + "\":") + std::string(key).size() + 3;
        // The value ends at the next comma or closing brace. This holds as long as no value in the
        // policy contains either character.
        const auto end = sound.find_first_of(",}", at);
        rows.push_back({sound.substr(0, at) + wrong + sound.substr(end), "invalid type"});
        rows.push_back({sound.substr(0, at) + "null" + sound.substr(end), "invalid type: null"});
        // Cuts from the key's opening quote through the separator after its value. For the first
        // three members that separator is a comma and what is left is a sound object.
        std::string missing
            = sound.substr(0, sound.find(std::string("\"") + key + "\":")) + sound.substr(end + 1);
        // For tax_rate, the last member, the separator was the closing brace, so it has to be put
        // back.
        if (missing.back() != '}')
            missing += "}";
        // In that same case the comma of the member before is left hanging, as in `false,}`. It
        // must go, or the text would be refused as bad JSON and not for the missing field.
        if (missing[missing.size() - 2] == ',')
            missing.erase(missing.size() - 2, 1);
        rows.push_back({missing, std::string("missing field `") + key + "`"});
    }
    expect_refusals(tax_policy_public_from_json, rows);
}

TEST(LoginResponseForm, EveryRequiredMemberIsNeededAndOpenTillIsChecked)
{
    const std::string policy
        = R"({"service_charge_rate":0,"service_charge_taxable":false,"tax_inclusive":true,"tax_rate":0.14})";
    // The five required members, in the answer's order. tax_rate appears both here and inside the
    // policy, and the two are read as separate members.
    const Members members = {
        {"currency_code", R"("EGP")"}, {"tax_policy", policy}, {"tax_rate", "0.14"},
        {"token", R"("tk")"},          {"user", user()},
    };
    // Works like the helpers above: an empty value takes the member out, any other value replaces
    // it.
    auto answer = [&](const std::string &member, const std::string &value) {
        return object_text(members, member, value);
    };
    auto sound = login_response_from_json(answer("", ""));
    ASSERT_TRUE(sound) << sound.error().message();
    // An answer without open_till is complete and means that no till is open; the table
    // requirement may be missing too.
    EXPECT_FALSE(sound->open_till);
    EXPECT_FALSE(sound->require_table_for_orders);
    EXPECT_EQ(sound->tax_rate, 0.14);

    // The two optional members are spliced in behind the token. Null for require_table_for_orders
    // is accepted, while "yes" is refused below.
    auto with_till = login_response_from_json(
        answer("token", R"("tk","open_till":)" + brief() + R"(,"require_table_for_orders":null)"));
    ASSERT_TRUE(with_till) << with_till.error().message();
    ASSERT_TRUE(with_till->open_till);
    EXPECT_EQ(with_till->open_till->teller_name, "Hana");

    // Optional does not mean unchecked: once open_till is given, a fault inside it refuses the
    // whole answer. The refusal of a nested record names the inner member, as with is_active of
    // the user.
    std::vector<Refusal> rows = {
        {answer("token", R"("tk","open_till":{"status":"bogus"})"), "unknown variant `bogus`"},
        {answer("token", R"("tk","open_till":)" + brief("teller_name")),
         "missing field `teller_name`"},
        {answer("token", R"("tk","require_table_for_orders":"yes")"), "expected a boolean"},
        {answer("token", R"("tk","token":"tk")"), "duplicate field `token`"},
        {answer("user", user("is_active")), "missing field `is_active`"},
        {answer("", "") + " x", "trailing characters"},
        {"", "EOF while parsing"},
    };
    for (const auto &[key, sound_value] : members) {
        rows.push_back({answer(key, ""), "missing field `" + key + "`"});
        rows.push_back({answer(key, "null"), "invalid type: null"});
        // Only the word "invalid" is common to these refusals. For the texts and the rate an array
        // is the wrong type, but the user and the policy have an array form, so `[true]` is
        // entered and fails on the value inside.
        rows.push_back({answer(key, "[true]"), "invalid"});
    }
    // Of several missing the first in the answer's order is named.
    rows.push_back({R"({"token":"tk"})", "missing field `currency_code`"});
    expect_refusals(login_response_from_json, rows);
}

} // namespace
