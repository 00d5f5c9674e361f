// Whether saved answers are on screen and since when, and the epoch that rises each time the
// service is reached again after they were shown (every query refetches on it).
#pragma once

#include "platform/clock.h"
#include "platform/provider.h"

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace velto::state {

using SaveTime = std::chrono::sys_time<std::chrono::milliseconds>;

// What a card says of a read whose value is older than its last read: when that answer came, and
// whether it was a saved answer (from the offline store) or one held since an earlier read.
struct ReadMark
{
    SaveTime at;
    bool held = false;
    bool operator==(const ReadMark &) const = default;
};

struct OfflineState
{
    std::optional<SaveTime> savedAt;
    int epoch = 0;
    bool operator==(const OfflineState &) const = default;
};

// The back-off of the reads asked again while the banner shows.
inline constexpr std::chrono::seconds kOfflineRetryFirst{5};
inline constexpr std::chrono::seconds kOfflineRetryMost{60};

// A read that reached the service this recently says the service is there: another read refused
// as offline meanwhile (a proxy's page on one path) is that read's refusal, not the service gone.
inline constexpr std::chrono::seconds kReachedLately{10};

class OfflineNotifier : public platform::Notifier<OfflineState>
{
public:
    [[nodiscard]] OfflineState build() override;
    // A read refused as offline showed its saved answer: the banner shows, unless another read
    // reached the service lately, so the banner follows the reads that reach it and the next
    // one's epoch does not start another round of every query.
    void showedSaved(SaveTime time);
    // A read reached the service: after saved answers were shown, the epoch rises once and every
    // query refreshes once.
    void reachedServer();

private:
    [[nodiscard]] std::chrono::system_clock::time_point now() const;
    // While the banner shows, the service is asked again on a back-off, so its return clears the
    // banner and refreshes the pages without a click.
    void scheduleRetry();
    void retry();

    std::optional<std::chrono::system_clock::time_point> m_reachedAt;
    std::unique_ptr<platform::TimerHandle> m_retry;
    std::chrono::milliseconds m_retryWait = kOfflineRetryFirst;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const platform::NotifierProvider<OfflineNotifier> offlineProvider;

// The offline epoch alone, for the queries that refetch when it rises.
extern const platform::Provider<int> offlineEpochProvider;

// No answer arrived (status 0; a refused certificate and an answer too large to read are no
// sign of it), or a 403 without the service's error body (a captive portal or a blocking proxy).
[[nodiscard]] bool isOfflineError(const std::exception_ptr &failure);

} // namespace velto::state
