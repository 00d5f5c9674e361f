/*
 * Keeps the signed-in user's authorisation: a rebuild on a session change returns a provisional
 * value at once, and a detached load then replaces it with the service's answer. Each build raises
 * a generation counter, which load compares after its wait, so an answer for an earlier session is
 * dropped. A good answer is written to preferences under the user's own key, where the next build
 * finds it. The per-branch provider stands apart and uses neither the cache nor the counter.
 */
#include "state/authz/state.h"

#include "state/data/core_providers.h"
#include "state/query/lifetime.h"
#include "state/session/state.h"

#include "api/exception.h"
#include "platform/future.h"
#include "platform/microtask.h"

namespace velto::state {

const platform::NotifierProvider<AuthzNotifier> authzProvider{"authzProvider"};

Authz AuthzNotifier::build()
{
    const int generation = ++m_generation;
    const auto session = ref().watch(currentSessionProvider);
    if (!session)
        return Authz();
    if (session->isPlatform())
        return Authz::fullAccess();
    const auto cached = getJson(*ref().read(preferencesProvider), authzPrefKey(session->user.id));
    // The microtask runs after build has returned and holds a weak pointer, so it does not keep a
    // discarded notifier alive.
    std::weak_ptr<NotifierBase> weak = strongSelf();
    platform::scheduleMicrotask([weak, session = *session, generation] {
        if (auto self = std::static_pointer_cast<AuthzNotifier>(weak.lock()))
            platform::runDetached(self->load(session, generation), "authorisation load");
    });
    if (!cached || !cached->is_object())
        return Authz();
    try {
        return Authz::from(api::MyAuthz::fromJson(cached->get_object()));
    } catch (const std::exception &) {
        return Authz();
    }
}

QCoro::Task<> AuthzNotifier::load(SessionInfo session, int generation)
{
    // Held across the co_await so that the members read after the wait still exist.
    auto self = strongSelf();
    if (!mounted())
        co_return;
    const auto coreApi = ref().read(coreApiProvider);
    const auto preferences = ref().read(preferencesProvider);
    std::optional<api::MyAuthz> answer;
    std::exception_ptr failure;
    try {
        answer = co_await coreApi->getMyAuthz();
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer build or the end of the provider overtook this load.
    if (generation != m_generation || !mounted())
        co_return;
    if (answer) {
        setState(Authz::from(*answer));
        const QString key = authzPrefKey(session.user.id);
        platform::runDetached(setJson(*preferences, key, boost::json::value(answer->toJson())),
                              "authorisation cache");
        co_return;
    }
    const auto *error = api::apiExceptionOf(failure);
    // A 404 counts as an answer: the role defaults are set but not cached. Another error, such as
    // a 500, ends in the failed value even if a cached one was showing.
    if (error && error->status() == 404) {
        setState(Authz::from(defaultsFor(session.user.role, session.user.id)));
        co_return;
    }
    setState(Authz::from(std::nullopt, failure));
}

QCoro::Task<> AuthzNotifier::refresh()
{
    auto self = strongSelf();
    const auto session = ref().read(currentSessionProvider);
    if (!session || session->isPlatform())
        co_return;
    // Passes the current counter instead of raising it, so a later build overtakes this load too.
    co_await load(*session, m_generation);
}

namespace {
QCoro::Task<Authz> loadAuthzAt(platform::Ref ref, QString branchId)
{
    webCache(ref, std::chrono::seconds(60));
    const auto session = ref.watch(currentSessionProvider);
    if (!session)
        co_return Authz();
    if (session->isPlatform())
        co_return Authz::fullAccess();
    const auto api = ref.read(apiProvider);
    const auto answer = co_await api->authz().getMyAuthz(branchId);
    co_return Authz::from(answer);
}
} // namespace

const platform::Family<platform::FutureProvider<Authz>, QString> authzAtProvider{
    "authzAtProvider", loadAuthzAt, platform::kAutoDispose.withRetry(platform::neverRetry())};

} // namespace velto::state
