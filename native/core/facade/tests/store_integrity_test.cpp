// The background integrity check: its outcome in kv, and the live outbox saved beside a file
// that fails it.
#include "core/testing/store_test_support.h"

#include "core/facade/core_open.h"
#include "core/session/core.h"
#include "core/store/integrity.h"
#include "core/store/outbox_queue.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

void queue_rows(Store &store)
{
    const std::pair<const char *, const char *> kRows[]
        = {{"a", "pending"}, {"b", "acked"}, {"c", "dead"}};
    for (const auto &[id, status] : kRows) {
        NewOutboxOp op;
        op.id = id;
        op.op_type = "create_order";
        op.idempotency_key = std::string("key-") + id;
        op.payload = "{}";
        op.event_at = "e";
        ASSERT_TRUE(store_outbox_push(store, op));
        sql_exec(store,
                 std::string("UPDATE outbox SET status='") + status + "' WHERE id='" + id + "'");
    }
}

constexpr int kDamagedRows = 120;

NewOutboxOp marked_op(const std::string &id)
{
    NewOutboxOp op;
    op.id = id;
    op.op_type = "create_order";
    op.idempotency_key = "key-" + id;
    // About a quarter of a page each, and a marker to find the row's page by.
    op.payload = "{\"mark\":\"row-" + id + "|\",\"pad\":\"" + std::string(900, 'p') + "\"}";
    op.event_at = "e";
    return op;
}

// A store at `path` with kDamagedRows queued commands "c1".."c120", whose outbox page holding
// "c60" is then overwritten with junk; `counter`, when given, is written as the outbox's
// AUTOINCREMENT counter.
void write_damaged_outbox(const std::string &path, int64_t counter = 0)
{
    int64_t page_size = 0;
    {
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        for (int i = 1; i <= kDamagedRows; ++i)
            ASSERT_TRUE(store_outbox_push(*store, marked_op("c" + std::to_string(i))));
        if (counter)
            sql_exec(*store, "UPDATE sqlite_sequence SET seq=" + std::to_string(counter)
                                 + " WHERE name='outbox'");
        page_size = sql_int(*store, "PRAGMA page_size");
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const auto at = bytes.str().find("row-c60|");
    ASSERT_NE(at, std::string::npos);
    const auto page_start = static_cast<std::streamoff>(at / page_size * page_size);
    ASSERT_GT(page_start, 0);
    file.seekp(page_start);
    const std::string junk(static_cast<std::size_t>(page_size), '\x7f');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

} // namespace

TEST(StoreIntegrity, AHealthyFileIsRecordedOkAndNothingIsExported)
{
    TempFolder folder;
    const auto path = folder.file("ok.db");
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    queue_rows(*store);
    const auto report = store_integrity_check(*store, path);
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(report.export_path.empty());
    const auto kept = store->kv_get("store:integrity").value();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(std::regex_match(*kept, std::regex("ok [0-9]{13}"))) << *kept;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().string().find(".outbox-"), std::string::npos) << entry.path();
}

TEST(StoreIntegrity, ADamagedIndexSavesTheLiveOutboxBesideTheFile)
{
    TempFolder folder;
    const auto damaged = folder.file("damaged.db");
    int64_t page = 0, page_size = 0;
    {
        auto store = open_store_or_fail(damaged);
        ASSERT_TRUE(store);
        queue_rows(*store);
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(store->kv_put("filler:" + std::to_string(i), std::string(100, 'x')));
        page = sql_int(*store,
                       "SELECT rootpage FROM sqlite_master WHERE name='sqlite_autoindex_kv_1'");
        page_size = sql_int(*store, "PRAGMA page_size");
    }
    {
        // Overwrite the kv index's root page: the outbox's own pages stay readable.
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((page - 1) * page_size);
        const std::string junk(static_cast<std::size_t>(page_size), '\x7f');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    auto recorder = open_store_or_fail("");
    const auto report = store_integrity_check(*recorder, damaged);
    EXPECT_FALSE(report.ok);
    ASSERT_FALSE(report.export_path.empty()) << report.text;
    EXPECT_EQ(report.text.rfind("local store failed its integrity check: ", 0), 0u) << report.text;
    EXPECT_NE(report.text.find("; live outbox exported to " + report.export_path),
              std::string::npos);
    // Kept as "failed", the run's time and the first problem only; the file named by that time.
    const std::string kept = recorder->kv_get("store:integrity").value().value_or("");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(kept, parts, std::regex("failed ([0-9]{13}): ([^;]+)"))) << kept;
    EXPECT_EQ(report.text.find(parts[2].str()), 40u) << report.text;
    EXPECT_EQ(std::filesystem::path(report.export_path).filename(),
              "damaged.db.outbox-" + parts[1].str() + ".json");

    std::ifstream in(report.export_path);
    std::stringstream text;
    text << in.rdbuf();
    const auto rows = boost::json::parse(text.str()).as_array();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("id"), "a");
    EXPECT_EQ(rows[0].at("idempotency_key"), "key-a");
    EXPECT_EQ(rows[1].at("status"), "dead");
    // Pretty-printed: an element and a member a line, two spaces a level, no closing line break.
    EXPECT_EQ(text.str().substr(0, 22), "[\n  {\n    \"attempts\": ");
    EXPECT_EQ(text.str().substr(text.str().size() - 6), "\n  }\n]");
    // Each row's members in the byte order of their keys, nulls written.
    std::vector<std::string> keys;
    for (const auto &member : rows[0].as_object())
        keys.emplace_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"attempts", "depends_on_seq", "event_at", "id",
                                              "idempotency_key", "last_error", "op_type", "payload",
                                              "seq", "status", "till_id"}));
    // The side file is named so the outbox's sweep removes it once the queue is empty.
    EXPECT_EQ(std::filesystem::path(report.export_path).parent_path(), folder.path());
}

// The export was one query, so one unreadable outbox page saved nothing at all, and commands went
// on being queued into the damaged file.
TEST(StoreIntegrity, ADamagedOutboxPageLosesOnlyItsOwnRowsAndStopsTheQueue)
{
    TempFolder folder;
    const auto damaged = folder.file("damaged.db");
    constexpr int kRows = kDamagedRows;
    const auto op_of = marked_op;
    write_damaged_outbox(damaged);
    if (HasFatalFailure())
        return;
    auto recorder = open_store_or_fail("");
    const auto report = store_integrity_check(*recorder, damaged);
    EXPECT_FALSE(report.ok);
    ASSERT_FALSE(report.export_path.empty()) << report.text;
    std::ifstream in(report.export_path);
    std::stringstream text;
    text << in.rdbuf();
    const auto rows = boost::json::parse(text.str()).as_array();
    // A page holds a few rows: those are lost and counted, every other one is saved.
    const auto lost = kRows - static_cast<int>(rows.size());
    EXPECT_GE(lost, 1);
    EXPECT_LE(lost, 5);
    EXPECT_NE(
        report.text.find("(" + std::to_string(lost) + " rows could not be read and are lost)"),
        std::string::npos)
        << report.text;
    EXPECT_EQ(rows.front().at("id"), "c1");
    EXPECT_EQ(rows.back().at("id").as_string(), "c" + std::to_string(kRows));

    // Nothing more is queued into a file that failed its check; a later passing check lifts it.
    auto refused = store_outbox_push(*recorder, op_of("after"));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message().find(
                  "cannot queue the command: local store failed its integrity check"),
              std::string::npos)
        << refused.error().message();
    ASSERT_TRUE(recorder->kv_put("store:integrity", "ok"));
    EXPECT_TRUE(store_outbox_push(*recorder, op_of("after")));
}

// The walk went seq by seq up to the counter: 4e12 steps, a core busy for good and no alert.
TEST(StoreIntegrity, AFarAheadOutboxCounterDoesNotLengthenTheWalk)
{
    TempFolder folder;
    const auto damaged = folder.file("damaged.db");
    write_damaged_outbox(damaged, 4'000'000'000'000);
    if (HasFatalFailure())
        return;
    auto recorder = open_store_or_fail("");
    const auto report = store_integrity_check(*recorder, damaged);
    EXPECT_FALSE(report.ok);
    ASSERT_FALSE(report.export_path.empty()) << report.text;
    std::ifstream in(report.export_path);
    std::stringstream text;
    text << in.rdbuf();
    const auto rows = boost::json::parse(text.str()).as_array();
    const auto lost = kDamagedRows - static_cast<int>(rows.size());
    EXPECT_GE(lost, 1);
    EXPECT_LE(lost, 5);
    EXPECT_NE(
        report.text.find("(" + std::to_string(lost) + " rows could not be read and are lost)"),
        std::string::npos)
        << report.text;
    EXPECT_EQ(rows.back().at("id").as_string(), "c" + std::to_string(kDamagedRows));
    EXPECT_FALSE(store_outbox_push(*recorder, marked_op("after")));
}

TEST(StoreIntegrity, AFileThatCannotBeReadSaysTheExportFailed)
{
    TempFolder folder;
    const auto path = folder.file("garbage.db");
    std::ofstream(path) << std::string(8192, 'z');
    auto recorder = open_store_or_fail("");
    const auto report = store_integrity_check(*recorder, path);
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(report.export_path.empty());
    EXPECT_NE(report.text.find("outbox export failed to read: "), std::string::npos) << report.text;
    // The check could not run: that is the first problem, and no file names the export.
    EXPECT_EQ(report.text.rfind("local store failed its integrity check: quick_check failed to "
                                "run: internal: ",
                                0),
              0u)
        << report.text;
    const std::string ending = "; live outbox exported to (export failed)";
    EXPECT_EQ(report.text.substr(report.text.size() - ending.size()), ending);
    EXPECT_EQ(recorder->kv_get("store:integrity")
                  .value()
                  .value_or("")
                  .find(": quick_check failed to run: "),
              20u);
}

// The check runs on its own thread while its owner lives, and not at all once it is gone.
TEST(StoreIntegrity, TheThreadChecksOnlyWhileItsOwnerLives)
{
    TempFolder folder;
    const auto path = folder.file("threaded.db");
    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    std::weak_ptr<Store> weak = store;
    // Not before its wait is over.
    ASSERT_TRUE(store_integrity_start([weak] { return weak.lock(); }, path, {},
                                      std::chrono::milliseconds(300)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(store->kv_get("store:integrity").value_or("x"));
    std::optional<std::string> recorded;
    for (int i = 0; i < 500 && !recorded; ++i) {
        recorded = store->kv_get("store:integrity").value_or(std::nullopt);
        if (!recorded)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->rfind("ok ", 0), 0u) << *recorded;

    ASSERT_TRUE(store->kv_delete("store:integrity"));
    std::atomic<bool> asked{false};
    ASSERT_TRUE(store_integrity_start(
        [&asked]() -> std::shared_ptr<Store> {
            asked.store(true);
            return nullptr;
        },
        path, {}, std::chrono::milliseconds(0)));
    for (int i = 0; i < 500 && !asked.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(asked.load());
    EXPECT_FALSE(store->kv_get("store:integrity").value_or("x"));
    // A store in memory has no file to check: no thread.
    EXPECT_FALSE(store_integrity_start([weak] { return weak.lock(); }, ""));
}

// A failed check used only to stop the queue quietly: the app went on showing commands as queued
// that the file refused. The core now tells its listener, at open or later, exactly once.
TEST(StoreIntegrity, AFailedCheckAtCoreOpenIsToldToTheStoresListener)
{
    TempFolder folder;
    const auto damaged = folder.file("damaged.db");
    write_damaged_outbox(damaged);
    if (HasFatalFailure())
        return;
    CoreConfig config{"http://127.0.0.1:9", "prod", damaged, "en", "0.7.0"};
    config.integrity_wait = std::chrono::milliseconds(0);
    auto core = facade::open_core(config);
    ASSERT_TRUE(core) << core.error().message();
    std::mutex m;
    std::condition_variable cv;
    std::vector<StoreAlert> told;
    auto raised = (*core)->store_alerts().listen([&](const StoreAlert &alert) {
        std::lock_guard g(m);
        told.push_back(alert);
        cv.notify_all();
    });
    std::unique_lock l(m);
    if (!raised) {
        ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(20), [&] { return !told.empty(); }));
        raised = told.front();
        told.clear();
    }
    EXPECT_EQ(raised->text.rfind("local store failed its integrity check: ", 0), 0u)
        << raised->text;
    EXPECT_FALSE(raised->export_path.empty());
    EXPECT_TRUE(std::filesystem::exists(raised->export_path));
    EXPECT_EQ((*core)->store().kv_get("store:integrity").value().value_or("").rfind("failed ", 0),
              0u);
    EXPECT_TRUE(told.empty());
}

TEST(StoreIntegrity, AHealthyCoreOpenRaisesNoAlert)
{
    TempFolder folder;
    const auto path = folder.file("ok.db");
    CoreConfig config{"http://127.0.0.1:9", "prod", path, "en", "0.7.0"};
    config.integrity_wait = std::chrono::milliseconds(0);
    auto core = facade::open_core(config);
    ASSERT_TRUE(core) << core.error().message();
    std::optional<std::string> recorded;
    for (int i = 0; i < 2000 && !recorded; ++i) {
        recorded = (*core)->store().kv_get("store:integrity").value_or(std::nullopt);
        if (!recorded)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->rfind("ok ", 0), 0u) << *recorded;
    EXPECT_FALSE((*core)->store_alerts().listen(
        [](const StoreAlert &) { ADD_FAILURE() << "no alert expected"; }));
}
