/*
 * Keeps what list pages remember in maps keyed by page key or path. Reads and writes first ask for
 * the current scope, and that step empties the maps when the organisation differs from the last
 * one seen. A branch change removes nothing: values and queries carry their branch, and recalling
 * them tells whether it is still the selected one.
 */
#include "state/memory/list_memory.h"

#include "state/routes/navigation.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

namespace velto::state {

std::optional<QString> DashMemo::string(const QString &key) const
{
    auto text = get<QString>(key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> DashListMemory::current()
{
    const auto [branch, org] = m_scopeKey();
    // The change is noticed at the next call, not when it happens: going from o1 to o2 and back
    // without a call in between clears nothing.
    if (!m_started || org != m_org) {
        clear();
        m_org = org;
        m_started = true;
    }
    return branch;
}

void DashListMemory::remember(const QString &key, const QVariantMap &values)
{
    const auto branch = current();
    m_lists[key] = Remembered{std::make_shared<const QVariantMap>(values), branch};
}

DashMemo DashListMemory::recall(const QString &key)
{
    // Has to come before the lookup, since it may clear the map and leave an iterator dangling.
    const auto branch = current();
    const auto it = m_lists.find(key);
    if (it == m_lists.end())
        return DashMemo();
    return DashMemo(it->second.values, it->second.branch == branch);
}

void DashListMemory::rememberQuery(const QString &path, const std::map<QString, QString> &query)
{
    const auto branch = current();
    m_queries[path] = QueryEntry{query, branch};
}

std::optional<RecalledQuery> DashListMemory::recallQuery(const QString &path)
{
    const auto branch = current();
    const auto it = m_queries.find(path);
    if (it == m_queries.end())
        return std::nullopt;
    return RecalledQuery{it->second.query, it->second.branch == branch};
}

ViewBucket DashListMemory::bucketFor(const QString &path)
{
    (void)current();
    // A new path gets a null pointer here, filled below. Callers share the bucket, so their writes
    // need no saving; after a clear they hold a detached one.
    auto &bucket = m_buckets[path];
    if (!bucket)
        bucket = std::make_shared<QVariantMap>();
    return bucket;
}

void DashListMemory::openedFrom(const QString &detailPath, const DashLocation &from)
{
    (void)current();
    // A page opened from itself keeps its earlier origin; otherwise going back would lead nowhere.
    if (from.path == detailPath)
        return;
    const auto origin = m_origins.find(from.path);
    m_origins[detailPath] = origin != m_origins.end() ? origin->second : from.toString();
}

QString DashListMemory::backTarget(const QString &path, const QString &fallback)
{
    (void)current();
    const auto it = m_origins.find(path);
    return it == m_origins.end() ? fallback : it->second;
}

void DashListMemory::clear()
{
    m_lists.clear();
    m_queries.clear();
    m_buckets.clear();
    m_origins.clear();
}

const platform::Provider<std::shared_ptr<DashListMemory>> dashListMemoryProvider{
    "dashListMemoryProvider", [](const platform::Ref &ref) {
        // The scope is read at each call and not watched, so a scope change does not rebuild the
        // memory and lose its entries.
        auto &container = ref.container();
        return std::make_shared<DashListMemory>([&container] {
            return std::make_pair(container.read(scopeProvider).branchId,
                                  container.read(orgIdProvider));
        });
    }};

} // namespace velto::state
