/*
 * Gives a BranchSwitch that starts on a write that waits on a 20 ms timer and then throws, to
 * check that presses during the write are ignored, the starting value remains and the refusal
 * appears as an error toast.
 */
#include "menu/branch_switch.h"
#include "menu/tests/menu_fixture.h"

#include "api/exception.h"
#include "kit/controls.h"
#include "platform/testing/run_task.h"

#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

TEST(BranchSwitch, IgnoresPressesWhileItWritesAndKeepsItsValueAfterAFailure)
{
    testing::MenuFixture h;
    h.open();
    int writes = 0;
    auto *toggle = new BranchSwitch(
        *h.container, true, [&](platform::ProviderContainer &, bool) -> QCoro::Task<> {
            ++writes;
            QTimer timer;
            timer.start(20);
            co_await timer;
            throw api::ApiException(422, std::nullopt, QStringLiteral("Refused"));
        });
    h.show(toggle);
    toggle->change(false);
    EXPECT_TRUE(toggle->busy());
    toggle->change(false);
    // The write has run only up to its co_await, so the counter stands at 1 while the switch is
    // still busy.
    EXPECT_EQ(writes, 1);
    pages::testing::settle(200);
    platform::testing::settleUntil([&] { return !toggle->busy(); });
    EXPECT_TRUE(toggle->toggle()->value());
    EXPECT_EQ(h.toasts().back(),
              std::make_pair(kit::DashToastKind::Error, QStringLiteral("Refused")));
}

} // namespace
} // namespace velto::menu
