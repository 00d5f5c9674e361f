/*
 * Works out what the shell may offer: the organisation's modules, whether its owner is sent to
 * onboarding, how far the staff set-up has come, and which sidebar entries follow from that. The
 * load functions fetch the answers and return an empty optional where the question does not apply.
 * Plain providers watch those answers and the session, so a change of organisation, role or rights
 * recomputes what rests on it. setupProgress and sendsToOnboarding hold the rules as functions of
 * their arguments alone, so they can be called without a container.
 */
#include "state/modules/state.h"

#include "state/catalog/ingredients.h"
#include "state/catalog/menu_catalog.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/query/lifetime.h"
#include "state/query/service_read.h"
#include "state/session/org_selection.h"

namespace velto::state {

const platform::NotifierProvider<OnboardingSkipNotifier> onboardingSkippedProvider{
    "onboardingSkippedProvider"};

namespace {

// The app's retry rule applies: a busy service (429) is asked again when its Retry-After says,
// as the home card tells the user.
const auto kModulesOptions = platform::ProviderOptions{};
const auto kQueryOptions = platform::kAutoDispose;

QCoro::Task<ModuleList> loadOrgModules(platform::Ref ref)
{
    const auto orgId = ref.watch(orgIdProvider);
    // ModuleList() is an empty optional, not an empty list, so "no organisation" stays apart from
    // "an organisation without modules".
    if (!orgId)
        co_return ModuleList();
    const auto coreApi = ref.read(coreApiProvider);
    co_return co_await coreApi->getOrgModules(*orgId);
}

QCoro::Task<api::OnboardingStatus> loadOnboardingStatus(platform::Ref ref, QString orgId)
{
    // A service read: a status kept after the read that followed it failed is marked so.
    const auto api
        = serviceRead(ref, QStringLiteral("/orgs/") + orgId + QStringLiteral("/onboarding"));
    // Each step counts records that other pages add: the checklist follows them wherever they
    // were added (the organisation's own record is above the path read, so its marks reach it).
    StalePaths counted = ingredientsStale(orgId);
    counted.insert(counted.end(), {QStringLiteral("/branches"), QStringLiteral("/payment-methods"),
                                   menuCategoriesPath(), menuItemsPath(), addonItemsPath(),
                                   QStringLiteral("/recipes"), QStringLiteral("/users")});
    readsPaths(ref, counted);
    co_return co_await api->orgs().getOnboarding(orgId);
}

QCoro::Task<std::optional<bool>> loadOnboardingCompleted(platform::Ref ref)
{
    // The inputs are all watched before the condition is tested, so a change in one of them runs
    // this again even when the last run asked the service nothing.
    const auto orgId = ref.watch(orgIdProvider);
    const auto session = ref.watch(currentSessionProvider);
    const bool skipped = ref.watch(onboardingSkippedProvider);
    const auto modules = ref.watch(orgModulesProvider);
    const bool pos = modules.loaded && modules.has(QStringLiteral("pos"));
    // The request is made only where sendsToOnboarding could still say yes. A branch_manager, or
    // an owner who has skipped, gets an empty optional without a request.
    if (orgId && session && session->user.role == QLatin1String("org_admin") && !skipped && pos) {
        const auto status = co_await platform::watchFuture(ref, onboardingStatusProvider(*orgId));
        co_return status.completed;
    }
    co_return std::optional<bool>();
}

// Runs one staff call while the set-up is enabled. The outer optional is empty when it is not, and
// then no request is made. The callable is taken by value because a coroutine keeps its parameters
// in its own frame, so the lambda is still there after the loader that passed it has returned.
template<typename T>
QCoro::Task<std::optional<T>> whenSetupEnabled(platform::Ref ref,
                                               std::function<QCoro::Task<T>(StaffSetupCalls)> call,
                                               const char *path)
{
    webCache(ref);
    (void)ref.watch(realtimeEpochProvider(QString::fromLatin1(path)));
    if (!ref.watch(setupEnabledProvider))
        co_return std::optional<T>();
    StaffSetupCalls calls(ref.read(transportProvider));
    co_return co_await call(calls);
}

// The result is an optional within an optional: the outer one is empty while the set-up is
// disabled, the inner one when the service answered without a save time.
QCoro::Task<std::optional<RulesSavedAt>> loadRules(platform::Ref ref)
{
    // The result type is spelled out because it cannot be deduced from a lambda through the
    // std::function parameter.
    return whenSetupEnabled<RulesSavedAt>(
        std::move(ref), [](StaffSetupCalls calls) { return calls.attendanceRulesSavedAt(); },
        "/staff/attendance/settings");
}

QCoro::Task<std::optional<QList<bool>>> loadShifts(platform::Ref ref)
{
    return whenSetupEnabled<QList<bool>>(
        std::move(ref), [](StaffSetupCalls calls) { return calls.listWorkShiftsActive(); },
        "/staff/work-shifts");
}

QCoro::Task<std::optional<QList<QString>>> loadEmployees(platform::Ref ref)
{
    return whenSetupEnabled<QList<QString>>(
        std::move(ref), [](StaffSetupCalls calls) { return calls.listActiveEmployeeStatuses(); },
        "/staff/employees");
}

const platform::FutureProvider<std::optional<RulesSavedAt>> setupRulesInput{
    "setupRulesInput", loadRules, kQueryOptions};
const platform::FutureProvider<std::optional<QList<bool>>> setupShiftsInput{
    "setupShiftsInput", loadShifts, kQueryOptions};
const platform::FutureProvider<std::optional<QList<QString>>> setupEmployeesInput{
    "setupEmployeesInput", loadEmployees, kQueryOptions};

// A failure counts only where there is nothing to show. When a refresh fails but an earlier value
// is still held, this gives nullptr.
template<typename T> std::exception_ptr failureWithoutValue(const platform::AsyncValue<T> &value)
{
    return value.hasError() && !value.hasValue() ? value.error() : nullptr;
}

} // namespace

QString setupStepText(SetupStep step)
{
    // The names stand in the order of SetupStep, whose value is the index: Rules is 3 and gives
    // "SetupStep.rules". A new step needs its name here at the same position.
    static const char *const names[] = {"branches", "employees", "shifts", "rules"};
    return QStringLiteral("SetupStep.") + QString::fromLatin1(names[int(step)]);
}

// An input that has not arrived leaves its step undone, so callers look at loaded before they take
// an undone step as a fact. The indexes follow SetupStep, which SetupProgress::step() relies on.
SetupProgress setupProgress(const SetupData &data)
{
    SetupProgress progress;
    auto &steps = progress.steps;
    // std::all_of is true for an empty list, so emptiness is tested first; otherwise an
    // organisation without branches would have this step done. A single branch that is not pinned
    // undoes it.
    steps[0] = data.branches && !data.branches->isEmpty()
               && std::all_of(data.branches->begin(), data.branches->end(), branchPinned);
    steps[1] = data.employeeStatuses && data.employeeStatuses->contains(QStringLiteral("active"));
    steps[2] = data.shiftActive && data.shiftActive->contains(true);
    steps[3] = data.rulesSavedAt.has_value();
    // With steps {false, true, true, true}, done is 3 and complete stays false. The 4 below is the
    // size of the steps array and has to change with it.
    progress.done = int(std::count(steps.begin(), steps.end(), true));
    progress.complete = progress.done == 4;
    // This asks whether the answers are there, not what they say: an empty employee list is loaded
    // but leaves its step undone. The rules need their own flag because an empty rulesSavedAt can
    // mean either no answer or no save time.
    progress.loaded
        = data.branches && data.employeeStatuses && data.shiftActive && data.rulesLoaded;
    return progress;
}

bool sendsToOnboarding(std::optional<bool> completed, const QList<QString> &modules,
                       bool modulesLoaded, const QString &role, bool skipped)
{
    // Comparing an empty optional with false gives false, so an unknown completion does not
    // redirect. Writing !completed instead would be true for an unknown one and send the owner
    // away while the answer is still loading.
    return role == QLatin1String("org_admin") && !skipped && modulesLoaded
           && modules.contains(QStringLiteral("pos")) && completed == false;
}

const platform::FutureProvider<ModuleList> orgModulesQueryProvider{"orgModulesQueryProvider",
                                                                   loadOrgModules, kModulesOptions};

const platform::Provider<OrgModulesState> orgModulesProvider{
    "orgModulesProvider", [](const platform::Ref &ref) {
        // Without an organisation there is nothing to ask, so both modules count as present and
        // loaded.
        if (!ref.watch(orgIdProvider))
            return OrgModulesState{
                {QStringLiteral("pos"), QStringLiteral("sulvane")}, true, nullptr};
        const auto query = ref.watch(orgModulesQueryProvider);
        const auto *value = query.value();
        // There are two layers: no value from the query yet, or a value that is itself an empty
        // ModuleList. Both give "not loaded", and the error is held back while the query is
        // loading, so a new attempt shows as loading rather than failed. A value, once there, wins
        // over an error.
        if (!value || !*value)
            return OrgModulesState{{}, false, query.isLoading() ? nullptr : query.error()};
        return OrgModulesState{**value, true, nullptr};
    }};

const platform::Family<platform::FutureProvider<api::OnboardingStatus>, QString>
    onboardingStatusProvider{"onboardingStatusProvider", loadOnboardingStatus, kQueryOptions};

// Watching the user id resets the skip to false when another user signs in, so one owner's choice
// does not carry over to the next.
bool OnboardingSkipNotifier::build()
{
    (void)ref().watch(sessionUserIdProvider);
    return false;
}

bool OnboardingSkipNotifier::skip()
{
    setState(true);
    return true;
}

const platform::FutureProvider<std::optional<bool>> onboardingCompletedProvider{
    "onboardingCompletedProvider", loadOnboardingCompleted, kModulesOptions};

const platform::Provider<bool> sendsToOnboardingProvider{
    "sendsToOnboardingProvider", [](const platform::Ref &ref) {
        const auto modules = ref.watch(orgModulesProvider);
        const auto session = ref.watch(currentSessionProvider);
        const bool skipped = ref.watch(onboardingSkippedProvider);
        const auto completed = ref.watch(onboardingCompletedProvider);
        std::optional<bool> value;
        // A value that comes with an error is treated as unknown, so an old "not completed" kept
        // after a failed refresh does not redirect.
        if (completed.value() && !completed.hasError())
            value = *completed.value();
        return sendsToOnboarding(value, modules.modules, modules.loaded,
                                 session ? session->user.role : QString(), skipped);
    }};

const platform::Provider<bool> setupEnabledProvider{
    "setupEnabledProvider", [](const platform::Ref &ref) {
        // Each input is read into a local first, so the && below cannot leave one unwatched. The
        // organisation is tested on its own because orgModulesProvider reports "sulvane" as
        // present when there is none.
        const bool canEdit = ref.watch(authzProvider).can(QStringLiteral("hr.rules.edit"));
        const bool sulvane = ref.watch(orgModulesProvider).has(QStringLiteral("sulvane"));
        const bool org = ref.watch(orgIdProvider).has_value();
        return canEdit && sulvane && org;
    }};

const platform::Provider<SetupData> setupDataProvider{
    "setupDataProvider", [](const platform::Ref &ref) {
        // Returning before the watches below means that a disabled set-up does not start the
        // branch and staff reads from here.
        if (!ref.watch(setupEnabledProvider))
            return SetupData{};
        const auto branches = ref.watch(branchesProvider);
        const auto employees = ref.watch(setupEmployeesInput);
        const auto shifts = ref.watch(setupShiftsInput);
        const auto rules = ref.watch(setupRulesInput);
        SetupData data;
        if (branches.value())
            data.branches = *branches.value();
        if (employees.value())
            data.employeeStatuses = *employees.value();
        if (shifts.value())
            data.shiftActive = *shifts.value();
        // The first test is for a value from the provider, the second for an enabled set-up. If
        // the service answers without a save time, rulesLoaded becomes true and rulesSavedAt stays
        // empty, so the progress is loaded with its last step undone.
        if (rules.value() && *rules.value()) {
            data.rulesLoaded = true;
            data.rulesSavedAt = **rules.value();
        }
        // Only one error is kept, the first in the order branches, employees, shifts, rules. The
        // values that did arrive stay in data beside it.
        for (const auto &failure : {failureWithoutValue(branches), failureWithoutValue(employees),
                                    failureWithoutValue(shifts), failureWithoutValue(rules)}) {
            if (failure) {
                data.error = failure;
                break;
            }
        }
        return data;
    }};

const platform::Provider<SetupProgress> setupProgressProvider{
    "setupProgressProvider", [](const platform::Ref &ref) {
        if (!ref.watch(setupEnabledProvider))
            return SetupProgress{};
        return setupProgress(ref.watch(setupDataProvider));
    }};

// The redirect decision is not part of AuthzState. It is watched so that it, and the onboarding
// answer behind it, stay in use for as long as this provider is.
const platform::Provider<AuthzState> authzStateProvider{
    "authzStateProvider", [](const platform::Ref &ref) {
        (void)ref.watch(sendsToOnboardingProvider);
        return AuthzState{ref.watch(authzProvider), ref.watch(orgModulesProvider),
                          ref.watch(setupProgressProvider)};
    }};

} // namespace velto::state

#include "state/routes/navigation.h"

namespace velto::state {

const platform::Provider<NavLeafVisible> navLeafVisibleProvider{
    "navLeafVisibleProvider", [](const platform::Ref &ref) {
        const auto state = ref.watch(authzStateProvider);
        const std::vector<QString> modules
            = state.modules.loaded
                  ? std::vector<QString>(state.modules.modules.begin(), state.modules.modules.end())
                  : std::vector<QString>{};
        const bool setupPending = state.setup.loaded && !state.setup.complete;
        // The function holds copies of the rights, modules and set-up state, so it is a snapshot.
        // Callers watch the provider to get a new one instead of storing it.
        return NavLeafVisible([authz = state.authz, modules, setupPending](const NavLeaf &leaf) {
            return leafVisible(leaf, authz, modules, setupPending);
        });
    }};

const platform::Provider<bool> navVisibilitySettledProvider{
    "navVisibilitySettledProvider", [](const platform::Ref &ref) {
        if (!ref.watch(currentSessionProvider))
            return true;
        const Authz authz = ref.watch(authzProvider);
        if (!authz.loaded() && !authz.failed())
            return false;
        if (ref.watch(orgIdProvider)) {
            // The query itself is asked, not orgModulesProvider, whose loaded flag is false both
            // while loading and after a failure; a failure has to count as landed here.
            const auto modules = ref.watch(orgModulesQueryProvider);
            if (!modules.hasValue() && !modules.hasError())
                return false;
        }
        // This has to come after the module check. While the modules load, "sulvane" is absent and
        // the set-up looks disabled, so asking earlier would report settled too soon.
        if (!ref.watch(setupEnabledProvider))
            return true;
        // If the rules read fails with no value, loaded stays false for good, so the error is what
        // ends the wait.
        return ref.watch(setupProgressProvider).loaded
               || ref.watch(setupDataProvider).error != nullptr;
    }};

} // namespace velto::state
