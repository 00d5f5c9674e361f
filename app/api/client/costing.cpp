/*
 * Ties the add-on cost model to its JSON keys and fetches a list of them for one org_id, which
 * travels in the query.
 */
#include "api/client/costing.h"

namespace velto::api {

VELTO_API_FIELDS(AddonCost, field<&M::addonItemId>("addon_item_id"),
                 field<&M::addonType>("addon_type"), field<&M::cost>("cost"),
                 field<&M::costMissing>("cost_missing"), field<&M::marginPct>("margin_pct"),
                 field<&M::name>("name"), field<&M::price>("price"))

QCoro::Task<QList<AddonCost>> CostingApi::listAddonCosts(QString orgId) const
{
    // The empty segment list demands a path template without placeholders; otherwise request()
    // throws.
    return call<QList<AddonCost>>(operation("list_addon_costs"), {}, Query().add("org_id", orgId));
}

} // namespace velto::api
