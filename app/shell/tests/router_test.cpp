/*
 * Checks the dashboard's navigation rules from the bottom up: first the plain functions that turn
 * a location and a session state into a redirect, then the memory of list filters, then the built
 * router itself. The function tests use tables in which nullopt means the navigation goes ahead as
 * asked. The filter tests share one memory per test, so each call depends on those before it. The
 * router tests start the services before building the router, and let queued work settle before
 * they look at the location again after a sign-in or a guarded navigation.
 */
#include "shell/router.h"

#include "shell/services.h"
#include "test_support.h"

#include "shell/area_providers.h"
#include "state/memory/list_memory.h"
#include "state/scope/state.h"

#include "platform/microtask.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

using namespace velto::shell;
using velto::platform::Location;
using velto::state::OrgModulesState;
using velto::state::SessionStatus;
using velto::state::SignOutReason;
namespace state = velto::state;
namespace platform = velto::platform;

namespace {

// The loaded flag is set apart from the keys because the redirect rules tell "not loaded yet" from
// "loaded with few modules": at "/" the first stays home, while a loaded list of just "sulvane"
// goes to "/staff/team".
OrgModulesState modules(bool loaded, QList<QString> keys)
{
    OrgModulesState state;
    state.loaded = loaded;
    state.modules = std::move(keys);
    return state;
}

TEST(DashRedirectTest, RulesInOrder)
{
    // The ordinary selling shop, used by the rows whose outcome does not turn on the modules.
    const auto pos = modules(true, {"pos", "sulvane"});
    // One navigation and its outcome. The name labels a failure, and an expected nullopt means no
    // redirect, which differs from a redirect to "/".
    struct Row
    {
        const char *name;
        OrgModulesState modules;
        SessionStatus status;
        std::optional<SignOutReason> reason;
        bool onboarding;
        const char *location;
        std::optional<QString> expected;
    };
    // Several rows satisfy two rules at once and so pin their order: "/inventory" while signed out
    // goes to its new path and not to login, and "/login" with onboarding pending goes home first.
    // In the encoding row two passes add up: "*" becomes "%2A" in the location, and its "%"
    // becomes "%25" in the redirect value, giving "%252A"; likewise the space becomes "+" and then
    // "%2B".
    const Row rows[] = {
        {"signed out keeps the whole location", pos, SessionStatus::SignedOut, std::nullopt, false,
         "/orders?status=open", QStringLiteral("/login?redirect=%2Forders%3Fstatus%3Dopen")},
        // A space in the kept location is written "+"; only -._~ stay as they are.
        {"query value encoding", pos, SessionStatus::SignedOut, SignOutReason::Unauthorized, false,
         "/orders?q=a b~*", QStringLiteral("/login?redirect=%2Forders%3Fq%3Da%2Bb~%252A")},
        {"requested sign-out goes to plain login", pos, SessionStatus::SignedOut,
         SignOutReason::Requested, false, "/orders?status=open", QStringLiteral("/login")},
        {"login stays while signed out", pos, SessionStatus::SignedOut, std::nullopt, false,
         "/login", std::nullopt},
        {"signed in at login goes to redirect", pos, SessionStatus::SignedIn, std::nullopt, false,
         "/login?redirect=%2Forders%3Fstatus%3Dopen", QStringLiteral("/orders?status=open")},
        {"double slash redirect lands home", pos, SessionStatus::SignedIn, std::nullopt, false,
         "/login?redirect=%2F%2Fevil", QStringLiteral("/")},
        {"redirect to login lands home", pos, SessionStatus::SignedIn, std::nullopt, false,
         "/login?redirect=%2Flogin", QStringLiteral("/")},
        {"login rule wins over onboarding", pos, SessionStatus::SignedIn, std::nullopt, true,
         "/login", QStringLiteral("/")},
        {"loading redirects nothing", pos, SessionStatus::Loading, std::nullopt, false, "/orders",
         std::nullopt},
        {"legacy path wins while loading", pos, SessionStatus::Loading, std::nullopt, false,
         "/analytics", QStringLiteral("/reports/operations")},
        {"legacy path wins while signed out", pos, SessionStatus::SignedOut,
         SignOutReason::Requested, false, "/inventory", QStringLiteral("/inventory/today")},
        {"onboarding", pos, SessionStatus::SignedIn, std::nullopt, true, "/orders",
         QStringLiteral("/onboarding")},
        {"onboarding itself stays", pos, SessionStatus::SignedIn, std::nullopt, true, "/onboarding",
         std::nullopt},
        {"the team's section path opens its board", pos, SessionStatus::SignedIn, std::nullopt,
         false, "/staff", QStringLiteral("/staff/team")},
        {"a team page is no section path", pos, SessionStatus::SignedIn, std::nullopt, false,
         "/staff/payroll", std::nullopt},
        {"staff-only shop opens team", modules(true, {"sulvane"}), SessionStatus::SignedIn,
         std::nullopt, false, "/", QStringLiteral("/staff/team")},
        {"modules not loaded stays home", modules(false, {}), SessionStatus::SignedIn, std::nullopt,
         false, "/", std::nullopt},
        {"selling shop stays home", pos, SessionStatus::SignedIn, std::nullopt, false, "/",
         std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The sixth argument is left at its default here; the check after the loop passes true for
        // it, and a redirect that would otherwise be followed then gives "/".
        EXPECT_EQ(dashRedirect(row.modules, row.status, row.reason, row.onboarding,
                               Location::parse(QString::fromLatin1(row.location))),
                  row.expected);
    }
    // Another user than the one sent back to sign in goes home, not to the other's page.
    EXPECT_EQ(dashRedirect(pos, SessionStatus::SignedIn, std::nullopt, false,
                           Location::parse(QStringLiteral("/login?redirect=%2Ftills")), true),
              QStringLiteral("/"));
}

TEST(SafeReturnPathTest, OnlyInAppPaths)
{
    // Both a missing value and a null string give nullopt. "/login" is refused in each of its
    // forms, with a trailing slash or a query too, since returning there after sign-in would lead
    // back to the login page. "//evil.example" starts with a slash but names another host.
    const std::pair<std::optional<QString>, std::optional<QString>> rows[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("orders"), std::nullopt},
        {QStringLiteral("//evil.example"), std::nullopt},
        {QStringLiteral("/login"), std::nullopt},
        {QStringLiteral("/login/"), std::nullopt},
        {QStringLiteral("/login?redirect=%2F"), std::nullopt},
        {QStringLiteral("/orders?status=open"), QStringLiteral("/orders?status=open")},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const auto &[input, expected] : rows) {
        SCOPED_TRACE(input.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(safeReturnPath(input), expected);
    }
}

// Plays navigations to one list page against a single filter memory. A test changes the scope by
// assigning to branch, because the memory's callback reads that member anew when called.
class RememberTest : public ::testing::Test
{
protected:
    std::optional<QString> branch = QStringLiteral("b1");
    state::DashListMemory memory{
        [this] { return std::make_pair(branch, std::optional<QString>(QStringLiteral("o1"))); }};
    // "teller" and "device" stand in both lists: they are remembered like the other filters, but
    // dropped once the branch differs. "status" is merely remembered, so it survives the change.
    DashRoute tills = [] {
        DashRoute route;
        route.path = QStringLiteral("/tills");
        route.rememberedQueryKeys = {"status", "teller", "device", "flagged", "today"};
        route.scopeBoundKeys = {"teller", "device"};
        return route;
    }();

    // Gives the redirect for going from one location to another, or nullopt if the target stands.
    // A missing from means the app has no current page yet. The call also updates the memory, so
    // the order of calls within a test matters.
    std::optional<QString> open(std::optional<QString> from, const QString &to)
    {
        std::optional<Location> current;
        if (from)
            current = Location::parse(*from);
        return rememberedQueryRedirect(current, memory, tills, Location::parse(to));
    }
};

TEST_F(RememberTest, ReturningRestoresFiltersAndDropsScopeBoundOnesAfterBranchChange)
{
    // Arriving with a query is not redirected, but it stores status and teller under branch "b1"
    // for the next step.
    EXPECT_EQ(open(QStringLiteral("/orders"), "/tills?status=open&teller=x"), std::nullopt);
    // Back from another page with an empty query: the filters come back.
    EXPECT_EQ(open(QStringLiteral("/orders"), "/tills"),
              QStringLiteral("/tills?status=open&teller=x"));
    // The stored filters now belong to another branch: "teller=x" goes, "status=open" stays.
    branch = QStringLiteral("b2");
    EXPECT_EQ(open(QStringLiteral("/orders"), "/tills"), QStringLiteral("/tills?status=open"));
}

TEST_F(RememberTest, BranchChangeOnThePageDropsScopeBoundKeys)
{
    EXPECT_EQ(open(QStringLiteral("/tills"), "/tills?teller=x&status=open"), std::nullopt);
    branch = QStringLiteral("b2");
    // Both locations are the same, so the branch change alone causes this redirect.
    EXPECT_EQ(open(QStringLiteral("/tills?teller=x&status=open"), "/tills?teller=x&status=open"),
              QStringLiteral("/tills?status=open"));
    // The redirected navigation remembers the cleaned query under the new branch.
    EXPECT_EQ(open(QStringLiteral("/tills?teller=x&status=open"), "/tills?status=open"),
              std::nullopt);
    // Shows what was stored by the step before: had the old query been kept, the teller might
    // reappear here.
    EXPECT_EQ(open(QStringLiteral("/orders"), "/tills"), QStringLiteral("/tills?status=open"));
}

TEST_F(RememberTest, ArrivingWithFiltersKeepsThemAndAnEmptyQueryIsRemembered)
{
    EXPECT_EQ(open(std::nullopt, "/tills?status=closed"), std::nullopt);
    // The move starts on the same page, so an empty query counts as the user clearing the filters
    // and is stored as such. From another page it would have brought "status=closed" back.
    EXPECT_EQ(open(QStringLiteral("/tills?status=closed"), "/tills"), std::nullopt);
    // The page cleared its filters; coming back shows it clean.
    EXPECT_EQ(open(QStringLiteral("/orders"), "/tills"), std::nullopt);
}

TEST(RouterRefreshTest, ChangesInOneTurnMakeOnePass)
{
    int passes = 0;
    // The pass is deferred to the microtask queue, so three calls in one turn leave the count at 0
    // until the queue runs and then raise it to 1.
    RouterRefresh refresh([&passes] { ++passes; });
    refresh.soon();
    refresh.soon();
    refresh.soon();
    EXPECT_EQ(passes, 0);
    platform::runMicrotasks();
    EXPECT_EQ(passes, 1);
    refresh.soon();
    // Disposing drops the pass already asked for, so the callback does not run after its owner is
    // done; the count stays 1.
    refresh.dispose();
    platform::runMicrotasks();
    EXPECT_EQ(passes, 1);
}

class RouterFixture : public ::testing::Test
{
protected:
    // Declared before the router and thus destroyed after it, as the router is built on this
    // fixture's container.
    velto::shell::testing::ShellFixture fixture;
    std::shared_ptr<platform::widgets::Router> router;

    // Opens the app at the initial path with one known page, "/orders"; a null session means
    // signed out. The services start first because building the router needs their container.
    void start(std::optional<state::SessionInfo> session, const QString &initial)
    {
        fixture.start(std::move(session));
        auto areas = std::make_shared<std::vector<DashArea>>();
        DashArea area;
        area.id = QStringLiteral("sell");
        DashRoute orders;
        orders.path = QStringLiteral("/orders");
        orders.builder = [](const DashRouteContext &) { return new QWidget; };
        area.routes.push_back(orders);
        areas->push_back(area);
        std::vector<platform::Override> extra;
        router = buildDashRouter(*fixture.container, *areas, initial);
        keep = areas;
    }
    // Holds the area list beyond the end of start(), where the local pointer to it goes away.
    std::shared_ptr<std::vector<DashArea>> keep;
};

TEST_F(RouterFixture, SignedOutOpeningIsSentToSignInAndBackAfterSigningIn)
{
    start(std::nullopt, QStringLiteral("/orders?status=open"));
    EXPECT_EQ(router->location().toString(),
              QStringLiteral("/login?redirect=%2Forders%3Fstatus%3Dopen"));
    // The gateway's answer must be in place before signIn runs, since that call consumes it.
    fixture.gateway->nextSignIn
        = velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1"));
    (void)velto::state::testing::runTask(
        fixture.container->notifier(state::sessionProvider).signIn("a@b.co", "pw"));
    // Runs the redirect rules again on the current login location; now signed in, they follow its
    // redirect value back to the full path, query included.
    router->refresh();
    velto::shell::testing::settle();
    EXPECT_EQ(router->location().toString(), QStringLiteral("/orders?status=open"));
}

TEST_F(RouterFixture, UnknownPathShowsTheErrorPage)
{
    // Signed in, so the redirect to login plays no part and the path itself is judged.
    start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")),
          QStringLiteral("/nowhere"));
    EXPECT_EQ(router->current().route, nullptr);
    EXPECT_TRUE(router->current().state.error.has_value());
}

TEST_F(RouterFixture, LeaveGuardThatRefusesLaterKeepsThePage)
{
    start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")),
          QStringLiteral("/orders"));
    auto guards = fixture.container->read(dashLeaveGuardsProvider);
    auto answer = std::make_shared<platform::Completer<bool>>();
    // The coroutine reads answer from the lambda's own captures, which are not copied into the
    // coroutine frame. The shared check must therefore outlive the wait, and the local pointer
    // held here sees to that.
    auto check = std::make_shared<const DashLeaveGuards::Check>(
        [answer]() -> QCoro::Task<bool> { co_return co_await answer->future(); });
    guards->put(QStringLiteral("/orders"), check);
    router->go(QStringLiteral("/login"));
    velto::shell::testing::settle();
    // The guard has not answered yet, so the navigation is still pending. Completing with false
    // ends it and leaves the location at "/orders".
    EXPECT_TRUE(router->isNavigating());
    answer->complete(false);
    velto::shell::testing::settle();
    EXPECT_FALSE(router->isNavigating());
    EXPECT_EQ(router->location().path(), QStringLiteral("/orders"));
}

// Two forms of one page each guard it: each is asked, the newest first, and the first "stay" ends
// the questions; a guard gone leaves the other's.
TEST(LeaveGuardsTest, EveryGuardOfAPageIsAskedTheNewestFirst)
{
    DashLeaveGuards guards;
    QStringList asked;
    // Builds a guard that notes its name when asked and then gives a fixed answer; asked thus
    // shows both the order of the questions and where they stopped.
    const auto check = [&asked](const QString &name, bool leave) {
        return std::make_shared<const DashLeaveGuards::Check>(
            [&asked, name, leave]() -> QCoro::Task<bool> {
                asked << name;
                co_return leave;
            });
    };
    const auto rewards = check(QStringLiteral("rewards"), true);
    const auto earning = check(QStringLiteral("earning"), false);
    const QString page = QStringLiteral("/settings/loyalty");
    guards.put(page, rewards);
    guards.put(page, earning);
    guards.put(page, rewards); // shown again: still one entry
    // Putting rewards again kept its older place: as the newest it would have been asked first and
    // stood in the list before earning. The refusal by earning ends the round.
    EXPECT_FALSE(platform::testing::runTask(guards.leave(page)));
    EXPECT_EQ(asked, QStringList{QStringLiteral("earning")});
    asked.clear();
    // Removal goes by page and the same shared pointer that was put, so the other guard of the
    // page stays.
    guards.remove(page, earning);
    EXPECT_TRUE(platform::testing::runTask(guards.leave(page)));
    EXPECT_EQ(asked, QStringList{QStringLiteral("rewards")});
    guards.remove(page, rewards);
    EXPECT_FALSE(guards.has(page));
}

// A redirect chain that never settles ends on the error page instead of hanging.
TEST(RouterHopLimitTest, LoopEndsOnTheErrorPage)
{
    // Two routes redirect to each other, so no number of hops reaches a page.
    platform::widgets::RouterConfig config;
    config.routes.push_back(platform::widgets::RouteNode::route(
        QStringLiteral("/a"), [](const auto &) { return new QWidget; },
        [](const auto &) { return std::optional<QString>("/b"); }));
    config.routes.push_back(platform::widgets::RouteNode::route(
        QStringLiteral("/b"), [](const auto &) { return new QWidget; },
        [](const auto &) { return std::optional<QString>("/a"); }));
    config.initialLocation = QStringLiteral("/a");
    // The constructor already follows the initial location, so the outcome can be read without
    // settling: no matched route, and an error that begins with "redirect loop".
    platform::widgets::Router router(std::move(config));
    EXPECT_EQ(router.current().route, nullptr);
    ASSERT_TRUE(router.current().state.error.has_value());
    EXPECT_TRUE(router.current().state.error->startsWith(QStringLiteral("redirect loop")));
}

} // namespace
