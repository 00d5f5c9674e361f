/*
 * Builds the router from the areas' routes and decides where a location really leads. Two
 * redirects share that work: dashRedirect() applies to the whole app and weighs legacy paths,
 * session, onboarding and modules, while rememberedQueryRedirect() serves single routes that keep
 * part of their query. Both work on state read at the moment they run, so dashRouterProvider
 * listens to the session, onboarding, modules and branch and asks RouterRefresh for a new pass
 * when one changes. Area pages are made in route hosts, faded in once something has been shown,
 * and left through the leave guards.
 */
#include "shell/router.h"

#include "shell/frame.h"
#include "shell/page_fade.h"
#include "shell/route_host.h"
#include "shell/services.h"
#include "shell/sign_in.h"

#include "shell/area_providers.h"
#include "state/routes/navigation.h"
#include "state/scope/state.h"

#include "platform/microtask.h"

#include <QEvent>
#include <QPointer>
#include <QUrl>

namespace velto::shell {

namespace {

const QString kLogin = QStringLiteral("/login");

platform::Location toPlatform(const state::DashLocation &location)
{
    return platform::Location(location.path.isEmpty() ? QStringLiteral("/") : location.path,
                              location.query);
}

state::DashLocation toCore(const platform::Location &location)
{
    state::DashLocation out;
    out.path = location.path();
    out.query = location.query();
    return out;
}

// Clears the flag when its widget is first shown.
class FirstShown : public QObject
{
public:
    FirstShown(QWidget *widget, std::shared_ptr<bool> flag)
        : QObject(widget)
        , m_flag(std::move(flag))
    {
        // Being a child of the widget, the filter goes away with it even if the widget is never
        // shown.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            *m_flag = false;
            deleteLater();
        }
        return false;
    }

private:
    std::shared_ptr<bool> m_flag;
};

} // namespace

bool isOutsideFrame(const QString &path)
{
    return path == QLatin1String("/onboarding");
}

// Returns the text unchanged, query included, or nothing. "/orders?tab=2" passes; "orders" lacks
// the slash, "//host/a" would name a host instead of a path, and "/login" would lead back to the
// sign-in page.
std::optional<QString> safeReturnPath(const std::optional<QString> &text)
{
    if (!text || text->isEmpty() || !text->startsWith(QLatin1Char('/'))
        || text->startsWith(QLatin1String("//")))
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    const QString path = url.isValid() ? state::normalizePath(url.path()) : QString();
    if (path.isEmpty() || path == kLogin)
        return std::nullopt;
    return *text;
}

// The checks run in order and the first that applies wins; no value means the location stands. A
// signed-out visit to /orders?tab=2 goes to /login with that location in its redirect parameter,
// unless the sign-out was requested; once the session is signed in, the /login branch reads it
// back and goes there.
std::optional<QString> dashRedirect(const state::OrgModulesState &modules,
                                    state::SessionStatus status,
                                    std::optional<state::SignOutReason> reason,
                                    bool sendsToOnboarding, const platform::Location &location,
                                    bool anotherUser)
{
    if (auto legacy = state::resolveLegacyRedirect(toCore(location)))
        return toPlatform(*legacy).toString();
    const QString path = state::normalizePath(location.path());
    if (path == kLogin) {
        // The redirect parameter may come from the previous user's visit, so someone else starts
        // at the root.
        if (status == state::SessionStatus::SignedIn && anotherUser)
            return QStringLiteral("/");
        if (status == state::SessionStatus::SignedIn)
            return safeReturnPath(location.queryValue(QStringLiteral("redirect")))
                .value_or(QStringLiteral("/"));
        return std::nullopt;
    }
    if (status == state::SessionStatus::Loading)
        return std::nullopt;
    if (status == state::SessionStatus::SignedOut) {
        if (reason == state::SignOutReason::Requested)
            return kLogin;
        return platform::Location(kLogin, {{QStringLiteral("redirect"), location.toString()}})
            .toString();
    }
    // /onboarding itself is exempt, otherwise it would redirect to itself.
    if (sendsToOnboarding && !isOutsideFrame(path))
        return QStringLiteral("/onboarding");
    // Waits for loaded modules, since a list not yet loaded can't show that "pos" is absent.
    if (path == QLatin1String("/") && modules.loaded && !modules.has(QStringLiteral("pos"))
        && modules.has(QStringLiteral("sulvane")))
        return QStringLiteral("/staff/team");
    return std::nullopt;
}

// Returns the location with recalled keys added or stale ones removed, or nothing after storing
// the present keys. Say the memory holds status=open and branch=3, and branch is scope-bound:
// arriving with neither key after a scope change adds status=open alone, while staying on the page
// with branch=3 in the query takes branch out. The new location then passes without a further
// redirect, because it carries a key or has no stale one left.
std::optional<QString> rememberedQueryRedirect(const std::optional<platform::Location> &current,
                                               state::DashListMemory &memory,
                                               const DashRoute &route,
                                               const platform::Location &location)
{
    if (route.rememberedQueryKeys.empty())
        return std::nullopt;
    const QString path = state::normalizePath(location.path());
    std::map<QString, QString> present;
    for (const auto &key : route.rememberedQueryKeys) {
        const auto value = location.queryValue(key);
        if (value && !value->isEmpty())
            present[key] = *value;
    }
    // Only an arrival restores keys; on the same path an absent key means that it was cleared
    // there.
    const bool arriving = !current || state::normalizePath(current->path()) != path;
    const auto recalled = memory.recallQuery(path);
    const auto scopeBound = [&route](const QString &key) {
        return std::find(route.scopeBoundKeys.begin(), route.scopeBoundKeys.end(), key)
               != route.scopeBoundKeys.end();
    };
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
                // A key may be there with an empty value, which doesn't count as present; it is
                // replaced so that no key appears twice.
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
    // Reached only when no redirect is given, so a location about to be replaced is not stored.
    // The map can be empty, as when the last key is cleared on the page.
    memory.rememberQuery(path, present);
    return std::nullopt;
}

// Folds several requests into one: until the microtask runs, further calls return at once. The
// microtask holds its own copies of the flag pointers, so it doesn't touch this object and still
// sees a disposal that came after it was scheduled. The scheduled flag clears before notify(), so
// a call made from within it schedules again.
void RouterRefresh::soon()
{
    if (*m_scheduled)
        return;
    *m_scheduled = true;
    platform::scheduleMicrotask(
        [scheduled = m_scheduled, disposed = m_disposed, notify = m_notify] {
            *scheduled = false;
            if (!*disposed)
                notify();
        });
}

state::SessionStatus routerStatus(platform::ProviderContainer &container)
{
    return state::sessionStatus(container.read(state::sessionProvider));
}

namespace {

std::optional<state::SignOutReason> lastReason(platform::ProviderContainer &container)
{
    return container.notifier(state::sessionProvider).lastSignOutReason();
}

// The state is taken by value, since a reference could dangle while the coroutine is suspended.
QCoro::Task<bool> askLeave(platform::ProviderContainer *container,
                           platform::widgets::RouteState state)
{
    // Once the user is signed out no guard is asked, so unsaved work can't hold back the move to
    // /login.
    const auto status = routerStatus(*container);
    if (status != state::SessionStatus::SignedIn)
        co_return true;
    auto guards = container->read(dashLeaveGuardsProvider);
    co_return co_await guards->leave(state.pageKey);
}

} // namespace

std::shared_ptr<platform::widgets::Router> buildDashRouter(platform::ProviderContainer &container,
                                                           const std::vector<DashArea> &areas,
                                                           const QString &initialLocation)
{
    auto *c = &container;
    // Filled at the end, when the router exists; the route closures look it up only when they run.
    // The pointer is weak because the router holds these closures and would otherwise keep itself
    // alive.
    auto routerSlot = std::make_shared<QPointer<platform::widgets::Router>>();
    // Routes point into the area list; keep a copy alive with the router.
    auto kept = std::make_shared<const std::vector<DashArea>>(areas);
    // Pages fade in, except those built before anything was shown: they show with the window.
    auto firstScreen = std::make_shared<bool>(true);
    // Several widgets may be built before anything is shown; each gets its own filter, and the
    // first one shown clears the flag for all.
    const auto fade = [firstScreen](QWidget *page) -> QWidget * {
        if (*firstScreen)
            new FirstShown(page, firstScreen);
        else
            PageFade::play(page);
        return page;
    };

    const auto goRoute = [c, routerSlot, fade](const QString &path, const DashRoute *route) {
        platform::widgets::RouteRedirect remember;
        if (!route->rememberedQueryKeys.empty()) {
            remember = [c, routerSlot, route](
                           const platform::widgets::RouteState &state) -> std::optional<QString> {
                const auto status = routerStatus(*c);
                if (status != state::SessionStatus::SignedIn)
                    return std::nullopt;
                auto memory = c->read(state::dashListMemoryProvider);
                std::optional<platform::Location> current;
                if (*routerSlot) {
                    if (const auto *shown = (*routerSlot)->shown())
                        current = shown->state.location;
                }
                return rememberedQueryRedirect(current, *memory, *route, state.location);
            };
        }
        return platform::widgets::RouteNode::route(
            path,
            [c, route, fade](const platform::widgets::RouteState &state) {
                return fade(createRouteHost(*c, *route, state));
            },
            std::move(remember),
            [c](platform::widgets::RouteState state) { return askLeave(c, std::move(state)); });
    };

    platform::widgets::RouterConfig config;
    config.initialLocation = initialLocation;
    // This closure doesn't use the copied area list; its capture is what keeps the list, and so
    // the route pointers in the other closures, alive with the router.
    config.routes.push_back(platform::widgets::RouteNode::route(
        kLogin, [c, kept, fade](const platform::widgets::RouteState &state) -> QWidget * {
            return fade(new DashSignInPage(*c, state));
        }));
    std::vector<platform::widgets::RouteNode> framed;
    for (const auto &[path, route] : flattenRoutes(*kept)) {
        if (isOutsideFrame(path)) {
            // The frame waits behind it, so the page after it costs no frame of its own.
            auto node = goRoute(path, route);
            node.keepsFrame = true;
            config.routes.push_back(std::move(node));
        } else
            framed.push_back(goRoute(path, route));
    }
    if (!framed.empty()) {
        config.routes.push_back(platform::widgets::RouteNode::shell(
            [c,
             fade](const platform::widgets::RouteState &state) -> platform::widgets::ShellFrame * {
                auto *shell = new DashShell(*c, state);
                fade(shell);
                return shell;
            },
            std::move(framed)));
    }
    config.errorBuilder = [c, fade](const platform::widgets::RouteState &state) -> QWidget * {
        auto *shell = new DashShell(*c, state);
        shell->showPage(new DashNotFoundPage(*c), state);
        return fade(shell);
    };
    config.redirect = [c](const platform::widgets::RouteState &state) -> std::optional<QString> {
        return dashRedirect(c->read(state::orgModulesProvider), routerStatus(*c), lastReason(*c),
                            c->read(state::sendsToOnboardingProvider), state.location,
                            c->notifier(state::sessionProvider).signedInAsAnother());
    };
    auto router = std::shared_ptr<platform::widgets::Router>(
        new platform::widgets::Router(std::move(config)),
        [](platform::widgets::Router *r) { r->deleteLater(); });
    *routerSlot = router.get();
    return router;
}

const platform::Provider<QString> dashInitialLocationProvider{
    "dashInitialLocationProvider", [](const platform::Ref &) { return QStringLiteral("/"); }};

const platform::Provider<std::shared_ptr<platform::widgets::Router>> dashRouterProvider{
    "dashRouterProvider", [](const platform::Ref &ref) {
        const auto areas = ref.watch(dashAreasProvider);
        const QString initial = ref.read(dashInitialLocationProvider);
        auto router = buildDashRouter(ref.container(), *areas, initial);
        QPointer<platform::widgets::Router> weak(router.get());
        auto refresh = std::make_shared<RouterRefresh>([weak] {
            if (weak)
                weak->refresh();
        });
        const auto poke = [refresh](const auto *, const auto &) { refresh->soon(); };
        ref.listen(state::sessionProvider, poke);
        ref.listen(state::sendsToOnboardingProvider, poke);
        // Selects the two things the root path's rule in dashRedirect() depends on: whether the
        // modules are loaded and which ones there are.
        ref.listenSelected(
            state::orgModulesProvider,
            [](const state::OrgModulesState &modules) {
                return std::make_pair(modules.loaded,
                                      QStringList(modules.modules).join(QLatin1Char(',')));
            },
            poke);
        // A branch change asks for a new pass, so rememberedQueryRedirect() can take scope-bound
        // keys off the page shown.
        ref.listenSelected(
            state::scopeProvider, [](const state::ScopeState &scope) { return scope.branchId; },
            poke);
        // A microtask may still be pending when the provider goes away; this keeps it from
        // notifying.
        ref.onDispose([refresh] { refresh->dispose(); });
        return router;
    }};

} // namespace velto::shell
