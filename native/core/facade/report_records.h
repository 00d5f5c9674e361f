// The service's sales report answers as records: the branch's sales report with its three
// breakdowns, the organisation's branch comparison and the sales time series, each read by the
// record layer straight from the answer's text (unknown keys skipped, a repeated key refused,
// required and optional members kept apart, the array forms read). Amounts are piastres. Plain
// values; any thread.
#pragma once

#include "core/error.h"

#include "base/json_record.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// Members of every record below in the byte order of their keys (the order of the array form).
struct ItemSales
{
    // The name shown when the translations hold no usable text for the current locale.
    std::string item_name;
    boost::json::value item_name_translations; // as sent; null kept as null
    base::Uuid menu_item_id;
    int64_t quantity_sold = 0;
    int64_t revenue = 0;
    friend bool operator==(const ItemSales &, const ItemSales &) = default;
};

// One category's figures with its items nested inside. The summary takes the category's own
// quantity and revenue and does not add up the items.
struct CategorySales
{
    base::json::Presence<base::Uuid> category_id;
    // Read through get() as an optional; a category without a name falls back to an empty text in
    // the summary.
    base::json::Presence<std::string> category_name;
    boost::json::value category_name_translations;
    int64_t item_count = 0;
    std::vector<ItemSales> items;
    int64_t quantity_sold = 0;
    int64_t revenue = 0;
    friend bool operator==(const CategorySales &, const CategorySales &) = default;
};

struct ServiceModeSales
{
    int64_t orders = 0;
    int64_t revenue = 0;
    std::string service_mode; // any text
    friend bool operator==(const ServiceModeSales &, const ServiceModeSales &) = default;
};

// The whole answer for one branch. Plain members must be sent, while optional ones may be none and
// must be tested before use. The summary takes the names, times, lists and plain totals from here;
// tips, delivery fees, service charges and refunds stay in the record only.
struct BranchSalesReport
{
    base::Uuid branch_id;
    std::string branch_name;
    std::vector<CategorySales> by_category;
    // None is kept apart from an empty list: none means the answer gave no breakdown, an empty
    // list means it gave one without rows.
    std::optional<std::vector<ServiceModeSales>> by_service_mode;
    std::optional<int64_t> cash_tips;
    // Holds the offset it was sent with; the summary rewrites it in UTC.
    std::optional<base::DateTime> from;
    std::optional<int64_t> gross_sales;
    std::optional<int64_t> refunded_amount;
    // Left as raw JSON because its keys are the payment methods' names, not fixed members, and its
    // amounts may come as numbers or as text. method_amount turns each one into an integer.
    std::optional<boost::json::value> revenue_by_method; // must be present; null gives none
    std::optional<int64_t> service_charge_waived_amount;
    std::optional<int64_t> service_charge_waived_count;
    int64_t subtotal = 0;
    std::optional<base::DateTime> to;
    // The branch request asks for at most 10 of these.
    std::vector<ItemSales> top_items;
    std::optional<int64_t> total_delivery_fees;
    int64_t total_discount = 0;
    std::optional<int64_t> total_line_items;
    int64_t total_orders = 0;
    int64_t total_revenue = 0;
    std::optional<int64_t> total_service_charge;
    int64_t total_tax = 0;
    std::optional<int64_t> total_tips;
    int64_t voided_orders = 0;
    friend bool operator==(const BranchSalesReport &, const BranchSalesReport &) = default;
};

// One branch's headline figures inside the organisation's comparison. It has no subtotal, discount
// or tax, so a summary made from these rows leaves those three at 0.
struct BranchComparison
{
    int64_t avg_order_value = 0;
    base::Uuid branch_id;
    std::string branch_name;
    std::optional<int64_t> cash_tips;
    std::optional<int64_t> gross_sales;
    std::optional<int64_t> refunded_amount;
    std::optional<boost::json::value> revenue_by_method; // must be present; null gives none
    int64_t total_orders = 0;
    int64_t total_revenue = 0;
    std::optional<int64_t> total_tips;
    // The one floating-point member of these records, so the record's == compares it exactly,
    // without a tolerance.
    double void_rate_pct = 0;
    int64_t voided_orders = 0;
    friend bool operator==(const BranchComparison &, const BranchComparison &) = default;
};

// Carries no totals of its own: the organisation's orders, voids and revenue are obtained by
// adding up the branches.
struct OrgComparisonReport
{
    std::vector<BranchComparison> branches;
    std::optional<base::DateTime> from;
    base::Uuid org_id;
    std::optional<base::DateTime> to;
    friend bool operator==(const OrgComparisonReport &, const OrgComparisonReport &) = default;
};

// One step of the sales series. The series fetch hands these on as read, with no summary made from
// them.
struct TimeseriesPoint
{
    int64_t addons = 0;
    int64_t discount = 0;
    int64_t line_items = 0;
    int64_t orders = 0;
    // Kept as the text sent, neither parsed nor checked to be a date.
    std::string period;
    std::optional<int64_t> refunded;
    int64_t revenue = 0;
    std::optional<boost::json::value> revenue_by_method; // must be present; null gives none
    int64_t tax = 0;
    int64_t voided = 0;
    friend bool operator==(const TimeseriesPoint &, const TimeseriesPoint &) = default;
};

// Readers of the answers' texts (only white space after the value); Internal "decode: <the
// reader's message>" for any refusal.
[[nodiscard]] CoreResult<BranchSalesReport> branch_sales_report_from_json(std::string_view text);
[[nodiscard]] CoreResult<OrgComparisonReport>
org_comparison_report_from_json(std::string_view text);
[[nodiscard]] CoreResult<std::vector<TimeseriesPoint>> timeseries_from_json(std::string_view text);
[[nodiscard]] CoreResult<std::vector<ItemSales>> item_sales_from_json(std::string_view text);
[[nodiscard]] CoreResult<std::vector<CategorySales>>
category_sales_from_json(std::string_view text);
// None for null.
[[nodiscard]] CoreResult<std::optional<std::vector<ServiceModeSales>>>
service_mode_sales_from_json(std::string_view text);
[[nodiscard]] CoreResult<std::vector<BranchComparison>>
branch_comparison_from_json(std::string_view text);

} // namespace velto::core

namespace velto::base::json {

namespace report_fields {
// An optional time that may say "UTC" for its offset, needed in the array form.
template<class T>
constexpr Field<T, std::optional<DateTime>, OptionalVia<DateTimeOrUtcWord>>
time_in_array(std::string_view name, std::optional<DateTime> T::*member)
{
    // The last value is the only difference from time_field: true makes the array form need an
    // element for this member. T is deduced from the member pointer, so a field cannot be tied to
    // another record's member by mistake.
    return {name, member, false, Skip::Never, true};
}
// The same optional time, but one the array form may lack. That suits a record's last member,
// since leaving it out moves no other element.
template<class T>
constexpr Field<T, std::optional<DateTime>, OptionalVia<DateTimeOrUtcWord>>
time_field(std::string_view name, std::optional<DateTime> T::*member)
{
    return {name, member, false, Skip::Never, false};
}
} // namespace report_fields

// The specialisations live in the record layer's own namespace, as the language requires, and in
// this header, so that they are seen before a reader for the type is instantiated.
template<> struct Record<core::ItemSales>
{
    using T = core::ItemSales;
    static constexpr std::string_view name = "ItemSales";
    // The tuple's order is the array form's order. For this record [name, translations, id, 3,
    // 13500] gives quantity_sold 3 and revenue 13500; swapping the last two entries would swap the
    // figures without an error, as both are integers.
    static constexpr auto fields = std::make_tuple(
        required("item_name", &T::item_name),
        required("item_name_translations", &T::item_name_translations),
        required("menu_item_id", &T::menu_item_id), required("quantity_sold", &T::quantity_sold),
        required("revenue", &T::revenue));
};

template<> struct Record<core::CategorySales>
{
    using T = core::CategorySales;
    static constexpr std::string_view name = "CategorySales";
    // The id and the name may be missing from the object form, yet each keeps its place in the
    // array form. The translations are the opposite case: the key has to be there, though its
    // value may be null.
    static constexpr auto fields = std::make_tuple(
        in_array("category_id", &T::category_id), in_array("category_name", &T::category_name),
        required("category_name_translations", &T::category_name_translations),
        required("item_count", &T::item_count), required("items", &T::items),
        required("quantity_sold", &T::quantity_sold), required("revenue", &T::revenue));
};

template<> struct Record<core::ServiceModeSales>
{
    using T = core::ServiceModeSales;
    static constexpr std::string_view name = "ServiceModeSales";
    static constexpr auto fields
        = std::make_tuple(required("orders", &T::orders), required("revenue", &T::revenue),
                          required("service_mode", &T::service_mode));
};

template<> struct Record<core::BranchSalesReport>
{
    using T = core::BranchSalesReport;
    static constexpr std::string_view name = "BranchSalesReport";
    // A new member goes in at its key's place in byte order, here and in the struct. For example
    // total_delivery_fees comes before total_discount because 'e' sorts before 'i', and "to" comes
    // before "top_items" because a prefix sorts first. Adding it at the end would shift the
    // meaning of the array form's elements.
    static constexpr auto fields = std::make_tuple(
        required("branch_id", &T::branch_id), required("branch_name", &T::branch_name),
        required("by_category", &T::by_category), in_array("by_service_mode", &T::by_service_mode),
        in_array("cash_tips", &T::cash_tips), report_fields::time_in_array("from", &T::from),
        in_array("gross_sales", &T::gross_sales), in_array("refunded_amount", &T::refunded_amount),
        required("revenue_by_method", &T::revenue_by_method),
        in_array("service_charge_waived_amount", &T::service_charge_waived_amount),
        in_array("service_charge_waived_count", &T::service_charge_waived_count),
        required("subtotal", &T::subtotal), report_fields::time_in_array("to", &T::to),
        required("top_items", &T::top_items),
        in_array("total_delivery_fees", &T::total_delivery_fees),
        required("total_discount", &T::total_discount),
        in_array("total_line_items", &T::total_line_items),
        required("total_orders", &T::total_orders), required("total_revenue", &T::total_revenue),
        in_array("total_service_charge", &T::total_service_charge),
        required("total_tax", &T::total_tax), in_array("total_tips", &T::total_tips),
        required("voided_orders", &T::voided_orders));
};

template<> struct Record<core::BranchComparison>
{
    using T = core::BranchComparison;
    static constexpr std::string_view name = "BranchComparison";
    // revenue_by_method is required although its member is an optional: the optional stands for a
    // null value, not for a missing key.
    static constexpr auto fields = std::make_tuple(
        required("avg_order_value", &T::avg_order_value), required("branch_id", &T::branch_id),
        required("branch_name", &T::branch_name), in_array("cash_tips", &T::cash_tips),
        in_array("gross_sales", &T::gross_sales), in_array("refunded_amount", &T::refunded_amount),
        required("revenue_by_method", &T::revenue_by_method),
        required("total_orders", &T::total_orders), required("total_revenue", &T::total_revenue),
        in_array("total_tips", &T::total_tips), required("void_rate_pct", &T::void_rate_pct),
        required("voided_orders", &T::voided_orders));
};

template<> struct Record<core::OrgComparisonReport>
{
    using T = core::OrgComparisonReport;
    static constexpr std::string_view name = "OrgComparisonReport";
    // from sits before org_id, so the array form must hold its place; to is the last key, so an
    // array that stops after org_id still has each earlier element where it belongs.
    static constexpr auto fields = std::make_tuple(
        required("branches", &T::branches), report_fields::time_in_array("from", &T::from),
        required("org_id", &T::org_id), report_fields::time_field("to", &T::to));
};

template<> struct Record<core::TimeseriesPoint>
{
    using T = core::TimeseriesPoint;
    static constexpr std::string_view name = "TimeseriesPoint";
    // refunded is the one figure here that may be missing. It stays none then, so "not reported"
    // is not mistaken for a refund total of 0.
    static constexpr auto fields = std::make_tuple(
        required("addons", &T::addons), required("discount", &T::discount),
        required("line_items", &T::line_items), required("orders", &T::orders),
        required("period", &T::period), in_array("refunded", &T::refunded),
        required("revenue", &T::revenue), required("revenue_by_method", &T::revenue_by_method),
        required("tax", &T::tax), required("voided", &T::voided));
};

} // namespace velto::base::json
