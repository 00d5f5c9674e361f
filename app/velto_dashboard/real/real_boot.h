// The boot sequence: preferences, the native core through the bridge, the offline answer
// cache and every real-mode port; and the small window shown when boot fails.
#pragma once

#include "bridge_client/bridge_api.h"
#include "velto_dashboard/real/real_core_transport.h"
#include "velto_dashboard/real/real_outside.h"
#include "velto_dashboard/real/real_preferences.h"
#include "velto_dashboard/real/real_session.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace velto::app {

struct BootOptions
{
    // The per-user application-support folder; empty for the platform's.
    QString supportDir;
    // The service's base URL; empty means no service is configured (demo mode).
    QString baseUrl;
    // The operating system's locale name ("ar_EG", "en_US").
    QString systemLocale;
    // Where the native library is looked for first.
    bridge_client::BridgeInitOptions library;
    // The translated text of a service error code, when strings are loaded.
    RefusalWords refusalWords;
};

// The ports boot installs, in the order the app's provider overrides take them.
struct RealPorts
{
    std::shared_ptr<FilePreferences> preferences;
    std::shared_ptr<core::SessionGateway> sessionGateway;
    std::shared_ptr<bridge_client::OfflineCache> offlineCache;
    std::shared_ptr<CoreTransport> transport;
    std::shared_ptr<CoreRealtimeGateway> realtimeGateway;
    std::shared_ptr<CoreExportGateway> exportGateway;
    std::shared_ptr<PlatformFileGateway> fileGateway;
    std::function<void(const QString &)> localeSink;
    std::function<QCoro::Task<void>(QUrl)> linkOpener;
};

struct BootedApp
{
    RealPorts ports;
    std::shared_ptr<bridge_client::VeltoBridge> core;
    QString language;              // "en" or "ar"
    std::optional<SessionInfo> session;
    bool demo = false;             // no service configured
};

inline constexpr const char *kPreferencesFileName = "velto_dashboard_prefs.json";
inline constexpr const char *kDatabaseFileName = "velto_dashboard.db";

// The core's starting language: velto.lang as stored, else "ar" for an Arabic system locale.
QString configLanguage(const std::optional<QString> &stored, const QString &systemLocale);
// The app's language: the language part of velto.lang when "en" or "ar", else the system's.
QString normalisedLanguage(const std::optional<QString> &stored, const QString &systemLocale);
// The per-user support folder, created owner-only.
QString prepareSupportFolder(const QString &requested);

// Runs boot once; throws whatever stops it. A retry reuses the core a failed boot already opened.
QCoro::Task<BootedApp> bootReal(BootOptions options);

// The window shown when boot fails: the error text and a retry button.
class BootErrorWindow : public QMainWindow
{
public:
    BootErrorWindow(const QString &message, bool arabic, std::function<void()> onRetry, QWidget *parent = nullptr);
    // "إعادة المحاولة" on an Arabic system, else "Retry".
    static QString retryLabel(bool arabic);
};

} // namespace velto::app
