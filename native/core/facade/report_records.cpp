/*
 * Reads the text of a sales report answer into a record, or into a list of records. The public
 * readers only pick the type; one shared template does the reading and turns a refusal into the
 * core's own error, so callers handle a single error form.
 */
#include "core/facade/report_records.h"

namespace velto::core {

namespace {

// T has to be named by the caller, since the argument does not give it; it may be a record, a
// vector or an optional.
template<class T> CoreResult<T> report_read(std::string_view text)
{
    auto read = base::json::read_text<T>(text);
    if (!read)
        return tl::unexpected(CoreError::internal("decode: " + read.error().message()));
    return std::move(*read);
}

} // namespace

CoreResult<BranchSalesReport> branch_sales_report_from_json(std::string_view text)
{
    return report_read<BranchSalesReport>(text);
}

CoreResult<OrgComparisonReport> org_comparison_report_from_json(std::string_view text)
{
    return report_read<OrgComparisonReport>(text);
}

CoreResult<std::vector<TimeseriesPoint>> timeseries_from_json(std::string_view text)
{
    return report_read<std::vector<TimeseriesPoint>>(text);
}

CoreResult<std::vector<ItemSales>> item_sales_from_json(std::string_view text)
{
    return report_read<std::vector<ItemSales>>(text);
}

CoreResult<std::vector<CategorySales>> category_sales_from_json(std::string_view text)
{
    return report_read<std::vector<CategorySales>>(text);
}

CoreResult<std::optional<std::vector<ServiceModeSales>>>
service_mode_sales_from_json(std::string_view text)
{
    return report_read<std::optional<std::vector<ServiceModeSales>>>(text);
}

CoreResult<std::vector<BranchComparison>> branch_comparison_from_json(std::string_view text)
{
    return report_read<std::vector<BranchComparison>>(text);
}

} // namespace velto::core
