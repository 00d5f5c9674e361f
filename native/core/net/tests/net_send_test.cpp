/*
 * Drives NetClient against a loopback HTTP server and checks both what goes out and what the
 * caller gets back. The handlers note headers and bodies under a mutex and answer from members
 * that a test sets between calls; the test compares the notes once `run` has returned the result.
 * The same client object carries the token, its expiry and the clock skew from one call to the
 * next, so the order of calls within a test matters. The sync sequence, pair lookup and error
 * mapping tables call plain functions and need no server.
 */
#include "core/net/client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

#include "base/testing/loopback_server.h"
#include "core/testing/run_task.h"

using namespace velto::core;
using velto::core::testing::run;

namespace {

// Offers one route for each kind of send under test. The routes that matter for headers and bodies
// go through `note`, so index n in the four lists belongs to the nth request.
class CoreOwnRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &s = server.server();
        s.Post("/things", [this](const httplib::Request &req, httplib::Response &res) {
            note(req);
            res.set_content(R"({"ok":true})", "application/json");
        });
        s.Get("/", [this](const httplib::Request &req, httplib::Response &res) {
            note(req);
            res.set_content("root", "text/plain");
        });
        s.Delete("/gone", [this](const httplib::Request &req, httplib::Response &res) {
            note(req);
            res.status = 403;
            res.set_content(R"({"code":"PIN_WRONG_BRANCH","message":"no"})", "application/json");
        });
        s.Post("/sync/replay", [this](const httplib::Request &req, httplib::Response &res) {
            note(req);
            // The header is left out when the text is empty, which gives the case of an answer
            // without a sequence. It does not depend on the status, so a failing answer can carry
            // it too.
            if (!sync_seq.empty())
                res.set_header("X-Velto-Sync-Seq", sync_seq);
            res.status = replay_status;
            res.set_content(R"({"applied":1})", "application/json");
        });
    }
    void note(const httplib::Request &req)
    {
        std::lock_guard g(mutex);
        seen_auth.push_back(req.has_header("Authorization") ? req.get_header_value("Authorization")
                                                            : "<none>");
        seen_type.push_back(req.get_header_value("Content-Type"));
        seen_body.push_back(req.body);
        seen_agent.push_back(req.get_header_value("User-Agent"));
    }
    static std::string text(const std::vector<uint8_t> &bytes)
    {
        return {bytes.begin(), bytes.end()};
    }

    velto::base::testing::LoopbackServer server;
    // Must be declared after `server`, whose URL it needs while the members are being initialised.
    NetClient net{server.url(""), "1.2.3"};
    std::mutex mutex;
    std::vector<std::string> seen_auth, seen_type, seen_body, seen_agent;
    std::string sync_seq;
    int replay_status = 200;
};

TEST_F(CoreOwnRequests, AuthorizedSendCarriesTheTokenAndTheJsonBody)
{
    net.replace_token(std::string("tok"));
    // The nested braces make an object, not an array: Boost.JSON turns a list of pairs that start
    // with a string into members, so `{"a":1}` is what goes out.
    auto body = run(net.send_authorized("POST", "/things", boost::json::value{{"a", 1}}));
    ASSERT_TRUE(body);
    EXPECT_EQ(text(*body), R"({"ok":true})");
    // Taking the token away must remove the Authorization header from the next request, not send
    // an empty one.
    net.replace_token(std::nullopt);
    auto root = run(net.send_authorized("GET", "/", std::nullopt));
    ASSERT_TRUE(root);
    EXPECT_EQ(text(*root), "root");
    EXPECT_EQ(seen_auth, (std::vector<std::string>{"Bearer tok", "<none>"}));
    EXPECT_EQ(seen_type.at(0), "application/json");
    EXPECT_EQ(seen_body.at(0), R"({"a":1})");
    // The service tells this client by its product name.
    EXPECT_EQ(seen_agent, (std::vector<std::string>{"velto-core/0.1.0", "velto-core/0.1.0"}));
}

TEST_F(CoreOwnRequests, ErrorStatusKeepsStatusBodyAndMappedError)
{
    auto failed = run(net.send_authorized("DELETE", "/gone", std::nullopt));
    ASSERT_FALSE(failed);
    // The failure holds the raw status and body beside the mapped error, so a caller can still
    // read members that the mapping does not carry.
    EXPECT_EQ(failed.error().status, 403);
    EXPECT_EQ(text(failed.error().body), R"({"code":"PIN_WRONG_BRANCH","message":"no"})");
    // A code without a rule of its own keeps the whole body for the caller.
    EXPECT_EQ(failed.error().error.kind(), CoreError::Kind::server);
    EXPECT_EQ(failed.error().error.error_code(), "PIN_WRONG_BRANCH");
    EXPECT_EQ(failed.error().error.message(), R"({"code":"PIN_WRONG_BRANCH","message":"no"})");

    // A loopback port with no listener expected. Without an answer there is no status, and the
    // empty optional tells this apart from a refusal by the service.
    NetClient nowhere{"http://127.0.0.1:9", "1.2.3"};
    auto offline = run(nowhere.send_authorized("GET", "/x", std::nullopt));
    ASSERT_FALSE(offline);
    EXPECT_FALSE(offline.error().status);
    EXPECT_EQ(offline.error().error.kind(), CoreError::Kind::offline);
}

// A captive portal's page carries a Date too; only the service's answers set its clock.
TEST(CoreClockSources, OnlyTheServicesAnswersMoveTheSkew)
{
    velto::base::testing::LoopbackServer server;
    // An hour is beyond the jump the clock takes at once, so one answer would not move the skew
    // even if it counted.
    const std::time_t ahead = std::time(nullptr) + 3600;
    char date[64];
    // The names of day and month come out in English in the C locale, as the HTTP date form
    // requires.
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&ahead));
    server.server().Get("/portal", [&](const httplib::Request &, httplib::Response &res) {
        res.status = 511;
        res.set_header("Date", date);
        res.set_content("<html>sign in to the hotel wifi</html>", "text/html");
    });
    server.server().Get("/refused", [&](const httplib::Request &, httplib::Response &res) {
        res.status = 409;
        res.set_header("Date", date);
        res.set_content(R"({"code":"CONFLICT","message":"taken"})", "application/json");
    });
    NetClient net{server.url(""), "1.2.3"};
    // Asked twice on purpose: after a single answer a skew of 0 could also mean that the jump was
    // waiting for a second one.
    for (int i = 0; i < 2; ++i)
        (void)run(net.send_authorized("GET", "/portal", std::nullopt));
    EXPECT_EQ(net.clock().skew_seconds(), 0);
    // The service's error body counts; an hour's jump takes a second answer.
    (void)run(net.send_authorized("GET", "/refused", std::nullopt));
    // Still 0 after the first refusal, which also shows that the portal's dates were not kept as
    // the first half of a pair.
    EXPECT_EQ(net.clock().skew_seconds(), 0);
    (void)run(net.send_authorized("GET", "/refused", std::nullopt));
    // The date was fixed before the requests were made, so a few seconds may have passed; the
    // tolerance of 5 covers them.
    EXPECT_NEAR(static_cast<double>(net.clock().skew_seconds()), 3600.0, 5.0);
}

TEST_F(CoreOwnRequests, ReplayReadsTheSyncSequenceOnlyOnSuccess)
{
    // The blanks around the number are not part of the value.
    sync_seq = " 42 ";
    auto replay = run(net.send_replay("/sync/replay", boost::json::array{}));
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->sync_seq, 42);
    EXPECT_EQ(text(replay->body), R"({"applied":1})");
    EXPECT_EQ(seen_body.at(0), "[]");

    sync_seq.clear();
    // Without the header the replay still succeeds, and the sequence is simply empty.
    replay = run(net.send_replay("/sync/replay", boost::json::object{}));
    ASSERT_TRUE(replay);
    EXPECT_FALSE(replay->sync_seq);

    // The header goes out with the 500 as well, but the call ends as a failure that keeps the
    // status and gives no sequence.
    sync_seq = "9";
    replay_status = 500;
    auto failed = run(net.send_replay("/sync/replay", boost::json::object{}));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().status, 500);
}

TEST(CoreSyncSeq, HeaderValues)
{
    // A sequence is a positive decimal number that fits int64_t, with at most one plus sign and
    // blanks around it. Zero and negatives therefore give nothing, 9223372036854775807 is the last
    // value accepted, and one more is refused, not clamped. Digits must be ASCII, and a control
    // byte such as 0x7f is not skipped like a blank.
    const std::pair<std::string_view, std::optional<int64_t>> cases[] = {
        {"42", 42},
        {" 42 ", 42},
        {"\t42", 42},
        {"+7", 7},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"4x", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"9223372036854775807", INT64_MAX},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
        {"+-1", std::nullopt},
        {"4 2", std::nullopt},
        {"42\x7f", std::nullopt},
        {"\xd9\xa4", std::nullopt},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(sync_seq_from_header(value), expected) << "'" << value << "'";
}

TEST(CorePairValue, FirstExactMatch)
{
    // Names are compared with case, and the first of two equal names wins: `a` gives 1, not 3.
    const std::vector<TextPair> pairs{{"a", "1"}, {"A", "2"}, {"a", "3"}};
    EXPECT_EQ(pair_value(pairs, "a"), "1");
    EXPECT_EQ(pair_value(pairs, "A"), "2");
    EXPECT_EQ(pair_value(pairs, "b"), std::nullopt);
    EXPECT_EQ(pair_value({}, "a"), std::nullopt);
}

} // namespace

namespace {

// Starts each test with the token `old`, a device and an expiry long past, so the current token
// counts as expired. The route counts the refreshes that reach the service.
class CoreTokenRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.server().Post("/auth/staff/refresh",
                             [this](const httplib::Request &, httplib::Response &res) {
                                 ++refreshes;
                                 res.status = status;
                                 res.set_content(answer, "application/json");
                             });
        net.replace_token(std::string("old"));
        // A fatal failure here keeps the test body from running, so no test goes on without the
        // device.
        ASSERT_TRUE(net.replace_staff_device(std::string("device-1")));
        net.store_token_expiry(std::string("2000-01-01T00:00:00Z"));
    }
    static constexpr int64_t kNow = 1700000000000;

    velto::base::testing::LoopbackServer server;
    NetClient net{server.url(""), "1.2.3"};
    // Atomic because the handler increments it on a server thread while the test reads it on its
    // own.
    std::atomic<int> refreshes{0};
    int status = 200;
    // The expiry lies far ahead, so a token taken from this answer counts as valid in the calls
    // that follow.
    std::string answer = R"({"token":"new","expires_at":"2999-01-01T00:00:00Z"})";
};

// Both callers report `old` as the token that was refused. Whichever comes second finds `new` in
// its place, still valid, and succeeds without asking the service again. Two requests here would
// mean that the callers do not share the refresh.
TEST_F(CoreTokenRefresh, TwoRefusalsOfOneTokenMakeOneRefresh)
{
    std::vector<std::thread> callers;
    std::atomic<int> succeeded{0};
    for (int i = 0; i < 2; ++i)
        callers.emplace_back([&] {
            if (run(net.refresh_token(std::string("old"))))
                ++succeeded;
        });
    // Both threads must have ended before the counts and the token are compared.
    for (auto &t : callers)
        t.join();
    EXPECT_EQ(succeeded.load(), 2);
    EXPECT_EQ(refreshes.load(), 1);
    EXPECT_EQ(net.token(), "new");
}

TEST_F(CoreTokenRefresh, AStaleSeenTokenStillRefreshesWhenTheCurrentOneExpires)
{
    // `older` is not the current token, which alone would suggest that someone has refreshed
    // already. The current one expired in 2000, though, so a request has to be made all the same.
    EXPECT_TRUE(run(net.refresh_token(std::string("older"))));
    EXPECT_EQ(refreshes.load(), 1);
}

TEST_F(CoreTokenRefresh, ATokenWithoutExpiryLeavesTheExpiryUnknown)
{
    // The expiry of the old token must go with it. Kept, the date in 2000 would make the new token
    // look expired at once.
    answer = R"({"token":"new"})";
    ASSERT_TRUE(run(net.refresh_token(std::string("old"))));
    EXPECT_EQ(net.token(), "new");
    EXPECT_FALSE(net.token_expiry());
}

TEST_F(CoreTokenRefresh, AnswersWithoutATokenOrRefusedChangeNothing)
{
    // All three answers have status 200, so it is the body that fails: a null token, text that is
    // no JSON, and an array instead of an object.
    for (const std::string body : {R"({"token":null})", "not json", R"(["token"])"}) {
        answer = body;
        auto refreshed = run(net.refresh_token(std::string("old")));
        ASSERT_FALSE(refreshed) << body;
        EXPECT_EQ(refreshed.error().kind(), CoreError::Kind::transient);
        EXPECT_EQ(refreshed.error().message(), "refresh: no token");
        EXPECT_EQ(net.token(), "old");
        // The expiry from the setup must still be there: a failed refresh changes neither half of
        // the pair.
        EXPECT_TRUE(net.token_expiry());
    }
    status = 401;
    answer = R"({"code":"TOKEN_EXPIRED","message":"expired"})";
    auto refused = run(net.refresh_token(std::string("old")));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), CoreError::Kind::auth);
    // For this code the message is the code itself; the text `expired` from the body is not used.
    EXPECT_EQ(refused.error().message(), "TOKEN_EXPIRED");
    EXPECT_EQ(net.token(), "old");
}

} // namespace

namespace {

TEST(CoreErrorMapping, ServiceAnswersMapByCodeThenStatus)
{
    using K = CoreError::Kind;
    // A throttled PIN has its wait as the message, in whole seconds and at least 1: 0 gives 1, 120
    // stays, and 2.5 is no whole number and gives 1. A 401 or 403 without an error body counts as
    // offline, since something in between may have answered. A code that is no string is passed
    // over, so the row with 7 falls back to the status text `Not Found`, and a status without a
    // known text, such as 42, gives `error`.
    const struct
    {
        const char *name;
        uint16_t status;
        std::string body;
        K kind;
        std::string first;  // text, code (forbidden), field (invalid), message (server)
        std::string second; // message (forbidden), detail (invalid)
        std::string code;   // server
    } rows[] = {
        {"throttled PIN, short wait", 429, R"({"code":"PIN_THROTTLED","retry_after_seconds":0})",
         K::server, "1", "", "PIN_THROTTLED"},
        {"throttled PIN", 429, R"({"code":"PIN_THROTTLED","retry_after_seconds":120})", K::server,
         "120", "", "PIN_THROTTLED"},
        {"throttled PIN, fraction", 429, R"({"code":"PIN_THROTTLED","retry_after_seconds":2.5})",
         K::server, "1", "", "PIN_THROTTLED"},
        {"429 without code", 429, "", K::server, "Too Many Requests", "", "Too Many Requests"},
        {"expired token", 401, R"({"code":"TOKEN_EXPIRED","message":"expired"})", K::auth,
         "TOKEN_EXPIRED", "", ""},
        {"expired token refused", 403, R"({"code":"TOKEN_EXPIRED"})", K::forbidden, "TOKEN_EXPIRED",
         "", ""},
        {"401 without body", 401, "", K::offline,
         "captive portal or proxy returned 401 without a backend error body: Unauthorized", "", ""},
        {"403 from a proxy", 403, "<html>blocked</html>", K::offline,
         "blocked before reaching the Velto server (403 without a Velto answer)", "", ""},
        // The service's refusal without a code is a refusal, not a proxy.
        {"403 with error", 403, R"({"error":"not yours"})", K::forbidden, "api", "not yours", ""},
        // The code is not a field name.
        {"422 with code", 422, R"({"code":"BAD","message":"nope"})", K::server,
         R"({"code":"BAD","message":"nope"})", "", "BAD"},
        {"422 with detail", 422, R"({"detail":"too long"})", K::invalid, "", "too long", ""},
        {"400 without body", 400, "", K::invalid, "", "Bad Request", ""},
        {"roster rule", 409, R"({"code":"SWAP_STALE","message":"stale"})", K::server, "stale", "",
         "SWAP_STALE"},
        {"place rule keeps the body", 409, R"({"code":"OUTSIDE_FENCE","d":1})", K::server,
         R"({"code":"OUTSIDE_FENCE","d":1})", "", "OUTSIDE_FENCE"},
        {"payment method", 409, R"({"code":"PAYMENT_METHOD_UNAVAILABLE"})", K::invalid,
         "payment_method", "payment method not available here", ""},
        // A failing service is transient whatever its code says; the code stays for the log.
        {"suspended while failing", 503, R"({"code":"ORG_SUSPENDED","message":"down"})",
         K::transient, "ORG_SUSPENDED: down", "", ""},
        {"expired while failing", 500, R"({"code":"TOKEN_EXPIRED"})", K::transient,
         "TOKEN_EXPIRED: Internal Server Error", "", ""},
        {"payment method while failing", 503, R"({"code":"PAYMENT_METHOD_UNAVAILABLE"})",
         K::transient, "PAYMENT_METHOD_UNAVAILABLE: Service Unavailable", "", ""},
        {"roster rule while failing", 502, R"({"code":"SWAP_STALE","message":"stale"})",
         K::transient, "SWAP_STALE: stale", "", ""},
        {"numeric code", 404, R"({"code":7,"message":"gone"})", K::server, "gone", "", "Not Found"},
        {"unavailable", 503, "", K::transient, "Service Unavailable", "", ""},
        {"odd status", 42, "", K::server, "error", "", "error"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The mapping takes raw bytes, so the text is copied over as it is; an empty text stands
        // for an answer without a body.
        const CoreError e = net_error_from_response(
            row.status, std::vector<uint8_t>(row.body.begin(), row.body.end()));
        EXPECT_EQ(e.kind(), row.kind);
        // What each slot of the row means follows the kind, as the accessors read it.
        if (row.kind == K::forbidden) {
            EXPECT_EQ(e.error_code(), row.first);
            EXPECT_EQ(e.message(), row.second);
        } else if (row.kind == K::invalid) {
            EXPECT_EQ(e.field(), row.first);
            EXPECT_EQ(e.message(), row.second);
        } else {
            // Auth, offline, transient and server errors are compared by their message.
            EXPECT_EQ(e.message(), row.first);
        }
        // The code column is filled for server errors alone, so it is not compared for other
        // kinds.
        if (row.kind == K::server) {
            EXPECT_EQ(e.error_code(), row.code);
        }
    }
}

} // namespace
