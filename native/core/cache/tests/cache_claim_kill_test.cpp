// A claim for the next person, or the sign-out's wipe, killed at each of its writes: whatever the
// kill left, the claim at the next start leaves nothing of the last person's answer in the
// store's files. One killed after its delete committed and before the log was emptied left the
// answer's frames in the write-ahead log, and the next claim, deleting nothing, did not empty it.
#include "core/testing/crash_child.h"
#include "core/testing/store_fault_vfs.h"
#include "core/testing/store_test_support.h"

#include "core/cache/offline_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

const std::vector<TextPair> kClaimJson{{"Content-Type", "application/json"}};
const std::string kPayroll = R"([{"name":"Layla Hassan","salary":"EGP 48,250"}])";

bool store_files_hold(const std::string &db, const std::string &needle)
{
    for (const auto &path : {db, db + "-wal"}) {
        std::ifstream in(path, std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        if (file.find(needle) != std::string::npos)
            return true;
    }
    return false;
}

// The first person's answer committed to the files, then the next person's claim (or the wipe),
// killed at the write the parent names (or let run to its end).
TEST(CacheClaimKillChild, ClaimsForTheNextPerson)
{
    const char *db = std::getenv("VELTO_CLAIM_KILL_DB");
    const char *at = std::getenv("VELTO_CLAIM_KILL_AT");
    const bool wipe = std::getenv("VELTO_CLAIM_KILL_WIPE") != nullptr;
    if (!db || !at)
        GTEST_SKIP() << "runs in the child of the claim kill test";
    auto &vfs = FaultVfs::instance();
    auto store = ledger::open_store(db, FaultVfs::kName);
    ASSERT_TRUE(store);
    // The new file's schema moved out of the log first: the claim's writes are then few.
    ASSERT_TRUE((*store)->checkpoint());
    {
        auto cache = *OfflineCache::create(*store, 30000);
        ASSERT_TRUE(cache->claim("u1"));
        ASSERT_TRUE(cache->save({"u1", std::string("o1"), std::nullopt},
                                {"GET", "/payroll", {}, {}}, kClaimJson,
                                {kPayroll.begin(), kPayroll.end()}, 1000));
        ASSERT_TRUE(cache->flush());
    }
    auto cache = *OfflineCache::create(*store, 30000);
    vfs.arm_kill(std::atoi(at));
    EXPECT_TRUE(wipe ? cache->wipe() : cache->claim("u2"));
    vfs.disarm();
}

// Runs the child once per write, killed there, until one runs to its end; after each, the next
// start's claim.
void kill_at_each_write(bool wipe)
{
    int killed = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE("killed at write " + std::to_string(at));
        ASSERT_LT(at, 400) << "the claim never ran to its end";
        TempFolder folder;
        const std::string db = folder.file("core.db");
        std::vector<std::string> env{"VELTO_CLAIM_KILL_DB=" + db,
                                     "VELTO_CLAIM_KILL_AT=" + std::to_string(at)};
        if (wipe)
            env.emplace_back("VELTO_CLAIM_KILL_WIPE=1");
        const pid_t child
            = spawn_crash_child("CacheClaimKillChild.ClaimsForTheNextPerson", std::move(env));
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool ran_through = WIFEXITED(status);
        if (ran_through) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            ++killed;
        }
        {
            auto store = open_store_or_fail(db);
            ASSERT_TRUE(store);
            auto cache = *OfflineCache::create(store, 30000);
            ASSERT_TRUE(cache->claim("u2"));
            EXPECT_FALSE(store_files_hold(db, "Layla Hassan"));
            EXPECT_FALSE(store_files_hold(db, "48,250"));
        }
        if (ran_through)
            break;
    }
    EXPECT_GT(killed, 0);
}

TEST(CacheClaimKill, TheNextStartsClaimLeavesNoCopyOfTheLastPersonsAnswer)
{
    if (std::getenv("VELTO_CLAIM_KILL_DB"))
        GTEST_SKIP();
    for (const bool wipe : {false, true}) {
        SCOPED_TRACE(wipe ? "the sign-out's wipe" : "the next person's claim");
        kill_at_each_write(wipe);
    }
}

} // namespace
