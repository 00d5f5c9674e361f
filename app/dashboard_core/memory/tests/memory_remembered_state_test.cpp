/*
 * Follows one page's remembered values through a restart of the page, a change of branch and a
 * change of organisation. FakePage supplies the two callbacks, one that collects the values and
 * one that applies a memo, and DashRememberedState calls them. The container outlives both page
 * objects, so it is what carries the values from the first to the second.
 */
#include "dashboard_core/memory/memory_remembered_state.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/scope/scope_state.h"
#include "dashboard_core/session/session_org_selection.h"
#include "dashboard_core/testing/testing_fake_transport.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_session_gateway.h"

#include <gtest/gtest.h>

using namespace velto::core;
namespace platform = velto::platform;

namespace {

// A page with a tab that belongs to nobody and a section that belongs to one branch.
struct FakePage
{
    QString tab = "all";
    QString section = "none";
    // The callbacks capture this, so a FakePage has to outlive the state bound to it; both uses
    // below declare the page first.
    DashRememberedState::Page binding()
    {
        return {"orders",
                [this] {
                    return QVariantMap{{"tab", tab}, {"section", section}};
                },
                [this](const DashMemo &memo) {
                    // Each value names its own default, so a memo without the key resets the field
                    // and does not leave the old value.
                    tab = memo.getOr<QString>("tab", "all");
                    section = memo.sameScope() ? memo.getOr<QString>("section", "none")
                                               : QString("none");
                }};
    }
};

TEST(RememberedStateTest, RestoreWriteBackAndScopeReactions)
{
    auto gateway = std::make_shared<fakes::FakeSessionGateway>();
    gateway->restored = fakes::makeSession("admin", "super_admin");
    auto preferences = std::make_shared<fakes::MemoryPreferences>();
    // The session is made without an organisation, so the choice is supplied as a stored
    // preference.
    preferences->values["velto.scope.org"] = R"({"id": "o1"})";
    platform::ProviderContainer container({
        sessionGatewayProvider.overrideWithValue(gateway),
        preferencesProvider.overrideWithValue(preferences),
        transportProvider.overrideWithValue(std::make_shared<fakes::FakeTransport>()),
    });
    (void)fakes::runTask(platform::readFuture(container, sessionProvider));
    {
        // The inner block destroys the first page and its state before the second pair is built.
        FakePage page;
        DashRememberedState state(container, page.binding());
        // The change is made inside setState, which gives the state the occasion to save it.
        state.setState([&] {
            page.tab = "open";
            page.section = "terrace";
        });
    }
    FakePage again;
    DashRememberedState state(container, again.binding());
    // Nothing has run since construction, so the restore happens in the constructor.
    EXPECT_EQ(again.tab, "open");
    EXPECT_EQ(again.section, "terrace");

    // A branch change keeps the tab and drops what belongs to a branch.
    fakes::runTask(container.notifier(scopeProvider).setBranch(QString("b2")));
    // The reaction to the new scope is checked once the queued microtasks have run.
    platform::runMicrotasks();
    EXPECT_EQ(again.tab, "open");
    EXPECT_EQ(again.section, "none");

    // An organisation change falls back to the defaults.
    fakes::runTask(container.notifier(selectedOrgProvider).select("o2", std::nullopt));
    platform::runMicrotasks();
    // The tab is read without asking sameScope(), so "all" here means that the memo for o2 holds
    // no tab.
    EXPECT_EQ(again.tab, "all");
}

} // namespace
