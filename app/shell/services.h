// The shell's small shared services: leave guards for pages with unsaved edits, prefetch on
// intent, the theme and sidebar preferences, the link opener with the product's outward
// addresses, the copyright year and the organisation's public brand.
#pragma once

#include "shell/area.h"
#include "state/i18n/strings.h"

#include "api/client/links_page.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto::kit {
class DashPressable;
}

namespace velto::state {
class TimePort;
}

namespace velto::shell {

// ---- Leave guards ----------------------------------------------------------------------------

// The registry of leave checks by page key; one for the app.
class DashLeaveGuards
{
public:
    using Check = std::function<QCoro::Task<bool>()>;
    // Stores the check under the key beside the other guards' there (a page of two forms).
    void put(const QString &pageKey, std::shared_ptr<const Check> check);
    // Removes this check only.
    void remove(const QString &pageKey, const std::shared_ptr<const Check> &check);
    [[nodiscard]] bool has(const QString &pageKey) const { return m_checks.contains(pageKey); }
    // An open dialog's check, asked while `owner` stands before leaving the page the dialog
    // opened over (any page when it opened over none): the page goes and takes the dialog along.
    void putDialog(std::optional<QString> pageKey, QObject *owner,
                   std::shared_ptr<const Check> check);
    // The open dialogs' answers, the newest first, then the registered guards', the newest
    // first; true when none asks. The first "stay" ends the questions.
    [[nodiscard]] QCoro::Task<bool> leave(QString pageKey);

private:
    struct DialogCheck
    {
        std::optional<QString> pageKey;
        QPointer<QObject> owner;
        std::shared_ptr<const Check> check;
    };
    std::map<QString, std::vector<std::shared_ptr<const Check>>> m_checks;
    std::vector<DialogCheck> m_dialogs;
};

extern const platform::Provider<std::shared_ptr<DashLeaveGuards>> dashLeaveGuardsProvider;

// The property the route host puts on its widget: the page key of the routed page.
inline constexpr const char *kPageKeyProperty = "veltoPageKey";
// The page key of the routed page a widget sits in, or none.
[[nodiscard]] std::optional<QString> pageKeyOf(const QWidget *widget);

// Put around a page's content: while dirty, leaving the page asks confirm().
// No Q_OBJECT: moc cannot read the <concepts> the provider headers include. Find it by its
// object name and dynamic_cast: a lookup by its type alone takes any widget.
class DashLeaveGuard : public QWidget
{
public:
    DashLeaveGuard(QWidget *child, std::function<QCoro::Task<bool>()> confirm,
                   QWidget *parent = nullptr);
    ~DashLeaveGuard() override;
    void setDirty(bool dirty) { m_dirty = dirty; }
    [[nodiscard]] bool dirty() const { return m_dirty; }
    // What leaving the page would ask of this guard: true when it is clean or the user lets go.
    [[nodiscard]] QCoro::Task<bool> askToLeave();
    // Reads the page key again (done when shown and when moved to another parent).
    void syncRegistration();

protected:
    bool event(QEvent *event) override;

private:
    void unregister();

    std::function<QCoro::Task<bool>()> m_confirm;
    std::shared_ptr<const DashLeaveGuards::Check> m_check;
    std::shared_ptr<DashLeaveGuards> m_guards;
    std::optional<QString> m_key;
    bool m_dirty = false;
};

// A switch of a page's own tab (or any view) away from `region`: done at once when no leave
// guard standing there has edits to lose; else the guards are asked as leaving the page asks
// them, and the switch is done once each lets go, or `stay` is called to keep the tab.
void switchAwayAsking(QWidget *region, std::function<void()> go, std::function<void()> stay);

// ---- Prefetch ---------------------------------------------------------------------------------

// Starts the queries of the page a location leads to (retired paths are followed first).
void prefetchRoute(platform::ProviderContainer &container, const QString &location);
// Prefetches the path when the pressable signals intent (press, focus, a 90 ms rest).
void prefetchOnIntent(kit::DashPressable *pressable, const QString &path);
// The same for any widget: a press, focus or a 90 ms rest of the pointer over it.
void prefetchOnIntent(QWidget *widget, const QString &path);

// ---- Preferences ------------------------------------------------------------------------------

enum class ThemePref { Light, Dark, System };
[[nodiscard]] std::optional<ThemePref> themePrefFromWire(const QString &text);
[[nodiscard]] QString themePrefWire(ThemePref pref);

class ThemePrefNotifier : public platform::Notifier<ThemePref>
{
public:
    [[nodiscard]] ThemePref build() override;
    [[nodiscard]] QCoro::Task<> set(ThemePref pref);
};
extern const platform::NotifierProvider<ThemePrefNotifier> themePrefProvider;
// Whether the pref means the dark theme (system: a dark platform palette).
[[nodiscard]] bool themeIsDark(ThemePref pref);

class SidebarCollapsedNotifier : public platform::Notifier<bool>
{
public:
    [[nodiscard]] bool build() override;
    [[nodiscard]] QCoro::Task<> set(bool collapsed);
    [[nodiscard]] QCoro::Task<> toggle();
};
extern const platform::NotifierProvider<SidebarCollapsedNotifier> sidebarCollapsedProvider;

// ---- Links ------------------------------------------------------------------------------------

using LinkOpener = std::function<QCoro::Task<void>(QUrl)>;
// Does nothing until boot installs the platform's opener.
extern const platform::Provider<LinkOpener> linkOpenerProvider;

// The product's outward addresses; deployment settings.
struct ShellLinks
{
    QUrl signup = QUrl(QStringLiteral("https://velto.app/signup"));
    QString siteHost = QStringLiteral("velto.app");
    QUrl terms = QUrl(QStringLiteral("https://velto.app/legal/terms"));
    QUrl privacy = QUrl(QStringLiteral("https://velto.app/legal/privacy"));
    bool operator==(const ShellLinks &) const = default;
};
extern const platform::Provider<ShellLinks> shellLinksProvider;
// The product site in the language ("/ar/" or "/en/") with the dashboard's campaign keys.
[[nodiscard]] QUrl veltoSiteHref(const ShellLinks &links, const QString &language,
                                 const QString &campaign);
// Opens the address with the app's opener without waiting; a failure is only logged.
void openLink(platform::ProviderContainer &container, const QUrl &url);

// ---- Brand data -------------------------------------------------------------------------------

// The year in Cairo, in Latin digits in both languages as every figure is shown.
extern const platform::Provider<QString> copyrightYearProvider;
[[nodiscard]] QString copyrightYearText(state::TimePort &rules,
                                        std::chrono::system_clock::time_point now);
[[nodiscard]] QString copyrightLine(platform::ProviderContainer &container);

// The organisation's public brand; none without an organisation or when it cannot be read. Read
// again when the organisation's record changes.
extern const platform::FutureProvider<std::optional<api::PublicBrand>> publicBrandProvider;

// The page title: the route's title key with its English title as the default.
[[nodiscard]] QString routeTitle(const DashRoute &route, const state::Translator &t);

// t(key) with an English default.
[[nodiscard]] QString tx(const state::Translator &t, const QString &key, const QString &fallback);

} // namespace velto::shell
