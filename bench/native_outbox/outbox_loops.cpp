#include "outbox_loops.h"

#include "core/ledger/store_open.h"
#include "core/outbox/replay_policy.h"

#include <boost/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

namespace velto::bench::outbox {

namespace json = boost::json;

// VELTO_BENCH_DIR puts the store elsewhere (a memory-backed folder takes the disk out).
std::filesystem::path bench_folder()
{
    std::random_device seed;
    const char *dir = std::getenv("VELTO_BENCH_DIR");
    auto path = (dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path())
                / ("velto-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(path);
    return path;
}

// A file store as the app opens it (argument 1: synchronous = FULL, each commit synced before it
// returns), or with its commits left to the next checkpoint's sync (argument 0: NORMAL), with
// the files of an earlier run removed first.
std::shared_ptr<Store> open_bench_store(const std::filesystem::path &path, bool full_sync)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path.string() + suffix);
    auto store = *velto::core::ledger::open_store(path.string());
    if (!full_sync && !store->set_commits_synced(false))
        std::abort();
    return store;
}

namespace {

std::string bench_key(int i)
{
    char key[40];
    std::snprintf(key, sizeof key, "00000000-0000-4000-8000-%012d", i);
    return key;
}

// A queued sale as the checkout stamps it (the device's id, code and number ride along), its
// members in key order as the body's record writes them.
std::string order_payload(int i)
{
    return R"({"request":{"branch_id":"00000000-0000-4000-8000-000000000001",)"
           R"("created_at":"2026-12-15T16:53:54Z","idempotency_key":")"
           + bench_key(i)
           + R"(","items":[],"payment_method":"cash",)"
             R"("till_id":"00000000-0000-4000-8000-000000000002","total_amount":12500},)"
             R"("device":{"device_id":"d","device_code":"ABC","order_number":)"
           + std::to_string(i + 1) + R"(,"verification":"lan"}})";
}

} // namespace

// The request body the drain sends for command i, built by hand the way a client without a
// queue would.
json::value bare_item(int i)
{
    auto payload = json::parse(order_payload(i));
    auto request = payload.at("request").as_object();
    request["device_id"] = "d";
    request["device_code"] = "ABC";
    request["order_number"] = i + 1;
    request["verification"] = "lan";
    return json::object{{"op", "create_order"},
                        {"teller_id", "u1"},
                        {"device_id", "d"},
                        {"device_code", "ABC"},
                        {"request", std::move(request)}};
}

velto::core::NewOutboxOp bench_op(int i)
{
    velto::core::NewOutboxOp op;
    op.id = "op-" + std::to_string(i);
    op.op_type = "create_order";
    op.idempotency_key = bench_key(i);
    op.payload = order_payload(i);
    op.event_at = "2026-12-15T16:53:54+00:00";
    op.user_id = "u1";
    op.clock_offset_ms = 0;
    op.till_id = "till-1";
    // The ledger entity the sale wrote, as every queued sale names it.
    op.entity_type = "order";
    op.entity_id = "order-" + std::to_string(i);
    return op;
}

// The request bodies of the bare loop, made before it is timed: a client without a queue holds
// its commands in memory and has no text to read them from.
std::vector<json::value> bare_items()
{
    std::vector<json::value> items;
    items.reserve(kCommands);
    for (int i = 0; i < kCommands; ++i)
        items.push_back(bare_item(i));
    return items;
}

velto::base::Task<int> bare_loop(velto::core::testing::TestOutboxHost &host,
                                 std::vector<json::value> items)
{
    int ok = 0;
    for (int i = 0; i < kCommands; ++i) {
        auto sending = host.send_replay(std::move(items[static_cast<std::size_t>(i)]));
        auto sent = co_await std::move(sending);
        ok += sent ? 1 : 0;
    }
    co_return ok;
}

// The durable floor: the rows the store's schema and the ledger's fold require, in the fewest
// statements and no reads. Each command into the outbox table as the store declares it (its
// sequence, its unique id, the indexes its reads need), one commit each, before it is sent; then
// each answered command marked acknowledged with the service's id, its sale written into the
// ledger's order table as acknowledged and the created order's id-map row, in the same
// transaction, as the acknowledgement's must. Those transactions run on a thread of their own
// while the sends go on, and the sending side hands the answers over as the drain does: a batch
// once enough answers wait and no commit runs, or once the first of them waited long; each
// answer read as the drain reads it. What it leaves out is the drain's own bookkeeping: kept
// first bodies, the ledger's look-ups before it writes. Answers the commands acknowledged.
namespace {

class SameRowsAcks
{
public:
    struct Answered
    {
        int index;
        std::string server_id;
        std::string raw;
        int64_t sync_seq;
    };
    SameRowsAcks(Store &store, std::vector<int64_t> seqs)
        : store_(store)
        , seqs_(std::move(seqs))
        , thread_([this] { run(); })
    {}
    ~SameRowsAcks() { finish(); }
    // Hands over answers for the next commit.
    void add(std::vector<Answered> answered)
    {
        {
            std::lock_guard lock(mutex_);
            for (auto &one : answered)
                waiting_.push_back(std::move(one));
            committing_ = true;
        }
        wake_.notify_one();
    }
    // Whether a commit runs or waits to run.
    [[nodiscard]] bool committing() const
    {
        std::lock_guard lock(mutex_);
        return committing_;
    }
    // Waits for the last commit; the commands acknowledged.
    int finish()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
        return acked_;
    }

private:
    void run()
    {
        std::vector<Answered> batch;
        while (true) {
            {
                std::unique_lock lock(mutex_);
                committing_ = !waiting_.empty();
                wake_.wait(lock, [&] { return done_ || !waiting_.empty(); });
                if (waiting_.empty())
                    return;
                batch.swap(waiting_);
            }
            const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
            auto l = store_.lock();
            l.cached("BEGIN IMMEDIATE").exec();
            auto &acked = l.cached("UPDATE outbox SET status='acked', server_id=?2, "
                                   "synced_at=?3 WHERE seq=?1");
            auto &sale = l.cached(
                "INSERT INTO ledger_orders(okey, server_id, branch_id, till_id, status, "
                "payment_method, created_at, raw, origin, acked, ack_seq, local_updated_at) "
                "VALUES(?1,?2,'','','completed','',?3,?4,'server',1,?5,?6) "
                "ON CONFLICT(okey) DO UPDATE SET server_id=excluded.server_id, raw=excluded.raw, "
                "acked=1, ack_seq=excluded.ack_seq, local_updated_at=excluded.local_updated_at");
            auto &mapped = l.cached("INSERT INTO id_map(entity_type, client_temp_id, server_id) "
                                    "VALUES('order',?1,?2) ON CONFLICT(entity_type, "
                                    "client_temp_id) DO UPDATE SET server_id=excluded.server_id");
            for (const auto &a : batch) {
                const auto op = bench_op(a.index);
                acked.reset();
                acked.bind(1, seqs_[static_cast<std::size_t>(a.index)]);
                acked.bind(2, a.server_id);
                acked.bind(3, now);
                acked_ += acked.exec();
                sale.reset();
                sale.bind(1, *op.entity_id);
                sale.bind(2, a.server_id);
                sale.bind(3, op.event_at);
                sale.bind(4, a.raw);
                sale.bind(5, a.sync_seq);
                sale.bind(6, now);
                sale.exec();
                mapped.reset();
                mapped.bind(1, op.id);
                mapped.bind(2, a.server_id);
                mapped.exec();
            }
            l.cached("COMMIT").exec();
            batch.clear();
        }
    }

    Store &store_;
    const std::vector<int64_t> seqs_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Answered> waiting_; // guarded by mutex_
    bool done_ = false;             // guarded by mutex_
    bool committing_ = false;       // guarded by mutex_
    int acked_ = 0;                 // the thread's until it is joined
    std::thread thread_;
};

} // namespace

velto::base::Task<int> durable_floor_loop(velto::core::testing::TestOutboxHost &host, Store &store,
                                          std::vector<json::value> items)
{
    std::vector<int64_t> seqs;
    seqs.reserve(kCommands);
    for (int i = 0; i < kCommands; ++i) {
        const auto op = bench_op(i);
        auto l = store.lock();
        auto &insert
            = l.cached("INSERT INTO outbox(id, op_type, idempotency_key, payload, "
                       "event_at, enqueued_at, user_id, clock_offset_ms, till_id, "
                       "entity_type, entity_id) VALUES(?1,?2,?3,?4,?5,?5,?6,?7,?8,?9,?10)");
        insert.bind(1, op.id);
        insert.bind(2, op.op_type);
        insert.bind(3, op.idempotency_key);
        insert.bind(4, op.payload);
        insert.bind(5, op.event_at);
        insert.bind(6, *op.user_id);
        insert.bind(7, *op.clock_offset_ms);
        insert.bind(8, *op.till_id);
        insert.bind(9, *op.entity_type);
        insert.bind(10, *op.entity_id);
        insert.exec();
        seqs.push_back(l.db().getLastInsertRowid());
    }
    SameRowsAcks acks(store, std::move(seqs));
    // The drain's hand-over: while no commit runs, answers go to one once this many wait, or
    // once the first of them has waited this long.
    constexpr std::size_t kBatchAnswers = 32;
    constexpr auto kAnswerHeldMax = std::chrono::milliseconds(50);
    std::vector<SameRowsAcks::Answered> held;
    std::chrono::steady_clock::time_point first_held;
    for (int i = 0; i < kCommands; ++i) {
        auto sending = host.send_replay(std::move(items[static_cast<std::size_t>(i)]));
        auto sent = co_await std::move(sending);
        if (!sent)
            continue;
        const auto answer = velto::core::parse_json_object(sent->body);
        const auto *id = answer ? answer->if_contains("id") : nullptr;
        if (!id || !id->is_string())
            continue;
        held.push_back({i, std::string(id->get_string()),
                        std::string(sent->body.begin(), sent->body.end()),
                        sent->sync_seq.value_or(0)});
        if (held.size() == 1)
            first_held = std::chrono::steady_clock::now();
        if (!acks.committing()
            && (held.size() >= kBatchAnswers
                || std::chrono::steady_clock::now() - first_held >= kAnswerHeldMax))
            acks.add(std::exchange(held, {}));
    }
    if (!held.empty())
        acks.add(std::move(held));
    co_return acks.finish();
}

} // namespace velto::bench::outbox
