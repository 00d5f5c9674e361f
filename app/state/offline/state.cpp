#include "state/offline/state.h"

#include "state/session/state.h"

#include "api/exception.h"

namespace velto::state {

const platform::NotifierProvider<OfflineNotifier> offlineProvider{"offlineProvider"};
const platform::Provider<int> offlineEpochProvider{
    "offlineEpochProvider",
    [](const platform::Ref &ref) { return ref.watch(offlineProvider).epoch; }};

OfflineState OfflineNotifier::build()
{
    (void)ref().watch(sessionUserIdProvider);
    return {};
}

void OfflineNotifier::showedSaved(SaveTime time)
{
    const auto current = state();
    if (!current.savedAt || time < *current.savedAt)
        setState(OfflineState{time, current.epoch});
}

void OfflineNotifier::reachedServer()
{
    const auto current = state();
    if (current.savedAt)
        setState(OfflineState{std::nullopt, current.epoch + 1});
}

bool isOfflineError(const std::exception_ptr &failure)
{
    const auto *error = api::apiExceptionOf(failure);
    if (!error)
        return false;
    if (error->status() == 0)
        return true;
    if (error->status() != 403)
        return false;
    const auto &details = error->details();
    if (!details)
        return true;
    const auto entry = details->find("error");
    return entry == details->end() || !entry->value().is_string();
}

} // namespace velto::state
