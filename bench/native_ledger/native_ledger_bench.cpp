// - FoldFeedPageNextToBareInsert: a feed page of 10,000 rows (orders with their payment legs and
//   items, cash movements and refunds of 20 tills) applied to the ledger in one transaction, row
//   by row as the feed's apply does it (key adoption, version check, queued-work check, upsert,
//   legs, marks), next to the bare loop: the same parsed rows, their columns read with direct
//   member lookups and inserted with prepared statements into the same tables in one
//   transaction. Each run starts from a fresh store of the same kind; medians over the runs.
//   Target: fold_vs_bare at most 3.
// - TillSummaryNextToBareSum: the summary of one till holding 2,000 orders (two payment legs
//   each, every tenth voided, a few refunds and cash movements), next to bare SQL sums over the
//   same rows: payments grouped by method with their order counts, the voided total, the cash
//   parts, the movements and the refunds. Target: summary_vs_bare at most 2.
// VELTO_BENCH_DIR puts the stores in another folder (for example a memory-backed one).
#include "core/ledger/apply.h"
#include "core/ledger/rows.h"
#include "core/ledger/store_open.h"
#include "core/ledger/summary.h"
#include "core/store/store.h"

#include "common/benchmarks.h"

#include <benchmark/benchmark.h>

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The printed targets; a miss fails the program.
velto::bench::Targets g_targets("native_ledger");

namespace json = boost::json;
using velto::core::Store;
using Clock = std::chrono::steady_clock;

// Rows, not orders: eight in ten come out as orders, so 10,000 rows give 8,000 orders with 16,000
// payment legs, 1,000 cash movements and 1,000 refunds.
constexpr int kFeedRows = 10'000;
// Orders, not rows: the summary benchmark scales this up by 10/8 to get the length of the page
// that holds them.
constexpr int kSummaryOrders = 2'000;

// Makes a folder of its own for each call, the random suffix keeping a run from opening stores an
// earlier one left behind. The caller deletes it once its stores are closed.
std::filesystem::path bench_folder()
{
    std::random_device seed;
    const char *dir = std::getenv("VELTO_BENCH_DIR");
    // An unset variable and an empty one both fall back to the system's temporary folder.
    auto path = (dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path())
                / ("velto-ledger-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(path);
    return path;
}

// Takes its own copy, since it sorts. An even count gives the upper of the two middle values
// (index 2 of 4). The list must not be empty; the fixed iteration counts below see to that, with 5
// and 21 samples giving index 2 and index 10.
double bench_median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double bench_ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

std::string bench_id(const std::string &prefix, int i)
{
    return prefix + std::to_string(i);
}

// Row i of the page: 8 orders, 1 cash movement and 1 refund in every 10.
struct FeedRow
{
    // Points at a string literal, so nothing owns it. The fold passes it on as the row's type,
    // while bare_insert tells the rows apart by its first letter alone.
    const char *type;
    json::value value;
};

// Builds the same page for the same arguments, with no randomness, so both sides of a comparison
// get equal input. The prefix goes into the till ids and the row ids alike, which lets two pages
// with different prefixes share one store without their keys meeting.
std::vector<FeedRow> feed_page(int rows, int tills, const std::string &till_prefix)
{
    std::vector<FeedRow> page;
    page.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        // The till and the kind of row both follow from i. With 20 tills, cash movements fall on
        // tills 8 and 18, refunds on 9 and 19 and voided orders on 3 and 13; with a single till
        // everything lands on number 0.
        const std::string till = till_prefix + std::to_string(i % tills);
        // Hours run from 10 to 19 and minutes from 10 to 59, so both have two digits without
        // padding: row 47 is stamped 17:57.
        const std::string at = "2026-12-15T" + std::to_string(10 + i % 10) + ":"
                               + std::to_string(10 + i % 50) + ":00+02:00";
        json::object row;
        if (i % 10 == 8) {
            row["id"] = bench_id(till_prefix + "cm-", i);
            row["till_id"] = till;
            // Of the rows ending in 8, those at 8, 28, 48 pay in 5,000 and those at 18, 38, 58 pay
            // out 2,000. The sign is in the amount itself, so a plain sum nets the movements.
            row["kind"] = i % 20 == 8 ? "pay_in" : "pay_out";
            row["amount"] = i % 20 == 8 ? 5000 : -2000;
            row["created_at"] = at;
            row["note"] = "float";
            row["moved_by_name"] = "Mona";
            page.push_back({"cash_movement", std::move(row)});
        } else if (i % 10 == 9) {
            row["id"] = bench_id(till_prefix + "rf-", i);
            row["order_id"] = bench_id(till_prefix + "or-", i - 1);
            row["till_id"] = till;
            row["amount"] = 1200;
            row["method"] = "cash";
            row["is_cash"] = true;
            row["issued_at"] = at;
            page.push_back({"refund", std::move(row)});
        } else {
            // One row in ten, which makes one order in eight: 250 of the 2,000 orders on the
            // summary's page.
            const bool voided = i % 10 == 3;
            row["id"] = bench_id(till_prefix + "or-", i);
            row["branch_id"] = "branch";
            row["till_id"] = till;
            row["order_ref"] = "T" + std::to_string(i % tills) + "-" + std::to_string(i);
            row["order_number"] = i;
            row["device_code"] = "T1";
            row["status"] = voided ? "voided" : "completed";
            row["payment_method"] = "cash";
            row["total_amount"] = 12'500;
            row["tip_amount"] = i % 4 == 0 ? 500 : 0;
            row["tax_amount"] = 1'400;
            row["service_charge_amount"] = 1'000;
            row["created_at"] = at;
            json::array legs;
            // The two legs add up to the order's total, 7,500 + 5,000 = 12,500; change them
            // together.
            legs.push_back(json::object{{"method", "cash"}, {"amount", 7'500}, {"is_cash", true}});
            legs.push_back(json::object{{"method", "card"}, {"amount", 5'000}, {"is_cash", false}});
            row["payment_legs"] = std::move(legs);
            json::array items;
            for (int k = 0; k < 2; ++k)
                items.push_back(json::object{{"menu_item_id", bench_id("item-", k)},
                                             {"name", "Flat white"},
                                             {"quantity", 2},
                                             {"unit_price", 3'000}});
            row["items"] = std::move(items);
            page.push_back({"order", std::move(row)});
        }
    }
    return page;
}

void fold_page(Store &store, const std::vector<FeedRow> &page)
{
    // Held until the function returns, so the lock is taken once for the page and not per row.
    auto l = store.lock();
    l.db().exec("BEGIN");
    velto::core::LedgerDb db(l);
    // Counted up before use, so the first row carries 1, the same numbers bare_insert writes.
    int64_t seq = 0;
    // A row that fails to apply ends the program: a page folded only in part would give a time
    // that compares with nothing.
    for (const auto &row : page)
        if (!velto::core::ledger_apply_server_row(db, row.type, row.value, ++seq, {}))
            std::abort();
    l.db().exec("COMMIT");
}

// A missing member, or one that isn't a string, reads as empty text; a value that isn't an object
// throws.
std::string bench_text(const json::value &v, const char *name)
{
    const auto *m = v.as_object().if_contains(name);
    return m && m->is_string() ? std::string(m->get_string()) : std::string();
}

// Only a signed 64-bit number counts; a missing member or another kind of number reads as 0. The
// integers feed_page stores are all of that kind.
int64_t bench_int(const json::value &v, const char *name)
{
    const auto *m = v.as_object().if_contains(name);
    return m && m->is_int64() ? m->get_int64() : 0;
}

// The same rows into the same tables, the columns read directly: what a loader that trusts its
// input and keeps no marks would do.
void bare_insert(Store &store, const std::vector<FeedRow> &page)
{
    auto l = store.lock();
    auto &db = l.db();
    db.exec("BEGIN");
    // Each statement is prepared once and reused for every row of its kind. ?1 fills both the
    // row's key and its server id. The preparing falls inside the time the caller measures.
    SQLite::Statement order(
        db, "INSERT INTO ledger_orders(okey, server_id, order_ref, branch_id, till_id, status, "
            "payment_method, total_amount, tip_amount, created_at, raw, srv_seq, origin, "
            "local_updated_at, order_number, device_code) "
            "VALUES(?1,?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,'server',?12,?13,?14)");
    SQLite::Statement leg(db, "INSERT INTO ledger_payments(okey, idx, method, amount, is_cash) "
                              "VALUES(?1,?2,?3,?4,?5)");
    SQLite::Statement cash(db, "INSERT INTO ledger_cash(ckey, server_id, till_id, amount, kind, "
                               "created_at, raw, srv_seq, origin, local_updated_at) "
                               "VALUES(?1,?1,?2,?3,?4,?5,?6,?7,'server',?8)");
    SQLite::Statement refund(
        db, "INSERT INTO ledger_refunds(rkey, server_id, order_id, till_id, amount, method, "
            "is_cash, issued_at, raw, srv_seq, origin, local_updated_at) "
            "VALUES(?1,?1,?2,?3,?4,?5,?6,?7,?8,?9,'server',?10)");
    // Read once, so all rows share one timestamp and the loop makes no clock calls.
    const int64_t now = velto::core::ledger_now_ms();
    int64_t seq = 0;
    for (const auto &row : page) {
        ++seq;
        const auto &v = row.value;
        // The whole row is stored as text besides its columns. Tax, service charge and items get
        // no column in these inserts and are kept only here.
        const std::string raw = json::serialize(v);
        // The first letter is enough for the three kinds feed_page makes: 'o' for order, 'c' for
        // cash_movement, and whatever is left is taken as a refund. A new kind of row needs a
        // branch of its own.
        if (row.type[0] == 'o') {
            const std::string id = bench_text(v, "id");
            // SQLite refuses new bindings on a statement that has run and not been reset. A reset
            // keeps the old values, so every parameter is bound again for each row.
            order.reset();
            order.bind(1, id);
            order.bind(2, bench_text(v, "order_ref"));
            order.bind(3, bench_text(v, "branch_id"));
            order.bind(4, bench_text(v, "till_id"));
            order.bind(5, bench_text(v, "status"));
            order.bind(6, bench_text(v, "payment_method"));
            order.bind(7, bench_int(v, "total_amount"));
            order.bind(8, bench_int(v, "tip_amount"));
            order.bind(9, bench_text(v, "created_at"));
            order.bind(10, raw);
            order.bind(11, seq);
            order.bind(12, now);
            order.bind(13, bench_int(v, "order_number"));
            order.bind(14, bench_text(v, "device_code"));
            order.exec();
            int64_t idx = 0;
            for (const auto &item : v.at("payment_legs").as_array()) {
                leg.reset();
                leg.bind(1, id);
                // Legs are numbered from 0 within their order, which tells apart two legs under
                // the same okey.
                leg.bind(2, idx++);
                leg.bind(3, bench_text(item, "method"));
                leg.bind(4, bench_int(item, "amount"));
                leg.bind(5, item.at("is_cash").as_bool() ? 1 : 0);
                leg.exec();
            }
        } else if (row.type[0] == 'c') {
            cash.reset();
            cash.bind(1, bench_text(v, "id"));
            cash.bind(2, bench_text(v, "till_id"));
            cash.bind(3, bench_int(v, "amount"));
            cash.bind(4, bench_text(v, "kind"));
            cash.bind(5, bench_text(v, "created_at"));
            cash.bind(6, raw);
            cash.bind(7, seq);
            cash.bind(8, now);
            cash.exec();
        } else {
            refund.reset();
            refund.bind(1, bench_text(v, "id"));
            refund.bind(2, bench_text(v, "order_id"));
            refund.bind(3, bench_text(v, "till_id"));
            refund.bind(4, bench_int(v, "amount"));
            refund.bind(5, bench_text(v, "method"));
            // A constant, because every refund feed_page makes is a cash one.
            refund.bind(6, 1);
            refund.bind(7, bench_text(v, "issued_at"));
            refund.bind(8, raw);
            refund.bind(9, seq);
            refund.bind(10, now);
            refund.exec();
        }
    }
    db.exec("COMMIT");
}

void FoldFeedPageNextToBareInsert(benchmark::State &state)
{
    const auto folder = bench_folder();
    // Built once, before the loop, so making the JSON is in neither time.
    const auto page = feed_page(kFeedRows, 20, "till-");
    std::vector<double> fold_ms, bare_ms;
    int run = 0;
    for (auto _ : state) {
        {
            // The run number gives each pass an empty database file. The store is opened before
            // the clock starts and closed by the end of the block, after the time is taken, so
            // only the inserts and their commit are measured.
            auto store = *velto::core::ledger::open_store(
                (folder / ("bare-" + std::to_string(run) + ".db")).string());
            const auto start = Clock::now();
            bare_insert(*store, page);
            bare_ms.push_back(bench_ms(start));
        }
        {
            auto store = *velto::core::ledger::open_store(
                (folder / ("fold-" + std::to_string(run) + ".db")).string());
            const auto start = Clock::now();
            fold_page(*store, page);
            fold_ms.push_back(bench_ms(start));
        }
        ++run;
    }
    std::filesystem::remove_all(folder);
    state.counters["bare_insert_ms"] = bench_median(bare_ms);
    state.counters["fold_ms"] = bench_median(fold_ms);
    // The ratio of the two medians, not the median of each run's ratio, so one slow run on either
    // side hardly moves it.
    state.counters["fold_vs_bare"] = bench_median(fold_ms) / bench_median(bare_ms);
    g_targets.hold(bench_median(fold_ms) / bench_median(bare_ms) <= 3, "fold_vs_bare");
}
// Wall time is reported because a commit may wait on the disk, which CPU time would leave out. The
// counters are the figures to compare: the framework's own time covers both halves and the opening
// of the stores.
BENCHMARK(FoldFeedPageNextToBareInsert)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// What the summary's figures are, by SQL alone over the same rows.
double bare_sums(Store &store, const std::string &till)
{
    auto l = store.lock();
    auto &db = l.db();
    double checksum = 0;
    // A leg with no is_cash counts as cash when its method is 'cash'. The order count and the cash
    // flag are never read here, but SQLite still works them out for each group, so their cost is
    // in the time.
    SQLite::Statement methods(
        db, "SELECT p.method, SUM(p.amount), COUNT(DISTINCT p.okey), MAX(COALESCE(p.is_cash, "
            "p.method='cash')) FROM ledger_payments p JOIN ledger_orders o ON o.okey=p.okey "
            "WHERE o.till_id=?1 AND o.status NOT IN ('voided','refunded') GROUP BY p.method");
    methods.bind(1, till);
    while (methods.executeStep())
        checksum += static_cast<double>(methods.getColumn(1).getInt64());
    // The tax is taken out of the stored JSON, so this query parses raw for each order of the
    // till, voided ones included.
    SQLite::Statement orders(
        db, "SELECT SUM(CASE WHEN o.status='voided' THEN o.total_amount ELSE 0 END), "
            "SUM(CASE WHEN o.status<>'voided' THEN (SELECT COALESCE(SUM(p.amount), 0) FROM "
            "ledger_payments p WHERE p.okey=o.okey AND COALESCE(p.is_cash, p.method='cash')) "
            "ELSE 0 END), SUM(json_extract(o.raw, '$.tax_amount')) FROM ledger_orders o "
            "WHERE o.till_id=?1");
    orders.bind(1, till);
    // A sum without GROUP BY yields exactly one row, even for a till with no orders, so the result
    // of the step needs no check; a NULL sum reads as 0.
    orders.executeStep();
    checksum += static_cast<double>(orders.getColumn(0).getInt64() + orders.getColumn(1).getInt64()
                                    + orders.getColumn(2).getInt64());
    // On the summary's page this nets 125 × 5,000 − 125 × 2,000 = 375,000.
    SQLite::Statement cash(db, "SELECT COALESCE(SUM(amount), 0) FROM ledger_cash WHERE till_id=?1");
    cash.bind(1, till);
    cash.executeStep();
    SQLite::Statement refunds(db, "SELECT COALESCE(SUM(amount), 0), COUNT(*) FROM ledger_refunds "
                                  "WHERE till_id=?1");
    refunds.bind(1, till);
    refunds.executeStep();
    return checksum + static_cast<double>(cash.getColumn(0).getInt64())
           + static_cast<double>(refunds.getColumn(0).getInt64());
}

void TillSummaryNextToBareSum(benchmark::State &state)
{
    const auto folder = bench_folder();
    auto store = *velto::core::ledger::open_store((folder / "summary.db").string());
    {
        // One till among others: 2,500 rows of which 2,000 are its orders.
        auto page = feed_page(kSummaryOrders * 10 / 8, 1, "till-");
        // The lock lasts only for this block. It has to be free again before the loop, where
        // bare_sums takes it for itself.
        auto l = store->lock();
        velto::core::LedgerDb db(l);
        l.db().exec("BEGIN");
        json::object till{{"id", "till-0"},
                          {"branch_id", "branch"},
                          {"status", "open"},
                          {"opening_cash", 10'000},
                          {"opened_at", "2026-12-15T08:00:00Z"}};
        (void)velto::core::ledger_apply_server_row(db, "till", till, 1, {});
        // The till took number 1, so the first row gets 2, and the count runs on through the
        // second page without repeating.
        int64_t seq = 1;
        for (const auto &row : page)
            (void)velto::core::ledger_apply_server_row(db, row.type, row.value, ++seq, {});
        // Another 10,000 rows on ten other tills, so both sides have to pick one till out of a
        // larger table.
        for (const auto &row : feed_page(kFeedRows, 10, "other-"))
            (void)velto::core::ledger_apply_server_row(db, row.type, row.value, ++seq, {});
        l.db().exec("COMMIT");
    }
    std::vector<double> summary_ms, bare_ms;
    double sink = 0;
    for (auto _ : state) {
        // Both sides read the same store in turn within each pass, the bare sums first; the clock
        // is started afresh for the second.
        auto start = Clock::now();
        sink += bare_sums(*store, "till-0");
        bare_ms.push_back(bench_ms(start));
        start = Clock::now();
        auto summary = velto::core::ledger_till_summary_of(*store, "till-0");
        // Checks the call's result first and then the value inside it, since the next line reads
        // through both.
        if (!summary || !*summary)
            std::abort();
        sink += static_cast<double>((*summary)->expected_cash);
        summary_ms.push_back(bench_ms(start));
    }
    benchmark::DoNotOptimize(sink);
    // The store is let go before its folder is deleted, so the database isn't removed while still
    // open.
    store.reset();
    std::filesystem::remove_all(folder);
    state.counters["bare_sum_ms"] = bench_median(bare_ms);
    state.counters["summary_ms"] = bench_median(summary_ms);
    state.counters["summary_vs_bare"] = bench_median(summary_ms) / bench_median(bare_ms);
    g_targets.hold(bench_median(summary_ms) / bench_median(bare_ms) <= 2, "summary_vs_bare");
}
// An odd count, so the median is a measured value: the eleventh of 21.
BENCHMARK(TillSummaryNextToBareSum)->Unit(benchmark::kMillisecond)->Iterations(21)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const int checks = velto::bench::runBenchmarks(argc, argv);
    // A failure of the run itself comes first; the targets decide the exit code only when the run
    // returned 0.
    return checks != 0 ? checks : g_targets.exitCode();
}
