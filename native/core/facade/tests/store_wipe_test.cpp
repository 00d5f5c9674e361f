/*
 * Checks the wipe that empties a store for reconfiguration, from its parts up to the start that
 * triggers it. A direct wipe takes the configuration to keep as an argument, while a pending one
 * waits as a marker file whose path is derived from the database path and is read by
 * core_open_store. The start tests therefore prepare a file, close it, and open the same path
 * again to see which rows, files and notes result. The last tests cover what opening repairs
 * without a marker, and a database whose schema version is ahead of this build.
 */
#include "core/testing/store_test_support.h"

#include "core/facade/store_open.h"
#include "core/store/outbox_queue.h"
#include "core/store/wipe.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Sets members a reset keeps (printer, camera, receipt stub) as well as those it drops (branch,
// station, hub, reconfiguring), so one value serves both the round trip and the reset checks.
DeviceConfig configured()
{
    DeviceConfig c;
    c.branch_id = "b1";
    c.branch_name = "Maadi";
    c.station_id = "s1";
    c.printer_host = "10.0.0.9";
    c.printer_port = 9100;
    c.printer_paper_dots = 576;
    c.reconfiguring = true;
    c.lan_hub = "10.0.0.5:7788";
    c.scan_camera = "rear";
    c.hide_receipt_stub = true;
    return c;
}

// Returns void because gtest's ASSERT_ macros need it; a failed one ends only this function, and
// the calling test runs on.
void fill(Store &store)
{
    // These two markers must outlive a wipe; the cart row and the blob below must not.
    ASSERT_TRUE(store.kv_put("migr:tills_v1", "done"));
    ASSERT_TRUE(store.kv_put("store:auto_vacuum_migrated", "1"));
    ASSERT_TRUE(store.kv_put("cart:lines", "[]"));
    ASSERT_TRUE(store.blob_put("session:blob", {1, 2}));
    NewOutboxOp op;
    op.id = "a";
    op.op_type = "create_order";
    op.idempotency_key = "k";
    op.payload = "{}";
    op.event_at = "e";
    ASSERT_TRUE(store_outbox_push(store, op));
    op.id = "b";
    ASSERT_TRUE(store_outbox_push(store, op));
    // The payment insert names no columns, so it depends on the table's column count and order and
    // must change with them.
    sql_exec(store, "INSERT INTO ledger_orders(okey, branch_id, till_id, status, payment_method, "
                    "created_at, raw, "
                    "origin, local_updated_at) VALUES ('o1', 'b1', 't1', 'complete', 'cash', 'c', "
                    "'{}', 'local', 1);"
                    "INSERT INTO ledger_payments VALUES ('o1', 0, 'cash', 100, 1);");
}

TEST(StoreWipe, EmptiesEveryTableButTheMigrationMarkers)
{
    TempFolder folder;
    const auto path = folder.file("velto.db");
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    fill(*store);
    // The file sits two levels down, so removing the folders has to be recursive.
    for (const char *dir : {"images", "assets"}) {
        std::filesystem::create_directories(folder.path() / dir / "cache");
        std::ofstream(folder.path() / dir / "cache" / "x.json") << "{}";
    }
    // A marker left by an earlier request must also go when the wipe is called directly, or the
    // next start would find it again.
    std::ofstream(store_wipe_marker_path(path)) << "";

    auto id = store_reconfigure_wipe(*store, path, configured());
    ASSERT_TRUE(id) << id.error().display();
    // The store id stays: the wiped file is still this folder's store.
    EXPECT_EQ(sql_text(*store, "SELECT group_concat(k, ',') FROM (SELECT k FROM kv ORDER BY k)"),
              "device_config,lan_device_id,migr:tills_v1,store:auto_vacuum_migrated,store:id");
    EXPECT_EQ(**store->kv_get("lan_device_id"), *id);
    // The wipe stores the configuration as handed over, branch and hub included; cutting it down
    // to the printer settings is left to device_config_for_wipe.
    EXPECT_EQ(*device_config_from_json(**store->kv_get("device_config")), configured());
    for (const char *table : {"blob", "outbox", "ledger_orders", "ledger_payments", "id_map"})
        EXPECT_EQ(sql_int(*store, std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    NewOutboxOp op;
    op.id = "c";
    op.op_type = "create_order";
    op.idempotency_key = "k";
    op.payload = "{}";
    op.event_at = "e";
    // Numbering starts again at 1 although fill() pushed commands before. In SQLite, deleting rows
    // does not by itself reset an AUTOINCREMENT counter.
    EXPECT_EQ(*store_outbox_push(*store, op), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "images"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "assets"));
    EXPECT_FALSE(std::filesystem::exists(store_wipe_marker_path(path)));

    // Wiping again works with the folders and the marker already gone, and the same configuration
    // still gives a different device id.
    auto second = store_reconfigure_wipe(*store, path, configured());
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *id);
}

TEST(StoreWipe, AnInMemoryStoreIsWipedWithoutTouchingFiles)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    fill(*store);
    // With an empty path there is no folder or marker to clear, yet the tables must still be
    // emptied and success reported.
    ASSERT_TRUE(store_reconfigure_wipe(*store, "", DeviceConfig{}));
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox"), 0);
}

TEST(StoreWipe, TheStoredConfigurationFallsBackToTheDefaultsWhenItDoesNotRead)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    // Nothing is stored yet: a missing key gives the defaults, not an error.
    EXPECT_EQ(device_config_load(*store), DeviceConfig{});
    ASSERT_TRUE(store->kv_put("device_config", R"({"printer_host":"h","lan_hub":"10.0.0.5"})"));
    EXPECT_EQ(device_config_load(*store).lan_hub, "10.0.0.5");
    // 70000 is above the highest port, 65535. One bad member drops the whole configuration, so the
    // valid printer_host "h" is lost with it.
    ASSERT_TRUE(store->kv_put("device_config", R"({"printer_host":"h","printer_port":70000})"));
    EXPECT_EQ(device_config_load(*store), DeviceConfig{});
}

TEST(StoreWipe, ResetKeepsOnlyPrinterCameraAndReceiptSettings)
{
    const auto kept = device_config_for_wipe(configured());
    EXPECT_FALSE(kept.branch_id);
    EXPECT_FALSE(kept.branch_name);
    EXPECT_FALSE(kept.station_id);
    EXPECT_FALSE(kept.lan_hub);
    EXPECT_FALSE(kept.reconfiguring);
    EXPECT_EQ(kept.printer_host, "10.0.0.9");
    EXPECT_EQ(kept.printer_port, 9100);
    EXPECT_EQ(kept.printer_paper_dots, 576);
    EXPECT_EQ(kept.scan_camera, "rear");
    EXPECT_TRUE(kept.hide_receipt_stub);
}

// Two shapes are accepted: an object with the settings under `printer`, where other members are
// ignored, and a one-element array holding the settings directly. Text after the closing brace, or
// a port given as a string, refuses the whole content instead of keeping the part that reads.
TEST(StoreWipe, TheMarkerContentIsReadAsKeptConfiguration)
{
    struct Case
    {
        const char *name;
        const char *text;
        std::optional<std::string> host; // none: not a kept configuration
    } cases[] = {
        {"object", R"({"printer":{"printer_host":"h1"},"other":1})", std::string("h1")},
        {"one-element array", R"([{"printer_host":"h2"}])", std::string("h2")},
        {"empty", "", std::nullopt},
        {"no printer", R"({"other":{}})", std::nullopt},
        {"trailing text", R"({"printer":{}} x)", std::nullopt},
        {"mistyped member", R"({"printer":{"printer_port":"9100"}})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto kept = device_config_kept_from_json(c.text);
        ASSERT_EQ(kept.has_value(), c.host.has_value());
        if (kept) {
            EXPECT_EQ(kept->printer_host, c.host);
        }
    }
}

// Only the kept form wipes; a marker that does not read is set aside, and queued commands hold
// the wipe back (marker kept) until they are cleared.
TEST(CoreOpenStore, OnlyAReadableMarkerWipesAndQueuedCommandsHoldItBack)
{
    struct Case
    {
        const char *name;
        // No value means no marker file at all; an empty string means a file with nothing in it,
        // which is set aside as unreadable.
        std::optional<std::string> marker;
        bool queued;
        // Tells which configuration won: "marker" after a wipe, "stored" otherwise.
        std::optional<std::string> host_after;
        bool wiped;
        // True when the file is still at its own path, so the next start tries again; set_aside
        // means it was renamed within the folder and no longer counts as a request.
        bool marker_kept;
        bool set_aside;
        const char *note; // the start of the note for the core's log; "" for none
    } cases[] = {
        {"marker with a printer", std::string(R"({"printer":{"printer_host":"marker"}})"), false,
         std::string("marker"), true, false, false, ""},
        {"empty marker", std::string(""), false, std::string("stored"), false, false, true,
         "store: the reconfiguration marker does not read"},
        {"garbage marker", std::string("{\"printer\""), false, std::string("stored"), false, false,
         true, "store: the reconfiguration marker does not read"},
        {"queued commands", std::string(R"({"printer":{"printer_host":"marker"}})"), true,
         std::string("stored"), false, true, false,
         "store: the reconfiguration wipe waits for 1 queued commands"},
        {"no marker", std::nullopt, false, std::string("stored"), false, false, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto path = folder.file("velto.db");
        {
            // The block closes this handle before core_open_store opens the same file, as a
            // restart would.
            auto store = open_store_or_fail(path);
            ASSERT_TRUE(store);
            DeviceConfig stored = configured();
            stored.printer_host = "stored";
            ASSERT_TRUE(store->kv_put("device_config", device_config_to_json(stored)));
            ASSERT_TRUE(store->kv_put("cart:lines", "[]"));
            ASSERT_TRUE(store->kv_put("lan_device_id", "old-id"));
            if (c.queued) {
                NewOutboxOp op;
                op.id = "sale";
                op.op_type = "create_order";
                op.idempotency_key = "k";
                op.payload = "{}";
                op.event_at = "e";
                ASSERT_TRUE(store_outbox_push(*store, op));
            }
        }
        if (c.marker)
            std::ofstream(store_wipe_marker_path(path)) << *c.marker;
        std::vector<std::string> notes;
        auto opened = core_open_store(path, &notes);
        ASSERT_TRUE(opened);
        // Refers to the store that `opened` holds, so it is valid only until the reset further
        // down.
        auto &store = **opened;
        EXPECT_EQ(device_config_load(store).printer_host, c.host_after);
        // The stored configuration has a branch and no marker here names one, so a missing branch
        // shows that the wipe ran.
        EXPECT_EQ(device_config_load(store).branch_id.has_value(), !c.wiped);
        // kv_get nests two answers: the outer one says whether the read worked, the inner one
        // whether the key exists.
        EXPECT_EQ(store.kv_get("cart:lines")->has_value(), !c.wiped);
        // After a wipe the device has a new id.
        EXPECT_EQ(**store.kv_get("lan_device_id") == "old-id", !c.wiped);
        EXPECT_EQ(std::filesystem::exists(store_wipe_marker_path(path)), c.marker_kept);
        // The end of the set-aside name varies, so the folder is searched by prefix.
        bool aside = false;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            aside |= entry.path().filename().string().starts_with(
                "velto.db.reconfigure-wipe.unreadable-");
        EXPECT_EQ(aside, c.set_aside);
        if (std::string(c.note).empty()) {
            EXPECT_TRUE(notes.empty());
        } else {
            ASSERT_EQ(notes.size(), 1u);
            // rfind from position 0 matches only at the start, which leaves the rest of the note
            // free to change.
            EXPECT_EQ(notes[0].rfind(c.note, 0), 0u) << notes[0];
        }
        if (c.queued) {
            // Cleared, the next start wipes.
            ASSERT_TRUE(store_outbox_clear(store));
            // Closes the file before the second start; `store` must not be used after this.
            opened->reset();
            auto again = core_open_store(path);
            ASSERT_TRUE(again);
            EXPECT_EQ(device_config_load(**again).printer_host,
                      std::optional<std::string>("marker"));
            EXPECT_FALSE(std::filesystem::exists(store_wipe_marker_path(path)));
        }
    }
}

// No marker is written here, so both changes come from opening alone: the cart context stored
// without cart lines is removed, and so is the dead park_held_order command.
TEST(CoreOpenStore, RepairsOnEveryStart)
{
    TempFolder folder;
    const auto path = folder.file("velto.db");
    {
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->kv_put("cart:context", "{}"));
        NewOutboxOp op;
        op.id = "p";
        op.op_type = "park_held_order";
        op.idempotency_key = "k";
        op.payload = "{}";
        op.event_at = "e";
        auto seq = store_outbox_push(*store, op);
        ASSERT_TRUE(seq);
        ASSERT_TRUE(store_outbox_mark_dead(*store, *seq, "x"));
    }
    auto opened = core_open_store(path);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(*(*opened)->kv_get("cart:context"));
    EXPECT_EQ(*store_outbox_count_dead(**opened), 0);
}

TEST(CoreOpenStore, AFileOfANewerBuildStillOpensAndKeepsItsRows)
{
    TempFolder folder;
    const auto path = folder.file("newer.db");
    {
        // Built with plain SQLite, so the file has only the kv table and a version chosen by hand.
        // That version must stay above the one this build knows, or future_schema() would no
        // longer be true.
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT NOT NULL, updated_at TEXT NOT NULL);"
                "INSERT INTO kv VALUES ('cart:context', '{}', 'x');"
                "INSERT INTO kv VALUES ('lan_device_id', 'd1', 'x');"
                "PRAGMA user_version = 12;");
    }
    auto opened = core_open_store(path);
    ASSERT_TRUE(opened);
    EXPECT_TRUE((*opened)->future_schema());
    // The same key is removed on opening in the test above; in a file from a newer schema it must
    // stay.
    EXPECT_TRUE(*(*opened)->kv_get("cart:context"));
}

} // namespace
