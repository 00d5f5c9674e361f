/*
 * Runs the scope providers in a real container over test gateways, preferences and transport, and
 * checks which branch, period and zone come out. A fixture test seeds the stored preferences,
 * calls start with a session, and then changes the scope or the page path through the notifiers.
 * Work that follows a change is asynchronous, so settle runs before results that depend on it are
 * read. The preferences outlive the container, which lets a second start play the part of an app
 * restart. The last test calls resolveTimezone directly and needs no container.
 */
#include "state/scope/state.h"

#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"
#include "state/testing/time_port.h"

#include <gtest/gtest.h>

using namespace velto::state;
using velto::api::ApiRequest;
namespace platform = velto::platform;

namespace {

// The arguments are pasted in without escaping, so they must hold nothing that JSON would need
// escaped.
std::string branchJson(const char *id, const char *kind, bool active, const char *zone)
{
    return std::string(R"({"id":")") + id + R"(","kind":")" + kind + R"(","is_active":)"
           + (active ? "true" : "false") + R"(,"timezone":")" + zone
           + R"(","name":"n","org_id":"o1","old_bill_hours":0,"created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-01T00:00:00Z"})";
}

class ScopeTest : public ::testing::Test
{
protected:
    velto::state::testing::TzTime rules;
    std::string branchesAnswer = "[" + branchJson("s1", "branch", true, "Africa/Cairo") + ","
                                 + branchJson("w1", "warehouse", true, "Asia/Dubai") + "]";
    // The handler reads branchesAnswer at the time of the request, so a test can change the string
    // and have the next fetch return the new list.
    std::shared_ptr<velto::state::testing::FakeTransport> transport
        = std::make_shared<velto::state::testing::FakeTransport>([this](const ApiRequest &request) {
              // The permissions request gets a user with no capabilities and no limits; any other
              // path gets the branch list.
              if (request.path.contains("/authz/me"))
                  return velto::state::testing::jsonAnswer(
                      R"({"ask_manager":[],"branch_id":null,"capabilities":[],"epoch":0,
                    "everywhere":null,"limits":{},"owner":false,"platform":false,"role_kinds":[],"spec_version":0,"user_id":"u"})");
              return velto::state::testing::jsonAnswer(branchesAnswer);
          });
    std::shared_ptr<velto::state::testing::FakeSessionGateway> gateway
        = std::make_shared<velto::state::testing::FakeSessionGateway>();
    std::shared_ptr<velto::state::testing::MemoryPreferences> preferences
        = std::make_shared<velto::state::testing::MemoryPreferences>();
    std::unique_ptr<platform::ProviderContainer> container;
    // Members are destroyed in reverse order, so both subscriptions go before the container they
    // came from.
    platform::ProviderSubscription keepScope;
    platform::ProviderSubscription keepBranches;

    // Builds a fresh container over the same gateway and preferences. Called again within a test
    // it acts as a restart: what the notifiers held in memory is gone, and only what was stored
    // comes back.
    void start(SessionInfo session)
    {
        gateway->restored = std::move(session);
        // The overrides take the pointers as they are now, so a test that replaces the preferences
        // object has to do it before calling start.
        container = std::make_unique<platform::ProviderContainer>(std::vector<platform::Override>{
            sessionGatewayProvider.overrideWithValue(gateway),
            preferencesProvider.overrideWithValue(preferences),
            transportProvider.overrideWithValue(transport),
            stringsProvider.overrideWithValue(std::make_shared<const Strings>(StringTables{})),
            rules.provided(),
        });
        (void)velto::state::testing::runTask(platform::readFuture(*container, sessionProvider));
        // Listening begins after the session has been restored, so the scope is not first observed
        // for a signed-out user.
        keepScope = container->listen(currentScopeProvider, [](const Scope *, const Scope &) {});
        settle();
    }
    // Kept apart from start so that a test can look at the scope both before and after the branch
    // list is known.
    void loadBranches()
    {
        keepBranches = container->listen(activeBranchesProvider,
                                         [](const BranchList *, const BranchList &) {});
        (void)velto::state::testing::runTask(platform::readFuture(*container, branchesProvider));
        settle();
    }
    void settle()
    {
        // One finished step can queue another, such as a preference write after a provider
        // rebuild, so a single round is not enough. The fixed count also means the loop ends even
        // if something keeps queueing work.
        for (int round = 0; round < 30; ++round)
            velto::state::testing::settleOnce();
    }
};

// The pinned branch is the scope itself, not only the headers: pages that need a branch (floor,
// bookings, tills) asked a branch manager, who has no picker, to pick one.
TEST_F(ScopeTest, TellerAndBranchManagerArePinnedToOwnBranch)
{
    // A new preferences object for each use keeps one role's writes from reaching the next. The
    // stored s1 differs from the user's own branch B on purpose, so the result shows which of the
    // two won.
    const auto storedS1 = [this] {
        preferences = std::make_shared<velto::state::testing::MemoryPreferences>();
        preferences->values[QStringLiteral("velto.scope.branch")]
            = QStringLiteral(R"({"org":"o1","branch":"s1"})");
    };
    for (const char *role : {"teller", "branch_manager"}) {
        SCOPED_TRACE(role);
        storedS1();
        start(velto::state::testing::makeSession("t1", role, QString("o1"), QString("B")));
        ASSERT_FALSE(gateway->scopes.empty());
        // The second half of the recorded pair is the branch sent to the gateway.
        EXPECT_EQ(gateway->scopes.back().second, QString("B"));
        EXPECT_EQ(container->read(currentScopeProvider).branchId, QString("B"));
        // A pinned user's request for another branch completes without an error and changes
        // nothing, neither at the gateway nor in the scope.
        velto::state::testing::runTask(
            container->notifier(scopeProvider).setBranch(QString("other")));
        settle();
        EXPECT_EQ(gateway->scopes.back().second, QString("B"));
        EXPECT_EQ(container->read(currentScopeProvider).branchId, QString("B"));
        // B is not among the listed branches; the list does not drop it to all branches.
        loadBranches();
        EXPECT_EQ(container->read(currentScopeProvider).branchId, QString("B"));
    }
    // An organisation admin is not pinned: the stored branch stays theirs.
    storedS1();
    // The session still names B as the user's own branch, so the role alone makes the difference
    // here.
    start(velto::state::testing::makeSession("a1", "org_admin", QString("o1"), QString("B")));
    EXPECT_EQ(container->read(currentScopeProvider).branchId, QString("s1"));
}

TEST_F(ScopeTest, PresetsRestoreAndPersist)
{
    start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    EXPECT_EQ(container->read(scopeProvider).preset, ScopePreset::Last30Days);
    velto::state::testing::runTask(
        container->notifier(scopeProvider).setPreset(ScopePreset::Last7Days));
    EXPECT_EQ(preferences->values.at("velto.scope.preset"), "7d");
    // The word custom is stored without any dates to go with it, so the restart cannot rebuild a
    // range and goes back to the 30-day default, with custom left empty.
    preferences->values["velto.scope.preset"] = "custom";
    start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    EXPECT_EQ(container->read(scopeProvider).preset, ScopePreset::Last30Days);
    EXPECT_FALSE(container->read(scopeProvider).custom.has_value());
    preferences->values["velto.scope.preset"] = "mtd";
    start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    EXPECT_EQ(container->read(currentScopeProvider).preset, ScopePreset::MonthToDate);
    velto::state::testing::runTask(
        container->notifier(scopeProvider)
            .setCustomRange("2024-01-01T00:00:00.000Z", "2024-01-02T00:00:00.000Z"));
    settle();
    // The custom range replaces the month-to-date preset and its ends come through unchanged.
    EXPECT_EQ(container->read(currentScopeProvider).range.from(), "2024-01-01T00:00:00.000Z");
    // A range of exactly 24 hours is still shown by day.
    EXPECT_EQ(container->read(currentScopeProvider).granularity(), "daily");
}

TEST_F(ScopeTest, BranchRecordOfAnotherOrganisationIsReset)
{
    // The record names organisation A while the user belongs to B. It is not merely ignored: it is
    // rewritten for B with a null branch, so b9 cannot return at a later start.
    preferences->values["velto.scope.branch"] = R"({"org": "A", "branch": "b9"})";
    start(velto::state::testing::makeSession("u1", "org_admin", QString("B")));
    EXPECT_EQ(container->read(scopeProvider).branchId, std::nullopt);
    EXPECT_EQ(preferences->values.at("velto.scope.branch"), R"({"org":"B","branch":null})");
}

TEST_F(ScopeTest, WarehouseIsParkedOutsideInventory)
{
    start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    // The path is set first, because a warehouse can stay selected only while an inventory page is
    // open.
    container->notifier(shellPathProvider).set("/inventory/stock");
    // The list is what marks w1 as a warehouse.
    loadBranches();
    velto::state::testing::runTask(container->notifier(scopeProvider).setBranch(QString("w1")));
    settle();
    container->notifier(shellPathProvider).set("/orders");
    settle();
    // Leaving inventory clears the selected branch but keeps w1 aside, so that coming back below
    // selects it again without a new pick.
    EXPECT_EQ(container->read(scopeProvider).branchId, std::nullopt);
    EXPECT_EQ(container->notifier(scopeProvider).parkedWarehouse(), QString("w1"));
    container->notifier(shellPathProvider).set("/inventory/stock");
    settle();
    EXPECT_EQ(container->read(scopeProvider).branchId, QString("w1"));
}

TEST_F(ScopeTest, ZoneFollowsTheBranchAndFallsBack)
{
    // No such zone exists, so the active zone falls back to Africa/Cairo instead of passing the
    // stored text on.
    preferences->values["velto.scope.tz"] = "Mars/Base";
    start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    EXPECT_EQ(container->read(activeTimezoneProvider), "Africa/Cairo");
    loadBranches();
    velto::state::testing::runTask(container->notifier(scopeProvider).setBranch(QString("s1")));
    settle();
    EXPECT_EQ(container->read(activeTimezoneProvider), "Africa/Cairo");
    // The unusable stored value has been replaced as well, so the next start does not meet it
    // again.
    EXPECT_EQ(preferences->values.at("velto.scope.tz"), "Africa/Cairo");
    // With no branch, no list and no organisation record, the built-in fallback is the answer.
    EXPECT_EQ(resolveTimezone(std::nullopt, nullptr, nullptr, true), "Africa/Cairo");
}

TEST_F(ScopeTest, PickingABranchForgetsTheParkedWarehouse)
{
    start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    container->notifier(shellPathProvider).set("/inventory");
    loadBranches();
    velto::state::testing::runTask(container->notifier(scopeProvider).setBranch(QString("w1")));
    container->notifier(shellPathProvider).set("/orders");
    settle();
    EXPECT_EQ(container->notifier(scopeProvider).parkedWarehouse(), QString("w1"));
    // A deliberate pick outranks the parked warehouse: w1 is forgotten at once, before any page
    // change. Otherwise the return to inventory below would put w1 back over s1.
    velto::state::testing::runTask(container->notifier(scopeProvider).setBranch(QString("s1")));
    EXPECT_EQ(container->notifier(scopeProvider).parkedWarehouse(), std::nullopt);
    container->notifier(shellPathProvider).set("/inventory");
    settle();
    EXPECT_EQ(container->read(scopeProvider).branchId, QString("s1"));
}

TEST_F(ScopeTest, ABranchThatTurnsInactiveIsDroppedOnRefresh)
{
    start(velto::state::testing::makeSession("u1", "org_admin", QString("o1")));
    loadBranches();
    velto::state::testing::runTask(container->notifier(scopeProvider).setBranch(QString("s1")));
    settle();
    EXPECT_EQ(container->read(scopeProvider).branchId, QString("s1"));
    // The next answer has s1 inactive and w1 gone.
    branchesAnswer = "[" + branchJson("s1", "branch", false, "Africa/Cairo") + "]";
    // Marks the branch list as stale. It is still being listened to, so it is fetched again
    // without the test asking.
    container->read(realtimeBusProvider)->invalidate({"/branches"});
    settle();
    EXPECT_EQ(container->read(scopeProvider).branchId, std::nullopt);
    // The drop is stored too, so a restart does not bring the inactive branch back.
    EXPECT_EQ(preferences->values.at("velto.scope.branch"), R"({"org":"o1","branch":null})");
}

// The zone is looked for in order: the selected branch, the organisation, then, for a user who may
// not read the organisation, the first listed branch with a zone, and last Africa/Cairo.
TEST(ResolveTimezoneTest, BranchThenOrganisationThenBranchesWithoutTheOrgRight)
{
    const auto branch = [](const char *id, const char *zone) {
        velto::api::Branch record;
        record.id = id;
        record.timezone = zone;
        return record;
    };
    // b0 stands first and has no zone, so it serves two cases: as the selected branch it falls
    // through to the organisation, and in the search of the list it is passed over for b1.
    const BranchList branches
        = std::make_shared<const QList<velto::api::Branch>>(QList<velto::api::Branch>{
            branch("b0", ""), branch("b1", "Asia/Dubai"), branch("b2", "Europe/London")});
    auto orgRecord = std::make_shared<velto::api::Org>();
    orgRecord->timezone = "Asia/Riyadh";
    const OrgValue org = orgRecord;
    const QString b2 = "b2";
    const QString b0 = "b0";
    EXPECT_EQ(resolveTimezone(b2, branches, org, true), "Europe/London");
    // A selected branch without a zone falls to the organisation's.
    EXPECT_EQ(resolveTimezone(b0, branches, org, true), "Asia/Riyadh");
    EXPECT_EQ(resolveTimezone(std::nullopt, branches, org, true), "Asia/Riyadh");
    // Without the right to read the organisation: the first branch that names a zone.
    EXPECT_EQ(resolveTimezone(std::nullopt, branches, nullptr, false), "Asia/Dubai");
    // With that right the branch list is not consulted.
    EXPECT_EQ(resolveTimezone(std::nullopt, branches, nullptr, true), "Africa/Cairo");
}

} // namespace
