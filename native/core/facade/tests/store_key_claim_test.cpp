// Two processes over one support folder: only the one holding the key file's claim replaces the
// key, so what it seals still opens at the next start; the claim goes with its last core.
#include "core/testing/crash_child.h"
#include "core/testing/store_test_support.h"

#include "core/facade/core_open.h"
#include "core/facade/logout.h"
#include "core/session/core.h"
#include "core/session/secrets.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/wait.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

CoreConfig claim_config(const std::string &db)
{
    return CoreConfig{"http://127.0.0.1:9", "prod", db, "en", "0.7.0"};
}

SessionState claim_session(const std::string &user)
{
    SessionState state;
    state.snapshot.user_id = user;
    state.token = "tok-" + user;
    return state;
}

std::optional<std::vector<uint8_t>> claim_key(const std::string &db)
{
    return KeyFileSource(secret_key_path_for(db)).existing();
}

// Opens the folder another process may hold, signs in and out; the sign-out replaces the key
// exactly when this process holds the claim.
TEST(StoreKeyClaimChild, SignsInAndOut)
{
    const char *db = std::getenv("VELTO_KEY_CLAIM_DB");
    if (!db)
        GTEST_SKIP() << "runs in the child of the key claim test";
    const bool holds = std::getenv("VELTO_KEY_CLAIM_HOLDS") != nullptr;
    auto core = facade::open_core(claim_config(db));
    ASSERT_TRUE(core);
    if (!holds) {
        EXPECT_FALSE(facade::replace_key_without_session(**core));
    }
    (*core)->apply_login(claim_session("u-child"));
    EXPECT_EQ(bool(facade::logout(**core, false)), holds);
}

int claim_child(const std::string &db, bool holds)
{
    std::vector<std::string> env{"VELTO_KEY_CLAIM_DB=" + db};
    if (holds)
        env.emplace_back("VELTO_KEY_CLAIM_HOLDS=1");
    const pid_t child = spawn_crash_child("StoreKeyClaimChild.SignsInAndOut", env);
    if (child <= 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A second window on the folder replaced the key file at its open (nothing stored) and at its
// sign-out, under the first, which then sealed its sign-in with the key it had read: the next
// start was signed out.
TEST(StoreKeyClaim, OnlyTheProcessHoldingTheClaimReplacesTheKey)
{
    if (std::getenv("VELTO_KEY_CLAIM_DB"))
        GTEST_SKIP();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    TempFolder folder;
    const std::string db = folder.file("velto_dashboard.db");
    auto first = facade::open_core(claim_config(db));
    ASSERT_TRUE(first);
    const auto key = claim_key(db);
    ASSERT_TRUE(key);

    EXPECT_EQ(claim_child(db, false), 0);
    EXPECT_EQ(claim_key(db), key);
    (*first)->apply_login(claim_session("u-first"));
    first->reset();
    {
        auto next = facade::open_core(claim_config(db));
        ASSERT_TRUE(next);
        ASSERT_TRUE((*next)->restore_session_cached());
        EXPECT_EQ((*next)->net().token(), "tok-u-first");
    }

    // With this process's cores gone, the claim is free for the next process to take.
    EXPECT_EQ(claim_child(db, true), 0);
    EXPECT_NE(claim_key(db), key);
}

} // namespace
