/*
 * Loads the pricing page's add-on catalogue and channel overrides, and warms the first reads of
 * the items and pricing pages. Each loader obtains its client through serviceRead with a path,
 * which is what ties the result to announcements for that path. The two providers wrap these
 * loaders and are looked up by key, so the key hashes below serve them. The prefetch functions
 * only warm providers and hand nothing back to the caller.
 */
#include "menu/data/pricing_queries.h"

#include "menu/data/pricing_model.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

namespace velto::menu {

namespace {

QCoro::Task<api::PaginatedAddonItems> loadAddonCatalog(platform::Ref ref, AddonCatalogKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/addon-items/catalog"));
    return api->menu().listAddonCatalog(key.orgId, key.page, key.search);
}

QCoro::Task<QList<api::ChannelAddonOverride>> loadChannelAddonOverrides(platform::Ref ref,
                                                                        ChannelOverridesKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/delivery/channel-addon-overrides"));
    return api->delivery().listChannelAddonOverrides(key.branchId, key.channel);
}

} // namespace

const MenuQuery<api::PaginatedAddonItems, AddonCatalogKey> pricingAddonCatalogProvider{
    "pricingAddonCatalogProvider", loadAddonCatalog, platform::kAutoDispose};
const MenuQuery<QList<api::ChannelAddonOverride>, ChannelOverridesKey>
    channelAddonOverridesProvider{"channelAddonOverridesProvider", loadChannelAddonOverrides,
                                  platform::kAutoDispose};

} // namespace velto::menu

// Hashes the same three fields the defaulted equality compares, so equal keys hash alike. A field
// added to the key belongs here too, or keys differing only in it will collide.
std::size_t std::hash<velto::menu::AddonCatalogKey>::operator()(
    const velto::menu::AddonCatalogKey &key) const noexcept
{
    return velto::state::hashKey(key.orgId, key.page, key.search);
}

std::size_t std::hash<velto::menu::ChannelOverridesKey>::operator()(
    const velto::menu::ChannelOverridesKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.channel);
}

namespace velto::menu {

void prefetchMenuItems(state::DashPrefetcher &prefetcher, const std::optional<QString> &orgId)
{
    if (!orgId)
        return;
    prefetcher.warm(
        menuCatalogProvider(MenuCatalogQuery{std::nullopt, std::nullopt, *orgId, 1, std::nullopt}));
    prefetcher.warm(menuCategoriesProvider(*orgId));
    prefetcher.warm(addonItemsProvider(*orgId));
}

void prefetchPricing(state::DashPrefetcher &prefetcher, const std::optional<QString> &orgId,
                     const std::optional<QString> &branchId)
{
    if (!orgId || !branchId)
        return;
    prefetcher.warm(
        menuCatalogProvider(MenuCatalogQuery{std::nullopt, std::nullopt, *orgId, 1, std::nullopt}));
    // The search must be none here: an optional holding an empty text compares unequal to none and
    // would warm a different key.
    prefetcher.warm(pricingAddonCatalogProvider(AddonCatalogKey{*orgId, 1, std::nullopt}));
    prefetcher.warm(branchAddonOverridesProvider(*branchId));
    // One read per channel, so with four channels this function warms seven reads in all.
    for (const QString &channel : pricingChannels())
        prefetcher.warm(channelAddonOverridesProvider(ChannelOverridesKey{*branchId, channel}));
}

} // namespace velto::menu
