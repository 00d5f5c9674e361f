/*
 * Ties the override records to the JSON keys they are read and written by, one table per record.
 * BranchMenuOverride nests BranchSizeOverride through its `sizes` list, so a change to the inner
 * table also changes what the outer record reads. PriceOverrideRequest and PriceOverrideOut share
 * their keys except for `id`, which the answer alone has; a key renamed for one has to be renamed
 * for the other as well.
 */
#include "api/client/menu_overrides.h"

namespace velto::api {

// `M` stands for the record named first in the macro. A member missing from its table is neither
// read nor written, which is why `explicitNulls` of the request below has no entry: it steers the
// writing and is not a field itself.
VELTO_API_FIELDS(BranchSizeOverride, field<&M::priceOverride>("price_override"),
                 field<&M::sizeLabel>("size_label"))

VELTO_API_FIELDS(BranchMenuOverride, field<&M::branchId>("branch_id"),
                 field<&M::isAvailable>("is_available"), field<&M::menuItemId>("menu_item_id"),
                 field<&M::priceOverride>("price_override"), field<&M::sizes>("sizes"),
                 field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(BranchAddonOverride, field<&M::addonItemId>("addon_item_id"),
                 field<&M::branchId>("branch_id"), field<&M::isAvailable>("is_available"),
                 field<&M::priceOverride>("price_override"), field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(PriceOverrideRequest, field<&M::branchId>("branch_id"),
                 field<&M::channel>("channel"), field<&M::isAvailable>("is_available"),
                 field<&M::price>("price"), field<&M::scope>("scope"),
                 field<&M::targetId>("target_id"), field<&M::targetType>("target_type"))

VELTO_API_FIELDS(PriceOverrideOut, field<&M::branchId>("branch_id"), field<&M::channel>("channel"),
                 field<&M::id>("id"), field<&M::isAvailable>("is_available"),
                 field<&M::price>("price"), field<&M::scope>("scope"),
                 field<&M::targetId>("target_id"), field<&M::targetType>("target_type"))

} // namespace velto::api
