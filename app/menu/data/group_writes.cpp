/*
 * Turns a new group order into patches for the groups that moved, deletes a group, and marks
 * cached reads stale. The two write coroutines make no marks themselves, so the refresh is a
 * separate call after them.
 */
#include "menu/data/group_writes.h"

#include "menu/data/menu_queries.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"

namespace velto::menu {

QList<std::pair<QString, qint64>> sortPatches(const QList<api::GroupOut> &order)
{
    QList<std::pair<QString, qint64>> patches;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Stored sorts 0, 2, 1 in the new order: the first matches its index and is skipped, the
        // others are patched to 1 and 2.
        if (order[i].sort != i)
            patches.append({order[i].id, qint64(i)});
    }
    return patches;
}

QCoro::Task<> saveGroupOrder(platform::ProviderContainer &container, QList<api::GroupOut> order)
{
    const auto api = container.read(state::apiProvider);
    for (const auto &[id, sort] : sortPatches(order)) {
        api::PatchGroupRequest request;
        request.sort = sort;
        (void)co_await api->menu().patchGroup(request, id);
    }
}

QCoro::Task<> deleteModifierGroup(platform::ProviderContainer &container, QString groupId)
{
    const auto api = container.read(state::apiProvider);
    co_await api->menu().deleteGroup(groupId);
}

// The marks reach every organisation's lists; the organisation is kept for the callers.
std::function<void()> groupListRefetcher(platform::ProviderContainer &container, const QString &)
{
    // The marker is built here, so the returned closure does not capture the container.
    return
        [marks = state::StaleMarker(container, {QStringLiteral("/modifier-groups")})] { marks(); };
}

void refreshAfterGroupWrite(platform::ProviderContainer &container, const QString &)
{
    state::markStale(container, stale::catalog());
}

} // namespace velto::menu
