/*
 * Loads a loyalty programme's sign-up code, rewards, earning items, analytics and members, and
 * names the paths its writes make stale. Each loader opens its read with serviceRead under a path,
 * then hands back the client's task; the provider families wrap the loaders, keyed by branch or by
 * LoyaltyQrKey. The paths given to serviceRead and those in the stale functions must stay in step,
 * or a save would not reach the reads it affects.
 */
#include "settings/data/loyalty_reads.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

namespace velto::settings {

namespace {

// Each reward and earning line carries its menu item's name, price and picture.
const QString kLoyaltyMenuItems = QStringLiteral("/menu-items");

// A branch id wins; orgId is used only when there is none.
QCoro::Task<api::QrResponse> loadLoyaltyQr(platform::Ref ref, LoyaltyQrKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/settings"));
    if (key.branchId)
        return api->qr().branchLoyaltyQr(*key.branchId);
    return api->qr().orgLoyaltyQr(key.orgId);
}

QCoro::Task<api::RewardCatalogue> loadRewards(platform::Ref ref, std::optional<QString> branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/reward-items"));
    // Names the menu's path beside the read's own, since the answer also depends on menu items.
    state::readsPaths(ref, {kLoyaltyMenuItems});
    return api->loyalty().getLoyaltyRewardItems(branchId);
}

QCoro::Task<api::EarningItemList> loadEarning(platform::Ref ref, std::optional<QString> branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/earning-items"));
    state::readsPaths(ref, {kLoyaltyMenuItems});
    return api->loyalty().getLoyaltyEarningItems(branchId);
}

constexpr std::chrono::seconds kOverviewFresh{60};

QCoro::Task<api::LoyaltyAnalytics> loadAnalytics(platform::Ref ref, std::optional<QString> branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/analytics"), kOverviewFresh);
    return api->loyalty().getLoyaltyAnalytics(branchId);
}

QCoro::Task<api::MembersPage> loadMemberCount(platform::Ref ref, std::optional<QString> branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/members"), kOverviewFresh);
    return api->loyalty().listLoyaltyMembers(branchId, 1);
}

} // namespace

// The header's extern declarations give these const objects external linkage; without them each
// would be private to this unit. All but loyaltyQrProvider are auto-disposed.
const platform::Family<platform::FutureProvider<api::LoyaltyAnalytics>, std::optional<QString>>
    overviewAnalyticsProvider{"overviewAnalyticsProvider", loadAnalytics, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::MembersPage>, std::optional<QString>>
    overviewMembersProvider{"overviewMembersProvider", loadMemberCount, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::QrResponse>, LoyaltyQrKey> loyaltyQrProvider{
    "loyaltyQrProvider", loadLoyaltyQr};
const platform::Family<platform::FutureProvider<api::RewardCatalogue>, std::optional<QString>>
    rewardItemsProvider{"rewardItemsProvider", loadRewards, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::EarningItemList>, std::optional<QString>>
    earningItemsProvider{"earningItemsProvider", loadEarning, platform::kAutoDispose};

// "/loyalty/" is the common start of the paths used by the loaders above, so this is the widest of
// the three.
state::StalePaths stale::loyaltyProgramme()
{
    return {QStringLiteral("/loyalty/"), QStringLiteral("/customers")};
}

state::StalePaths stale::loyaltyRewards()
{
    return {QStringLiteral("/loyalty/reward-items")};
}

state::StalePaths stale::loyaltyEarning()
{
    return {QStringLiteral("/loyalty/earning-items")};
}

} // namespace velto::settings

// Hashes the same two fields that equality compares, so equal keys hash alike; a field added to
// the key belongs here too.
std::size_t std::hash<velto::settings::LoyaltyQrKey>::operator()(
    const velto::settings::LoyaltyQrKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.orgId);
}
