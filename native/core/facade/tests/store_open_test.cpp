/*
 * Checks how a store file is opened: schema creation, migration from older layouts, refusal of bad
 * paths, the read-only connection, vacuuming and the statement cache. Most migration tests follow
 * one pattern: build an old file through a plain SQLite connection, close it by leaving the scope,
 * open it as a store and inspect the result. `expect_full_schema` is the shared yardstick for a
 * finished migration. Tests that expect the open to fail call `ledger::open_store` directly and
 * look at its result, where the others go through the helper.
 */
#include "core/testing/store_test_support.h"

#include "core/facade/core_open.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"
#include "core/store/owner.h"

#include "core/ledger/schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include <regex>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Every table and index the store and the ledger steps create.
const char *const kAllObjects[] = {
    "kv",
    "blob",
    "id_map",
    "sync_cursors",
    "outbox",
    "sentry_outbox",
    "sentry_outbox_due",
    "outbox_status_till",
    "outbox_entity_key",
    "sync_rows",
    "sync_rows_type",
    "asset_files",
    "sync_streams",
    "sync_tombstones",
    "lan_log",
    "lan_log_branch",
    "ledger_tills",
    "ledger_tills_branch",
    "ledger_orders",
    "ledger_orders_till",
    "ledger_orders_branch",
    "ledger_orders_ref",
    "ledger_payments",
    "ledger_cash",
    "ledger_cash_till",
    "ledger_refunds",
    "ledger_refunds_till",
    "ledger_refunds_order",
    "order_details",
    "till_reports",
    "lan_authz_flags",
    "ledger_spot_views",
    "ledger_spot_views_till",
    "ledger_staff_drinks",
    "ledger_staff_drinks_day",
    "sulvane_meta",
    "sulvane_branches",
    "sulvane_coverable",
    "sulvane_coverable_user",
    "sulvane_payslips_user",
};

// Passing needs three things together: each listed object exists, the later columns are present on
// `outbox` and `sync_rows`, and the version is 9. A file stamped 9 with a table or column missing
// therefore still fails.
void expect_full_schema(Store &store)
{
    // The guard is held for the whole function because the raw connection from `l.db()` is used
    // until the last line.
    auto l = store.lock();
    for (const char *name : kAllObjects)
        EXPECT_TRUE(has_object(l.db(), name)) << name;
    for (const char *column :
         {"next_attempt_at", "synced_at", "user_id", "clock_offset_ms", "shift_id", "till_id",
          "device_id", "entity_type", "entity_id", "refused_cap"})
        EXPECT_TRUE(has_column(l.db(), "outbox", column)) << column;
    EXPECT_TRUE(has_column(l.db(), "sync_rows", "peer_seq"));
    EXPECT_EQ(l.db().execAndGet("PRAGMA user_version").getInt64(), 9);
}

TEST(StoreOpen, ANewFileGetsTheWholeSchemaAndReopensWithoutChange)
{
    TempFolder folder;
    const auto path = folder.file("velto_dashboard.db");
    {
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->future_schema());
        expect_full_schema(*store);
        EXPECT_EQ(sql_text(*store, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(sql_int(*store, "PRAGMA foreign_keys"), 1);
        // FULL: a commit reported is on disk; deleted rows are overwritten.
        EXPECT_EQ(sql_int(*store, "PRAGMA synchronous"), 2);
        EXPECT_EQ(sql_int(*store, "PRAGMA secure_delete"), 1);
        EXPECT_EQ(sql_int(*store, "PRAGMA application_id"), kStoreApplicationId);
        // A new file has no old commands to fix, yet the marker is set, so the tills fix-up will
        // not run on it later.
        EXPECT_EQ(sql_text(*store, "SELECT v FROM kv WHERE k='migr:tills_v1'"), "done");
        // No stream windows without a snapshot time of an earlier build.
        EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM sync_streams"), 0);
    }
    // Every ALTER fails the second time; the open does not.
    auto again = open_store_or_fail(path);
    ASSERT_TRUE(again);
    expect_full_schema(*again);
}

TEST(StoreOpen, AStoreIsStampedWithItsIdAndKeepsACopyBesideIt)
{
    TempFolder folder;
    const auto path = folder.file("velto_dashboard.db");
    // Reads the copy afresh on each call, so the same lambda serves before and after the file is
    // removed; a missing file reads as an empty string.
    const auto kept = [&] {
        std::ifstream in(store_id_path_for(path));
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string id;
    {
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        id = sql_text(*store, "SELECT v FROM kv WHERE k='store:id'");
        EXPECT_EQ(id.size(), 36u);
        EXPECT_EQ(kept(), id);
        struct stat info
        {
        };
        ASSERT_EQ(::stat(store_id_path_for(path).c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions: 0600 lets the owner read
        // and write and gives group and others nothing.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // An older build's store: no stamp yet, no copy.
        sql_exec(*store, "PRAGMA application_id = 0");
        sql_exec(*store, "DELETE FROM kv WHERE k='store:id'");
    }
    // With the stamp, the kv row and the copy all gone, the next open has nothing to take an id
    // from and must create all three again.
    std::filesystem::remove(store_id_path_for(path));
    {
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(sql_int(*store, "PRAGMA application_id"), kStoreApplicationId);
        id = sql_text(*store, "SELECT v FROM kv WHERE k='store:id'");
        EXPECT_EQ(kept(), id);
    }
    // A lost copy is written again from the file.
    std::filesystem::remove(store_id_path_for(path));
    // The store returned here is a temporary and closes at the end of the statement. `id` is still
    // the value read from kv before, so the restored copy must carry that id and not a new one.
    ASSERT_TRUE(open_store_or_fail(path));
    EXPECT_EQ(kept(), id);
}

TEST(StoreOpen, TheEmptyPathIsAFreshDatabaseInMemoryEachTime)
{
    auto first = open_store_or_fail("");
    ASSERT_TRUE(first);
    expect_full_schema(*first);
    ASSERT_TRUE(first->kv_put("k", "v"));
    // Both stores are open at the same time, so a shared database in memory would show the first
    // one's key here.
    auto second = open_store_or_fail("");
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second->kv_get("k"));
}

TEST(StoreOpen, AMissingFolderFailsAsAStoreError)
{
    TempFolder folder;
    auto store = ledger::open_store(folder.file("missing/velto.db"));
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().kind(), CoreError::Kind::internal);
    // rfind with position 0 can match at the start only, which makes this a test for the prefix
    // "db: ".
    EXPECT_EQ(store.error().message().rfind("db: ", 0), 0u) << store.error().message();
}

TEST(StoreOpen, AFileOfANewerBuildOpensReadOnlyAndUntouched)
{
    TempFolder folder;
    const auto path = folder.file("newer.db");
    {
        // The file is built without the store code, with just a kv table and version 10, one above
        // the 9 this build reaches. What the store adds to it would therefore be visible
        // afterwards.
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT NOT NULL, updated_at TEXT NOT NULL);"
                "INSERT INTO kv VALUES ('lan_device_id', 'd1', 'x');"
                "PRAGMA user_version = 10;");
    }
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->future_schema());
    EXPECT_EQ(**store->kv_get("lan_device_id"), "d1");
    // Each way of writing has to report an error instead of changing the file: putting a key,
    // deleting one and putting a blob. Reading, as the line before shows, still works.
    auto put = store->kv_put("k", "v");
    ASSERT_FALSE(put);
    EXPECT_EQ(put.error().kind(), CoreError::Kind::internal);
    EXPECT_EQ(put.error().message().rfind("db: ", 0), 0u);
    EXPECT_FALSE(store->kv_delete("lan_device_id"));
    EXPECT_FALSE(store->blob_put("b", {1}));
    {
        auto l = store->lock();
        // The missing outbox shows that no schema step ran, not even the ones that only create
        // tables.
        EXPECT_FALSE(has_object(l.db(), "outbox"));
        EXPECT_EQ(l.db().execAndGet("PRAGMA user_version").getInt64(), 10);
    }
}

// A file at each older version (0 is a build before the ledger) reaches 9 with every table.
TEST(StoreOpen, EveryOlderVersionMigratesToTheCurrentOne)
{
    for (int version = 0; version <= 9; ++version) {
        SCOPED_TRACE(version);
        TempFolder folder;
        const auto path = folder.file("old.db");
        make_pre_ledger_file(path);
        {
            // For versions above 0 the later outbox columns are added before the ledger steps run;
            // at version 0 they are left for the open to add.
            SQLite::Database db(path, SQLite::OPEN_READWRITE);
            if (version > 0)
                add_later_outbox_columns(db);
            // Runs the real steps and stamps each one, so a file at version 3, for example, has
            // steps 1 to 3 applied and leaves 4 to 9 to the open. At version 9 no step is left.
            for (int step = 1; step <= version; ++step) {
                ASSERT_TRUE(ledger_schema_step(db, step));
                db.exec("PRAGMA user_version = " + std::to_string(step));
            }
            // The insert names only columns that the oldest layout has, so the same statement fits
            // a file of every version in the loop.
            db.exec(
                "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at) "
                "VALUES ('op1', 'create_order', 'k1', '{}', 'e', 'q')");
        }
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        expect_full_schema(*store);
        // The queued command of the old build survives every step.
        EXPECT_EQ(sql_text(*store, "SELECT idempotency_key FROM outbox WHERE id='op1'"), "k1");
    }
}

TEST(StoreOpen, ABuildBeforeTheLedgerGetsStreamWindowsAndItsReportsMoved)
{
    TempFolder folder;
    const auto path = folder.file("legacy.db");
    make_pre_ledger_file(path);
    {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        // Each row stands for one rule: a readable and an unreadable snapshot time, a report under
        // the old and one under the new key name, cache entries to drop, the one to keep, and a
        // till record outside the cache prefix.
        db.exec(R"sql(
INSERT INTO kv VALUES ('sync:last_full_at:b1', '2026-03-10T12:00:00+02:00', 'x');
INSERT INTO kv VALUES ('sync:last_full_at:b2', 'not a time', 'x');
INSERT INTO kv VALUES ('cache:shift_report:t1', '{"shift":{"id":"t1"}}', 'x');
INSERT INTO kv VALUES ('cache:till_report:t2', '[1,2]', 'x');
INSERT INTO kv VALUES ('cache:tills', '[]', 'x');
INSERT INTO kv VALUES ('cache:kds:lan', 'keep', 'x');
INSERT INTO kv VALUES ('cache:kds:x', 'drop', 'x');
INSERT INTO kv VALUES ('till:rec:t1', '{}', 'x');
)sql");
    }
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    // 12:00 at +02:00 is 10:00 UTC on 10 March, and the window starts two days before that, at
    // 10:00 UTC on 8 March.
    EXPECT_EQ(sql_text(*store, "SELECT window_from FROM sync_streams WHERE stream='branch:b1'"),
              "2026-03-08T10:00:00+00:00");
    EXPECT_EQ(sql_text(*store, "SELECT state FROM sync_streams WHERE stream='branch:b1'"),
              "bootstrapping");
    // Branch b2 has a time that cannot be parsed, so it gets no stream row and the open still
    // succeeds.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM sync_streams"), 1);
    // The old "shift" member comes out as "till", and the members the old report lacked are filled
    // in with defaults.
    EXPECT_EQ(sql_text(*store, "SELECT raw FROM till_reports WHERE till_id='t1'"),
              R"({"till":{"id":"t1","verification":"legacy","opened_while_another_open":false,)"
              R"("disagreement_count":0},"reconciliation":[],"order_number_range":{}})");
    // A report that is not an object is dropped with the cache.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM till_reports"), 1);
    // Counting first makes the next query unambiguous: with exactly one cache row left, the value
    // "keep" identifies it as 'cache:kds:lan'.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM kv WHERE k LIKE 'cache:%'"), 1);
    EXPECT_EQ(sql_text(*store, "SELECT v FROM kv WHERE k LIKE 'cache:%'"), "keep");
    EXPECT_EQ(sql_text(*store, "SELECT v FROM kv WHERE k='till:rec:t1'"), "{}");
}

// Builds of this tree before the ledger stamped version 1 on a file of only kv and blob.
TEST(StoreOpen, TheEarlyLayoutOfThisTreeStartsTheLedgerFromTheBeginning)
{
    TempFolder folder;
    const auto path = folder.file("early.db");
    {
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Version 1 here does not mean that ledger step 1 ran. Going by the number alone would
        // skip that step, and the full schema check below would miss its objects.
        db.exec(
            "CREATE TABLE blob (k TEXT PRIMARY KEY, v BLOB NOT NULL, updated_at INTEGER NOT NULL);"
            "CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT NOT NULL, updated_at INTEGER NOT NULL);"
            "INSERT INTO blob VALUES ('session:blob', x'7b7d', 1);"
            "PRAGMA user_version = 1;");
    }
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    expect_full_schema(*store);
    // The blob x'7b7d' is the two bytes '{' and '}', so data from before the ledger passes through
    // the migration unchanged.
    EXPECT_EQ(**store->blob_get("session:blob"), (std::vector<uint8_t>{'{', '}'}));
}

// A step that fails leaves the version of the last step that committed; once the cause is gone
// the next open resumes there.
TEST(StoreOpen, AnInterruptedMigrationResumesAtTheStepThatFailed)
{
    TempFolder folder;
    const auto path = folder.file("stuck.db");
    make_pre_ledger_file(path);
    {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        add_later_outbox_columns(db);
        // Steps 1 to 6 are applied and stamped one by one, so the open has step 7 as its first
        // piece of work.
        for (int step = 1; step <= 6; ++step) {
            ASSERT_TRUE(ledger_schema_step(db, step));
            db.exec("PRAGMA user_version = " + std::to_string(step));
        }
        // Step 7's index name is taken by a table, so step 7 fails.
        db.exec("CREATE TABLE ledger_spot_views_till (x)");
    }
    auto failed = ledger::open_store(path);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message().rfind("db: ", 0), 0u);
    {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        // The version stays at 6, and the table that the blocked index belongs to is missing too:
        // the failed step left neither its stamp nor part of its work behind.
        EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt64(), 6);
        EXPECT_FALSE(has_object(db, "ledger_spot_views"));
        db.exec("DROP TABLE ledger_spot_views_till");
    }
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    expect_full_schema(*store);
}

TEST(StoreOpen, TheTillsFixUpRunsOnceOverTheOldOutbox)
{
    TempFolder folder;
    const auto path = folder.file("tills.db");
    make_pre_ledger_file(path);
    {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        // Row 'o' is a pending open that waits for the pending close 'c' at seq 1, and 'a' is
        // already acknowledged. The second INSERT is separate because it also fills
        // `depends_on_seq`.
        db.exec(R"sql(
INSERT INTO outbox(seq, id, op_type, idempotency_key, payload, event_at, enqueued_at, status, shift_id)
VALUES (1, 'c', 'close_shift', 'k', '{}', 'e', 'q', 'pending', 's1'),
       (3, 'a', 'open_shift', 'k', '{}', 'e', 'q', 'acked', 's0');
INSERT INTO outbox(seq, id, op_type, idempotency_key, payload, event_at, enqueued_at, status, depends_on_seq, shift_id)
VALUES (2, 'o', 'open_shift', 'k', '{}', 'e', 'q', 'pending', 1, 's2');
)sql");
    }
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(sql_text(*store, "SELECT op_type FROM outbox WHERE id='c'"), "close_till");
    EXPECT_EQ(sql_text(*store, "SELECT op_type FROM outbox WHERE id='o'"), "open_till");
    // The open no longer waits for the close: the fix-up cleared its dependency on seq 1. IS NULL
    // yields 1 for true.
    EXPECT_EQ(sql_int(*store, "SELECT depends_on_seq IS NULL FROM outbox WHERE id='o'"), 1);
    // The till id is taken over from the row's `shift_id`, here 's2'.
    EXPECT_EQ(sql_text(*store, "SELECT till_id FROM outbox WHERE id='o'"), "s2");
    // Acknowledged rows keep the name they were sent under.
    EXPECT_EQ(sql_text(*store, "SELECT op_type FROM outbox WHERE id='a'"), "open_shift");

    // With the marker "done" nothing runs again; any other value runs it again.
    sql_exec(*store, "UPDATE outbox SET op_type='open_shift' WHERE id='o'");
    {
        // `store_migrate_tills_v1` works on the raw connection, so the guard is taken around the
        // call and released before the store is queried again.
        auto l = store->lock();
        ASSERT_TRUE(store_migrate_tills_v1(l.db()));
    }
    // The name put back by hand is still there, which proves that the second call changed nothing.
    EXPECT_EQ(sql_text(*store, "SELECT op_type FROM outbox WHERE id='o'"), "open_shift");
    sql_exec(*store, "UPDATE kv SET v='no' WHERE k='migr:tills_v1'");
    {
        auto l = store->lock();
        ASSERT_TRUE(store_migrate_tills_v1(l.db()));
    }
    EXPECT_EQ(sql_text(*store, "SELECT op_type FROM outbox WHERE id='o'"), "open_till");
}

TEST(StoreOpen, TheReadOnlyConnectionReadsBesideTheStoreAndCannotWrite)
{
    TempFolder folder;
    const auto path = folder.file("ro.db");
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->kv_put("k", "v"));
    auto reader = store_open_readonly(path);
    ASSERT_TRUE(reader) << reader.error().display();
    EXPECT_EQ((*reader)->execAndGet("SELECT v FROM kv WHERE k='k'").getString(), "v");
    // tryExec returns the SQLite result code instead of throwing, so a refused write shows as a
    // value other than 0.
    EXPECT_NE((*reader)->tryExec("DELETE FROM kv"), 0);
    // A read-only open does not create a missing file; it fails.
    EXPECT_FALSE(store_open_readonly(folder.file("absent.db")));
}

TEST(StoreVacuum, RunsTheFullVacuumAtMostOnceAndAlwaysWritesTheMarker)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    // Already incremental: no VACUUM is needed, the marker is still written.
    ASSERT_TRUE(store->vacuum());
    EXPECT_EQ(**store->kv_get("store:auto_vacuum_migrated"), "1");
    ASSERT_TRUE(store->vacuum());

    TempFolder folder;
    const auto path = folder.file("old-vacuum.db");
    {
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // An old store's first table, before auto-vacuum was set.
        db.exec("PRAGMA auto_vacuum = NONE; "
                "CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT NOT NULL, updated_at TEXT NOT NULL);");
    }
    auto old = open_store_or_fail(path);
    ASSERT_TRUE(old);
    // Opening alone leaves the mode at 0 (none). The call to vacuum() below moves it to 2
    // (incremental).
    EXPECT_EQ(sql_int(*old, "PRAGMA auto_vacuum"), 0);
    ASSERT_TRUE(old->vacuum());
    EXPECT_EQ(sql_int(*old, "PRAGMA auto_vacuum"), 2);
}

TEST(StoreTime, Rfc3339StampsUseTheOffsetAndTheShortestFraction)
{
    // Accepts no fraction or one of 3, 6 or 9 digits, and the offset has to be written "+00:00",
    // so a trailing "Z" fails.
    const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.(\d{3}|\d{6}|\d{9}))?\+00:00)");
    // The fraction's length depends on the moment of the call, so several stamps are tried.
    for (int i = 0; i < 20; ++i) {
        const auto stamp = now_rfc3339();
        EXPECT_TRUE(std::regex_match(stamp, form)) << stamp;
    }
}

// The 65th statement cached under one guard used to evict the first, which the caller could
// still be holding: a statement stays valid while its guard is held.
TEST(StoreCache, RepeatedStatementsComeFromTheCacheAndStayValidUnderTheirGuard)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    {
        auto l = store->lock();
        // Comparing addresses tells whether the cache handed out the same statement object or
        // prepared a new one for the same text.
        auto &first = l.cached("SELECT 1");
        EXPECT_EQ(&l.cached("SELECT 1"), &first);
        // The texts run from "SELECT 2" to "SELECT 101", so each is a new entry and none matches
        // the first statement.
        for (int i = 0; i < 100; ++i)
            (void)l.cached("SELECT " + std::to_string(i + 2));
        // `first` is used only after the hundred others were cached, when a statement evicted
        // under this guard would already be destroyed.
        ASSERT_TRUE(first.executeStep());
        EXPECT_EQ(first.getColumn(0).getInt(), 1);
        EXPECT_EQ(&l.cached("SELECT 1"), &first);
    }
    // Under a later guard the least recently used go again, and what comes back still works.
    auto l = store->lock();
    // These texts run from "SELECT 200" to "SELECT 299", so none of them is found among the
    // earlier ones.
    for (int i = 0; i < 100; ++i)
        (void)l.cached("SELECT " + std::to_string(i + 200));
    // The address is not compared with `first` here: that reference was valid under the earlier
    // guard only, and the statement may have been prepared anew.
    auto &again = l.cached("SELECT 1");
    ASSERT_TRUE(again.executeStep());
    EXPECT_EQ(again.getColumn(0).getInt(), 1);
}

TEST(StoreOpen, OnlyAnAbsoluteFilePathIsAStore)
{
    // The side connections do not read URIs: "file:" or a relative name could name another file
    // for them than for the main connection.
    for (const char *path : {"relative.db", "file:/tmp/velto.db?vfs=unix-none", "file:velto.db"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(ledger::open_store(path));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// The core made the folders of a refused path under the working folder before the store refused
// it.
TEST(StoreOpen, TheCoreRefusesAPathBeforeMakingAnyFolderOfIt)
{
    // The process id keeps test runs at the same time from seeing each other's folder in the
    // shared working directory.
    const std::string top = "file:velto-open-" + std::to_string(::getpid());
    for (const std::string &path : {top + "/sub/v.db", std::string("relative-") + top + "/v.db"}) {
        SCOPED_TRACE(path);
        // The first path component is the outermost folder that would be made, such as
        // "file:velto-open-42" for process 42, so one check covers the folders below it.
        const auto folder = std::filesystem::path(path).begin()->string();
        auto core
            = facade::open_core(CoreConfig{"http://127.0.0.1:9", "prod", path, "en", "0.7.0"});
        EXPECT_FALSE(core);
        EXPECT_FALSE(std::filesystem::exists(folder));
        std::error_code ec;
        // Clears up if a folder was made after all, so a failed run does not spoil the next; the
        // `ec` overload reports errors without throwing.
        std::filesystem::remove_all(folder, ec);
    }
}

// A cached statement that failed once is clean when it is handed out again: its old failure is
// not reported a second time.
TEST(StoreCache, AStatementThatFailedWorksOnItsNextUse)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    auto l = store->lock();
    const std::string insert = "INSERT INTO kv(k, v, updated_at) VALUES(?1, 'v', 'x')";
    auto &st = l.cached(insert);
    st.bind(1, "k");
    st.exec();
    // The same text gives the same cached statement, and the test never resets it by hand:
    // `cached` has to hand it out ready for a new binding.
    auto &duplicate = l.cached(insert);
    duplicate.bind(1, "k");
    // The key "k" is already stored, so the insert breaks the key's uniqueness. SQLite reports
    // such an error once more when the statement is reset, which is what must not reach the next
    // user.
    EXPECT_THROW(duplicate.exec(), std::exception);
    auto &next = l.cached(insert);
    next.bind(1, "other");
    EXPECT_NO_THROW(next.exec());
    // Two rows mean that "k" is there once and "other" once, so the failed insert left nothing
    // behind and the last one took effect.
    EXPECT_EQ(l.db().execAndGet("SELECT COUNT(*) FROM kv WHERE k IN ('k', 'other')").getInt64(), 2);
}

} // namespace
