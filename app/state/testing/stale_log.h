// What the app marked stale while a test ran: every mark on the container's bus, in order, and
// how many of them reached a read of a path.
#pragma once

#include "state/data/realtime_bus.h"
#include "state/data/stale_paths.h"

#include "platform/provider_container.h"

#include <QString>

#include <vector>

namespace velto::state::testing {

class StaleLog
{
public:
    explicit StaleLog(platform::ProviderContainer &container);

    [[nodiscard]] const std::vector<StalePaths> &marks() const { return m_marks; }
    [[nodiscard]] int marksOf(const QString &path) const;

private:
    std::vector<StalePaths> m_marks;
    BusSubscription m_subscription;
};

} // namespace velto::state::testing
