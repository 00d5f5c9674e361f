#include "state/data/stale_paths.h"

#include "state/data/core_providers.h"

#include <QHash>

namespace velto::state {

bool staleCovers(const QString &prefix, const QString &path)
{
    if (!path.startsWith(prefix))
        return false;
    return prefix.endsWith(QLatin1Char('/')) || path.size() == prefix.size()
           || path.at(prefix.size()) == QLatin1Char('/');
}

namespace {

using EpochProvider = decltype(realtimeEpochProvider(QString()));

// The counter of a path, made once for the paths read lately: every computation of every read
// names its paths again, and a member made anew each time allocates its definition. Bounded:
// paths carrying ids come and go. A copy goes out: watching it may name more paths.
EpochProvider epochOf(const QString &path)
{
    constexpr qsizetype kKept = 256;
    thread_local QHash<QString, EpochProvider> made;
    if (const auto found = made.constFind(path); found != made.cend())
        return *found;
    if (made.size() >= kKept)
        made.clear();
    return *made.insert(path, realtimeEpochProvider(path));
}

} // namespace

void readsPaths(const platform::Ref &ref, const StalePaths &paths)
{
    for (const QString &path : paths)
        (void)ref.watch(epochOf(path));
}

void markStale(platform::ProviderContainer &container, const StalePaths &paths)
{
    container.read(realtimeBusProvider)->invalidate(paths);
}

StaleMarker::StaleMarker(platform::ProviderContainer &container, StalePaths paths)
    : m_bus(container.read(realtimeBusProvider))
    , m_paths(std::move(paths))
{
    if (const auto bus = m_bus.lock())
        m_armed = bus->armWrite(m_paths);
}

void StaleMarker::operator()() const
{
    if (const auto bus = m_bus.lock())
        bus->invalidate(m_paths);
}

} // namespace velto::state
