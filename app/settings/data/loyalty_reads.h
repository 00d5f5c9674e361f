// The loyalty set-up page's reads beyond the programme (selling/data/loyalty.h): the sign-up
// code of the organisation or of a branch, and the rewards that apply to a scope; and what the
// programme's writes make stale.
#pragma once

#include "api/client/loyalty.h"
#include "api/client/qr.h"
#include "state/data/stale_paths.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QString>

#include <optional>

namespace velto::settings {

struct LoyaltyQrKey
{
    std::optional<QString> branchId; // none: the organisation's code
    QString orgId;
    bool operator==(const LoyaltyQrKey &) const = default;
};

} // namespace velto::settings

template<> struct std::hash<velto::settings::LoyaltyQrKey>
{
    std::size_t operator()(const velto::settings::LoyaltyQrKey &key) const noexcept;
};

namespace velto::settings {

// Kept once read: the card asks again only after a failure.
extern const platform::Family<platform::FutureProvider<api::QrResponse>, LoyaltyQrKey>
    loyaltyQrProvider;
extern const platform::Family<platform::FutureProvider<api::RewardCatalogue>,
                              std::optional<QString>>
    rewardItemsProvider;
// The items that earn a stamp (none listed: every item earns).
extern const platform::Family<platform::FutureProvider<api::EarningItemList>,
                              std::optional<QString>>
    earningItemsProvider;

// The overview's figures and its member count (one row asked: only the total is read); both kept
// fresh for a minute.
extern const platform::Family<platform::FutureProvider<api::LoyaltyAnalytics>,
                              std::optional<QString>>
    overviewAnalyticsProvider;
extern const platform::Family<platform::FutureProvider<api::MembersPage>, std::optional<QString>>
    overviewMembersProvider;

namespace stale {
// A programme saved: its settings, rewards and members' balances read again.
[[nodiscard]] state::StalePaths loyaltyProgramme();
// A reward catalogue saved: the rewards read again.
[[nodiscard]] state::StalePaths loyaltyRewards();
// The earning items saved.
[[nodiscard]] state::StalePaths loyaltyEarning();
} // namespace stale

} // namespace velto::settings
