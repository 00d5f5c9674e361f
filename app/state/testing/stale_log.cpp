/*
 * Gathers each set of stale paths that the container's realtime bus announces after construction,
 * so that a test can later ask how many of those sets cover a path.
 */
#include "state/testing/stale_log.h"

#include "state/data/core_providers.h"

#include <algorithm>

namespace velto::state::testing {

StaleLog::StaleLog(platform::ProviderContainer &container)
    : m_subscription(
        container.read(realtimeBusProvider)->listenInvalidations([this](const StalePaths &paths) {
            // The callback holds this, so the log must stay at one address while subscribed.
            m_marks.push_back(paths);
        }))
{}

int StaleLog::marksOf(const QString &path) const
{
    return int(std::count_if(m_marks.begin(), m_marks.end(), [&path](const StalePaths &paths) {
        // A set counts once, however many of its prefixes cover the path.
        return std::any_of(paths.begin(), paths.end(),
                           [&path](const QString &prefix) { return staleCovers(prefix, path); });
    }));
}

} // namespace velto::state::testing
