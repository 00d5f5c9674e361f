/*
 * Asks the service for sales figures and condenses them for display. A fetch takes the scope from
 * the core, checks the period's bounds before anything is sent, awaits the answer as a record and,
 * for the sales report, passes it to one of two pure summary builders: one for a branch, one for
 * the organisation's comparison. Both builders share the ranking of payment methods. Sums are held
 * at the 64-bit limits instead of wrapping round.
 */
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

// The service's period bound, written in UTC with "+00:00"; empty when absent.
std::string reports_bound(const std::optional<base::DateTime> &time)
{
    // Only the instant counts and the sent offset is dropped: 2025-03-01T00:00:00+02:00 becomes
    // 2025-02-28T22:00:00+00:00.
    return time ? base::format_rfc3339(time->instant, base::Offset::Utc) : std::string();
}

// Points into the report, so the report must outlive the ranking that reads it. Null stands for a
// report without methods, which the ranking skips.
const json::value *reports_methods(const std::optional<json::value> &methods)
{
    return methods ? &*methods : nullptr;
}

std::string reports_trim(std::string_view text)
{
    const auto a = text.find_first_not_of(" \t\r\n\f\v");
    // An all-blank text has no first character to keep; without this return the positions below
    // would be npos and substr would throw.
    if (a == std::string_view::npos)
        return {};
    const auto b = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(a, b - a + 1));
}

// Stable, so equal amounts keep the order they came in: name order for payment methods, the
// service's order for branches.
void reports_sort_desc(std::vector<NamedAmount> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const NamedAmount &a, const NamedAmount &b) {
        return a.amount > b.amount;
    });
}

} // namespace

std::string localized_name(const json::value &translations, std::string_view locale,
                           std::string_view fallback)
{
    // The key must match the locale exactly: a translation under "ar" is not found for "ar-EG". A
    // value that is not text, or is blank, counts as missing, and the fallback is returned
    // untrimmed.
    if (translations.is_object())
        if (const auto *v = translations.get_object().if_contains(locale); v && v->is_string())
            if (std::string trimmed = reports_trim(v->get_string()); !trimmed.empty())
                return trimmed;
    return std::string(fallback);
}

// The JSON kind decides the reading, and a value that is no amount counts as 0, so one odd member
// does not spoil the whole ranking.
int64_t method_amount(const json::value &amount)
{
    switch (amount.kind()) {
    case json::kind::int64:
        return amount.get_int64();
    case json::kind::uint64:
        return amount.get_uint64() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(amount.get_uint64());
    case json::kind::double_: {
        const double d = amount.get_double();
        // NaN is sorted out first because it has no integer value. Rounding comes before the
        // conversion, which would otherwise cut the fraction off: 2.5 gives 3 and -2.5 gives -3.
        return std::isnan(d) ? 0 : base::saturating_trunc(std::round(d));
    }
    case json::kind::string:
        // " 1250 " reads as 1250, while "12.5" is not an integer and gives 0.
        return base::parse_int64(reports_trim(amount.get_string())).value_or(0);
    default:
        return 0;
    }
}

std::vector<NamedAmount>
rank_payment_methods(const std::vector<const json::value *> &method_objects)
{
    // An ordered map, so the list reaches the stable sort in name order and ties come out the same
    // on every run.
    std::map<std::string, int64_t> totals;
    for (const json::value *methods : method_objects) {
        if (!methods || !methods->is_object())
            continue;
        for (const auto &member : methods->get_object()) {
            // A name seen for the first time starts at 0. With {"cash": 500, "card": 300} and
            // {"cash": 200, "wallet": 0} the totals are cash 700, card 300 and wallet 0, and
            // wallet is then dropped.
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

// Takes the report by value so that its texts can be moved out. The branches list stays empty, as
// it belongs to the organisation's summary.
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
    // The fallback name is a temporary that lives until the end of this statement; localized_name
    // returns its own string, so nothing refers to it afterwards.
    for (const auto &category : report.by_category)
        s.categories.push_back({localized_name(category.category_name_translations, locale,
                                               category.category_name.get().value_or("")),
                                category.quantity_sold, category.revenue});
    s.payment_methods = rank_payment_methods({reports_methods(report.revenue_by_method)});
    s.total_orders = report.total_orders;
    s.voided_orders = report.voided_orders;
    s.subtotal = report.subtotal;
    s.total_discount = report.total_discount;
    s.total_tax = report.total_tax;
    s.total_revenue = report.total_revenue;
    return s;
}

// Fills only what the comparison carries: branch name, top items, categories, subtotal, discount
// and tax keep their defaults.
SalesSummary branch_comparison_summary(OrgComparisonReport report, std::string scope_id,
                                       std::string currency_code)
{
    SalesSummary s;
    s.scope_id = std::move(scope_id);
    s.currency_code = std::move(currency_code);
    s.from = reports_bound(report.from);
    s.to = reports_bound(report.to);
    // Pointers into report.branches, valid because the report is not changed before the ranking
    // below reads them.
    std::vector<const json::value *> methods;
    for (const auto &branch : report.branches) {
        methods.push_back(reports_methods(branch.revenue_by_method));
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
    // "2025-03-01T00:00:00+02:00" -> "2025-03-01 00:00:00 +02:00"
    std::string text = base::format_rfc3339(*parsed, base::Offset::Keep);
    // Before the separator there are only digits and hyphens, so the first 'T' is the right one.
    const auto t = text.find('T');
    if (t != std::string::npos)
        text[t] = ' ';
    // The offset is the last six characters, such as "+02:00", so the space goes right in front of
    // it.
    text.insert(text.size() - 6, " ");
    return text;
}

namespace {

// The period's bounds as the report queries carry them. A bound given that does not read is
// refused: leaving it out would answer the figures of all time as if they were the period's.
CoreResult<std::vector<TextPair>> report_bounds(const std::optional<std::string> &from,
                                                const std::optional<std::string> &to)
{
    std::vector<TextPair> query;
    // Addresses are taken so the optional texts are not copied into the list. An empty bound
    // counts as not given, which must be settled here because report_query_time answers none both
    // for that and for an unreadable time.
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

// The parameters are values because the coroutine may go on after the caller's own variables are
// gone; the shared pointer keeps the core alive across the await.
base::Task<CoreResult<SalesSummary>> fetch_sales_report(std::shared_ptr<Core> core,
                                                        std::optional<std::string> from,
                                                        std::optional<std::string> to)
{
    auto scope = core->report_scope();
    if (!scope)
        co_return tl::unexpected(scope.error());
    const auto session = core->current_session();
    // Taken before the await, as are the scope and the bounds, so a session change during the
    // request does not mix into the summary. Without a session the code is empty.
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
    const std::string scope_id = branch ? *scope->branch_id : scope->org_id;
    if (branch) {
        auto asking = api_call_record<BranchSalesReport>(core->net(), core->net().api_config(),
                                                         std::move(path), std::move(query),
                                                         "models::BranchSalesReport");
        auto report = co_await std::move(asking);
        if (!report)
            co_return tl::unexpected(core_error_from_call_error(std::move(report.error())));
        // The locale is read after the answer has arrived, so names follow the language in use at
        // that moment.
        co_return branch_sales_summary(std::move(*report), scope_id, core->locale(),
                                       std::move(currency));
    }
    auto asking = api_call_record<OrgComparisonReport>(core->net(), core->net().api_config(),
                                                       std::move(path), std::move(query),
                                                       "models::OrgComparisonReport");
    auto report = co_await std::move(asking);
    if (!report)
        co_return tl::unexpected(core_error_from_call_error(std::move(report.error())));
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
    // Only a missing granularity becomes "daily"; a given text, even an empty one, is sent
    // unchanged.
    query.emplace_back("granularity", granularity.value_or("daily"));
    auto asking = api_call_record<std::vector<TimeseriesPoint>>(
        core->net(), core->net().api_config(),
        "/reports/branches/" + api_path_segment(branch) + "/sales/timeseries", std::move(query),
        "Vec&lt;models::TimeseriesPoint&gt;");
    auto points = co_await std::move(asking);
    if (!points)
        co_return tl::unexpected(core_error_from_call_error(std::move(points.error())));
    co_return std::move(*points);
}

} // namespace velto::core
