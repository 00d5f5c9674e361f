// The calls on an unusable store file through the bridge's table: the diagnosis's fields in
// their order, a sound file answering none, and the move aside keeping the old file.
#include "bridge/bridge_function_ids.h"
#include "bridge/wire/calls.h"
#include "bridge/wire/dispatch.h"

#include "core/store/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace velto::bridge;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> run(int32_t id, const std::string &path)
{
    WireWriter args;
    args.text(path);
    const auto *spec = find_function(id);
    EXPECT_NE(spec, nullptr);
    EXPECT_EQ(spec->mode, Mode::job);
    WireReader r(args.buffer().data(), args.buffer().size());
    WireWriter out;
    spec->decode.sync(r)(out);
    return out.take();
}

struct StoreCalls : ::testing::Test
{
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path()
              / ("velto-store-calls-"
                 + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                 + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StoreCalls, AGarbageFileIsDiagnosedThenMovedAsideAndKept)
{
    const std::string path = (dir / "velto.db").string();
    std::ofstream(path, std::ios::binary) << std::string(8192, 'z');

    const auto diag = run(velto::bridge_table::fn::store_diagnose, path);
    WireReader r(diag.data(), diag.size());
    ASSERT_EQ(r.u8(), static_cast<uint8_t>(ResultTag::success));
    ASSERT_TRUE(r.present());
    EXPECT_EQ(r.u8(), 0); // corrupt
    EXPECT_EQ(r.text(), path);
    EXPECT_FALSE(r.optional_i64().has_value()); // no outbox could be read
    EXPECT_FALSE(r.text().empty());

    const auto moved = run(velto::bridge_table::fn::store_move_aside, path);
    WireReader m(moved.data(), moved.size());
    ASSERT_EQ(m.u8(), static_cast<uint8_t>(ResultTag::success));
    const std::string target = m.text();
    EXPECT_NE(target.find("velto.db.unusable-"), std::string::npos) << target;
    EXPECT_FALSE(fs::exists(path));
    std::ifstream kept(target, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(bytes, std::string(8192, 'z'));
}

TEST_F(StoreCalls, ASoundFileIsNotDiagnosed)
{
    const std::string path = (dir / "velto.db").string();
    ASSERT_TRUE(velto::core::Store::open(path));
    const auto diag = run(velto::bridge_table::fn::store_diagnose, path);
    WireReader r(diag.data(), diag.size());
    ASSERT_EQ(r.u8(), static_cast<uint8_t>(ResultTag::success));
    EXPECT_FALSE(r.present());
    EXPECT_TRUE(fs::exists(path));
}

} // namespace
