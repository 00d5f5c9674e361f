/*
 * Reads the combos list and single combos through cached providers that also depend on the menu
 * items, and fills those caches ahead of a page opening. A list read is identified by its
 * CombosListKey, whose equality and hash decide whether an answer already held is used again.
 */
#include "offers/data/combo_queries.h"

#include "offers/data/deal_queries.h"

#include "state/catalog/menu_items.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "platform/provider_container.h"

namespace velto::offers {

namespace {

QCoro::Task<api::PaginatedCombos> loadList(platform::Ref ref, CombosListKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/combos"));
    readsComboItems(ref);
    // The page size is fixed and so not part of the key: at 25 a page, page 3 holds rows 51 to 75.
    co_return co_await api->menu().listCombos(kCombosPerPage, key.q, key.categoryId, key.isActive,
                                              key.page);
}

QCoro::Task<api::Combo> loadCombo(platform::Ref ref, QString id)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/combos/") + id);
    readsComboItems(ref);
    co_return co_await api->menu().getCombo(id);
}

} // namespace

void readsComboItems(const platform::Ref &ref)
{
    state::readsPaths(ref, {QStringLiteral("/menu-items")});
}

const platform::Family<platform::FutureProvider<api::PaginatedCombos>, CombosListKey>
    combosListProvider{"combosListProvider", loadList, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::Combo>, QString> comboProvider{
    "comboProvider", loadCombo, platform::kAutoDispose};

void warmCombosList(platform::ProviderContainer &container)
{
    if (!container.read(state::orgIdProvider))
        return;
    state::DashPrefetcher prefetcher(container);
    // The default key means page 1 with no search or filter. A read made with any other key does
    // not benefit from this warm-up.
    prefetcher.warm(combosListProvider(CombosListKey{}));
    prefetcher.warm(offersCategoriesProvider);
}

void warmComboEditor(platform::ProviderContainer &container, const QString &id)
{
    state::DashPrefetcher prefetcher(container);
    // "new" is a route word and not an id, so there is no record to fetch.
    if (id != QLatin1String("new"))
        prefetcher.warm(comboProvider(id));
    prefetcher.warm(state::menuOptionItemsProvider);
    prefetcher.warm(offersCategoriesProvider);
}

} // namespace velto::offers

std::size_t std::hash<velto::offers::CombosListKey>::operator()(
    const velto::offers::CombosListKey &key) const noexcept
{
    // Covers the same four members that equality compares; a member added to the key belongs here
    // too, or keys differing only in it will collide.
    return velto::state::hashKey(key.categoryId, key.isActive, key.page, key.q);
}
