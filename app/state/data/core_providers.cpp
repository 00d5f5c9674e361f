/*
 * Defines the providers that the rest of the state reads its services from. Five gateways have no
 * default and must be overridden at start-up, while the others build themselves. Both API clients
 * are derived from the transport, so overriding that one port redirects them together.
 */
#include "state/data/core_providers.h"

namespace velto::state {

const Port<api::ApiTransport> transportProvider
    = Port<api::ApiTransport>::mustOverride("transportProvider");
const Port<PreferencesGateway> preferencesProvider
    = Port<PreferencesGateway>::mustOverride("preferencesProvider");
const Port<FileGateway> fileGatewayProvider
    = Port<FileGateway>::mustOverride("fileGatewayProvider");
const Port<RealtimeGateway> realtimeGatewayProvider
    = Port<RealtimeGateway>::mustOverride("realtimeGatewayProvider");
const Port<ExportGateway> exportGatewayProvider
    = Port<ExportGateway>::mustOverride("exportGatewayProvider");
// The default is a null pointer, so readers must check it before use.
const Port<OfflineCache> offlineCacheProvider{
    "offlineCacheProvider", [](const platform::Ref &) { return std::shared_ptr<OfflineCache>(); }};
// Watching the transport, rather than reading it once, rebuilds the client if the transport is
// replaced.
const Port<CoreApi> coreApiProvider{"coreApiProvider", [](const platform::Ref &ref) {
                                        return std::make_shared<CoreApi>(
                                            ref.watch(transportProvider));
                                    }};
const Port<api::DashboardApi> apiProvider{"apiProvider", [](const platform::Ref &ref) {
                                              return std::make_shared<api::DashboardApi>(
                                                  ref.watch(transportProvider));
                                          }};
// Depends on no other provider, so a replaced transport does not by itself empty the cache.
const Port<QueryCache> queryCacheProvider{
    "queryCacheProvider", [](const platform::Ref &) { return std::make_shared<QueryCache>(); }};
const Port<RealtimeBus> realtimeBusProvider{"realtimeBusProvider", [](const platform::Ref &ref) {
                                                auto bus = std::make_shared<RealtimeBus>();
                                                // The callback holds its own share of the bus, which
                                                // keeps it alive until it has been disposed.
                                                ref.onDispose([bus] { bus->dispose(); });
                                                return bus;
                                            }};
// One notifier for each key, created with that key when it is first asked for.
const platform::Family<platform::NotifierProvider<RealtimeEpochNotifier>, QString>
    realtimeEpochProvider{
        "realtimeEpochProvider",
        [](const QString &key) { return std::make_shared<RealtimeEpochNotifier>(key); },
        platform::kAutoDispose};

} // namespace velto::state
