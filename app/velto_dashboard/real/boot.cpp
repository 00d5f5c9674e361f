#include "velto_dashboard/real/boot.h"

#include "bridge_client/bridge_ports.h"
#include "design/states.h"
#include "design/theme.h"
#include "mock/clock.h"
#include "mock/demo.h"
#include "mock/registrar.h"
#include "mock/seed.h"
#include "mock/server.h"
#include "platform/clock.h"
#include "platform/provider_async.h"
#include "shell/area_providers.h"
#include "shell/kit_localization.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/modules/reconnect.h"
#include "state/offline/store_alert.h"
#include "state/ports/catalog.h"
#include "state/ports/sulvane.h"
#include "state/ports/till.h"
#include "state/ports/time.h"
#include "state/query/transport_chain.h"
#include "state/scope/offline_readers.h"
#include "state/scope/state.h"
#include "state/session/state.h"
#include "velto_dashboard/demo/session.h"
#include "velto_dashboard/real/bad_store.h"
#include "velto_dashboard/real/boot_marks.h"
#include "velto_dashboard/real/library.h"

#include "shell/services.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace velto::app {

namespace detail {

// The core opened by an earlier boot attempt; a retry reuses it rather than opening a second
// core on the same database.
struct OpenedCore
{
    std::shared_ptr<bridge_client::VeltoBridge> core;
    QString dbPath;
};

OpenedCore &openedCore()
{
    static OpenedCore opened;
    return opened;
}

// The native library's arrival as the demo service's threads wait for it: settled from the UI
// thread once the library is in or refused, or given up when the demo service goes.
class DemoRulesGate
{
public:
    explicit DemoRulesGate(std::weak_ptr<LibraryArrival> library)
        : m_library(std::move(library))
    {}
    void settle(std::exception_ptr refusal)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_settled = true;
            m_refusal = std::move(refusal);
        }
        m_changed.notify_all();
    }
    void abandon()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_abandoned = true;
        }
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_settled || m_abandoned; });
        if (m_refusal)
            std::rethrow_exception(m_refusal);
        if (!m_settled)
            throw std::runtime_error("The demo service stopped before the native library came in");
    }
    [[nodiscard]] std::shared_ptr<LibraryArrival> library() const { return m_library.lock(); }

private:
    const std::weak_ptr<LibraryArrival> m_library;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex.
    bool m_settled = false;
    bool m_abandoned = false;
    std::exception_ptr m_refusal;
};

struct CurrentDemoRulesGate
{
    std::mutex mutex;
    // Guarded by mutex: the latest demo boot's.
    std::shared_ptr<DemoRulesGate> gate;
};

CurrentDemoRulesGate &currentDemoRulesGate()
{
    static CurrentDemoRulesGate current;
    return current;
}

} // namespace detail

bridge_client::BridgeArrival demoRulesArrival()
{
    return [] {
        std::shared_ptr<detail::DemoRulesGate> gate;
        {
            detail::CurrentDemoRulesGate &current = detail::currentDemoRulesGate();
            const std::lock_guard lock(current.mutex);
            gate = current.gate;
        }
        if (!gate)
            return;
        // The UI thread never waits for the side thread's load: it takes the library itself.
        if (QCoreApplication *app = QCoreApplication::instance();
            !app || QThread::currentThread() == app->thread()) {
            if (const std::shared_ptr<LibraryArrival> library = gate->library())
                library->takeNow();
            return;
        }
        gate->wait();
    };
}

namespace {

// The one start-language rule, over the preferences boot and the strings thread read.
QString startLanguageOf(const FilePreferences &preferences, const QStringList &platformLanguages)
{
    return state::startLanguage(
        preferences.value(QString::fromLatin1(state::kLanguagePreferenceKey)),
        state::firstSupportedLanguage(platformLanguages));
}

} // namespace

namespace {

bridge_client::CacheRequest bridgeRequestOf(const state::CacheRequest &r)
{
    bridge_client::CacheRequest out{r.method, r.path, {}, {}};
    for (const auto &[k, v] : r.query)
        out.query.push_back({k, v});
    for (const auto &[k, v] : r.headers)
        out.headers.push_back({k, v});
    return out;
}

bridge_client::CacheScope bridgeScopeOf(const state::CacheScope &s)
{
    return {s.userId, s.orgId, s.branchId};
}

} // namespace

void BridgeOfflineCache::claim(const QString &userId)
{
    m_cache->claim(userId);
}
void BridgeOfflineCache::wipe()
{
    m_cache->wipe();
}
void BridgeOfflineCache::forgetRecent()
{
    m_cache->forgetRecent();
}

std::optional<QByteArray> BridgeOfflineCache::recent(std::int64_t nowMs,
                                                     const state::CacheRequest &request,
                                                     const state::CacheScope &scope,
                                                     const std::optional<QString> &zone)
{
    return m_cache->recent(bridgeScopeOf(scope), bridgeRequestOf(request), nowMs, zone);
}

std::optional<state::SavedAnswer> BridgeOfflineCache::saved(const state::CacheRequest &request,
                                                            const state::CacheScope &scope,
                                                            const std::optional<QString> &zone)
{
    auto answer = m_cache->saved(bridgeScopeOf(scope), bridgeRequestOf(request), zone);
    if (!answer)
        return std::nullopt;
    return state::SavedAnswer{answer->body, answer->savedAt};
}

void BridgeOfflineCache::save(std::int64_t nowMs, const QByteArray &body,
                              const std::vector<state::ApiPair> &headers,
                              const state::CacheRequest &request, const state::CacheScope &scope)
{
    std::vector<bridge_client::ApiPair> pairs;
    for (const auto &[k, v] : headers)
        pairs.push_back({k, v});
    m_cache->save(bridgeScopeOf(scope), bridgeRequestOf(request), pairs, body, nowMs);
}

std::optional<state::PathZone> BridgeOfflineCache::zoneOf(const QString &path)
{
    auto zone = bridge_client::OfflineCache::zoneOf(*m_cache->bridge(), path);
    if (!zone)
        return std::nullopt;
    return state::PathZone{zone->branchId};
}

platform::Override realTransportOverride(api::ApiTransportPtr bridgeTransport, bool demo)
{
    return state::transportProvider.overrideWith([bridgeTransport, demo](const platform::Ref &ref) {
        // Coming back online reloads the shell's state and announces "/" while the chain lives.
        state::listenForReconnect(ref);
        api::ApiTransportPtr service = bridgeTransport;
        // The native core adds the scope's ids to the service's requests; the demo service
        // reads them from this transport instead.
        if (demo) {
            platform::ProviderContainer *container = &ref.container();
            service = std::make_shared<state::ScopeHeaderTransport>(service, [container] {
                const state::Scope scope = container->read(state::currentScopeProvider);
                return state::ScopeHeaderTransport::Ids{scope.orgId, scope.branchId};
            });
        }
        return state::dashTransport(ref, service, state::offlineScopeReaders(ref.container()));
    });
}

RefusalWords refusalWordsOf(std::shared_ptr<std::weak_ptr<platform::ProviderContainer>> container,
                            std::shared_ptr<OpenedCorePorts> core)
{
    return [container, core](const QString &code,
                             const boost::json::object &vars) -> std::optional<QString> {
        auto c = container->lock();
        if (!c)
            throw std::logic_error("LateInitializationError: container has not been initialised");
        const state::Translator t = c->read(state::tProvider);
        const QString key = QStringLiteral("errors.codes.") + code;
        if (!t.exists(key)) {
            if (!core || !core->core)
                return std::nullopt;
            return coreRefusalText(code, vars, [held = core->core](const QString &textKey) {
                return held->tr(textKey);
            });
        }
        state::TranslateOptions options;
        options.args = vars;
        return t(key, options);
    };
}

QString supportFolderPath(const QString &requested)
{
    return requested.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : requested;
}

QString prepareSupportFolder(const QString &requested)
{
    const QString dir = supportFolderPath(requested);
    QDir().mkpath(dir);
    // The session and the offline answers live here: the user's alone.
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QString firstScreenLanguage(const QString &supportDir, const QStringList &platformLanguages)
{
    const auto preferences = FilePreferences::open(
        QDir(supportDir).filePath(QString::fromLatin1(kPreferencesFileName)));
    return startLanguageOf(*preferences, platformLanguages);
}

namespace detail {

// The ports that wait for the core; the ones a mode does not hold stay empty.
struct HeldPorts
{
    std::shared_ptr<HeldOfflineCache> cache;
    std::shared_ptr<HeldTransport> transport;
    std::shared_ptr<HeldSessionGateway> session;
    std::shared_ptr<HeldRealtimeGateway> realtime;
};

} // namespace detail

namespace {

// Takes the native library and opens the core behind the window (or takes the one an earlier
// attempt opened), points the held ports at it, then settles the open; any failure, the
// library's refusal included, settles it failed.
QCoro::Task<> openBehind(std::shared_ptr<LibraryArrival> library,
                         std::shared_ptr<bridge_client::DashboardBridge> bridge,
                         bridge_client::VeltoConfig config, bool arabic, QString supportPath,
                         RefusalWords words, detail::HeldPorts held,
                         std::shared_ptr<OpenedCorePorts> out, std::shared_ptr<CoreOpening> opening,
                         std::shared_ptr<state::StoreAlertFeed> storeAlerts,
                         std::shared_ptr<CoreOpening> openAfter)
{
    try {
        co_await library->take();
        if (openAfter)
            co_await openAfter->ready();
        detail::OpenedCore &opened = detail::openedCore();
        if (!opened.core || opened.dbPath != config.dbPath) {
            opened.core.reset();
            // An unusable store file fails boot with its own error, which offers to move it aside.
            auto opener = openCoreOrDiagnose(bridge, config, arabic);
            opened.core = co_await std::move(opener);
            opened.dbPath = config.dbPath;
        }
        std::shared_ptr<bridge_client::VeltoBridge> core = opened.core;
        std::shared_ptr<bridge_client::OfflineCache> cache = core->offlineCache(30000);
        // Nothing reads or writes this folder any more; its removal never fails boot.
        QDir(QDir(supportPath).filePath(QStringLiteral("offline_cache"))).removeRecursively();
        auto transport = CoreTransport::bridge(core, std::move(words));
        held.cache->forwardTo(std::make_shared<BridgeOfflineCache>(cache));
        if (held.transport)
            held.transport->forwardTo(transport);
        if (held.session)
            held.session->forwardTo(
                std::make_shared<CoreSessionGateway>(sessionCoreOf(core), transport));
        out->core = core;
        out->offlineCache = cache;
        out->transport = transport;
        out->realtimeGateway = std::make_shared<CoreRealtimeGateway>(transport);
        // A file that failed its check queues nothing more: the frame says so until it is moved
        // aside. The alert may have come before this listener or come later.
        const auto raise = [storeAlerts](const bridge_client::StoreAlert &alert) {
            qWarning("velto_dashboard: %s", qPrintable(alert.text));
            storeAlerts->raise(state::StoreAlert{alert.exportPath});
        };
        auto listening = core->storeAlerts(raise);
        out->storeAlerts = std::move(listening.listener);
        if (listening.raised)
            raise(*listening.raised);
        if (held.realtime)
            held.realtime->forwardTo(out->realtimeGateway);
        bootMark("core open");
        opening->opened();
    } catch (...) {
        opening->failed(std::current_exception());
    }
}

} // namespace

QCoro::Task<BootedApp> bootReal(BootOptions options)
{
    BootedApp booted = co_await startBoot(std::move(options));
    // No first paint to wait for here, nor a first screen's answers.
    booted.library->load();
    if (booted.coreMayOpen)
        booted.coreMayOpen->opened();
    co_await booted.opening->ready();
    booted.core = booted.opened->core;
    booted.ports.offlineCache = booted.opened->offlineCache;
    booted.ports.transport = booted.opened->transport;
    booted.ports.realtimeGateway = booted.opened->realtimeGateway;
    // The first session value: restored, signed out when expired, the offline store claimed.
    booted.session = co_await platform::readFuture(*booted.container, state::sessionProvider);
    bootMark("session read");
    co_return booted;
}

namespace {

QCoro::Task<> settleWithArrival(std::shared_ptr<CoreOpening> arrival,
                                std::shared_ptr<detail::DemoRulesGate> gate)
{
    try {
        co_await arrival->ready();
        gate->settle(nullptr);
    } catch (...) {
        gate->settle(std::current_exception());
    }
}

} // namespace

// The in-process demo service: the areas' answers registered, its seed made behind the sign-in
// page (or at once for a restored persona), its clock running from now.
void startDemoService(
    BootedApp &booted, const BootOptions &options, const std::shared_ptr<mock::MockSeed> &demoSeed,
    const std::shared_ptr<LibraryArrival> &library,
    const std::shared_ptr<std::weak_ptr<platform::ProviderContainer>> &containerSlot,
    bool demoSeedAtOnce)
{
    auto gate = std::make_shared<detail::DemoRulesGate>(library);
    // Only the offline store waits for the core in demo mode: it opens once the demo service has
    // answered the first screen, whose seeding would otherwise share the processors with it.
    auto coreMayOpen = std::make_shared<CoreOpening>();
    booted.coreMayOpen = coreMayOpen;
    const auto letCoreOpen = [coreMayOpen] {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [coreMayOpen] { coreMayOpen->opened(); }, Qt::QueuedConnection);
    };
    // The gate is given up before the server waits for its setup, which may be waiting there; a
    // server gone before its quiet lets the core open all the same.
    booted.demoServer = std::shared_ptr<mock::MockServer>(
        new mock::MockServer(
            std::make_shared<mock::MockContext>(mock::MockClock(), std::nullopt, demoSeed)),
        [gate, letCoreOpen](mock::MockServer *server) {
            gate->abandon();
            delete server;
            letCoreOpen();
        });
    booted.demoServer->whenAnswersQuiet([coreMayOpen] { coreMayOpen->opened(); });
    {
        detail::CurrentDemoRulesGate &current = detail::currentDemoRulesGate();
        const std::lock_guard lock(current.mutex);
        current.gate = gate;
    }
    // A quit ends the event loop that settles the gate, and then waits for the setup.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [weak = std::weak_ptr(gate)] {
            if (const auto held = weak.lock())
                held->abandon();
        });
    settleWithArrival(library->arrival(), gate);
    bootMark("demo service made");
    // The app's clock starts at the demo instant now and runs; the demo service keeps pace
    // once its seed is made, so a till opened now is stamped now.
    booted.demoServer->runClockFrom(std::chrono::steady_clock::now());
    booted.demoServer->setRefusalWords(refusalWordsOf(containerSlot, booted.opened));
    // Every area's demo answers, in the order given: the administration tenants come first.
    booted.demoServer->deferSetup([answers = options.demoAnswers](mock::MockServer &server) {
        mock::registerMockAreas(server, answers);
    });
    // Seeding runs off the UI thread while the sign-in page shows; the first request awaits it.
    // The selling handlers' setup asks the native rules: with rule ports that wait for the
    // library it starts beside the library's load, else once the library is in.
    const std::function<void()> startSetup = [server = std::weak_ptr(booted.demoServer)] {
        if (auto running = server.lock())
            running->startSetupInBackground();
    };
    const bool setupBesideLoad = options.demoRulesWaitForLibrary;
    const auto setUp = [library, startSetup, setupBesideLoad] {
        if (setupBesideLoad)
            startSetup();
        else
            library->arrival()->whenOpen(startSetup);
    };
    if (demoSeedAtOnce) {
        setUp();
    } else {
        booted.afterFirstPaint = [library, demoSeed, setUp] {
            library->load();
            demoSeed->buildInBackground();
            setUp();
        };
    }
    qInfo("velto_dashboard: demo mode, running on the built-in demo service (no service "
          "configured)");
}

// The container's overrides: areas, strings, the bridge and its rule ports, the areas' own and
// the caller's, then the ports boot made.
std::vector<platform::Override>
bootOverrides(BootOptions &options, const BootedApp &booted,
              const std::shared_ptr<bridge_client::DashboardBridge> &bridge,
              const std::shared_ptr<LibraryArrival> &library,
              const std::shared_ptr<const state::Strings> &strings,
              const std::shared_ptr<state::OfflineCache> &offline,
              const std::shared_ptr<state::StoreAlertFeed> &storeAlerts,
              const std::shared_ptr<api::ApiTransport> &serviceTransport,
              const std::shared_ptr<state::RealtimeGateway> &realtimeGateway)
{
    const RealPorts &ports = booted.ports;
    auto areas
        = options.areas ? options.areas : std::make_shared<const std::vector<shell::DashArea>>();
    std::vector<platform::Override> overrides;
    overrides.push_back(shell::dashAreasProvider.overrideWithValue(areas));
    overrides.push_back(state::stringsProvider.overrideWithValue(strings));
    overrides.push_back(state::initialLocaleProvider.overrideWithValue(
        state::firstSupportedLanguage(options.systemLanguages)));
    overrides.push_back(bridge_client::dashboardBridgeProvider.overrideWithValue(bridge));
    // The native rules, by domain; one asked before the library is in takes it at once.
    const bridge_client::BridgeArrival arrive = [library] { library->takeNow(); };
    auto time = bridge_client::bridgeTimePort(bridge, arrive);
    auto till = bridge_client::bridgeTillPort(bridge, arrive);
    auto catalog = bridge_client::bridgeCatalogPort(bridge, arrive);
    auto pay = bridge_client::bridgeSulvanePort(bridge, arrive);
    overrides.push_back(
        shell::dashKitRulesProvider.overrideWithValue(shell::dashKitRules(time, pay, catalog)));
    overrides.push_back(state::timePortProvider.overrideWithValue(std::move(time)));
    overrides.push_back(state::tillPortProvider.overrideWithValue(std::move(till)));
    overrides.push_back(state::catalogPortProvider.overrideWithValue(std::move(catalog)));
    overrides.push_back(state::sulvanePortProvider.overrideWithValue(std::move(pay)));
    for (const shell::DashArea &area : *areas)
        overrides.insert(overrides.end(), area.overrides.begin(), area.overrides.end());
    for (platform::Override &areaPort : options.overrides)
        overrides.push_back(std::move(areaPort));
    overrides.push_back(state::preferencesProvider.overrideWithValue(
        std::shared_ptr<state::PreferencesGateway>(ports.preferences)));
    overrides.push_back(state::sessionGatewayProvider.overrideWithValue(ports.sessionGateway));
    overrides.push_back(state::offlineCacheProvider.overrideWithValue(offline));
    overrides.push_back(state::storeAlertFeedProvider.overrideWithValue(storeAlerts));
    overrides.push_back(realTransportOverride(serviceTransport, booted.demo));
    overrides.push_back(state::realtimeGatewayProvider.overrideWithValue(realtimeGateway));
    if (booted.demo) {
        overrides.push_back(mock::demoModeProvider.overrideWithValue(mock::makeDemoMode()));
        // The demo service's seed is thirty days up to its own "now": the app's periods start
        // there.
        const auto offset
            = std::chrono::milliseconds(mock::MockClock::defaultNow().toMSecsSinceEpoch())
              - std::chrono::duration_cast<std::chrono::milliseconds>(
                  platform::systemClock()->now().time_since_epoch());
        overrides.push_back(platform::clockProvider.overrideWithValue(
            std::shared_ptr<platform::Clock>(std::make_shared<platform::ShiftedClock>(offset))));
    }
    overrides.push_back(state::exportGatewayProvider.overrideWithValue(
        std::shared_ptr<state::ExportGateway>(ports.exportGateway)));
    overrides.push_back(state::fileGatewayProvider.overrideWithValue(
        std::shared_ptr<state::FileGateway>(ports.fileGateway)));
    overrides.push_back(
        state::localeSinkProvider.overrideWithValue(state::LocaleSink(ports.localeSink)));
    overrides.push_back(
        shell::linkOpenerProvider.overrideWithValue(shell::LinkOpener(ports.linkOpener)));
    return overrides;
}

QCoro::Task<BootedApp> startBoot(BootOptions options)
{
    bootMark("boot start");
    // A retry reuses the bridge, which a failed attempt leaves uninitialised; a core opened
    // through another bridge is let go first, as only one bridge is attached at a time.
    const auto bridge
        = options.bridge ? options.bridge : std::make_shared<bridge_client::DashboardBridge>();
    // The native library and its shared libraries load on a side thread; the window is built
    // without waiting for them.
    const auto library = LibraryArrival::create(bridge, options.library);
    BootedApp booted;
    booted.demo = options.baseUrl.trimmed().isEmpty();
    // A real service's first page is decided by the session the core restores: the core opens
    // at once.
    if (!booted.demo)
        library->load();
    const QString support = prepareSupportFolder(options.supportDir);
    const QDir supportDir(support);

    auto preferences
        = FilePreferences::open(supportDir.filePath(QString::fromLatin1(kPreferencesFileName)));
    // A restored demo persona's first page asks the demo seed at once, so it is drawn from here
    // on; signed out, it waits until the sign-in page has painted (BootedApp::afterFirstPaint):
    // its threads would otherwise take the first screen's processor time and memory.
    const bool demoSeedAtOnce
        = booted.demo && preferences->value(QString::fromLatin1(kDemoPersonaKey)).has_value();
    std::shared_ptr<mock::MockSeed> demoSeed;
    if (booted.demo)
        demoSeed = demoSeedAtOnce ? mock::MockSeed::startBuilding() : mock::MockSeed::buildLater();
    // So is the library, which the persona's pages ask at once; the sign-in page needs none of
    // it, and its load would hold the UI thread at the loader's lock while the page builds.
    if (demoSeedAtOnce)
        library->load();
    // The task is built in its own statement: GCC 12 destroys a temporary awaited inside a
    // conditional expression twice, which freed the loaded tables.
    std::shared_ptr<const state::Strings> strings;
    if (options.loadStrings) {
        auto loading = options.loadStrings();
        strings = co_await std::move(loading);
        bootMark("strings loaded");
    } else {
        strings = std::make_shared<const state::Strings>(state::StringTables{});
    }

    // The core speaks the first screen's language from its open: its errors until the locale is
    // set are in it too.
    const QString language = startLanguageOf(*preferences, options.systemLanguages);
    bridge_client::VeltoConfig config;
    config.baseUrl = options.baseUrl.trimmed();
    // The core refuses an empty service address; demo mode's core never calls a service, so it
    // gets a loopback address where nothing listens and any stray call fails at once.
    if (booted.demo)
        config.baseUrl = QStringLiteral("http://127.0.0.1:9");
    config.env = QStringLiteral("prod");
    config.dbPath
        = QDir::toNativeSeparators(supportDir.filePath(QString::fromLatin1(kDatabaseFileName)));
    config.lang = language;

    detail::OpenedCore &opened = detail::openedCore();
    if (opened.core && opened.core->bridge() != bridge)
        opened.core.reset();
    const bool arabic = language == QLatin1String("ar");
    // The ports over the core hold their calls until it is open. Demo mode's service and session
    // are the in-process mock, which needs no core: only the offline store waits there.
    auto opening = std::make_shared<CoreOpening>();
    auto openedPorts = std::make_shared<OpenedCorePorts>();
    booted.opening = opening;
    booted.opened = openedPorts;
    detail::HeldPorts held;
    held.cache = std::make_shared<HeldOfflineCache>(opening);
    if (!booted.demo) {
        held.transport = std::make_shared<HeldTransport>(opening);
        held.session = std::make_shared<HeldSessionGateway>(opening);
    }
    held.realtime = std::make_shared<HeldRealtimeGateway>(opening);
    auto containerSlot = std::make_shared<std::weak_ptr<platform::ProviderContainer>>();
    booted.library = library;
    auto storeAlerts = std::make_shared<state::StoreAlertFeed>();
    // Demo mode: the in-process mock service is the transport under the same chain, and sign-in
    // picks a demo persona; the native core still serves the rules, translations and offline store.
    std::shared_ptr<api::ApiTransport> serviceTransport = held.transport;
    std::shared_ptr<state::RealtimeGateway> realtimeGateway = held.realtime;
    if (booted.demo) {
        startDemoService(booted, options, demoSeed, library, containerSlot, demoSeedAtOnce);
        serviceTransport = booted.demoServer;
        realtimeGateway = std::make_shared<DemoRealtimeGateway>(serviceTransport);
    } else {
        qInfo("velto_dashboard: running on the service at %s", qPrintable(config.baseUrl));
    }
    (void)openBehind(library, bridge, config, arabic, support, refusalWordsOf(containerSlot), held,
                     openedPorts, opening, storeAlerts, booted.coreMayOpen);

    RealPorts &ports = booted.ports;
    ports.preferences = preferences;
    // A demo persona's pages ask the native rules at once: its session waits for the library
    // (a real session waits for the core, which waits for it too).
    if (booted.demo)
        ports.sessionGateway = std::make_shared<GatedSessionGateway>(
            std::make_shared<DemoSessionGateway>(booted.demoServer, preferences),
            library->arrival());
    else
        ports.sessionGateway = held.session;
    ports.exportGateway = std::make_shared<CoreExportGateway>(bridge);
    ports.fileGateway = std::make_shared<PlatformFileGateway>();
    ports.localeSink = [opening, weakOpened = std::weak_ptr(openedPorts)](const QString &language) {
        opening->whenOpen([weakOpened, language] {
            if (auto opened = weakOpened.lock(); opened && opened->core)
                opened->core->setLocale(language);
        });
    };
    ports.linkOpener = [](QUrl url) { return openExternal(std::move(url)); };

    std::vector<platform::Override> overrides
        = bootOverrides(options, booted, bridge, library, strings, held.cache, storeAlerts,
                        serviceTransport, realtimeGateway);
    // Failed queries follow the app's retry rule (429 backs off, 401/403/404/422 never retry).
    auto container = std::make_shared<platform::ProviderContainer>(
        std::move(overrides), state::webRetry, state::webRetryShownWhileWaiting);
    *containerSlot = container;
    booted.container = container;

    // The core speaks the app's language, which may differ from the raw stored preference.
    booted.language = container->read(state::localeProvider);
    ports.localeSink(booted.language);
    booted.bridge = bridge;
    bootMark("container ready");
    co_return booted;
}

QString BootErrorWindow::retryLabel(bool arabic)
{
    return arabic ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Retry");
}

BootErrorWindow::BootErrorWindow(const QString &message, bool arabic, std::function<void()> onRetry,
                                 QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Velto"));
    setPalette(design::VeltoTheme::current().palette());
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setCentralWidget(new design::ErrorState(message, std::move(onRetry), retryLabel(arabic), this));
    resize(720, 480);
}

} // namespace velto::app
