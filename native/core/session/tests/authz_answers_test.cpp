// The permission and authorisation answers read as records: the permission item, the limits and
// their map, the order number range, the two answers in their object and array forms, and the
// grants the session keeps of them.
#include "core/session/authz_answers.h"

#include "core/testing/record_text.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// The JSON quotes are part of the constant, so it can stand as a raw member value wherever a table
// or a text is built.
constexpr const char *kUserUuid = "\"7d3a1c2e-0000-4000-8000-00000000000a\"";

// The values are raw JSON text. The order matters: array_text drops the keys and writes the values
// by position, so these lines must stay in the record's own order of action, granted, resource.
const Members kItem = {{"action", R"("delete")"}, {"granted", "true"}, {"resource", R"("orders")"}};

TEST(UserPermissionItemForm, ReadsTheListAndRefusesWhatIsNoItem)
{
    // The list mixes keyed and positional items on purpose: the form is chosen for each item, not
    // once for the whole list.
    auto items = user_permission_items_from_json("[" + object_text(kItem) + "," + array_text(kItem)
                                                 + "," + object_text(kItem) + "]");
    ASSERT_TRUE(items) << items.error().message();
    ASSERT_EQ(items->size(), 3u); // repeats are all kept
    EXPECT_EQ((*items)[0], (*items)[1]);
    // PermissionEntry is built as resource, action, granted, while the item's array form runs
    // action, granted, resource. The conversion therefore has to go by name; copying by position
    // would put "delete" in resource.
    EXPECT_EQ(permission_entries_of(*items)[0], (PermissionEntry{"orders", "delete", true}));
    auto empty = user_permission_items_from_json("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // Each row pairs a text with words its refusal must carry. The last row splices a second key
    // into the value: replacing action with `"a","action":"b"` yields an object that holds action
    // twice.
    std::vector<Refusal> rows = {
        {"null", "invalid type: null, expected a sequence"},
        {"[null]", "expected struct UserPermissionItem"},
        {"[[]]", "invalid length 0, expected struct UserPermissionItem with 3 elements"},
        {"[" + object_text(kItem, "granted", "1") + "]", "expected a boolean"},
        {"[" + object_text(kItem, "action", R"("a","action":"b")") + "]",
         "duplicate field `action`"},
    };
    // A null is not taken for an absent member: leaving a key out and giving it as null are both
    // refused, each with its own message.
    for (const char *key : {"action", "granted", "resource"}) {
        rows.push_back(
            {"[" + object_text(kItem, key) + "]", std::string("missing field `") + key + "`"});
        rows.push_back({"[" + object_text(kItem, key, "null") + "]", "invalid type: null"});
    }
    expect_refusals(user_permission_items_from_json, rows);
}

TEST(LimitsViewForm, ThreeStatesAndTheMapsRules)
{
    // The key "a" comes twice and is accepted, since these are map keys and not record members.
    // The later object replaces the earlier one whole, so max_amount 5 is gone and not merged. "m"
    // uses the array form with two positions filled, max_age_minutes and then max_amount; the
    // positions left out read as absent.
    auto map = limits_map_from_json(
        R"({"z":{},"a":{"own":null,"max_amount":5},"a":{"max_percent":1500},"m":[1,null]})");
    ASSERT_TRUE(map) << map.error().message();
    ASSERT_EQ(map->size(), 3u);
    // The map iterates in key order, so "a" comes first although the text opens with "z".
    EXPECT_EQ(map->begin()->first, "a");
    EXPECT_EQ(map->at("a").max_percent.get(), 1500); // the later value
    EXPECT_TRUE(map->at("a").max_amount.is_absent());
    EXPECT_EQ(map->at("m").max_age_minutes.get(), 1);
    EXPECT_TRUE(map->at("m").max_amount.is_null());
    EXPECT_EQ(map->at("z"), LimitsView{});
    // For a member of the limits null is a state of its own, kept apart from absent; the limits
    // object itself may not be null, as a row below shows.
    auto own_null = limits_map_from_json(R"({"a":{"own":null}})");
    ASSERT_TRUE(own_null);
    EXPECT_TRUE(own_null->at("a").own.is_null());
    EXPECT_TRUE(limits_map_from_json("{}")->empty());

    // 9223372036854775808 is one more than the largest signed 64-bit integer, so it is refused and
    // does not wrap. A repeated key inside one limits object is an error, unlike a repeated key of
    // the map around it, and the map itself has no array form.
    expect_refusals(limits_map_from_json,
                    {
                        {R"({"a":{"max_amount":1.5}})", "invalid type: floating point"},
                        {R"({"a":{"max_percent":9223372036854775808}})", "invalid value"},
                        {R"({"a":{"own":"true"}})", "expected a boolean"},
                        {R"({"a":null})", "expected struct LimitsView"},
                        {R"({"a":{"own":true,"own":true}})", "duplicate field `own`"},
                        {"null", "invalid type: null"},
                        {"[]", "invalid type: sequence"},
                    });
}

TEST(OrderNumberRangeForm, EveryMemberOptionalAndThreeState)
{
    // Comparing the result with a plain value also checks that the read succeeded, because a
    // refusal equals no value. The empty array passes for the same reason as the empty object: no
    // position is required.
    EXPECT_EQ(order_number_range_from_json("{}"), OrderNumberRange{});
    EXPECT_EQ(order_number_range_from_json("[]"), OrderNumberRange{});
    // 2147483647 is the largest signed 32-bit integer and must still be read; the first refusal
    // below is that number plus one. 12.0 is refused although it is whole, because the spelling
    // with a fraction makes it a floating point number.
    auto range
        = order_number_range_from_json(R"({"device_code":null,"first":1,"last":2147483647})");
    ASSERT_TRUE(range);
    EXPECT_TRUE(range->device_code.is_null());
    EXPECT_EQ(range->last.get(), 2147483647);
    expect_refusals(order_number_range_from_json,
                    {
                        {R"({"first":2147483648})", "invalid value"},
                        {R"({"first":12.0})", "invalid type: floating point"},
                        {R"({"last":1,"last":2})", "duplicate field `last`"},
                        {"null", "expected struct OrderNumberRange"},
                    });
}

// Eleven raw JSON values in the order of the array form. spec_version sits at the top of the
// unsigned 32-bit range, so the sound record also proves that the upper bound is included.
const Members kAuthz = {{"ask_manager", R"(["orders.void"])"},
                        {"branch_id", kUserUuid},
                        {"capabilities", R"(["orders.read","orders.void"])"},
                        {"epoch", "7"},
                        {"everywhere", R"(["orders.read"])"},
                        {"limits", R"({"orders.void":{"max_age_minutes":30,"own":false}})"},
                        {"owner", "false"},
                        {"platform", "false"},
                        {"role_kinds", R"(["area_lead"])"},
                        {"spec_version", "4294967295"},
                        {"user_id", kUserUuid}};

TEST(MyAuthzForm, ReadsBothFormsAndGivesTheGrants)
{
    // "extra" is not in the table, so this adds an unknown member with a nested object, which has
    // to be skipped whole for the members to read correctly.
    auto keyed = my_authz_from_json(object_text(kAuthz, "extra", R"({"deep":{}})"));
    ASSERT_TRUE(keyed) << keyed.error().message();
    EXPECT_EQ(keyed->role_kinds, std::vector<std::string>{"area_lead"});
    // Equality with the array form, which has no extra member, shows that the skipped key leaves
    // no trace in the record.
    EXPECT_EQ(my_authz_from_json(array_text(kAuthz)), keyed);
    const auto grants = authz_grants_of(*keyed);
    EXPECT_EQ(grants.capabilities, (std::vector<std::string>{"orders.read", "orders.void"}));
    EXPECT_EQ(grants.ask_manager, std::vector<std::string>{"orders.void"});
    // Limits is filled by position: the 30 is max_age_minutes and the false is own. The three
    // limits the answer left out must come through as empty, not as zero.
    EXPECT_EQ(grants.limits.at("orders.void"), (velto::authz::Limits{{}, {}, {}, 30, false}));

    // These two may be absent or null. They are the members missing from the list of required ones
    // further down.
    for (const char *optional : {"branch_id", "everywhere"}) {
        EXPECT_TRUE(my_authz_from_json(object_text(kAuthz, optional))) << optional;
        EXPECT_TRUE(my_authz_from_json(object_text(kAuthz, optional, "null"))) << optional;
    }

    // Drops user_id, the last position. Every position before it is filled, so the reader gets
    // through ten and reports that length.
    Members ten(kAuthz.begin(), kAuthz.end() - 1);
    std::vector<Refusal> rows = {
        {object_text(kAuthz, "spec_version", "-1"), "invalid value"},
        {object_text(kAuthz, "spec_version", "4294967296"), "invalid value"},
        {object_text(kAuthz, "epoch", "1.5"), "invalid type: floating point"},
        {object_text(kAuthz, "capabilities", R"(["a",1])"), "expected a string"},
        {object_text(kAuthz, "owner", R"(1)"), "expected a boolean"},
        {object_text(kAuthz, "epoch", R"(1,"epoch":1)"), "duplicate field `epoch`"},
        {array_text(ten), "invalid length 10, expected struct MyAuthz with 11 elements"},
        {"null", "expected struct MyAuthz"},
    };
    // The nine members that have to be present. Together with the two optional ones above they
    // make up the eleven, so a new member of the record belongs in one of the two lists.
    add_required_refusals(rows, kAuthz,
                          {"ask_manager", "capabilities", "epoch", "limits", "owner", "platform",
                           "role_kinds", "spec_version", "user_id"});
    expect_refusals(my_authz_from_json, rows);
}

TEST(AuthPermissionsResponseForm, OneMemberInEitherForm)
{
    auto keyed = auth_permissions_response_from_json(R"({"permissions":[],"other":{"a":1}})");
    ASSERT_TRUE(keyed);
    EXPECT_TRUE(keyed->permissions.empty());
    // The outer array is the record and the inner one its single member, the empty list. With "[]"
    // that member is missing, hence length 0 below, and with "[[],[]]" there is one value too
    // many.
    EXPECT_EQ(auth_permissions_response_from_json("[[]]"), keyed);
    expect_refusals(auth_permissions_response_from_json,
                    {
                        {R"({"permissions":null})", "invalid type: null"},
                        {R"({})", "missing field `permissions`"},
                        {R"({"permissions":[],"permissions":[]})", "duplicate field `permissions`"},
                        {"[]", "invalid length 0"},
                        {"[[],[]]", "trailing"},
                    });
}

} // namespace
