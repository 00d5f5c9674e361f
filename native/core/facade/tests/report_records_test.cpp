// The service's report answers read as records: the branch sales report with its three kinds of
// rows, the branch comparison and the time series, each in its object and array forms, with its
// required members absent, null and mistyped, a repeated key and the records' own edge cases.
#include "core/facade/report_records.h"

#include "core/testing/record_text.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// The quotes belong to the value, because members hold raw JSON text that is pasted into the
// document as it stands.
constexpr const char *kUuid = "\"7d3a1c2e-0000-4000-8000-00000000000a\"";

// Members stand in the order in which the array form lists its values, here name, translations,
// id, quantity, revenue. Moving or inserting a row changes what array_text produces, even though
// the object form would still read.
const Members kItem = {{"item_name", R"("Latte")"},
                       {"item_name_translations", R"({"ar":"لاتيه"})"},
                       {"menu_item_id", kUuid},
                       {"quantity_sold", "4"},
                       {"revenue", "400"}};

// Holds one nested item, so reading a category also reads an item. The null translations are a
// legal value here, while leaving the member out is refused further down.
const Members kCategory = {{"category_id", kUuid},
                           {"category_name", R"("Drinks")"},
                           {"category_name_translations", "null"},
                           {"item_count", "1"},
                           {"items", "[" + object_text(kItem) + "]"},
                           {"quantity_sold", "5"},
                           {"revenue", "490"}};

const Members kMode = {{"orders", "3"}, {"revenue", "900"}, {"service_mode", R"("drive_in")"}};

// All 23 members in the record's order, which the length check in the refusal test counts on. The
// two dates differ in form on purpose: one carries a numeric offset, the other a space and the
// word UTC.
const Members kReport = {{"branch_id", kUuid},
                         {"branch_name", R"("Zamalek")"},
                         {"by_category", "[" + object_text(kCategory) + "]"},
                         {"by_service_mode", "[" + object_text(kMode) + "]"},
                         {"cash_tips", "5"},
                         {"from", R"("2025-03-01T00:00:00+02:00")"},
                         {"gross_sales", "1300"},
                         {"refunded_amount", "0"},
                         {"revenue_by_method", R"({"cash":1000})"},
                         {"service_charge_waived_amount", "0"},
                         {"service_charge_waived_count", "0"},
                         {"subtotal", "900"},
                         {"to", R"("2025-03-02 00:00:00 UTC")"},
                         {"top_items", "[" + object_text(kItem) + "]"},
                         {"total_delivery_fees", "0"},
                         {"total_discount", "10"},
                         {"total_line_items", "5"},
                         {"total_orders", "3"},
                         {"total_revenue", "1262"},
                         {"total_service_charge", "0"},
                         {"total_tax", "126"},
                         {"total_tips", "7"},
                         {"voided_orders", "1"}};

// Members that may be neither absent nor null. revenue_by_method is not among them, since null is
// accepted for it; its absence is checked on its own in the refusal test.
const std::vector<std::string> kReportRequired
    = {"branch_id",      "branch_name",  "by_category",   "subtotal",  "top_items",
       "total_discount", "total_orders", "total_revenue", "total_tax", "voided_orders"};

// The full object is read once into keyed, which then serves as the yardstick: the array form and
// the reordered object must give an equal record. After that, one member at a time is dropped or
// replaced to show which variations are still accepted.
TEST(BranchSalesReportForm, ReadsBothFormsWithEveryMember)
{
    auto keyed = branch_sales_report_from_json(object_text(kReport));
    ASSERT_TRUE(keyed) << keyed.error().message();
    EXPECT_EQ(keyed->total_tips, 7);
    EXPECT_EQ(keyed->gross_sales, 1300);
    // An offset of +02:00 is kept as 2 * 60 = 120 minutes, and the UTC spelling as 0, so the
    // offset of the text survives the reading.
    EXPECT_EQ(keyed->from->offset_minutes, 120);
    EXPECT_EQ(keyed->to->offset_minutes, 0);
    ASSERT_EQ(keyed->by_category.size(), 1u);
    EXPECT_EQ(keyed->by_category[0].items.size(), 1u);
    EXPECT_TRUE(keyed->by_category[0].category_name_translations.is_null());
    EXPECT_EQ((*keyed->by_service_mode)[0].service_mode, "drive_in");
    EXPECT_EQ(keyed->top_items[0].menu_item_id.hyphenated(),
              "7d3a1c2e-0000-4000-8000-00000000000a");
    EXPECT_EQ(branch_sales_report_from_json(array_text(kReport)), keyed);

    // Object members are matched by name, so reversed order changes nothing. The extra
    // avg_order_value is unknown to this record and is skipped whole, including its nested array.
    Members reordered(kReport.rbegin(), kReport.rend());
    reordered.push_back({"avg_order_value", R"({"deep":[1]})"});
    EXPECT_EQ(branch_sales_report_from_json(object_text(reordered)), keyed);

    // Optional members: absent and null give the same record.
    auto absent = branch_sales_report_from_json(object_text(kReport, "total_tips"));
    auto null_tips = branch_sales_report_from_json(object_text(kReport, "total_tips", "null"));
    ASSERT_TRUE(absent && null_tips);
    EXPECT_FALSE(absent->total_tips);
    EXPECT_EQ(absent, null_tips);
    // Null reads as an empty value here, but unlike total_tips this member may not be left out.
    auto no_methods
        = branch_sales_report_from_json(object_text(kReport, "revenue_by_method", "null"));
    ASSERT_TRUE(no_methods);
    EXPECT_FALSE(no_methods->revenue_by_method);
    auto no_modes = branch_sales_report_from_json(object_text(kReport, "by_service_mode", "null"));
    ASSERT_TRUE(no_modes);
    EXPECT_FALSE(no_modes->by_service_mode);
    auto negative = branch_sales_report_from_json(object_text(kReport, "subtotal", "-5"));
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->subtotal, -5);
    // The urn prefix and capital letters are another spelling of the same UUID, so the parsed
    // value equals the one read from the plain lower-case text.
    auto urn = branch_sales_report_from_json(
        object_text(kReport, "branch_id", R"("urn:uuid:7D3A1C2E-0000-4000-8000-00000000000A")"));
    ASSERT_TRUE(urn);
    EXPECT_EQ(urn->branch_id, keyed->branch_id);
    auto empty_items = branch_sales_report_from_json(object_text(kReport, "top_items", "[]"));
    ASSERT_TRUE(empty_items);
    EXPECT_TRUE(empty_items->top_items.empty());
}

// Each row pairs a document with the text expected in its error. The rows cover duplicates, wrong
// types, malformed ids and dates, a short array and text after the end of the document.
TEST(BranchSalesReportForm, RefusesWhatBreaksItsRules)
{
    // Without its last value, voided_orders, the array has 22 of 23 elements. That member is
    // required, so the array cannot be completed and the message gives the length found.
    Members short_array(kReport.begin(), kReport.end() - 1);
    // Replacement text is inserted unquoted and unchecked, which lets the first row smuggle in a
    // second member: 126,"total_tax":126 yields total_tax twice. For subtotal, 100.0 is refused
    // although it is a whole number, and 9223372036854775808 is one more than a signed 64-bit
    // integer can hold.
    std::vector<Refusal> rows = {
        {object_text(kReport, "total_tax", R"(126,"total_tax":126)"),
         "duplicate field `total_tax`"},
        {object_text(kReport, "subtotal", "12.5"), "invalid type: floating point"},
        {object_text(kReport, "subtotal", "100.0"), "invalid type: floating point"},
        {object_text(kReport, "subtotal", R"("900")"), "invalid type: string"},
        {object_text(kReport, "subtotal", "9223372036854775808"), "invalid value"},
        {object_text(kReport, "gross_sales", "1.5"), "invalid type: floating point"},
        {object_text(kReport, "branch_id", R"("b1")"), "UUID parsing failed"},
        {object_text(kReport, "branch_id", "7"), "expected a formatted UUID string"},
        {object_text(kReport, "from", R"("2025-03-01")"), "expected an RFC 3339 date-time"},
        {object_text(kReport, "to", R"("2025-03-01T00:00:00")"), "expected an RFC 3339 date-time"},
        {object_text(kReport, "by_category", R"(["x"])"), "expected struct CategorySales"},
        {object_text(kReport, "by_service_mode", "{}"), "expected a sequence"},
        {array_text(short_array),
         "invalid length 22, expected struct BranchSalesReport with 23 elements"},
        {"null", "expected struct BranchSalesReport"},
        {object_text(kReport) + "[]", "trailing characters"},
    };
    add_required_refusals(rows, kReport, kReportRequired);
    // Present it must be, though null is allowed.
    rows.push_back(
        {object_text(kReport, "revenue_by_method"), "missing field `revenue_by_method`"});
    // Of several missing the first in the record's order is named.
    Members without_two;
    // Drops the first and the last member of the record, so the two candidates for the message lie
    // as far apart as possible.
    for (const auto &member : kReport)
        if (member.first != "branch_id" && member.first != "voided_orders")
            without_two.push_back(member);
    rows.push_back({object_text(without_two), "missing field `branch_id`"});
    expect_refusals(branch_sales_report_from_json, rows);
}

TEST(SalesRowsForm, EachRowReadsAndRefusesByItsRules)
{
    // The same item in three forms: an object given a category_id, which an item does not keep,
    // the bare array, and an object whose translations are null. The first two must come out
    // equal.
    auto items = item_sales_from_json("[" + object_text(kItem, "category_id", kUuid) + ","
                                      + array_text(kItem) + ","
                                      + object_text(kItem, "item_name_translations", "null") + "]");
    ASSERT_TRUE(items) << items.error().message();
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[0], (*items)[1]);
    EXPECT_TRUE((*items)[2].item_name_translations.is_null());

    // category_id has three states that must stay distinct: left out, given as null, and given
    // with a value. The first three rows produce them in that order; the fourth has an empty item
    // list and the fifth is the array form of the third.
    auto categories = category_sales_from_json(
        "[" + object_text(kCategory, "category_id") + ","
        + object_text(kCategory, "category_id", "null") + "," + object_text(kCategory) + ","
        + object_text(kCategory, "items", "[]") + "," + array_text(kCategory) + "]");
    ASSERT_TRUE(categories) << categories.error().message();
    EXPECT_TRUE((*categories)[0].category_id.is_absent());
    EXPECT_TRUE((*categories)[1].category_id.is_null());
    EXPECT_TRUE((*categories)[2].category_id.has_value());
    EXPECT_TRUE((*categories)[3].items.empty());
    EXPECT_EQ((*categories)[4], (*categories)[2]);

    // A null answer is a success without a value for this list, whereas the item list refuses null
    // in the rows below.
    auto modes = service_mode_sales_from_json("null");
    ASSERT_TRUE(modes);
    EXPECT_FALSE(*modes);

    // The short row stops after quantity_sold, so revenue, the fifth element, has no value. The
    // translations are null in it, which is legal and so not the cause of the refusal.
    std::vector<Refusal> item_rows = {
        {"[[\"Latte\",null," + std::string(kUuid) + ",4]]",
         "invalid length 4, expected struct ItemSales with 5 elements"},
        {"[null]", "expected struct ItemSales"},
        {"null", "expected a sequence"},
    };
    for (const auto &key :
         {"item_name", "item_name_translations", "menu_item_id", "quantity_sold", "revenue"})
        item_rows.push_back(
            {"[" + object_text(kItem, key) + "]", std::string("missing field `") + key + "`"});
    expect_refusals(item_sales_from_json, item_rows);

    std::vector<Refusal> category_rows = {
        {"[" + object_text(kCategory, "items", "null") + "]", "invalid type: null"},
        {"[" + object_text(kCategory, "category_id", R"("c1")") + "]", "UUID parsing failed"},
        {"[" + object_text(kCategory, "category_name", "5") + "]", "expected a string"},
        {R"(["x"])", "expected struct CategorySales"},
    };
    // category_id is left out of this loop because its absence is one of the accepted states read
    // above.
    for (const auto &key :
         {"category_name_translations", "item_count", "items", "quantity_sold", "revenue"})
        category_rows.push_back(
            {"[" + object_text(kCategory, key) + "]", std::string("missing field `") + key + "`"});
    expect_refusals(category_sales_from_json, category_rows);

    // 3.0 is refused for a count in the same way as 12.5 would be: the written form decides, not
    // whether the value is whole.
    std::vector<Refusal> mode_rows = {
        {"[" + object_text(kMode, "orders", "3.0") + "]", "invalid type: floating point"},
        {R"([[3,900]])", "invalid length 2, expected struct ServiceModeSales with 3 elements"},
    };
    for (const auto &key : {"orders", "revenue", "service_mode"})
        mode_rows.push_back(
            {"[" + object_text(kMode, key) + "]", std::string("missing field `") + key + "`"});
    expect_refusals(service_mode_sales_from_json, mode_rows);
}

// Twelve members in array order, ending with the required voided_orders, so cutting the last one
// gives an array that must fail.
const Members kBranch = {{"avg_order_value", "420"},
                         {"branch_id", kUuid},
                         {"branch_name", R"("A")"},
                         {"cash_tips", "1"},
                         {"gross_sales", "1300"},
                         {"refunded_amount", "0"},
                         {"revenue_by_method", R"({"cash":1500})"},
                         {"total_orders", "3"},
                         {"total_revenue", "1262"},
                         {"total_tips", "2"},
                         {"void_rate_pct", "7"},
                         {"voided_orders", "1"}};

TEST(OrgComparisonReportForm, ReadsBothFormsAndRefusesWhatBreaksItsRules)
{
    const std::string row = object_text(kBranch);
    // The second branch lacks cash_tips, an optional member, so one document shows a branch with
    // and a branch without it.
    const Members report = {{"branches", "[" + row + "," + object_text(kBranch, "cash_tips") + "]"},
                            {"from", "null"},
                            {"org_id", kUuid},
                            {"to", R"("2025-03-02T00:00:00Z")"}};
    auto keyed = org_comparison_report_from_json(object_text(report));
    ASSERT_TRUE(keyed) << keyed.error().message();
    ASSERT_EQ(keyed->branches.size(), 2u);
    // The text holds the integer 7, yet the rate reads as the floating-point 7.0. The reverse is
    // not allowed: avg_order_value refuses 100.0 in the rows below.
    EXPECT_EQ(keyed->branches[0].void_rate_pct, 7.0);
    EXPECT_EQ(*keyed->branches[0].revenue_by_method, json::parse(R"({"cash":1500})"));
    EXPECT_FALSE(keyed->branches[1].cash_tips);
    // Leaving out from gives the same record as the null in the original text.
    EXPECT_EQ(org_comparison_report_from_json(object_text(report, "from")), keyed);
    // An array may stop early when what remains is optional: branches, from and org_id are given,
    // and the missing fourth element leaves to empty.
    auto three
        = org_comparison_report_from_json("[[" + array_text(kBranch) + "],null," + kUuid + "]");
    ASSERT_TRUE(three) << three.error().message();
    EXPECT_FALSE(three->to);
    EXPECT_EQ(three->branches[0], keyed->branches[0]);

    // The second row lacks both branches and org_id, and the error names branches, which comes
    // first in the record. The array row holds a lone empty branch list, so it reports length 1.
    // The nested rows show that a fault inside one branch refuses the whole report.
    std::vector<Refusal> rows = {
        {object_text(report, "org_id"), "missing field `org_id`"},
        {R"({"from":null})", "missing field `branches`"},
        {object_text(report, "branches", "null"), "invalid type: null"},
        {"[[]]", "invalid length 1, expected struct OrgComparisonReport with 4 elements"},
        {object_text(report, "branches",
                     "[" + object_text(kBranch, "cash_tips", R"(1,"cash_tips":1)") + "]"),
         "duplicate field `cash_tips`"},
        {object_text(report, "branches", "[" + object_text(kBranch, "void_rate_pct", "null") + "]"),
         "invalid type: null"},
        {object_text(report, "branches",
                     "[" + object_text(kBranch, "avg_order_value", "100.0") + "]"),
         "invalid type: floating point"},
        {object_text(report, "branches", R"(["row"])"), "expected struct BranchComparison"},
    };
    expect_refusals(org_comparison_report_from_json, rows);

    // Cuts voided_orders, leaving 11 of the 12 elements.
    Members eleven(kBranch.begin(), kBranch.end() - 1);
    std::vector<Refusal> branch_rows = {
        {"[" + array_text(eleven) + "]",
         "invalid length 11, expected struct BranchComparison with 12 elements"},
        {"null", "expected a sequence"},
    };
    // Members that each branch must carry. cash_tips is not listed, as the second branch above
    // reads without it.
    for (const auto &key : {"avg_order_value", "branch_id", "branch_name", "revenue_by_method",
                            "total_orders", "total_revenue", "void_rate_pct", "voided_orders"})
        branch_rows.push_back(
            {"[" + object_text(kBranch, key) + "]", std::string("missing field `") + key + "`"});
    expect_refusals(branch_comparison_from_json, branch_rows);
}

// Ten members in array order. The period is a bare date, a form that the sales report refuses for
// its from member.
const Members kPoint = {{"addons", "0"},
                        {"discount", "10"},
                        {"line_items", "5"},
                        {"orders", "3"},
                        {"period", R"("2025-03-01")"},
                        {"refunded", "0"},
                        {"revenue", "1262"},
                        {"revenue_by_method", R"({"cash":1262})"},
                        {"tax", "126"},
                        {"voided", "1"}};

TEST(TimeseriesPointForm, ReadsBothFormsAndOneBadPointFailsTheAnswer)
{
    // Object and array forms of one point come first and must be equal. The third point leaves out
    // refunded and the fourth gives null for revenue_by_method; both read as empty values.
    auto points = timeseries_from_json("[" + object_text(kPoint) + "," + array_text(kPoint) + ","
                                       + object_text(kPoint, "refunded") + ","
                                       + object_text(kPoint, "revenue_by_method", "null") + "]");
    ASSERT_TRUE(points) << points.error().message();
    ASSERT_EQ(points->size(), 4u);
    EXPECT_EQ((*points)[0], (*points)[1]);
    EXPECT_FALSE((*points)[2].refunded);
    EXPECT_FALSE((*points)[3].revenue_by_method);
    // Blank space around the document is accepted, and an empty series is a success with no
    // points, not an error.
    auto empty = timeseries_from_json(" [] ");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // The missing tenth value is voided, which is required, so nine elements are refused.
    Members nine(kPoint.begin(), kPoint.end() - 1);
    // The row with a bare object shows that a single point is not taken as a list of one; the
    // answer must be an array.
    std::vector<Refusal> rows = {
        {"[" + object_text(kPoint, "orders", "12.0") + "]", "invalid type: floating point"},
        {"[" + array_text(nine) + "]",
         "invalid length 9, expected struct TimeseriesPoint with 10 elements"},
        {object_text(kPoint), "expected a sequence"},
        {"null", "expected a sequence"},
        {"[" + object_text(kPoint, "tax", R"(1,"tax":1)") + "]", "duplicate field `tax`"},
    };
    // refunded is absent from the list because it may be left out. revenue_by_method is in it
    // although null is accepted, since the member itself must be there.
    for (const auto &key : {"addons", "discount", "line_items", "orders", "period", "revenue",
                            "revenue_by_method", "tax", "voided"})
        rows.push_back(
            {"[" + object_text(kPoint, key) + "]", std::string("missing field `") + key + "`"});
    expect_refusals(timeseries_from_json, rows);
}

} // namespace
