/*
 * Pairs the loyalty structs with their JSON keys and implements LoyaltyApi as one call per method.
 * Programme settings, earning items and reward items each have a get and a put, and the put
 * answers with the same type as the get, so a caller can replace its copy with the answer. The
 * remaining methods deal with members, the wallet and Google passes, and reports over a period.
 * The branch is optional in the reads that take one, and no result is kept here between calls.
 */
#include "api/client/loyalty.h"

namespace velto::api {

// The settings use one table for reading, saving and the birthday preview, so a key changed here
// changes all three. "balance_cap", "balance_cap_enabled" and "effective_balance_cap" are separate
// members, and editing one does not update the others. Further down, the put structs are narrower
// than what is read: PutEarningItems sends just menu item ids, and RewardItemInput sends an id
// with its cost, so names, prices and pictures are never sent back.
VELTO_API_FIELDS(
    LoyaltySettings, field<&M::allowNegativeBalance>("allow_negative_balance"),
    field<&M::balanceCap>("balance_cap"), field<&M::balanceCapEnabled>("balance_cap_enabled"),
    field<&M::birthdayEnabled>("birthday_enabled"), field<&M::birthdayMessage>("birthday_message"),
    field<&M::birthdayMessageAr>("birthday_message_ar"),
    field<&M::birthdayRewardAmount>("birthday_reward_amount"), field<&M::branchId>("branch_id"),
    field<&M::defaultRewardCost>("default_reward_cost"),
    field<&M::earnIncludeTax>("earn_include_tax"),
    field<&M::earnOnDiscounted>("earn_on_discounted"),
    field<&M::earnPiastresPerPoint>("earn_piastres_per_point"),
    field<&M::effectiveBalanceCap>("effective_balance_cap"), field<&M::enabled>("enabled"),
    field<&M::geofencedBranches>("geofenced_branches"),
    field<&M::maxRewardsPerOrder>("max_rewards_per_order"), field<&M::mode>("mode"),
    field<&M::orgId>("org_id"), field<&M::programName>("program_name"),
    field<&M::programNameAr>("program_name_ar"), field<&M::requireOtp>("require_otp"),
    field<&M::rewardAnyItem>("reward_any_item"), field<&M::stampPerLineItem>("stamp_per_line_item"),
    field<&M::terms>("terms"), field<&M::termsAr>("terms_ar"),
    field<&M::winbackEnabled>("winback_enabled"), field<&M::winbackMessage>("winback_message"),
    field<&M::winbackRewardAmount>("winback_reward_amount"))

VELTO_API_FIELDS(BirthdayPreview, field<&M::ar>("ar"), field<&M::en>("en"))

VELTO_API_FIELDS(EarningItem, field<&M::basePrice>("base_price"), field<&M::imageUrl>("image_url"),
                 field<&M::menuItemId>("menu_item_id"), field<&M::name>("name"),
                 field<&M::sortOrder>("sort_order"))

VELTO_API_FIELDS(EarningItemList, field<&M::branchId>("branch_id"),
                 field<&M::inherited>("inherited"), field<&M::items>("items"),
                 field<&M::orgId>("org_id"))

VELTO_API_FIELDS(PutEarningItems, field<&M::branchId>("branch_id"),
                 field<&M::menuItemIds>("menu_item_ids"))

VELTO_API_FIELDS(RewardItem, field<&M::basePrice>("base_price"),
                 field<&M::costAmount>("cost_amount"), field<&M::costCurrency>("cost_currency"),
                 field<&M::imageUrl>("image_url"), field<&M::menuItemId>("menu_item_id"),
                 field<&M::name>("name"), field<&M::sortOrder>("sort_order"))

VELTO_API_FIELDS(RewardCatalogue, field<&M::branchId>("branch_id"),
                 field<&M::inherited>("inherited"), field<&M::items>("items"),
                 field<&M::orgId>("org_id"))

VELTO_API_FIELDS(RewardItemInput, field<&M::costAmount>("cost_amount"),
                 field<&M::costCurrency>("cost_currency"), field<&M::menuItemId>("menu_item_id"))

VELTO_API_FIELDS(PutRewardItems, field<&M::branchId>("branch_id"), field<&M::items>("items"))

VELTO_API_FIELDS(AdjustRequest, field<&M::branchId>("branch_id"),
                 field<&M::customerId>("customer_id"), field<&M::note>("note"),
                 field<&M::points>("points"))

QCoro::Task<LoyaltySettings> LoyaltyApi::getLoyaltySettings(std::optional<QString> branchId) const
{
    // The branch is passed on as an optional and not turned into an empty string first, which
    // keeps "no branch" distinct from a branch with an empty id.
    return call<LoyaltySettings>(operation("get_loyalty_settings"), {},
                                 Query().add("branch_id", branchId));
}

// The branch travels inside the settings as "branch_id", not as a parameter. Settings read for one
// branch and meant for another need their branchId changed first.
QCoro::Task<LoyaltySettings> LoyaltyApi::putLoyaltySettings(LoyaltySettings settings) const
{
    // The body is made from the whole struct, so begin with settings that were read and edit
    // those; a newly made object would carry its default values along.
    return call<LoyaltySettings>(operation("put_loyalty_settings"), {}, {}, jsonBody(settings));
}

// Takes a plain string where the read takes an optional, so a caller cannot leave the branch out.
// Nothing is returned, so the settings that apply afterwards have to be read again.
QCoro::Task<void> LoyaltyApi::deleteLoyaltySettings(QString branchId) const
{
    return call<void>(operation("delete_loyalty_settings"), {}, Query().add("branch_id", branchId));
}

QCoro::Task<BirthdayPreview>
LoyaltyApi::previewLoyaltyBirthdayMessage(LoyaltySettings settings) const
{
    // Sends the same full settings as a save but under its own operation, so unsaved edits to the
    // message can be previewed. The answer holds the two texts "ar" and "en".
    return call<BirthdayPreview>(operation("preview_loyalty_birthday_message"), {}, {},
                                 jsonBody(settings));
}

QCoro::Task<EarningItemList>
LoyaltyApi::getLoyaltyEarningItems(std::optional<QString> branchId) const
{
    // The answer includes an "inherited" flag beside the items, so the caller can tell whether the
    // list is marked as inherited before editing it.
    return call<EarningItemList>(operation("get_loyalty_earning_items"), {},
                                 Query().add("branch_id", branchId));
}

// The request holds a list of ids and has no add or remove form, so a caller who wants one more
// item builds the full list first.
QCoro::Task<EarningItemList> LoyaltyApi::putLoyaltyEarningItems(PutEarningItems request) const
{
    return call<EarningItemList>(operation("put_loyalty_earning_items"), {}, {}, jsonBody(request));
}

QCoro::Task<RewardCatalogue>
LoyaltyApi::getLoyaltyRewardItems(std::optional<QString> branchId) const
{
    // Shaped like the earning items read, but each entry also has a cost amount and a cost
    // currency.
    return call<RewardCatalogue>(operation("get_loyalty_reward_items"), {},
                                 Query().add("branch_id", branchId));
}

// Each RewardItemInput has to bring its cost as well as its menu item id. Take both from the
// catalogue for entries that should stay as they are.
QCoro::Task<RewardCatalogue> LoyaltyApi::putLoyaltyRewardItems(PutRewardItems request) const
{
    return call<RewardCatalogue>(operation("put_loyalty_reward_items"), {}, {}, jsonBody(request));
}

QCoro::Task<WalletStatus> LoyaltyApi::getLoyaltyWalletStatus(std::optional<QString> branchId) const
{
    // Names no member: the wallet status is asked for by branch, or without one.
    return call<WalletStatus>(operation("get_loyalty_wallet_status"), {},
                              Query().add("branch_id", branchId));
}

// The limit is required while the search text and the offset are optional, so a first page can be
// asked for with the limit alone.
QCoro::Task<MembersPage> LoyaltyApi::listLoyaltyMembers(std::optional<QString> branchId,
                                                        qint64 limit, std::optional<QString> q,
                                                        std::optional<qint64> offset) const
{
    // The parameters are in a different order from the query entries, with limit before q above
    // and after it here. Each value is tied to its key by name, so a limit of 50 and an offset of
    // 100 become limit 50 and offset 100 whatever the order.
    return call<MembersPage>(
        operation("list_loyalty_members"), {},
        Query().add("branch_id", branchId).add("q", q).add("limit", limit).add("offset", offset));
}

QCoro::Task<MemberDetail> LoyaltyApi::getLoyaltyMember(QString id,
                                                       std::optional<QString> branchId) const
{
    // The member id goes in the path and the branch in the query. An argument in the wrong place
    // can still compile, because a string converts to an optional string.
    return call<MemberDetail>(operation("get_loyalty_member"), {pathSegment(id)},
                              Query().add("branch_id", branchId));
}

// Takes only the member id and has no branch to narrow the deletion to.
QCoro::Task<void> LoyaltyApi::deleteLoyaltyMember(QString id) const
{
    return call<void>(operation("delete_loyalty_member"), {pathSegment(id)});
}

QCoro::Task<MemberView> LoyaltyApi::loyaltyAdjust(AdjustRequest request) const
{
    // The member is identified in the body as "customer_id", not in the path as in the other
    // member calls. The answer is a MemberView, a different type from the MemberDetail of
    // getLoyaltyMember, so one cannot stand in for the other.
    return call<MemberView>(operation("loyalty_adjust"), {}, {}, jsonBody(request));
}

QCoro::Task<GoogleObjectDump> LoyaltyApi::getLoyaltyGoogleObject(QString id) const
{
    // Only the id is sent, as a path segment; there is neither a query nor a body.
    return call<GoogleObjectDump>(operation("get_loyalty_google_object"), {pathSegment(id)});
}

QCoro::Task<GoogleRefreshReport> LoyaltyApi::refreshLoyaltyGooglePass(QString id) const
{
    // The answer is a report of its own type and not the object itself, which
    // getLoyaltyGoogleObject fetches.
    return call<GoogleRefreshReport>(operation("refresh_loyalty_google_pass"), {pathSegment(id)});
}

QCoro::Task<LoyaltyAnalytics> LoyaltyApi::getLoyaltyAnalytics(std::optional<QString> branchId) const
{
    // Takes no period, unlike the three reports below, so a date range chosen by the user has no
    // effect on this one.
    return call<LoyaltyAnalytics>(operation("get_loyalty_analytics"), {},
                                  Query().add("branch_id", branchId));
}

QCoro::Task<LoyaltyBehavior> LoyaltyApi::getLoyaltyBehavior(std::optional<QString> branchId,
                                                            ApiDateTime from, ApiDateTime to) const
{
    // Both ends of the period are required. They have the same type, so the compiler does not
    // notice if they are swapped; from comes first.
    return call<LoyaltyBehavior>(
        operation("get_loyalty_behavior"), {},
        Query().add("branch_id", branchId).add("from", from).add("to", to));
}

QCoro::Task<LiabilityTrend> LoyaltyApi::getLoyaltyLiabilityTrend(std::optional<QString> branchId,
                                                                 ApiDateTime from,
                                                                 ApiDateTime to) const
{
    // Uses the same three query keys as the behaviour report, so one branch and period can be
    // passed unchanged to each report.
    return call<LiabilityTrend>(operation("get_loyalty_liability_trend"), {},
                                Query().add("branch_id", branchId).add("from", from).add("to", to));
}

QCoro::Task<CampaignEffectiveness>
LoyaltyApi::getLoyaltyCampaignEffectiveness(std::optional<QString> branchId, ApiDateTime from,
                                            ApiDateTime to) const
{
    // The period is sent as given, with no rounding to whole days, so the caller picks the exact
    // start and end times.
    return call<CampaignEffectiveness>(
        operation("get_loyalty_campaign_effectiveness"), {},
        Query().add("branch_id", branchId).add("from", from).add("to", to));
}

} // namespace velto::api
