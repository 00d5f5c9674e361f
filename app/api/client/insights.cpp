/*
 * Maps the margin, repricing and decision models to their JSON keys and wraps the operations that
 * read and write them. The methods fall into two groups: the ledger, the watch and repricing put
 * the branch in the path, while targets and decisions give the organisation as a query key. Both
 * writing methods also send a JSON body. In MarginLedgerRow the member is class_ because class is
 * a reserved word in C++; the key stays "class".
 */
#include "api/client/insights.h"

namespace velto::api {

// The known and unknown keys are separate fields, not opposites of one flag: cost_known and
// revenue_cost_unknown are both read, and neither is derived from the other here.
VELTO_API_FIELDS(LedgerTotals, field<&M::belowTargetGap>("below_target_gap"),
                 field<&M::costKnown>("cost_known"), field<&M::marginKnown>("margin_known"),
                 field<&M::marginPct>("margin_pct"),
                 field<&M::prevMarginKnown>("prev_margin_known"),
                 field<&M::prevRevenue>("prev_revenue"), field<&M::revenue>("revenue"),
                 field<&M::revenueCostUnknown>("revenue_cost_unknown"))

VELTO_API_FIELDS(Signal, field<&M::kind>("kind"), field<&M::link>("link"),
                 field<&M::params>("params"))

VELTO_API_FIELDS(MarginLedgerRow, field<&M::categoryId>("category_id"),
                 field<&M::categoryName>("category_name"), field<&M::class_>("class"),
                 field<&M::cost>("cost"), field<&M::flags>("flags"),
                 field<&M::itemName>("item_name"), field<&M::margin>("margin"),
                 field<&M::marginPct>("margin_pct"), field<&M::marginSharePct>("margin_share_pct"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::onMenu>("on_menu"),
                 field<&M::popularityPct>("popularity_pct"), field<&M::prevMargin>("prev_margin"),
                 field<&M::prevQuantity>("prev_quantity"), field<&M::quantitySold>("quantity_sold"),
                 field<&M::revenue>("revenue"), field<&M::sizeLabel>("size_label"))

VELTO_API_FIELDS(MarginLedgerReport, field<&M::branchId>("branch_id"),
                 field<&M::costBasis>("cost_basis"), field<&M::from>("from"),
                 field<&M::rows>("rows"), field<&M::rowsCostUnknown>("rows_cost_unknown"),
                 field<&M::targetPct>("target_pct"), field<&M::targetSource>("target_source"),
                 field<&M::to>("to"), field<&M::totals>("totals"))

VELTO_API_FIELDS(MarginWatch, field<&M::bottom>("bottom"), field<&M::branchId>("branch_id"),
                 field<&M::from>("from"), field<&M::openSignals>("open_signals"),
                 field<&M::rowsCostUnknown>("rows_cost_unknown"),
                 field<&M::targetPct>("target_pct"), field<&M::to>("to"), field<&M::top>("top"),
                 field<&M::totals>("totals"))

VELTO_API_FIELDS(BranchTarget, field<&M::branchId>("branch_id"), field<&M::targetPct>("target_pct"))

VELTO_API_FIELDS(MarginTargets, field<&M::branches>("branches"),
                 field<&M::builtinDefaultPct>("builtin_default_pct"),
                 field<&M::orgDefaultPct>("org_default_pct"))

VELTO_API_FIELDS(PutTargetRequest, field<&M::branchId>("branch_id"),
                 field<&M::targetPct>("target_pct"))

VELTO_API_FIELDS(RepricingSuggestion, field<&M::belowCost>("below_cost"), field<&M::cost>("cost"),
                 field<&M::currentPrice>("current_price"), field<&M::itemName>("item_name"),
                 field<&M::marginPct>("margin_pct"), field<&M::menuItemId>("menu_item_id"),
                 field<&M::sizeLabel>("size_label"), field<&M::suggestedPrice>("suggested_price"),
                 field<&M::targetPct>("target_pct"), field<&M::uplift>("uplift"))

VELTO_API_FIELDS(RepricingReport, field<&M::branchId>("branch_id"),
                 field<&M::skusConsidered>("skus_considered"),
                 field<&M::skusCostUnknown>("skus_cost_unknown"),
                 field<&M::suggestions>("suggestions"), field<&M::targetPct>("target_pct"),
                 field<&M::targetSource>("target_source"))

VELTO_API_FIELDS(CreateDecisionRequest, field<&M::action>("action"),
                 field<&M::branchId>("branch_id"), field<&M::detail>("detail"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::signalKind>("signal_kind"),
                 field<&M::sizeLabel>("size_label"))

VELTO_API_FIELDS(DecisionOut, field<&M::action>("action"), field<&M::baseline>("baseline"),
                 field<&M::branchId>("branch_id"), field<&M::createdAt>("created_at"),
                 field<&M::createdBy>("created_by"), field<&M::detail>("detail"),
                 field<&M::id>("id"), field<&M::impact>("impact"),
                 field<&M::impactComplete>("impact_complete"), field<&M::itemName>("item_name"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::signalKind>("signal_kind"),
                 field<&M::sizeLabel>("size_label"))

QCoro::Task<MarginLedgerReport>
InsightsApi::menuMarginLedger(QString branchId, ApiDateTime from, ApiDateTime to,
                              std::optional<QString> costBasis) const
{
    // Only the ledger takes a cost basis, and its report has a cost_basis key to read it back
    // from. from and to share a type, so swapping them compiles; the keys are bound to the
    // parameter names.
    return call<MarginLedgerReport>(
        operation("menu_margin_ledger"), {pathSegment(branchId)},
        Query().add("from", from).add("to", to).add("cost_basis", costBasis));
}

QCoro::Task<MarginWatch> InsightsApi::marginWatch(QString branchId, ApiDateTime from,
                                                  ApiDateTime to) const
{
    // Takes a window like the ledger but no cost basis, and the MarginWatch keys include none. It
    // also reports target_pct without the target_source that the ledger gives.
    return call<MarginWatch>(operation("margin_watch"), {pathSegment(branchId)},
                             Query().add("from", from).add("to", to));
}

// One reply holds the branch targets, the organisation default and the built-in default under
// separate keys, so a reader can tell which level a percentage comes from.
QCoro::Task<MarginTargets> InsightsApi::getMarginTargets(QString orgId) const
{
    return call<MarginTargets>(operation("get_margin_targets"), {}, Query().add("org_id", orgId));
}

QCoro::Task<MarginTargets> InsightsApi::putMarginTarget(PutTargetRequest request,
                                                        QString orgId) const
{
    // The organisation goes in the query, while the branch and the percentage go in the body. The
    // reply is the whole MarginTargets, the same type getMarginTargets returns, so a caller can
    // replace its copy without a second read.
    return call<MarginTargets>(operation("put_margin_target"), {}, Query().add("org_id", orgId),
                               jsonBody(request));
}

QCoro::Task<RepricingReport> InsightsApi::repricing(QString branchId) const
{
    // Takes no time window, and the report has no from or to keys. The target it worked with comes
    // back as target_pct and target_source.
    return call<RepricingReport>(operation("repricing"), {pathSegment(branchId)});
}

QCoro::Task<QList<DecisionOut>> InsightsApi::listDecisions(QString orgId,
                                                           std::optional<QString> branchId) const
{
    // The organisation is required and the branch optional, so decisions can be asked for without
    // naming a branch.
    return call<QList<DecisionOut>>(operation("list_decisions"), {},
                                    Query().add("org_id", orgId).add("branch_id", branchId));
}

// DecisionOut repeats the six keys of the request and adds seven, among them id, created_at,
// baseline and impact. Keep the returned object rather than the request, since only it has the id.
QCoro::Task<DecisionOut> InsightsApi::createDecision(CreateDecisionRequest request,
                                                     QString orgId) const
{
    // The empty braces stand for the path arguments; without them the query would land in their
    // place.
    return call<DecisionOut>(operation("create_decision"), {}, Query().add("org_id", orgId),
                             jsonBody(request));
}

} // namespace velto::api
