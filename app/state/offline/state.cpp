#include "state/offline/state.h"

#include "state/data/core_providers.h"
#include "state/session/state.h"

#include "api/exception.h"
#include "api/transport.h"
#include "platform/clock.h"
#include "platform/future.h"
#include "platform/microtask.h"
#include "platform/provider_container.h"

namespace velto::state {

const platform::NotifierProvider<OfflineNotifier> offlineProvider{"offlineProvider"};
const platform::Provider<int> offlineEpochProvider{
    "offlineEpochProvider",
    [](const platform::Ref &ref) { return ref.watch(offlineProvider).epoch; }};

namespace {

// One read asks whether the service is back: reaching it raises the epoch, and every query
// refreshes once then; a read that finds nothing leaves the banner as it is.
QCoro::Task<> askTheServiceAgain(std::shared_ptr<api::ApiTransport> transport)
{
    api::ApiRequest request{QStringLiteral("GET"), QStringLiteral("/health")};
    try {
        (void)co_await transport->send(std::move(request));
    } catch (const std::exception &) {
        // Unreached or refused: what it says is told to this notifier by the transport.
    }
}

} // namespace

OfflineState OfflineNotifier::build()
{
    (void)ref().watch(sessionUserIdProvider);
    m_retry.reset();
    m_retryWait = kOfflineRetryFirst;
    m_reachedAt.reset();
    return {};
}

std::chrono::system_clock::time_point OfflineNotifier::now() const
{
    return ref().read(platform::clockProvider)->now();
}

void OfflineNotifier::showedSaved(SaveTime time)
{
    if (m_reachedAt && now() - *m_reachedAt < kReachedLately)
        return;
    const auto current = state();
    if (!current.savedAt || time < *current.savedAt)
        setState(OfflineState{time, current.epoch});
    if (!m_retry)
        scheduleRetry();
}

void OfflineNotifier::scheduleRetry()
{
    const auto wait = m_retryWait;
    m_retryWait = std::min<std::chrono::milliseconds>(m_retryWait * 2, kOfflineRetryMost);
    m_retry = ref().read(platform::clockProvider)->startTimer(wait, [this] {
        // Not inside the timer's own call: retry() lets the timer go.
        platform::scheduleMicrotask([this, alive = std::weak_ptr<bool>(m_alive)] {
            if (!alive.expired())
                retry();
        });
    });
}

void OfflineNotifier::retry()
{
    m_retry.reset();
    if (!state().savedAt)
        return;
    // Asked again on the next back-off unless a read reaches the service meanwhile.
    scheduleRetry();
    std::shared_ptr<api::ApiTransport> transport;
    try {
        transport = ref().read(transportProvider);
    } catch (const std::exception &) {
        return;
    }
    if (transport)
        platform::runDetached(askTheServiceAgain(std::move(transport)), "offline retry");
}

void OfflineNotifier::reachedServer()
{
    m_reachedAt = now();
    m_retry.reset();
    m_retryWait = kOfflineRetryFirst;
    const auto current = state();
    if (current.savedAt)
        setState(OfflineState{std::nullopt, current.epoch + 1});
}

bool isOfflineError(const std::exception_ptr &failure)
{
    const auto *error = api::apiExceptionOf(failure);
    if (!error)
        return false;
    // A certificate the app will not trust was met on the way, or the service's answer came too
    // large: the network is there.
    if (error->status() == 0)
        return !api::isCertificateFault(*error) && !api::isAnswerTooLarge(*error);
    if (error->status() != 403)
        return false;
    const auto &details = error->details();
    if (!details)
        return true;
    const auto entry = details->find("error");
    return entry == details->end() || !entry->value().is_string();
}

} // namespace velto::state
