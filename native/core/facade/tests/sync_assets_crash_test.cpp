// Children killed at random while they download and unpack asset bundles and store telemetry
// envelopes: after every kill each `asset_files` row names a file that hashes to its name, and a
// last run left alone ends with every asset stored, the bundle's digest reached and no
// temporary or partial file left; every envelope a child saw stored is in the table or
// delivered. The child runs the real asset run and drainer; the parent kills it.
#include "core/testing/asset_tar_support.h"
#include "core/testing/crash_child.h"
#include "core/testing/facade_test_support.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/facade/telemetry.h"
#include "core/store/telemetry_rows.h"
#include "core/sync/assets.h"

#include "base/testing/loopback_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velto::core;
using namespace velto::core::testing;
using namespace std::chrono_literals;

namespace {

// Rounds 0 to 11 are killed and round 12 runs to its end, so one test starts 13 children.
constexpr int kKilledRounds = 12;
constexpr int kEnvelopesPerRound = 4;

std::string bytes_of(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(n, '\0');
    for (auto &c : out)
        c = static_cast<char>(random());
    return out;
}

// A file that can't be opened reads as no bytes, so a row whose file is missing shows up as a hash
// mismatch in the check below.
std::string file_bytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The service: the bundle in ranges, a little slowly, and an envelope endpoint that keeps what
// it was sent.
struct CrashService
{
    velto::base::testing::LoopbackServer server{16};
    std::string bundle;
    std::mutex mutex;
    std::set<std::string> delivered; // guarded by mutex

    explicit CrashService(std::string archive)
        : bundle(std::move(archive))
    {
        server.server().Get(
            "/bundles/b.tar", [this](const httplib::Request &, httplib::Response &res) {
                // The pause is paid per request, so a download in several ranges lasts long enough
                // for a kill to land inside it.
                std::this_thread::sleep_for(15ms);
                res.set_content(bundle, "application/octet-stream"); // cut to the range by httplib
            });
        // Answers with an archive end and no entries, so an asset that gets stored can only have
        // come from the bundle.
        server.server().Post("/sync/assets", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(tar_end(), "application/x-tar");
        });
        server.server().Post("/api/1/envelope/",
                             [this](const httplib::Request &req, httplib::Response &res) {
                                 std::lock_guard g(mutex);
                                 // The whole body is kept, since the log lists envelopes by their
                                 // full text and the final check looks them up by it.
                                 delivered.insert(req.body);
                                 res.status = 200;
                             });
    }
};

// Goes from rows to files only: a file without a row passes here, which is expected right after a
// kill. The tests look for such files themselves once a run has finished.
void check_rows_name_their_files(Store &store, const std::filesystem::path &folder)
{
    for (const auto &[hash, ext] : stored_assets(store))
        EXPECT_EQ(asset_content_hash(file_bytes(folder / (hash + "." + ext))), hash) << hash;
}

// All rounds share one database, folder and log, so each child starts from whatever the killed one
// before it left. The parent serves the bundle, checks the rows after each child's death, and
// checks the rest after the last.
TEST(AssetCrash, KilledRunsLeaveRowsThatNameWholeFiles)
{
    TempFolder temp;
    const std::string db = temp.file("pos.db");
    // Must be the folder the child works out for itself, assets beside the database file.
    const std::filesystem::path folder = std::filesystem::path(temp.file("")) / "assets";
    const std::vector<std::string> assets
        = {bytes_of(5'000'000, 1), bytes_of(3'000'000, 2), bytes_of(40'000, 3), "small"};
    std::string archive;
    for (const auto &bytes : assets)
        archive += tar_asset(bytes);
    archive += tar_end();
    CrashService service(archive);
    {
        auto store = open_store_or_fail(db);
        auto l = store->lock();
        boost::json::array items;
        for (const auto &bytes : assets)
            items.push_back(boost::json::object{{"image_hash", asset_content_hash(bytes)}});
        SQLite::Statement st(l.db(), "INSERT INTO sync_rows(type, id, branch_id, seq, data) "
                                     "VALUES('items', 'i1', 'br-1', 1, ?1)");
        st.bind(1, boost::json::serialize(boost::json::object{{"items", items}}));
        st.exec();
    }
    const std::string log = temp.file("stored.log");
    std::mt19937 random(20261229);
    for (int round = 0; round <= kKilledRounds; ++round) {
        SCOPED_TRACE(round);
        const bool last = round == kKilledRounds;
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        // A forked child has only the calling thread, so it executes the test binary afresh, with
        // a filter for the child test. The _exit is reached only when execl fails; code 4 then
        // fails the status check of the last round.
        if (child == 0) {
            ::setenv("VELTO_ASSET_CRASH_DB", db.c_str(), 1);
            ::setenv("VELTO_ASSET_CRASH_URL", service.server.url("").c_str(), 1);
            ::setenv("VELTO_ASSET_CRASH_SHA", asset_content_hash(archive).c_str(), 1);
            ::setenv("VELTO_ASSET_CRASH_BYTES", std::to_string(archive.size()).c_str(), 1);
            ::setenv("VELTO_ASSET_CRASH_LOG", log.c_str(), 1);
            ::setenv("VELTO_ASSET_CRASH_ROUND", std::to_string(round).c_str(), 1);
            ::execl("/proc/self/exe", "velto_core_tests", "--gtest_filter=AssetCrashChild.Runs",
                    static_cast<char *>(nullptr));
            ::_exit(4);
        }
        if (!last) {
            // Waits 5 to 254 ms: a draw of 1260 gives 5 + 1260 % 250 = 15. If the child has ended
            // already the signal does nothing, and its pid can't be reused before the waitpid
            // below.
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 250));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        // Reaping comes before the database is opened, so the child is gone and its file locks
        // with it.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (last) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        auto store = open_store_or_fail(db);
        check_rows_name_their_files(*store, folder);
    }
    auto store = open_store_or_fail(db);
    // The run left alone finished: everything stored, nothing half-made left behind.
    EXPECT_EQ(stored_assets(*store).size(), assets.size());
    const auto stored = stored_assets(*store);
    for (const auto &name : tree_of(folder)) {
        EXPECT_FALSE(name.ends_with(".tmp") || name.ends_with(".part")) << name;
        // The part before the first dot is the hash: abc.webp is looked up as abc.
        EXPECT_TRUE(stored.count(name.substr(0, name.find('.')))) << name; // named by a row
    }
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM kv WHERE k LIKE 'assets:bundle_partial:%'"), 0);
    // What a child was told was stored is stored or delivered.
    std::ifstream in(log);
    std::set<std::string> table;
    {
        auto l = store->lock();
        SQLite::Statement st(l.db(), "SELECT CAST(envelope AS TEXT) FROM sentry_outbox");
        while (st.executeStep())
            table.insert(st.getColumn(0).getString());
    }
    // The last child may have exited in the middle of a request, so a handler can still be adding
    // to the set.
    std::lock_guard g(service.mutex);
    // Counted so that an empty or missing log can't pass for success.
    int checked = 0;
    for (std::string id; std::getline(in, id);) {
        ++checked;
        EXPECT_TRUE(table.count(id) || service.delivered.count(id)) << id;
    }
    EXPECT_GE(checked, kEnvelopesPerRound); // the last round's at least
}

// A kill between a file's rename into place and its row left a file no row names for good: the
// prune removes only what rows name. The next run (with no bundle this time) sweeps it.
TEST(AssetCrash, AKillBetweenTheRenameAndTheRowLeavesNoUnnamedFile)
{
    TempFolder temp;
    const std::string db = temp.file("pos.db");
    const std::filesystem::path folder = std::filesystem::path(temp.file("")) / "assets";
    const std::vector<std::string> assets = {"first asset", "second asset"};
    const std::string archive = tar_asset(assets[0]) + tar_asset(assets[1]) + tar_end();
    CrashService service(archive);
    {
        auto store = open_store_or_fail(db);
        auto l = store->lock();
        SQLite::Statement st(l.db(), "INSERT INTO sync_rows(type, id, branch_id, seq, data) "
                                     "VALUES('items', 'i1', 'br-1', 1, ?1)");
        st.bind(1, boost::json::serialize(boost::json::object{
                       {"items",
                        boost::json::array{
                            boost::json::object{{"image_hash", asset_content_hash(assets[0])}},
                            boost::json::object{{"image_hash", asset_content_hash(assets[1])}}}}}));
        st.exec();
    }
    const pid_t child = spawn_crash_child(
        "AssetCrashChild.Runs",
        {"VELTO_ASSET_CRASH_DB=" + db, "VELTO_ASSET_CRASH_URL=" + service.server.url(""),
         "VELTO_ASSET_CRASH_SHA=" + asset_content_hash(archive),
         "VELTO_ASSET_CRASH_BYTES=" + std::to_string(archive.size()),
         "VELTO_ASSET_CRASH_LOG=" + temp.file("stored.log"), "VELTO_ASSET_CRASH_ROUND=0",
         "VELTO_ASSET_CRASH_AT_RENAME=1"});
    ASSERT_NE(child, -1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child kills itself from the rename hook; the parent sends nothing. A normal exit would
    // mean that the hook was never reached.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    auto store = open_store_or_fail(db);
    EXPECT_TRUE(stored_assets(*store).empty());
    const auto first_file = asset_content_hash(assets[0]) + ".webp";
    ASSERT_EQ(tree_of(folder).count(first_file), 1u); // killed where it was meant to be

    auto core = std::make_shared<Core>(
        store, CoreConfig{service.server.url(""), "test", db, "en", "0.7.0"});
    auto session = facade_session();
    core->net().replace_token(session.token);
    core->apply_login(std::move(session));
    // No bundle is passed and the service has no single assets to give, so this run can't bring
    // the files back by download. The hook was set in the child only, so it doesn't fire here.
    ASSERT_TRUE(run(asset_sync_run(std::nullopt, core, "br-1", folder)));
    const auto stored = stored_assets(*store);
    for (const auto &name : tree_of(folder)) {
        const auto dot = name.find('.');
        EXPECT_TRUE(dot != std::string::npos && stored.count(name.substr(0, dot))) << name;
    }
    check_rows_name_their_files(*store, folder);
}

// Runs only in the children the tests above start.
TEST(AssetCrashChild, Runs)
{
    // In an ordinary run of the whole binary the variable is unset and the test skips itself.
    const char *db = std::getenv("VELTO_ASSET_CRASH_DB");
    if (!db)
        GTEST_SKIP() << "runs in the child of the asset crash test";
    // Any value turns the hook on. SIGKILL can't be caught, so no destructor or rollback code runs
    // and the file stays as renamed with its row unwritten.
    if (std::getenv("VELTO_ASSET_CRASH_AT_RENAME"))
        assets_set_renamed_hook([] { ::raise(SIGKILL); });
    const std::string url = std::getenv("VELTO_ASSET_CRASH_URL");
    auto store = open_store_or_fail(db);
    ASSERT_TRUE(store);
    auto core = std::make_shared<Core>(store, CoreConfig{url, "test", db, "en", "0.7.0"});
    auto session = facade_session();
    core->net().replace_token(session.token);
    core->apply_login(std::move(session));

    TelemetryDrainerParts parts;
    parts.queue = std::make_shared<ObsQueue>();
    parts.target = {url + "/api/1/envelope/", "Sentry sentry_key=k"};
    velto::base::HttpClientOptions options;
    options.total_timeout = 5s;
    parts.http = std::make_shared<velto::base::CurlHttpClient>(std::move(options));
    parts.store = [store] { return store; };
    // Taken before parts is moved into the thread, which leaves parts.queue empty.
    auto queue = parts.queue;
    // The thread is detached and not stopped: on a good run the process ends by SIGKILL or by the
    // _exit below while it may still be draining. Its copy of the store pointer keeps the store
    // open for it.
    std::thread([parts = std::move(parts)]() mutable {
        telemetry_drain_blocking(std::move(parts));
    }).detach();
    const std::string round = std::getenv("VELTO_ASSET_CRASH_ROUND");
    std::vector<std::string> ids;
    for (int i = 0; i < kEnvelopesPerRound; ++i) {
        ids.push_back("envelope-" + round + "-" + std::to_string(i));
        // The envelope's whole text is its id, such as envelope-3-0, unique across rounds, so log,
        // table and service can be compared directly.
        ASSERT_TRUE(queue->offer(ids.back()));
    }
    // Only a flush that succeeded in time lets the ids into the log; a log line is the claim the
    // parent later checks. After a timeout the child goes on to the assets without one.
    if (queue->flush(5s)) {
        // One appending write, so a kill leaves whole lines or none.
        std::string lines;
        for (const auto &id : ids)
            lines += id + "\n";
        const int fd
            = ::open(std::getenv("VELTO_ASSET_CRASH_LOG"), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        ::close(fd);
    }
    AssetBundleRef bundle{std::stoll(std::getenv("VELTO_ASSET_CRASH_BYTES")), 1,
                          std::getenv("VELTO_ASSET_CRASH_SHA"), "/bundles/b.tar"};
    auto done = run(
        asset_sync_run(bundle, core, "br-1", std::filesystem::path(db).parent_path() / "assets"));
    ASSERT_TRUE(done) << done.error().display();
    // _exit flushes no stdio buffers, so they are flushed here; it also skips static destructors,
    // which would otherwise run beside the detached drainer.
    std::fflush(nullptr);
    ::_exit(0);
}

} // namespace
