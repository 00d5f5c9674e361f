// The tar walk of asset archives: what is stored, what is refused, hostile headers, and what a
// walk that fails part way leaves behind.
#include "core/testing/asset_tar_support.h"
#include "core/testing/store_test_support.h"

#include "core/store/assets.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Members are initialised in declaration order, so `temp` has to stay first: `folder` is built
// from it. The assets folder sits two levels down, and the fixture does not create it, so a test
// that needs it beforehand makes it itself. One fixture is one store and one folder, shared by the
// `unpack` calls made on it.
struct UnpackFixture
{
    TempFolder temp;
    std::filesystem::path folder = std::filesystem::path(temp.file("work")) / "assets";
    std::shared_ptr<Store> store = open_store_or_fail("");

    CoreResult<BundleUnpackReport> unpack(const std::string &archive)
    {
        return unpack_asset_bundle(*store, folder, archive);
    }
    int64_t rows() { return sql_int(*store, "SELECT COUNT(*) FROM asset_files"); }
};

// A file that cannot be opened reads as an empty string, so comparing with non-empty content also
// shows that the file exists.
std::string read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first entry holds 27 bytes and tar data fills whole 512-byte blocks, so the second entry is
// found only if the walk rounds 27 up to 512.
TEST(AssetUnpack, AVerifiedEntryIsWrittenRenamedAndRecorded)
{
    UnpackFixture f;
    const std::string image = "RIFF....WEBPVP8 image bytes";
    const std::string animation(3000, 'z');
    const std::string hash = asset_content_hash(image);
    auto report = f.unpack(tar_asset(image) + tar_asset(animation, "lottie.zst") + tar_end());
    ASSERT_TRUE(report) << report.error().display();
    // The report lists hashes in archive order, while `stored_assets` below compares as a map and
    // says nothing about order.
    EXPECT_EQ(report->stored, (std::vector<std::string>{hash, asset_content_hash(animation)}));
    EXPECT_TRUE(report->rejected.empty());
    EXPECT_EQ(read_file(f.folder / (hash + ".webp")), image);
    // The whole folder is compared, so a temporary left behind after its rename would fail here
    // too.
    EXPECT_EQ(
        tree_of(f.folder),
        (std::set<std::string>{hash + ".webp", asset_content_hash(animation) + ".lottie.zst"}));
    EXPECT_EQ(stored_assets(*f.store),
              (AssetMap{{hash, "webp"}, {asset_content_hash(animation), "lottie.zst"}}));
    // The row records the size of the content, 27, and not that of the padded block.
    EXPECT_EQ(sql_int(*f.store, "SELECT bytes FROM asset_files WHERE hash='" + hash + "'"),
              static_cast<int64_t>(image.size()));
    EXPECT_TRUE(
        sql_text(*f.store, "SELECT verified_at FROM asset_files LIMIT 1").ends_with("+00:00"));
}

// A refused entry does not fail the walk: the call succeeds, and the report alone tells what was
// turned away.
TEST(AssetUnpack, RefusedEntriesWriteNothing)
{
    const std::string bytes = "image";
    const std::string hash = asset_content_hash(bytes);
    std::string upper = hash;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct
    {
        const char *name;
        std::string entry;
        // Holds the name up to its first dot, folders included. `<hash>./..` therefore gives the
        // bare hash, where a cut at the last dot would give `<hash>./.`. A name without a dot, or
        // an entry that is a link, is not reported at all.
        std::vector<std::string> rejected;
    } rows[] = {
        {"one byte changed", tar_entry(hash + ".webp", "imagf"), {hash}},
        {"upper-case stem", tar_entry(upper + ".webp", bytes), {upper}},
        {"stem not a hash", tar_entry("logo.png", bytes), {"logo"}},
        {"no dot: passed over", tar_entry("README", bytes), {}},
        {"climbs out", tar_entry(hash + "./..", bytes), {hash}},
        {"absolute", tar_entry("/tmp/" + hash + ".webp", bytes), {"/tmp/" + hash}},
        {"in a sub-folder", tar_entry("sub/" + hash + ".webp", bytes), {"sub/" + hash}},
        {"unknown extension", tar_entry(hash + ".sh", bytes), {hash}},
        {"a link is no file", tar_entry(hash + ".webp", bytes, '2'), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new store and folder for each row, so a stray file or row can only come from the entry
        // under test.
        UnpackFixture f;
        auto report = f.unpack(row.entry + tar_end());
        ASSERT_TRUE(report) << report.error().display();
        EXPECT_TRUE(report->stored.empty());
        EXPECT_EQ(report->rejected, row.rejected);
        EXPECT_EQ(f.rows(), 0);
        // Nothing anywhere in the test's folder, the assets folder included.
        EXPECT_TRUE(tree_of(f.temp.file("")).empty());
    }
}

// The size field is octal text: 1750 is 512 + 448 + 40 = 1000, the length of `data`. The base-256
// row spells the same 1000 as 0x03e8 and is still refused, so it is the encoding that is turned
// down, not the value. In the last row 10000 octal announces 4096 bytes where 1000 follow.
TEST(AssetUnpack, HostileHeaders)
{
    const std::string data(1000, 'd');
    const struct
    {
        const char *name;
        std::string archive;
        // Empty when the walk has to succeed. The text leaves out the `internal: ` that
        // `display()` puts in front.
        std::optional<std::string> error;
    } rows[] = {
        {"octal with blanks", tar_entry("x.y", data, '0', " 00000001750\0") + tar_end(),
         std::nullopt},
        {"a non-octal digit", tar_entry("x.y", data, '0', "0000000175x"), "tar: bad size"},
        {"a lone sign", tar_entry("x.y", data, '0', "+"), "tar: bad size"},
        {"no digits", tar_entry("x.y", data, '0', std::string(12, '\0')), "tar: bad size"},
        {"base-256 size",
         tar_entry("x.y", data, '0', std::string("\x80\0\0\0\0\0\0\0\0\0\x03\xe8", 12)),
         "tar: bad size"},
        // 64 GiB announced over a few blocks: refused before the offset moves.
        {"far past the end", tar_entry("x.y", "", '0', "777777777777"), "tar: truncated"},
        {"past the end", tar_entry("x.y", data, '0', "00000010000"), "tar: truncated"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        UnpackFixture f;
        auto report = f.unpack(row.archive);
        if (row.error) {
            ASSERT_FALSE(report);
            EXPECT_EQ(report.error().display(), "internal: " + *row.error);
        } else {
            EXPECT_TRUE(report) << report.error().display();
        }
    }
}

TEST(AssetUnpack, ShortTailsIndexAndOtherEntries)
{
    UnpackFixture f;
    const std::string bytes = "short";
    // One header and a short entry, then less than a block: the walk stops there.
    std::string archive = tar_asset(bytes);
    // The 3 is no string: it is skipped and the two names around it are kept.
    archive += tar_entry("index.json", R"({"missing":["aa","bb",3]})");
    // These 300 bytes are less than one 512-byte header, and no end blocks follow, so the archive
    // ends without a proper close and still counts as read.
    archive += std::string(300, 'x');
    auto report = f.unpack(archive);
    ASSERT_TRUE(report) << report.error().display();
    EXPECT_EQ(report->stored, std::vector<std::string>{asset_content_hash(bytes)});
    EXPECT_EQ(report->missing, (std::vector<std::string>{"aa", "bb"}));
    // An index that does not parse keeps the list; a later one replaces it.
    auto again = f.unpack(tar_entry("index.json", R"({"missing":["cc"]})")
                          + tar_entry("index.json", "{not json") + tar_end());
    ASSERT_TRUE(again);
    // Only "cc" is expected, so the list from the first call on this fixture does not carry over
    // into a later report.
    EXPECT_EQ(again->missing, std::vector<std::string>{"cc"});
}

// Entries are kept one by one: the call returns an error for the second, yet the first has both
// its file and its row.
TEST(AssetUnpack, AFailedWriteKeepsWhatWasStoredBeforeIt)
{
    UnpackFixture f;
    const std::string first = "first";
    const std::string second = "second";
    // A folder in the way of the second entry's temporary name.
    const auto blocker = f.folder / ("." + asset_content_hash(second) + ".tmp");
    // The folder has a child because a plain remove can delete an empty directory but not a filled
    // one, so clearing old temporaries cannot take the obstacle away. This also creates the assets
    // folder, as a parent.
    std::filesystem::create_directories(blocker / "inside");
    auto report = f.unpack(tar_asset(first) + tar_asset(second) + tar_end());
    ASSERT_FALSE(report);
    EXPECT_TRUE(report.error().display().starts_with("internal: write: "))
        << report.error().display();
    EXPECT_EQ(stored_assets(*f.store), (AssetMap{{asset_content_hash(first), "webp"}}));
    EXPECT_EQ(read_file(f.folder / (asset_content_hash(first) + ".webp")), first);
}

// Only a name of the form `.<hash>.tmp` is cleared. `notes.tmp` shares the ending but has neither
// the leading dot nor the hash, so it stays.
TEST(AssetUnpack, StaleTemporariesGoAndNothingElse)
{
    UnpackFixture f;
    std::filesystem::create_directories(f.folder);
    const auto stale = f.folder / ("." + std::string(64, 'a') + ".tmp");
    const auto other = f.folder / "notes.tmp";
    std::ofstream(stale) << "torn";
    std::ofstream(other) << "keep";
    // The archive holds nothing but its end blocks, so the clearing does not depend on an entry
    // being written.
    ASSERT_TRUE(f.unpack(tar_end()));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// The hash alone identifies a row, so a second upsert with another extension replaces both `ext`
// and `bytes` instead of adding a row. No file is written here: the upsert takes both values from
// its caller.
TEST(AssetUnpack, UpsertKeepsOneRowPerHash)
{
    auto store = open_store_or_fail("");
    const std::string hash(64, 'b');
    ASSERT_TRUE(asset_files_upsert(*store, hash, "webp", 10));
    ASSERT_TRUE(asset_files_upsert(*store, hash, "lottie.zst", 12));
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM asset_files"), 1);
    EXPECT_EQ(sql_text(*store, "SELECT ext FROM asset_files"), "lottie.zst");
    EXPECT_EQ(sql_int(*store, "SELECT bytes FROM asset_files"), 12);
}

TEST(AssetUnpack, PrivateFolderIsOursAlone)
{
    TempFolder temp;
    const std::filesystem::path folder = temp.file("velto-assets-dev");
    ASSERT_TRUE(assets_prepare_private_folder(folder));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits that `st_mode` also carries and leaves the permissions:
    // everything for the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A link planted where the folder goes is refused, not followed.
    const std::filesystem::path planted = temp.file("velto-assets-planted");
    // The link leads to a real directory, so a check that followed it would find a folder and
    // accept it. Only looking at the link itself can refuse it.
    std::filesystem::create_directory_symlink(temp.file(""), planted);
    EXPECT_FALSE(assets_prepare_private_folder(planted));
    std::ofstream(temp.file("velto-assets-file")) << "x";
    EXPECT_FALSE(assets_prepare_private_folder(temp.file("velto-assets-file")));
}

} // namespace
