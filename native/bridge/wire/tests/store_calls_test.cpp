// The calls on an unusable store file through the bridge's table: the diagnosis's fields in
// their order, a sound file answering none, and the move aside keeping the old file; and the
// store's alerts reaching the app's port.
#include "bridge/bridge_function_ids.h"
#include "bridge/wire/calls.h"
#include "bridge/wire/dispatch.h"
#include "bridge/wire/testing/post_inbox.h"

#include "core/ledger/store_open.h"
#include "core/store/store.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    // A folder of its own: copies of this program running at once share the random seed.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "velto-store-calls-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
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
    ASSERT_TRUE(velto::core::ledger::open_store(path));
    const auto diag = run(velto::bridge_table::fn::store_diagnose, path);
    WireReader r(diag.data(), diag.size());
    ASSERT_EQ(r.u8(), static_cast<uint8_t>(ResultTag::success));
    EXPECT_FALSE(r.present());
    EXPECT_TRUE(fs::exists(path));
}

// Listens through the table's entry on the core `id` with `port` as the sink; the answer.
std::vector<uint8_t> listen_alerts(uint64_t id, int64_t port)
{
    WireWriter args;
    args.u64(id);
    args.text(std::to_string(port));
    const auto *spec = find_function(velto::bridge_table::fn::store_alerts);
    EXPECT_NE(spec, nullptr);
    EXPECT_EQ(spec->mode, Mode::sync);
    core_handles().retain(id);
    WireReader r(args.buffer().data(), args.buffer().size());
    WireWriter out;
    spec->decode.sync(r)(out);
    return out.take();
}

TEST(StoreAlertCalls, AnAlertReachesTheListenerOnceAndAReplacedListenerIsEnded)
{
    using velto::bridge::testing::post_inbox;
    store_post_function(velto::bridge::testing::post_to_inbox, &post_inbox());
    auto store = velto::core::ledger::open_store("");
    ASSERT_TRUE(store);
    auto core = std::make_shared<velto::core::Core>(
        *store, velto::core::CoreConfig{"http://127.0.0.1:9", "prod", "", "en", "0.7.0"});
    const uint64_t id = core_handles().add(std::make_shared<BridgeObject>(core));

    // Nothing raised yet: the answer is none, and a later alert goes to the port.
    const auto first = listen_alerts(id, 9101);
    WireReader a(first.data(), first.size());
    ASSERT_EQ(a.u8(), static_cast<uint8_t>(ResultTag::success));
    EXPECT_FALSE(a.present());
    a.expect_end();
    core->store_alerts().raise(
        {"local store failed its integrity check: x", "/d/v.db.outbox-1.json"});
    const auto posted = post_inbox().next(9101);
    WireReader p(posted.data(), posted.size());
    ASSERT_EQ(p.u8(), static_cast<uint8_t>(ResultTag::success));
    EXPECT_EQ(p.text(), "local store failed its integrity check: x");
    EXPECT_EQ(p.text(), "/d/v.db.outbox-1.json");
    p.expect_end();

    // A second listener (the app booted again over the same core) hears of the kept alert in
    // its answer, and the first port is ended.
    const auto second = listen_alerts(id, 9102);
    WireReader b(second.data(), second.size());
    ASSERT_EQ(b.u8(), static_cast<uint8_t>(ResultTag::success));
    ASSERT_TRUE(b.present());
    EXPECT_EQ(b.text(), "local store failed its integrity check: x");
    EXPECT_EQ(b.text(), "/d/v.db.outbox-1.json");
    EXPECT_EQ(post_inbox().next(9101), std::vector<uint8_t>{2});

    // The core's end ends the listening port.
    core_handles().release(id);
    core.reset();
    EXPECT_EQ(post_inbox().next(9102), std::vector<uint8_t>{2});
}

} // namespace
