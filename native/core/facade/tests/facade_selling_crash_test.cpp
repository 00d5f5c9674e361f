// Carts held, handed over at sign-out, cleaned up at open and floors rebuilt by a child killed
// at random: after each restart no line is both in a cart and in a live held order, none is
// lost, each table a live order sits on is seated with one queued hold, and every mirror reads.
// The child works; the parent kills it and checks.
#include "core/testing/crash_child.h"
#include "core/testing/facade_test_support.h"
#include "core/testing/store_test_support.h"

#include "core/facade/cart_hold.h"
#include "core/facade/core_open.h"
#include "core/facade/floor_mirror.h"
#include "core/facade/held_cleanup.h"
#include "core/facade/held_ops.h"
#include "core/facade/logout.h"
#include "core/facade/menu_rebuild.h"
#include "core/ledger/order_items.h"
#include "core/session/core.h"
#include "core/store/outbox_queue.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

constexpr int kRounds = 200;
constexpr int kSteps = 80;
// The seed's cart:context_tables text and the scope list in selling_check spell out the same ids,
// so a change here has to be made there too.
const std::vector<std::string> kCrashTables{"t-1", "t-2", "t-3"};

// One value more than there are tables: 0 is the cart without a table and the others pick one. A
// draw of 6 gives 6 % 4 = 2, which is "t-2".
CartScope selling_scope(unsigned draw)
{
    const unsigned at = draw % (kCrashTables.size() + 1);
    return at == 0 ? CartScope{} : CartScope{kCrashTables[at - 1]};
}

// One new line with a number of its own, added to the scope's cart together with its marker.
void selling_add_line(Store &store, const CartScope &scope)
{
    auto l = store.lock();
    // One transaction keeps line, marker and counter together. If a kill could fall between them,
    // the check would report a lost or surplus line that the code under test did not cause. BEGIN
    // IMMEDIATE takes the write lock before the counter is read.
    auto added = store_transaction(
        l.db(),
        [&]() -> CoreResult<void> {
            // The counter lives in the database, so ids go on across restarted children: a stored
            // "41" makes the next line i-42. Only the seed starts it again.
            const auto counter = held_kv_read(l, "crash:seq");
            const int n = counter ? std::stoi(*counter) + 1 : 1;
            const std::string key = cart_scope_key("cart:lines", scope);
            const auto text = held_kv_read(l, key);
            std::vector<StoredLine> lines;
            if (text) {
                // A cart that does not parse ends the child with a signal instead of an exit code,
                // which the parent treats as a failed child.
                auto parsed = parse_stored_lines(*text);
                if (!parsed)
                    std::abort();
                lines = std::move(*parsed);
            }
            StoredLine line;
            line.item_id = "i-" + std::to_string(n);
            line.name = "line " + std::to_string(n);
            line.unit_price_minor = 100;
            line.qty = 1;
            lines.push_back(line);
            const std::string now = now_rfc3339();
            Store::kv_upsert(l, key, stored_lines_text(lines), now);
            // The marker stays when the line later moves from a cart to a held order. The markers
            // are thus the full list of lines that must still exist somewhere.
            Store::kv_upsert(l, "crash:added:" + line.item_id, "1", now);
            Store::kv_upsert(l, "crash:seq", std::to_string(n), now);
            return {};
        },
        "BEGIN IMMEDIATE");
    if (!added)
        std::abort();
}

// The seed fixes the sequence of draws. Of ten actions, five add a line, two hold a cart, and the
// handover, the floor rebuild and the clean-up get one each, so there are usually lines to move
// when the kill comes.
void selling_child_work(Core &core, unsigned seed)
{
    std::mt19937 random(seed);
    for (int step = 0; step < kSteps; ++step) {
        const unsigned action = random() % 10;
        const CartScope scope = selling_scope(random());
        if (action < 5) {
            selling_add_line(core.store(), scope);
        } else if (action < 7) {
            std::lock_guard cart(core.cart_lock());
            // An empty cart refuses; that is no fault here.
            (void)cart_hold(core, scope, "held", std::nullopt, scope);
        } else if (action == 7) {
            facade::cart_signout_handover(core);
        } else if (action == 8) {
            menu_rebuild_from_sync(core, "br-1");
        } else {
            std::lock_guard cart(core.cart_lock());
            held_cleanup_run(core.store(), core.lan_device_id(), now_rfc3339());
        }
    }
}

pid_t selling_spawn_child(const std::string &db, unsigned seed)
{
    // The name has to match the ChildWorks test below, and the two variables turn that test from a
    // skip into the worker.
    return spawn_crash_child(
        "SellingCrash.ChildWorks",
        {"VELTO_SELLING_CRASH_DB=" + db, "VELTO_SELLING_CRASH_SEED=" + std::to_string(seed)});
}

// Used by child and parent alike, so each side goes through the same opening steps and sign-in. A
// failure is recorded and null returned, and the callers assert on that.
std::shared_ptr<Core> selling_open(const std::string &path)
{
    auto core
        = facade::open_core(CoreConfig{"https://api.velto.test", "prod", path, "en", "0.7.0"});
    if (!core) {
        ADD_FAILURE() << core.error().display();
        return nullptr;
    }
    (*core)->apply_login(facade_session());
    return *core;
}

TEST(SellingCrash, ChildWorks)
{
    const char *db = std::getenv("VELTO_SELLING_CRASH_DB");
    const char *seed = std::getenv("VELTO_SELLING_CRASH_SEED");
    // In an ordinary run of the test program the variables are not set, and this test must not
    // count as a failure.
    if (!db || !seed)
        GTEST_SKIP() << "runs as the crash test's child";
    auto core = selling_open(db);
    ASSERT_TRUE(core);
    selling_child_work(*core, static_cast<unsigned>(std::stoul(seed)));
}

void selling_seed(Store &store)
{
    auto l = store.lock();
    // Carts, held orders, markers and counter have to go together. Old markers left beside emptied
    // carts would look like lost lines, and old outbox rows like holds without an order.
    l.db().exec("DELETE FROM kv WHERE k LIKE 'cart:%' OR k LIKE 'held:%' OR k LIKE 'floor:%' "
                "OR k LIKE 'transfers:%' OR k LIKE 'crash:%'; DELETE FROM outbox; "
                "DELETE FROM sync_rows");
    const std::string now = now_rfc3339();
    Store::kv_upsert(l, "lan_device_id", "dev-1", now);
    Store::kv_upsert(l, "sync:last_full_at:br-1", now, now);
    Store::kv_upsert(l, "cart:context_tables", R"(["t-1","t-2","t-3"])", now);
    json::array floor;
    for (const std::string &table : kCrashTables) {
        const json::object row{{"id", table}, {"label", "Table " + table}, {"status", "free"}};
        // The same row goes into the floor mirror and into sync_rows, so a rebuild from the synced
        // rows starts from the tables the mirror already shows.
        floor.push_back(row);
        SQLite::Statement st(l.db(), "INSERT INTO sync_rows (type, id, branch_id, seq, data) "
                                     "VALUES ('floor_table', ?1, 'br-1', 1, ?2)");
        st.bind(1, table);
        st.bind(2, json::serialize(row));
        st.exec();
    }
    Store::kv_upsert(l, "floor:tables", json::serialize(floor), now);
}

std::vector<std::string> selling_line_ids(const std::vector<StoredLine> &lines)
{
    std::vector<std::string> ids;
    for (const StoredLine &line : lines)
        ids.push_back(line.item_id);
    return ids;
}

// The invariants after a restart, as failures of the round.
void selling_check(Core &core, int round)
{
    SCOPED_TRACE("round " + std::to_string(round));
    Store &store = core.store();
    // A multiset keeps duplicates, so a line that sits in two places is counted twice instead of
    // merging into one entry.
    std::multiset<std::string> in_carts;
    for (const CartScope &scope :
         {CartScope{}, CartScope{"t-1"}, CartScope{"t-2"}, CartScope{"t-3"}}) {
        auto text = store.kv_get(cart_scope_key("cart:lines", scope));
        // The outer result tells whether the read worked, the inner optional whether the key
        // exists. A cart without a stored key simply has no lines.
        ASSERT_TRUE(text);
        if (!*text)
            continue;
        auto lines = parse_stored_lines(**text);
        ASSERT_TRUE(lines) << **text;
        for (auto &id : selling_line_ids(*lines))
            in_carts.insert(id);
    }
    auto held_text = store.kv_get("held:mirror");
    ASSERT_TRUE(held_text);
    std::vector<HeldWire> orders;
    if (*held_text) {
        auto read = held_wire_from_json(**held_text);
        ASSERT_TRUE(read) << "held:mirror does not read";
        orders = std::move(*read);
    }
    std::multiset<std::string> in_held;
    std::map<std::string, int> live_on;
    for (const HeldWire &order : orders) {
        ASSERT_TRUE(order.status == "held" || order.status == "resumed") << order.status;
        // Orders without a table are left out here, as they seat nobody and need no hold. Their
        // lines are still counted below.
        if (order.table_id)
            ++live_on[*order.table_id];
        auto lines = parse_stored_lines(json::serialize(order.cart.at("lines")));
        ASSERT_TRUE(lines);
        for (auto &id : selling_line_ids(*lines))
            in_held.insert(id);
    }
    std::multiset<std::string> added;
    {
        auto l = store.lock();
        const auto markers = Store::kv_prefix_scan(l.db(), "crash:added:");
        ASSERT_TRUE(markers);
        for (const auto &[key, value] : *markers)
            added.insert(key.substr(std::string("crash:added:").size()));
        EXPECT_TRUE(Store::kv_prefix_scan(l.db(), "held:mirror:unreadable:")->empty());
        EXPECT_TRUE(Store::kv_prefix_scan(l.db(), "floor:tables:unreadable:")->empty());
    }
    // Carts plus held orders must equal the markers exactly. With i-1 and i-2 added, {i-1} means a
    // loss and {i-1, i-2, i-2} a line in two places; both differ from {i-1, i-2}.
    std::multiset<std::string> everywhere = in_carts;
    everywhere.insert(in_held.begin(), in_held.end());
    EXPECT_EQ(everywhere, added) << "a line lost, or both in a cart and a held order";

    std::map<std::string, int> holds;
    const auto pending = store_outbox_pending(store);
    ASSERT_TRUE(pending);
    for (const OutboxRow &op : *pending) {
        // The child's work may queue nothing but table holds, so another kind of pending row stops
        // the check.
        ASSERT_EQ(op.op_type, "hold_table");
        auto command = velto::base::json::read_text<TableStateCommand>(op.payload);
        ASSERT_TRUE(command) << op.payload << ": " << command.error().message();
        ++holds[command->table_id];
    }
    auto floor_text = store.kv_get("floor:tables");
    ASSERT_TRUE(floor_text && *floor_text);
    auto floor = table_wire_from_json(**floor_text);
    ASSERT_TRUE(floor) << "floor:tables does not read";
    for (const TableWire &table : *floor) {
        // Reading a map with [] yields 0 for a table that has no entry. A free table must
        // therefore have no order and no queued hold, and a seated one exactly one of each.
        EXPECT_LE(live_on[table.id], 1) << table.id;
        EXPECT_EQ(holds[table.id], live_on[table.id]) << table.id;
        EXPECT_EQ(table.status == "seated", live_on[table.id] == 1) << table.id;
    }
}

TEST(SellingCrash, KilledWorkLosesNoLine)
{
    // With the child's variable set this test does nothing, so a child cannot start children of
    // its own.
    if (std::getenv("VELTO_SELLING_CRASH_DB"))
        GTEST_SKIP();
    TempFolder folder;
    const auto path = folder.file("selling.db");
    // The fixed seed repeats the child seeds and delays from run to run, though the exact point of
    // each kill still depends on the machine.
    std::mt19937 random(6060);
    int kills = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Every tenth round starts from a fresh floor, so the held orders stay few.
        if (round % 10 == 0) {
            // The store is local to this block, so the parent lets go of it before the child opens
            // the same file. In the other rounds the child carries on from what the last one left.
            auto store = open_store_or_fail(path);
            ASSERT_TRUE(store);
            selling_seed(*store);
        }
        const pid_t child = selling_spawn_child(path, static_cast<unsigned>(random()));
        ASSERT_GT(child, 0);
        // Waits 5 to 64 ms, so kills fall anywhere from the child's start-up to late in its steps.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
        int status = 0;
        // With WNOHANG a result of 0 means the child is still running. After the kill a blocking
        // wait makes sure that it is gone before the database is opened again.
        if (::waitpid(child, &status, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ++kills;
        } else {
            // A child that ended before the kill must have exited with 0; an abort or a failed
            // assertion in it is caught here.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed";
        }
        // The restart: the core opens (its clean-up runs) and the invariants hold.
        auto core = selling_open(path);
        ASSERT_TRUE(core);
        selling_check(*core, round);
        // A failed ASSERT inside selling_check only leaves that function, so the loop has to look
        // for failures itself. Stopping at once also keeps the next child from changing the
        // database.
        if (::testing::Test::HasFailure())
            return;
    }
    // More than 50 of the 200 rounds must end in a kill. If most children finished first, the test
    // would pass without having tried many interruptions.
    EXPECT_GT(kills, kRounds / 4);
}

} // namespace
