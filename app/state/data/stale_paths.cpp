#include "state/data/stale_paths.h"

#include "state/data/core_providers.h"

namespace velto::state {

bool staleCovers(const QString &prefix, const QString &path)
{
    if (!path.startsWith(prefix))
        return false;
    return prefix.endsWith(QLatin1Char('/')) || path.size() == prefix.size()
           || path.at(prefix.size()) == QLatin1Char('/');
}

void readsPaths(const platform::Ref &ref, const StalePaths &paths)
{
    for (const QString &path : paths)
        (void)ref.watch(realtimeEpochProvider(path));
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
