/*
 * Runs a core against an HTTP server on a loopback port to check how a raw request copes with an
 * expired staff token. The server answers 401 to "Bearer stale", hands out the token "fresh" from
 * its refresh route and records what it receives. Each test puts the stale token in the core,
 * makes one GET /orders call, then compares the answer with the recorded headers and the refresh
 * count.
 */
#include "core/ledger/store_open.h"
#include "core/session/core.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "core/testing/run_task.h"

using namespace velto::core;
using velto::core::testing::run;

namespace {

class LoopbackService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.Post("/auth/staff/refresh",
                    [this](const httplib::Request &req, httplib::Response &res) {
                        ++refreshes;
                        refresh_had_auth = req.has_header("Authorization");
                        res.set_content(R"({"token":"fresh","expires_at":"2999-01-01T00:00:00Z"})",
                                        "application/json");
                    });
        server.Get("/orders", [this](const httplib::Request &req, httplib::Response &res) {
            seen_auth.push_back(req.get_header_value("Authorization"));
            if (req.get_header_value("Authorization") == "Bearer stale") {
                res.status = 401;
                res.set_content(R"({"code":"TOKEN_EXPIRED","message":"expired"})",
                                "application/json");
                return;
            }
            res.set_content("[]", "application/json");
        });
        // The port is picked before the core is made, because the core's base URL contains it.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        core = std::make_unique<Core>(*store, CoreConfig{"http://127.0.0.1:" + std::to_string(port),
                                                         "prod", "", "en", "0.7.0"});
    }
    void TearDown() override
    {
        // Stopping the server makes listen_after_bind return; without that the join would wait
        // forever.
        server.stop();
        thread.join();
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<int> refreshes{0};
    // Starts true, so the check for false passes only if the refresh handler ran and saw no
    // Authorization header.
    bool refresh_had_auth = true;
    std::vector<std::string> seen_auth;
    std::unique_ptr<Core> core;
};

TEST_F(LoopbackService, ExpiredTokenIsRefreshedBeforeTheRequest)
{
    core->net().replace_token(std::string("stale"));
    ASSERT_TRUE(core->net().replace_staff_device(std::string("device-1")));
    // This expiry lies in the past, so the refresh comes first and /orders sees only "Bearer
    // fresh".
    core->net().store_token_expiry(std::string("2000-01-01T00:00:00Z"));
    auto answer = run(api_raw_request(*core, RawRequest{"GET", "/orders", {}, {}, {}}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(refreshes.load(), 1);
    EXPECT_FALSE(refresh_had_auth);
    EXPECT_EQ(seen_auth, std::vector<std::string>{"Bearer fresh"});
}

TEST_F(LoopbackService, RefusedAsExpiredIsRefreshedAndSentOnce)
{
    core->net().replace_token(std::string("stale"));
    ASSERT_TRUE(core->net().replace_staff_device(std::string("device-1")));
    // No expiry was stored, so the stale token goes out first; the 401 then brings one refresh and
    // a second send.
    auto answer = run(api_raw_request(*core, RawRequest{"GET", "/orders", {}, {}, {}}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(refreshes.load(), 1);
    EXPECT_EQ(seen_auth, (std::vector<std::string>{"Bearer stale", "Bearer fresh"}));
}

TEST_F(LoopbackService, WithoutStaffCredentialTheRefusalStands)
{
    core->net().replace_token(std::string("stale"));
    // No staff device was set, so nothing is refreshed and the 401 reaches the caller as the
    // error.
    auto answer = run(api_raw_request(*core, RawRequest{"GET", "/orders", {}, {}, {}}));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().status, 401);
    EXPECT_EQ(answer.error().kind, ApiFailureKind::unauthenticated);
    EXPECT_EQ(answer.error().code, "TOKEN_EXPIRED");
    EXPECT_EQ(refreshes.load(), 0);
    // The refusal of a call made with the session's token marks the session refused.
    EXPECT_TRUE(core->token_refused());
}

} // namespace
