// Whether saved answers are on screen and since when, and the epoch that rises each time the
// service is reached again after they were shown (every query refetches on it).
#pragma once

#include "platform/provider.h"

#include <chrono>
#include <exception>
#include <optional>

namespace velto::state {

using SaveTime = std::chrono::sys_time<std::chrono::milliseconds>;

struct OfflineState
{
    std::optional<SaveTime> savedAt;
    int epoch = 0;
    bool operator==(const OfflineState &) const = default;
};

class OfflineNotifier : public platform::Notifier<OfflineState>
{
public:
    [[nodiscard]] OfflineState build() override;
    void showedSaved(SaveTime time);
    void reachedServer();
};

extern const platform::NotifierProvider<OfflineNotifier> offlineProvider;

// The offline epoch alone, for the queries that refetch when it rises.
extern const platform::Provider<int> offlineEpochProvider;

// No answer arrived (status 0), or a 403 without the service's error body (a captive portal or
// a blocking proxy).
[[nodiscard]] bool isOfflineError(const std::exception_ptr &failure);

} // namespace velto::state
