// One change-feed pull exchange: its query and body for each kind of page, and what the answer's
// status makes of it, against the loopback server.
#include "core/ledger/store_open.h"
#include "core/session/core.h"
#include "core/sync/pull_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "base/testing/loopback_server.h"
#include "core/testing/run_task.h"

using namespace velto::core;
using velto::base::testing::LoopbackServer;
using velto::core::testing::run;

namespace {

// The same UUID is given in upper case and expected in lower case, so the exact body comparisons
// below also check that the branch id is rewritten to its usual form before it is sent.
const std::string kPullBranch = "67E55044-10B1-426F-9247-BB680E5FE0C8";
const std::string kPullBranchLower = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const std::string kDevice = "11111111-2222-4333-8444-555555555555";

TEST(PullExchange, EachKindOfPageAsksWithItsOwnQueryAndBody)
{
    // The closing brace is left off on purpose: each row ends the object itself, after any members
    // its kind of page adds.
    const std::string branch
        = R"({"branch_id":")" + kPullBranchLower + R"(","device_id":")" + kDevice + R"(")";
    // The body is compared as text, so member order counts as well as content. A since of 0 is
    // still sent, because what matters is that the cursor is set and not that it is non-zero. Both
    // snapshot pages carry a ledger_page_size of 5000 and no since; the incremental and repair
    // rows carry no page size.
    const struct
    {
        const char *name;
        PullRequest request;
        std::vector<std::pair<std::string, std::string>> query;
        std::string body;
    } rows[] = {
        {"incremental",
         {kPullBranch, 0, SnapshotIncremental{}, {}, {}},
         {{"since", "0"}},
         branch + "}"},
        {"negative cursor",
         {kPullBranch, -5, SnapshotIncremental{}, {}, {}},
         {{"since", "-5"}},
         branch + "}"},
        {"snapshot first page",
         {kPullBranch, {}, SnapshotFirstPage{}, {}, {}},
         {},
         branch + R"(,"ledger_page_size":5000})"},
        {"snapshot later page",
         {kPullBranch, {}, SnapshotContinue{{7, 90, "2026-01-01T00:00:00+02:00", "w"}}, {}, {}},
         {},
         branch
             + R"(,"ledger_page_size":5000,"snapshot_cursor":{"after_seq":7,"horizon":90,)"
               R"("started_at":"2026-01-01T00:00:00+02:00","window_from":"w"}})"},
        {"repair",
         {kPullBranch, {}, SnapshotIncremental{}, std::vector<std::string>{"menu", "floors"}, {}},
         {},
         branch + R"(,"types":["menu","floors"]})"},
        {"limit",
         {kPullBranch, {}, SnapshotFirstPage{}, {}, 3},
         {},
         branch + R"(,"ledger_page_size":5000,"limit":3})"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto exchange = pull_exchange_of(row.request, kDevice);
        ASSERT_TRUE(exchange);
        EXPECT_EQ(exchange->query, row.query);
        EXPECT_EQ(exchange->body, row.body);
    }
    // A device id that is not a UUID is left out; a branch that is not one sends nothing.
    auto without_device
        = pull_exchange_of({kPullBranch, 1, SnapshotIncremental{}, {}, {}}, "lan-device-1");
    // The two ids are handled differently: a device id that does not parse costs only its own
    // member, while a bad branch id gives an error and no exchange at all.
    ASSERT_TRUE(without_device);
    EXPECT_EQ(without_device->body, R"({"branch_id":")" + kPullBranchLower + R"("})");
    auto bad_branch = pull_exchange_of({"branch-7", 1, SnapshotIncremental{}, {}, {}}, kDevice);
    ASSERT_FALSE(bad_branch);
    EXPECT_EQ(bad_branch.error().kind(), CoreError::Kind::invalid);
    EXPECT_EQ(bad_branch.error().field(), "branch_id");
    EXPECT_EQ(bad_branch.error().message(), "session branch is not a UUID");
}

// The handler fills this on a server thread and the test reads it on its own, so both sides take
// the lock.
struct Seen
{
    std::mutex lock;
    std::vector<std::string> targets;
    std::string body;
    std::string authorization;
    std::string content_type;
};

TEST(PullExchange, TheAnswerIsTheBodyUnlessItsStatusIsAnError)
{
    // A 304 and an empty 200 both succeed with an empty body, so a caller can't tell them apart by
    // the text alone. A 401 counts as a refused token when the backend's JSON comes with it; with
    // an empty body it reads as offline. The kind is not looked at in rows that succeed.
    const struct
    {
        const char *name;
        int status;
        std::string body;
        bool ok;
        CoreError::Kind kind;
    } rows[] = {
        {"page", 200, R"({"full":false})", true, {}},
        {"empty 200", 200, "", true, {}},
        {"not modified", 304, "", true, {}},
        {"unavailable", 503, R"({"code":"busy","message":"later"})", false,
         CoreError::Kind::transient},
        {"refused token", 401, R"({"message":"token expired"})", false, CoreError::Kind::auth},
        {"401 without a backend body", 401, "", false, CoreError::Kind::offline},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        LoopbackServer server;
        Seen seen;
        server.server().Post("/sync/pull",
                             [&](const httplib::Request &req, httplib::Response &res) {
                                 std::lock_guard g(seen.lock);
                                 // The target is the path together with its query, which lets the
                                 // cursor be checked along with the route.
                                 seen.targets.push_back(req.target);
                                 seen.body = req.body;
                                 seen.authorization = req.get_header_value("Authorization");
                                 seen.content_type = req.get_header_value("Content-Type");
                                 res.status = row.status;
                                 res.set_content(row.body, "application/json");
                             });
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        auto core
            = std::make_unique<Core>(*store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
        // This is the token expected back in the Authorization header below.
        core->net().replace_token("tok");
        auto answer
            = run(sync_pull_request(*core, {kPullBranch, 12, SnapshotIncremental{}, {}, {}}));
        ASSERT_EQ(answer.has_value(), row.ok) << (answer ? "" : answer.error().message());
        if (row.ok)
            EXPECT_EQ(*answer, row.body);
        else
            EXPECT_EQ(answer.error().kind(), row.kind);
        std::lock_guard g(seen.lock);
        // Comparing the whole list also proves that exactly one request was made, so a 503 or a
        // 401 is reported to the caller without a second try.
        EXPECT_EQ(seen.targets, std::vector<std::string>{"/sync/pull?since=12"});
        // The test passes no device id to this call, so the body is compared only up to where that
        // value begins.
        EXPECT_EQ(seen.body.rfind(R"({"branch_id":")" + kPullBranchLower + R"(","device_id":")", 0),
                  0u)
            << seen.body;
        EXPECT_EQ(seen.authorization, "Bearer tok");
        EXPECT_EQ(seen.content_type, "application/json");
    }
}

TEST(PullExchange, ABranchThatIsNotAUuidSendsNothing)
{
    LoopbackServer server;
    std::atomic<int> hits{0};
    // The pattern matches any path, so a POST built from "../admin" would be counted wherever it
    // landed. The counter is atomic because the handler runs on a server thread.
    server.server().Post(".*", [&hits](const httplib::Request &, httplib::Response &) { ++hits; });
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    auto core
        = std::make_unique<Core>(*store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
    auto answer = run(sync_pull_request(*core, {"../admin", 1, SnapshotIncremental{}, {}, {}}));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().field(), "branch_id");
    EXPECT_EQ(hits.load(), 0);
}

} // namespace
