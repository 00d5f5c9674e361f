/*
 * Keeps the list of excluded item ids for one scope and mirrors it to the preferences as a JSON
 * array. Building the notifier loads the stored list, and each change goes through set, which
 * updates the state and then saves. Without a scope key the list lives in memory only.
 */
#include "state/data/excluded_items.h"

#include "state/data/core_providers.h"
#include "state/data/session_info.h"

#include "platform/future.h"

namespace velto::state {

const platform::Family<platform::NotifierProvider<ExcludedItems>, std::optional<QString>>
    excludedItemsProvider{
        "excludedItemsProvider",
        [](const std::optional<QString> &key) { return std::make_shared<ExcludedItems>(key); },
        platform::kAutoDispose};

QString excludedItemsPrefKey(const QString &scopeKey)
{
    // Part of the stored format: changing the prefix would lose the lists already saved.
    return QStringLiteral("velto.excluded-line-items.") + scopeKey;
}

ItemIds toggledIds(const ItemIds &ids, const QString &id)
{
    ItemIds next = ids;
    // With [a, b, a], toggling a leaves [b], and toggling c gives [a, b, a, c].
    if (std::find(next.begin(), next.end(), id) != next.end())
        std::erase(next, id);
    else
        next.push_back(id);
    return next;
}

std::optional<QString> excludeItemsParam(const ItemIds &ids)
{
    if (ids.empty())
        return std::nullopt;
    return QStringList(ids.begin(), ids.end()).join(QLatin1Char(','));
}

ItemIds ExcludedItems::build()
{
    if (!m_scopeKey)
        return {};
    const auto stored
        = getJson(*ref().read(preferencesProvider), excludedItemsPrefKey(*m_scopeKey));
    ItemIds ids;
    // A missing or malformed entry counts as nothing excluded.
    if (!stored || !stored->is_array())
        return ids;
    for (const auto &element : stored->get_array())
        ids.push_back(jsonTextForm(element));
    return ids;
}

void ExcludedItems::set(ItemIds ids)
{
    // The state changes first, so listeners see the new list without waiting for the save.
    setState(ids);
    if (!m_scopeKey)
        return;
    boost::json::array stored;
    for (const auto &id : ids)
        stored.emplace_back(id.toStdString());
    auto preferences = ref().read(preferencesProvider);
    platform::runDetached(setJson(*preferences, excludedItemsPrefKey(*m_scopeKey), stored),
                          "excluded items");
}

void ExcludedItems::toggle(const QString &id)
{
    set(toggledIds(state(), id));
}

} // namespace velto::state
