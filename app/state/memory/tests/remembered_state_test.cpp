/*
 * Runs a small page through creation, saving, re-creation and scope changes against a real
 * provider container with fake session, preferences and transport. The two page objects share
 * nothing but the memory key, so what the second one shows came through the container's list
 * memory.
 */
#include "state/memory/remembered_state.h"

#include "state/data/core_providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include <gtest/gtest.h>

using namespace velto::state;
namespace platform = velto::platform;

namespace {

// A page with a tab that belongs to nobody and a section that belongs to one branch.
struct FakePage
{
    QString tab = "all";
    QString section = "none";
    // The callbacks capture this page's address, so it must stay in place and outlive the state
    // object; the tests declare the page first for that reason.
    DashRememberedState::Page binding()
    {
        return {"orders",
                [this] {
                    return QVariantMap{{"tab", tab}, {"section", section}};
                },
                [this](const DashMemo &memo) {
                    tab = memo.getOr<QString>("tab", "all");
                    // The section is taken only from a memo of the same branch, while the tab
                    // above is taken from either.
                    section = memo.sameScope() ? memo.getOr<QString>("section", "none")
                                               : QString("none");
                }};
    }
};

TEST(RememberedStateTest, RestoreWriteBackAndScopeReactions)
{
    auto gateway = std::make_shared<velto::state::testing::FakeSessionGateway>();
    gateway->restored = velto::state::testing::makeSession("admin", "super_admin");
    auto preferences = std::make_shared<velto::state::testing::MemoryPreferences>();
    preferences->values["velto.scope.org"] = R"({"id": "o1"})";
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(preferences),
        transportProvider.overrideWithValue(
            std::make_shared<velto::state::testing::FakeTransport>()),
    });
    (void)velto::state::testing::runTask(platform::readFuture(container, sessionProvider));
    {
        // The inner block destroys the first page and its subscriptions before the second is
        // created.
        FakePage page;
        DashRememberedState state(container, page.binding());
        state.setState([&] {
            page.tab = "open";
            page.section = "terrace";
        });
    }
    FakePage again;
    DashRememberedState state(container, again.binding());
    EXPECT_EQ(again.tab, "open");
    EXPECT_EQ(again.section, "terrace");

    // A branch change keeps the tab and drops what belongs to a branch.
    velto::state::testing::runTask(container.notifier(scopeProvider).setBranch(QString("b2")));
    // Lets pending notifications reach the page before it is checked.
    platform::runMicrotasks();
    EXPECT_EQ(again.tab, "open");
    // The memo still held "terrace", but its scope flag was false, so the page fell back to its
    // default.
    EXPECT_EQ(again.section, "none");

    // An organisation change falls back to the defaults.
    velto::state::testing::runTask(
        container.notifier(selectedOrgProvider).select("o2", std::nullopt));
    platform::runMicrotasks();
    // The tab is the telling value here: the section was already at its default after the branch
    // change.
    EXPECT_EQ(again.tab, "all");
}

} // namespace
