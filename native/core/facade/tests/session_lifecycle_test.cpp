// Sign-out, reconnect and the branch list against the loopback service.
#include "core/facade/logout.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "base/testing/loopback_server.h"
#include "core/testing/run_task.h"

using namespace velto::core;
using velto::base::testing::Gate;
using velto::base::testing::LoopbackServer;
using velto::core::testing::run;

namespace {

// Builds a signed-in state without a network call. Passing false for permissions_loaded gives the
// session that reconnect still has to complete.
SessionState lifecycle_session(bool permissions_loaded)
{
    SessionState state;
    state.snapshot.user_id = "u1";
    state.snapshot.org_id = "o1";
    state.snapshot.online = true;
    state.snapshot.permissions_loaded = permissions_loaded;
    state.token = "tok";
    return state;
}

// Gives each test its own loopback service, store and core. Handlers copy what they receive into
// fields and answer from other fields, so a test sets the answer first, makes the call, then
// checks what arrived.
class Lifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &s = server.server();
        // Answers 503 on purpose: reconnect must count even an error answer as a reachable
        // service.
        s.Get("/health", [this](const httplib::Request &req, httplib::Response &res) {
            ++health;
            health_had_token = req.has_header("Authorization");
            res.status = 503;
            res.set_header("Date", date_header);
            // The service's own error body: its Date counts for the clock.
            res.set_content(R"({"error":"down for maintenance"})", "application/json");
        });
        // Echoes the staff header back as the body, so a test can see which credential the client
        // really sent. Without the header the body is empty.
        s.Get("/whoami", [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(req.get_header_value("X-Staff-Device"), "text/plain");
        });
        s.Get("/auth/permissions", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(
                R"({"permissions":[{"resource":"orders","action":"delete","granted":true}]})",
                "application/json");
        });
        // Notes the branch asked for, with a marker that tells a missing parameter from an empty
        // one.
        s.Get("/authz/me", [this](const httplib::Request &req, httplib::Response &res) {
            me_branch = req.has_param("branch_id") ? req.get_param_value("branch_id") : "<none>";
            res.set_content(
                R"({"capabilities":["orders.read"],"ask_manager":[],"limits":{},"owner":false,)"
                R"("epoch":0,"platform":false,"role_kinds":[],"spec_version":1,)"
                R"("user_id":"7d3a1c2e-0000-4000-8000-00000000000a"})",
                "application/json");
        });
        s.Get("/branches", [this](const httplib::Request &req, httplib::Response &res) {
            // Accepts org_id as the sole parameter; with a different number of parameters the
            // marker is stored and the comparison with "o1" fails.
            branch_query = req.params.size() == 1 ? req.get_param_value("org_id") : "<other>";
            if (stall)
                gate.wait();
            res.set_content(branches_body, branches_type);
        });
        store = *ledger::open_store("");
        core = std::make_shared<Core>(store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
    }
    // Runs before the members are destroyed, so a handler still waiting at the gate can finish and
    // the server's threads can end.
    ~Lifecycle() override { gate.open(); }

    // What the handlers read and write comes before the server, so the server's threads stop
    // before any of it is destroyed; the gate too, so a stalled handler is released first.
    Gate gate;
    std::atomic<int> health{0};
    bool health_had_token = true;
    std::string date_header = "Tue, 15 Dec 2026 18:01:13 GMT";
    std::string me_branch;
    std::string branch_query;
    // Set by the test and read on a server thread, hence atomic.
    std::atomic<bool> stall{false};
    std::string branches_body = "[]";
    std::string branches_type = "application/json";
    LoopbackServer server;
    std::shared_ptr<Store> store;
    std::shared_ptr<Core> core;
};

// Fills the token, its expiry, the staff device, the cart and the open shift, proves that the
// header is sent, then signs out and checks each of them.
TEST_F(Lifecycle, SignOutClearsTokenSecretsAndStaffHeader)
{
    // Signed out already: every step still runs and the call succeeds.
    EXPECT_TRUE(facade::logout(*core, false));
    core->apply_login(lifecycle_session(true));
    core->save_staff_device("staff-1");
    ASSERT_TRUE(core->net().replace_staff_device(std::string("staff-1")));
    core->net().store_token_expiry(std::string("2999-01-01T00:00:00Z"));
    ASSERT_TRUE(store->kv_put("cart:context", "table:7"));
    ASSERT_TRUE(store->kv_put("current_shift", R"({"id":"till-1","teller_id":"u1"})"));
    EXPECT_EQ(run(core->net().send(RawRequest{"GET", "/whoami", {}, {}, {}}))->body,
              (std::vector<uint8_t>{'s', 't', 'a', 'f', 'f', '-', '1'}));

    ASSERT_TRUE(facade::logout(*core, false));
    EXPECT_FALSE(core->is_authenticated());
    EXPECT_FALSE(core->net().token());
    EXPECT_FALSE(core->net().token_expiry());
    EXPECT_FALSE(*store->blob_get("session:blob"));
    EXPECT_FALSE(*store->blob_get("staff:device"));
    // The expiry is left as empty text, while the cart and shift keys below hold no value at all.
    EXPECT_EQ(*store->kv_get("staff:token_expires_at"), "");
    EXPECT_FALSE(*store->kv_get("cart:context"));
    EXPECT_FALSE(*store->kv_get("current_shift"));
    // The till of the open shift outlives the sign-out: its id "till-1" is kept under a key ending
    // in the user's id, although current_shift itself is gone.
    EXPECT_EQ(*store->kv_get("device_till:u1"), "till-1");
    // The clients were rebuilt without the staff credential.
    EXPECT_TRUE(run(core->net().send(RawRequest{"GET", "/whoami", {}, {}, {}}))->body.empty());
}

TEST_F(Lifecycle, ReconnectCountsAnyAnswerAsOnlineAndStoresTheClampedSkew)
{
    core->apply_login(lifecycle_session(true));
    // Three days ahead of the local clock.
    const std::time_t ahead = std::time(nullptr) + 3 * 86400;
    char text[64];
    // Writes the date in the form of an HTTP Date header, in GMT, which is what the health handler
    // sends back.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&ahead));
    date_header = text;
    // A jump of days waits for a second answer saying the same.
    EXPECT_TRUE(run(core->reconnect()));
    // After one answer the skew is still 0, although the service was already counted as online.
    EXPECT_EQ(core->net().clock().skew_seconds(), 0);
    EXPECT_TRUE(run(core->reconnect()));
    EXPECT_FALSE(health_had_token);
    // Three days are 259,200 seconds; the skew is cut to two days, 2 * 86,400 = 172,800, and the
    // same number is stored as text.
    EXPECT_EQ(core->net().clock().skew_seconds(), 172'800);
    EXPECT_EQ(*store->kv_get("clock_skew_secs"), "172800");
    EXPECT_TRUE(core->current_session()->online);
}

// Starts from a session with a token but no permissions. Reconnect fetches both the permissions
// and the capabilities, the latter for the session's branch.
TEST_F(Lifecycle, ReconnectCompletesPermissionsOfARestoredSession)
{
    auto state = lifecycle_session(false);
    state.snapshot.branch_id = "b7";
    core->apply_login(state);
    EXPECT_TRUE(run(core->reconnect()));
    const auto session = core->session_state();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->snapshot.permissions_loaded);
    EXPECT_TRUE(core->has_permission("orders", "delete"));
    ASSERT_TRUE(session->authz);
    EXPECT_EQ(me_branch, "b7");
    // Reads the saved session back from its text, which shows that the completed permissions were
    // stored and not just held in memory.
    EXPECT_TRUE(session_state_from_json(*core->load_session_text())->snapshot.permissions_loaded);
    // Signed out with the service reachable: online, and nothing to complete.
    ASSERT_TRUE(facade::logout(*core, false));
    EXPECT_TRUE(run(core->reconnect()));
}

// Uses no fixture, since nothing should answer at this address. A single failed probe is
// tolerated, so a short dropout does not turn the session offline.
TEST(LifecycleOffline, TwoFailedProbesInARowAnswerOffline)
{
    auto store = *ledger::open_store("");
    auto core = std::make_shared<Core>(store,
                                       CoreConfig{"http://127.0.0.1:9", "prod", "", "en", "0.7.0"});
    core->apply_login(lifecycle_session(true));
    EXPECT_TRUE(run(core->reconnect()));  // the first failure keeps the flag
    EXPECT_FALSE(run(core->reconnect())); // the second clears it
    EXPECT_FALSE(core->current_session()->online);
    ASSERT_TRUE(facade::logout(*core, false));
    EXPECT_FALSE(run(core->reconnect())); // signed out and unreachable
}

// Goes through the list's outcomes in order: no session, a session without an organisation, a good
// list, a list with one bad row, and a wrong content type. Later steps reuse the login and the
// body set by earlier ones.
TEST_F(Lifecycle, BranchListKeepsActiveBranchesOfTheSessionsOrganisation)
{
    auto listing = run(core->list_branches());
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().kind(), CoreError::Kind::auth);
    auto state = lifecycle_session(true);
    state.snapshot.org_id.reset();
    core->apply_login(state);
    listing = run(core->list_branches());
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().message(), "session has no org");

    core->apply_login(lifecycle_session(true));
    // A scope naming another organisation is set so that the query check can tell which of the two
    // was used.
    core->set_active_scope({std::string("other-org"), std::nullopt});
    // The members every branch must carry besides the ones each row sets.
    const std::string rest
        = R"("created_at":"2025-01-01 00:00:00 UTC","kind":"branch","old_bill_hours":3,)"
          R"("org_id":"ab8a1c2e-0000-4000-8000-0000000000a0","timezone":"Africa/Cairo",)"
          R"("updated_at":"2025-01-02T00:00:00+02:00")";
    // Three rows with one trait each: the first id is in capitals and must come back in lower
    // case, the second branch is inactive and must be dropped, and the third has an empty logo
    // address that must read as no value.
    branches_body
        = R"([{"id":"AB8A1C2E-0000-4000-8000-0000000000B1","name":"Nile","is_active":true,"org_logo_url":"https://l/x.png",)"
          + rest
          + R"(},{"id":"ab8a1c2e-0000-4000-8000-0000000000b2","name":"Closed","is_active":false,)"
          + rest
          + R"(},{"id":"ab8a1c2e-0000-4000-8000-0000000000b3","name":"Delta","is_active":true,"org_logo_url":"",)"
          + rest + "}]";
    listing = run(core->list_branches());
    ASSERT_TRUE(listing) << listing.error().display();
    EXPECT_EQ(branch_query, "o1"); // the session's organisation, never the scope's
    EXPECT_EQ(*listing, (std::vector<BranchRow>{{"ab8a1c2e-0000-4000-8000-0000000000b1", "Nile",
                                                 true, std::string("https://l/x.png")},
                                                {"ab8a1c2e-0000-4000-8000-0000000000b3", "Delta",
                                                 true, std::nullopt}}));

    // One branch that does not read fails the whole list.
    branches_body
        = R"([{"id":"ab8a1c2e-0000-4000-8000-0000000000b3","name":"Delta","is_active":true,)" + rest
          + R"(},{"id":"ab8a1c2e-0000-4000-8000-0000000000b4","name":"New","is_active":true}])";
    listing = run(core->list_branches());
    ASSERT_FALSE(listing);
    // A search from position 0 that returns 0 means the message begins with this text; whatever
    // follows it is left open.
    EXPECT_EQ(listing.error().message().rfind("decode: missing field `created_at`", 0), 0u)
        << listing.error().message();

    // The body still holds the row that does not read, yet the error speaks of the content type,
    // so the type is checked before the body is decoded.
    branches_type = "text/plain";
    listing = run(core->list_branches());
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().message(), "decode: Received `text/plain` content type response that "
                                         "cannot be converted to `Vec<models::Branch>`");
}

// The handler waits at the gate and sends nothing, so the call must end by its own time limit. The
// bound of seven seconds leaves two for a slow machine, and the fixture's destructor then releases
// the handler.
TEST_F(Lifecycle, BranchListGivesUpAfterFiveSeconds)
{
    core->apply_login(lifecycle_session(true));
    stall = true;
    const auto started = std::chrono::steady_clock::now();
    auto listing = run(core->list_branches());
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error().kind(), CoreError::Kind::offline);
    EXPECT_EQ(listing.error().message(), "the server did not answer in time");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(7));
}

} // namespace
