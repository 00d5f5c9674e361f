// The WhatsApp gateway against the demo service: linked at first, pairing only once logged out,
// pausing stamped by the mock clock, an unreachable gateway, and nobody but the platform.
#include "mock/settings/register.h"
#include "mock/settings/whatsapp_mock.h"

#include "mock/admin/register.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock::settings {
namespace whatsapp_tests {

namespace json = boost::json;

// Drives the gateway's four operations through whole requests, each test on a server of its own.
// The server is reachable from the tests because they also change the persona and write to the
// table directly.
struct GatewayService
{
    GatewayService()
        : server(std::make_shared<MockServer>(std::make_shared<MockContext>(
            MockClock(), std::nullopt, selling::testing::sharedTestSeed())))
    {
        registerMockAreas(*server, {admin::adminDemo(), settingsDemo()});
        // The gateway's handlers begin by requiring the platform persona, so any other would get a
        // refusal before the behaviour under test.
        server->setPersona(Persona::Platform);
    }
    // Gives back the answer whatever its status, for the refusals; the body is left unset when
    // none is passed.
    [[nodiscard]] MockResponse send(const char *method, const char *path,
                                    std::optional<json::value> body = std::nullopt) const
    {
        api::ApiRequest request;
        request.method = QString::fromLatin1(method);
        request.path = QString::fromLatin1(path);
        if (body)
            request.body = std::move(*body);
        return platform::testing::runTask(server->respond(std::move(request)));
    }
    // Works for the POST operations too, since a successful pair or logout answers with the same
    // status body as a read.
    [[nodiscard]] json::value status(const char *method = "GET",
                                     const char *path = "/whatsapp/status") const
    {
        const MockResponse response = send(method, path);
        EXPECT_EQ(response.status, 200);
        return json::parse(
            std::string_view(response.body.constData(), std::size_t(response.body.size())));
    }
    std::shared_ptr<MockServer> server;
};

// Walks from the seeded, linked state through logout to a waiting QR code.
TEST(WhatsappMockTest, PairingOnlyOnceLoggedOut)
{
    GatewayService gateway;
    const json::value first = gateway.status();
    EXPECT_EQ(first.at("logged_in"), true);
    EXPECT_EQ(first.at("connected"), true);
    EXPECT_EQ(first.at("has_qr"), false);
    EXPECT_TRUE(first.at("qr_image").is_null());
    // Pairing while logged in writes nothing, so the whole answer equals the first one.
    EXPECT_EQ(gateway.status("POST", "/whatsapp/pair"), first);
    (void)gateway.status("POST", "/whatsapp/logout");
    // After the logout, pairing turns the code and the connection on, but logged_in stays false:
    // no phone has scanned anything.
    const json::value waiting = gateway.status("POST", "/whatsapp/pair");
    EXPECT_EQ(waiting.at("has_qr"), true);
    EXPECT_EQ(waiting.at("connected"), true);
    EXPECT_EQ(waiting.at("logged_in"), false);
    // Checks the form of the image and not its bytes, so the test does not depend on how the code
    // is drawn.
    EXPECT_TRUE(std::string_view(waiting.at("qr_image").as_string()).starts_with("data:image/png"));
}

TEST(WhatsappMockTest, PausingIsStampedAndResumingClearsIt)
{
    GatewayService gateway;
    const MockResponse paused
        = gateway.send("POST", "/whatsapp/pause", json::parse(R"({"paused":true})"));
    ASSERT_EQ(paused.status, 200);
    const json::value body
        = json::parse(std::string_view(paused.body.constData(), std::size_t(paused.body.size())));
    EXPECT_EQ(body.at("paused"), true);
    // The expected stamp is read from the same mock clock after the request, so the two match only
    // while that clock stands still between them.
    EXPECT_EQ(QString::fromStdString(std::string(body.at("paused_at").as_string())),
              gateway.server->context().db().nowIso());
    const MockResponse resumed
        = gateway.send("POST", "/whatsapp/pause", json::parse(R"({"paused":false})"));
    // Resuming writes null over the stamp instead of leaving the old time beside paused: false.
    EXPECT_TRUE(
        json::parse(std::string_view(resumed.body.constData(), std::size_t(resumed.body.size())))
            .at("paused_at")
            .is_null());
    // The text "yes" is not taken for a boolean.
    EXPECT_EQ(gateway.send("POST", "/whatsapp/pause", json::parse(R"({"paused":"yes"})")).status,
              400);
}

// Covers the two kinds of refusal: 503 when the gateway is down, 403 when the caller is not the
// platform.
TEST(WhatsappMockTest, AnUnreachableGatewayAndOtherPersonas)
{
    GatewayService gateway;
    (void)gateway.status();
    // No gateway operation changes reachable, so the test writes it into the row itself. The
    // status read just before makes sure that the row exists.
    gateway.server->context()
        .db()
        .table(QString::fromLatin1(kWhatsappTable))
        .update(QStringLiteral("default"), json::object{{"reachable", false}});
    // Reading still succeeds while the gateway is down. The row keeps connected and logged_in as
    // true, but the answer masks both.
    const json::value down = gateway.status();
    EXPECT_EQ(down.at("connected"), false);
    EXPECT_EQ(down.at("logged_in"), false);
    for (const char *path : {"/whatsapp/pair", "/whatsapp/logout"}) {
        const MockResponse refused = gateway.send("POST", path);
        // The path is added to the message because both turns of the loop share this line.
        EXPECT_EQ(refused.status, 503) << path;
        EXPECT_EQ(json::parse(
                      std::string_view(refused.body.constData(), std::size_t(refused.body.size())))
                      .at("error"),
                  "Service unavailable: WhatsApp gateway is unreachable");
    }
    // The persona is changed on the running server, so the next request is judged as the owner's.
    gateway.server->setPersona(Persona::Owner);
    EXPECT_EQ(gateway.send("GET", "/whatsapp/status").status, 403);
}

} // namespace whatsapp_tests
} // namespace velto::mock::settings
