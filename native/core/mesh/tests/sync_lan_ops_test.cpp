// What peers are told of queued ops: one signed line per announced op through the mesh's send
// hook, carrying a fresh message id and the op's replay item; the log entry under the op's key
// with or without a mesh; silent, unknown and unreadable ops skipped.
#include "core/testing/run_task.h"

#include "core/ledger/store_open.h"
#include "core/mesh/lan_mesh.h"
#include "core/mesh/lan_ops.h"
#include "core/store/outbox_queue.h"
#include "core/store/store.h"

#include "base/uuid.h"

#include <boost/json/parse.hpp>

#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <mutex>

using namespace velto::core;
using velto::core::testing::run;
using velto::core::testing::test_runtime;

namespace {

const std::string kOpsMeshKey(32, 'k');

const std::string kSalePayload
    = R"({"request":{"branch_id":"00000000-0000-4000-8000-000000000001",)"
      R"("created_at":"2026-12-15T16:53:54Z","idempotency_key":"00000000-0000-4000-8000-0000000000a1","items":[],)"
      R"("payment_method":"cash","till_id":"00000000-0000-4000-8000-000000000002",)"
      R"("total_amount":12500}})";

void queue_op(Store &store, const std::string &id, const std::string &op_type,
              const std::string &payload)
{
    NewOutboxOp op;
    op.id = id;
    op.op_type = op_type;
    op.idempotency_key = "idem-" + id;
    op.payload = payload;
    op.event_at = "2026-12-15T16:53:54+00:00";
    op.user_id = "u1";
    op.clock_offset_ms = 0;
    ASSERT_TRUE(store_outbox_push(store, op));
}

struct LanOpsFixture : ::testing::Test
{
    std::shared_ptr<Store> store = *ledger::open_store("");
    std::mutex lock;
    std::vector<std::string> lines; // guarded by lock

    void SetUp() override
    {
        queue_op(*store, "sale", "create_order", kSalePayload);
        queue_op(*store, "void", "void_ticket", R"({"ticket_id":"t-9","request":{}})");
        queue_op(*store, "open", "open_till", R"({"request":{}})");               // not announced
        queue_op(*store, "broken", "create_order", R"({"request":{"items":7}})"); // does not read
    }

    LanOpPublisher publisher(std::string branch, bool with_mesh)
    {
        std::shared_ptr<LanPeerMesh> mesh;
        if (with_mesh) {
            LanMeshOptions options;
            options.own_device_id = "dev-self";
            options.branch_id = "b-1";
            options.key = kOpsMeshKey;
            options.manual_peers = {{"127.0.0.1", 7000}};
            options.send_hook = [this](const std::string &, uint16_t, std::string line) {
                std::lock_guard g(lock);
                lines.push_back(std::move(line));
            };
            auto made = LanMesh::create(options, test_runtime().context());
            EXPECT_TRUE(made);
            if (made)
                mesh = *made;
        }
        return LanOpPublisher{
            ExecutorContext{*store, 0, [] { return std::string("lan-dev"); }, {}, {}},
            std::move(branch),
            "dev-self",
            [] { return int64_t{5'000}; },
            [] { return int64_t{4'000}; },
            std::move(mesh)};
    }

    // key, topic, event type, origin, sent, received, replay op's "op"; in key order.
    std::vector<std::string> logged()
    {
        auto l = store->lock();
        SQLite::Statement q(l.db(), "SELECT key, topic, event_type, origin, sent_at_ms, "
                                    "received_at_ms, replay_op FROM lan_log ORDER BY key");
        std::vector<std::string> rows;
        while (q.executeStep()) {
            const auto replay = boost::json::parse(q.getColumn(6).getString());
            rows.push_back(q.getColumn(0).getString() + " " + q.getColumn(1).getString() + " "
                           + q.getColumn(2).getString() + " " + q.getColumn(3).getString() + " "
                           + std::to_string(q.getColumn(4).getInt64()) + " "
                           + std::to_string(q.getColumn(5).getInt64()) + " "
                           + std::string(replay.at("op").as_string()));
        }
        return rows;
    }
};

TEST_F(LanOpsFixture, AnnouncedOpsGoOutSignedWithTheirReplayItemAndAFreshMessageId)
{
    run(lan_publish_op_events(publisher("b-1", true),
                              {"open", "void", "missing", "broken", "sale"}));

    std::lock_guard g(lock);
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::string> seen;
    for (const auto &line : lines) {
        auto message = lan_read_line(kOpsMeshKey, line);
        ASSERT_TRUE(message) << line;
        EXPECT_TRUE(velto::base::Uuid::parse(message->msg_id)) << message->msg_id;
        EXPECT_EQ(message->branch_id, "b-1");
        EXPECT_EQ(message->sender_id, "dev-self");
        EXPECT_EQ(message->data, "{}");
        EXPECT_EQ(message->sent_at_ms, 5'000); // the service's clock
        ASSERT_TRUE(message->replay_op);
        const auto replay = boost::json::parse(*message->replay_op);
        seen.push_back(message->topic + " " + message->event_type + " "
                       + std::string(replay.at("op").as_string()));
        if (message->event_type == "order.created") {
            EXPECT_EQ(replay.at("request").at("idempotency_key"),
                      "00000000-0000-4000-8000-0000000000a1");
        }
    }
    // In the order asked for.
    EXPECT_EQ(seen, (std::vector<std::string>{"tickets ticket.voided void_open_ticket",
                                              "orders order.created create_order"}));
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "create_order:00000000-0000-4000-8000-0000000000a1 orders "
                            "order.created dev-self 5000 4000 create_order",
                            "void_open_ticket:t-9 tickets ticket.voided dev-self 5000 4000 "
                            "void_open_ticket"}));
}

TEST_F(LanOpsFixture, WithoutAMeshTheOpsAreLoggedAndWithoutABranchNothingIs)
{
    run(lan_publish_op_events(publisher("", false), {"sale", "void"}));
    EXPECT_TRUE(logged().empty());

    run(lan_publish_op_events(publisher("b-1", false), {"sale"}));
    EXPECT_EQ(logged(),
              (std::vector<std::string>{
                  "create_order:00000000-0000-4000-8000-0000000000a1 orders order.created "
                  "dev-self 5000 4000 create_order"}));

    // Without a branch a running mesh still hears of the op.
    run(lan_publish_op_events(publisher("", true), {"sale"}));
    std::lock_guard g(lock);
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
