// Children killed at random while they sign in and out over a store file and its key file: after
// every kill, once the session's row is gone no sealed copy of it left in the store's files (its
// free pages, its write-ahead log) opens with the key beside them.
#include "core/testing/store_test_support.h"

#include "core/facade/core_open.h"
#include "core/facade/logout.h"
#include "core/session/core.h"
#include "core/session/secrets.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

constexpr int kKilledRounds = 40;

SessionState signed_in_state()
{
    SessionState state;
    state.snapshot.user_id = "u1";
    state.snapshot.display_name = "Mona";
    state.token = "token-that-must-not-outlive-the-sign-out";
    return state;
}

std::unique_ptr<Core> core_over(std::shared_ptr<Store> store, const std::string &db)
{
    auto core = std::make_unique<Core>(std::move(store), CoreConfig{"", "prod", "", "en", "0.7.0"},
                                       NetOptions{},
                                       std::make_unique<KeyFileSource>(secret_key_path_for(db)));
    EXPECT_TRUE(core->secrets().load());
    return core;
}

std::string file_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How many sealed copies of `length` bytes in the store's files open with the key file's key.
int opening_copies(const std::string &db, std::size_t length)
{
    const auto key = KeyFileSource(secret_key_path_for(db)).existing();
    if (!key)
        return 0;
    struct Fixed final : SecretKeySource
    {
        explicit Fixed(std::vector<uint8_t> k)
            : k_(std::move(k))
        {}
        std::optional<std::vector<uint8_t>> key() override { return k_; }
        std::optional<std::vector<uint8_t>> rotate() override { return std::nullopt; }
        std::vector<uint8_t> k_;
    };
    SecretBox box(std::make_unique<Fixed>(*key));
    int found = 0;
    for (const auto &path : {db, db + "-wal"}) {
        const std::string bytes = file_text(path);
        for (auto at = bytes.find("VSB1"); at != std::string::npos;
             at = bytes.find("VSB1", at + 1)) {
            if (at + length > bytes.size())
                break;
            const std::vector<uint8_t> sealed(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                              bytes.begin()
                                                  + static_cast<std::ptrdiff_t>(at + length));
            if (box.open("session:blob", sealed))
                ++found;
        }
    }
    return found;
}

TEST(LogoutCrash, NoKilledSignOutLeavesTheSealedTokenBesideItsKey)
{
    TempFolder temp;
    const std::string db = temp.file("pos.db");
    std::size_t length = 0;
    {
        // The sealed session's length, and a check that the scan finds a live copy.
        auto core = core_over(open_store_or_fail(db), db);
        core->apply_login(signed_in_state());
        const auto blob = core->store().blob_get("session:blob");
        ASSERT_TRUE(blob && *blob);
        length = (*blob)->size();
        ASSERT_GE(opening_copies(db, length), 1);
        ASSERT_TRUE(facade::logout(*core, false));
        EXPECT_EQ(opening_copies(db, length), 0);
    }
    std::mt19937 random(20270101);
    int signed_out = 0;
    for (int round = 0; round < kKilledRounds; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::setenv("VELTO_LOGOUT_CRASH_DB", db.c_str(), 1);
            ::execl("/proc/self/exe", "velto_core_facade_tests",
                    "--gtest_filter=LogoutCrashChild.SignsInAndOut", static_cast<char *>(nullptr));
            ::_exit(4);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + random() % 120));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        auto core = core_over(open_store_or_fail(db), db);
        const auto blob = core->store().blob_get("session:blob");
        ASSERT_TRUE(blob);
        if (*blob)
            continue; // killed while signed in
        ++signed_out;
        // A kill inside a sign-in's write leaves its sealed bytes in the log's uncommitted
        // frames, with no session stored: the opening replaces the key before anything reads.
        EXPECT_TRUE(facade::replace_key_without_session(*core));
        EXPECT_EQ(opening_copies(db, length), 0);
    }
    // Enough kills landed in a sign-out to mean something.
    EXPECT_GE(signed_out, 5);
}

TEST(LogoutCrashChild, SignsInAndOut)
{
    const char *db = std::getenv("VELTO_LOGOUT_CRASH_DB");
    if (!db)
        GTEST_SKIP() << "runs in the child of the sign-out crash test";
    auto core = core_over(open_store_or_fail(db), db);
    for (;;) {
        core->apply_login(signed_in_state());
        (void)facade::logout(*core, false);
    }
}

} // namespace
