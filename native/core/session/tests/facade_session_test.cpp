/*
 * Drives a Core through sign-in, connection results, settings, scope and token changes, and checks
 * after each step both what it holds in memory and what it has written to its store. The cases
 * begin with a fresh core, and where signed-out behaviour matters that call comes before
 * apply_login, since signing in changes the answer. Where the point is whether a call writes, the
 * stored entry is deleted first, so an entry found afterwards can only come from that call. The
 * token lives in two places, the network client and the session, and several cases turn on the two
 * being different.
 */
#include "core/session/core.h"

#include "core/testing/facade_test_support.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <cmath>
#include <thread>

using namespace velto::core;
using velto::core::testing::facade_core;
using velto::core::testing::facade_session;

namespace {

// Gives none both when nothing is stored and when the stored text is no valid record, so a caller
// that asserts on the result checks the write and its format at once. The text is fetched through
// the core because the raw blob is sealed and cannot be parsed directly.
std::optional<SessionState> stored_session(Core &core)
{
    auto text = core.load_session_text();
    if (!text)
        return std::nullopt;
    return session_state_from_json(*text);
}

} // namespace

TEST(FacadeSession, OnlineFlagClearsOnlyOnTheSecondFailureInARow)
{
    auto core = facade_core();
    core->apply_login(facade_session());
    // Several successes earn no extra allowance: the first failure after them counts as one, just
    // as it would after a single success.
    for (int i = 0; i < 3; ++i)
        core->note_online(true);
    core->note_online(false);
    EXPECT_TRUE(core->current_session()->online);
    EXPECT_EQ(core->failure_count(), 1u);
    // A success in between starts the count again.
    core->note_online(true);
    // The count went back to zero, so this is a first failure again. Without that reset it would
    // be the second one and would clear the flag.
    core->note_online(false);
    EXPECT_TRUE(core->current_session()->online);
    core->note_online(false);
    EXPECT_FALSE(core->current_session()->online);
    // Recovery is not damped as the loss is: one success sets the flag and empties the count.
    core->note_online(true);
    EXPECT_TRUE(core->current_session()->online);
    EXPECT_EQ(core->failure_count(), 0u);
}

TEST(FacadeSession, OrgConfigIsWrittenOnlyWhenAValueChanges)
{
    auto core = facade_core();
    // The store's answer has two layers, the result of the call and then an optional value. The
    // dereference opens the first, so the check is that no value is there.
    core->apply_org_config(0.14, false, 0, false, false); // signed out: nothing
    EXPECT_FALSE(*core->store().kv_get("org_config"));

    core->apply_login(facade_session());
    (void)core->store().blob_delete("session:blob");
    // These are the values the session already holds, so neither the config nor the deleted
    // session blob may be written.
    core->apply_org_config(0.14, false, 0, false, false);
    EXPECT_FALSE(*core->store().kv_get("org_config"));
    EXPECT_FALSE(*core->store().blob_get("session:blob"));

    // Just the last argument differs from the session. That one change must write the config entry
    // and save the session again.
    core->apply_org_config(0.14, false, 0, false, true);
    const auto config = core->store().kv_get("org_config");
    ASSERT_TRUE(config && *config);
    const auto parsed = boost::json::parse(**config).as_object();
    // The organisation and the currency are not arguments of apply_org_config; they are taken from
    // the session that is signed in.
    EXPECT_EQ(parsed.at("org_id"), "org-1");
    EXPECT_EQ(parsed.at("currency_code"), "EGP");
    EXPECT_EQ(parsed.at("tax_rate").to_number<double>(), 0.14);
    EXPECT_EQ(parsed.at("require_table_for_orders"), true);
    auto saved = stored_session(*core);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->snapshot.require_table_for_orders);
    EXPECT_TRUE(core->current_session()->require_table_for_orders);

    // A rate that is not a number always counts as changed.
    (void)core->store().kv_delete("org_config");
    // NaN compares unequal to every number, itself included. The other four arguments match what
    // the previous call left in the session, so the rate alone causes this write.
    core->apply_org_config(std::nan(""), false, 0, false, true);
    EXPECT_TRUE(*core->store().kv_get("org_config"));
}

TEST(FacadeSession, ReportScopePrefersTheActiveScopeAndFallsBackPerField)
{
    // One case of the table. The expected value is a whole result, so rows that succeed and rows
    // that are refused go through the same comparison.
    struct Row
    {
        const char *name;
        // None leaves the core signed out.
        std::optional<SessionState> session;
        // None means the scope is never set, which differs from a scope that is set with an empty
        // field.
        std::optional<ActiveScope> scope;
        CoreResult<ReportScope> expected;
    };
    // Session and scope carry different letters so that the answer shows its source: B and Y
    // together mean the organisation came from the session and the branch from the scope. The
    // first row has a full scope and is still refused, because a scope does not stand in for a
    // sign-in. A missing branch is allowed in the answer, a missing organisation is not.
    const Row rows[] = {
        {"signed out", std::nullopt, ActiveScope{"A", "X"},
         tl::unexpected(CoreError::auth("not signed in"))},
        // A scope without a branch does not clear the branch: the session's fills in.
        {"scope org without branch", facade_session("B", "X"), ActiveScope{"A", std::nullopt},
         ReportScope{"A", "X"}},
        {"scope names both", facade_session("B", "X"), ActiveScope{"A", "Y"},
         ReportScope{"A", "Y"}},
        {"scope without org", facade_session("B", std::nullopt), ActiveScope{std::nullopt, "Y"},
         ReportScope{"B", "Y"}},
        {"never set, no org", facade_session(std::nullopt, "X"), std::nullopt,
         tl::unexpected(CoreError::invalid("org_id", "no organization selected"))},
        {"never set, session org", facade_session("B", std::nullopt), std::nullopt,
         ReportScope{"B", std::nullopt}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new core for each row, so no scope or session carries over from the row before.
        auto core = facade_core();
        if (row.session)
            core->apply_login(*row.session);
        if (row.scope)
            core->set_active_scope(*row.scope);
        EXPECT_EQ(core->report_scope(), row.expected);
    }
}

TEST(FacadeSession, RequireBranchIdNamesWhatIsMissing)
{
    auto core = facade_core();
    EXPECT_EQ(core->require_branch_id(), tl::unexpected(CoreError::auth("not signed in")));
    // In the same state this call answers with empty text where require_branch_id refuses, so its
    // callers have to treat an empty text as no branch.
    EXPECT_EQ(core->session_branch_id(), "");
    core->apply_login(facade_session("org", std::nullopt));
    // Signed in without a branch is a different refusal from signed out: it names the branch_id
    // field and is not an auth error.
    EXPECT_EQ(core->require_branch_id(),
              tl::unexpected(CoreError::invalid("branch_id", "session has no branch")));
    EXPECT_EQ(core->session_branch_id(), "");
    core->apply_login(facade_session("org", "b-7"));
    // The scope names another branch on purpose. If either call below looked at the scope, it
    // would answer "other" instead of "b-7".
    core->set_active_scope(ActiveScope{"org", "other"});
    EXPECT_EQ(core->require_branch_id(), CoreResult<std::string>("b-7"));
    // The sync branch is the session's, never the active scope's.
    EXPECT_EQ(core->session_branch_id(), "b-7");
}

// The ended session's organisation and branch go with it, from memory and from the store, so a
// later sign-in (another user's, or after a 401) sends none of them.
TEST(FacadeSession, ForgettingTheSessionForgetsTheScope)
{
    auto core = facade_core();
    core->apply_login(facade_session("org", "b-7"));
    core->set_active_scope(ActiveScope{"org", "b-7"});
    // Both copies are checked before the session is forgotten; otherwise the checks after it would
    // also pass if the scope had never been set.
    ASSERT_TRUE(core->active_scope());
    ASSERT_TRUE(*core->store().kv_get("dashboard:active_scope"));
    core->forget_session();
    EXPECT_FALSE(core->active_scope());
    EXPECT_FALSE(*core->store().kv_get("dashboard:active_scope"));
}

TEST(FacadeSession, ClearTokenKeepsTheUserSignedIn)
{
    auto core = facade_core();
    core->net().replace_token("tok-1");
    core->session_clear_token(); // signed out: only the client and the flag change
    EXPECT_FALSE(core->net().token());
    EXPECT_TRUE(core->token_refused());
    // With no session in memory, clearing the token must not create a stored record.
    EXPECT_FALSE(*core->store().blob_get("session:blob"));

    core->apply_login(facade_session());
    core->net().replace_token("tok-1");
    core->session_clear_token();
    const auto state = core->session_state();
    ASSERT_TRUE(state);
    // Only the token goes; the rest of the session, such as the user id, has to stay for the user
    // to count as signed in.
    EXPECT_FALSE(state->token);
    EXPECT_EQ(state->snapshot.user_id, "u-1");
    auto saved = stored_session(*core);
    ASSERT_TRUE(saved);
    // The stored copy must lose the token too, or loading it later would bring the dropped token
    // back.
    EXPECT_FALSE(saved->token);
}

TEST(FacadeSession, RefreshedTokenIsSavedOnlyWhenItDiffers)
{
    auto core = facade_core();
    core->net().replace_token("fresh");
    core->session_persist_if_token_changed(); // signed out: written nowhere
    EXPECT_FALSE(*core->store().blob_get("session:blob"));

    // The session carries the same token as the client, so there is no difference to save.
    core->apply_login(facade_session(std::string("o"), std::string("b"), std::string("fresh")));
    (void)core->store().blob_delete("session:blob");
    core->session_persist_if_token_changed();
    EXPECT_FALSE(*core->store().blob_get("session:blob"));

    // Now the client is ahead of the session. The call has to carry the new token into the session
    // in memory and into the stored record.
    core->net().replace_token("newer");
    core->net().store_token_expiry(std::string("2025-03-01T07:05:00.250Z"));
    core->session_persist_if_token_changed();
    EXPECT_EQ(core->session_state()->token, std::optional<std::string>("newer"));
    auto saved = stored_session(*core);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->token, std::optional<std::string>("newer"));
    // The token stays sealed at rest.
    const auto raw = core->store().blob_get("session:blob");
    ASSERT_TRUE(raw && *raw);
    // The search runs over the raw stored bytes. The token was just read back through the core, so
    // its absence here shows that it is stored in another form, not that it is missing.
    EXPECT_EQ(std::string((**raw).begin(), (**raw).end()).find("newer"), std::string::npos);
    // The expiry went in ending with Z and is kept in one spelling: the offset as +00:00, with the
    // milliseconds preserved.
    EXPECT_EQ(*core->store().kv_get("staff:token_expires_at"),
              std::optional<std::string>("2025-03-01T07:05:00.250+00:00"));
}

TEST(FacadeSession, TokenExpiryTextAndClockSkew)
{
    // A whole second gets no fraction. Otherwise the milliseconds are padded to three digits, so 7
    // becomes .007 and not .7.
    EXPECT_EQ(token_expiry_text(1740812700000), "2025-03-01T07:05:00+00:00");
    EXPECT_EQ(token_expiry_text(1740812700007), "2025-03-01T07:05:00.007+00:00");
    // Time before the epoch must round down, not towards zero: -1 ms is second -1 plus 999 ms,
    // which gives 23:59:59.999 of the day before.
    EXPECT_EQ(token_expiry_text(-1), "1969-12-31T23:59:59.999+00:00");
    // A time too far off to be written as a date gives empty text.
    EXPECT_EQ(token_expiry_text(INT64_MAX), "");

    // The bound is the same on both sides: 200000 comes down to 172800, -200000 comes up to
    // -172800, and -5 lies inside and passes unchanged.
    EXPECT_EQ(clamp_clock_skew(200000), 172800);
    EXPECT_EQ(clamp_clock_skew(-200000), -172800);
    EXPECT_EQ(clamp_clock_skew(-5), -5);
}

TEST(FacadeSession, DiagnosticLogKeepsTheNewest200)
{
    auto core = facade_core();
    for (int i = 0; i < 205; ++i)
        core->log("warn", "line " + std::to_string(i));
    const auto entries = core->log_entries();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front().message, "line 5");
    EXPECT_EQ(entries.back().level, "warn");
}

TEST(FacadeSession, ReadersAndWritersNeverDeadlockAcrossTheTwoLocks)
{
    auto core = facade_core();
    core->apply_login(facade_session());
    std::atomic<bool> stop{false};
    // The writer changes the scope and the connection state in turn while the main thread reads. A
    // deadlock would show as a run that never ends, not as a failed check.
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            // The scope has no branch, so report_scope must take the organisation from the scope
            // and the branch from the session. Each read then needs both pieces of state while
            // they are being written.
            core->set_active_scope(ActiveScope{"org-" + std::to_string(i % 3), std::nullopt});
            core->note_online(i % 2 == 0);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        auto scope = core->report_scope();
        ASSERT_TRUE(scope);
        EXPECT_EQ(scope->branch_id, std::optional<std::string>("br-1"));
    }
    // Must come before the join, since the writer loops until it sees the flag.
    stop = true;
    // The writer holds references to core and stop, so it has to end before they go out of scope.
    writer.join();
}

TEST(FacadeSession, LogEntriesAreStampedInUtc)
{
    auto core = facade_core();
    core->log("info", "x");
    const auto entry = core->log_entries().at(0);
    // 25 is the length with no fraction: 19 characters up to the seconds and 6 for the offset. A
    // fraction makes the text longer, so the offset is taken from the end. Asserting the length
    // first also keeps the substr and the index below in range.
    ASSERT_GE(entry.time.size(), 25u);
    EXPECT_EQ(entry.time.substr(entry.time.size() - 6), "+00:00");
    EXPECT_EQ(entry.time[10], 'T');
}
