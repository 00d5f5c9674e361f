// The router: matching with parameters and query, nested shells, redirects (top-level and
// per route, re-run on refresh), exit checks that answer later, go/push/pop, and the view.
#include "platform/future.h"
#include "platform/provider.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/router.h"
#include "platform/widgets/router_view.h"
#include "test_support.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::platform::widgets {
namespace {

using testing::settle;

// Makes a page that tests can identify: the text is the full location and the object name is the
// route's pattern, so "/orders/o-7" gives a label named "/orders/:orderId". It has no parent,
// since the frame or layout that takes it sets one.
QWidget *labelPage(const RouteState &state)
{
    auto *label = new QLabel(state.location.toString());
    label->setObjectName(state.pattern);
    return label;
}

// Widget and frame are one object, so deleting the widget ends the frame too. RouterView relies on
// this: it keeps the frame as a raw pointer and deletes just the widget.
class TestFrame final : public QWidget, public ShellFrame
{
public:
    TestFrame()
        : m_layout(new QVBoxLayout(this))
    {
        // Counts constructions and is not lowered on destruction, so a reused frame can be told
        // from a rebuilt one. The count is shared by all tests in the process; a test that
        // compares it sets it to 0 first.
        ++created;
    }
    QWidget *widget() override { return this; }
    void showPage(QWidget *page, const RouteState &) override
    {
        // RouterView hands over a new page without removing the old one, so the frame must free it
        // here. The QPointer is null if the page has already gone, and deleting null does nothing.
        // A null page then leaves the frame empty.
        delete m_page;
        m_page = page;
        if (page != nullptr)
            m_layout->addWidget(page);
    }
    [[nodiscard]] QWidget *page() const { return m_page; }
    static inline int created = 0;

private:
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_page;
};

// Tests reach into this tree by index: routes[1] is the shell and its children[1] is "/orders".
// Reordering the routes would hang their redirects and exit callbacks on other pages. "/login"
// stands outside the shell, so going there leaves the frame.
RouterConfig shellConfig()
{
    RouterConfig config;
    config.routes = {
        RouteNode::route("/login", labelPage),
        RouteNode::shell([](const RouteState &) { return new TestFrame; },
                         {RouteNode::route("/", labelPage),
                          RouteNode::route("/orders", labelPage, {}, {},
                                           {RouteNode::route(":orderId", labelPage)}),
                          RouteNode::route("/branches/:branchId/tables/:tableId", labelPage)}),
    };
    // The fixed object name lets a test recognise the error page, which has no route of its own.
    config.errorBuilder = [](const RouteState &state) {
        auto *label = new QLabel(state.error.value_or(QString()));
        label->setObjectName("error");
        return label;
    };
    return config;
}

TEST(RouterLocation, QueryEncodingTable)
{
    struct Row
    {
        const char *name;
        QString text;
        QString path;
        QString status;
        QString written;
    };
    // Each row goes in as text, is read back decoded, and is written out again. "a+b" reads as "a
    // b" and is written with the plus again, while "%zz" is no valid escape, so its percent sign
    // is itself encoded, giving "%25zz".
    const Row rows[] = {
        {"plain", "/orders?status=open", "/orders", "open", "/orders?status=open"},
        {"plus is a space", "/orders?status=a+b", "/orders", "a b", "/orders?status=a+b"},
        {"escapes decode", "/orders?status=%2Fx%3F", "/orders", "/x?", "/orders?status=%2Fx%3F"},
        {"fragment dropped", "/orders?status=1#top", "/orders", "1", "/orders?status=1"},
        // A malformed escape stays as written and is encoded on the way out.
        {"bad escape", "/o?status=%zz", "/o", "%zz", "/o?status=%25zz"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto location = Location::parse(row.text);
        EXPECT_EQ(location.path(), row.path);
        EXPECT_EQ(location.queryValue("status").value_or("<none>"), row.status);
        EXPECT_EQ(location.toString(), row.written);
    }
    // The sign-in redirect of a signed-out user.
    EXPECT_EQ(Location("/login").withQueryValue("redirect", "/orders?status=open").toString(),
              "/login?redirect=%2Forders%3Fstatus%3Dopen");
    EXPECT_EQ(normalizeRoutePath("/orders///"), "/orders");
    EXPECT_EQ(normalizeRoutePath(""), "/");
}

TEST(Router, MatchesParametersNestedRoutesAndQuery)
{
    Router router(shellConfig());
    struct Row
    {
        const char *name;
        QString location;
        QString pattern;
        std::map<QString, QString> parameters;
    };
    // Expected parameters are decoded values: the segment "t%202" must arrive as "t 2". The
    // patterns are full paths, so the relative child ":orderId" shows up joined to its parent.
    const Row rows[] = {
        {"root", "/", "/", {}},
        {"trailing slash", "/orders/", "/orders", {}},
        {"child route", "/orders/o-1?tab=lines", "/orders/:orderId", {{"orderId", "o-1"}}},
        {"two parameters",
         "/branches/b1/tables/t%202",
         "/branches/:branchId/tables/:tableId",
         {{"branchId", "b1"}, {"tableId", "t 2"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // resolve() does not navigate, so the router stays at "/" for the whole table and the rows
        // cannot influence each other.
        const auto match = router.resolve(row.location);
        ASSERT_NE(match.route, nullptr);
        EXPECT_EQ(match.state.pattern, row.pattern);
        EXPECT_EQ(match.state.parameters, row.parameters);
        EXPECT_NE(match.shell, nullptr);
    }
    EXPECT_EQ(router.resolve("/orders/o-1?tab=lines").state.location.queryValue("tab"), "lines");
    EXPECT_EQ(router.resolve("/login").shell, nullptr);
    const auto missing = router.resolve("/nowhere");
    // A location that matches nothing still yields a match: the null route together with the error
    // text marks it as the error page.
    EXPECT_EQ(missing.route, nullptr);
    EXPECT_TRUE(missing.state.error.has_value());
}

TEST(Router, RedirectsRunTopLevelFirstThenPerRouteAndStopLoops)
{
    // The redirect captures this flag by reference, so changing it later affects the router even
    // though the router holds its own copy of the config.
    bool signedIn = false;
    auto config = shellConfig();
    // "/login" must be exempt, or the redirect would fire again on its own target and never
    // settle. The wanted location is packed into one query value, with its own "?" and "="
    // escaped.
    config.redirect = [&](const RouteState &state) -> std::optional<QString> {
        if (!signedIn && state.matchedPath != "/login")
            return Location("/login")
                .withQueryValue("redirect", state.location.toString())
                .toString();
        return std::nullopt;
    };
    // A route-level redirect that adds a remembered filter when the query is empty.
    config.routes[1].children[1].redirect = [](const RouteState &state) -> std::optional<QString> {
        // Redirects run along the chain of matched nodes, which for an order page includes this
        // parent, so the pattern check limits the filter to the list itself. The query check ends
        // the redirect once its own result comes round again.
        if (state.pattern == "/orders" && !state.location.hasQuery())
            return QStringLiteral("/orders?status=open");
        return std::nullopt;
    };
    Router router(config);
    // The constructor has already navigated to the initial "/", so the redirect has run before any
    // go().
    EXPECT_EQ(router.location().toString(), "/login?redirect=%2F");
    router.go("/orders?status=open");
    EXPECT_EQ(router.location().toString(), "/login?redirect=%2Forders%3Fstatus%3Dopen");
    signedIn = true;
    router.go("/orders");
    EXPECT_EQ(router.location().toString(), "/orders?status=open");

    RouterConfig looping = shellConfig();
    looping.redirect = [](const RouteState &state) -> std::optional<QString> {
        // Every location gets another target here: "/" leads to "/a", then "/b", then "/a" again.
        // The redirect limit has to end this inside the constructor, leaving an error page as the
        // current one.
        return state.matchedPath == "/a" ? QStringLiteral("/b") : QStringLiteral("/a");
    };
    Router loop(looping);
    ASSERT_TRUE(loop.current().state.error.has_value());
    EXPECT_TRUE(loop.current().state.error->startsWith("redirect loop"));
}

TEST(Router, RedirectReRunsWhenTheSessionChangesOncePerTurn)
{
    // A session flag held by a provider; the router refresh listens to it and re-runs the
    // redirects once per turn, however many changes the turn brings.
    class SessionNotifier : public Notifier<bool>
    {
    public:
        bool build() override { return true; }
        void set(bool value) { setState(value); }
    };
    NotifierProvider<SessionNotifier> session{"session"};
    ProviderContainer container;
    int redirectPasses = 0;
    auto config = shellConfig();
    config.redirect = [&](const RouteState &state) -> std::optional<QString> {
        // Counts passes that start from the order page, so the follow-up check of "/login" after a
        // redirect does not add to the number.
        if (state.matchedPath == "/orders/o-1")
            ++redirectPasses;
        if (!container.read(session) && state.matchedPath != "/login")
            return QStringLiteral("/login");
        return std::nullopt;
    };
    Router router(config);
    router.go("/orders/o-1");
    bool scheduled = false;
    auto subscription = container.listen(session, [&](const bool *, const bool &) {
        if (scheduled)
            return;
        scheduled = true;
        scheduleMicrotask([&] {
            // Lowered before refresh() runs, so a session change caused by the refresh can
            // schedule another one instead of being lost.
            scheduled = false;
            router.refresh();
        });
    });
    // The go() above already ran the redirect for this path, so the test compares against a
    // baseline rather than zero.
    const int before = redirectPasses;
    container.notifier(session).set(false);
    container.notifier(session).set(true);
    container.notifier(session).set(false);
    settle();
    EXPECT_EQ(redirectPasses - before, 1);
    EXPECT_EQ(router.location().toString(), "/login");
}

// The completer is taken by value because the coroutine outlives the call that starts it, and a
// reference could dangle while it waits. The copy still receives the answer the test gives through
// its own completer.
QCoro::Task<bool> answerLater(Completer<bool> answer)
{
    co_return co_await answer;
}

TEST(Router, ExitCheckMayAnswerLaterAndFalseKeepsThePage)
{
    Completer<bool> first;
    Completer<bool> second;
    int asked = 0;
    auto config = shellConfig();
    config.routes[1].children[1].onExit = [&](RouteState) {
        ++asked;
        // The first exit check waits on one completer and later checks on the other, so the
        // refusal and the consent can be given separately.
        return answerLater(asked == 1 ? first : second);
    };
    Router router(config);
    router.go("/orders");
    router.go("/orders?status=paid"); // same page: no exit check
    // A page's key is its matched path without the query, so changing the status filter does not
    // count as leaving.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(router.location().toString(), "/orders?status=paid");

    router.go("/");
    EXPECT_TRUE(router.isNavigating());
    EXPECT_EQ(router.location().path(), "/orders") << "waits for the answer";
    first.complete(false);
    settle();
    EXPECT_EQ(router.location().path(), "/orders");

    // A refusal is not remembered: leaving again asks again, and this time the second completer
    // answers.
    router.go("/");
    second.complete(true);
    settle();
    EXPECT_EQ(router.location().path(), "/");
    EXPECT_FALSE(router.isNavigating());
}

TEST(Router, RefreshThatChangesNothingKeepsTheNavigationWaitingForItsExitCheck)
{
    Completer<bool> answer;
    auto config = shellConfig();
    config.routes[1].children[1].onExit = [&](RouteState) { return answerLater(answer); };
    Router router(config);
    router.go("/orders");
    router.go("/"); // waits for the page's answer (a leave dialog, say)
    ASSERT_TRUE(router.isNavigating());
    // The refresh resolves to "/orders", where the router already is. If it replaced the waiting
    // navigation, the answer below would come too late and the move to "/" would be lost.
    router.refresh(); // a state change whose redirects keep the page where it is
    answer.complete(true);
    settle();
    EXPECT_EQ(router.location().path(), "/") << "the user's navigation went through";
    EXPECT_FALSE(router.isNavigating());
}

TEST(RouterView, PageThatNavigatesWhileBeingBuiltEndsOnTheNewPage)
{
    auto config = shellConfig();
    Router *routerPointer = nullptr;
    config.routes.push_back(RouteNode::route("/moved", [&](const RouteState &state) {
        // This runs inside the view's sync, so the nested change is merely noted there. The view
        // finishes the pass for "/moved" and then makes another, which builds "/orders". The
        // builder must still return a widget for the first pass.
        routerPointer->go("/orders"); // a page that sends the user on as it is built
        return labelPage(state);
    }));
    Router router(config);
    routerPointer = &router;
    RouterView view(&router);
    // Makes the stack two deep, so the replacement also has to drop a covered page.
    router.push("/orders/o-1");
    router.go("/moved");
    settle();
    EXPECT_EQ(router.location().path(), "/orders");
    ASSERT_NE(view.currentPage(), nullptr);
    EXPECT_EQ(view.currentPage()->objectName(), "/orders");
}

TEST(Router, PushAndPopKeepCoveredPages)
{
    Router router(shellConfig());
    RouterView view(&router);
    router.go("/orders");
    QPointer<QWidget> orders = view.currentPage();
    ASSERT_TRUE(orders);
    // The entry at index 0 is unchanged, so the view carries it over with its widgets. The new
    // entry at index 1 has no old entry to take a frame from and gets one of its own, although
    // both routes share a shell.
    router.push("/orders/o-7");
    EXPECT_EQ(router.stack().size(), 2u);
    EXPECT_EQ(view.currentPage()->objectName(), "/orders/:orderId");
    EXPECT_TRUE(orders) << "the covered page keeps its widget";
    router.pop();
    settle();
    EXPECT_EQ(view.currentPage(), orders.data());
    EXPECT_FALSE(router.canPop());
    router.pop(); // nothing below: ignored
    EXPECT_EQ(router.location().path(), "/orders");
}

TEST(RouterView, ShellFrameStaysAcrossItsPagesAndErrorPageShows)
{
    TestFrame::created = 0;
    Router router(shellConfig());
    RouterView view(&router);
    // The view syncs in its constructor, so the frame for "/" exists before any navigation.
    EXPECT_EQ(TestFrame::created, 1);
    QPointer<QWidget> frame = view.currentTop();
    router.go("/orders");
    router.go("/orders/o-1");
    settle();
    EXPECT_EQ(TestFrame::created, 1);
    EXPECT_EQ(view.currentTop(), frame.data());
    EXPECT_EQ(view.currentPage()->objectName(), "/orders/:orderId");

    router.go("/login");
    settle();
    // The view frees widgets with deleteLater(), so the frame is gone only after settle() has run.
    EXPECT_FALSE(frame) << "leaving the shell frees the frame";
    router.go("/missing");
    EXPECT_EQ(view.currentPage()->objectName(), "error");
}

// A page that keeps frames shows in the frame's place; the frame waits hidden, without its page,
// and the next page under it comes into that same frame. A page that keeps none frees it.
TEST(RouterView, PageThatKeepsFramesLeavesTheFrameForTheNextPage)
{
    TestFrame::created = 0;
    RouterConfig config = shellConfig();
    config.routes.push_back(RouteNode::route("/welcome", labelPage));
    // Must be set before the config is moved into the router below.
    config.routes.back().keepsFrame = true;
    Router router(std::move(config));
    RouterView view(&router);
    view.resize(400, 300);
    // The view has to be shown, because widgets in a window that was never shown report themselves
    // as not visible, and the visibility checks would prove nothing.
    view.show();
    router.go("/orders");
    settle();
    QPointer<QWidget> frame = view.currentTop();
    QPointer<QWidget> orders = view.currentPage();
    ASSERT_TRUE(frame && orders);

    // The view takes the frame out of its old entry and passes it a null page, which makes the
    // frame delete the orders page. The emptied entry is then skipped when old widgets are
    // discarded.
    router.go("/welcome");
    settle();
    EXPECT_EQ(view.currentTop()->objectName(), "/welcome");
    ASSERT_TRUE(frame) << "the frame waits behind the page";
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(orders) << "its page goes";
    EXPECT_EQ(static_cast<TestFrame *>(frame.data())->page(), nullptr);

    // The stacked layout resizes just its current widget, so the hidden frame misses this change.
    // The view must set the geometry itself when it brings the frame back.
    view.resize(500, 320);
    router.go("/");
    settle();
    EXPECT_EQ(TestFrame::created, 1);
    EXPECT_EQ(view.currentTop(), frame.data());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->size(), QSize(500, 320)) << "at the view's size now";
    EXPECT_EQ(view.currentPage()->objectName(), "/");

    router.go("/welcome");
    router.go("/login");
    settle();
    EXPECT_FALSE(frame) << "a page that keeps no frame frees the one set aside";

    // Reached with no frame before it, the next framed page makes one.
    router.go("/welcome");
    // The frame set aside earlier was freed by "/login", so the shell builder runs again and the
    // count goes from 1 to 2.
    router.go("/orders");
    settle();
    EXPECT_EQ(TestFrame::created, 2);
}

// A page's listener on its address hears the query change under its own path, and nothing once
// the address has moved on to another page (which the page, about to go, must not build for).
TEST(PageNavigator, ChangedHereStopsOnceThePathIsLeft)
{
    auto router = std::make_shared<Router>(shellConfig());
    router->go("/orders?status=open");
    RouterNavigator navigator(router);
    QObject owner;
    std::vector<QString> heard;
    navigator.onChangedHere(&owner, [&] { heard.push_back(navigator.location().toString()); });
    router->go("/orders?status=closed");
    // A child route has a different path, so this move is not heard. The listener stays attached,
    // though, and hears the return to "/orders", which gives two entries for three navigations.
    router->go("/orders/o-1");
    router->go("/orders?status=open");
    EXPECT_EQ(heard, (std::vector<QString>{"/orders?status=closed", "/orders?status=open"}));
}

} // namespace
} // namespace velto::platform::widgets
