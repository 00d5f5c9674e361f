// The boot sequence: preferences, the native core through the bridge, the offline answer
// cache and every real-mode port; and the small window shown when boot fails.
#pragma once

#include "bridge_client/bridge_api.h"
#include "bridge_client/bridge_ports.h"
#include "velto_dashboard/real/app_names.h"
#include "velto_dashboard/real/core_transport.h"
#include "velto_dashboard/real/held_ports.h"
#include "velto_dashboard/real/library.h"
#include "velto_dashboard/real/outside.h"
#include "velto_dashboard/real/preferences.h"
#include "velto_dashboard/real/session.h"

#include "mock/registrar.h"
#include "platform/provider_container.h"
#include "shell/area.h"
#include "state/data/offline_cache.h"
#include "state/i18n/strings.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace velto::mock {
class MockServer;
} // namespace velto::mock

namespace velto::app {

struct BootOptions
{
    // The per-user application-support folder; empty for the platform's.
    QString supportDir;
    // The service's base URL; empty means no service is configured (demo mode).
    QString baseUrl;
    // The platform's preferred languages, most preferred first (QLocale::uiLanguages()).
    QStringList systemLanguages;
    // Where the native library is looked for first.
    bridge_client::BridgeInitOptions library;
    // The bridge boot initialises and the app then reaches through the container; a retry passes
    // the one it passed before. None makes a new one.
    std::shared_ptr<bridge_client::DashboardBridge> bridge;
    // Loads the app's string tables; none given means empty tables (every key shows itself).
    std::function<QCoro::Task<std::shared_ptr<const state::Strings>>()> loadStrings;
    // The registry of the feature areas in boot order, installed as given (none means an empty
    // registry); their ports and openers are added after boot's own.
    std::shared_ptr<const std::vector<shell::DashArea>> areas;
    // Further ports, added to the container after boot's overrides and the areas' own.
    std::vector<platform::Override> overrides;
    // The areas' demo answers, registered in this order when no service is configured.
    std::vector<mock::MockRegistrar> demoAnswers;
    // Their rule ports were made with demoRulesArrival(): the demo service then sets up beside the
    // native library's load instead of after it.
    bool demoRulesWaitForLibrary = false;
};

// The arrival the demo answers' rule ports take (bridge_client::bridgeTillPort and the others):
// on the demo service's threads, a rule asked before the native library is in waits there for
// the library the latest boot loads, and fails when that library is refused or that boot's demo
// service goes first; on the UI thread it takes the library at once. Before any boot it does
// nothing, and the rule meets the bridge as it is.
[[nodiscard]] bridge_client::BridgeArrival demoRulesArrival();

// The ports boot installs, in the order the app's provider overrides take them. Those over the
// core (the offline cache, the transport and the realtime gateway) are set once the core is open.
struct RealPorts
{
    std::shared_ptr<FilePreferences> preferences;
    std::shared_ptr<state::SessionGateway> sessionGateway;
    std::shared_ptr<bridge_client::OfflineCache> offlineCache;
    std::shared_ptr<CoreTransport> transport;
    std::shared_ptr<CoreRealtimeGateway> realtimeGateway;
    std::shared_ptr<CoreExportGateway> exportGateway;
    std::shared_ptr<PlatformFileGateway> fileGateway;
    std::function<void(const QString &)> localeSink;
    std::function<QCoro::Task<void>(QUrl)> linkOpener;
};

// What the core's open made, filled in just before the open is announced.
struct OpenedCorePorts
{
    std::shared_ptr<bridge_client::VeltoBridge> core;
    std::shared_ptr<bridge_client::OfflineCache> offlineCache;
    std::shared_ptr<CoreTransport> transport;
    std::shared_ptr<CoreRealtimeGateway> realtimeGateway;
    // Hears the store's alerts while boot's result lives.
    std::shared_ptr<bridge_client::BridgeStreamListener> storeAlerts;
};

struct BootedApp
{
    RealPorts ports;
    // The core's open, which may still run: the container's ports over the core hold their calls
    // until it is settled. A failed open is boot's failure (UnusableStoreError for a bad store).
    std::shared_ptr<CoreOpening> opening;
    std::shared_ptr<OpenedCorePorts> opened;
    // In demo mode the core opens once this is settled, which the demo service does once it has
    // answered the first screen; none on a real service.
    std::shared_ptr<CoreOpening> coreMayOpen;
    // The native library, which may still be on its way in (the core's open takes it first).
    // Signed out on the demo service its load starts with afterFirstPaint.
    std::shared_ptr<LibraryArrival> library;
    // The one provider container of the process, with the real-mode overrides.
    std::shared_ptr<platform::ProviderContainer> container;
    std::shared_ptr<bridge_client::DashboardBridge> bridge;
    std::shared_ptr<bridge_client::VeltoBridge> core;
    QString language; // "en" or "ar"
    std::optional<SessionInfo> session;
    bool demo = false; // no service configured
    // Demo mode's in-process service (its persona follows sign-in); none on a real service.
    std::shared_ptr<mock::MockServer> demoServer;
    // Work left until the first screen has painted, run then by the app (it may run more than
    // once); none when there is nothing to do. Requests made before it ran are still answered.
    std::function<void()> afterFirstPaint;
};

// The app's offline answer store over the native core's cache.
class BridgeOfflineCache : public state::OfflineCache
{
public:
    explicit BridgeOfflineCache(std::shared_ptr<bridge_client::OfflineCache> cache)
        : m_cache(std::move(cache))
    {}
    void claim(const QString &userId) override;
    void wipe() override;
    void forgetRecent() override;
    std::optional<QByteArray> recent(std::int64_t nowMs, const state::CacheRequest &request,
                                     const state::CacheScope &scope,
                                     const std::optional<QString> &zone) override;
    std::optional<state::SavedAnswer> saved(const state::CacheRequest &request,
                                            const state::CacheScope &scope,
                                            const std::optional<QString> &zone) override;
    void save(std::int64_t nowMs, const QByteArray &body,
              const std::vector<state::ApiPair> &headers, const state::CacheRequest &request,
              const state::CacheScope &scope) override;
    std::optional<state::PathZone> zoneOf(const QString &path) override;

private:
    std::shared_ptr<bridge_client::OfflineCache> m_cache;
};

// The transport provider's override: the app's chain over the bridge transport, whose offline
// store reads the selected branch and the zones from the scope, and which reloads the shell's
// state when the service is reached again after saved answers were shown. Over the demo service
// every request carries the scope's ids, as the core adds them to the service's.
platform::Override realTransportOverride(api::ApiTransportPtr bridgeTransport, bool demo = false);

// The translated text of "errors.codes." + code with vars, from the container's translator; with
// `core`, for the demo service's refusals, else the core's text of the code once it is open.
RefusalWords refusalWordsOf(std::shared_ptr<std::weak_ptr<platform::ProviderContainer>> container,
                            std::shared_ptr<OpenedCorePorts> core = {});

// The per-user support folder (the platform's when none is asked for); nothing is made.
QString supportFolderPath(const QString &requested);
// The per-user support folder, created owner-only.
QString prepareSupportFolder(const QString &requested);
// The language the first screen speaks, as boot will read it: the one saved in the preferences
// file in the support folder, else the platform's first supported one. Reads the file: start-up
// asks it off the UI thread, before boot.
QString firstScreenLanguage(const QString &supportDir, const QStringList &platformLanguages);

// Runs boot up to a container the window can be built from: preferences and strings, with the
// native library's load and then the core's open started behind it (see BootedApp::library and
// BootedApp::opening; a refused library fails the open); `core` and `session` are not set.
// Throws whatever stops it before the open.
QCoro::Task<BootedApp> startBoot(BootOptions options);
// Runs boot once, to the open core and the first session value; throws whatever stops it,
// the open's failure included. A retry reuses the core a failed boot already opened.
QCoro::Task<BootedApp> bootReal(BootOptions options);

// The window shown when boot fails: the error text and a retry button.
class BootErrorWindow : public QMainWindow
{
public:
    BootErrorWindow(const QString &message, bool arabic, std::function<void()> onRetry,
                    QWidget *parent = nullptr);
    // "إعادة المحاولة" on an Arabic system, else "Retry".
    static QString retryLabel(bool arabic);
};

} // namespace velto::app
