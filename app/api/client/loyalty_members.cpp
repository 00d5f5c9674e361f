// Loyalty members, the figures and the wallet-pass reports.
#include "api/client/loyalty.h"

namespace velto::api {

// Each table ties a member to its JSON key by hand, so renaming a member leaves the key alone,
// while a misspelt key still compiles. A member added to a struct needs its own entry here as
// well. Keys are the snake_case form of the member name, as with returnedWithin30d and
// "returned_within_30d". The exception is passClass, whose key "class" is a C++ keyword and cannot
// name a member. The structs that hold explicitNulls leave it out of their tables, because it
// steers how optional keys are written and is not a key itself.
VELTO_API_FIELDS(MemberView, field<&M::balance>("balance"), field<&M::canRedeem>("can_redeem"),
                 field<&M::enrolledAt>("enrolled_at"), field<&M::id>("id"),
                 field<&M::lifetimePoints>("lifetime_points"),
                 field<&M::lifetimeVisits>("lifetime_visits"), field<&M::locale>("locale"),
                 field<&M::mode>("mode"), field<&M::name>("name"),
                 field<&M::nextRewardCost>("next_reward_cost"), field<&M::orgId>("org_id"),
                 field<&M::phone>("phone"), field<&M::pointsBalance>("points_balance"),
                 field<&M::pointsToNextReward>("points_to_next_reward"),
                 field<&M::progressToNext>("progress_to_next"),
                 field<&M::rewardsReady>("rewards_ready"),
                 field<&M::visitsBalance>("visits_balance"))

VELTO_API_FIELDS(MembersPage, field<&M::members>("members"), field<&M::total>("total"))

VELTO_API_FIELDS(LedgerEntry, field<&M::basisPiastres>("basis_piastres"),
                 field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"),
                 field<&M::createdAt>("created_at"), field<&M::createdBy>("created_by"),
                 field<&M::createdByName>("created_by_name"), field<&M::currency>("currency"),
                 field<&M::id>("id"), field<&M::kind>("kind"), field<&M::note>("note"),
                 field<&M::orderId>("order_id"), field<&M::points>("points"),
                 field<&M::reversesId>("reverses_id"), field<&M::rewardName>("reward_name"),
                 field<&M::source>("source"))

VELTO_API_FIELDS(MemberDetail, field<&M::ledger>("ledger"), field<&M::member>("member"))

VELTO_API_FIELDS(PointsLiability, field<&M::currency>("currency"),
                 field<&M::membersWithBalance>("members_with_balance"),
                 field<&M::outstandingPoints>("outstanding_points"),
                 field<&M::outstandingVisits>("outstanding_visits"),
                 field<&M::valuePerUnitMinor>("value_per_unit_minor"),
                 field<&M::valuedMinor>("valued_minor"))

VELTO_API_FIELDS(TopReward, field<&M::menuItemId>("menu_item_id"), field<&M::name>("name"),
                 field<&M::points>("points"), field<&M::redemptions>("redemptions"),
                 field<&M::units>("units"), field<&M::valueMinor>("value_minor"))

VELTO_API_FIELDS(LoyaltyAnalytics, field<&M::earnedPoints>("earned_points"),
                 field<&M::from>("from"), field<&M::liability>("liability"),
                 field<&M::redeemedPoints>("redeemed_points"),
                 field<&M::redeemedUnits>("redeemed_units"),
                 field<&M::redeemedValueMinor>("redeemed_value_minor"),
                 field<&M::redemptions>("redemptions"),
                 field<&M::refusedRedemptions>("refused_redemptions"), field<&M::to>("to"),
                 field<&M::topRewards>("top_rewards"))

VELTO_API_FIELDS(LoyaltyBehavior, field<&M::activeMemberRate>("active_member_rate"),
                 field<&M::activeMembers>("active_members"), field<&M::from>("from"),
                 field<&M::membersEverRedeemed>("members_ever_redeemed"),
                 field<&M::newMemberShare>("new_member_share"),
                 field<&M::newMembersActive>("new_members_active"),
                 field<&M::oneTimeMembers>("one_time_members"),
                 field<&M::redemptionRate>("redemption_rate"),
                 field<&M::redemptionRatio>("redemption_ratio"),
                 field<&M::repeatMembers>("repeat_members"),
                 field<&M::repeatVisitRate>("repeat_visit_rate"),
                 field<&M::returningMembersActive>("returning_members_active"), field<&M::to>("to"),
                 field<&M::totalMembers>("total_members"))

VELTO_API_FIELDS(LiabilityTrendPoint, field<&M::outstanding>("outstanding"),
                 field<&M::week>("week"))

VELTO_API_FIELDS(LiabilityTrend, field<&M::currency>("currency"), field<&M::from>("from"),
                 field<&M::points>("points"), field<&M::to>("to"))

VELTO_API_FIELDS(CampaignEffectivenessRow, field<&M::campaign>("campaign"),
                 field<&M::returnRate>("return_rate"),
                 field<&M::returnedWithin30d>("returned_within_30d"), field<&M::sent>("sent"))

VELTO_API_FIELDS(CampaignEffectiveness, field<&M::campaigns>("campaigns"), field<&M::from>("from"),
                 field<&M::to>("to"))

VELTO_API_FIELDS(WalletProvider, field<&M::configured>("configured"), field<&M::detail>("detail"),
                 field<&M::missing>("missing"), field<&M::reachable>("reachable"))

VELTO_API_FIELDS(WalletStatus, field<&M::apns>("apns"), field<&M::apple>("apple"),
                 field<&M::google>("google"))

VELTO_API_FIELDS(GoogleObjectDump, field<&M::error>("error"),
                 field<&M::expectedLocations>("expected_locations"), field<&M::object>("object"),
                 field<&M::storedLocations>("stored_locations"))

VELTO_API_FIELDS(WalletStep, field<&M::body>("body"), field<&M::status>("status"),
                 field<&M::step>("step"))

VELTO_API_FIELDS(GoogleRefreshReport, field<&M::passClass>("class"),
                 field<&M::classLocations>("class_locations"), field<&M::error>("error"),
                 field<&M::object>("object"), field<&M::objectLocations>("object_locations"),
                 field<&M::sentLocations>("sent_locations"), field<&M::steps>("steps"))

} // namespace velto::api
