// The asset run after a pull, against the loopback service: references read from the synced
// rows, the bundle downloaded in ranges (resumed after a failure), checked and unpacked, the
// missing assets asked for in batches with their retry gate, and the prune with its guards.
#include "core/testing/asset_tar_support.h"
#include "core/testing/facade_test_support.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/store/assets.h"
#include "core/sync/assets.h"

#include "base/testing/loopback_server.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

using namespace velto::core;
using namespace velto::core::testing;
using velto::base::testing::LoopbackServer;

namespace {

void put_row(Store &store, const std::string &branch, const std::string &id,
             const std::string &data)
{
    auto l = store.lock();
    SQLite::Statement st(l.db(), "INSERT OR REPLACE INTO sync_rows(type, id, branch_id, seq, data) "
                                 "VALUES('items', ?1, ?2, 1, ?3)");
    st.bind(1, id);
    st.bind(2, branch);
    st.bind(3, data);
    st.exec();
}

std::string item_naming(const std::string &hash)
{
    return R"({"image_hash":")" + hash + R"("})";
}

TEST(AssetRefs, RowsNameImagesAndAnimationsAtAnyDepth)
{
    const std::string a(64, 'a');
    const std::string b(64, 'b');
    std::string upper(64, 'C');
    AssetMap refs;
    collect_asset_refs(boost::json::parse(R"({"logo_hash":")" + a
                                          + R"(","steps":[{"x":{"animation_hash":")" + b
                                          + R"("}}],"image_hash":")" + upper + R"(","other_hash":")"
                                          + std::string(64, 'd') + R"(","short":{"image_hash":")"
                                          + std::string(63, 'e') + R"("}})"),
                       refs);
    EXPECT_EQ(refs, (AssetMap{{a, "webp"}, {b, "lottie.zst"}}));
}

TEST(AssetRefs, PruneIsGuarded)
{
    auto store = open_store_or_fail("");
    const std::string mine(64, '1');
    const std::string theirs(64, '2');
    const std::string nobody(64, '3');
    TempFolder temp;
    for (const auto &hash : {mine, theirs, nobody}) {
        ASSERT_TRUE(asset_files_upsert(*store, hash, "webp", 1));
        std::ofstream(temp.path() / (hash + ".webp")) << "x";
    }
    // Not synced yet: nothing can be said.
    EXPECT_FALSE(prunable_assets(*store, "br-1"));
    put_row(*store, "br-1", "i1", item_naming(mine));
    put_row(*store, "br-2", "i2", item_naming(theirs));
    // Another branch's rows keep their files: the store is one for all.
    EXPECT_EQ(prunable_assets(*store, "br-1"), std::vector<std::string>{nobody});
    EXPECT_EQ(missing_assets(*store, "br-1", temp.path()), AssetMap{});
    // A failed read removes nothing, where an empty read would offer everything.
    sql_exec(*store, "ALTER TABLE sync_rows RENAME TO sync_rows_gone");
    EXPECT_FALSE(prunable_assets(*store, "br-1"));
    EXPECT_TRUE(missing_assets(*store, "br-1", temp.path()).empty());
}

// A torn row leaves only its own branch's files unknown: that branch prunes nothing, another
// prunes what no row names, keeping every hash left in the torn text.
TEST(AssetRefs, ATornRowLeavesOnlyItsOwnBranchUnknown)
{
    auto store = open_store_or_fail("");
    const std::string mine(64, '1');
    const std::string theirs(64, '2');
    const std::string nobody(64, '3');
    for (const auto &hash : {mine, theirs, nobody})
        ASSERT_TRUE(asset_files_upsert(*store, hash, "webp", 1));
    put_row(*store, "br-1", "i1", item_naming(mine));
    put_row(*store, "br-2", "i2", R"({"image_hash":")" + theirs + R"(","logo_hash":"44)");
    EXPECT_EQ(prunable_assets(*store, "br-1"), std::vector<std::string>{nobody});
    EXPECT_FALSE(prunable_assets(*store, "br-2"));
    // Made whole by the feed, the branch prunes again.
    put_row(*store, "br-2", "i2", item_naming(theirs));
    EXPECT_EQ(prunable_assets(*store, "br-2"), std::vector<std::string>{nobody});
}

TEST(AssetRefs, RetryGateText)
{
    EXPECT_EQ(asset_retry_gate_text({{"bb", 5}, {"aa", 7}}), R"({"aa":7,"bb":5})");
    EXPECT_EQ(asset_retry_gate_from_text(R"({"aa":7})"),
              (std::map<std::string, int64_t>{{"aa", 7}}));
    for (const char *bad : {"", "[]", R"({"aa":"7"})", R"({"aa":7,"bb":1.5})", "{"})
        EXPECT_TRUE(asset_retry_gate_from_text(bad).empty()) << bad;
}

// The service: the bundle at "/bundles/b.tar" served in ranges, and "/sync/assets" answering
// from a map of hash to bytes, with knobs for the faults.
struct AssetService
{
    LoopbackServer server;
    std::mutex mutex;
    std::string bundle;                            // guarded by mutex
    std::vector<std::string> ranges;               // guarded by mutex
    std::vector<std::string> auths;                // guarded by mutex
    std::vector<std::vector<std::string>> batches; // guarded by mutex
    std::map<std::string, std::string> have;       // guarded by mutex
    int fail_range_request = -1;                   // guarded by mutex: this request gets a 503
    bool ignore_range = false;                     // guarded by mutex
    bool wrong_range = false;                      // guarded by mutex
    int assets_status = 200;                       // guarded by mutex

    AssetService()
    {
        server.server().Get(
            "/bundles/b.tar", [this](const httplib::Request &req, httplib::Response &res) {
                std::lock_guard g(mutex);
                const int n = static_cast<int>(ranges.size());
                ranges.push_back(req.get_header_value("Range"));
                auths.push_back(req.get_header_value("Authorization"));
                if (n == fail_range_request) {
                    res.status = 503;
                    return;
                }
                if (ignore_range) {
                    res.status = 200;
                    res.set_content(bundle, "application/x-tar");
                    return;
                }
                // cpp-httplib cuts the whole body to the asked range itself (206 and its
                // Content-Range, or 416 past the end).
                if (wrong_range) {
                    res.status = 206;
                    res.set_header("Content-Range", "bytes 1-2/" + std::to_string(bundle.size()));
                }
                res.set_content(bundle, "application/octet-stream");
            });
        server.server().Post("/sync/assets", [this](const httplib::Request &req,
                                                    httplib::Response &res) {
            std::lock_guard g(mutex);
            const auto body = boost::json::parse(req.body).as_object();
            std::vector<std::string> hashes;
            std::string archive;
            boost::json::array gone;
            for (const auto &hash : body.at("hashes").as_array()) {
                hashes.emplace_back(hash.as_string());
                const auto found = have.find(hashes.back());
                if (found != have.end())
                    archive += tar_asset(found->second);
                else
                    gone.push_back(hash);
            }
            batches.push_back(hashes);
            archive += tar_entry("index.json",
                                 boost::json::serialize(boost::json::object{{"missing", gone}}));
            res.status = assets_status;
            res.set_content(archive + tar_end(), "application/x-tar");
        });
    }
};

struct RunFixture
{
    AssetService service;
    TempFolder temp;
    std::filesystem::path folder = std::filesystem::path(temp.file("assets"));
    std::shared_ptr<Store> store = open_store_or_fail("");
    std::shared_ptr<Core> core = std::make_shared<Core>(
        store, CoreConfig{service.server.url(""), "test", "", "en", "0.7.0"});

    RunFixture()
    {
        auto session = facade_session();
        core->net().replace_token(session.token);
        core->apply_login(std::move(session));
    }
    // The core again over the same store, its answers capped at `bytes`.
    void cap_answers(std::size_t bytes)
    {
        NetOptions net;
        net.limits.max_answer_bytes = bytes;
        core = std::make_shared<Core>(
            store, CoreConfig{service.server.url(""), "test", "", "en", "0.7.0"}, std::move(net));
        auto session = facade_session();
        core->net().replace_token(session.token);
        core->apply_login(std::move(session));
    }
    bool logged(const std::string &part) const
    {
        const auto logs = core->log_entries();
        return std::any_of(logs.begin(), logs.end(), [&](const auto &entry) {
            return entry.message.find(part) != std::string::npos;
        });
    }
    std::map<std::string, int64_t> gate()
    {
        return asset_retry_gate_from_text(
            store->kv_get("assets:missing_retry_at").value().value_or(""));
    }
    CoreResult<void> run_with(std::optional<AssetBundleRef> bundle)
    {
        return run(asset_sync_run(std::move(bundle), core, "br-1", folder));
    }
    AssetBundleRef bundle_ref(const std::string &url = "/bundles/b.tar")
    {
        std::lock_guard g(service.mutex);
        return AssetBundleRef{static_cast<int64_t>(service.bundle.size()), 1,
                              asset_content_hash(service.bundle), url};
    }
    std::string key(const AssetBundleRef &ref) { return "assets:bundle_partial:" + ref.sha256; }
};

std::string random_bytes(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(n, '\0');
    for (auto &c : out)
        c = static_cast<char>(random());
    return out;
}

TEST(AssetRun, BundleDownloadedUnpackedAndTheUnnamedPruned)
{
    RunFixture f;
    const std::string one = "image one";
    const std::string two = "image two";
    const std::string old = "no longer named";
    put_row(*f.store, "br-1", "i1", item_naming(asset_content_hash(one)));
    put_row(*f.store, "br-1", "i2", item_naming(asset_content_hash(two)));
    ASSERT_TRUE(unpack_asset_bundle(*f.store, f.folder, tar_asset(old) + tar_end()));
    f.service.bundle = tar_asset(one) + tar_asset(two) + tar_end();
    auto done = f.run_with(f.bundle_ref());
    ASSERT_TRUE(done) << done.error().display();
    EXPECT_EQ(f.service.ranges,
              (std::vector<std::string>{"bytes=0-4194303",
                                        "bytes=" + std::to_string(f.service.bundle.size()) + "-"
                                            + std::to_string(f.service.bundle.size() + 4194303)}));
    EXPECT_EQ(f.service.auths.front(), "Bearer tok-1");
    EXPECT_EQ(stored_assets(*f.store),
              (AssetMap{{asset_content_hash(one), "webp"}, {asset_content_hash(two), "webp"}}));
    EXPECT_EQ(tree_of(f.folder), (std::set<std::string>{asset_content_hash(one) + ".webp",
                                                        asset_content_hash(two) + ".webp"}));
    EXPECT_TRUE(f.service.batches.empty()); // nothing was still missing
}

// A core in memory kept its asset files in a folder named after the device id, left in the
// temporary folder for good and shared by every core with that id.
TEST(AssetRun, ACoreInMemoryKeepsItsFilesInAFolderThatGoesWithIt)
{
    RunFixture f;
    const auto other = std::make_shared<Core>(f.store, CoreConfig{"", "test", "", "en", "0.7.0"});
    f.folder = core_assets_dir(*f.core);
    ASSERT_FALSE(f.folder.empty());
    EXPECT_EQ(core_assets_dir(*f.core), f.folder);
    ASSERT_EQ(other->lan_device_id(), f.core->lan_device_id()); // one store, one device id
    EXPECT_NE(core_assets_dir(*other), f.folder);
    const std::string one = "image one";
    put_row(*f.store, "br-1", "i1", item_naming(asset_content_hash(one)));
    f.service.bundle = tar_asset(one) + tar_end();
    auto done = f.run_with(f.bundle_ref());
    ASSERT_TRUE(done) << done.error().display();
    EXPECT_EQ(tree_of(f.folder), (std::set<std::string>{asset_content_hash(one) + ".webp"}));
    f.core.reset();
    EXPECT_FALSE(std::filesystem::exists(f.folder));
    EXPECT_TRUE(std::filesystem::is_directory(core_assets_dir(*other)));

    TempFolder temp;
    const auto stored = open_store_or_fail(temp.file("velto.db"));
    ASSERT_TRUE(stored);
    auto beside = std::make_shared<Core>(stored, CoreConfig{"", "test", "", "en", "0.7.0"});
    EXPECT_EQ(core_assets_dir(*beside), temp.path() / "assets");
}

TEST(AssetRun, AnInterruptedDownloadResumesAtItsOffset)
{
    RunFixture f;
    const std::string big = random_bytes(5'000'000, 7);
    put_row(*f.store, "br-1", "i1", item_naming(asset_content_hash(big)));
    f.service.bundle = tar_asset(big) + tar_end();
    f.service.fail_range_request = 1;
    const auto ref = f.bundle_ref();
    ASSERT_FALSE(f.run_with(ref));
    EXPECT_EQ(f.store->kv_get(f.key(ref)).value(), std::optional<std::string>("4194304"));
    EXPECT_EQ(std::filesystem::file_size(f.folder / ("." + ref.sha256 + ".part")), 4194304u);
    // Bytes written past the recorded offset are cut off.
    std::ofstream(f.folder / ("." + ref.sha256 + ".part"), std::ios::app) << "torn";
    f.service.fail_range_request = -1;
    auto done = f.run_with(ref);
    ASSERT_TRUE(done) << done.error().display();
    EXPECT_EQ(f.service.ranges[2], "bytes=4194304-8388607");
    EXPECT_EQ(stored_assets(*f.store), (AssetMap{{asset_content_hash(big), "webp"}}));
    EXPECT_FALSE(f.store->kv_get(f.key(ref)).value());
    EXPECT_EQ(tree_of(f.folder), std::set<std::string>{asset_content_hash(big) + ".webp"});
}

TEST(AssetRun, AServerIgnoringRangesStillEnds)
{
    RunFixture f;
    const std::string one = "whole";
    put_row(*f.store, "br-1", "i1", item_naming(asset_content_hash(one)));
    f.service.bundle = tar_asset(one) + tar_end();
    f.service.ignore_range = true;
    ASSERT_TRUE(f.run_with(f.bundle_ref()));
    EXPECT_EQ(f.service.ranges.size(), 2u);
    EXPECT_EQ(stored_assets(*f.store).size(), 1u);
}

TEST(AssetRun, HostileBundles)
{
    const std::string one = "image one";
    const struct
    {
        const char *name;
        std::function<void(RunFixture &, AssetBundleRef &)> spoil;
        std::string error;
        std::size_t requests;
    } rows[] = {
        {"sha256 not a hash", [](RunFixture &, AssetBundleRef &ref) { ref.sha256 = "../../etc/x"; },
         "internal: bundle: sha256 is not 64 hexadecimal digits", 0},
        {"plain http to another host",
         [](RunFixture &, AssetBundleRef &ref) { ref.url = "http://127.0.0.2:9/b.tar"; },
         "internal: bundle: refusing a plain http address", 0},
        {"user information in the address",
         [](RunFixture &f, AssetBundleRef &ref) {
             ref.url = f.service.server.url("/bundles/b.tar").replace(7, 0, "x@");
         },
         "", 0},
        {"a digest that does not match",
         [](RunFixture &, AssetBundleRef &ref) { ref.sha256 = std::string(64, 'F'); },
         "internal: bundle sha256 mismatch", 2},
        {"longer than announced", [](RunFixture &, AssetBundleRef &ref) { ref.bytes = 100; }, "",
         1},
        {"a range from elsewhere",
         [](RunFixture &f, AssetBundleRef &) { f.service.wrong_range = true; }, "", 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RunFixture f;
        put_row(*f.store, "br-1", "i1", item_naming(asset_content_hash(one)));
        f.service.bundle = tar_asset(one) + tar_end();
        auto ref = f.bundle_ref();
        row.spoil(f, ref);
        auto done = f.run_with(ref);
        ASSERT_FALSE(done);
        if (!row.error.empty()) {
            EXPECT_EQ(done.error().display(), row.error);
        }
        EXPECT_EQ(f.service.ranges.size(), row.requests);
        EXPECT_TRUE(stored_assets(*f.store).empty());
        EXPECT_TRUE(f.service.batches.empty()); // the run ended at the bundle
        // Nothing outside the assets folder but its lock file, and no partial piece kept past a
        // refused answer.
        for (const auto &path : tree_of(f.temp.file("")))
            EXPECT_TRUE(path == "assets" || path == ".assets.lock" || path.ends_with(".part"))
                << path;
    }
}

// A core stopped after its unpack moved a file into place and before its row is committed.
struct RenamedPause
{
    static inline std::atomic<int> calls{0};
    static inline velto::base::testing::Gate *renamed = nullptr;
    static inline velto::base::testing::Gate *release = nullptr;
    static void hook()
    {
        if (calls.fetch_add(1) != 0)
            return;
        renamed->open();
        release->wait();
    }
};

// Two cores over one store file and one asset folder (two windows over one support folder):
// while one has a file in place and its row not yet committed, the other's run leaves the folder
// alone instead of sweeping that file away, and the row then names a whole file.
TEST(AssetRun, ASecondCoreLeavesTheFolderToTheRunHoldingIt)
{
    AssetService service;
    TempFolder temp;
    const std::string db = temp.file("pos.db");
    const std::filesystem::path folder = temp.path() / "assets";
    const auto core_over = [&](std::shared_ptr<Store> store) {
        auto core = std::make_shared<Core>(
            std::move(store), CoreConfig{service.server.url(""), "test", "", "en", "0.7.0"});
        auto session = facade_session();
        core->net().replace_token(session.token);
        core->apply_login(std::move(session));
        return core;
    };
    auto first = core_over(open_store_or_fail(db));
    auto second = core_over(open_store_or_fail(db));
    const std::string image = "an image the first core unpacks";
    const std::string hash = asset_content_hash(image);
    put_row(first->store(), "br-1", "i1", item_naming(hash));
    service.bundle = tar_asset(image) + tar_end();
    const AssetBundleRef ref{static_cast<int64_t>(service.bundle.size()), 1,
                             asset_content_hash(service.bundle), "/bundles/b.tar"};

    velto::base::testing::Gate renamed;
    velto::base::testing::Gate release;
    RenamedPause::calls = 0;
    RenamedPause::renamed = &renamed;
    RenamedPause::release = &release;
    assets_set_renamed_hook(&RenamedPause::hook);
    CoreResult<void> first_done;
    std::thread unpacking([&] { first_done = run(asset_sync_run(ref, first, "br-1", folder)); });
    renamed.wait();
    // The file was moved into place before the second run starts, so its sweep would take it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto second_done = run(asset_sync_run(std::nullopt, second, "br-1", folder));
    release.open();
    unpacking.join();
    assets_set_renamed_hook(nullptr);
    ASSERT_TRUE(first_done) << first_done.error().display();
    EXPECT_TRUE(second_done) << second_done.error().display();
    const auto logs = second->log_entries();
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const auto &entry) {
        return entry.message.find("another run holds the folder") != std::string::npos;
    }));
    EXPECT_EQ(tree_of(folder), std::set<std::string>{hash + ".webp"});
    EXPECT_EQ(stored_assets(second->store()), (AssetMap{{hash, "webp"}}));
    EXPECT_TRUE(missing_assets(second->store(), "br-1", folder).empty());
    // Let go at the end of the run: the next run holds the folder again.
    auto again = asset_folder_try_lock(folder);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again);
}

// A row whose file is gone or torn is as good as none: the run asks for the asset again, and the
// file comes back whole.
TEST(AssetRun, ARowWhoseFileIsGoneOrTornIsFetchedAgain)
{
    const struct
    {
        const char *name;
        void (*harm)(const std::filesystem::path &file);
    } rows[] = {
        {"gone", [](const std::filesystem::path &file) { std::filesystem::remove(file); }},
        {"cut short",
         [](const std::filesystem::path &file) { std::filesystem::resize_file(file, 3); }},
        {"grown",
         [](const std::filesystem::path &file) { std::ofstream(file, std::ios::app) << "tail"; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RunFixture f;
        const std::string image = "an image stored once";
        const std::string hash = asset_content_hash(image);
        put_row(*f.store, "br-1", "i1", item_naming(hash));
        ASSERT_TRUE(unpack_asset_bundle(*f.store, f.folder, tar_asset(image) + tar_end()));
        const auto file = f.folder / (hash + ".webp");
        row.harm(file);
        EXPECT_EQ(missing_assets(*f.store, "br-1", f.folder), (AssetMap{{hash, "webp"}}));
        f.service.have[hash] = image;
        ASSERT_TRUE(f.run_with(std::nullopt));
        EXPECT_EQ(f.service.batches, std::vector<std::vector<std::string>>{{hash}});
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), image);
        EXPECT_TRUE(missing_assets(*f.store, "br-1", f.folder).empty());
    }
}

TEST(AssetRun, MissingAssetsInBatchesWithTheirRetryGate)
{
    RunFixture f;
    // 1,002 hashes named by one row, one of them held: 1,001 asked. The service holds one.
    std::vector<std::string> hashes;
    boost::json::array items;
    for (int i = 0; i < 1002; ++i) {
        hashes.push_back(asset_content_hash("asset " + std::to_string(i)));
        items.push_back(boost::json::object{{"image_hash", hashes.back()}});
    }
    std::sort(hashes.begin(), hashes.end());
    f.service.have[asset_content_hash("asset 0")] = "asset 0";
    // One still held for a while, one whose hold has run out.
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::string held = hashes[5];
    ASSERT_TRUE(f.store->kv_put("assets:missing_retry_at",
                                asset_retry_gate_text({{held, now + 1000}, {hashes[6], now - 1}})));
    put_row(*f.store, "br-1", "i1", boost::json::serialize(boost::json::object{{"items", items}}));
    ASSERT_TRUE(f.run_with(std::nullopt));
    ASSERT_EQ(f.service.batches.size(), 3u);
    EXPECT_EQ(f.service.batches[0].size(), 500u);
    EXPECT_EQ(f.service.batches[1].size(), 500u);
    EXPECT_EQ(f.service.batches[2].size(), 1u);
    std::vector<std::string> asked;
    for (const auto &batch : f.service.batches)
        asked.insert(asked.end(), batch.begin(), batch.end());
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), held), 0);
    EXPECT_EQ(stored_assets(*f.store).size(), 1u);
    const auto gate
        = asset_retry_gate_from_text(f.store->kv_get("assets:missing_retry_at").value().value());
    EXPECT_EQ(gate.size(), 1001u); // 1,000 reported now, and the held one keeps its hour
    EXPECT_EQ(gate.at(held), now + 1000);
    EXPECT_GE(gate.at(hashes[6]), now + 3600 - 5);
}

TEST(AssetRun, AFailingBatchLeavesTheGateAndSkipsThePrune)
{
    RunFixture f;
    const std::string stored = "stored but unnamed";
    ASSERT_TRUE(unpack_asset_bundle(*f.store, f.folder, tar_asset(stored) + tar_end()));
    put_row(*f.store, "br-1", "i1", item_naming(asset_content_hash("absent")));
    ASSERT_TRUE(f.store->kv_put("assets:missing_retry_at", "{}"));
    f.service.assets_status = 500;
    ASSERT_FALSE(f.run_with(std::nullopt));
    EXPECT_EQ(f.store->kv_get("assets:missing_retry_at").value(), std::optional<std::string>("{}"));
    EXPECT_EQ(stored_assets(*f.store).size(), 1u);
}

int64_t unix_now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An answer over the client's cap failed the whole run, and the next asked the same batch again:
// those assets, and every batch after them, never arrived.
TEST(AssetRun, ABatchAnswerTooLargeIsAskedInHalvesAndOneOversizedAssetIsHeld)
{
    RunFixture f;
    f.cap_answers(4600); // three small entries and the archive's index and end do not fit
    std::vector<std::string> small;
    boost::json::array items;
    for (int i = 0; i < 6; ++i) {
        small.push_back("small asset " + std::to_string(i));
        f.service.have[asset_content_hash(small.back())] = small.back();
        items.push_back(boost::json::object{{"image_hash", asset_content_hash(small.back())}});
    }
    const std::string big = random_bytes(6000, 3);
    const std::string big_hash = asset_content_hash(big);
    f.service.have[big_hash] = big;
    items.push_back(boost::json::object{{"image_hash", big_hash}});
    put_row(*f.store, "br-1", "i1", boost::json::serialize(boost::json::object{{"items", items}}));
    auto done = f.run_with(std::nullopt);
    ASSERT_TRUE(done) << done.error().display();
    AssetMap expected;
    for (const auto &bytes : small)
        expected.emplace(asset_content_hash(bytes), "webp");
    EXPECT_EQ(stored_assets(*f.store), expected);
    ASSERT_FALSE(f.service.batches.empty());
    EXPECT_EQ(f.service.batches.front().size(), 7u);
    // Every asset was asked alone or within a half that fitted; the big one alone at last.
    std::size_t asked_alone = 0;
    for (const auto &batch : f.service.batches)
        if (batch == std::vector<std::string>{big_hash})
            ++asked_alone;
    EXPECT_EQ(asked_alone, 1u);
    const auto gate = f.gate();
    EXPECT_EQ(gate.size(), 1u);
    ASSERT_TRUE(gate.count(big_hash));
    EXPECT_GE(gate.at(big_hash), unix_now() + 3600 - 5);
    EXPECT_TRUE(f.logged("the answer for " + big_hash + " is larger than the answer cap"));

    // Held: the next run does not ask for it.
    const auto before = f.service.batches.size();
    ASSERT_TRUE(f.run_with(std::nullopt));
    EXPECT_EQ(f.service.batches.size(), before);
}

// A bundle whose digest never matched was downloaded again in full at every run.
TEST(AssetRun, ABundleWhoseDigestDoesNotMatchIsHeldAndItsAssetsComeOneByOne)
{
    RunFixture f;
    const std::string one = "image one";
    put_row(*f.store, "br-1", "i1", item_naming(asset_content_hash(one)));
    f.service.bundle = tar_asset(one) + tar_end();
    f.service.have[asset_content_hash(one)] = one;
    auto ref = f.bundle_ref();
    ref.sha256 = std::string(64, 'e');
    auto first = f.run_with(ref);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().display(), "internal: bundle sha256 mismatch");
    EXPECT_TRUE(f.logged("assets: bundle " + ref.sha256 + " does not match its digest"));
    EXPECT_EQ(f.gate().count(ref.sha256), 1u);
    const auto ranges = f.service.ranges.size();
    ASSERT_TRUE(f.run_with(ref));
    EXPECT_EQ(f.service.ranges.size(), ranges); // not fetched again
    EXPECT_EQ(stored_assets(*f.store), (AssetMap{{asset_content_hash(one), "webp"}}));
}

// A clock a year ahead once, then set right, held a missing asset for a year.
TEST(AssetRun, ARetryTimeIsCappedAtTheHourWhenRead)
{
    RunFixture f;
    const std::string hash = asset_content_hash("absent");
    put_row(*f.store, "br-1", "i1", item_naming(hash));
    ASSERT_TRUE(f.store->kv_put("assets:missing_retry_at",
                                asset_retry_gate_text({{hash, unix_now() + 365 * 86400}})));
    ASSERT_TRUE(f.run_with(std::nullopt));
    EXPECT_TRUE(f.service.batches.empty()); // still held, for the hour at most
    const auto gate = f.gate();
    ASSERT_TRUE(gate.count(hash));
    EXPECT_LE(gate.at(hash), unix_now() + 3600);
}

// A bundle piece was kept only once whole: on a slow uplink a run's deadline cut every 4 MiB
// piece short and the bundle never came. What arrived before the cut is kept.
TEST(AssetRun, ARunCutByItsDeadlineKeepsWhatArrivedAndTheNextGoesOn)
{
    using namespace std::chrono_literals;
    RunFixture f;
    const std::string big = random_bytes(5'000'000, 11);
    put_row(*f.store, "br-1", "i1", item_naming(asset_content_hash(big)));
    f.service.bundle = tar_asset(big) + tar_end();
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    const std::string bundle = f.service.bundle;
    f.service.server.server().Get(
        "/bundles/slow.tar", [stop, bundle](const httplib::Request &req, httplib::Response &res) {
            const std::string range = req.get_header_value("Range");
            const std::size_t from = std::stoull(range.substr(6, range.find('-') - 6));
            const std::size_t to = std::min(bundle.size(), from + 4194304);
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(from) + "-"
                                                + std::to_string(to - 1) + "/"
                                                + std::to_string(bundle.size()));
            res.set_chunked_content_provider(
                "application/octet-stream",
                [stop, bundle, from, to](size_t offset, httplib::DataSink &sink) {
                    const std::size_t at = from + offset;
                    if (at >= to || stop->load()) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(80ms);
                    const std::size_t n = std::min<std::size_t>(262144, to - at);
                    return sink.write(bundle.data() + at, n);
                });
        });
    auto ref = f.bundle_ref("/bundles/slow.tar");
    auto cut = run(asset_sync_run(ref, f.core, "br-1", f.folder, AssetRunLimits{700ms, 0, 1s}));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().display(), "internal: assets: the run passed its deadline of 700 ms");
    const auto kept = f.store->kv_get(f.key(ref)).value();
    ASSERT_TRUE(kept);
    EXPECT_GE(std::stoll(*kept), 1 << 20);
    EXPECT_LT(std::stoll(*kept), 4194304); // within the first piece
    stop->store(false);
    auto done = run(asset_sync_run(ref, f.core, "br-1", f.folder, AssetRunLimits{60s, 0, 1s}));
    ASSERT_TRUE(done) << done.error().display();
    EXPECT_EQ(stored_assets(*f.store), (AssetMap{{asset_content_hash(big), "webp"}}));
    stop->store(true);
}

} // namespace
