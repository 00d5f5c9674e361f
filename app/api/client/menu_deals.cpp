/*
 * Maps deal rules, their item pools and their per-branch overrides to payload keys. A rule read
 * back nests pool entries, windows and branch overrides, while the write form leaves out the
 * overrides, sell, the id and both timestamps.
 */
#include "api/client/menu_deals.h"

namespace velto::api {

// The override read back includes branch_id, but DealBranchWrite has only is_active, because
// putDealBranch takes the branch as a separate argument. Pool entries are shared by pool and
// reward_pool, so a key changed there affects both.
VELTO_API_FIELDS(DealBranchOverride, field<&M::branchId>("branch_id"),
                 field<&M::isActive>("is_active"))

VELTO_API_FIELDS(DealPoolEntry, field<&M::categoryId>("category_id"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::sizeLabel>("size_label"))

VELTO_API_FIELDS(DealRule, field<&M::branchOverrides>("branch_overrides"),
                 field<&M::createdAt>("created_at"), field<&M::getPercent>("get_percent"),
                 field<&M::getQty>("get_qty"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::kind>("kind"),
                 field<&M::maxPerOrder>("max_per_order"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::pool>("pool"),
                 field<&M::price>("price"), field<&M::qty>("qty"),
                 field<&M::rewardPool>("reward_pool"), field<&M::sell>("sell"),
                 field<&M::sort>("sort"), field<&M::updatedAt>("updated_at"),
                 field<&M::windows>("windows"))

VELTO_API_FIELDS(DealWrite, field<&M::getPercent>("get_percent"), field<&M::getQty>("get_qty"),
                 field<&M::isActive>("is_active"), field<&M::kind>("kind"),
                 field<&M::maxPerOrder>("max_per_order"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::pool>("pool"),
                 field<&M::price>("price"), field<&M::qty>("qty"),
                 field<&M::rewardPool>("reward_pool"), field<&M::sort>("sort"),
                 field<&M::windows>("windows"))

VELTO_API_FIELDS(DealBranchWrite, field<&M::isActive>("is_active"))

} // namespace velto::api
