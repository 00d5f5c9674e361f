/*
 * Checks how the session gateway makes a session from the core's snapshot and the profile the
 * service answers, and how the core's errors become ApiException. A restore takes the stored
 * snapshot, or else the one in memory, and then sends for the profile to enrich it; if the profile
 * is refused, malformed or too late, the snapshot's own values stay. The two fakes are scripted
 * through public fields that a test sets before it calls the gateway.
 */
#include "velto_dashboard/real/session.h"

#include "state/offline/state.h"

#include <QCoroTask>

#include "platform/testing/run_task.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::app;

namespace {

// The name and currency differ on purpose from those in the profile answer: "Mona" and EGP here,
// "Mona Ali" and USD there. A test can thus tell which of the two a value came from.
velto::bridge_client::SessionSnapshot snapshot(const QString &user)
{
    velto::bridge_client::SessionSnapshot s;
    s.userId = user;
    s.displayName = "Mona";
    s.role = "org_admin";
    s.orgId = QStringLiteral("o1");
    s.currencyCode = "EGP";
    return s;
}

class FakeSessionCore : public SessionCore
{
public:
    // Both snapshots are empty at first, which stands for nobody being signed in.
    std::optional<velto::bridge_client::SessionSnapshot> stored;
    std::optional<velto::bridge_client::SessionSnapshot> memory;
    std::exception_ptr signInFailure;
    // One entry for each call, organisation first and branch second.
    std::vector<std::pair<std::optional<QString>, std::optional<QString>>> scopes;

    std::optional<velto::bridge_client::SessionSnapshot> restoreSessionCached() override
    {
        return stored;
    }
    std::optional<velto::bridge_client::SessionSnapshot> currentSession() override
    {
        return memory;
    }
    QCoro::Task<velto::bridge_client::SessionSnapshot> dashboardSignIn(QString, QString) override
    {
        // Thrown inside a coroutine, so the failure is kept in the task and reaches the caller
        // when it is awaited.
        if (signInFailure)
            std::rethrow_exception(signInFailure);
        co_return snapshot("u9");
    }
    QCoro::Task<void> logout() override { co_return; }
    void setActiveScope(const std::optional<QString> &org,
                        const std::optional<QString> &branch) override
    {
        scopes.emplace_back(org, branch);
    }
    // Marks a looked-up text with its key, so a test can tell a translated message from one passed
    // through.
    QString tr(const QString &key) override { return "tr:" + key; }
};

// A transport whose /auth/me answer the test controls; it may never answer.
class MeTransport : public velto::api::ApiTransport
{
public:
    enum class Mode { answer, withoutId, refuse, never } mode = Mode::answer;
    int sends = 0;
    QCoro::Task<velto::api::ApiResponse> send(velto::api::ApiRequest) override
    {
        // Counted before the mode is looked at, so refused and unanswered requests count too.
        ++sends;
        if (mode == Mode::refuse)
            throw velto::api::ApiException(500, std::nullopt, "down");
        if (mode == Mode::never) {
            // An awaitable that is never ready and drops the handle it is given, so nothing
            // resumes this coroutine. A caller gets on only by giving up on its own.
            struct Never
            {
                bool await_ready() const noexcept { return false; }
                void await_suspend(std::coroutine_handle<>) const noexcept {}
                void await_resume() const noexcept {}
            };
            co_await Never{};
        }
        velto::api::ApiResponse r;
        r.status = 200;
        r.headers.insert("content-type", "application/json");
        // The trailing comma belongs to the piece, so the user object stays valid JSON when the id
        // is left out: what is refused is the missing id, not the syntax.
        const QByteArray id = mode == Mode::withoutId ? "" : R"("id":"u1",)";
        r.body
            = R"({"currency_code":"USD","tax_policy":{"service_charge_rate":0,"service_charge_taxable":false,)"
              R"("tax_inclusive":false,"tax_rate":0.14},"tax_rate":0.14,"user":{)"
              + id
              + R"("name":"Mona Ali","role":"org_admin","email":"m@x","is_active":true,"org_id":"o1"}})";
        co_return r;
    }
    velto::api::ApiStream stream(velto::api::ApiRequest) override { return {}; }
};

TEST(CoreSessionGateway, PrefersTheStoredSessionAndEnrichesIt)
{
    auto core = std::make_shared<FakeSessionCore>();
    auto transport = std::make_shared<MeTransport>();
    CoreSessionGateway gateway(core, transport);
    // Without a snapshot there is no session, and the next check shows that the service is not
    // even asked.
    EXPECT_FALSE(velto::platform::testing::runTask(gateway.restore()));
    EXPECT_EQ(transport->sends, 0);
    // The profile is that of u1, the stored user, and not of u2 in memory.
    core->stored = snapshot("u1");
    core->memory = snapshot("u2");
    auto info = velto::platform::testing::runTask(gateway.restore());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->user.name, "Mona Ali");
    EXPECT_EQ(info->user.email, QStringLiteral("m@x"));
    EXPECT_EQ(info->currencyCode, "USD");
    // The token stays in the core.
    EXPECT_FALSE(info->token);
    // The same gateway now gets a 500 for the profile, and the name falls back from "Mona Ali" to
    // the snapshot's "Mona".
    transport->mode = MeTransport::Mode::refuse;
    info = velto::platform::testing::runTask(gateway.restore());
    EXPECT_EQ(info->user.name, "Mona");
    EXPECT_FALSE(info->token);
}

// The profile was read by hand, so a user without an id became the user "null" and the session
// was dropped; the service client's model refuses such an answer and the snapshot stays.
TEST(CoreSessionGateway, AProfileTheModelRefusesKeepsTheSnapshot)
{
    auto core = std::make_shared<FakeSessionCore>();
    core->stored = snapshot("u1");
    auto transport = std::make_shared<MeTransport>();
    transport->mode = MeTransport::Mode::withoutId;
    CoreSessionGateway gateway(core, transport);
    const auto info = velto::platform::testing::runTask(gateway.restore());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->user.id, "u1");
    EXPECT_EQ(info->user.name, "Mona");
}

TEST(CoreSessionGateway, ProfileTimeoutKeepsTheSnapshot)
{
    auto core = std::make_shared<FakeSessionCore>();
    // Only the memory snapshot is set, so this also covers the step from an empty store to the
    // session in memory.
    core->memory = snapshot("u2");
    auto transport = std::make_shared<MeTransport>();
    transport->mode = MeTransport::Mode::never;
    // The wait for the profile is cut to one millisecond. The transport never answers, so this
    // limit alone lets the restore end.
    CoreSessionGateway gateway(core, transport, std::chrono::milliseconds(1));
    auto info = velto::platform::testing::runTask(gateway.restore());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->user.id, "u2");
    // EGP is the snapshot's currency; USD would have come from the profile.
    EXPECT_EQ(info->currencyCode, "EGP");
}

TEST(CoreSessionGateway, ScopeGoesOrganisationFirst)
{
    auto core = std::make_shared<FakeSessionCore>();
    CoreSessionGateway gateway(core, std::make_shared<MeTransport>());
    // Two different values, so that swapped arguments would show.
    velto::platform::testing::runTask(gateway.applyScope(QStringLiteral("O"), QStringLiteral("B")));
    ASSERT_EQ(core->scopes.size(), 1u);
    EXPECT_EQ(core->scopes[0].first, QStringLiteral("O"));
    EXPECT_EQ(core->scopes[0].second, QStringLiteral("B"));
}

TEST(ApiExceptionOfCore, MapsEveryVariant)
{
    FakeSessionCore core;
    struct Case
    {
        velto::bridge_client::VeltoError error;
        int status;
        std::optional<QString> code;
        QString message;
    };
    // Errors without an HTTP status of their own get 0. A validation message joins the field, its
    // underscores turned into spaces, with the detail: "unit_price" and "D" give "unit price D",
    // and a blank field leaves "D". For a server error an empty code becomes no code, and a blank
    // message is replaced by the generic text.
    const Case cases[] = {
        {velto::bridge_client::VeltoError::unauthenticated("bad"), 401, std::nullopt, "bad"},
        {velto::bridge_client::VeltoError::forbidden("r", "a"), 403, std::nullopt,
         "tr:err.not_allowed"},
        {velto::bridge_client::VeltoError::validation("unit_price", "D"), 422,
         QStringLiteral("validation"), "unit price D"},
        {velto::bridge_client::VeltoError::validation(" ", "D"), 422, QStringLiteral("validation"),
         "D"},
        {velto::bridge_client::VeltoError::server(503, "", "x"), 503, std::nullopt, "x"},
        {velto::bridge_client::VeltoError::server(500, "C", " "), 500, QStringLiteral("C"),
         "tr:err.generic"},
        {velto::bridge_client::VeltoError::offline("o"), 0, std::nullopt,
         "tr:err.offline_no_setup"},
        {velto::bridge_client::VeltoError::transient("t"), 0, std::nullopt, "tr:err.network"},
        {velto::bridge_client::VeltoError::internal(""), 0, std::nullopt, "tr:err.generic"},
    };
    for (const auto &c : cases) {
        auto e = apiExceptionOfCore(core, std::make_exception_ptr(c.error));
        // The error's text is added to each check, since a loop would not otherwise show which
        // case failed.
        EXPECT_EQ(e.status(), c.status) << c.error.text().toStdString();
        EXPECT_EQ(e.code(), c.code) << c.error.text().toStdString();
        EXPECT_EQ(e.message(), c.message) << c.error.text().toStdString();
        EXPECT_FALSE(e.details());
    }
}

// An untrusted certificate at sign-in read "You're offline and this teller hasn't been set up for
// offline sign-in yet", and an answer the core could not read showed the decoder's words. The
// first is a certificate fault naming the host (never offline); the second the app's own code,
// its detail left to the log.
TEST(ApiExceptionOfCore, ACertificateFaultNamesItsHostAndAnUnreadableAnswerIsADecodeFailure)
{
    FakeSessionCore core;
    // The host and the reason are taken out of the message: "pos.example" goes into the details as
    // a variable for the shown text, and "expired" picks the code.
    const auto refused = apiExceptionOfCore(
        core, std::make_exception_ptr(velto::bridge_client::VeltoError::transient(
                  QStringLiteral("certificate refused: pos.example: expired: cannot trust the "
                                 "certificate of pos.example: certificate has expired"))));
    EXPECT_EQ(refused.status(), 0);
    EXPECT_EQ(refused.code(), QStringLiteral("certificate_expired"));
    ASSERT_TRUE(refused.details());
    EXPECT_EQ(boost::json::serialize(*refused.details()), R"({"vars":{"host":"pos.example"}})");
    // The status is 0, as it is for a lost connection, so the offline check has to tell the two
    // apart.
    EXPECT_FALSE(velto::state::isOfflineError(std::make_exception_ptr(refused)));
    // The "decode:" at the start of an internal error is what gives it a code; the empty internal
    // error in the table above has none.
    const auto unreadable = apiExceptionOfCore(
        core, std::make_exception_ptr(velto::bridge_client::VeltoError::internal(
                  QStringLiteral("decode: invalid UUID in `id`"))));
    EXPECT_EQ(unreadable.code(), QStringLiteral("decode"));
}

TEST(CoreSessionGateway, SignInFailureBecomesApiException)
{
    auto core = std::make_shared<FakeSessionCore>();
    core->signInFailure = std::make_exception_ptr(
        velto::bridge_client::VeltoError::unauthenticated("wrong password"));
    CoreSessionGateway gateway(core, std::make_shared<MeTransport>());
    try {
        velto::platform::testing::runTask(gateway.signIn("a@b", "x", std::nullopt));
        // Reached only if the sign-in throws nothing, which would otherwise pass unnoticed.
        FAIL();
    } catch (const velto::api::ApiException &e) {
        // The gateway's caller sees the mapped error, with the same 401 as in the table, and not
        // the core's own type.
        EXPECT_EQ(e.status(), 401);
        EXPECT_EQ(e.message(), "wrong password");
    }
}

} // namespace
