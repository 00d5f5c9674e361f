/*
 * Boots the app in one coroutine, where each step feeds the next: the support folder holds the
 * preferences and the database, the stored language goes into the core's configuration, and the
 * opened core backs the transport, the cache and the session gateway. An exception ends the boot
 * and reaches the awaiting caller. The opened core stays in a static, so a second attempt finds it
 * there. BootErrorWindow offers that second attempt through the callback it is given.
 */
#include "velto_dashboard/real/real_boot.h"

#include "design_system/states.h"
#include "design_system/theme.h"
#include "dashboard_core/ports/ports_rules.h"
#include "velto_dashboard/real/real_rules_port.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velto::app {

namespace bc = velto::bridge_client;

namespace detail {

// The core opened by an earlier boot attempt; a retry reuses it rather than opening a second
// core on the same database.
struct OpenedCore
{
    std::shared_ptr<bc::VeltoBridge> core;
    QString dbPath;
};

// Holds its own share of the core until the process exits, beside the one in BootedApp.
OpenedCore &openedCore()
{
    static OpenedCore opened;
    return opened;
}

} // namespace detail

namespace {

// "ar_EG" and "en-US" are cut at index 2 to "ar" and "en"; a name without a separator comes back
// whole.
QString languagePart(const QString &locale)
{
    const qsizetype cut = locale.indexOf(QRegularExpression(QStringLiteral("[_-]")));
    return cut < 0 ? locale : locale.left(cut);
}

} // namespace

// A stored value passes through as it is, even "ar_EG"; bootReal later sets the core to the
// normalised language.
QString configLanguage(const std::optional<QString> &stored, const QString &systemLocale)
{
    if (stored)
        return *stored;
    return systemLocale.toLower().startsWith(QLatin1String("ar")) ? QStringLiteral("ar") : QStringLiteral("en");
}

// A stored "ar_EG" gives "ar", while a stored "fr" is passed over and the system locale decides.
// The stored part is compared with its case kept; the system's is lowered first. Any system
// language but Arabic ends as "en".
QString normalisedLanguage(const std::optional<QString> &stored, const QString &systemLocale)
{
    if (stored) {
        const QString lang = languagePart(*stored);
        if (lang == QLatin1String("en") || lang == QLatin1String("ar"))
            return lang;
    }
    const QString system = languagePart(systemLocale).toLower();
    return system == QLatin1String("ar") ? QStringLiteral("ar") : QStringLiteral("en");
}

QString prepareSupportFolder(const QString &requested)
{
    const QString dir = requested.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                            : requested;
    // The folder has to exist before its permissions can be set. They are set at each boot, so a
    // folder that was already there becomes owner-only too.
    QDir().mkpath(dir);
    // The session and the offline answers live here: the user's alone.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QCoro::Task<BootedApp> bootReal(BootOptions options)
{
    BootedApp booted;
    // A URL of blanks counts as none. Demo mode still runs every step below, with an empty base
    // URL.
    booted.demo = options.baseUrl.trimmed().isEmpty();
    const QString support = prepareSupportFolder(options.supportDir);
    const QDir supportDir(support);

    auto preferences = FilePreferences::open(supportDir.filePath(QString::fromLatin1(kPreferencesFileName)));
    const std::optional<QString> storedLang = preferences->value(QStringLiteral("velto.lang"));

    bc::VeltoConfig config;
    config.baseUrl = options.baseUrl.trimmed();
    config.env = QStringLiteral("prod");
    config.dbPath = QDir::toNativeSeparators(supportDir.filePath(QString::fromLatin1(kDatabaseFileName)));
    config.lang = configLanguage(storedLang, options.systemLocale);

    // The bridge is initialised once per process; a failed attempt leaves it uninitialised.
    if (auto &bridge = bc::DashboardBridge::instance(); !bridge.isInitialized())
        bridge.init(options.library);
    detail::OpenedCore &opened = detail::openedCore();
    // Only the database path decides reuse. The old handle is dropped before the new core is
    // opened, and the path is recorded after the await, so if opening throws, the core stays null
    // and the next attempt opens one again.
    if (!opened.core || opened.dbPath != config.dbPath) {
        opened.core.reset();
        opened.core = co_await bc::VeltoBridge::newInstance(config);
        opened.dbPath = config.dbPath;
    }
    std::shared_ptr<bc::VeltoBridge> core = opened.core;

    std::shared_ptr<bc::OfflineCache> cache = core->offlineCache(30000);

    // Nothing reads or writes this folder any more; its removal never fails boot.
    QDir(supportDir.filePath(QStringLiteral("offline_cache"))).removeRecursively();

    auto transport = CoreTransport::bridge(core, options.refusalWords);

    RealPorts &ports = booted.ports;
    ports.preferences = preferences;
    ports.sessionGateway = std::make_shared<CoreSessionGateway>(sessionCoreOf(core), transport);
    ports.offlineCache = cache;
    ports.transport = transport;
    ports.realtimeGateway = std::make_shared<CoreRealtimeGateway>(transport);
    ports.exportGateway = std::make_shared<CoreExportGateway>();
    ports.fileGateway = std::make_shared<PlatformFileGateway>();
    // The sink holds the core weakly, so it does not keep the core alive; a call after the core
    // has gone does nothing.
    std::weak_ptr<bc::VeltoBridge> weakCore = core;
    ports.localeSink = [weakCore](const QString &language) {
        if (auto c = weakCore.lock())
            c->setLocale(language);
    };
    ports.linkOpener = [](QUrl url) { return openExternal(std::move(url)); };
    core::installRulesPort(std::make_shared<BridgeRulesPort>());

    booted.language = normalisedLanguage(storedLang, options.systemLocale);
    core->setLocale(booted.language);

    // No session is a normal result, not a failure: boot goes on, and the cache is left unclaimed
    // because there is no user id to claim it for.
    booted.session = co_await ports.sessionGateway->restore();
    if (booted.session)
        cache->claim(booted.session->user.id);

    booted.core = core;
    co_return booted;
}

QString BootErrorWindow::retryLabel(bool arabic)
{
    return arabic ? QStringLiteral("إعادة المحاولة") : QStringLiteral("Retry");
}

BootErrorWindow::BootErrorWindow(const QString &message, bool arabic, std::function<void()> onRetry, QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Velto"));
    setPalette(design::VeltoTheme::current().palette());
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // The window takes ownership of the central widget and deletes it with itself.
    setCentralWidget(new design::ErrorState(message, std::move(onRetry), retryLabel(arabic), this));
    resize(720, 480);
}

} // namespace velto::app
