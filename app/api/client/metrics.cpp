/*
 * Ties the metrics records to their JSON keys and sends the query. A request goes out as one body
 * with its widgets inside; the answer comes back as a map of outcomes, each read through one of
 * the two outcome tables, for success or for failure.
 */
#include "api/client/metrics.h"

namespace velto::api {

// `period` and `preset` have no member behind them: nothing is read into them, and they are
// written only as null, when `explicitNulls` lists them.
VELTO_API_FIELDS(WidgetRequest, field<&M::key>("key"), nullOnlyField<M>("period"),
                 nullOnlyField<M>("preset"), field<&M::spec_>("spec"))

VELTO_API_FIELDS(MetricsQueryRequest, field<&M::locale>("locale"), field<&M::period>("period"),
                 field<&M::widgets>("widgets"))

VELTO_API_FIELDS(WidgetOutcomeError, field<&M::error>("error"))

VELTO_API_FIELDS(PeriodInfo, field<&M::from>("from"), field<&M::to>("to"))

VELTO_API_FIELDS(WidgetOutcomeOk, field<&M::columns>("columns"), field<&M::facetBy>("facet_by"),
                 field<&M::grain>("grain"), field<&M::period>("period"),
                 field<&M::rowCount>("row_count"), field<&M::rows>("rows"),
                 field<&M::title>("title"), field<&M::truncated>("truncated"),
                 field<&M::viz>("viz"))

VELTO_API_FIELDS(MetricsQueryResponse, field<&M::results>("results"), field<&M::scope>("scope"),
                 field<&M::timezone>("timezone"))

QCoro::Task<MetricsQueryResponse> MetricsApi::runMetricsQuery(MetricsQueryRequest request) const
{
    // This is a plain function that returns the task of `call`, not a coroutine: the body is built
    // from `request` before the caller gets the task, so a failure there is thrown at the call and
    // not at the await.
    return call<MetricsQueryResponse>(operation("run_metrics_query"), {}, {}, jsonBody(request));
}

} // namespace velto::api
