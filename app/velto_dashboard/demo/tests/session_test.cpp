/*
 * The tests run the gateway's coroutines to completion with runTask against a real mock server and
 * in-memory preferences, then check the returned session together with the state left in both. The
 * realtime test needs no gateway, because it calls demoFrameOf directly on sample texts.
 */
#include "velto_dashboard/demo/session.h"

#include "mock/demo.h"
#include "mock/seed_ids.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"

#include <gtest/gtest.h>

namespace velto::app {
namespace {

using velto::state::testing::runTask;

struct DemoFixture
{
    // The server starts as Owner, a persona no sign-in here asks for, so a changed persona can
    // only come from the gateway.
    std::shared_ptr<mock::MockServer> server = std::make_shared<mock::MockServer>(
        std::make_shared<mock::MockContext>(), mock::Persona::Owner);
    std::shared_ptr<velto::state::testing::MemoryPreferences> preferences
        = std::make_shared<velto::state::testing::MemoryPreferences>();
    // Members are initialized in declaration order, so the gateway must stay below the two
    // pointers it is built from.
    DemoSessionGateway gateway{server, preferences};
};

TEST(DemoSessionTest, SignsInAsThePersonaNamedByItsEmailOrKey)
{
    struct Row
    {
        const char *login;
        mock::Persona persona;
    };
    // The second row shows that surrounding spaces and letter case do not matter in an e-mail; the
    // last two sign in by key.
    const Row rows[] = {{"karim@oakrun.test", mock::Persona::Manager},
                        {"  KARIM@Oakrun.test ", mock::Persona::Manager},
                        {"voider", mock::Persona::Voider},
                        {"platform", mock::Persona::Platform}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.login);
        // A fresh fixture for each row matters because the first two expect the same persona: a
        // shared server would already hold Manager when the second row runs.
        DemoFixture f;
        const state::SessionInfo info
            = runTask(f.gateway.signIn(QString::fromUtf8(row.login), QString(), std::nullopt));
        EXPECT_EQ(f.server->persona(), row.persona);
        EXPECT_EQ(info.user.id, mock::personaUserId(row.persona));
        // at() throws when the key is absent, so a sign-in that stored nothing fails here too.
        EXPECT_EQ(f.preferences->values.at(QString::fromLatin1(kDemoPersonaKey)),
                  mock::personaName(row.persona));
    }

    DemoFixture f;
    const state::SessionInfo manager
        = runTask(f.gateway.signIn(QStringLiteral("karim@oakrun.test"), {}, std::nullopt));
    EXPECT_EQ(manager.user.role, "branch_manager");
    EXPECT_EQ(manager.user.orgId, mock::SeedIds::oakrunOrg());
    EXPECT_EQ(manager.user.branchId, mock::SeedIds::zamalek());
    // sessionOf sets no token, so a demo session carries none.
    EXPECT_EQ(manager.token, std::nullopt);
    const state::SessionInfo platform = DemoSessionGateway::sessionOf(mock::Persona::Platform);
    EXPECT_TRUE(platform.isPlatform());
    EXPECT_EQ(platform.user.orgId, std::nullopt);
}

TEST(DemoSessionTest, UnknownLoginIsRefusedAndNothingChanges)
{
    DemoFixture f;
    try {
        (void)runTask(f.gateway.signIn(QStringLiteral("someone@else.test"), QStringLiteral("x"),
                                       std::nullopt));
        // Reached only when signIn did not throw; without it the checks in the catch block would
        // be skipped silently.
        FAIL() << "an unknown e-mail signed in";
    } catch (const api::ApiException &e) {
        EXPECT_EQ(e.status(), 401);
        EXPECT_EQ(e.code(), "invalid_credentials");
    }
    EXPECT_EQ(f.server->persona(), mock::Persona::Owner);
    EXPECT_TRUE(f.preferences->values.empty());
}

TEST(DemoSessionTest, RestoreFollowsTheRememberedPersonaUntilSignOut)
{
    DemoFixture f;
    EXPECT_EQ(runTask(f.gateway.restore()), std::nullopt);
    (void)runTask(f.gateway.signIn(QStringLiteral("noOrders"), {}, std::nullopt));
    // Signing in already set NoOrders on the server. Moving it back to Owner proves that restore
    // sets the persona itself.
    f.server->setPersona(mock::Persona::Owner);
    const auto restored = runTask(f.gateway.restore());
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->user.id, mock::personaUserId(mock::Persona::NoOrders));
    EXPECT_EQ(f.server->persona(), mock::Persona::NoOrders);
    runTask(f.gateway.signOut());
    EXPECT_EQ(runTask(f.gateway.restore()), std::nullopt);
    // A stored name that is no persona restores nothing.
    f.preferences->values[QString::fromLatin1(kDemoPersonaKey)] = QStringLiteral("ghost");
    EXPECT_EQ(runTask(f.gateway.restore()), std::nullopt);
}

TEST(DemoSessionTest, PersonaListForTheSignInPage)
{
    const auto personas = mock::demoPersonas();
    // An assertion rather than an expectation, since the fixed indexes below, up to 5, rely on the
    // size.
    ASSERT_EQ(personas.size(), 7U);
    EXPECT_EQ(personas[0].login, "layla@oakrun.test");
    EXPECT_EQ(personas[5].login, "voider"); // no e-mail: signs in by its key
    // Each listed login must lead back to its own entry's persona, so two personas cannot share
    // one.
    for (const auto &entry : personas)
        EXPECT_EQ(mock::demoPersonaForLogin(entry.login), entry.persona);
    EXPECT_EQ(personas[1].branchName, "Zamalek");
}

TEST(DemoRealtimeTest, FramesOfTheMockStream)
{
    const state::RealtimeFrame frame = demoFrameOf(QStringLiteral(
        R"({"event":"branch.settings_changed","data":{"branch_id":"b","old_bill_hours":3}})"));
    // The data is compared as text, so the check also relies on compact output and on members
    // keeping their order.
    EXPECT_EQ(frame.event, "branch.settings_changed");
    EXPECT_EQ(frame.data, R"({"branch_id":"b","old_bill_hours":3})");
    EXPECT_EQ(demoFrameOf(QStringLiteral("plain")).data, "plain");
}

} // namespace
} // namespace velto::app
