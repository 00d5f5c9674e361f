// The page outside the frame (/onboarding) leaves the frame built behind it: the page after it
// comes into the same frame, whose bars follow what changed meanwhile (the language, the width)
// and mark the new page; the branch's live stream closes while the frame waits, and opens again
// from its last event with it.
#include "shell/frame.h"
#include "shell/router.h"
#include "shell/sidebar.h"
#include "test_support.h"

#include "design/tokens/motion.h"
#include "platform/future.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/router_view.h"
#include "state/gateways/realtime.h"
#include "state/live/branch_realtime.h"
#include "state/scope/state.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace velto::shell {
namespace {

// Streams that stay open until cancelled, each first giving the frames it was handed.
class OpenStreams : public state::RealtimeGateway
{
public:
    // What one connection was asked for and what became of it. The stream and the connects list
    // share it, so a test can still read it once the stream itself is gone.
    struct Opened
    {
        QString branchId;
        std::optional<QString> lastEventId;
        std::vector<state::RealtimeFrame> frames;
        bool cancelled = false;
    };
    struct Stream : state::RealtimeFrameStream
    {
        std::shared_ptr<Opened> opened;
        // Gives the queued frames in order, then waits, yielding to the loop each round, until
        // cancelled. With only e7 queued, the first call returns it and the second stays pending.
        // Cancelling wins over frames still queued: the answer is then nullopt, the end of the
        // stream.
        QCoro::Task<std::optional<state::RealtimeFrame>> next() override
        {
            // A copy held by the coroutine keeps the state alive across the waits even if the
            // stream is destroyed meanwhile. After this line the body uses held and not the
            // stream's own member.
            const auto held = opened;
            while (held->frames.empty() && !held->cancelled)
                co_await platform::yieldOnce();
            if (held->cancelled)
                co_return std::nullopt;
            auto frame = held->frames.front();
            held->frames.erase(held->frames.begin());
            co_return frame;
        }
        // Only sets the flag. A next() that is already waiting sees it when it is resumed, not
        // inside this call.
        void cancel() override { opened->cancelled = true; }
    };

    // Records every connection with the branch and last event id it was given. The third argument
    // is ignored.
    QCoro::Task<std::unique_ptr<state::RealtimeFrameStream>>
    connect(QString branchId, std::optional<QString> lastEventId, QString) override
    {
        auto stream = std::make_unique<Stream>();
        // The exchange hands nextFrames to this connection and leaves it empty, so a later
        // connection starts with no frames unless a test fills it again.
        stream->opened = std::make_shared<Opened>(
            Opened{std::move(branchId), std::move(lastEventId), std::exchange(nextFrames, {})});
        connects.push_back(stream->opened);
        co_return stream;
    }
    // Counts connections that were not cancelled. A stream merely dropped without cancel() still
    // counts as open, so a zero here means that each one was closed explicitly.
    [[nodiscard]] int open() const
    {
        return int(std::count_if(connects.begin(), connects.end(),
                                 [](const auto &each) { return !each->cancelled; }));
    }

    std::vector<std::shared_ptr<Opened>> connects;
    std::vector<state::RealtimeFrame> nextFrames;
};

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
        // The view inside the window holds a plain pointer to the router, so the window must go
        // first. The fixture and its container outlive both, and settling here lets pending work
        // finish while they still exist.
        window.reset();
        router.reset();
        velto::shell::testing::settle();
        velto::design::DashMotion::setReduced(false);
    }

    // Builds the container, router and window and lets them settle. Overrides in fixture.extra and
    // changes to the transport's handler are put in place before this call.
    void start()
    {
        fixture.visible = [](const state::NavLeaf &) { return true; };
        fixture.start(velto::state::testing::makeSession("u1", "org_admin", QStringLiteral("o1")));
        DashArea area;
        area.id = QStringLiteral("sell");
        // The onboarding route is declared just like the other two; showing it outside the frame
        // is the router's doing. The builders may keep the path pointer after the loop because it
        // points to a string literal.
        for (const char *path : {"/orders", "/tills", "/onboarding"}) {
            DashRoute route;
            route.path = QString::fromLatin1(path);
            route.builder = [path](const DashRouteContext &) {
                auto *page = new QWidget;
                // The path serves as the object name, which is how holds() finds the page.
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
        // No layout ties the view to the window, so it has to be given the new size by hand.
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
        // findChild() looks at descendants only, so this finds a page inside its host but would
        // miss one passed in directly. A null host gives false.
        return routed != nullptr
               && routed->findChild<QWidget *>(QString::fromLatin1(path)) != nullptr;
    }

    // Null while something other than the frame is on top, as during the onboarding.
    [[nodiscard]] DashShell *frame() const { return dynamic_cast<DashShell *>(view->currentTop()); }
};

TEST_F(FrameAsideTest, ThePageAfterTheOnboardingComesIntoTheSameFrame)
{
    start();
    // A QPointer turns null when its widget is destroyed. That tells a frame that was kept from a
    // new one that happens to get the same address.
    QPointer<DashShell> shell = frame();
    ASSERT_TRUE(shell);
    QPointer<DashSidebar> sidebar = shell->sidebar();
    QPointer<QWidget> header = shell->header();
    ASSERT_TRUE(sidebar && header);

    go(QStringLiteral("/onboarding"));
    EXPECT_TRUE(holds(view->currentTop(), "/onboarding"));
    ASSERT_TRUE(shell) << "the frame waits behind the page";
    // Kept but hidden, and with an empty slot: the /orders page does not wait inside the frame.
    EXPECT_FALSE(shell->isVisible());
    EXPECT_EQ(shell->page(), nullptr);

    go(QStringLiteral("/tills"));
    ASSERT_EQ(frame(), shell.data());
    EXPECT_TRUE(shell->isVisible());
    EXPECT_EQ(shell->sidebar(), sidebar.data()) << "the bars are not built again";
    EXPECT_EQ(shell->header(), header.data());
    EXPECT_TRUE(holds(shell->page(), "/tills"));
    ASSERT_NE(sidebar->rowFor(QStringLiteral("/tills")), nullptr);
    // The sidebar last marked /orders, so the mark has to move: the new row gains it and the old
    // one loses it.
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
    // The frame is hidden during this change, so it has to catch up with the new width when it
    // returns.
    resize(700);

    go(QStringLiteral("/orders"));
    ASSERT_EQ(frame(), shell.data());
    EXPECT_TRUE(shell->isPhoneLayout());
    EXPECT_EQ(shell->sidebar(), nullptr);
    ASSERT_NE(shell->bottomBar(), nullptr);
    EXPECT_TRUE(shell->bottomBar()->isVisible());
    EXPECT_EQ(shell->layoutDirection(), Qt::RightToLeft);
    // The size is compared with the view's, now 700 by 800, because a frame left at its old 1280
    // would still pass the layout checks above.
    EXPECT_EQ(shell->size(), view->size());
    EXPECT_TRUE(holds(shell->page(), "/orders"));
    EXPECT_TRUE(shell->page() != nullptr && shell->page()->isVisible());

    // And back to a wide window through the onboarding again.
    go(QStringLiteral("/onboarding"));
    resize(1280);
    go(QStringLiteral("/tills"));
    ASSERT_EQ(frame(), shell.data());
    EXPECT_FALSE(shell->isPhoneLayout());
    // The phone layout had no sidebar, so the one here is asked from the shell again and not
    // remembered from the start of the test.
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
    // The refresh makes the router judge its location again now that the session is gone, which
    // leads to /login.
    router->refresh();
    velto::shell::testing::settle();
    EXPECT_EQ(router->location().path(), QStringLiteral("/login"));
    // Null means the frame was destroyed, not just hidden as it was during the onboarding.
    EXPECT_FALSE(shell);
}

// The frame waiting behind the onboarding had kept the branch's stream open for nothing to read.
TEST_F(FrameAsideTest, TheLiveStreamClosesWhileTheFrameWaits)
{
    auto streams = std::make_shared<OpenStreams>();
    // Filled before start() so that the first connection takes it. Its last field is the event id
    // that the reconnection must send back.
    streams->nextFrames = {{QStringLiteral("tickets"), QStringLiteral("{}"), QStringLiteral("e7")}};
    fixture.extra.push_back(state::realtimeGatewayProvider.overrideWithValue(streams));
    // The fixture's handler is copied before it is replaced, so the new one can pass on every
    // request other than /branches without calling itself.
    auto answerRest = fixture.transport->handler;
    fixture.transport->handler = [answerRest](const api::ApiRequest &request) {
        if (request.path == QStringLiteral("/branches"))
            return velto::state::testing::jsonAnswer(
                R"([{"id":"b1","kind":"branch","is_active":true,"timezone":"Africa/Cairo",)"
                R"("name":"Zamalek","org_id":"o1","old_bill_hours":0,)"
                R"("created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-01T00:00:00Z"},)"
                R"({"id":"b2","kind":"branch","is_active":true,"timezone":"Africa/Cairo",)"
                R"("name":"Maadi","org_id":"o1","old_bill_hours":0,)"
                R"("created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-01T00:00:00Z"}])");
        return answerRest(request);
    };
    start();
    (void)velto::state::testing::runTask(
        fixture.container->notifier(state::scopeProvider).setBranch(QStringLiteral("b1")));
    velto::shell::testing::settle();
    ASSERT_EQ(fixture.container->read(state::scopeProvider).branchId, QStringLiteral("b1"));
    const auto live = fixture.container->read(state::branchRealtimeProvider);
    ASSERT_TRUE(live);
    // The list keeps closed connections too, while open() leaves them out. Two connections with
    // one open, as after the return below, thus mean one closed and one opened anew.
    ASSERT_EQ(streams->connects.size(), 1u);
    EXPECT_EQ(streams->open(), 1);
    EXPECT_EQ(live->lastEventId(), QStringLiteral("e7"));

    go(QStringLiteral("/onboarding"));
    EXPECT_EQ(streams->open(), 0);
    // The object held in live stays the same throughout, so this shows it stopping and the holder
    // count further down shows it taken up again.
    EXPECT_TRUE(live->stopped());

    go(QStringLiteral("/tills"));
    ASSERT_EQ(streams->connects.size(), 2u);
    EXPECT_EQ(streams->open(), 1);
    EXPECT_EQ(streams->connects[1]->branchId, QStringLiteral("b1"));
    // The second connection got no frames, since the first took them all, so e7 can only have been
    // remembered from before the pause.
    EXPECT_EQ(streams->connects[1]->lastEventId, QStringLiteral("e7"));
    // One holder after leaving and returning: the returning frame does not add a second hold to
    // its first.
    EXPECT_EQ(live->holders(), 1);

    // Another branch picked while the frame waits: its stream waits closed too.
    go(QStringLiteral("/onboarding"));
    (void)velto::state::testing::runTask(
        fixture.container->notifier(state::scopeProvider).setBranch(QStringLiteral("b2")));
    velto::shell::testing::settle();
    EXPECT_EQ(streams->open(), 0);
    go(QStringLiteral("/orders"));
    EXPECT_EQ(streams->open(), 1);
    // The last connection is the one to check, as the number made up to here is not asserted.
    EXPECT_EQ(streams->connects.back()->branchId, QStringLiteral("b2"));
    // Read again because live was obtained for b1 and the scope now names b2.
    const auto other = fixture.container->read(state::branchRealtimeProvider);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->holders(), 1);

    // Out by signing out: the stream ends with the frame.
    (void)velto::state::testing::runTask(
        fixture.container->notifier(state::sessionProvider).signOut());
    // Unlike the sign-out test above, the frame is on show here, with /orders in it.
    router->refresh();
    velto::shell::testing::settle();
    EXPECT_EQ(streams->open(), 0);
}

} // namespace
} // namespace velto::shell
