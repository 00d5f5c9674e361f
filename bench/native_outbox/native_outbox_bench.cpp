// - QueueAndDrainNextToBareLoop: in each iteration, the bare loop (2,000 request bodies posted
//   one after the other, nothing else), the durable floor and then 2,000 create_order commands
//   queued in a file store and drained one request at a time to the same loopback replay
//   endpoint (claims ahead, executor, send; the answers' acknowledgements commit together, one
//   transaction for the answers that came while the commit before ran, on the drain's commit
//   thread while the sends go on; the same transaction keeps the first bodies of the rows the
//   commit before claimed, which go only once it committed). The durable floor writes the rows
//   the store's schema and the ledger's fold require and nothing else: the commands into the
//   store's own outbox table (its sequence, unique id and indexes), one commit each before they
//   are sent; each answer's acknowledgement, its sale in the ledger's order table and the created
//   order's id-map row, in the acknowledgements' transactions on a thread of their own while the
//   sends go on; the fewest statements and no reads. All three loops post the very bytes the
//   drain posts and keep one connection for all their requests.
//   Medians over the iterations. The headline (the label) is the drain's rate next to the
//   durable floor: at least 0.8. rate_vs_bare is next to the loop that keeps nothing.
//   drain_step_us_per_row is the drain's own work between an answer and the next send, timed
//   inside the pass; drain_send_us_per_row its sends (the acknowledgement's commit runs within
//   them). The *_cpu_us_per_row and *_sys_us_per_row counters are the process's CPU time per
//   command in each loop (the loopback server's thread included, the same for every loop): on a
//   machine where client and server take turns on one processor, that CPU is the loop's time.
// - QueueAndDrainStoreOnly: the same queue and drain with an answer that comes at once, so what
//   is measured is the store's work per command.
// - RetentionSweep: 35 days of a busy branch (3 tills and 1,000 orders a day with their payment
//   legs, cash movements and refunds, 2,500 cached order documents); the sweep removes the
//   oldest five days.
// The queue and drain cases run with the store's synchronous = FULL (full_sync:1, as the app opens
// it) and with NORMAL (full_sync:0, set through the store so that its checkpointer knows), for
// the bare loop that keeps its commands too. The bare loops' request bodies are made before they
// are timed.
// VELTO_BENCH_DIR puts the stores in another folder (for example a memory-backed one: /dev/shm).
#include "common/benchmarks.h"

#include "core/ledger/retention.h"
#include "core/ledger/store_open.h"
#include "core/outbox/drain.h"
#include "core/store/store.h"
#include "core/testing/outbox_test_host.h"

#include "outbox_loops.h"

#include "base/time_rfc3339.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

namespace json = boost::json;
using namespace velto::bench::outbox;
using Clock = std::chrono::steady_clock;

// The drain's host with its sends timed: the time between one answer and the next send is the
// drain's own work per row (the acknowledgement, the next claim, the next request), measured where
// it runs, right after the thread that runs it was woken by the answer.
class TimedHost final : public velto::core::OutboxHost
{
public:
    explicit TimedHost(velto::core::testing::TestOutboxHost &inner)
        : inner_(inner)
    {}
    Store &store() override { return inner_.store(); }
    std::string db_path() const override { return inner_.db_path(); }
    std::optional<std::string> session_user() const override { return inner_.session_user(); }
    bool has_token() const override { return inner_.has_token(); }
    velto::base::Task<velto::core::ReplaySendResult> send_replay(json::value item) override
    {
        const auto start = Clock::now();
        if (!first_send_)
            first_send_ = start;
        if (last_answer_) {
            step_us_ += std::chrono::duration<double, std::micro>(start - *last_answer_).count();
            ++steps_;
        }
        auto sending = inner_.send_replay(std::move(item));
        auto sent = co_await std::move(sending);
        last_answer_ = Clock::now();
        send_us_ += std::chrono::duration<double, std::micro>(*last_answer_ - start).count();
        ++sends_;
        co_return sent;
    }
    int64_t clock_skew_seconds() const override { return inner_.clock_skew_seconds(); }
    std::string lan_device_id() override { return inner_.lan_device_id(); }
    void note_online(bool reached) override { inner_.note_online(reached); }
    void log(const std::string &level, const std::string &message) override
    {
        inner_.log(level, message);
    }
    void schedule_drain() override { inner_.schedule_drain(); }
    void schedule_drain_after(std::chrono::milliseconds delay) override
    {
        inner_.schedule_drain_after(delay);
    }

    // Microseconds per row between an answer and the next send, and per send. Read after the
    // pass.
    [[nodiscard]] double step_us() const { return steps_ ? step_us_ / steps_ : 0; }
    [[nodiscard]] double send_us() const { return sends_ ? send_us_ / sends_ : 0; }
    // Milliseconds from `from` (the pass's start) to the first send.
    [[nodiscard]] double first_send_ms(Clock::time_point from) const
    {
        return first_send_ ? std::chrono::duration<double, std::milli>(*first_send_ - from).count()
                           : 0;
    }

private:
    velto::core::testing::TestOutboxHost &inner_;
    std::optional<Clock::time_point> first_send_, last_answer_;
    double step_us_ = 0, send_us_ = 0;
    int64_t steps_ = 0, sends_ = 0;
};

// The process's CPU time so far, user and system, in microseconds.
struct CpuTime
{
    double user_us = 0, sys_us = 0;
};

CpuTime cpu_time()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto us = [](const timeval &t) { return t.tv_sec * 1e6 + static_cast<double>(t.tv_usec); };
    return {us(usage.ru_utime), us(usage.ru_stime)};
}

// CPU per command between two readings: user and system together, and system alone.
struct CpuPerRow
{
    std::vector<double> total, sys;
    void add(const CpuTime &from, const CpuTime &to)
    {
        total.push_back((to.user_us - from.user_us + to.sys_us - from.sys_us) / kCommands);
        sys.push_back((to.sys_us - from.sys_us) / kCommands);
    }
};

// The drain's floor target, and the runs that missed it: a missed target fails the program.
constexpr double kFloorRateTarget = 0.8;
std::vector<std::string> g_missedTargets;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration runs the bare loop and then the queue and drain against the same endpoint, so
// both see the same machine state; the counters are the medians over the iterations.
void QueueAndDrainNextToBareLoop(benchmark::State &state)
{
    ReplayEndpoint endpoint;
    const auto folder = bench_folder();
    velto::base::Runtime runtime;
    auto memory = *velto::core::ledger::open_store("");
    // As the bridge opens the core: the client waits on the runtime the calls run on.
    velto::core::testing::TestOutboxHost bare_host{memory, endpoint.url(), {}, runtime.executor()};
    std::vector<double> bare_ms, durable_ms, queue_ms, drain_ms, step_us, send_us, first_ms;
    int64_t bare_ok = 0, durable_ok = 0, acked = 0;
    CpuPerRow bare_cpu, durable_cpu, drain_cpu;
    {
        // Both sides must post the same bytes, or the comparison says nothing.
        velto::core::OutboxRow row;
        const auto op = bench_op(0);
        row.id = op.id;
        row.op_type = op.op_type;
        row.idempotency_key = op.idempotency_key;
        row.payload = op.payload;
        row.user_id = op.user_id;
        row.clock_offset_ms = op.clock_offset_ms;
        const velto::core::ExecutorContext context{
            *memory, 0, [] { return "lan-device-1"; }, {}, {}};
        const auto prepared = velto::core::outbox_execute_op(context, row);
        if (!prepared || json::serialize(prepared->body) != json::serialize(bare_item(0))) {
            state.SkipWithError("the bare loop does not post what the drain posts");
            return;
        }
    }
    const bool full_sync = state.range(0) != 0;
    for (auto _ : state) {
        auto items = bare_items();
        auto c0 = cpu_time();
        auto t0 = Clock::now();
        bare_ok += runtime.block_on(bare_loop(bare_host, std::move(items)));
        bare_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        bare_cpu.add(c0, cpu_time());

        {
            auto bare_store = open_bench_store(folder / "bare.db", full_sync);
            items = bare_items();
            c0 = cpu_time();
            t0 = Clock::now();
            durable_ok
                += runtime.block_on(durable_floor_loop(bare_host, *bare_store, std::move(items)));
            durable_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            durable_cpu.add(c0, cpu_time());
        }
        {
            auto store = open_bench_store(folder / "bench.db", full_sync);
            velto::core::testing::TestOutboxHost inner{
                store, endpoint.url(), {}, runtime.executor()};
            TimedHost host{inner};
            velto::core::OutboxDrain drain{host};
            c0 = cpu_time();
            t0 = Clock::now();
            for (int i = 0; i < kCommands; ++i)
                (void)velto::core::store_outbox_push(*store, bench_op(i));
            const auto t1 = Clock::now();
            (void)runtime.block_on(drain.drain());
            const auto t2 = Clock::now();
            drain_cpu.add(c0, cpu_time());
            queue_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            drain_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            step_us.push_back(host.step_us());
            send_us.push_back(host.send_us());
            first_ms.push_back(host.first_send_ms(t1));
            acked += velto::core::store_outbox_count_pending(*store).value_or(-1) == 0 ? kCommands
                                                                                       : 0;
        }
    }
    std::filesystem::remove_all(folder);
    std::vector<double> total_ms;
    for (std::size_t i = 0; i < queue_ms.size(); ++i)
        total_ms.push_back(queue_ms[i] + drain_ms[i]);
    const auto runs = static_cast<double>(bare_ms.size());
    state.counters["bare_loop_ms"] = median(bare_ms);
    state.counters["queue_ms"] = median(queue_ms);
    state.counters["drain_ms"] = median(drain_ms);
    // The drain's own work between an answer and the next send, per row (compare with the
    // store-only run's drain_us_per_row, the same work on a thread that never waits), and its
    // sends (compare with bare_loop_ms / 2,000).
    state.counters["drain_step_us_per_row"] = median(step_us);
    state.counters["drain_send_us_per_row"] = median(send_us);
    // From the pass's start to its first send: what the pass reads and commits before it.
    state.counters["drain_first_send_ms"] = median(first_ms);
    state.counters["queue_and_drain_ms"] = median(total_ms);
    // The drain's rate as a share of the loop that keeps nothing.
    state.counters["rate_vs_bare"] = median(bare_ms) / median(total_ms);
    // Next to the durable floor, which writes the same rows and nothing else.
    state.counters["floor_ms"] = median(durable_ms);
    state.counters["rate_vs_floor"] = median(durable_ms) / median(total_ms);
    const double floor_rate = median(durable_ms) / median(total_ms);
    char headline[128];
    std::snprintf(headline, sizeof headline,
                  "headline: %.2f of the durable floor's rate (target >= %.1f)", floor_rate,
                  kFloorRateTarget);
    state.SetLabel(headline);
    if (!(floor_rate >= kFloorRateTarget))
        g_missedTargets.push_back(std::string(full_sync ? "full_sync:1 " : "full_sync:0 ")
                                  + headline);
    state.counters["floor_ok_per_run"] = static_cast<double>(durable_ok) / runs;
    state.counters["bare_ok_per_run"] = static_cast<double>(bare_ok) / runs;
    state.counters["acked_per_run"] = static_cast<double>(acked) / runs;
    state.counters["bare_cpu_us_per_row"] = median(bare_cpu.total);
    state.counters["bare_sys_us_per_row"] = median(bare_cpu.sys);
    state.counters["floor_cpu_us_per_row"] = median(durable_cpu.total);
    state.counters["floor_sys_us_per_row"] = median(durable_cpu.sys);
    // Queue and drain together.
    state.counters["queue_and_drain_cpu_us_per_row"] = median(drain_cpu.total);
    state.counters["queue_and_drain_sys_us_per_row"] = median(drain_cpu.sys);
    // Both loops keep their connection: one for the bare loops, one per drain.
    state.counters["connections_per_run"] = static_cast<double>(endpoint.connections()) / runs;
}
BENCHMARK(QueueAndDrainNextToBareLoop)
    ->ArgName("full_sync")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A host whose service answers at once, so what is left is the queue's and the drain's own
// work on the store (statements, commits, the log's writes and checkpoints).
class InstantHost final : public velto::core::OutboxHost
{
public:
    // With `one_id`, every sale is answered with the same id, as a faulty service might.
    explicit InstantHost(Store &store, bool one_id = false)
        : store_(store)
        , one_id_(one_id)
    {}
    Store &store() override { return store_; }
    std::string db_path() const override { return {}; }
    std::optional<std::string> session_user() const override { return "u1"; }
    bool has_token() const override { return true; }
    velto::base::Task<velto::core::ReplaySendResult> send_replay(json::value item) override
    {
        sent_bytes_ += json::serialize(item).size();
        // Each sale gets its own id, as the service gives it.
        const std::string answer
            = R"({"id":"srv-)" + std::to_string(one_id_ ? 0 : ++answers_) + R"("})";
        co_return velto::core::ReplaySendAnswer{{answer.begin(), answer.end()}, 7};
    }
    int64_t clock_skew_seconds() const override { return 0; }
    std::string lan_device_id() override { return "lan-device-1"; }
    void note_online(bool) override {}
    void log(const std::string &, const std::string &) override {}
    void schedule_drain() override {}
    void schedule_drain_after(std::chrono::milliseconds) override {}

private:
    Store &store_;
    bool one_id_ = false;
    std::size_t sent_bytes_ = 0;
    int answers_ = 0;
};

// The store's share of a queued command's way out: queue and drain 2,000 commands with an
// answer that comes at once. Microseconds per command.
void QueueAndDrainStoreOnly(benchmark::State &state)
{
    const auto folder = bench_folder();
    velto::base::Runtime runtime;
    std::vector<double> queue_us, drain_us;
    const bool full_sync = state.range(0) != 0;
    for (auto _ : state) {
        auto store = open_bench_store(folder / "bench.db", full_sync);
        InstantHost host{*store};
        velto::core::OutboxDrain drain{host};
        const auto t0 = Clock::now();
        for (int i = 0; i < kCommands; ++i)
            (void)velto::core::store_outbox_push(*store, bench_op(i));
        const auto t1 = Clock::now();
        (void)runtime.block_on(drain.drain());
        const auto t2 = Clock::now();
        if (velto::core::store_outbox_count_pending(*store).value_or(-1) != 0)
            state.SkipWithError("rows left pending");
        queue_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kCommands);
        drain_us.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / kCommands);
    }
    std::filesystem::remove_all(folder);
    state.counters["queue_us_per_row"] = median(queue_us);
    state.counters["drain_us_per_row"] = median(drain_us);
}
BENCHMARK(QueueAndDrainStoreOnly)
    ->ArgName("full_sync")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A service that answers every sale with the same id makes the ledger merge each sale into the
// one before (the id names the entity). The drain's time per row must not grow with the number
// of sales merged before: 2,000 sales drained with one id next to the same sales with ids of
// their own. Microseconds per command.
void DrainWithOneRepeatedIdNextToOwnIds(benchmark::State &state)
{
    constexpr int kSales = 2'000;
    const auto folder = bench_folder();
    velto::base::Runtime runtime;
    std::vector<double> own_us, one_us;
    for (auto _ : state) {
        for (const bool one_id : {false, true}) {
            for (const char *suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(folder / (std::string("bench.db") + suffix));
            auto store = *velto::core::ledger::open_store((folder / "bench.db").string());
            InstantHost host{*store, one_id};
            velto::core::OutboxDrain drain{host};
            for (int i = 0; i < kSales; ++i)
                (void)velto::core::store_outbox_push(*store, bench_op(i));
            const auto t0 = Clock::now();
            (void)runtime.block_on(drain.drain());
            const auto t1 = Clock::now();
            if (velto::core::store_outbox_count_pending(*store).value_or(-1) != 0)
                state.SkipWithError("rows left pending");
            (one_id ? one_us : own_us)
                .push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kSales);
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["own_ids_drain_us_per_row"] = median(own_us);
    state.counters["one_id_drain_us_per_row"] = median(one_us);
}
BENCHMARK(DrainWithOneRepeatedIdNextToOwnIds)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

std::string bench_time(int64_t ms)
{
    return velto::base::format_rfc3339(velto::base::from_unix_millis(ms), velto::base::Offset::Utc);
}

// 35 days of a busy branch, written once into a file the sweep's runs copy.
void build_busy_branch(const std::string &path, int64_t now)
{
    auto store = *velto::core::ledger::open_store(path);
    auto l = store->lock();
    auto &db = l.db();
    db.exec("BEGIN");
    SQLite::Statement till(
        db,
        "INSERT INTO ledger_tills(id, branch_id, teller_id, status, opened_at, closed_at, raw, "
        "origin, local_updated_at) VALUES (?1, 'b1', 'u', 'closed', ?2, ?3, '{}', 'server', 0)");
    SQLite::Statement order(
        db,
        "INSERT INTO ledger_orders(okey, server_id, branch_id, till_id, status, payment_method, "
        "total_amount, created_at, raw, origin, local_updated_at) VALUES (?1, ?1, 'b1', ?2, "
        "'complete', 'cash', 12500, ?3, ?4, 'server', 0)");
    SQLite::Statement leg(db, "INSERT INTO ledger_payments VALUES (?1, 0, 'cash', 12500, 1)");
    SQLite::Statement cash(
        db, "INSERT INTO ledger_cash(ckey, till_id, amount, kind, created_at, raw, origin, "
            "local_updated_at) VALUES (?1, ?2, 500, 'pay_out', ?3, '{}', 'server', 0)");
    SQLite::Statement refund(
        db, "INSERT INTO ledger_refunds(rkey, order_id, till_id, amount, method, is_cash, "
            "issued_at, raw, origin, local_updated_at) VALUES (?1, 'o', ?2, 100, 'cash', 1, ?3, "
            "'{}', 'server', 0)");
    const std::string raw(400, 'x');
    constexpr int64_t kDay = 86'400'000;
    for (int day = 0; day < 35; ++day) {
        for (int t = 0; t < 3; ++t) {
            const int64_t opened = now - (day + 1) * kDay + t * 8 * 3'600'000;
            const std::string id = "till-" + std::to_string(day) + "-" + std::to_string(t);
            till.reset();
            till.bind(1, id);
            till.bind(2, bench_time(opened));
            till.bind(3, bench_time(opened + 8 * 3'600'000));
            till.exec();
            for (int o = 0; o < 333; ++o) {
                const std::string key = id + "-o" + std::to_string(o);
                order.reset();
                order.bind(1, key);
                order.bind(2, id);
                order.bind(3, bench_time(opened + o * 60'000));
                order.bind(4, raw);
                order.exec();
                leg.reset();
                leg.bind(1, key);
                leg.exec();
            }
            for (int c = 0; c < 7; ++c) {
                cash.reset();
                cash.bind(1, id + "-c" + std::to_string(c));
                cash.bind(2, id);
                cash.bind(3, bench_time(opened + c * 60'000));
                cash.exec();
            }
            for (int r = 0; r < 2; ++r) {
                refund.reset();
                refund.bind(1, id + "-r" + std::to_string(r));
                refund.bind(2, id);
                refund.bind(3, bench_time(opened + r * 60'000));
                refund.exec();
            }
        }
    }
    SQLite::Statement detail(db, "INSERT INTO order_details VALUES (?1, ?2, ?3)");
    for (int i = 0; i < 2500; ++i) {
        detail.reset();
        detail.bind(1, "d" + std::to_string(i));
        detail.bind(2, raw);
        detail.bind(3, now - i * 60'000);
        detail.exec();
    }
    db.exec("COMMIT");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

void RetentionSweep(benchmark::State &state)
{
    const auto folder = bench_folder();
    const int64_t now
        = velto::base::to_unix_millis(velto::base::parse_rfc3339("2026-12-15T12:00:00Z")->instant);
    const auto pristine = (folder / "busy.db").string();
    build_busy_branch(pristine, now);
    double sweep_ms = 0;
    int64_t runs = 0, removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto copy = (folder / "run.db").string();
        std::filesystem::remove(copy + "-wal");
        std::filesystem::remove(copy + "-shm");
        std::filesystem::copy_file(pristine, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        auto store = *velto::core::ledger::open_store(copy);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        removed += velto::core::ledger_retention_sweep(*store, now).value_or(0);
        sweep_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++runs;
    }
    std::filesystem::remove_all(folder);
    state.counters["sweep_ms"] = sweep_ms / static_cast<double>(runs);
    state.counters["rows_removed"] = static_cast<double>(removed) / static_cast<double>(runs);
}
BENCHMARK(RetentionSweep)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const int checked = velto::bench::runBenchmarks(argc, argv);
    for (const std::string &missed : g_missedTargets)
        std::fprintf(stderr, "native_outbox: target missed: %s\n", missed.c_str());
    return g_missedTargets.empty() ? checked : 1;
}
