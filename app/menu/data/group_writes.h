// The groups page's writes: a new order of the groups stored one patch at a time, a group's
// delete, and the refresh of the group list and the catalogue that follows them.
#pragma once

#include "api/client/menu_groups.h"

#include "platform/provider_container.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>

namespace velto::menu {

// The groups whose stored sort differs from their index in `order`, with that index.
[[nodiscard]] QList<std::pair<QString, qint64>> sortPatches(const QList<api::GroupOut> &order);

// Sends {"sort": i} for each group of sortPatches, waiting for each before the next; the first
// failure stops the rest and is rethrown (the patches already sent stay).
[[nodiscard]] QCoro::Task<> saveGroupOrder(platform::ProviderContainer &container,
                                           QList<api::GroupOut> order);
[[nodiscard]] QCoro::Task<> deleteModifierGroup(platform::ProviderContainer &container,
                                                QString groupId);

// Marks the group lists (inactive included) stale when called; it holds the app's bus, so it
// keeps working after the page that took it has gone.
[[nodiscard]] std::function<void()> groupListRefetcher(platform::ProviderContainer &container,
                                                       const QString &orgId);
// Everything a group write makes out of date: the group lists and the catalogue that shows them.
void refreshAfterGroupWrite(platform::ProviderContainer &container, const QString &orgId);

} // namespace velto::menu
