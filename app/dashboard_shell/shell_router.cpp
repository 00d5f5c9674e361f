/*
 * Decides which page an address leads to and builds the router that shows it. A navigation is
 * checked by dashRedirect, which weighs old addresses, the session, onboarding and the modules,
 * while a route with remembered keys adds rememberedQueryRedirect to restore or drop query values.
 * Both work on values handed to them; buildDashRouter connects them to the provider container.
 * dashRouterProvider owns the result and, when the session, onboarding, modules or branch change,
 * asks the same router to check again through RouterRefresh instead of building a new one.
 */
#include "dashboard_shell/shell_router.h"

#include "dashboard_shell/shell_frame.h"
#include "dashboard_shell/shell_route_host.h"
#include "dashboard_shell/shell_services.h"
#include "dashboard_shell/shell_sign_in.h"

#include "dashboard_core/routes/routes_navigation.h"
#include "dashboard_core/routes/routes_providers.h"
#include "dashboard_core/scope/scope_state.h"

#include "platform/platform_microtask.h"

#include <QPointer>
#include <QUrl>

namespace velto::shell {

namespace {

const QString kLogin = QStringLiteral("/login");

platform::Location toPlatform(const core::DashLocation &location)
{
    return platform::Location(location.path.isEmpty() ? QStringLiteral("/") : location.path, location.query);
}

core::DashLocation toCore(const platform::Location &location)
{
    core::DashLocation out;
    out.path = location.path();
    out.query = location.query();
    return out;
}

} // namespace

// Used twice, and both uses must agree: buildDashRouter places such a path beside the shell
// instead of inside it, and dashRedirect exempts it from the onboarding redirect, which would
// otherwise point the page at itself.
bool isOutsideFrame(const QString &path)
{
    return path == QLatin1String("/onboarding");
}

// Accepts a return address when it is a path within the app, and hands back the whole text, query
// included. "/orders?page=2" comes back unchanged, while "orders", "//host/a" and text that strict
// URL parsing rejects give nothing. A double slash is refused because a URL reads what follows it
// as a host.
std::optional<QString> safeReturnPath(const std::optional<QString> &text)
{
    if (!text || text->isEmpty() || !text->startsWith(QLatin1Char('/')) || text->startsWith(QLatin1String("//")))
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    const QString path = url.isValid() ? core::normalizePath(url.path()) : QString();
    // Returning to the login page after signing in would just lead back here.
    if (path.isEmpty() || path == kLogin)
        return std::nullopt;
    return *text;
}

// The order of the checks matters, as the first match wins. Nothing returned means the location
// stands.
std::optional<QString> dashRedirect(const core::OrgModulesState &modules, core::SessionStatus status,
                                    std::optional<core::SignOutReason> reason, bool sendsToOnboarding,
                                    const platform::Location &location)
{
    // Comes before the session checks, so a signed-out user's old address is translated before it
    // can be stored as the place to return to.
    if (auto legacy = core::resolveLegacyRedirect(toCore(location)))
        return toPlatform(*legacy).toString();
    const QString path = core::normalizePath(location.path());
    if (path == kLogin) {
        if (status == core::SessionStatus::SignedIn)
            return safeReturnPath(location.queryValue(QStringLiteral("redirect"))).value_or(QStringLiteral("/"));
        return std::nullopt;
    }
    // Until the session is known the address is left alone; sending the user to login now would
    // lose their place if the session turns out to be valid.
    if (status == core::SessionStatus::Loading)
        return std::nullopt;
    if (status == core::SessionStatus::SignedOut) {
        if (reason == core::SignOutReason::Requested)
            return kLogin;
        // Carries the full address along: "/orders?page=2" becomes the redirect value of the login
        // address, and the login branch above reads it back once the user is signed in. A sign-out
        // the user asked for leaves no such trail.
        return platform::Location(kLogin, {{QStringLiteral("redirect"), location.toString()}}).toString();
    }
    if (sendsToOnboarding && !isOutsideFrame(path))
        return QStringLiteral("/onboarding");
    // Waiting for loaded keeps a module list that has not arrived from being taken for one without
    // "pos".
    if (path == QLatin1String("/") && modules.loaded && !modules.has(QStringLiteral("pos"))
        && modules.has(QStringLiteral("sulvane")))
        return QStringLiteral("/staff/team");
    return std::nullopt;
}

// Restores the remembered query on arrival at a page, drops values tied to a former scope while
// staying on it, and otherwise records what the address holds now. A redirect returns before
// anything is recorded; the changed address no longer meets the same condition, so the next pass
// falls through to the recording.
std::optional<QString> rememberedQueryRedirect(const std::optional<platform::Location> &current,
                                               core::DashListMemory &memory, const core::DashRoute &route,
                                               const platform::Location &location)
{
    if (route.rememberedQueryKeys.empty())
        return std::nullopt;
    const QString path = core::normalizePath(location.path());
    std::map<QString, QString> present;
    for (const auto &key : route.rememberedQueryKeys) {
        const auto value = location.queryValue(key);
        if (value && !value->isEmpty())
            present[key] = *value;
    }
    // A change of query on the same path counts as staying, so clearing a filter does not bring it
    // back.
    const bool arriving = !current || core::normalizePath(current->path()) != path;
    const auto recalled = memory.recallQuery(path);
    const auto scopeBound = [&route](const QString &key) {
        return std::find(route.scopeBoundKeys.begin(), route.scopeBoundKeys.end(), key) != route.scopeBoundKeys.end();
    };
    // Values already in the address win over the memory. Arriving at "/orders" with status=open
    // remembered leads to "/orders?status=open".
    if (arriving && present.empty() && recalled) {
        std::vector<std::pair<QString, QString>> restore;
        for (const auto &[key, value] : recalled->query) {
            if (!recalled->sameScope && scopeBound(key))
                continue;
            restore.emplace_back(key, value);
        }
        if (!restore.empty()) {
            auto query = location.query();
            for (const auto &[key, value] : restore) {
                // The address may still hold the key with an empty value, which present leaves
                // out, so the old entry goes before the new one is added.
                std::erase_if(query, [&key](const auto &entry) { return entry.first == key; });
                query.emplace_back(key, value);
            }
            return location.withQuery(std::move(query)).toString();
        }
    } else if (!arriving && recalled && !recalled->sameScope) {
        std::vector<QString> stale;
        for (const auto &[key, value] : present) {
            if (scopeBound(key))
                stale.push_back(key);
        }
        if (!stale.empty()) {
            auto query = location.query();
            std::erase_if(query, [&stale](const auto &entry) {
                return std::find(stale.begin(), stale.end(), entry.first) != stale.end();
            });
            return location.withQuery(std::move(query)).toString();
        }
    }
    // Also runs with an empty map, so that a cleared filter replaces the one remembered before.
    memory.rememberQuery(path, present);
    return std::nullopt;
}

// Folds several changes in one turn into one notification. The task captures the shared flags and
// the callback rather than this, so it does not depend on the RouterRefresh still existing. The
// scheduled flag is cleared before notify, so a change raised by the notification can schedule
// another, and disposal is checked when the task runs because it may happen in between.
void RouterRefresh::soon()
{
    if (*m_scheduled)
        return;
    *m_scheduled = true;
    platform::scheduleMicrotask([scheduled = m_scheduled, disposed = m_disposed, notify = m_notify] {
        *scheduled = false;
        if (!*disposed)
            notify();
    });
}

core::SessionStatus routerStatus(platform::ProviderContainer &container)
{
    return core::sessionStatus(container.read(core::sessionProvider));
}

namespace {

std::optional<core::SignOutReason> lastReason(platform::ProviderContainer &container)
{
    return container.notifier(core::sessionProvider).lastSignOutReason();
}

// Takes the state by value because the coroutine may be suspended long after the caller's copy is
// gone.
QCoro::Task<bool> askLeave(platform::ProviderContainer *container, platform::RouteState state)
{
    const auto status = routerStatus(*container);
    // Without a signed-in user the guards are not asked, so an unsaved page cannot hold up the
    // move to login.
    if (status != core::SessionStatus::SignedIn)
        co_return true;
    auto guards = container->read(dashLeaveGuardsProvider);
    co_return co_await guards->leave(state.pageKey);
}

} // namespace

// The callbacks hold the container as a plain pointer, so it must outlive the router.
std::shared_ptr<platform::Router> buildDashRouter(platform::ProviderContainer &container,
                                                  const std::vector<core::DashArea> &areas,
                                                  const QString &initialLocation)
{
    auto *c = &container;
    // The callbacks are made before the router exists, so they share this slot, which is filled at
    // the end. It turns null when the router is deleted, and the remembered query check then sees
    // no current location.
    auto routerSlot = std::make_shared<QPointer<platform::Router>>();
    // Routes point into the area list; keep a copy alive with the router.
    auto kept = std::make_shared<const std::vector<core::DashArea>>(areas);

    const auto goRoute = [c, routerSlot](const QString &path, const core::DashRoute *route) {
        platform::RouteRedirect remember;
        if (!route->rememberedQueryKeys.empty()) {
            remember = [c, routerSlot, route](const platform::RouteState &state) -> std::optional<QString> {
                const auto status = routerStatus(*c);
                if (status != core::SessionStatus::SignedIn)
                    return std::nullopt;
                auto memory = c->read(core::dashListMemoryProvider);
                std::optional<platform::Location> current;
                if (*routerSlot) {
                    if (const auto *shown = (*routerSlot)->shown())
                        current = shown->state.location;
                }
                return rememberedQueryRedirect(current, *memory, *route, state.location);
            };
        }
        return platform::RouteNode::route(
            path, [c, route](const platform::RouteState &state) { return createRouteHost(*c, *route, state); },
            std::move(remember), [c](platform::RouteState state) { return askLeave(c, std::move(state)); });
    };

    platform::RouterConfig config;
    config.initialLocation = initialLocation;
    // The page does not use kept; capturing it here is what ties the area list's lifetime to the
    // router's routes.
    config.routes.push_back(platform::RouteNode::route(
        kLogin, [c, kept](const platform::RouteState &state) -> QWidget * { return new DashSignInPage(*c, state); }));
    std::vector<platform::RouteNode> framed;
    for (const auto &[path, route] : core::flattenRoutes(*kept)) {
        if (isOutsideFrame(path))
            config.routes.push_back(goRoute(path, route));
        else
            framed.push_back(goRoute(path, route));
    }
    if (!framed.empty()) {
        config.routes.push_back(platform::RouteNode::shell(
            [c](const platform::RouteState &state) -> platform::ShellFrame * { return new DashShell(*c, state); },
            std::move(framed)));
    }
    config.errorBuilder = [c](const platform::RouteState &state) -> QWidget * {
        auto *shell = new DashShell(*c, state);
        shell->showPage(new DashNotFoundPage(*c), state);
        return shell;
    };
    // Values are read afresh on each call. Reading does not subscribe, so dashRouterProvider has
    // to trigger the new check when they change.
    config.redirect = [c](const platform::RouteState &state) -> std::optional<QString> {
        return dashRedirect(c->read(core::orgModulesProvider), routerStatus(*c), lastReason(*c),
                            c->read(core::sendsToOnboardingProvider), state.location);
    };
    // Deletion waits for the event loop, so dropping the last reference from within one of the
    // router's own calls does not destroy it in the middle of that call.
    auto router = std::shared_ptr<platform::Router>(new platform::Router(std::move(config)),
                                                    [](platform::Router *r) { r->deleteLater(); });
    *routerSlot = router.get();
    return router;
}

const platform::Provider<std::shared_ptr<platform::Router>> dashRouterProvider{
    "dashRouterProvider", [](const platform::Ref &ref) {
        // Watching the areas rebuilds the router when they change; the initial location is just
        // read, since it matters once.
        const auto areas = ref.watch(core::dashAreasProvider);
        const QString initial = ref.read(dashInitialLocationProvider);
        auto router = buildDashRouter(ref.container(), *areas, initial);
        // A weak pointer, so that a pending refresh neither keeps the router alive nor calls a
        // deleted one.
        QPointer<platform::Router> weak(router.get());
        auto refresh = std::make_shared<RouterRefresh>([weak] {
            if (weak)
                weak->refresh();
        });
        const auto poke = [refresh](const auto *, const auto &) { refresh->soon(); };
        ref.listen(core::sessionProvider, poke);
        ref.listen(core::sendsToOnboardingProvider, poke);
        // Compares the loaded flag and the joined module names, so other changes to the state
        // cause no refresh.
        ref.listenSelected(
            core::orgModulesProvider,
            [](const core::OrgModulesState &modules) {
                return std::make_pair(modules.loaded, QStringList(modules.modules).join(QLatin1Char(',')));
            },
            poke);
        // dashRedirect does not look at the branch; this refresh lets rememberedQueryRedirect drop
        // the keys bound to the former scope.
        ref.listenSelected(
            core::scopeProvider, [](const core::ScopeState &scope) { return scope.branchId; }, poke);
        ref.onDispose([refresh] { refresh->dispose(); });
        return router;
    }};

} // namespace velto::shell
