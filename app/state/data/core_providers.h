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

inline const auto transportProvider = Port<api::ApiTransport>::mustOverride("transportProvider");
inline const auto preferencesProvider
    = Port<PreferencesGateway>::mustOverride("preferencesProvider");
inline const auto fileGatewayProvider = Port<FileGateway>::mustOverride("fileGatewayProvider");
inline const auto realtimeGatewayProvider
    = Port<RealtimeGateway>::mustOverride("realtimeGatewayProvider");
inline const auto exportGatewayProvider
    = Port<ExportGateway>::mustOverride("exportGatewayProvider");
// No offline store unless start-up opens one.
inline const Port<OfflineCache> offlineCacheProvider{
    "offlineCacheProvider", [](const platform::Ref &) { return std::shared_ptr<OfflineCache>(); }};

inline const Port<CoreApi> coreApiProvider{"coreApiProvider", [](const platform::Ref &ref) {
                                               return std::make_shared<CoreApi>(
                                                   ref.watch(transportProvider));
                                           }};
inline const Port<api::DashboardApi> apiProvider{"apiProvider", [](const platform::Ref &ref) {
                                                     return std::make_shared<api::DashboardApi>(
                                                         ref.watch(transportProvider));
                                                 }};
inline const Port<QueryCache> queryCacheProvider{
    "queryCacheProvider", [](const platform::Ref &) { return std::make_shared<QueryCache>(); }};
inline const Port<RealtimeBus> realtimeBusProvider{"realtimeBusProvider",
                                                   [](const platform::Ref &ref) {
                                                       auto bus = std::make_shared<RealtimeBus>();
                                                       ref.onDispose([bus] { bus->dispose(); });
                                                       return bus;
                                                   }};
inline const platform::Family<platform::NotifierProvider<RealtimeEpochNotifier>, QString>
    realtimeEpochProvider{
        "realtimeEpochProvider",
        [](const QString &key) { return std::make_shared<RealtimeEpochNotifier>(key); },
        platform::kAutoDispose};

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
