#include "core/facade/reports.h"

#include "core/net/api_call.h"
#include "core/session/core.h"

#include "base/checked.h"
#include "base/time_rfc3339.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace velto::core {

namespace json = boost::json;

namespace {

constexpr std::string_view kNilUuid = "00000000-0000-0000-0000-000000000000";

CoreError reports_decode(std::string text)
{
    return CoreError::internal("decode: " + std::move(text));
}

CoreResult<const json::object *> reports_object(const json::value &v, std::string_view what)
{
    if (!v.is_object())
        return tl::unexpected(reports_decode("invalid type: expected " + std::string(what)));
    return &v.get_object();
}

CoreResult<int64_t> reports_i64(const json::object &o, std::string_view key)
{
    const auto *v = o.if_contains(key);
    if (!v)
        return tl::unexpected(reports_decode("missing field `" + std::string(key) + "`"));
    if (v->is_int64())
        return v->get_int64();
    if (v->is_uint64() && v->get_uint64() <= uint64_t(INT64_MAX))
        return int64_t(v->get_uint64());
    return tl::unexpected(
        reports_decode("invalid type for `" + std::string(key) + "`: expected i64"));
}

CoreResult<std::string> reports_text(const json::object &o, std::string_view key)
{
    const auto *v = o.if_contains(key);
    if (!v)
        return tl::unexpected(reports_decode("missing field `" + std::string(key) + "`"));
    if (!v->is_string())
        return tl::unexpected(
            reports_decode("invalid type for `" + std::string(key) + "`: expected a string"));
    return std::string(v->get_string());
}

// Absent or null gives none; anything but a text is a decode failure.
CoreResult<std::optional<std::string>> reports_optional_text(const json::object &o,
                                                             std::string_view key)
{
    const auto *v = o.if_contains(key);
    if (!v || v->is_null())
        return std::optional<std::string>();
    if (!v->is_string())
        return tl::unexpected(
            reports_decode("invalid type for `" + std::string(key) + "`: expected a string"));
    return std::optional<std::string>(std::string(v->get_string()));
}

CoreResult<std::optional<std::string>> reports_optional_time(const json::object &o,
                                                             std::string_view key)
{
    auto text = reports_optional_text(o, key);
    if (!text || !*text)
        return text;
    if (!base::parse_rfc3339(**text))
        return tl::unexpected(reports_decode("invalid date-time for `" + std::string(key) + "`"));
    return text;
}

json::value reports_any(const json::object &o, std::string_view key)
{
    const auto *v = o.if_contains(key);
    return v ? *v : json::value(nullptr);
}

CoreResult<const json::array *> reports_array(const json::object &o, std::string_view key)
{
    const auto *v = o.if_contains(key);
    if (!v)
        return tl::unexpected(reports_decode("missing field `" + std::string(key) + "`"));
    if (!v->is_array())
        return tl::unexpected(
            reports_decode("invalid type for `" + std::string(key) + "`: expected a list"));
    return &v->get_array();
}

// The service's period bound, written in UTC with "+00:00"; empty when absent.
std::string reports_bound(const std::optional<std::string> &text)
{
    if (!text)
        return {};
    const auto parsed = base::parse_rfc3339(*text);
    return parsed ? base::format_rfc3339(parsed->instant, base::Offset::Utc) : std::string();
}

std::string reports_trim(std::string_view text)
{
    const auto a = text.find_first_not_of(" \t\r\n\f\v");
    if (a == std::string_view::npos)
        return {};
    const auto b = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(a, b - a + 1));
}

void reports_sort_desc(std::vector<NamedAmount> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const NamedAmount &a, const NamedAmount &b) {
        return a.amount > b.amount;
    });
}

} // namespace

CoreResult<BranchSalesReport> branch_sales_report_from_json(const json::value &v)
{
#define VELTO_TAKE(target, expr)                                                                   \
    {                                                                                              \
        auto taken = (expr);                                                                       \
        if (!taken)                                                                                \
            return tl::unexpected(taken.error());                                                  \
        target = std::move(*taken);                                                                \
    }
    BranchSalesReport r;
    const json::object *o = nullptr;
    VELTO_TAKE(o, reports_object(v, "struct BranchSalesReport"));
    VELTO_TAKE(r.branch_name, reports_text(*o, "branch_name"));
    const json::array *categories = nullptr;
    VELTO_TAKE(categories, reports_array(*o, "by_category"));
    for (const auto &c : *categories) {
        CategorySales sales;
        const json::object *co = nullptr;
        VELTO_TAKE(co, reports_object(c, "struct CategorySales"));
        VELTO_TAKE(sales.category_name, reports_optional_text(*co, "category_name"));
        sales.category_name_translations = reports_any(*co, "category_name_translations");
        VELTO_TAKE(sales.quantity_sold, reports_i64(*co, "quantity_sold"));
        VELTO_TAKE(sales.revenue, reports_i64(*co, "revenue"));
        r.by_category.push_back(std::move(sales));
    }
    const json::array *items = nullptr;
    VELTO_TAKE(items, reports_array(*o, "top_items"));
    for (const auto &i : *items) {
        ItemSales sales;
        const json::object *io = nullptr;
        VELTO_TAKE(io, reports_object(i, "struct ItemSales"));
        VELTO_TAKE(sales.item_name, reports_text(*io, "item_name"));
        sales.item_name_translations = reports_any(*io, "item_name_translations");
        VELTO_TAKE(sales.quantity_sold, reports_i64(*io, "quantity_sold"));
        VELTO_TAKE(sales.revenue, reports_i64(*io, "revenue"));
        r.top_items.push_back(std::move(sales));
    }
    r.revenue_by_method = reports_any(*o, "revenue_by_method");
    VELTO_TAKE(r.from, reports_optional_time(*o, "from"));
    VELTO_TAKE(r.to, reports_optional_time(*o, "to"));
    VELTO_TAKE(r.subtotal, reports_i64(*o, "subtotal"));
    VELTO_TAKE(r.total_discount, reports_i64(*o, "total_discount"));
    VELTO_TAKE(r.total_orders, reports_i64(*o, "total_orders"));
    VELTO_TAKE(r.total_revenue, reports_i64(*o, "total_revenue"));
    VELTO_TAKE(r.total_tax, reports_i64(*o, "total_tax"));
    VELTO_TAKE(r.voided_orders, reports_i64(*o, "voided_orders"));
    return r;
}

CoreResult<OrgComparisonReport> org_comparison_report_from_json(const json::value &v)
{
    OrgComparisonReport r;
    const json::object *o = nullptr;
    VELTO_TAKE(o, reports_object(v, "struct OrgComparisonReport"));
    const json::array *branches = nullptr;
    VELTO_TAKE(branches, reports_array(*o, "branches"));
    for (const auto &b : *branches) {
        BranchComparison branch;
        const json::object *bo = nullptr;
        VELTO_TAKE(bo, reports_object(b, "struct BranchComparison"));
        VELTO_TAKE(branch.branch_name, reports_text(*bo, "branch_name"));
        branch.revenue_by_method = reports_any(*bo, "revenue_by_method");
        VELTO_TAKE(branch.total_orders, reports_i64(*bo, "total_orders"));
        VELTO_TAKE(branch.total_revenue, reports_i64(*bo, "total_revenue"));
        VELTO_TAKE(branch.voided_orders, reports_i64(*bo, "voided_orders"));
        r.branches.push_back(std::move(branch));
    }
    VELTO_TAKE(r.from, reports_optional_time(*o, "from"));
    VELTO_TAKE(r.to, reports_optional_time(*o, "to"));
    return r;
}

CoreResult<std::vector<TimeseriesPoint>> timeseries_from_json(const json::value &v)
{
    if (!v.is_array())
        return tl::unexpected(reports_decode("invalid type: expected a sequence"));
    std::vector<TimeseriesPoint> points;
    for (const auto &p : v.get_array()) {
        TimeseriesPoint point;
        const json::object *po = nullptr;
        VELTO_TAKE(po, reports_object(p, "struct TimeseriesPoint"));
        VELTO_TAKE(point.period, reports_text(*po, "period"));
        VELTO_TAKE(point.revenue, reports_i64(*po, "revenue"));
        VELTO_TAKE(point.orders, reports_i64(*po, "orders"));
        points.push_back(std::move(point));
    }
    return points;
#undef VELTO_TAKE
}

std::string localized_name(const json::value &translations, std::string_view locale,
                           std::string_view fallback)
{
    if (translations.is_object())
        if (const auto *v = translations.get_object().if_contains(locale); v && v->is_string())
            if (std::string trimmed = reports_trim(v->get_string()); !trimmed.empty())
                return trimmed;
    return std::string(fallback);
}

int64_t method_amount(const json::value &amount)
{
    switch (amount.kind()) {
    case json::kind::int64:
        return amount.get_int64();
    case json::kind::uint64:
        return amount.get_uint64() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(amount.get_uint64());
    case json::kind::double_: {
        const double d = amount.get_double();
        return std::isnan(d) ? 0 : base::saturating_trunc(std::round(d));
    }
    case json::kind::string:
        return base::parse_int64(reports_trim(amount.get_string())).value_or(0);
    default:
        return 0;
    }
}

std::vector<NamedAmount>
rank_payment_methods(const std::vector<const json::value *> &method_objects)
{
    std::map<std::string, int64_t> totals;
    for (const json::value *methods : method_objects) {
        if (!methods || !methods->is_object())
            continue;
        for (const auto &member : methods->get_object()) {
            int64_t &total = totals[std::string(member.key())];
            total = base::saturating_add(total, method_amount(member.value()));
        }
    }
    std::vector<NamedAmount> ranked;
    for (const auto &[name, amount] : totals)
        if (amount != 0)
            ranked.push_back({name, amount});
    reports_sort_desc(ranked);
    return ranked;
}

SalesSummary branch_sales_summary(BranchSalesReport report, std::string scope_id,
                                  std::string_view locale, std::string currency_code)
{
    SalesSummary s;
    s.branch_name = std::move(report.branch_name);
    s.scope_id = std::move(scope_id);
    s.currency_code = std::move(currency_code);
    s.from = reports_bound(report.from);
    s.to = reports_bound(report.to);
    for (const auto &item : report.top_items)
        s.top_items.push_back({localized_name(item.item_name_translations, locale, item.item_name),
                               item.quantity_sold, item.revenue});
    for (const auto &category : report.by_category)
        s.categories.push_back({localized_name(category.category_name_translations, locale,
                                               category.category_name.value_or("")),
                                category.quantity_sold, category.revenue});
    s.payment_methods = rank_payment_methods({&report.revenue_by_method});
    s.total_orders = report.total_orders;
    s.voided_orders = report.voided_orders;
    s.subtotal = report.subtotal;
    s.total_discount = report.total_discount;
    s.total_tax = report.total_tax;
    s.total_revenue = report.total_revenue;
    return s;
}

SalesSummary branch_comparison_summary(OrgComparisonReport report, std::string scope_id,
                                       std::string currency_code)
{
    SalesSummary s;
    s.scope_id = std::move(scope_id);
    s.currency_code = std::move(currency_code);
    s.from = reports_bound(report.from);
    s.to = reports_bound(report.to);
    std::vector<const json::value *> methods;
    for (const auto &branch : report.branches) {
        methods.push_back(&branch.revenue_by_method);
        s.branches.push_back({branch.branch_name, branch.total_revenue});
        s.total_orders = base::saturating_add(s.total_orders, branch.total_orders);
        s.voided_orders = base::saturating_add(s.voided_orders, branch.voided_orders);
        s.total_revenue = base::saturating_add(s.total_revenue, branch.total_revenue);
    }
    s.payment_methods = rank_payment_methods(methods);
    reports_sort_desc(s.branches);
    return s;
}

std::optional<std::string> report_query_time(const std::optional<std::string> &rfc3339)
{
    if (!rfc3339 || rfc3339->empty())
        return std::nullopt;
    const auto parsed = base::parse_rfc3339(*rfc3339);
    if (!parsed)
        return std::nullopt;
    std::string text = base::format_rfc3339(parsed->instant, base::Offset::UtcZ);
    // "2025-02-28T22:00:00Z" -> "2025-02-28 22:00:00 UTC"
    const auto t = text.find('T');
    if (t != std::string::npos)
        text[t] = ' ';
    if (!text.empty() && text.back() == 'Z')
        text.pop_back();
    return text + " UTC";
}

namespace {

// The period's bounds as the report queries carry them. A bound given that does not read is
// refused: leaving it out would answer the figures of all time as if they were the period's.
CoreResult<std::vector<TextPair>> report_bounds(const std::optional<std::string> &from,
                                                const std::optional<std::string> &to)
{
    std::vector<TextPair> query;
    for (const auto &[name, bound] : {std::pair{"from", &from}, std::pair{"to", &to}}) {
        if (!*bound || (*bound)->empty())
            continue;
        auto q = report_query_time(*bound);
        if (!q)
            return tl::unexpected(CoreError::invalid(name, "not an RFC 3339 date-time"));
        query.emplace_back(name, std::move(*q));
    }
    return query;
}

} // namespace

base::Task<CoreResult<SalesSummary>> fetch_sales_report(std::shared_ptr<Core> core,
                                                        std::optional<std::string> from,
                                                        std::optional<std::string> to)
{
    auto scope = core->report_scope();
    if (!scope)
        co_return tl::unexpected(scope.error());
    const auto session = core->current_session();
    std::string currency = session ? session->currency_code : std::string();
    auto bounds = report_bounds(from, to);
    if (!bounds)
        co_return tl::unexpected(bounds.error());
    std::vector<TextPair> query = std::move(*bounds);
    const bool branch = scope->branch_id.has_value();
    std::string path;
    if (branch) {
        path = "/reports/branches/" + api_path_segment(*scope->branch_id) + "/sales";
        query.emplace_back("limit", "10");
    } else {
        path = "/reports/orgs/" + api_path_segment(scope->org_id) + "/comparison";
    }
    auto asking
        = api_get_json(core->net(), core->net().api_config(), std::move(path), std::move(query),
                       branch ? "models::BranchSalesReport" : "models::OrgComparisonReport");
    auto parsed = co_await std::move(asking);
    if (!parsed)
        co_return tl::unexpected(parsed.error());
    const std::string scope_id = branch ? *scope->branch_id : scope->org_id;
    if (branch) {
        auto report = branch_sales_report_from_json(*parsed);
        if (!report)
            co_return tl::unexpected(report.error());
        co_return branch_sales_summary(std::move(*report), scope_id, core->locale(),
                                       std::move(currency));
    }
    auto report = org_comparison_report_from_json(*parsed);
    if (!report)
        co_return tl::unexpected(report.error());
    co_return branch_comparison_summary(std::move(*report), scope_id, std::move(currency));
}

base::Task<CoreResult<std::vector<TimeseriesPoint>>>
fetch_sales_series(std::shared_ptr<Core> core, std::optional<std::string> from,
                   std::optional<std::string> to, std::optional<std::string> granularity)
{
    auto scope = core->report_scope();
    if (!scope)
        co_return tl::unexpected(scope.error());
    // The nil UUID stands for the organisation as a whole.
    const std::string branch = scope->branch_id.value_or(std::string(kNilUuid));
    auto bounds = report_bounds(from, to);
    if (!bounds)
        co_return tl::unexpected(bounds.error());
    std::vector<TextPair> query = std::move(*bounds);
    query.emplace_back("granularity", granularity.value_or("daily"));
    auto asking
        = api_get_json(core->net(), core->net().api_config(),
                       "/reports/branches/" + api_path_segment(branch) + "/sales/timeseries",
                       std::move(query), "Vec<models::TimeseriesPoint>");
    auto parsed = co_await std::move(asking);
    if (!parsed)
        co_return tl::unexpected(parsed.error());
    co_return timeseries_from_json(*parsed);
}

} // namespace velto::core
