// Stored JSON is read back as deep as intake took it: the one reader and its limit, a check that
// no stored text is parsed around it, and the readers of synced rows that lost deep rows (asset
// references and the prune, the after-pull caches, the teller's grants).
#include "core/testing/facade_test_support.h"
#include "core/testing/store_test_support.h"

#include "core/facade/menu_rebuild.h"
#include "core/ledger/store_open.h"
#include "core/session/authz_rows.h"
#include "core/store/assets.h"
#include "core/store/stored_json.h"
#include "core/sync/assets.h"

#include "base/json_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// `inner` wrapped in objects until the text nests `depth` levels, counting the outermost.
std::string nested(int depth, const std::string &inner_members)
{
    std::string text = "{" + inner_members + "}";
    for (int level = 1; level < depth; ++level)
        text = R"({"deeper":)" + text + "}";
    return text;
}

void put_synced(Store &store, const std::string &type, const std::string &id,
                const std::string &data, const std::string &branch = "br-1")
{
    auto l = store.lock();
    SQLite::Statement st(l.db(), "INSERT OR REPLACE INTO sync_rows(type, id, branch_id, seq, data) "
                                 "VALUES(?1, ?2, ?3, 1, ?4)");
    st.bind(1, type);
    st.bind(2, id);
    st.bind(3, branch);
    st.bind(4, data);
    st.exec();
}

struct LogLines
{
    std::vector<std::string> lines;
    bool any_naming(const std::string &part) const
    {
        for (const auto &line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST(StoredJson, ReadsBackWhatIntakeTook)
{
    for (const int depth : {10, 32, 33, 40, 120, velto::base::json::kMaxDepth}) {
        const std::string text = nested(depth, R"("id":"x")");
        ASSERT_TRUE(velto::base::json::parse(text)) << depth;
        EXPECT_TRUE(stored_json_read(text)) << depth;
        boost::json::error_code ec;
        EXPECT_TRUE(stored_json_parse(text, ec).is_object()) << depth;
        EXPECT_FALSE(ec) << depth;
    }
    // Past intake's limit nothing reads, as nothing that deep was ever taken in.
    const std::string too_deep = nested(velto::base::json::kMaxDepth + 1, R"("id":"x")");
    EXPECT_FALSE(velto::base::json::parse(too_deep));
    EXPECT_FALSE(stored_json_read(too_deep));
    for (const char *torn : {"", "{", R"({"id":)", "[1,]"}) {
        boost::json::error_code ec;
        EXPECT_TRUE(stored_json_parse(torn, ec).is_null()) << torn;
        EXPECT_TRUE(ec) << torn;
        EXPECT_FALSE(stored_json_read(torn)) << torn;
    }
}

TEST(StoredJson, NoTextIsParsedAroundTheOneReader)
{
    // Boost's own parse reads 32 levels: a stored row read with it loses what intake took.
    // Exempt only what never reads stored text: the reader itself, the network layer's answer
    // bodies (it sits beside the store, below it) and an asset bundle's index as it unpacks.
    const std::set<std::string> exempt{"store/stored_json.cpp", "store/assets_unpack.cpp",
                                       "net/errors.cpp", "net/client.cpp"};
    const auto root
        = std::filesystem::read_symlink("/proc/self/exe").parent_path() / VELTO_CORE_SOURCE_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(root / "store")) << root;
    const std::regex direct(R"((^|[^:\w])(boost::)?json::parse\s*\(|parse_options\s*(\{|\w+\s*;))");
    std::vector<std::string> found;
    std::size_t read = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto path = entry.path();
        const std::string relative = std::filesystem::relative(path, root).generic_string();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")
            || relative.find("tests/") != std::string::npos || relative.starts_with("testing/")
            || relative.find("fuzz/") != std::string::npos || exempt.contains(relative))
            continue;
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (std::regex_search(line, direct))
                found.push_back(relative + ":" + std::to_string(number) + ": " + line);
        ++read;
    }
    EXPECT_GT(read, 100u);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(StoredRows, TheAssetScanReadsDeepRowsAndATornRowBlocksThePrune)
{
    const std::string named(64, 'a');
    const std::string unnamed(64, 'b');
    const std::string wanted(64, 'c');
    TempFolder temp;
    const std::filesystem::path folder = temp.path();
    std::ofstream(folder / (named + ".webp")) << "x";
    for (const int depth : {10, 33, 40, 120}) {
        SCOPED_TRACE(depth);
        auto store = open_store_or_fail("");
        ASSERT_TRUE(asset_files_upsert(*store, named, "webp", 1));
        ASSERT_TRUE(asset_files_upsert(*store, unnamed, "webp", 1));
        put_synced(
            *store, "menu_item", "i1",
            nested(depth, R"("image_hash":")" + named + R"(","logo_hash":")" + wanted + R"(")"));
        // The deep row keeps its image and asks for the one not stored yet.
        EXPECT_EQ(prunable_assets(*store, "br-1"), std::vector<std::string>{unnamed});
        EXPECT_EQ(missing_assets(*store, "br-1", folder), (AssetMap{{wanted, "webp"}}));
    }
    auto store = open_store_or_fail("");
    LogLines log;
    store->set_log_sink([&](std::string_view, std::string_view m) { log.lines.emplace_back(m); },
                        &log);
    ASSERT_TRUE(asset_files_upsert(*store, named, "webp", 1));
    ASSERT_TRUE(asset_files_upsert(*store, unnamed, "webp", 1));
    put_synced(*store, "menu_item", "i1", R"({"image_hash":")" + named + R"("})");
    put_synced(*store, "menu_item", "torn", R"({"image_hash":")" + unnamed);
    // What a torn row names is unknown: nothing is pruned, and it is said why.
    EXPECT_FALSE(prunable_assets(*store, "br-1"));
    EXPECT_TRUE(log.any_naming("menu_item torn")) << ::testing::PrintToString(log.lines);
    store->clear_log_sink(&log);
}

class StoredRowsCore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = *ledger::open_store("");
        ASSERT_TRUE(store->kv_put("lan_device_id", "dev-1"));
        core = std::make_shared<Core>(store, CoreConfig{"", "prod", "", "en", "0.7.0"});
        auto session = facade_session();
        session.permissions = {{"orders", "void", true}, {"orders", "read", true}};
        session.snapshot.permissions_loaded = true;
        core->apply_login(session);
        ASSERT_TRUE(store->kv_put("sync:last_full_at:br-1", ""));
    }
    std::string kv(const std::string &key)
    {
        auto value = store->kv_get(key);
        return value && *value ? **value : "<absent>";
    }
    bool logged(const std::string &part)
    {
        for (const auto &entry : core->log_entries())
            if (entry.message.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::shared_ptr<Store> store;
    std::shared_ptr<Core> core;
};

TEST_F(StoredRowsCore, AfterPullCachesKeepDeepRowsAndNameATornOne)
{
    put_synced(*store, "payment_method", "p1", nested(40, R"("id":"p1","name":"Cash")"));
    put_synced(*store, "payment_method", "p2", R"({"id":"p2","name":)");
    auto rows = sync_rows_of_type(*store, "br-1", "payment_method");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    menu_rebuild_from_sync(*core, "br-1");
    EXPECT_EQ(kv("catalog:payment_methods"), "[" + nested(40, R"("id":"p1","name":"Cash")") + "]");
    EXPECT_TRUE(logged("payment_method p2"));
}

TEST_F(StoredRowsCore, ADeepTellerRowRevokesAGrant)
{
    ASSERT_TRUE(core->has_permission("orders", "void"));
    // The revoking row carries a deep member; read at Boost's default it would be skipped and
    // the grant kept.
    put_synced(*store, "teller", "u-1",
               R"({"id":"u-1","permissions":["orders:read"],"capabilities":[],"notes":)"
                   + nested(40, R"("x":1)") + "}");
    core->refresh_authz("br-1");
    EXPECT_FALSE(core->has_permission("orders", "void"));
    EXPECT_TRUE(core->has_permission("orders", "read"));
}

} // namespace
