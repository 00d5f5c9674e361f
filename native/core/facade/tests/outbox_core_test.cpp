/*
 * Runs the outbox drain step against a loopback server and checks the header that was sent, the
 * state the outbox row ends in and the stamp given to queued operations. The fixture signs in a
 * core, sets its token and pushes one order, so a test starts with a single queued row. The drain
 * tests choose the server's status under the mutex, run the step to its end and read the row back
 * with SQL.
 */
#include "core/testing/facade_test_support.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/facade/logout.h"
#include "core/outbox/core.h"
#include "core/outbox/replay_policy.h"
#include "core/store/outbox_queue.h"

#include "base/testing/loopback_server.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

struct CoreDrainFixture : ::testing::Test
{
    velto::base::testing::LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> authorizations; // guarded by mutex
    int status = 200;                        // guarded by mutex
    std::shared_ptr<Store> store = open_store_or_fail("");
    std::shared_ptr<Core> core;
    std::function<velto::base::Task<void>(std::shared_ptr<Core>)> step = outbox_drain_step("");

    CoreDrainFixture()
    {
        // One status drives both parts of the answer: 200 brings the id "srv-1", another value
        // brings the error body.
        server.server().Post("/sync/replay", [this](const httplib::Request &request,
                                                    httplib::Response &answer) {
            std::lock_guard g(mutex);
            authorizations.push_back(request.get_header_value("Authorization"));
            answer.status = status;
            answer.set_content(status == 200 ? R"({"id":"srv-1"})"
                                             : R"({"code":"TOKEN_EXPIRED","message":"expired"})",
                               "application/json");
        });
        core = std::make_shared<Core>(store, CoreConfig{server.url(""), "test", "", "en", "0.7.0"});
        core->apply_login(facade_session());
        core->net().replace_token("tok-1");
        NewOutboxOp op;
        op.id = "a";
        op.op_type = "create_order";
        op.idempotency_key = "key-a";
        op.payload
            = R"({"request":{"idempotency_key":"00000000-0000-4000-8000-00000000000a",)"
              R"("branch_id":"00000000-0000-4000-8000-000000000001","items":[],)"
              R"("payment_method":"cash","till_id":"00000000-0000-4000-8000-000000000002"}})";
        op.event_at = "2026-12-15T16:53:54+00:00";
        op.user_id = "u-1";
        op.clock_offset_ms = 0;
        EXPECT_TRUE(store_outbox_push(*store, op));
    }
};

TEST_F(CoreDrainFixture, ThePassSendsWithTheSessionsTokenAndAcknowledges)
{
    run(step(core));
    ASSERT_EQ(authorizations.size(), 1u);
    EXPECT_EQ(authorizations[0], "Bearer tok-1");
    EXPECT_EQ(sql_text(*store, "SELECT status || '|' || server_id FROM outbox"), "acked|srv-1");
    EXPECT_EQ(**store->id_map_get("order", "a"), "srv-1");
}

TEST_F(CoreDrainFixture, ARefusedTokenPausesTheDrainUntilSignIn)
{
    {
        std::lock_guard g(mutex);
        status = 401;
    }
    run(step(core));
    EXPECT_TRUE(core->token_refused());
    EXPECT_EQ(sql_text(*store, "SELECT status FROM outbox"), "pending");
    // Makes the row due at once, so the silence of the next run comes from the refused token and
    // not from a retry time still ahead.
    sql_exec(*store, "UPDATE outbox SET next_attempt_at=0");
    {
        std::lock_guard g(mutex);
        status = 200;
    }
    run(step(core));
    EXPECT_EQ(authorizations.size(), 1u);
    // Stands in for a new sign-in: with the flag down the same row goes out and is acknowledged.
    core->set_token_refused(false);
    run(step(core));
    EXPECT_EQ(sql_text(*store, "SELECT status FROM outbox"), "acked");
}

TEST_F(CoreDrainFixture, TheStampCarriesTheTellerAndTheSkewAtQueueing)
{
    core->net().clock().set_skew_seconds(-3);
    const auto stamp = core_outbox_stamp(*core);
    EXPECT_EQ(stamp.user_id, "u-1");
    EXPECT_EQ(stamp.clock_offset_ms, -3000);
    // Reading the local clock before and after the call brackets the result: a skew of -3 seconds
    // puts server time 3000 ms behind both readings.
    const int64_t before = now_ms();
    const int64_t server = core_server_now_ms(*core);
    EXPECT_GE(server, before - 3000);
    EXPECT_LE(server, now_ms() - 3000);
    (void)facade::logout(*core, false);
    EXPECT_FALSE(core_outbox_stamp(*core).user_id);
}

} // namespace
