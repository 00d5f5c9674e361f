// The messaging page against a recording service: a refusal and no request for anyone but the
// platform operator; for the operator, the card each gateway state shows, and a pause refused
// by the service leaving the switch as it was.
#include "settings/area.h"
#include "settings/whatsapp_page.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "shell/area.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"

#include <QApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::settle;

class OperatorAuthz : public state::AuthzNotifier
{
public:
    state::Authz build() override { return state::Authz::fullAccess(); }
};

// A one-pixel PNG as a data address.
const char *const kPng = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAA"
                         "DUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// Writes the gateway's answer by hand, with "connected" fixed at false in every case. The image
// key is left out, not sent empty, when qr is empty: (true, true, false, true, "not-an-image")
// ends in "session":"velto-main","qr_image":"not-an-image"}. The text goes in unescaped, so qr
// must hold no quote or backslash.
std::string statusJson(bool configured, bool reachable, bool loggedIn, bool hasQr,
                       const std::string &qr, bool paused = false)
{
    const auto flag = [](bool on) { return on ? std::string("true") : std::string("false"); };
    return R"({"configured":)" + flag(configured) + R"(,"connected":false,"has_qr":)" + flag(hasQr)
           + R"(,"logged_in":)" + flag(loggedIn) + R"(,"paused":)" + flag(paused)
           + R"(,"reachable":)" + flag(reachable) + R"(,"session":"velto-main")"
           + (qr.empty() ? std::string() : R"(,"qr_image":")" + qr + "\"") + "}";
}

// One page in a real window over the recording service. The window is a member of the derived
// struct, so it and the page go before the base's container, which the page's watcher uses.
struct WhatsappHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    WhatsappPage *page = nullptr;

    WhatsappHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
    {}
    // Answers and routes are set before this call, since the page reads the status as soon as it
    // is built for the operator. Anyone else gets the single capability org.settings.read, put in
    // place before start().
    void open(bool platformOperator, const QString &language = QStringLiteral("en"))
    {
        std::vector<platform::Override> extra;
        if (platformOperator)
            extra.push_back(state::authzProvider.overrideWith(
                [] { return std::make_shared<OperatorAuthz>(); }));
        else
            capabilities = QList<QString>{QStringLiteral("org.settings.read")};
        start(language, std::move(extra));
        // The container must hang on the window before the page exists: the page's constructor
        // already reads its providers.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        page = new WhatsappPage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] bool shows(const char *name) const
    {
        // Looks through the whole tree under the page for a widget that exists, visible or not.
        // That is enough, because the page deletes its old content at once when it rebuilds.
        return page->findChild<QWidget *>(QString::fromLatin1(name)) != nullptr;
    }
};

TEST(WhatsappPageTest, OnlyThePlatformOperatorReadsTheStatus)
{
    WhatsappHarness h;
    h.answer(QStringLiteral("GET /whatsapp/status"), statusJson(true, true, true, false, {}));
    h.open(false);
    EXPECT_TRUE(h.shows("whatsapp-forbidden"));
    // Called by hand, since the page's timer does not run for a refused user. poll() itself must
    // also hold back.
    h.page->poll();
    settle();
    // Counted after the events have settled, so that a request the poll had merely queued would
    // show up too.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/whatsapp/status")).empty());
}

// The route warms the status ahead for the operator alone, as the page reads it.
TEST(WhatsappPageTest, TheRouteWarmsTheStatusOnlyForThePlatformOperator)
{
    const shell::DashArea area = settingsArea();
    const auto route = std::find_if(area.routes.begin(), area.routes.end(), [](const auto &r) {
        return r.path == QLatin1String("/settings/whatsapp");
    });
    ASSERT_NE(route, area.routes.end());
    // The route must carry a prefetch, as the loop below calls it.
    ASSERT_TRUE(route->prefetch);
    // A fresh fixture for each pass, so the operator's request is not counted against the refused
    // user.
    for (const bool platformOperator : {true, false}) {
        SCOPED_TRACE(platformOperator);
        pages::testing::AreaFixture f(pages::testing::areaStrings(QStringLiteral("settings")));
        f.answer(QStringLiteral("GET /whatsapp/status"), statusJson(true, true, true, false, {}));
        std::vector<platform::Override> extra;
        if (platformOperator)
            extra.push_back(state::authzProvider.overrideWith(
                [] { return std::make_shared<OperatorAuthz>(); }));
        else
            f.capabilities = QList<QString>{QStringLiteral("org.settings.read")};
        f.start(QStringLiteral("en"), std::move(extra));
        state::DashPrefetcher prefetcher(*f.container);
        route->prefetch(prefetcher, f.scope);
        settle();
        // An exact count: a second request for the operator fails just as one for the refused user
        // does.
        EXPECT_EQ(f.sent(QStringLiteral("GET"), QStringLiteral("/whatsapp/status")).size(),
                  platformOperator ? 1u : 0u);
    }
}

TEST(WhatsappPageTest, EachGatewayStateHasItsCard)
{
    const struct
    {
        std::string status;
        const char *shown;
        // Follows "configured" alone: a gateway that is set up but out of reach, as in the second
        // row, still has its pause card.
        bool pauseCard;
    } rows[] = {
        {statusJson(false, false, false, false, {}), "whatsapp-notice", false},
        {statusJson(true, false, false, false, {}), "whatsapp-notice", true},
        {statusJson(true, true, false, true, kPng), "whatsapp-qr", true},
        // An image that is no data address: pairing is offered again.
        {statusJson(true, true, false, true, "not-an-image"), "whatsapp-not-linked", true},
        {statusJson(true, true, true, false, {}), "whatsapp-unlink", true},
    };
    // Both languages go through all the rows, as the page sets its layout direction from the
    // translator.
    for (const char *language : {"en", "ar"}) {
        for (const auto &row : rows) {
            SCOPED_TRACE(row.status + " " + language);
            WhatsappHarness h;
            h.answer(QStringLiteral("GET /whatsapp/status"), row.status);
            h.open(true, QString::fromLatin1(language));
            EXPECT_TRUE(h.shows(row.shown));
            // Checked both ways, so a pause card on a gateway that is not configured fails as
            // well.
            EXPECT_EQ(h.shows("whatsapp-pause"), row.pauseCard);
            // The code stands whole on its 240 box; a linked account says so on its own block,
            // its log-out an outlined danger button.
            if (auto *qr = h.page->findChild<QWidget *>(QStringLiteral("whatsapp-qr"))) {
                EXPECT_EQ(qr->size(), QSize(240, 240));
            }
            if (auto *unlink
                = h.page->findChild<kit::DashButton *>(QStringLiteral("whatsapp-unlink"))) {
                EXPECT_EQ(unlink->variant(), kit::DashButtonVariant::OutlineDanger);
                EXPECT_TRUE(h.shows("whatsapp-linked"));
            }
        }
    }
}

TEST(WhatsappPageTest, ARefusedPauseLeavesTheSwitch)
{
    WhatsappHarness h;
    h.answer(QStringLiteral("GET /whatsapp/status"), statusJson(true, true, true, false, {}));
    // The service refuses with a 400 while the status answer keeps saying "paused": false.
    h.routes[QStringLiteral("POST /whatsapp/pause")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(R"({"error":"Bad request: gateway busy"})", 400);
    };
    h.open(true);
    auto *toggle = h.page->findChild<kit::DashSwitch *>(QStringLiteral("whatsapp-pause-switch"));
    ASSERT_TRUE(toggle);
    // The switch stands off, so this turns it on and the page asks for Pause.
    toggle->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/whatsapp/pause")).size(), 1u);
    // Found again because the page rebuilt its cards around the action and deleted the switch held
    // before.
    toggle = h.page->findChild<kit::DashSwitch *>(QStringLiteral("whatsapp-pause-switch"));
    ASSERT_TRUE(toggle);
    // The rebuilt switch takes its value from the status, not from the press, so it stands off
    // again.
    EXPECT_FALSE(toggle->value());
    // A poll while nothing loads reads the status again.
    const std::size_t reads
        = h.sent(QStringLiteral("GET"), QStringLiteral("/whatsapp/status")).size();
    h.page->poll();
    settle();
    // More reads, not exactly one more: the page's own timer runs for the operator and may add a
    // read.
    EXPECT_GT(h.sent(QStringLiteral("GET"), QStringLiteral("/whatsapp/status")).size(), reads);
}

// A poll that failed kept the gateway's status on the cards unmarked: a line over them says it is
// kept from an earlier answer, with the time and Retry, in either language, after a 500 or a 403.
TEST(WhatsappPageTest, AStatusKeptFromAnEarlierAnswerAfterAFailedPollIsMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        WhatsappHarness h;
        // Zero lets the service answer; any other value is the status code it throws. It starts at
        // zero so that the page first gets a status to keep.
        int failing = 0;
        h.routes[QStringLiteral("GET /whatsapp/status")]
            = [&failing](const api::ApiRequest &) -> api::ApiResponse {
            if (failing)
                throw api::ApiException(failing, std::nullopt, QStringLiteral("down"), {});
            return state::testing::jsonAnswer(statusJson(true, true, true, false, {}));
        };
        h.open(true, QString::fromLatin1(language));
        ASSERT_TRUE(h.shows("whatsapp-unlink"));
        // The hooks through which the shared check drives this page: how to make the service fail,
        // how to read again, what must stay shown and how many requests went out.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        // The parameter hides the loop's status, so the code set here is the one the check passes
        // in.
        read.failWith = [&failing](int status) { failing = status; };
        read.readAgain = [&h] { h.page->poll(); };
        // The linked card stays and no error takes its place, since the page draws its error state
        // only when it holds no status at all.
        read.expectShown = [&h] {
            EXPECT_TRUE(h.shows("whatsapp-unlink"));
            EXPECT_FALSE(h.shows("whatsapp-error"));
        };
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/whatsapp/status")).size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// Back from the background, the status is read again once the app was away 30 s or more.
TEST(WhatsappPageTest, ShownAgainAfterThirtySecondsAwayReadsTheStatus)
{
    // The two sides of the limit: 29 seconds is too short, and 30 counts already.
    const struct
    {
        int secondsAway;
        std::size_t reads;
    } rows[] = {{29, 0}, {30, 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.secondsAway);
        WhatsappHarness h;
        h.answer(QStringLiteral("GET /whatsapp/status"), statusJson(true, true, true, false, {}));
        h.open(true);
        // Opening the page has read the status, so the rows compare the difference and not the
        // total.
        const std::size_t before
            = h.sent(QStringLiteral("GET"), QStringLiteral("/whatsapp/status")).size();
        // The state changes are handed to the page directly and the fixture's clock is moved
        // between them, so nothing waits in real time.
        h.page->appStateChanged(Qt::ApplicationHidden);
        h.clock->advance(std::chrono::seconds(row.secondsAway));
        h.page->appStateChanged(Qt::ApplicationActive);
        settle();
        EXPECT_EQ(h.sent(QStringLiteral("GET"), QStringLiteral("/whatsapp/status")).size() - before,
                  row.reads);
    }
}

// Unlinking asks first: a cancel sends nothing, a confirmation logs the link out once.
TEST(WhatsappPageTest, UnlinkAsksFirstAndACancelSendsNothing)
{
    WhatsappHarness h;
    h.answer(QStringLiteral("GET /whatsapp/status"), statusJson(true, true, true, false, {}));
    h.answer(QStringLiteral("POST /whatsapp/logout"), statusJson(true, true, false, false, {}));
    h.open(true);
    // The cancel comes first: it leaves the account linked, so the second pass finds the same
    // button to press.
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed);
        auto *unlink = h.page->findChild<kit::DashButton *>(QStringLiteral("whatsapp-unlink"));
        ASSERT_TRUE(unlink);
        unlink->activate();
        settle();
        // Looked for from the window, not from the page. The second pass needs the cancelled
        // dialog to be gone by then, as findChild gives back a single match.
        auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
        ASSERT_TRUE(confirm);
        static_cast<kit::DashButton *>(confirmed ? confirm->confirmButton()
                                                 : confirm->cancelButton())
            ->activate();
        settle();
        // The count runs over both passes: 0 after the cancel, and 1 in all after the
        // confirmation.
        EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/whatsapp/logout")).size(),
                  confirmed ? 1u : 0u);
    }
}

} // namespace
} // namespace velto::settings
