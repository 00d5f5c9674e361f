/*
 * Compares sets of asset hashes and prunes stored asset files. The first test passes plain maps
 * from hash to extension and needs no store. The second sets up a real folder and database, prunes
 * a list of hashes and then checks both the files and the rows.
 */
#include "store_test_support.h"

#include "core/store/assets.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

std::string hash_of(char c) { return std::string(64, c); }

TEST(StoreAssets, MissingAndOrphanedAreSetDifferencesInHashOrder)
{
    const AssetMap referenced{{hash_of('a'), "webp"}, {hash_of('0'), "lottie.zst"}, {hash_of('b'), "webp"}};
    // Another ext still counts as stored; upper case is another hash.
    const AssetMap stored{{hash_of('b'), "lottie.zst"}, {hash_of('A'), "webp"}, {hash_of('c'), "webp"}};
    EXPECT_EQ(assets_filter_missing(referenced, stored), (AssetMap{{hash_of('0'), "lottie.zst"}, {hash_of('a'), "webp"}}));
    // 'b' is referenced, which leaves 'A' and 'c'; upper case sorts first in byte order. The third
    // argument lists hashes to spare, so naming 'c' there leaves only 'A'.
    EXPECT_EQ(assets_filter_orphaned(stored, referenced, {}), (std::vector<std::string>{hash_of('A'), hash_of('c')}));
    EXPECT_EQ(assets_filter_orphaned(stored, referenced, {hash_of('c')}), (std::vector<std::string>{hash_of('A')}));
    EXPECT_EQ(assets_filter_missing(referenced, {}).size(), 3u);
    EXPECT_TRUE(assets_filter_orphaned({}, referenced, {}).empty());
    // A prefix sorts first.
    EXPECT_EQ(assets_filter_orphaned({{"ab", "webp"}, {"a", "webp"}}, {}, {}), (std::vector<std::string>{"a", "ab"}));
}

TEST(StoreAssets, PruneRemovesOnlyFilesWhoseNamesAreOurs)
{
    TempFolder folder;
    const auto assets = folder.path() / "assets";
    std::filesystem::create_directories(assets / "cache");
    auto store = open_store_or_fail(folder.file("velto.db"));
    ASSERT_TRUE(store);
    const std::string good = hash_of('d');
    std::ofstream(assets / (good + ".webp")) << "x";
    std::ofstream(assets / "cache" / (good + ".json")) << "{}";
    // The row with hash "../velto.db" and extension "keep" would resolve to this file when joined
    // to the assets folder.
    std::ofstream(folder.path() / "velto.db.keep") << "x";
    sql_exec(*store, "INSERT INTO asset_files VALUES ('" + good + "', 'webp', 1, 'v')");
    // A row pointing outside the folder: its row goes, no file is touched.
    sql_exec(*store, "INSERT INTO asset_files VALUES ('../velto.db', 'keep', 1, 'v')");
    auto deleted = asset_files_prune(*store, assets, {good, "../velto.db", hash_of('e')});
    ASSERT_TRUE(deleted);
    // The count covers the good hash and the outside row. The hash of 'e' has neither row nor file
    // and adds nothing.
    EXPECT_EQ(*deleted, 2u);
    EXPECT_FALSE(std::filesystem::exists(assets / (good + ".webp")));
    // The cached JSON under the same hash goes together with the asset.
    EXPECT_FALSE(std::filesystem::exists(assets / "cache" / (good + ".json")));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "velto.db.keep"));
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM asset_files"), 0);
}

}  // namespace
