// The cart records, the two cart walkers and the carts' part of sign-out.
#include "core/facade/cart.h"
#include "core/facade/held_ops.h"
#include "core/facade/logout.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"
#include "core/sync/held_wire.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/async_sync.h"

using namespace velto::core;

namespace {

// extra is pasted in just before the closing brace, so it must begin with a comma, as staff_mark's
// text does. The name also forms the item id: "tea" gives i-tea.
std::string line_json(const std::string &name, const std::string &extra = "")
{
    return R"({"item_id":"i-)" + name + R"(","name":")" + name
           + R"(","unit_price_minor":500,"qty":1,"size_label":null,"addons":[],"optionals":[],"notes":null)"
           + extra + "}";
}

// The id goes in unchecked, so a test can plant one that is not a UUID.
std::string staff_mark(const std::string &id)
{
    return R"(,"staff_drink":{"id":")" + id
           + R"(","note":"for Sara","approval":null,"free_per_unit_minor":500})";
}

// A held order in its stored form.
std::string held_json(const std::string &id, const std::string &status, const std::string &claimed,
                      int revision)
{
    // claimed is raw JSON, either null or a value with its own quotes; id and status are quoted
    // here.
    return R"({"id":")" + id + R"(","branch_id":"br-1","table_id":null,"table_label":null,)"
           + R"("name":"n","cart":{},"status":")" + status + R"(","device_id":"dev-1",)"
           + R"("claimed_by_device":)" + claimed + R"(,"revision":)" + std::to_string(revision)
           + R"(,"created_at":"t0","updated_at":"t0"})";
}

// No one is signed in at first. Tests that sign out apply a session of their own, and the others
// need only the store.
class CartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = *ledger::open_store("");
        ASSERT_TRUE(store->kv_put("lan_device_id", "dev-1"));
        core = std::make_shared<Core>(store, CoreConfig{"", "prod", "", "en", "0.7.0"});
    }
    std::string kv(const std::string &key)
    {
        auto value = store->kv_get(key);
        return value && *value ? **value : "<absent>";
    }
    std::shared_ptr<Store> store;
    std::shared_ptr<Core> core;
};

// For text they cannot read, these readers answer success with an empty value instead of an error,
// so a test must look at the content and not just at the result.
TEST_F(CartTest, ReadersGiveEmptyValuesForUnreadableText)
{
    struct Row
    {
        const char *name;
        const char *key;
        const char *text;
        std::size_t lines;
    };
    const Row rows[] = {
        {"one good line", "cart:lines", nullptr, 1},
        {"text after the array", "cart:lines", "[] x", 0},
        {"a line missing its price", "cart:lines", R"([{"item_id":"i","name":"n","qty":1}])", 0},
        // The array form of a line: its first four values, the rest defaulted.
        {"a line as an array", "cart:lines", R"([["i","n",1,1]])", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A null text stands for one good line, built here because line_json returns a temporary
        // string that the row's plain pointer could not keep alive.
        ASSERT_TRUE(store->kv_put(row.key, row.text ? row.text : "[" + line_json("tea") + "]"));
        auto lines = cart_load_lines(*store, std::nullopt);
        ASSERT_TRUE(lines);
        // One bad line empties the whole record: the line without a price gives 0 lines, not a
        // partial list.
        EXPECT_EQ(lines->size(), row.lines);
    }

    // An unknown key is ignored, and the known ones beside it are still read.
    ASSERT_TRUE(store->kv_put("cart:meta", R"({"draft_id":"d1","unknown":3})"));
    EXPECT_EQ(cart_load_meta(*store, std::nullopt)->draft_id, "d1");
    // A known key of the wrong type is different: covers as a string makes the whole record fall
    // back to defaults, and the valid draft_id goes with it.
    ASSERT_TRUE(store->kv_put("cart:meta", R"({"covers":"4","draft_id":"d1"})"));
    EXPECT_EQ(*cart_load_meta(*store, std::nullopt), CartMeta{});
    // Meta has an array form as well, read by position: the name first, then the draft id.
    ASSERT_TRUE(store->kv_put("cart:meta", R"(["Ali","d2"])"));
    EXPECT_EQ(cart_load_meta(*store, std::nullopt)->draft_id, "d2");

    // An owner with an empty user id counts as no owner, whatever the name; a missing name, as
    // below, is merely empty.
    ASSERT_TRUE(store->kv_put("cart:owner", R"({"user_id":"","name":"x"})"));
    EXPECT_FALSE(*cart_load_owner(*store, std::nullopt));
    ASSERT_TRUE(store->kv_put("cart:owner", R"({"user_id":"u1"})"));
    EXPECT_EQ((*cart_load_owner(*store, std::nullopt))->name, "");
}

// "a coffee" at 2,500 and a line whose amount does not fit 64 bits: the record reads as no
// lines at all.
std::string coffee_and_overflow()
{
    // Turns the first 500 in the coffee line into 2500. The big line's price fits 64 bits by
    // itself, but times its quantity of 2 it does not, and that makes the coffee unreadable too.
    return "[" + line_json("coffee").replace(line_json("coffee").find("500"), 3, "2500") + ","
           + R"({"item_id":"i-big","name":"big","unit_price_minor":9223372036854775807,"qty":2,)"
           + R"("size_label":null,"addons":[],"optionals":[],"notes":null})" + "]";
}

// The copy is made while reading, not while overwriting, so the bad text is already kept by the
// time a caller saves its empty result. Lines, meta and the table list all follow this.
TEST_F(CartTest, AnUnreadableRecordIsSetAsideOnceBeforeAnythingOverwritesIt)
{
    const std::string bad = coffee_and_overflow();
    ASSERT_TRUE(store->kv_put("cart:lines@table:A", bad));
    ASSERT_TRUE(store->kv_put("cart:meta", R"({"covers":"4"})"));
    ASSERT_TRUE(store->kv_put("cart:context_tables", R"(["A",)"));
    // The original records stay in place, so the second pass meets the same bad text and must not
    // make a second copy.
    for (int read = 0; read < 2; ++read) {
        EXPECT_TRUE(cart_load_lines(*store, std::string("A"))->empty());
        EXPECT_EQ(*cart_load_meta(*store, std::nullopt), CartMeta{});
        EXPECT_TRUE(cart_load_context_tables(*store)->empty());
    }
    // Reading the same text twice kept one copy of each; the empty texts a reset writes are
    // no unreadable records.
    auto l = store->lock();
    // Copies sit under the record's full key, table suffix included, so those of table A cannot be
    // mixed up with the main cart's.
    const auto lines = *Store::kv_prefix_scan(l.db(), "cart:lines@table:A:unreadable:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, bad);
    const auto meta = *Store::kv_prefix_scan(l.db(), "cart:meta:unreadable:");
    ASSERT_EQ(meta.size(), 1u);
    EXPECT_EQ(meta[0].second, R"({"covers":"4"})");
    EXPECT_EQ(Store::kv_prefix_scan(l.db(), "cart:context_tables:unreadable:")->size(), 1u);
}

// A cart whose lines cannot be read looks empty to sign-out, so it is reset and not kept as a busy
// one. The copy made on reading is then what preserves its text.
TEST_F(CartTest, SignOutKeepsACopyOfACartItCannotRead)
{
    SessionState state;
    state.snapshot.user_id = "u1";
    core->apply_login(state);
    const std::string bad = coffee_and_overflow();
    ASSERT_TRUE(store->kv_put("cart:lines", bad));
    // An empty string is how a reset owner is stored, so it must not be set aside as unreadable;
    // the last check of this test covers that.
    ASSERT_TRUE(store->kv_put("cart:owner", ""));
    ASSERT_TRUE(facade::logout(*core, false));
    // The cart read as empty and was reset, but its record, readable line and all, is kept.
    EXPECT_EQ(kv("cart:lines"), "[]");
    auto l = store->lock();
    const auto kept = *Store::kv_prefix_scan(l.db(), "cart:lines:unreadable:");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].second, bad);
    EXPECT_EQ(Store::kv_prefix_scan(l.db(), "cart:owner:unreadable:")->size(), 0u);
}

// Saving applies the same overflow limit as reading. Otherwise one oversized line could be stored
// and would make every other line of that cart read as missing.
TEST_F(CartTest, SavingRefusesALineItCouldNotReadBack)
{
    const std::string good = "[" + line_json("tea") + "]";
    ASSERT_TRUE(store->kv_put("cart:lines@table:A", good));
    auto lines = *cart_load_lines(*store, std::string("A"));
    ASSERT_EQ(lines.size(), 1u);
    StoredLine big = lines[0];
    big.item_id = "i-big";
    // INT64_MAX times the quantity of 2 overflows, although each number is valid by itself.
    big.unit_price_minor = INT64_MAX;
    big.qty = 2;
    lines.push_back(big);
    const auto saved = cart_save_lines(*store, std::string("B"), lines);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().is_invalid());
    // The message names the offending item, so whoever sees it can tell which line to change.
    EXPECT_NE(saved.error().display().find("i-big"), std::string::npos) << saved.error().display();
    // Nothing written: neither the lines nor the table's listing.
    EXPECT_EQ(kv("cart:lines@table:B"), "<absent>");
    EXPECT_EQ(kv("cart:context_tables"), "<absent>");
    // With the oversized line gone, the same list saves normally.
    lines.pop_back();
    lines[0].qty = 3;
    ASSERT_TRUE(cart_save_lines(*store, std::string("A"), lines));
    EXPECT_EQ(cart_load_lines(*store, std::string("A"))->at(0).qty, 3);
}

// Saving lines or meta adds a table to the list once. The list only says that a cart record was
// saved for the table, so finding carts with lines takes a further look at each.
TEST_F(CartTest, TablesAreRememberedOnceAndEmptyIdIsTheMainCart)
{
    const std::vector<StoredLine> one = *parse_stored_lines("[" + line_json("tea") + "]");
    ASSERT_TRUE(cart_save_lines(*store, std::string("A"), one));
    ASSERT_TRUE(cart_save_lines(*store, std::string("A"), one));
    ASSERT_TRUE(cart_save_meta(*store, std::string("B"), CartMeta{}));
    // An empty id is treated like no table: the lines go under the plain key, and no "" entry
    // joins the list.
    ASSERT_TRUE(cart_save_lines(*store, std::string(""), one));
    EXPECT_EQ(kv("cart:context_tables"), R"(["A","B"])");
    EXPECT_NE(kv("cart:lines"), "<absent>");
    EXPECT_EQ(cart_scope_key("cart:lines", std::string("T12")), "cart:lines@table:T12");
    // B is listed through its meta but has no lines, so it is left out.
    EXPECT_EQ(*cart_tables_with_lines(*store), (std::vector<std::string>{"A"}));
    // Lines read back as they were written.
    EXPECT_EQ(*cart_load_lines(*store, std::string("A")), one);
}

// Trimming happens on saving, not on loading: a note stored with spaces comes back with them,
// while a blank one reads as none either way.
TEST_F(CartTest, TheNoteIsStoredTrimmedAndABlankOneReadsAsNone)
{
    const CartScope table = std::string("N");
    EXPECT_EQ(cart_load_note(*store, table).value(), std::nullopt);
    ASSERT_TRUE(cart_save_note(*store, table, std::string("  no onions \t")));
    EXPECT_EQ(kv("cart:note@table:N"), "no onions");
    EXPECT_EQ(cart_load_note(*store, table).value(), std::optional<std::string>("no onions"));
    // A note alone does not list the table.
    EXPECT_EQ(kv("cart:context_tables"), "<absent>");
    // The three bytes are U+3000, the ideographic space in UTF-8, so blank covers more than ASCII
    // spaces and tabs.
    ASSERT_TRUE(cart_save_note(*store, table, std::string(" \xe3\x80\x80 ")));
    EXPECT_EQ(kv("cart:note@table:N"), "");
    EXPECT_EQ(cart_load_note(*store, table).value(), std::nullopt);
    // A stored note is read as it is, a blank one as none.
    ASSERT_TRUE(store->kv_put("cart:note", " spaced "));
    EXPECT_EQ(cart_load_note(*store, std::nullopt).value(), std::optional<std::string>(" spaced "));
    ASSERT_TRUE(store->kv_put("cart:note", "   "));
    EXPECT_EQ(cart_load_note(*store, std::nullopt).value(), std::nullopt);
    // Saving no note writes an empty string and leaves the key in place.
    ASSERT_TRUE(cart_save_note(*store, std::nullopt, std::nullopt));
    EXPECT_EQ(kv("cart:note"), "");
}

// The table has no records beforehand, yet clearing writes the empty form of each one and adds the
// table to the list.
TEST_F(CartTest, ClearResetsEveryRecordOfTheScope)
{
    ASSERT_TRUE(store->kv_put("cart:context_tables", "[]"));
    ASSERT_TRUE(cart_clear(*store, std::string("T")));
    for (const char *base : {"cart:lines", "cart:deals", "cart:last_removed"})
        EXPECT_EQ(kv(cart_scope_key(base, std::string("T"))), "[]") << base;
    EXPECT_EQ(kv("cart:meta@table:T"), "{}");
    EXPECT_EQ(kv("cart:note@table:T"), "");
    EXPECT_EQ(kv("cart:owner@table:T"), "");
    EXPECT_EQ(kv("cart:context_tables"), R"(["T"])");
}

// A cart is yielded only when it has lines and a non-empty draft id. "empty" fails the first
// condition and "nodraft" the second; the rest come in the order the scopes were given.
TEST_F(CartTest, BusyCartContextsYieldDraftsOfCartsWithLines)
{
    const std::string line = "[" + line_json("tea") + "]";
    ASSERT_TRUE(store->kv_put("cart:lines", line));
    ASSERT_TRUE(store->kv_put("cart:meta", R"({"name":"main","draft_id":"d-main"})"));
    ASSERT_TRUE(store->kv_put("cart:lines@table:empty", "[]"));
    ASSERT_TRUE(store->kv_put("cart:meta@table:empty", R"({"draft_id":"d-empty"})"));
    ASSERT_TRUE(store->kv_put("cart:lines@table:nodraft", line));
    ASSERT_TRUE(store->kv_put("cart:meta@table:nodraft", R"({"draft_id":""})"));
    ASSERT_TRUE(store->kv_put("cart:lines@table:t", line));
    ASSERT_TRUE(store->kv_put("cart:meta@table:t", R"({"draft_id":"d-t"})"));
    BusyCartContexts walk(
        *store, {std::nullopt, std::string("empty"), std::string("nodraft"), std::string("t")});
    EXPECT_EQ(walk.next(), "d-main");
    EXPECT_EQ(walk.next(), "d-t");
    EXPECT_EQ(walk.next(), std::nullopt);
}

// The index counts every line, marked or not, so it can be used on the original list: a is 0, b is
// 1 with a mark that is no UUID and is passed over, and c is 2.
TEST_F(CartTest, StaffMarkedLinesCountEveryLine)
{
    const auto lines = parse_stored_lines(
        "[" + line_json("a") + "," + line_json("b", staff_mark("not-a-uuid")) + ","
        + line_json("c", staff_mark("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")) + "]");
    ASSERT_TRUE(lines) << lines.error();
    StaffMarkedLines walk(*lines);
    // The id comes back in canonical form, lower case and without the braces it was stored with.
    EXPECT_EQ(walk.next(),
              (std::pair<std::size_t, std::string>{2, "6f9619ff-8b86-d011-b42d-00c04fc964ff"}));
    EXPECT_EQ(walk.next(), std::nullopt);
}

// Asking for an order that another device holds is a success that changes nothing, so a caller
// need not check who holds it first.
TEST_F(CartTest, ReleaseClaimOnlyForThisDevicesResumedOrder)
{
    const std::string mirror = "[" + held_json("h1", "resumed", R"("dev-1")", 3) + ","
                               + held_json("h2", "resumed", R"("dev-2")", 1) + "]";
    ASSERT_TRUE(store->kv_put("held:mirror", mirror));
    ASSERT_TRUE(held_release_claim(*store, "h2", "dev-1", "t1"));
    // The whole text is compared, so not even the revision or time of the other order may move.
    EXPECT_EQ(kv("held:mirror"), mirror);
    ASSERT_TRUE(held_release_claim(*store, "h1", "dev-1", "t1"));
    const auto orders = *held_wire_from_json(kv("held:mirror"));
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].status, "held");
    EXPECT_EQ(orders[0].claimed_by_device, std::nullopt);
    // One step up from the stored 3, with the caller's time as updated_at.
    EXPECT_EQ(orders[0].revision, 4);
    EXPECT_EQ(orders[0].updated_at, "t1");
    EXPECT_EQ(orders[1].status, "resumed");
    EXPECT_EQ(orders[1].revision, 1);
}

// Two releases at once, each of its own order: each reads and writes the mirror in one
// transaction, so neither write drops the other's change.
TEST_F(CartTest, ReleasesAtOnceLoseNeitherChange)
{
    const std::string mirror = "[" + held_json("h1", "resumed", R"("dev-1")", 1) + ","
                               + held_json("h2", "resumed", R"("dev-1")", 1) + "]";
    // A lost update depends on timing, so the race is run many times, each from a fresh mirror
    // with both orders resumed.
    for (int round = 0; round < 300; ++round) {
        ASSERT_TRUE(store->kv_put("held:mirror", mirror));
        // Both threads share one store. If the read and the write were separate steps, both could
        // start from the same mirror and the later write would bring back the other's "resumed".
        std::thread first([&] { EXPECT_TRUE(held_release_claim(*store, "h1", "dev-1", "t1")); });
        std::thread second([&] { EXPECT_TRUE(held_release_claim(*store, "h2", "dev-1", "t1")); });
        first.join();
        second.join();
        const auto after = kv("held:mirror");
        // One remaining "resumed" anywhere in the text means that a release was overwritten.
        ASSERT_EQ(after.find("resumed"), std::string::npos) << "round " << round << ": " << after;
    }
}

// Sign-out treats carts by whether they have lines. The busy ones stay, with any order they were
// resumed from still claimed; the empty ones are reset and their order is released for others.
TEST_F(CartTest, SignOutKeepsBusyCartsAndClearsEmptyOnes)
{
    // Only the user is filled in, not a branch. cart_hold refuses a session without a branch, so
    // the busy carts here remain carts and do not become held orders.
    SessionState state;
    state.snapshot.user_id = "u1";
    state.snapshot.display_name = "Mona";
    core->apply_login(state);
    const std::string line = "[" + line_json("tea") + "]";
    // Main cart with lines and no owner; table A empty but resumed from h1; table B with lines
    // and resumed from h2.
    ASSERT_TRUE(store->kv_put("cart:lines", line));
    ASSERT_TRUE(store->kv_put("cart:kitchen_notes", R"({"k":"hot"})"));
    ASSERT_TRUE(store->kv_put("cart:context_tables", R"(["A","B"])"));
    ASSERT_TRUE(store->kv_put("cart:lines@table:A", "[]"));
    // Table A has no lines but still names h1, so sign-out must release that order before this
    // record is reset, or the link to it would be gone.
    ASSERT_TRUE(store->kv_put("cart:meta@table:A", R"({"draft_id":"h1"})"));
    ASSERT_TRUE(store->kv_put("cart:kitchen_notes@table:A", R"({"k":"cold"})"));
    ASSERT_TRUE(store->kv_put("cart:lines@table:B", line));
    ASSERT_TRUE(store->kv_put("cart:meta@table:B", R"({"draft_id":"h2"})"));
    ASSERT_TRUE(store->kv_put("cart:context", "x"));
    ASSERT_TRUE(store->kv_put("held:mirror", "[" + held_json("h1", "resumed", R"("dev-1")", 1) + ","
                                                 + held_json("h2", "resumed", R"("dev-1")", 1)
                                                 + "]"));
    auto task = std::make_shared<velto::base::CancelSource>();
    // The token is taken before the source is handed over, so the test can still see the
    // cancellation once the Core has dropped the task.
    const velto::base::CancelToken watched = task->token();
    core->set_realtime_task(task);
    // The test gives up its own handle, so what happens to the task is up to the Core.
    task.reset();

    ASSERT_TRUE(facade::logout(*core, false));

    EXPECT_TRUE(watched.is_cancelled());
    EXPECT_FALSE(core->realtime_running());
    // The busy main cart stays, marked with the person who signed out.
    EXPECT_EQ(kv("cart:lines"), line);
    EXPECT_EQ(kv("cart:kitchen_notes"), R"({"k":"hot"})");
    // The cart had no owner, so the person signing out is written in.
    EXPECT_EQ(kv("cart:owner"), R"({"user_id":"u1","name":"Mona","approval":null})");
    // Table B has lines: kept, with the held order it stands for still resumed.
    EXPECT_EQ(kv("cart:lines@table:B"), line);
    EXPECT_EQ(kv("cart:meta@table:B"), R"({"draft_id":"h2"})");
    // Table A was empty: its order goes back to held and its records are reset.
    EXPECT_EQ(kv("cart:meta@table:A"), "{}");
    EXPECT_EQ(kv("cart:kitchen_notes@table:A"), "{}");
    EXPECT_EQ(kv("cart:kitchen_note@table:A"), "");
    const auto orders = *held_wire_from_json(kv("held:mirror"));
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].status, "held");
    // The release is the only change to h1, so its revision goes from 1 to 2.
    EXPECT_EQ(orders[0].revision, 2);
    EXPECT_EQ(orders[0].updated_at.substr(0, 2), "20"); // the service clock's now
    EXPECT_EQ(orders[1].status, "resumed");
    EXPECT_EQ(orders[1].revision, 1);
    // The current context is removed outright, whereas the cart records are reset to an empty
    // text.
    EXPECT_EQ(kv("cart:context"), "<absent>");
}

} // namespace
