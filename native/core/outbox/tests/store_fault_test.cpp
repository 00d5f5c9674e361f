// Writes that fail during a migration or an acknowledgement leave a consistent file: a step
// lands with its version or not at all, and a command is acknowledged together with its
// ledger note or not at all, and is then applied exactly once.
#include "core/testing/outbox_test_host.h"
#include "core/testing/run_task.h"
#include "core/testing/store_fault_vfs.h"
#include "core/testing/store_test_support.h"

#include "core/ledger/schema.h"
#include "core/ledger/store_open.h"

#include "base/testing/loopback_server.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

const std::string kKeyA = "00000000-0000-4000-8000-00000000000a";

void make_old_file(const std::string &path)
{
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(R"sql(
CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
    op_type TEXT NOT NULL, idempotency_key TEXT NOT NULL, payload TEXT NOT NULL,
    event_at TEXT NOT NULL, enqueued_at TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'pending',
    attempts INTEGER NOT NULL DEFAULT 0, last_error TEXT, server_id TEXT, depends_on_seq INTEGER);
INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at)
    VALUES ('op1', 'create_order', 'k1', '{}', 'e', 'q');
INSERT INTO kv VALUES ('cache:shift_report:t1', '{"shift":{"id":"t1"}}', 'x');
INSERT INTO kv VALUES ('sync:last_full_at:b1', '2026-03-10T12:00:00Z', 'x');
)sql");
}

TEST(StoreFault, AFailedWriteDuringMigrationNeverLeavesAHalfStep)
{
    for (const bool persistent : {false, true}) {
        // Every early write, then a sample of the later ones (an open makes a few hundred).
        for (int k = 1;; k += k < 40 ? 1 : 9) {
            SCOPED_TRACE(std::to_string(k) + (persistent ? " persistent" : " once"));
            TempFolder folder;
            const auto path = folder.file("old.db");
            make_old_file(path);
            auto &vfs = FaultVfs::instance();
            vfs.arm(k, persistent);
            {
                auto store = ledger::open_store(path, FaultVfs::kName);
                if (!store) {
                    EXPECT_EQ(store.error().message().rfind("db: ", 0), 0u)
                        << store.error().message();
                } else {
                    // A store that opened has the whole schema.
                    EXPECT_EQ(sql_int(**store, "PRAGMA user_version"), 9);
                }
            }
            const bool hit = vfs.failed();
            vfs.disarm();
            {
                // Whatever version the file reached, its steps are whole.
                SQLite::Database db(path, SQLite::OPEN_READWRITE);
                EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
                const auto version = db.execAndGet("PRAGMA user_version").getInt64();
                if (version >= 2) {
                    EXPECT_TRUE(has_object(db, "ledger_payments"));
                }
                if (version < 3) {
                    EXPECT_FALSE(has_object(db, "till_reports"));
                }
                const char *const moved = version >= 5
                                              ? "SELECT COUNT(*) FROM till_reports"
                                              : "SELECT COUNT(*) FROM kv WHERE k LIKE 'cache:%'";
                EXPECT_EQ(db.execAndGet(moved).getInt64(), 1);
            }
            auto healed = open_store_or_fail(path);
            ASSERT_TRUE(healed);
            EXPECT_EQ(sql_int(*healed, "PRAGMA user_version"), 9);
            EXPECT_EQ(sql_text(*healed, "SELECT idempotency_key FROM outbox WHERE id='op1'"), "k1");
            EXPECT_EQ(sql_int(*healed, "SELECT COUNT(*) FROM till_reports"), 1);
            if (!hit)
                break; // k passed the last write of the open
            ASSERT_LT(k, 500);
        }
    }
}

// The service applies each idempotency key once and answers with a sync sequence.
class KeyedService
{
public:
    KeyedService()
    {
        server_.server().Post(
            "/sync/replay", [this](const httplib::Request &request, httplib::Response &answer) {
                const auto item = json::parse(request.body);
                const std::string key(item.at("request").at("idempotency_key").get_string());
                std::lock_guard g(mutex_);
                ++received_[key];
                if (seen_.insert(key).second)
                    ++applied_[key];
                answer.set_header("x-velto-sync-seq", "42");
                answer.set_content(R"({"id":"srv-)" + key + R"("})", "application/json");
            });
    }
    std::map<std::string, int> applied()
    {
        std::lock_guard g(mutex_);
        return applied_;
    }
    std::string url() const { return server_.url(""); }

private:
    velto::base::testing::LoopbackServer server_;
    std::mutex mutex_;
    std::map<std::string, int> applied_;  // guarded by mutex_
    std::map<std::string, int> received_; // guarded by mutex_
    std::set<std::string> seen_;          // guarded by mutex_

public:
    std::map<std::string, int> received()
    {
        std::lock_guard g(mutex_);
        return received_;
    }
};

// A failed "ALTER TABLE outbox ADD COLUMN" was ignored at open: a write that failed once left
// the store open without the column, and every later statement naming it failed. Only a column
// that is already there may fail; any other failure fails the open and names the column.
TEST(StoreFault, AnOpenThatCouldNotAddAnOutboxColumnFailsWithTheColumnsName)
{
    const char *const kColumns[]
        = {"next_attempt_at", "synced_at", "user_id",     "clock_offset_ms", "shift_id",
           "till_id",         "device_id", "entity_type", "entity_id",       "refused_cap"};
    bool refused = false;
    for (int k = 1; k <= 60; ++k) {
        SCOPED_TRACE(k);
        TempFolder folder;
        const auto path = folder.file("old.db");
        make_old_file(path);
        auto &vfs = FaultVfs::instance();
        vfs.arm(k, false);
        auto store = ledger::open_store(path, FaultVfs::kName);
        vfs.disarm();
        if (!store) {
            if (store.error().message().find("cannot add the outbox column ") != std::string::npos)
                refused = true;
            continue;
        }
        // A store that opened has every column of the outbox.
        for (const char *column : kColumns)
            EXPECT_EQ(
                sql_int(**store, std::string("SELECT COUNT(*) FROM pragma_table_info('outbox') "
                                             "WHERE name='")
                                     + column + "'"),
                1)
                << column;
    }
    // Some write of the sample was an ALTER's, and the open said so.
    EXPECT_TRUE(refused);
}

TEST(StoreFault, AFailedWriteDuringAnAcknowledgementLosesNothingAndDoublesNothing)
{
    for (const bool persistent : {false, true}) {
        for (int k = 1;; ++k) {
            SCOPED_TRACE(std::to_string(k) + (persistent ? " persistent" : " once"));
            TempFolder folder;
            const auto path = folder.file("ack.db");
            {
                auto store = open_store_or_fail(path);
                ASSERT_TRUE(store);
                sql_exec(
                    *store,
                    "INSERT INTO ledger_orders(okey, branch_id, till_id, status, payment_method, "
                    "created_at, raw, origin, acked, local_updated_at) VALUES ('o1', 'b', 't', "
                    "'complete', 'cash', 'c', '{}', 'server', 1, 1)");
                NewOutboxOp op;
                op.id = "a";
                op.op_type = "create_order";
                op.idempotency_key = kKeyA;
                op.payload
                    = R"({"request":{"idempotency_key":")" + kKeyA
                      + R"(","branch_id":"00000000-0000-4000-8000-000000000001","items":[],)"
                        R"("payment_method":"cash","till_id":"00000000-0000-4000-8000-000000000002"}})";
                op.event_at = "e";
                op.user_id = "u1";
                op.entity_type = "order";
                op.entity_id = "o1";
                ASSERT_TRUE(store_outbox_push(*store, op));
            }
            KeyedService service;
            auto &vfs = FaultVfs::instance();
            bool hit = false;
            {
                auto store = ledger::open_store(path, FaultVfs::kName);
                ASSERT_TRUE(store);
                TestOutboxHost host{*store, service.url()};
                OutboxDrain drain{host};
                vfs.arm(k, persistent);
                (void)run(drain.drain());
                hit = vfs.failed();
                vfs.disarm();
            }
            auto store = open_store_or_fail(path);
            ASSERT_TRUE(store);
            EXPECT_EQ(sql_text(*store, "PRAGMA integrity_check"), "ok");
            // Acknowledged exactly when the ledger carries the answer's sequence.
            const bool acked
                = sql_text(*store, "SELECT status FROM outbox WHERE id='a'") == "acked";
            const bool noted
                = sql_int(*store, "SELECT COALESCE(ack_seq, 0) FROM ledger_orders WHERE okey='o1'")
                  == 42;
            EXPECT_EQ(acked, noted);
            TestOutboxHost host{store, service.url()};
            OutboxDrain drain{host};
            sql_exec(*store, "UPDATE outbox SET next_attempt_at=0");
            ASSERT_TRUE(run(drain.drain()));
            EXPECT_EQ(sql_text(*store, "SELECT status FROM outbox WHERE id='a'"), "acked");
            EXPECT_EQ(sql_int(*store, "SELECT ack_seq FROM ledger_orders WHERE okey='o1'"), 42);
            // Sent again after a lost acknowledgement, always with its key, so applied once.
            EXPECT_EQ(service.applied()[kKeyA], 1);
            EXPECT_LE(service.received()[kKeyA], acked ? 1 : 2);
            if (!hit)
                break;
            ASSERT_LT(k, 200);
        }
    }
}

} // namespace
