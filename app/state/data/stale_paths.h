// One way to keep reads fresh. A read declares the service paths it reads (serviceRead does it
// for the path it is given; readsPaths for any other). A write declares the path prefixes it
// makes stale (each area's data library names them, in `<area>::stale`), and once the service
// took it marks them on the realtime bus, which runs again every read at or below one of them,
// kept-alive reads of other pages included. Service events reach the same reads through the bus
// (invalidationsFor).
#pragma once

#include "platform/provider.h"

#include <QString>

#include <memory>
#include <vector>

namespace velto::state {

class RealtimeBus;

using StalePaths = std::vector<QString>;

// Whether a mark of the prefix reaches a read of the path: the path is the prefix or lies below
// it ("/staff" reaches "/staff/employees", never "/staff-pool"); a prefix ending in "/" reaches
// what starts with it, so "/" reaches every read.
[[nodiscard]] bool staleCovers(const QString &prefix, const QString &path);

// Ties the calling read to each path: it runs again when a mark covers one of them.
void readsPaths(const platform::Ref &ref, const StalePaths &paths);

// Marks every read under the paths stale now (a refresh button, a write already taken).
void markStale(platform::ProviderContainer &container, const StalePaths &paths);

// A write's marks, taken before it is sent: it holds the app's bus rather than the container, so
// calling it once the write is taken is safe after the page that sent it has gone, and reaches
// nobody once the app has ended. While a marker (or a copy) lives, a write whose outcome cannot
// be known marks its paths too.
class StaleMarker
{
public:
    StaleMarker(platform::ProviderContainer &container, StalePaths paths);

    void operator()() const;
    [[nodiscard]] const StalePaths &paths() const { return m_paths; }

private:
    std::weak_ptr<RealtimeBus> m_bus;
    StalePaths m_paths;
    std::shared_ptr<const void> m_armed;
};

} // namespace velto::state
