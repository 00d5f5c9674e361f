// What the shell offers besides capabilities: the organisation's modules, whether the owner must
// go through onboarding, and how far the staff set-up has come; bundled with Authz as AuthzState.
#pragma once

#include "state/authz/state.h"
#include "state/modules/staff_calls.h"
#include "state/scope/state.h"

#include "api/client/orgs.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <array>

namespace velto::state {

struct OrgModulesState
{
    QList<QString> modules;
    bool loaded = false;
    std::exception_ptr error;

    [[nodiscard]] bool has(const QString &key) const { return modules.contains(key); }
    bool operator==(const OrgModulesState &) const = default;
};

enum class SetupStep { Branches, Employees, Shifts, Rules };
[[nodiscard]] QString setupStepText(SetupStep step);

struct SetupData
{
    BranchList branches;
    std::optional<QList<QString>> employeeStatuses;
    std::optional<QList<bool>> shiftActive;
    bool rulesLoaded = false;
    RulesSavedAt rulesSavedAt;
    std::exception_ptr error;
    bool operator==(const SetupData &) const = default;
};

struct SetupProgress
{
    bool loaded = false;
    std::array<bool, 4> steps{};
    int done = 0;
    bool complete = false;

    [[nodiscard]] bool step(SetupStep which) const { return steps[std::size_t(which)]; }
    bool operator==(const SetupProgress &) const = default;
};

[[nodiscard]] SetupProgress setupProgress(const SetupData &data);
[[nodiscard]] bool sendsToOnboarding(std::optional<bool> completed, const QList<QString> &modules,
                                     bool modulesLoaded, const QString &role, bool skipped);

struct AuthzState
{
    Authz authz;
    OrgModulesState modules;
    SetupProgress setup;

    [[nodiscard]] bool can(const QString &key) const { return authz.can(key); }
    bool operator==(const AuthzState &) const = default;
};

using ModuleList = std::optional<QList<QString>>;

extern const platform::FutureProvider<ModuleList> orgModulesQueryProvider;
extern const platform::Provider<OrgModulesState> orgModulesProvider;
extern const platform::Family<platform::FutureProvider<api::OnboardingStatus>, QString>
    onboardingStatusProvider;

class OnboardingSkipNotifier : public platform::Notifier<bool>
{
public:
    [[nodiscard]] bool build() override;
    bool skip();
};
extern const platform::NotifierProvider<OnboardingSkipNotifier> onboardingSkippedProvider;

extern const platform::FutureProvider<std::optional<bool>> onboardingCompletedProvider;
extern const platform::Provider<bool> sendsToOnboardingProvider;
extern const platform::Provider<bool> setupEnabledProvider;
extern const platform::Provider<SetupData> setupDataProvider;
extern const platform::Provider<SetupProgress> setupProgressProvider;
extern const platform::Provider<AuthzState> authzStateProvider;

} // namespace velto::state

namespace velto::state {

struct NavLeaf;
// Whether the sidebar shows a leaf: the organisation's modules once known (none before) and the
// staff set-up counted as pending only when known and incomplete.
using NavLeafVisible = std::function<bool(const NavLeaf &)>;
extern const platform::Provider<NavLeafVisible> navLeafVisibleProvider;
// Whether every answer the visibility rests on has landed (or failed): the rights, the modules
// and, where the set-up counts, its progress. Until then the shown entries are still moving.
extern const platform::Provider<bool> navVisibilitySettledProvider;

} // namespace velto::state
