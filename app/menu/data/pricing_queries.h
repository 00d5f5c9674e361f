// The pricing page's own reads: the add-on catalogue a page at a time, and one channel's add-on
// overrides of a branch. Each reloads when an announcement covers its path.
#pragma once

#include "api/client/delivery.h"
#include "api/client/menu_addons.h"

#include "menu/data/menu_queries.h"

#include "state/data/query_cache.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::menu {

struct AddonCatalogKey
{
    QString orgId;
    qint64 page = 1;
    std::optional<QString> search; // none rather than empty
    bool operator==(const AddonCatalogKey &) const = default;
};

struct ChannelOverridesKey
{
    QString branchId;
    QString channel;
    bool operator==(const ChannelOverridesKey &) const = default;
};

} // namespace velto::menu

template<> struct std::hash<velto::menu::AddonCatalogKey>
{
    std::size_t operator()(const velto::menu::AddonCatalogKey &key) const noexcept;
};
template<> struct std::hash<velto::menu::ChannelOverridesKey>
{
    std::size_t operator()(const velto::menu::ChannelOverridesKey &key) const noexcept;
};

namespace velto::menu {

// The items page's first reads without a filter: the catalogue's first page, the categories and
// the add-ons; nothing without an organisation.
void prefetchMenuItems(state::DashPrefetcher &prefetcher, const std::optional<QString> &orgId);
// The pricing page's first reads: the catalogue's and the add-on catalogue's first pages and the
// branch's add-on overrides, in store and per channel; nothing without an organisation and a
// branch.
void prefetchPricing(state::DashPrefetcher &prefetcher, const std::optional<QString> &orgId,
                     const std::optional<QString> &branchId);

// 24 add-ons a page.
extern const MenuQuery<api::PaginatedAddonItems, AddonCatalogKey> pricingAddonCatalogProvider;
extern const MenuQuery<QList<api::ChannelAddonOverride>, ChannelOverridesKey>
    channelAddonOverridesProvider;

} // namespace velto::menu
