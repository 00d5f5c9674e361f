// The page outside the frame (/onboarding) leaves the frame built behind it: the page after it
// comes into the same frame, whose bars follow what changed meanwhile (the language, the width)
// and mark the new page.
#include "shell/frame.h"
#include "shell/router.h"
#include "shell/sidebar.h"
#include "test_support.h"

#include "design/tokens/motion.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/router_view.h"
#include "state/scope/state.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace velto::shell {
namespace {

class FrameAsideTest : public ::testing::Test
{
protected:
    velto::shell::testing::ShellFixture fixture;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<platform::widgets::Router> router;
    platform::widgets::RouterView *view = nullptr;

    void SetUp() override { velto::design::DashMotion::setReduced(true); }
    void TearDown() override
    {
        window.reset();
        router.reset();
        velto::shell::testing::settle();
        velto::design::DashMotion::setReduced(false);
    }

    void start()
    {
        fixture.visible = [](const state::NavLeaf &) { return true; };
        fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
        DashArea area;
        area.id = QStringLiteral("sell");
        for (const char *path : {"/orders", "/tills", "/onboarding"}) {
            DashRoute route;
            route.path = QString::fromLatin1(path);
            route.builder = [path](const DashRouteContext &) {
                auto *page = new QWidget;
                page->setObjectName(QString::fromLatin1(path));
                return page;
            };
            area.routes.push_back(route);
        }
        router = buildDashRouter(*fixture.container, {area}, QStringLiteral("/orders"));
        window = std::make_unique<QWidget>();
        platform::widgets::setProviderContainer(window.get(), fixture.container.get());
        window->resize(1280, 800);
        view = new platform::widgets::RouterView(router.get(), window.get());
        view->resize(window->size());
        window->show();
        velto::shell::testing::settle();
    }

    void resize(int width)
    {
        window->resize(width, 800);
        view->resize(window->size());
        velto::shell::testing::settle();
    }

    void go(const QString &path)
    {
        router->go(path);
        velto::shell::testing::settle();
    }

    // Whether the routed widget (a route host) holds the page of that path.
    [[nodiscard]] static bool holds(const QWidget *routed, const char *path)
    {
        return routed != nullptr
               && routed->findChild<QWidget *>(QString::fromLatin1(path)) != nullptr;
    }

    [[nodiscard]] DashShell *frame() const { return dynamic_cast<DashShell *>(view->currentTop()); }
};

TEST_F(FrameAsideTest, ThePageAfterTheOnboardingComesIntoTheSameFrame)
{
    start();
    QPointer<DashShell> shell = frame();
    ASSERT_TRUE(shell);
    QPointer<DashSidebar> sidebar = shell->sidebar();
    QPointer<QWidget> header = shell->header();
    ASSERT_TRUE(sidebar && header);

    go(QStringLiteral("/onboarding"));
    EXPECT_TRUE(holds(view->currentTop(), "/onboarding"));
    ASSERT_TRUE(shell) << "the frame waits behind the page";
    EXPECT_FALSE(shell->isVisible());
    EXPECT_EQ(shell->page(), nullptr);

    go(QStringLiteral("/tills"));
    ASSERT_EQ(frame(), shell.data());
    EXPECT_TRUE(shell->isVisible());
    EXPECT_EQ(shell->sidebar(), sidebar.data()) << "the bars are not built again";
    EXPECT_EQ(shell->header(), header.data());
    EXPECT_TRUE(holds(shell->page(), "/tills"));
    ASSERT_NE(sidebar->rowFor(QStringLiteral("/tills")), nullptr);
    EXPECT_TRUE(sidebar->rowFor(QStringLiteral("/tills"))->active());
    EXPECT_FALSE(sidebar->rowFor(QStringLiteral("/orders"))->active());
    EXPECT_EQ(fixture.container->read(state::shellPathProvider), QStringLiteral("/tills"));
}

// Another language and a phone's width chosen while the onboarding shows: the frame comes back
// mirrored, with the phone's bars, and its page in the slot.
TEST_F(FrameAsideTest, TheFrameBackFromTheOnboardingFollowsTheLanguageAndTheWidth)
{
    start();
    QPointer<DashShell> shell = frame();
    ASSERT_TRUE(shell);
    ASSERT_FALSE(shell->isPhoneLayout());

    go(QStringLiteral("/onboarding"));
    (void)velto::state::testing::runTask(
        fixture.container->notifier(state::localeProvider).set(QStringLiteral("ar")));
    resize(700);

    go(QStringLiteral("/orders"));
    ASSERT_EQ(frame(), shell.data());
    EXPECT_TRUE(shell->isPhoneLayout());
    EXPECT_EQ(shell->sidebar(), nullptr);
    ASSERT_NE(shell->bottomBar(), nullptr);
    EXPECT_TRUE(shell->bottomBar()->isVisible());
    EXPECT_EQ(shell->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(shell->size(), view->size());
    EXPECT_TRUE(holds(shell->page(), "/orders"));
    EXPECT_TRUE(shell->page() != nullptr && shell->page()->isVisible());

    // And back to a wide window through the onboarding again.
    go(QStringLiteral("/onboarding"));
    resize(1280);
    go(QStringLiteral("/tills"));
    ASSERT_EQ(frame(), shell.data());
    EXPECT_FALSE(shell->isPhoneLayout());
    ASSERT_NE(shell->sidebar(), nullptr);
    EXPECT_TRUE(shell->sidebar()->isVisible());
    ASSERT_NE(shell->sidebar()->rowFor(QStringLiteral("/tills")), nullptr);
    EXPECT_TRUE(shell->sidebar()->rowFor(QStringLiteral("/tills"))->active());
}

// Signing out from the onboarding leaves nothing of the frame behind for whoever signs in next.
TEST_F(FrameAsideTest, SigningOutFromTheOnboardingFreesTheFrame)
{
    start();
    QPointer<DashShell> shell = frame();
    ASSERT_TRUE(shell);
    go(QStringLiteral("/onboarding"));
    ASSERT_TRUE(shell);
    (void)velto::state::testing::runTask(
        fixture.container->notifier(state::sessionProvider).signOut());
    router->refresh();
    velto::shell::testing::settle();
    EXPECT_EQ(router->location().path(), QStringLiteral("/login"));
    EXPECT_FALSE(shell);
}

} // namespace
} // namespace velto::shell
