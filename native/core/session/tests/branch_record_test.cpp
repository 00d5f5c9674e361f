// The service's branch record read from text: both forms, every required member absent, null
// and mistyped, a repeated key, the two closed sets and the ranges of its integers.
#include "core/session/branch_record.h"

#include "core/testing/record_text.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Quoted for direct use as a JSON value; it serves as both id and org_id, since nothing in these
// cases compares the two.
constexpr const char *kBranchUuid = "\"7d3a1c2e-0000-4000-8000-0000000000b1\"";

// All 26 members in array order, as raw JSON. Some values are chosen for their spelling: longitude
// and tax_rate are whole numbers where a floating point value is kept, and org_receipt_footer is
// null.
const Members kBranch = {{"address", R"("26 July St")"},
                         {"code", R"("ZM")"},
                         {"created_at", R"("2025-01-01T10:00:00+02:00")"},
                         {"geo_radius_meters", "150"},
                         {"id", kBranchUuid},
                         {"is_active", "true"},
                         {"kind", R"("warehouse")"},
                         {"latitude", "30.06"},
                         {"longitude", "31"},
                         {"name", R"("Zamalek")"},
                         {"old_bill_hours", "3"},
                         {"org_id", kBranchUuid},
                         {"org_logo_url", R"("https://l/x.png")"},
                         {"org_receipt_footer", "null"},
                         {"phone", R"("+20 2")"},
                         {"printer_brand", R"("epson")"},
                         {"printer_ip", R"("10.0.0.9")"},
                         {"printer_port", "9100"},
                         {"require_table_for_orders", "false"},
                         {"service_charge_rate", "0.12"},
                         {"service_charge_taxable", "true"},
                         {"standard_float", "150000"},
                         {"tax_inclusive", "false"},
                         {"tax_rate", "0"},
                         {"timezone", R"("Africa/Cairo")"},
                         {"updated_at", R"("2025-01-02 00:00:00 UTC")"}};

TEST(BranchForm, ReadsBothFormsWithEveryMember)
{
    // "branch_plan" is no member of the record, so the keyed form must skip it along with the
    // array nested in it.
    auto keyed = branch_from_json(object_text(kBranch, "branch_plan", R"({"tier":[1]})"));
    ASSERT_TRUE(keyed) << keyed.error().message();
    EXPECT_EQ(keyed->kind, BranchKind::warehouse);
    EXPECT_EQ(fmt_branch_kind(keyed->kind), "warehouse");
    EXPECT_EQ(keyed->printer_brand, PrinterBrand::epson);
    // The offset written in the text is kept, not folded into UTC: +02:00 is 2 * 60 = 120 minutes.
    EXPECT_EQ(keyed->created_at.offset_minutes, 120);
    // A whole number is good enough for a floating point member, so 31 reads as 31.0. The reverse
    // does not hold: old_bill_hours given as 3.0 is refused below.
    EXPECT_EQ(keyed->longitude, 31.0);
    EXPECT_EQ(keyed->tax_rate, 0.0);
    EXPECT_EQ(keyed->standard_float, 150000u);
    EXPECT_FALSE(keyed->org_receipt_footer);
    EXPECT_EQ(branch_from_json(array_text(kBranch)), keyed);
    // Members are found by key, so an object in reverse order gives the same record; only the
    // array form depends on order.
    Members reordered(kBranch.rbegin(), kBranch.rend());
    EXPECT_EQ(branch_from_json(object_text(reordered)), keyed);
    // An optional member of this record has two states, not three: null and absent both give an
    // equal branch.
    EXPECT_EQ(branch_from_json(object_text(kBranch, "phone", "null")),
              branch_from_json(object_text(kBranch, "phone")));
    // A variant may also be written as an object with the variant as its one key and null as the
    // value. With true in place of null it is refused.
    auto unit_kind = branch_from_json(object_text(kBranch, "kind", R"({"branch":null})"));
    ASSERT_TRUE(unit_kind);
    EXPECT_EQ(unit_kind->kind, BranchKind::branch);
    EXPECT_EQ(fmt_branch_kind(BranchKind::branch), "branch");
    auto no_brand = branch_from_json(object_text(kBranch, "printer_brand", "null"));
    ASSERT_TRUE(no_brand);
    EXPECT_FALSE(no_brand->printer_brand);
    // White space around the value is allowed. Null is refused here because a kind has no empty
    // state, whereas printer_brand takes null as none.
    EXPECT_EQ(branch_kind_from_json(R"( "branch" )"), BranchKind::branch);
    EXPECT_FALSE(branch_kind_from_json("null"));
}

TEST(BranchForm, RefusesWhatBreaksItsRules)
{
    // Drops updated_at, the last position, which leaves 25 values for a record of 26.
    Members short_form(kBranch.begin(), kBranch.end() - 1);
    // The variant names are matched by exact case. The integer rows step just past each range: -1
    // and 4294967296 lie on either side of an unsigned 32-bit value, and 2147483648 is one above
    // the signed 32-bit maximum. Numbers and booleans given as strings are not converted.
    std::vector<Refusal> rows = {
        {object_text(kBranch, "name", R"("A","name":"B")"), "duplicate field `name`"},
        {object_text(kBranch, "kind", R"("Warehouse")"),
         "unknown variant `Warehouse`, expected `branch` or `warehouse`"},
        {object_text(kBranch, "kind", R"("store")"), "unknown variant `store`"},
        {object_text(kBranch, "kind", R"({"branch":true})"), "invalid type"},
        {object_text(kBranch, "printer_brand", R"("zebra")"),
         "unknown variant `zebra`, expected `star` or `epson`"},
        {object_text(kBranch, "old_bill_hours", "-1"), "invalid value"},
        {object_text(kBranch, "old_bill_hours", "4294967296"), "invalid value"},
        {object_text(kBranch, "old_bill_hours", "3.0"), "invalid type: floating point"},
        {object_text(kBranch, "standard_float", "-100"), "invalid value"},
        {object_text(kBranch, "printer_port", "2147483648"), "invalid value"},
        {object_text(kBranch, "printer_port", R"("9100")"), "invalid type: string"},
        {object_text(kBranch, "is_active", "1"), "expected a boolean"},
        {object_text(kBranch, "is_active", R"("true")"), "expected a boolean"},
        {object_text(kBranch, "created_at", R"("2025-01-01")"), "expected an RFC 3339 date-time"},
        {object_text(kBranch, "org_id", R"("o-1")"), "UUID parsing failed"},
        {object_text(kBranch, "tax_rate", R"("0.14")"), "invalid type: string"},
        {array_text(short_form), "invalid length 25, expected struct Branch with 26 elements"},
        {R"("branch")", "expected struct Branch"},
    };
    add_required_refusals(rows, kBranch,
                          {"created_at", "id", "is_active", "kind", "name", "old_bill_hours",
                           "org_id", "timezone", "updated_at"});
    // Of several missing the first in the record's order is named.
    Members without;
    // Four required members are taken out together, so the refusal has to choose which one to
    // name.
    for (const auto &member : kBranch)
        if (member.first != "id" && member.first != "updated_at" && member.first != "created_at"
            && member.first != "kind")
            without.push_back(member);
    // created_at stands before id, kind and updated_at in the record's order, so it is the one
    // reported.
    rows.push_back({object_text(without), "missing field `created_at`"});
    without.push_back({"created_at", R"("2025-01-01T00:00:00Z")"});
    // Both are appended at the end of the object, out of their usual place. With id and updated_at
    // still missing, id is named next, which shows that the record's order decides and not the
    // order of the text.
    without.push_back({"kind", R"("branch")"});
    rows.push_back({object_text(without), "missing field `id`"});
    expect_refusals(branch_from_json, rows);
}

} // namespace
