// The local data file's alert: it failed its integrity check, so the changes it had queued were
// saved beside it and no further change is queued into it until it is moved aside. Boot feeds
// the core's alerts in; the shell shows the current one.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velto::state {

struct StoreAlert
{
    // Where the queued changes were saved; empty when they could not be.
    QString exportPath;
    bool operator==(const StoreAlert &) const = default;
};

// Keeps the last alert raised, so one raised before anything reads it is still shown. UI thread.
class StoreAlertFeed
{
public:
    // Keeps the alert and tells every listener.
    void raise(StoreAlert alert);
    [[nodiscard]] const std::optional<StoreAlert> &current() const { return m_current; }
    // Answers the id to stop listening with.
    int listen(std::function<void()> changed);
    void unlisten(int id);

private:
    std::optional<StoreAlert> m_current;
    std::map<int, std::function<void()>> m_listeners;
    int m_next = 0;
};

// The feed boot raises the core's alerts on; by default one nothing raises on (demo service,
// tests).
extern const platform::Provider<std::shared_ptr<StoreAlertFeed>> storeAlertFeedProvider;
// The current alert, if any.
extern const platform::Provider<std::optional<StoreAlert>> storeAlertProvider;

} // namespace velto::state
