/*
 * Tests the module, onboarding and set-up rules on two levels. The first tests call setupProgress
 * and sendsToOnboarding with plain values. The fixture tests run the providers in a container with
 * a fake session and transport, where start() signs a user in and lets the answers arrive before
 * anything is read.
 */
#include "state/modules/state.h"
#include "state/routes/navigation.h"

#include "state/data/core_providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include "api/exception.h"

#include <gtest/gtest.h>

using namespace velto::state;
using velto::api::ApiRequest;
namespace platform = velto::platform;
namespace api = velto::api;

namespace {

// Only the radius differs: with the same coordinates, 100 metres counts as pinned and 0 does not.
api::Branch pinnedBranch(bool pinned)
{
    api::Branch branch;
    branch.latitude = 30.0;
    branch.longitude = 31.0;
    branch.geoRadiusMeters = pinned ? 100 : 0;
    return branch;
}

TEST(SetupProgressTest, StepsAndCompletion)
{
    SetupData data;
    EXPECT_FALSE(setupProgress(data).loaded);
    // The pointer is set but the list is empty, so the branches count as loaded while their step
    // stays undone.
    data.branches = std::make_shared<const QList<api::Branch>>();
    data.employeeStatuses = QList<QString>{"active"};
    data.shiftActive = QList<bool>{false, true};
    data.rulesLoaded = true;
    // The time is the epoch, that is zero, and still counts as saved, because the step asks
    // whether there is a value and not what it is.
    data.rulesSavedAt = std::chrono::sys_time<std::chrono::microseconds>{};
    auto progress = setupProgress(data);
    // No branches leaves the branch step undone.
    EXPECT_TRUE(progress.loaded);
    EXPECT_FALSE(progress.step(SetupStep::Branches));
    EXPECT_EQ(progress.done, 3);
    EXPECT_FALSE(progress.complete);
    data.branches
        = std::make_shared<const QList<api::Branch>>(QList<api::Branch>{pinnedBranch(true)});
    EXPECT_TRUE(setupProgress(data).complete);
    // One pinned branch out of two is not enough.
    data.branches = std::make_shared<const QList<api::Branch>>(
        QList<api::Branch>{pinnedBranch(true), pinnedBranch(false)});
    EXPECT_FALSE(setupProgress(data).step(SetupStep::Branches));
    EXPECT_EQ(setupStepText(SetupStep::Rules), "SetupStep.rules");
}

// The first call meets every condition; each later one changes a single argument, so a failure
// points at the condition that broke.
TEST(OnboardingTest, WhoIsSentToOnboarding)
{
    const QList<QString> pos = {"pos"};
    EXPECT_TRUE(sendsToOnboarding(false, pos, true, "org_admin", false));
    // Unknown (loading or failed) is not "not completed": no redirect.
    EXPECT_FALSE(sendsToOnboarding(std::nullopt, pos, true, "org_admin", false));
    EXPECT_FALSE(sendsToOnboarding(true, pos, true, "org_admin", false));
    EXPECT_FALSE(sendsToOnboarding(false, {"sulvane"}, true, "org_admin", false));
    EXPECT_FALSE(sendsToOnboarding(false, pos, true, "branch_manager", false));
    EXPECT_FALSE(sendsToOnboarding(false, pos, true, "org_admin", true));
    EXPECT_FALSE(sendsToOnboarding(false, pos, false, "org_admin", false));
}

class ModulesProvidersTest : public ::testing::Test
{
protected:
    // Read when the onboarding request is answered, so a test sets it before start().
    bool completed = false;
    std::shared_ptr<velto::state::testing::FakeTransport> transport = std::make_shared<
        velto::state::testing::FakeTransport>([this](const ApiRequest &request) {
        if (request.path.endsWith("/modules"))
            return velto::state::testing::jsonAnswer(R"({"modules": ["pos"], "org_id": "o1"})");
        if (request.path.endsWith("/onboarding"))
            return velto::state::testing::jsonAnswer(
                std::string(R"({"can_complete": false, "completed": )")
                + (completed ? "true" : "false")
                + R"(, "completed_at": null, "org_id": "o1", "recipe_coverage": 0, "steps": []})");
        // The rights request fails with 404, so these tests run without rights granted by the
        // service.
        if (request.path.contains("/authz/me"))
            throw velto::api::ApiException(404, std::nullopt, "none");
        // The staff paths are not served, so a set-up request made by mistake would get this error
        // and also show in the transport's count.
        throw velto::api::ApiException(500, std::nullopt, "unexpected " + request.path);
    });
    std::shared_ptr<velto::state::testing::FakeSessionGateway> gateway
        = std::make_shared<velto::state::testing::FakeSessionGateway>();
    std::unique_ptr<platform::ProviderContainer> container;

    void start(SessionInfo session)
    {
        gateway->restored = std::move(session);
        container = std::make_unique<platform::ProviderContainer>(std::vector<platform::Override>{
            sessionGatewayProvider.overrideWithValue(gateway),
            preferencesProvider.overrideWithValue(
                std::make_shared<velto::state::testing::MemoryPreferences>()),
            transportProvider.overrideWithValue(transport),
        });
        (void)velto::state::testing::runTask(platform::readFuture(*container, sessionProvider));
        // authzStateProvider watches the modules, the onboarding decision and the set-up progress,
        // so this one subscription keeps the whole chain in use during the test.
        keep = container->listen(authzStateProvider, [](const AuthzState *, const AuthzState &) {});
        for (int round = 0; round < 40; ++round)
            velto::state::testing::settleOnce();
    }
    // Declared after container, so the subscription is released before the container is destroyed.
    platform::ProviderSubscription keep;
};

TEST_F(ModulesProvidersTest, PlatformStaffWithoutOrganisationSeeBothModules)
{
    // The session has no organisation id, so the modules come from the fixed pair in
    // orgModulesProvider and not from the "/modules" answer, which lists only "pos".
    start(velto::state::testing::makeSession("p", "super_admin"));
    const auto modules = container->read(orgModulesProvider);
    EXPECT_TRUE(modules.loaded);
    EXPECT_TRUE(modules.has("pos") && modules.has("sulvane"));
    EXPECT_FALSE(container->read(sendsToOnboardingProvider));
}

TEST_F(ModulesProvidersTest, OwnerIsSentToOnboardingUntilSkipped)
{
    // Role org_admin, module "pos", completed false and no skip: all the conditions for the
    // redirect hold.
    start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    EXPECT_TRUE(container->read(orgModulesProvider).loaded);
    EXPECT_TRUE(container->read(sendsToOnboardingProvider));
    // Without "hr.rules.edit" the set-up is not enabled and no staff request is made.
    EXPECT_FALSE(container->read(setupEnabledProvider));
    // A disabled set-up gives the default progress, so loaded is false and no step is reported as
    // pending.
    EXPECT_EQ(container->read(setupProgressProvider), SetupProgress{});
    EXPECT_EQ(transport->count("GET", "/staff/work-shifts"), 0);
    EXPECT_TRUE(container->notifier(onboardingSkippedProvider).skip());
    // No settling is needed after skip(): the read recomputes the decision from the new state.
    EXPECT_FALSE(container->read(sendsToOnboardingProvider));
}

TEST_F(ModulesProvidersTest, NavigationFollowsModules)
{
    start(velto::state::testing::makeSession("p", "super_admin"));
    const auto visible = container->read(navLeafVisibleProvider);
    const auto leaves = navLeaves();
    // The result is dereferenced below without a check, so the test relies on navLeaves()
    // containing this path, and "/staff/setup" as well.
    const auto orgs = std::find_if(leaves.begin(), leaves.end(),
                                   [](const NavLeaf &l) { return l.path == "/orgs"; });
    EXPECT_TRUE(visible(*orgs));
    const auto setup = std::find_if(leaves.begin(), leaves.end(),
                                    [](const NavLeaf &l) { return l.path == "/staff/setup"; });
    // Without an organisation the set-up is disabled and its progress never loaded, so the leaf is
    // judged with setupPending false although "sulvane" is present.
    EXPECT_FALSE(visible(*setup));
}

TEST_F(ModulesProvidersTest, CompletedOnboardingSendsNowhere)
{
    // The session is the same as in the owner test, so the completed flag alone makes the
    // difference.
    completed = true;
    start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    EXPECT_FALSE(container->read(sendsToOnboardingProvider));
}

} // namespace
