// The data layer's providers: the ports start-up fills in, the transport, the core API, the
// query cache and the realtime bus. A port read before start-up replaced it fails with
// "<name> must be overridden at boot".
#pragma once

#include "state/data/core_api.h"
#include "state/data/offline_cache.h"
#include "state/data/query_cache.h"
#include "state/data/realtime_bus.h"
#include "state/gateways/export.h"
#include "state/gateways/files.h"
#include "state/gateways/preferences.h"
#include "state/gateways/realtime.h"

#include "platform/async_value.h"
#include "platform/provider.h"

namespace velto::state {

template<typename T> using Port = platform::Provider<std::shared_ptr<T>>;

extern const Port<api::ApiTransport> transportProvider;
extern const Port<PreferencesGateway> preferencesProvider;
extern const Port<FileGateway> fileGatewayProvider;
extern const Port<RealtimeGateway> realtimeGatewayProvider;
extern const Port<ExportGateway> exportGatewayProvider;
// No offline store unless start-up opens one.
extern const Port<OfflineCache> offlineCacheProvider;

extern const Port<CoreApi> coreApiProvider;
extern const Port<api::DashboardApi> apiProvider;
extern const Port<QueryCache> queryCacheProvider;
extern const Port<RealtimeBus> realtimeBusProvider;
extern const platform::Family<platform::NotifierProvider<RealtimeEpochNotifier>, QString>
    realtimeEpochProvider;

// A first load with nothing to show yet (also while it waits to retry after a failure).
template<typename T> [[nodiscard]] bool awaitingFirst(const platform::AsyncValue<T> &value)
{
    return value.isLoading() && !value.hasValue() && (!value.hasError() || value.isRetrying());
}

// A first load that failed for good.
template<typename T> [[nodiscard]] bool failedFirst(const platform::AsyncValue<T> &value)
{
    return value.hasError() && !value.hasValue() && !value.isRetrying();
}

} // namespace velto::state
