// The one-time move of a build before the ledger: feed rows, legacy caches, till records and
// queued commands reach the ledger when such a file is first opened.
#include "core/testing/store_test_support.h"

#include "core/ledger/rows_json.h"

#include "core/ledger/legacy_fold.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

// A file of a build before the ledger, with the given legacy rows, opened by this build.
std::shared_ptr<Store> open_legacy(TempFolder &folder, const std::string &legacy_sql)
{
    // Each call works on its own database file, since every test passes a TempFolder of its own.
    const auto path = folder.file("legacy.db");
    make_pre_ledger_file(path);
    {
        // The raw connection lives only inside this block, so it is closed before
        // open_store_or_fail opens the same path. The legacy rows are committed by then, and the
        // opening finds a finished file.
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        // SQLite refuses to add a column that already exists, so these two must be absent from
        // what make_pre_ledger_file creates. The queued-command tests fill both, and the inserts
        // below would fail without them.
        db.exec("ALTER TABLE outbox ADD COLUMN user_id TEXT; ALTER TABLE outbox ADD COLUMN till_id "
                "TEXT;");
        db.exec(legacy_sql);
    }
    // The move runs inside this opening, so the checks in the tests read its finished result.
    // Callers assert the pointer before they dereference it.
    return open_store_or_fail(path);
}

// Reads one stored document as JSON, so a check compares members and not their order or spacing in
// the text. json::parse throws on text that is not JSON, which ends the test there.
json::value raw_of(Store &store, const std::string &sql)
{
    return json::parse(sql_text(store, sql));
}

} // namespace

// The last full sync, 12:00 at +02:00, is 10:00Z on 10 March, and 48 hours before that is 10:00Z
// on 8 March. Till 'at' opened at exactly that moment and counts as complete; 'before' opened an
// hour earlier and does not.
TEST(LegacyMigration, FeedRowsLeaveTheMirrorForTheLedgerAndTillsInTheWindowAreComplete)
{
    TempFolder folder;
    auto store = open_legacy(folder, R"sql(
INSERT INTO kv VALUES ('sync:last_full_at:b1', '2026-03-10T12:00:00+02:00', 'x');
INSERT INTO sync_rows VALUES ('till', 'before', 'b1', 3, '{"id":"before","status":"closed","opened_at":"2026-03-08T09:00:00Z"}');
INSERT INTO sync_rows VALUES ('till', 'at', 'b1', 4, '{"id":"at","status":"closed","opened_at":"2026-03-08T10:00:00Z"}');
INSERT INTO sync_rows VALUES ('till', 'open', 'b2', 5, '{"id":"open","status":"open","opened_at":"2020-01-01T00:00:00Z"}');
INSERT INTO sync_rows VALUES ('order', 'o1', 'b1', 6, '{"id":"o1","idempotency_key":"k1","total_amount":900}');
INSERT INTO sync_rows VALUES ('order', 'o2', 'b1', 7, '{"id":"o2"}');
INSERT INTO sync_rows VALUES ('order', 'o3', 'b1', 8, '{"total_amount":5}');
INSERT INTO sync_rows VALUES ('order', 'o4', 'b1', 9, 'not json');
INSERT INTO sync_rows VALUES ('product', 'p1', 'b1', 10, '{"id":"p1"}');
)sql");
    ASSERT_TRUE(store);
    EXPECT_EQ(sql_int(*store, "SELECT complete FROM ledger_tills WHERE id='before'"), 0);
    EXPECT_EQ(sql_int(*store, "SELECT complete FROM ledger_tills WHERE id='at'"), 1);
    // Opened in 2020, far outside any window, and in branch b2, which has no last-full marker
    // here; a till that is still open is complete all the same.
    EXPECT_EQ(sql_int(*store, "SELECT complete FROM ledger_tills WHERE id='open'"), 1);
    // Keyed by the idempotency key when there is one; the service's id goes beside it.
    EXPECT_EQ(sql_text(*store, "SELECT server_id FROM ledger_orders WHERE okey='k1'"), "o1");
    EXPECT_EQ(sql_int(*store, "SELECT srv_seq FROM ledger_orders WHERE okey='k1'"), 6);
    EXPECT_EQ(sql_text(*store, "SELECT origin FROM ledger_orders WHERE okey='k1'"), "server");
    EXPECT_EQ(sql_int(*store, "SELECT total_amount FROM ledger_orders WHERE okey='k1'"), 900);
    // With no idempotency key the order is keyed by its own id.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM ledger_orders WHERE okey='o2'"), 1);
    // Only k1 and o2 become orders. The document of o3 carries no id, and the id column of its
    // mirror row is not used in its place; the text of o4 does not parse. Neither stops the store
    // from opening.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM ledger_orders"), 2);
    // Till and order rows leave the mirror even when they could not be turned into ledger rows, as
    // with o3 and o4. Types the ledger does not hold, such as product, stay.
    EXPECT_EQ(sql_text(*store, "SELECT group_concat(type) FROM sync_rows"), "product");
}

TEST(LegacyMigration, CachesAddOnlyWhatTheLedgerLacks)
{
    TempFolder folder;
    // T0 is present both as a feed row, with opening cash 111, and as a cached till, with 999, so
    // the two sources compete for one ledger row. The cached till is a bare object and not an
    // array.
    auto store = open_legacy(folder, R"sql(
INSERT INTO kv VALUES ('device_config', '{"branch_id":"dev-branch"}', 'x');
INSERT INTO sync_rows VALUES ('till', 'T0', 'b1', 1, '{"id":"T0","status":"open","opening_cash":111,"branch_id":"b1"}');
INSERT INTO kv VALUES ('cache:tills', '{"id":"T0","opening_cash_minor":999}', 'x');
INSERT INTO kv VALUES ('cache:shift_orders:T0', '[{"id":"o-a","payment_label":"Visa","total_minor":700},{"id":""},{"total_minor":1}]', 'x');
INSERT INTO kv VALUES ('cache:till_orders:T9', '[{"id":"o-b"}]', 'x');
INSERT INTO kv VALUES ('cache:till_orders:old', '[{"id":"o-old"}]', 'x');
INSERT INTO kv VALUES ('cache:till_orders:fresh', '[{"id":"o-fresh"}]', 'x');
INSERT INTO kv VALUES ('cache:cash:T0', '[{"id":"c1","client_ref":"ref-1","amount_minor":-500,"kind":"pay_out"}]', 'x');
INSERT INTO kv VALUES ('cache:order:O1', '[{"id":"O1","status":"voided","total_amount":300}]', 'x');
INSERT INTO kv VALUES ('cache:order:O2', '[]', 'x');
INSERT INTO kv VALUES ('cache:till_report:T0', '{"till":{"id":"new"}}', 'x');
INSERT INTO kv VALUES ('cache:shift_report:T0', '{"till":{"id":"old"}}', 'x');
INSERT INTO kv VALUES ('cache:refunds:O1', '[{"refunds":[{"id":"r-x"}]}]', 'x');
INSERT INTO kv VALUES ('cache:refunds:shift:T0', '[{"refunds":[{"id":"r1","queued":true},{"id":"r2","queued":false,"amount_minor":50,"lines":[{"qty":2,"restocked":true}]},{"id":"r3","lines":null}]}]', 'x');
)sql");
    ASSERT_TRUE(store);
    // The feed's till stays as it was; a cached copy never overwrites a held row.
    EXPECT_EQ(sql_int(*store, "SELECT opening_cash FROM ledger_tills WHERE id='T0'"), 111);
    // Orders take the till's ledger branch, or the device's when the till is unknown.
    auto a = raw_of(*store, "SELECT raw FROM ledger_orders WHERE okey='o-a'");
    // The cached order uses other member names than the ledger: payment_label arrives as
    // payment_method and total_minor as total_amount, here "Visa" and 700.
    EXPECT_EQ(a.at("payment_method"), "Visa");
    EXPECT_EQ(a.at("total_amount"), 700);
    EXPECT_EQ(a.at("branch_id"), "b1");
    // The cached order does not name its till; T0 comes from the end of the key,
    // cache:shift_orders:T0.
    EXPECT_EQ(a.at("till_id"), "T0");
    // Members the cache never had are still written, items as an empty array and customer_name as
    // null, so a reader finds them present.
    EXPECT_EQ(a.at("items"), json::array());
    EXPECT_TRUE(a.at("customer_name").is_null());
    // The ledger has no till T9 to take a branch from, so the branch_id in device_config is used.
    EXPECT_EQ(sql_text(*store, "SELECT branch_id FROM ledger_orders WHERE okey='o-b'"),
              "dev-branch");
    // The endings 'old' and 'fresh' of cache:till_orders are not till ids, and their lists are
    // left out. The empty key covers the two entries of T0's list that have an empty id or none:
    // they must not become an order keyed by nothing.
    EXPECT_EQ(
        sql_int(*store, "SELECT COUNT(*) FROM ledger_orders WHERE okey IN ('o-old','o-fresh','')"),
        0);
    // The cash movement is kept under its client reference.
    EXPECT_EQ(sql_int(*store, "SELECT amount FROM ledger_cash WHERE ckey='ref-1'"), -500);
    // The cached id c1 is the service's, so it goes to server_id, while client_ref supplies the
    // key.
    EXPECT_EQ(sql_text(*store, "SELECT server_id FROM ledger_cash WHERE ckey='ref-1'"), "c1");
    // A full order document goes to the details and, unchanged, to the ledger.
    EXPECT_EQ(sql_text(*store, "SELECT status FROM ledger_orders WHERE okey='O1'"), "voided");
    // O1 alone makes a details row; the empty list stored for O2 holds no document to keep.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM order_details"), 1);
    // The newer report name wins.
    EXPECT_EQ(raw_of(*store, "SELECT raw FROM till_reports WHERE till_id='T0'").at("till").at("id"),
              "new");
    // Only shift refund keys name a till; queued refunds are the outbox's.
    EXPECT_EQ(
        sql_text(*store,
                 "SELECT group_concat(rkey) FROM (SELECT rkey FROM ledger_refunds ORDER BY rkey)"),
        "r2,r3");
    // r1 is marked queued and left out, r2 says false, and r3 has no such member and counts as not
    // queued. r-x sits under cache:refunds:O1, whose ending is an order.
    auto r2 = raw_of(*store, "SELECT raw FROM ledger_refunds WHERE rkey='r2'");
    EXPECT_EQ(r2.at("till_id"), "T0");
    // Refund lines are renamed too: qty becomes quantity and restocked becomes restock. The amount
    // and item name that the cached line lacks are written as null, not as 0 or an empty text.
    EXPECT_EQ(r2.at("lines"),
              json::parse(R"([{"amount":null,"item_name":null,"quantity":2,"restock":true}])"));
    // A null list stays null and does not turn into an empty array, so unknown lines remain
    // distinct from no lines.
    EXPECT_TRUE(
        raw_of(*store, "SELECT raw FROM ledger_refunds WHERE rkey='r3'").at("lines").is_null());
}

// A till record is local when an outbox row that opens it has the same id, and server otherwise.
// The command here is dead, and that still counts as queued: the service has not confirmed the
// till.
TEST(LegacyMigration, TillRecordsComeInAsLocalOnlyWhileTheirOpeningIsQueued)
{
    TempFolder folder;
    auto store = open_legacy(folder, R"sql(
INSERT INTO kv VALUES ('till:rec:queued', '{"id":"queued","status":"open","opened_at":"t"}', 'x');
INSERT INTO kv VALUES ('till:rec:served', '{"id":"served","status":"closed"}', 'x');
INSERT INTO kv VALUES ('till:rec:bad', 'not json', 'x');
INSERT INTO kv VALUES ('till:rec:none', 'null', 'x');
INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at, status)
    VALUES ('queued', 'open_shift', 'k', '{}', 'e', 'q', 'dead');
)sql");
    ASSERT_TRUE(store);
    // Origin and completeness are joined into one text, so "local1" means origin local with
    // complete 1. The till was made on this device, so nothing about it is missing.
    EXPECT_EQ(sql_text(*store, "SELECT origin || complete FROM ledger_tills WHERE id='queued'"),
              "local1");
    // No opening command names this till, so it is taken as known to the service, and its rows are
    // not assumed to be all here.
    EXPECT_EQ(sql_text(*store, "SELECT origin || complete FROM ledger_tills WHERE id='served'"),
              "server0");
    // Text that does not parse and a JSON null are both passed over without a row, and the opening
    // still succeeds.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM ledger_tills WHERE id IN ('bad','none')"), 0);
}

TEST(LegacyMigration, QueuedCommandsGetTheirEntityAndTheRowTheyImply)
{
    TempFolder folder;
    // The commands depend on each other: open-1 makes the till that close-1 closes, and the order,
    // refund and cash commands point at it. The stored bundle, catalog and device config supply
    // the names, cash flags and branch that the payloads lack.
    auto store = open_legacy(folder, R"sql(
INSERT INTO kv VALUES ('device_config', '{"branch_id":"dev"}', 'x');
INSERT INTO kv VALUES ('catalog:payment_methods', '[{"id":"m1","name":"card","is_cash":false},{"id":"m2","name":"wallet","is_cash":true}]', 'x');
INSERT INTO kv VALUES ('offline_auth_bundle', '{"tellers":[{"user_id":"u1","name":"Mona"}]}', 'x');
INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at, user_id, till_id) VALUES
 ('open-1', 'open_till', 'k1', '{"request":{"opening_cash":2500,"edit_reason":"recount"}}', '2026-01-01T08:00:00Z', 'q', 'u1', NULL),
 ('close-1', 'close_till', 'k2', '{"till_id":"","shift_id":"open-1","request":{"closing_cash_declared":-200}}', '2026-01-01T16:00:00Z', 'q', 'u1', NULL),
 ('close-2', 'close_till', 'k3', '{"request":{}}', 'e', 'q', 'u1', NULL),
 ('void-1', 'void_order', 'k4', '{"request":{"reason":""}}', 'e', 'q', 'u1', NULL),
 ('order-bad', 'create_order', 'k5', '{"request":5}', 'e', 'q', 'u1', 'open-1'),
 ('order-1', 'create_order', 'k6', '{"request":{"branch_id":"dev","till_id":"open-1","payment_method":"card","total_amount":1200,"tip_amount":100,"items":[{"product_id":"p"}]}}', 'e', 'q', 'u1', 'open-1'),
 ('refund-1', 'refund_order', 'k7', '{"request":{"order_id":"order-1","amount":300,"method":"wallet"}}', '2026-01-01T12:00:00Z', 'q', 'u1', 'open-1'),
 ('cash-1', 'cash_movement', 'k8', '{"till_id":"open-1","request":{"amount":-500}}', 'e', 'q', 'u9', NULL),
 ('cash-2', 'cash_movement', 'k9', '{"till_id":"open-1","request":{"amount":12.5,"client_ref":"c-ref"}}', 'e', 'q', NULL, NULL),
 ('settle-1', 'settle_open_ticket', 'k10', '{"ticket_id":"tk","request":{"payment_method":"cash"}}', '2026-01-01T13:00:00Z', 'q', 'u1', 'open-1'),
 ('vt-1', 'void_ticket', 'k11', '{"ticket_id":"tk"}', 'e', 'q', 'u1', NULL);
)sql");
    ASSERT_TRUE(store);
    // The coalesce shows a NULL column as '-', so NULL and an empty text can be told apart: "-/-"
    // is a command with no entity, "order/" one whose type is known but whose id is empty.
    auto entity = [&](const std::string &id) {
        return sql_text(
            *store,
            "SELECT coalesce(entity_type, '-') || '/' || coalesce(entity_id, '-') FROM outbox "
            "WHERE id='"
                + id + "'");
    };
    // The id comes from a different place for each command. close-1 has an empty till_id and falls
    // back to shift_id, and close-2 has neither. The refund takes its idempotency key, a cash
    // movement its client_ref or else the command's own id, and a settled ticket the ticket id.
    const std::pair<const char *, const char *> kEntities[] = {
        {"open-1", "till/open-1"},
        {"close-1", "till/open-1"},
        {"close-2", "-/-"},
        {"void-1", "order/"},
        {"order-bad", "order/order-bad"},
        {"order-1", "order/order-1"},
        {"refund-1", "refund/k7"},
        {"cash-1", "cash_movement/cash-1"},
        {"cash-2", "cash_movement/c-ref"},
        {"settle-1", "order/tk"},
        {"vt-1", "-/-"},
    };
    for (const auto &[id, expected] : kEntities)
        EXPECT_EQ(entity(id), expected) << id;

    // The opening makes a local, complete till, which its queued close then shows closed.
    auto till = raw_of(*store, "SELECT raw FROM ledger_tills WHERE id='open-1'");
    // The command holds only the user id u1; the name is looked up in the stored
    // offline_auth_bundle.
    EXPECT_EQ(till.at("teller_name"), "Mona");
    EXPECT_EQ(till.at("branch_id"), "dev");
    EXPECT_EQ(till.at("opening_cash"), 2500);
    // The request has no such flag; it follows from the edit_reason that came with the opening
    // amount.
    EXPECT_EQ(till.at("opening_cash_was_edited"), true);
    EXPECT_EQ(till.at("status"), "closed");
    // The closing request gives no time, so the event_at of the close command is used.
    EXPECT_EQ(till.at("closed_at"), "2026-01-01T16:00:00Z");
    // A negative declared amount is carried over as it is, not clamped to 0.
    EXPECT_EQ(till.at("closing_cash_declared"), -200);
    EXPECT_EQ(sql_text(*store, "SELECT origin || complete FROM ledger_tills WHERE id='open-1'"),
              "local1");

    // The request is the number 5 and not an object, so the command still gets its entity but no
    // order row is made from it.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM ledger_orders WHERE okey='order-bad'"), 0);
    auto order = raw_of(*store, "SELECT raw FROM ledger_orders WHERE okey='order-1'");
    // The request has no legs, so one is built from its method and total. It holds 1200, without
    // the tip of 100, and is_cash comes from the catalog entry for card.
    EXPECT_EQ(order.at("payment_legs"),
              json::parse(R"([{"amount":1200,"is_cash":false,"method":"card"}])"));
    EXPECT_EQ(order.at("tip_is_cash"), false);
    EXPECT_EQ(order.at("teller_name"), "Mona");
    // The service has not answered for this order yet, so server_id stays NULL, which the coalesce
    // shows as 'none'.
    EXPECT_TRUE(
        sql_text(*store,
                 "SELECT coalesce(server_id, 'none') FROM ledger_orders WHERE okey='order-1'")
        == "none");

    auto refund = raw_of(*store, "SELECT raw FROM ledger_refunds WHERE rkey='k7'");
    // The catalog marks wallet as cash, and that flag decides, not whether the method is called
    // cash.
    EXPECT_EQ(refund.at("is_cash"), true);
    EXPECT_EQ(refund.at("till_id"), "open-1");
    EXPECT_EQ(refund.at("issued_at"), "2026-01-01T12:00:00Z");

    // The request has no kind, so the sign gives it: -500 is a pay_out, and 12.5 below is a
    // pay_in.
    EXPECT_EQ(raw_of(*store, "SELECT raw FROM ledger_cash WHERE ckey='cash-1'").at("kind"),
              "pay_out");
    // The bundle has no teller u9, so the name is an empty text and not null.
    EXPECT_EQ(raw_of(*store, "SELECT raw FROM ledger_cash WHERE ckey='cash-1'").at("moved_by_name"),
              "");
    auto fraction = raw_of(*store, "SELECT raw FROM ledger_cash WHERE ckey='c-ref'");
    // Kept as it came, never 0: the till's readers name a movement whose amount does not read.
    EXPECT_EQ(fraction.at("amount"), 12.5);
    EXPECT_EQ(fraction.at("kind"), "pay_in");

    // A ticket the cache no longer holds still becomes its order, with no amounts.
    auto settled = raw_of(*store, "SELECT raw FROM ledger_orders WHERE okey='tk'");
    EXPECT_EQ(settled.at("order_type"), "dine_in");
    EXPECT_EQ(settled.at("total_amount"), 0);
    EXPECT_EQ(settled.at("branch_id"), "dev");
    // The payload names only the ticket; the till comes from the till_id column of the command.
    EXPECT_EQ(settled.at("till_id"), "open-1");
}

// Here the catalog value is one bare object. It is read as a list of one, so wallet is still found
// and its cash flag reaches the refund.
TEST(LegacyMigration, ASingleStoredPaymentMethodObjectCountsAsOneMethod)
{
    TempFolder folder;
    auto store = open_legacy(folder, R"sql(
INSERT INTO kv VALUES ('device_config', '{"branch_id":"dev"}', 'x');
INSERT INTO kv VALUES ('catalog:payment_methods', '{"id":"m2","name":"wallet","is_cash":true}', 'x');
INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at, user_id, till_id) VALUES
 ('refund-1', 'refund_order', 'k7', '{"request":{"order_id":"o","amount":300,"method":"wallet"}}', 'e', 'q', 'u1', 't');
)sql");
    ASSERT_TRUE(store);
    EXPECT_EQ(raw_of(*store, "SELECT raw FROM ledger_refunds WHERE rkey='k7'").at("is_cash"), true);
}

TEST(LegacyReaders, LenientJsonReads)
{
    // A JSON null, an empty text and a cut-off document all give an empty list, with no exception
    // for the caller to handle. A lone value such as 5 gives a list of one.
    EXPECT_TRUE(json_as_list("null").empty());
    EXPECT_TRUE(json_as_list("").empty());
    EXPECT_TRUE(json_as_list("{").empty());
    EXPECT_EQ(json_as_list("[1,2]").size(), 2u);
    EXPECT_EQ(json_as_list("5").size(), 1u);
    // Member e is 2^64 - 1, one of the values that JSON can hold but a signed 64-bit integer
    // cannot.
    const auto v = json::parse(R"({"a":7,"b":-7,"c":7.5,"d":"7","e":18446744073709551615,"s":""})");
    const std::pair<const char *, int64_t> kInts[]
        = {{"a", 7}, {"b", -7}, {"c", 0}, {"d", 0}, {"e", 0}, {"x", 0}};
    // A read that yields nothing counts as 0 here. Whole numbers in range come back as they are,
    // while 7.5 is not rounded, "7" is not converted, and the absent x is no error.
    for (const auto &[name, expected] : kInts)
        EXPECT_EQ(ledger_json_int(v, name).value_or(0), expected) << name;
    // An empty string counts as no text, and so does a number: 7 is not turned into "7".
    EXPECT_FALSE(ledger_json_text_member(v, "s"));
    EXPECT_FALSE(ledger_json_text_member(v, "a"));
}
