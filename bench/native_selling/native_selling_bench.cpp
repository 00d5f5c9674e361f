// - TillReportFromTextNextToBareParse: a till report of about 2 MB (cash movements, payment
//   rows, spot views and reconciliation lines around one till) read from its text in one pass
//   into the typed record, next to the bare work of taking the same text in: boost::json::parse
//   into a monotonic_resource sized to the text, with the same depth limit. Target:
//   report_vs_bare at most 1.5.
// - CartHoldNextToBare: a cart of 200 lines held onto a free table of 80 beside 500 held
//   orders, on a file store with the store's own settings, next to the same work done bare on
//   the same store: one BEGIN IMMEDIATE, one read per key, boost::json::parse, the same changes,
//   serialize, one write per key and one prepared insert for the table's hold. Target:
//   hold_vs_bare at most 2.
#include "common/benchmarks.h"

#include "core/facade/cart_hold.h"
#include "core/ledger/store_open.h"
#include "core/ledger_ops/till_answers.h"
#include "core/session/core.h"

#include "base/json_reader.h"

#include <benchmark/benchmark.h>

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

// A floor for the text's size, 2,097,152 bytes: bench_report adds rows until its running count
// reaches it, so the finished text ends slightly above.
constexpr std::size_t kReportBytes = 2 * 1024 * 1024;

// The targets the header states, held by each benchmark as it reports.
velto::bench::Targets &sellingTargets()
{
    // Built on first use and shared by both benchmarks and main, so one object gathers each
    // verdict before main asks it for the exit code.
    static velto::bench::Targets targets("native_selling");
    return targets;
}

// Takes its samples by value, so the sort leaves the caller's list as it was. The list must hold
// at least one sample. With the 31 iterations set below it returns element 15, the true middle; an
// even count would give the upper of the two middle samples.
double bench_median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double bench_ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Same number, same id, so rows can refer to one another: bench_uuid(7) gives
// 00000000-0000-4000-8000-000000000007. Callers keep apart by offset, such as 700000 + i for
// mirror orders and 999999 for the order that bare_hold adds.
std::string bench_uuid(int n)
{
    // The id takes 36 characters and a terminator, and a non-negative int has at most ten digits,
    // so the twelve-digit field never widens.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", n);
    return buffer;
}

// The ids agree with the rows of bench_report: spot views name the same branch (1) and till (2),
// and their viewer is this till's teller (3).
json::object bench_till()
{
    return {{"branch_id", bench_uuid(1)},
            {"branch_name", "Oak Run"},
            {"closed_at", "2026-12-17T23:00:00+02:00"},
            {"disagreement_count", 0},
            {"id", bench_uuid(2)},
            {"opened_at", "2026-12-17T09:00:00+02:00"},
            {"opened_while_another_open", false},
            {"opening_cash", 50000},
            {"opening_cash_was_edited", false},
            {"status", "closed"},
            {"teller_id", bench_uuid(3)},
            {"teller_name", "Layla"},
            {"verification", "server"}};
}

// A report of about `bytes`, a quarter of it in each of the four lists.
std::string bench_report(std::size_t bytes)
{
    // The lists are filled apart from the report and joined to it at the end, so the loop can keep
    // a plain pointer to whichever one the current row belongs to.
    json::array movements, payments, spots, lines;
    json::object report{
        {"cash_adjustments", 0},
        {"cash_movements_in", 120000},
        {"cash_movements_net", 20000},
        {"cash_movements_out", 100000},
        {"cash_tips", 1500},
        {"expected_cash", 987654},
        {"net_payments", 4567890},
        {"non_cash_tips", 2500},
        {"printed_at", "2026-12-17T23:05:00.250+02:00"},
        {"safe_drops", 300000},
        {"timezone", "Africa/Cairo"},
        {"total_payments", 4600000},
        {"total_tips", 4000},
        {"voided_amount", 12000},
        {"as_of_seq", 123456},
        {"held_orders_left_open", nullptr},
        {"order_number_range", {{"device_code", "A1"}, {"first", 1}, {"last", 999}}},
        {"till", bench_till()}};
    // Starts from the fixed fields' own length, then grows by each row's length. This keeps a
    // running total without serializing the whole report again for every row.
    std::size_t size = json::serialize(report).size();
    for (int i = 0; size < bytes; ++i) {
        json::value row;
        json::array *into = nullptr;
        // Rows are dealt in turn, so the four lists' lengths differ by at most one whatever size
        // is asked for.
        switch (i % 4) {
        case 0:
            // Here i is a multiple of 4, so i % 8 alternates: i = 0 and 8 are corrections that
            // carry a corrects_id, i = 4 and 12 are pay-outs with null there. The quotes and
            // backslash in the note are escaped in the text, which makes both readers do
            // unescaping work.
            row = json::object{
                {"amount", -(i % 5000)},
                {"created_at", "2026-12-17T13:00:00+02:00"},
                {"id", bench_uuid(1000 + i)},
                {"kind", i % 8 ? "pay_out" : "correction"},
                {"corrects_id", i % 8 ? json::value() : json::value(bench_uuid(i))},
                {"moved_by_name", "Layla Haddad"},
                {"note", "supplier run \"fresh bread\" \\ receipt " + std::to_string(i)}};
            into = &movements;
            break;
        case 1:
            // Here i runs 1, 5, 9, 13 and so on, so every third row is cash, starting with i = 9.
            // The LL makes the total a 64-bit product.
            row = json::object{{"is_cash", i % 3 == 0},
                               {"order_count", i},
                               {"payment_method", "method-" + std::to_string(i)},
                               {"total", 1000LL * i}};
            into = &payments;
            break;
        case 2:
            // Mixes the forms a reader has to take: a null id, times ending in Z and in an offset,
            // a fraction of a second, and a name outside ASCII.
            row = json::object{{"approval_id", nullptr},
                               {"branch_id", bench_uuid(1)},
                               {"created_at", "2026-12-17T12:00:00Z"},
                               {"device_id", bench_uuid(7)},
                               {"id", bench_uuid(500000 + i)},
                               {"printed", i % 2 == 0},
                               {"printed_at", "2026-12-17T12:01:00.5+02:00"},
                               {"till_id", bench_uuid(2)},
                               {"viewed_at", "2026-12-17T12:00:00+02:00"},
                               {"viewed_by", bench_uuid(3)},
                               {"viewed_by_name", "مدير الفرع"}};
            into = &spots;
            break;
        default:
            row = json::object{{"changed_after_close", false},
                               {"current_system_total", i},
                               {"declared_amount", i % 2 ? json::value(i) : json::value()},
                               {"is_cash", false},
                               {"method", "card"},
                               {"note", "ok"},
                               {"order_count", 3},
                               {"payment_method_id", bench_uuid(9)},
                               {"reconciled_at", "2026-12-17T21:00:00+02:00"},
                               {"status", "checked"},
                               {"system_total", i}};
            into = &lines;
            break;
        }
        // The extra 1 stands for the comma between rows. The row has to be measured before the
        // push below, which moves its content away.
        size += json::serialize(row).size() + 1;
        into->push_back(std::move(row));
    }
    // The four list names are not in the running size, which is why the text comes out a little
    // longer than asked.
    report["cash_movements"] = std::move(movements);
    report["payment_summary"] = std::move(payments);
    report["spot_views"] = std::move(spots);
    report["reconciliation"] = std::move(lines);
    return json::serialize(report);
}

void TillReportFromTextNextToBareParse(benchmark::State &state)
{
    // Built once, outside the loop, so both sides read the very same text and its making is never
    // timed.
    const std::string text = bench_report(kReportBytes);
    // Checked before any timing: a text refused early would take little time and make the ratio
    // meaningless.
    if (!velto::core::till_report_from_text(text)) {
        state.SkipWithError("the report does not read");
        return;
    }
    // Both sides run in every iteration, one after the other, so a slow spell of the machine tends
    // to touch both, and the medians drop single outliers.
    std::vector<double> bare_ms, report_ms;
    for (auto _ : state) {
        {
            const auto start = Clock::now();
            // Declared before the parsed value, so it is destroyed after it; the value's memory
            // lives here. The text's length is only the first block's size, and the resource asks
            // for more when the tree needs it.
            json::monotonic_resource resource(text.size());
            json::parse_options options;
            options.max_depth = velto::base::json::kMaxDepth;
            std::error_code error;
            json::value parsed = json::parse(text, error, &resource, options);
            benchmark::DoNotOptimize(parsed);
            // The sample is taken before the scope ends, so freeing the tree is not counted. The
            // typed report below is treated the same way.
            bare_ms.push_back(bench_ms(start));
            if (error)
                state.SkipWithError("the bare parse failed");
        }
        {
            const auto start = Clock::now();
            auto report = velto::core::till_report_from_text(text);
            benchmark::DoNotOptimize(report);
            report_ms.push_back(bench_ms(start));
        }
    }
    state.counters["report_bytes"] = static_cast<double>(text.size());
    state.counters["bare_parse_ms"] = bench_median(bare_ms);
    state.counters["report_ms"] = bench_median(report_ms);
    // The time the framework prints for an iteration covers both sides together; these counters
    // are what tells them apart.
    state.counters["report_vs_bare"] = bench_median(report_ms) / bench_median(bare_ms);
    // Compared as a product on the same medians: with a bare parse of 10 ms the report may take up
    // to 15 ms.
    sellingTargets().hold(bench_median(report_ms) <= 1.5 * bench_median(bare_ms),
                          "till report: report_vs_bare at most 1.5");
}
// The fixed, odd count gives the median a real middle sample, and wall-clock time matches the
// steady clock used for the samples.
BENCHMARK(TillReportFromTextNextToBareParse)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31)
    ->UseRealTime();

constexpr int kHoldLines = 200;
constexpr int kHeldOrders = 500;
// More tables than the 31 rounds, so each round holds onto a table of its own.
constexpr int kTables = 80;

std::string hold_lines_text()
{
    json::array lines;
    for (int i = 0; i < kHoldLines; ++i)
        lines.push_back(
            json::object{{"item_id", "item-" + std::to_string(i)},
                         {"name", "Flat white " + std::to_string(i)},
                         {"unit_price_minor", 4500 + i},
                         {"qty", 1 + i % 3},
                         {"size_label", i % 2 ? json::value("L") : json::value()},
                         {"addons", json::array{json::object{{"addon_item_id", "oat"},
                                                             {"name", "Oat milk"},
                                                             {"price_modifier_minor", 500},
                                                             {"qty", 1}}}},
                         {"optionals", json::array{}},
                         {"notes", i % 5 ? json::value() : json::value("extra hot")}});
    return json::serialize(lines);
}

// Every order carries the cart's first three lines, so kHoldLines must stay at 3 or more. Of the
// 500 orders, the 125 whose index divides by 4 are completed and 375 are held. None names a table,
// so all the tables stay open to the hold being timed.
std::string hold_mirror_text()
{
    json::array orders;
    const json::array cart_lines = json::parse(hold_lines_text()).as_array();
    for (int i = 0; i < kHeldOrders; ++i) {
        // Copied afresh for each order, because the cart below moves it away.
        json::array few(cart_lines.begin(), cart_lines.begin() + 3);
        orders.push_back(json::object{{"id", bench_uuid(700000 + i)},
                                      {"branch_id", "br-1"},
                                      {"table_id", nullptr},
                                      {"table_label", nullptr},
                                      {"name", "Order " + std::to_string(i)},
                                      {"cart", json::object{{"deals", json::array{}},
                                                            {"discount_approval", nullptr},
                                                            {"discount_id", nullptr},
                                                            {"discount_manual", nullptr},
                                                            {"lines", std::move(few)},
                                                            {"note", nullptr}}},
                                      {"status", i % 4 ? "held" : "completed"},
                                      {"device_id", "dev-1"},
                                      {"claimed_by_device", nullptr},
                                      {"revision", 1},
                                      {"created_at", "2099-01-01T09:00:00Z"},
                                      {"updated_at", "2099-01-01T09:00:00Z"}});
    }
    return json::serialize(orders);
}

// The ids run from t-0 to t-79, the same names CartHoldNextToBare builds from its round number;
// bare_hold finds its table by this id.
std::string hold_tables_text()
{
    json::array tables;
    for (int i = 0; i < kTables; ++i)
        tables.push_back(json::object{{"id", "t-" + std::to_string(i)},
                                      {"section_id", "s-1"},
                                      {"label", "Table " + std::to_string(i)},
                                      {"seats", 4},
                                      {"shape", "square"},
                                      {"status", "free"},
                                      {"pos_x", 10.5 * i},
                                      {"pos_y", 20},
                                      {"width", 80},
                                      {"height", 80},
                                      {"rotation", 0},
                                      {"is_active", true},
                                      {"next_booking", nullptr},
                                      {"seated_at", nullptr},
                                      {"party_size", nullptr}});
    return json::serialize(tables);
}

// Owns the folder, the store file in it and a signed-in core on that store. The three texts are
// built once, and reset() writes them back before each timed hold.
struct HoldFixture
{
    std::filesystem::path folder;
    std::shared_ptr<velto::core::Store> store;
    std::shared_ptr<velto::core::Core> core;
    std::string lines = hold_lines_text();
    std::string mirror = hold_mirror_text();
    std::string tables = hold_tables_text();

    HoldFixture()
    {
        // The process id keeps two runs at the same time out of each other's store file.
        folder = std::filesystem::temp_directory_path()
                 / ("velto-bench-selling-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        store = *velto::core::ledger::open_store((folder / "hold.db").string());
        (void)store->kv_put("lan_device_id", "dev-1");
        // Shares the store that bare_hold uses directly, so both sides work on one file. The
        // device id is written before this, and it is the same "dev-1" that the orders carry.
        core = std::make_shared<velto::core::Core>(
            store, velto::core::CoreConfig{"", "prod", "", "en", "0.7.0"});
        // The user, name and branch match what bare_hold writes into its order by hand, so both
        // sides record like values.
        velto::core::SessionState session;
        session.snapshot.user_id = "u-1";
        session.snapshot.display_name = "Layla";
        session.snapshot.org_id = "org-1";
        session.snapshot.branch_id = "br-1";
        session.token = "tok";
        core->apply_login(session);
    }
    ~HoldFixture()
    {
        // Both owners of the store are let go before its folder is removed. The error_code form of
        // remove_all reports a failed removal without throwing, which matters inside a destructor.
        core.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The same cart and mirrors before each hold, outside the timing.
    void reset()
    {
        // The lock lasts until this function returns, so it is free again before the hold that
        // follows.
        auto l = store->lock();
        // Each hold queues a row, so emptying the table makes every one start from the same queue.
        // Rewriting the keys below does the same for the mirror, which would otherwise grow by an
        // order per hold, and for the table, which would stay seated for the round's second hold.
        l.db().exec("DELETE FROM outbox");
        const std::string now = velto::core::now_rfc3339();
        velto::core::Store::kv_upsert(l, "cart:lines", lines, now);
        velto::core::Store::kv_upsert(l, "cart:meta", R"({"name":"Window"})", now);
        velto::core::Store::kv_upsert(l, "held:mirror", mirror, now);
        velto::core::Store::kv_upsert(l, "floor:tables", tables, now);
    }
};

// Gives nullopt when the key has no row, which differs from a key stored with an empty text.
std::optional<std::string> bare_read(SQLite::Statement &read, const char *key)
{
    read.bind(1, key);
    std::optional<std::string> text;
    if (read.executeStep())
        text = read.getColumn(0).getString();
    // The statement is used again for the next key, and SQLite refuses new bindings on one that
    // has been stepped and not reset. The text was copied out above, so it outlives the reset.
    read.reset();
    return text;
}

// A missing key becomes a JSON null, and so does a text that fails to parse, since the error is
// not passed on. The callers' as_array and as_object throw on a null, so the keys they open must
// have been written by reset().
json::value bare_parse(const std::optional<std::string> &text)
{
    json::error_code ec;
    return text ? json::parse(*text, ec) : json::value();
}

// The hold's work with nothing in between: every key read once, parsed, changed, written once.
void bare_hold(velto::core::Store &store, const std::string &table)
{
    auto l = store.lock();
    // Takes SQLite's write lock at the start, so the reads and writes form one transaction with a
    // single commit; without it each write would commit on its own.
    l.db().exec("BEGIN IMMEDIATE");
    auto &read = l.cached("SELECT v FROM kv WHERE k=?1");
    // Their values go unused here, but each still costs its read. With the lines, meta, mirror and
    // tables that makes ten reads.
    const char *cart_keys[] = {"cart:discount", "cart:discount_manual", "cart:discount_approval",
                               "cart:note",     "cart:deals",           "cart:owner"};
    json::value lines = bare_parse(bare_read(read, "cart:lines"));
    json::value meta = bare_parse(bare_read(read, "cart:meta"));
    for (const char *key : cart_keys)
        benchmark::DoNotOptimize(bare_read(read, key));
    json::value orders = bare_parse(bare_read(read, "held:mirror"));
    json::value floor = bare_parse(bare_read(read, "floor:tables"));
    const std::string now = velto::core::now_rfc3339();
    // Filled when the table is found in the pass below, which also marks it seated. It is needed
    // after that pass, for the order's table_label.
    json::string label;
    for (auto &t : floor.as_array()) {
        auto &object = t.as_object();
        if (object.at("id").as_string() == table) {
            label = object.at("label").as_string();
            object["status"] = "seated";
            object["seated_at"] = now;
        }
    }
    // The lines are moved in, and since these values all use the default memory resource, the 200
    // lines change hands without a copy.
    json::object cart{{"deals", json::array{}},    {"discount_approval", nullptr},
                      {"discount_id", nullptr},    {"discount_manual", nullptr},
                      {"lines", std::move(lines)}, {"note", nullptr}};
    // Becomes order 501 of the mirror. Its id lies outside the mirror's range, 700000 to 700499.
    orders.as_array().push_back(json::object{{"id", bench_uuid(999999)},
                                             {"branch_id", "br-1"},
                                             {"table_id", table},
                                             {"table_label", label},
                                             {"name", meta.as_object().at("name")},
                                             {"cart", std::move(cart)},
                                             {"status", "held"},
                                             {"device_id", "dev-1"},
                                             {"claimed_by_device", nullptr},
                                             {"revision", 1},
                                             {"created_at", now},
                                             {"updated_at", now},
                                             {"created_by", "u-1"},
                                             {"created_by_name", "Layla"}});
    // Inserts a key or overwrites it, so the same statement serves keys that are new to the store
    // and keys that are there already.
    auto &write
        = l.cached("INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(k) DO UPDATE SET v=excluded.v, updated_at=excluded.updated_at");
    // Binds, runs and resets in that order, so the one prepared statement can take the next key.
    // Every write shares the same time.
    const auto put = [&](const char *key, const std::string &value) {
        write.bind(1, key);
        write.bind(2, value);
        write.bind(3, now);
        write.exec();
        write.reset();
    };
    // Has to come after the changes above: the texts are made here from the altered trees.
    put("held:mirror", json::serialize(orders));
    put("floor:tables", json::serialize(floor));
    // Empties the cart now that the order holds its lines. With the mirror, the tables and the
    // four puts below, this comes to eleven writes.
    for (const char *key : {"cart:discount_manual", "cart:discount_approval", "cart:discount",
                            "cart:note", "cart:owner"})
        put(key, "");
    put("cart:deals", "[]");
    put("cart:last_removed", "[]");
    put("cart:meta", "{}");
    put("cart:lines", "[]");
    // ?1 is used twice, so the row's id is also its idempotency key, and ?3 serves as both the
    // event time and the queueing time.
    auto &queue
        = l.cached("INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                   "enqueued_at, user_id, clock_offset_ms) VALUES(?1, 'hold_table', ?1, ?2, "
                   "?3, ?3, 'u-1', 0)");
    // For table t-3 this gives table-hold:t-3: followed by the fixed id, so the key differs from
    // table to table.
    queue.bind(1, "table-hold:" + table + ":" + bench_uuid(999998));
    queue.bind(2, R"({"table_id":")" + table + R"(","request":{}})");
    queue.bind(3, now);
    queue.exec();
    queue.reset();
    // The commit is inside the caller's timing, so the cost of writing to the file counts for the
    // bare side too.
    l.db().exec("COMMIT");
}

void CartHoldNextToBare(benchmark::State &state)
{
    // Opening the store and building the texts happen once, before the loop, and stay out of every
    // sample.
    HoldFixture fixture;
    std::vector<double> bare_ms, hold_ms;
    int round = 0;
    for (auto _ : state) {
        // The 31 rounds use t-0 to t-30. Both holds of a round take the same table, which the
        // second reset frees again.
        const std::string table = "t-" + std::to_string(round++ % kTables);
        fixture.reset();
        {
            const auto start = Clock::now();
            bare_hold(*fixture.store, table);
            bare_ms.push_back(bench_ms(start));
        }
        // Without this second reset the real hold would meet the table already seated and the cart
        // already emptied by the bare one.
        fixture.reset();
        {
            const auto start = Clock::now();
            auto held = velto::core::cart_hold(*fixture.core, std::nullopt, "Window", std::nullopt,
                                               table);
            hold_ms.push_back(bench_ms(start));
            // Two things must be right: the call has to succeed, and the value inside it has to be
            // false or empty, since a set one counts here as a lost table. The sample is stored
            // first, so the medians below always have one.
            if (!held || *held)
                state.SkipWithError("the hold failed or lost its table");
        }
    }
    state.counters["bare_ms"] = bench_median(bare_ms);
    state.counters["hold_ms"] = bench_median(hold_ms);
    state.counters["hold_vs_bare"] = bench_median(hold_ms) / bench_median(bare_ms);
    // With a bare median of 4 ms, for example, the real hold may take up to 8 ms.
    sellingTargets().hold(bench_median(hold_ms) <= 2 * bench_median(bare_ms),
                          "cart hold: hold_vs_bare at most 2");
}
BENCHMARK(CartHoldNextToBare)->Unit(benchmark::kMillisecond)->Iterations(31)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The benchmarks must run first, since they are what reports to the targets. A failed run
    // keeps its own exit code; only after a run that returned 0 do the targets decide it.
    const int run = velto::bench::runBenchmarks(argc, argv);
    return run != 0 ? run : sellingTargets().exitCode();
}
