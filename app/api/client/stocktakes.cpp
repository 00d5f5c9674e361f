/*
 * Ties the stocktake models to their JSON keys and implements the calls that create, fill, close
 * and report on a count. Each method passes an operation id and one path segment to call, and the
 * two that take a request add it as a JSON body. The methods are not coroutines themselves: they
 * evaluate the path and body arguments at once and hand back the task that call returns. The type
 * given to call decides how the answer is decoded, so it has to match the declared result.
 */
#include "api/client/stocktakes.h"

namespace velto::api {

// Each entry pairs a member with the key used in JSON, so renaming a member leaves the key alone.
// StocktakeFull repeats the entries of its base Stocktake before its own two, so a field added to
// Stocktake has to be listed in both. In ItemCountInput, counted_qty alone is marked kNullWritten:
// an empty count has to be sent as null to clear the line, whereas a left-out key could not say
// so.
VELTO_API_FIELDS(Stocktake, field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"),
                 field<&M::countedItems>("counted_items"), field<&M::createdAt>("created_at"),
                 field<&M::finalizedAt>("finalized_at"), field<&M::finalizedBy>("finalized_by"),
                 field<&M::id>("id"), field<&M::note>("note"), field<&M::orgId>("org_id"),
                 field<&M::scope>("scope"), field<&M::startedAt>("started_at"),
                 field<&M::startedBy>("started_by"), field<&M::startedByName>("started_by_name"),
                 field<&M::status>("status"), field<&M::totalItems>("total_items"))

VELTO_API_FIELDS(StocktakeItem, field<&M::bookQty>("book_qty"),
                 field<&M::categoryId>("category_id"), field<&M::categoryName>("category_name"),
                 field<&M::countedBy>("counted_by"), field<&M::countedQty>("counted_qty"),
                 field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::isNew>("is_new"),
                 field<&M::note>("note"), field<&M::openingQty>("opening_qty"),
                 field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::stocktakeId>("stocktake_id"), field<&M::unit>("unit"),
                 field<&M::unitCost>("unit_cost"), field<&M::variance>("variance"),
                 field<&M::varianceReason>("variance_reason"))

VELTO_API_FIELDS(StocktakeFull, field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"), field<&M::countedItems>("counted_items"),
                 field<&M::createdAt>("created_at"), field<&M::finalizedAt>("finalized_at"),
                 field<&M::finalizedBy>("finalized_by"), field<&M::id>("id"),
                 field<&M::note>("note"), field<&M::orgId>("org_id"), field<&M::scope>("scope"),
                 field<&M::startedAt>("started_at"), field<&M::startedBy>("started_by"),
                 field<&M::startedByName>("started_by_name"), field<&M::status>("status"),
                 field<&M::totalItems>("total_items"), field<&M::items>("items"),
                 field<&M::varianceThresholdPct>("variance_threshold_pct"))

VELTO_API_FIELDS(VarianceRow, field<&M::bookQty>("book_qty"),
                 field<&M::categoryName>("category_name"), field<&M::countedQty>("counted_qty"),
                 field<&M::ingredientName>("ingredient_name"), field<&M::isFlagged>("is_flagged"),
                 field<&M::openingQty>("opening_qty"),
                 field<&M::orgIngredientId>("org_ingredient_id"), field<&M::unit>("unit"),
                 field<&M::unitCost>("unit_cost"), field<&M::variance>("variance"),
                 field<&M::varianceReason>("variance_reason"),
                 field<&M::varianceValue>("variance_value"))

VELTO_API_FIELDS(VarianceReport, field<&M::netVarianceValue>("net_variance_value"),
                 field<&M::rows>("rows"), field<&M::stocktakeId>("stocktake_id"),
                 field<&M::totalOverageValue>("total_overage_value"),
                 field<&M::totalShrinkageValue>("total_shrinkage_value"),
                 field<&M::unknownCostCount>("unknown_cost_count"),
                 field<&M::varianceThresholdPct>("variance_threshold_pct"))

VELTO_API_FIELDS(CreateStocktakeRequest, field<&M::categoryId>("category_id"),
                 field<&M::note>("note"), field<&M::orgIngredientIds>("org_ingredient_ids"))

VELTO_API_FIELDS(ItemCountInput, field<&M::countedQty>("counted_qty", kNullWritten),
                 field<&M::note>("note"), field<&M::orgIngredientId>("org_ingredient_id"),
                 field<&M::varianceReason>("variance_reason"))

VELTO_API_FIELDS(UpsertItemsRequest, field<&M::items>("items"))

QCoro::Task<QList<Stocktake>> StocktakesApi::listStocktakes(QString branchId) const
{
    // The elements are plain Stocktake records without item lines; fetch one with getStocktake to
    // get those.
    return call<QList<Stocktake>>(operation("list_stocktakes"), {pathSegment(branchId)});
}

QCoro::Task<StocktakeFull> StocktakesApi::createStocktake(CreateStocktakeRequest request,
                                                          QString branchId) const
{
    // The branch travels in the path alone, since the request has no member for it. The empty
    // braces fill the argument between path and body; without them the body would land in the
    // wrong position.
    return call<StocktakeFull>(operation("create_stocktake"), {pathSegment(branchId)}, {},
                               jsonBody(request));
}

QCoro::Task<StocktakeFull> StocktakesApi::getStocktake(QString id) const
{
    return call<StocktakeFull>(operation("get_stocktake"), {pathSegment(id)});
}

QCoro::Task<StocktakeFull> StocktakesApi::upsertItems(UpsertItemsRequest request, QString id) const
{
    // The id is the stocktake's. The lines in the request name their ingredient through
    // orgIngredientId, not through StocktakeItem::id. The answer is the whole stocktake again, so
    // the caller can replace its copy instead of merging lines.
    return call<StocktakeFull>(operation("upsert_items"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<StocktakeFull> StocktakesApi::finalizeStocktake(QString id) const
{
    // Takes the same argument and gives the same type as getStocktake, so the operation id is all
    // that tells the two apart here.
    return call<StocktakeFull>(operation("finalize_stocktake"), {pathSegment(id)});
}

QCoro::Task<Stocktake> StocktakesApi::cancelStocktake(QString id) const
{
    // Decoded as a plain Stocktake, unlike finalizeStocktake: a caller that shows the items has to
    // keep its own or fetch them again.
    return call<Stocktake>(operation("cancel_stocktake"), {pathSegment(id)});
}

QCoro::Task<VarianceReport> StocktakesApi::varianceReport(QString id) const
{
    // Takes the stocktake's id, as a report has none of its own; the answer repeats it as
    // stocktakeId.
    return call<VarianceReport>(operation("variance_report"), {pathSegment(id)});
}

} // namespace velto::api
