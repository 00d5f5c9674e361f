// The pull stream's bookkeeping row: the kind of each failure, the states a row goes through,
// and the "sync" topic after every mark.
#include "core/testing/store_test_support.h"

#include "core/store/changes.h"
#include "core/sync/streams.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Checks how a failure is classed and how that class lands in a branch's sync_streams row. The
// first test maps errors to kinds without a store. The second marks streams through failures and a
// success, reading the row back by SQL after each mark while a listener counts the notices. The
// marks carry explicit times, and each step on a branch builds on the row the step before left, so
// their order matters.
TEST(SyncStreams, EachFailureHasItsKind)
{
    // Statuses 407, 408 and 511 count as offline even though an answer arrived. A decode failure
    // is known by the exact prefix with its colon: "decode" alone and "Decode: x" both fall back
    // to server.
    const std::pair<CoreError, const char *> kRows[] = {
        {CoreError::offline("no route"), "offline"},
        {CoreError::transient("tls"), "offline"},
        {CoreError::auth("expired"), "auth"},
        {CoreError::forbidden("NO", "no"), "forbidden"},
        {CoreError::invalid("f", "bad"), "server"},
        {CoreError::server(401, "", "who"), "auth"},
        {CoreError::server(403, "", "no"), "forbidden"},
        {CoreError::server(407, "", "proxy"), "offline"},
        {CoreError::server(408, "", "slow"), "offline"},
        {CoreError::server(511, "", "portal"), "offline"},
        {CoreError::server(429, "", "slow down"), "throttled"},
        {CoreError::server(500, "", "boom"), "server"},
        {CoreError::internal("decode: missing field `full`"), "decode"},
        {CoreError::internal("decode"), "server"},
        {CoreError::internal("Decode: x"), "server"},
        {CoreError::internal("db: locked"), "server"},
    };
    for (const auto &[error, kind] : kRows)
        EXPECT_EQ(sync_error_kind(error), kind) << error.display();
}

TEST(SyncStreams, AFailureKeepsTheLastSuccessAndTellsBootstrappingFromStale)
{
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store);
    int heard = 0;
    auto listening = store->changes().listen([&](const std::vector<std::string> &topics) {
        // Adds one just when the topic list is exactly sync; a notice with more or other topics
        // adds nothing.
        heard += topics == std::vector<std::string>{"sync"};
    });
    auto row = [&](const std::string &branch) {
        return sql_text(*store,
                        "SELECT state || '/' || coalesce(last_ok_at, '-') || '/' || "
                        "last_attempt_at || '/' || coalesce(last_err_kind, '-') FROM sync_streams "
                        "WHERE stream='branch:"
                            + branch + "' AND scope_key='" + branch + "'");
    };
    // A failure that makes the row starts it stale.
    sync_stream_mark_branch(*store, "a", CoreError::server(429, "", "slow down"), 10);
    EXPECT_EQ(row("a"), "stale/-/10/throttled");
    // A stream that never succeeded is still bootstrapping after its next failure.
    sync_stream_mark_branch(*store, "a", CoreError::internal("decode: x"), 20);
    EXPECT_EQ(row("a"), "bootstrapping/-/20/decode");
    sync_stream_mark_branch(*store, "a", std::nullopt, 30);
    // A success sets both times to 30 and clears the error's kind and text.
    EXPECT_EQ(row("a"), "live/30/30/-");
    EXPECT_EQ(sql_text(*store, "SELECT coalesce(last_err, '-') FROM sync_streams"), "-");
    sync_stream_mark_branch(*store, "a", CoreError::offline("no route"), 40);
    // The success at 30 survives, and it is what makes this failure stale and not bootstrapping.
    EXPECT_EQ(row("a"), "stale/30/40/offline");
    // A window recorded before keeps its row's start; the mark leaves it.
    sql_exec(*store, "INSERT INTO sync_streams(stream, scope_key, window_from) "
                     "VALUES('branch:b', 'b', '2026-01-01T00:00:00+00:00')");
    // This row exists before its first mark, so the failure gives bootstrapping, where the first
    // failure of a, which made its row, gave stale.
    sync_stream_mark_branch(*store, "b", CoreError::offline("x"), 50);
    EXPECT_EQ(row("b"), "bootstrapping/-/50/offline");
    EXPECT_EQ(sql_text(*store, "SELECT window_from FROM sync_streams WHERE stream='branch:b'"),
              "2026-01-01T00:00:00+00:00");
    // Four marks on a and one on b, one notice each; the row inserted by SQL tells nothing.
    EXPECT_EQ(heard, 5);
}

} // namespace
