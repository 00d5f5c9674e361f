// The app's one router: the route tree of the areas, the redirects run before every navigation
// (sign-in, onboarding, retired paths, remembered list filters), the leave check of routed pages,
// and the notifier that re-runs the redirects once per turn when the session or scope changes.
#pragma once

#include "shell/area.h"
#include "state/memory/list_memory.h"
#include "state/modules/state.h"
#include "state/session/state.h"

#include "platform/provider.h"
#include "platform/widgets/router.h"

#include <QObject>

#include <memory>
#include <optional>

namespace velto::shell {

// Paths shown outside the shell frame, besides "/login".
[[nodiscard]] bool isOutsideFrame(const QString &path);

// The given text, or none when it is not a safe in-app path to return to.
[[nodiscard]] std::optional<QString> safeReturnPath(const std::optional<QString> &text);

// The top-level redirect: where the location leads for this state, or none to stay. A user who
// signed in after another (`anotherUser`) goes home, not where the other was sent back from.
[[nodiscard]] std::optional<QString>
dashRedirect(const state::OrgModulesState &modules, state::SessionStatus status,
             std::optional<state::SignOutReason> reason, bool sendsToOnboarding,
             const platform::Location &location, bool anotherUser = false);

// The route-level redirect of a list page that remembers query keys.
[[nodiscard]] std::optional<QString>
rememberedQueryRedirect(const std::optional<platform::Location> &current,
                        state::DashListMemory &memory, const DashRoute &route,
                        const platform::Location &location);

// Calls `notify` once, in a microtask, however many changes arrive in one turn.
class RouterRefresh
{
public:
    explicit RouterRefresh(std::function<void()> notify)
        : m_notify(std::move(notify))
    {}
    void soon();
    void dispose() { *m_disposed = true; }
    [[nodiscard]] bool scheduled() const { return *m_scheduled; }

private:
    std::function<void()> m_notify;
    std::shared_ptr<bool> m_scheduled = std::make_shared<bool>(false);
    std::shared_ptr<bool> m_disposed = std::make_shared<bool>(false);
};

// The session status by the one rule the router uses.
[[nodiscard]] state::SessionStatus routerStatus(platform::ProviderContainer &container);

// Builds the router of the areas, navigated to the initial location.
[[nodiscard]] std::shared_ptr<platform::widgets::Router>
buildDashRouter(platform::ProviderContainer &container, const std::vector<DashArea> &areas,
                const QString &initialLocation);

extern const platform::Provider<QString> dashInitialLocationProvider;

// The router, rebuilt only when the area list changes; it follows the session, the onboarding
// decision, the organisation's modules and the selected branch.
extern const platform::Provider<std::shared_ptr<platform::widgets::Router>> dashRouterProvider;

} // namespace velto::shell
