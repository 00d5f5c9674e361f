#include "core/testing/store_test_support.h"

#include "core/store/assets.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

std::string hash_of(char c)
{
    return std::string(64, c);
}

TEST(StoreAssets, MissingAndOrphanedAreSetDifferencesInHashOrder)
{
    const AssetMap referenced{
        {hash_of('a'), "webp"}, {hash_of('0'), "lottie.zst"}, {hash_of('b'), "webp"}};
    // Another ext still counts as stored; upper case is another hash.
    const AssetMap stored{
        {hash_of('b'), "lottie.zst"}, {hash_of('A'), "webp"}, {hash_of('c'), "webp"}};
    EXPECT_EQ(assets_filter_missing(referenced, stored),
              (AssetMap{{hash_of('0'), "lottie.zst"}, {hash_of('a'), "webp"}}));
    EXPECT_EQ(assets_filter_orphaned(stored, referenced, {}),
              (std::vector<std::string>{hash_of('A'), hash_of('c')}));
    EXPECT_EQ(assets_filter_orphaned(stored, referenced, {hash_of('c')}),
              (std::vector<std::string>{hash_of('A')}));
    EXPECT_EQ(assets_filter_missing(referenced, {}).size(), 3u);
    EXPECT_TRUE(assets_filter_orphaned({}, referenced, {}).empty());
    // A prefix sorts first.
    EXPECT_EQ(assets_filter_orphaned({{"ab", "webp"}, {"a", "webp"}}, {}, {}),
              (std::vector<std::string>{"a", "ab"}));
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
    std::ofstream(folder.path() / "velto.db.keep") << "x";
    sql_exec(*store, "INSERT INTO asset_files VALUES ('" + good + "', 'webp', 1, 'v')");
    // A row pointing outside the folder: its row goes, no file is touched.
    sql_exec(*store, "INSERT INTO asset_files VALUES ('../velto.db', 'keep', 1, 'v')");
    auto deleted = asset_files_prune(*store, assets, {good, "../velto.db", hash_of('e')});
    ASSERT_TRUE(deleted);
    EXPECT_EQ(*deleted, 2u);
    EXPECT_FALSE(std::filesystem::exists(assets / (good + ".webp")));
    EXPECT_FALSE(std::filesystem::exists(assets / "cache" / (good + ".json")));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "velto.db.keep"));
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM asset_files"), 0);
}

// A kill between a file's rename and its row left a file no row names, never removed; the
// sweep takes those alone, and only when they are older than the run.
TEST(StoreAssets, TheRunStartSweepRemovesOnlyUnnamedAssetFilesOlderThanTheRun)
{
    TempFolder folder;
    const auto assets = folder.path() / "assets";
    std::filesystem::create_directories(assets / "cache");
    auto store = open_store_or_fail(folder.file("velto.db"));
    ASSERT_TRUE(store);
    sql_exec(*store, "INSERT INTO asset_files VALUES ('" + hash_of('1') + "', 'webp', 1, 'v')");
    sql_exec(*store, "INSERT INTO asset_files VALUES ('" + hash_of('2') + "', 'webp', 1, 'v')");
    const struct
    {
        std::string name;
        bool removed;
    } files[] = {
        {hash_of('1') + ".webp", false},       // named by its row
        {hash_of('2') + ".lottie.zst", true},  // its row names another file
        {hash_of('3') + ".webp", true},        // no row
        {hash_of('4') + ".lottie.zst", true},  // no row
        {hash_of('A') + ".webp", false},       // upper case: not a name of ours
        {hash_of('5') + ".png", false},        // an extension not ours
        {"." + hash_of('6') + ".part", false}, // a partial bundle
        {"notes.txt", false},
        {"cache/" + hash_of('3') + ".json", false},
    };
    for (const auto &file : files)
        std::ofstream(assets / file.name) << "x";
    const auto later = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(1);
    // Written after the run began (another run's file on its way to its row): kept.
    std::ofstream(assets / (hash_of('7') + ".webp")) << "x";
    std::filesystem::last_write_time(assets / (hash_of('7') + ".webp"),
                                     later + std::chrono::seconds(1));
    EXPECT_EQ(assets_sweep_at_run_start(*store, assets, later), 3u);
    for (const auto &file : files)
        EXPECT_EQ(std::filesystem::exists(assets / file.name), !file.removed) << file.name;
    EXPECT_TRUE(std::filesystem::exists(assets / (hash_of('7') + ".webp")));

    // Rows that cannot be read name nothing to trust: nothing goes.
    sql_exec(*store, "ALTER TABLE asset_files RENAME TO asset_files_gone");
    EXPECT_EQ(assets_sweep_at_run_start(*store, assets, later), 0u);
    EXPECT_TRUE(std::filesystem::exists(assets / (hash_of('7') + ".webp")));
}

// Upper-case hex passed the name check while the unpack writes and checks lower case.
TEST(StoreAssets, AssetFileNamesAreLowerCaseHexOnly)
{
    EXPECT_TRUE(asset_file_name_valid(hash_of('a'), "webp"));
    EXPECT_TRUE(asset_file_name_valid(hash_of('0'), "lottie.zst"));
    EXPECT_FALSE(asset_file_name_valid(hash_of('A'), "webp"));
    EXPECT_FALSE(asset_file_name_valid(hash_of('a').substr(1) + "F", "webp"));
    EXPECT_FALSE(asset_file_name_valid(hash_of('a'), "png"));
}

} // namespace
