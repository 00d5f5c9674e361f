// Sales summaries behind the report calls: the service's branch sales report and organisation
// branch comparison (core/facade/report_records.h) turned into one compact summary (names in the
// current language, payment methods added up and ranked, headline totals), plus the report requests
// themselves. Pure functions, except the awaited fetches; any thread.
#pragma once

#include "core/error.h"
#include "core/facade/report_records.h"

#include "base/async_runtime.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

class Core;

struct NamedFigures
{
    std::string name;
    int64_t quantity = 0;
    int64_t revenue = 0;
    bool operator==(const NamedFigures &) const = default;
};

struct NamedAmount
{
    std::string name;
    int64_t amount = 0;
    bool operator==(const NamedAmount &) const = default;
};

struct SalesSummary
{
    std::string branch_name;
    std::string scope_id;
    std::string currency_code;
    std::string from; // RFC 3339 in UTC ("+00:00"), empty when the report has none
    std::string to;
    std::vector<NamedFigures> top_items;
    std::vector<NamedFigures> categories;
    std::vector<NamedAmount> payment_methods;
    std::vector<NamedAmount> branches;
    int64_t total_orders = 0;
    int64_t voided_orders = 0;
    int64_t subtotal = 0;
    int64_t total_discount = 0;
    int64_t total_tax = 0;
    int64_t total_revenue = 0;
};

// The translation for exactly `locale`, trimmed, when it is a non-blank text; else the fallback.
[[nodiscard]] std::string localized_name(const boost::json::value &translations,
                                         std::string_view locale, std::string_view fallback);
// A payment method's amount: integers as they are (held at the 64-bit limits), fractions rounded
// half away from zero, strings read as signed decimal integers (0 when they are not); else 0.
[[nodiscard]] int64_t method_amount(const boost::json::value &amount);
// Method totals added up by name, zero totals dropped, largest first (equal ones in name order).
[[nodiscard]] std::vector<NamedAmount>
rank_payment_methods(const std::vector<const boost::json::value *> &method_objects);

[[nodiscard]] SalesSummary branch_sales_summary(BranchSalesReport report, std::string scope_id,
                                                std::string_view locale, std::string currency_code);
[[nodiscard]] SalesSummary branch_comparison_summary(OrgComparisonReport report,
                                                     std::string scope_id,
                                                     std::string currency_code);

// The report calls of the current scope: the branch's sales (limit 10), or without a branch the
// organisation's comparison; and the branch's series (the nil UUID without a branch, granularity
// "daily" when none). A from/to given that is not an RFC 3339 time is Invalid, nothing sent:
// left out, as the generated client's callers do, it would answer all time as the period's.
[[nodiscard]] base::Task<CoreResult<SalesSummary>>
fetch_sales_report(std::shared_ptr<Core> core, std::optional<std::string> from,
                   std::optional<std::string> to);
[[nodiscard]] base::Task<CoreResult<std::vector<TimeseriesPoint>>>
fetch_sales_series(std::shared_ptr<Core> core, std::optional<std::string> from,
                   std::optional<std::string> to, std::optional<std::string> granularity);

// A time as the report queries carry it, at its own offset: "2025-03-01 00:00:00 +02:00",
// "+00:00" for a zero offset, a fraction only when needed.
[[nodiscard]] std::optional<std::string>
report_query_time(const std::optional<std::string> &rfc3339);
} // namespace velto::core
