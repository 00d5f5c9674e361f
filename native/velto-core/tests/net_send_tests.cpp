#include "velto-core/net/net_client.h"

#include <gtest/gtest.h>

#include <mutex>

#include "base/testing/loopback_server.h"

using namespace velto::native;

namespace {

class CoreOwnRequests : public ::testing::Test {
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
            if (!sync_seq.empty())
                res.set_header("X-Velto-Sync-Seq", sync_seq);
            res.status = replay_status;
            res.set_content(R"({"applied":1})", "application/json");
        });
    }
    void note(const httplib::Request &req)
    {
        std::lock_guard g(mutex);
        seen_auth.push_back(req.has_header("Authorization") ? req.get_header_value("Authorization") : "<none>");
        seen_type.push_back(req.get_header_value("Content-Type"));
        seen_body.push_back(req.body);
    }
    static std::string text(const std::vector<uint8_t> &bytes) { return {bytes.begin(), bytes.end()}; }

    velto::base::testing::LoopbackServer server;
    NetClient net{server.url(""), "1.2.3"};
    std::mutex mutex;
    std::vector<std::string> seen_auth, seen_type, seen_body;
    std::string sync_seq;
    int replay_status = 200;
};

TEST_F(CoreOwnRequests, AuthorizedSendCarriesTheTokenAndTheJsonBody)
{
    net.replace_token(std::string("tok"));
    auto body = net.send_authorized("POST", "/things", boost::json::value{{"a", 1}});
    ASSERT_TRUE(body);
    EXPECT_EQ(text(*body), R"({"ok":true})");
    net.replace_token(std::nullopt);
    auto root = net.send_authorized("GET", "", std::nullopt);
    ASSERT_TRUE(root);
    EXPECT_EQ(text(*root), "root");
    EXPECT_EQ(seen_auth, (std::vector<std::string>{"Bearer tok", "<none>"}));
    EXPECT_EQ(seen_type.at(0), "application/json");
    EXPECT_EQ(seen_body.at(0), R"({"a":1})");
}

TEST_F(CoreOwnRequests, ErrorStatusKeepsStatusBodyAndMappedError)
{
    auto failed = net.send_authorized("DELETE", "/gone", std::nullopt);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().status, 403);
    EXPECT_EQ(text(failed.error().body), R"({"code":"PIN_WRONG_BRANCH","message":"no"})");
    EXPECT_EQ(failed.error().error.kind, CoreError::Kind::forbidden);
    EXPECT_EQ(failed.error().error.first, "PIN_WRONG_BRANCH");

    NetClient nowhere{"http://127.0.0.1:9", "1.2.3"};
    auto offline = nowhere.send_authorized("GET", "/x", std::nullopt);
    ASSERT_FALSE(offline);
    EXPECT_FALSE(offline.error().status);
    EXPECT_EQ(offline.error().error.kind, CoreError::Kind::offline);
}

TEST_F(CoreOwnRequests, ReplayReadsTheSyncSequenceOnlyOnSuccess)
{
    sync_seq = " 42 ";
    auto replay = net.send_replay("/sync/replay", boost::json::array{});
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->sync_seq, 42);
    EXPECT_EQ(text(replay->body), R"({"applied":1})");
    EXPECT_EQ(seen_body.at(0), "[]");

    sync_seq.clear();
    replay = net.send_replay("/sync/replay", boost::json::object{});
    ASSERT_TRUE(replay);
    EXPECT_FALSE(replay->sync_seq);

    sync_seq = "9";
    replay_status = 500;
    auto failed = net.send_replay("/sync/replay", boost::json::object{});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().status, 500);
}

TEST(CoreSyncSeq, HeaderValues)
{
    const std::pair<std::string_view, std::optional<int64_t>> cases[] = {
        {"42", 42}, {" 42 ", 42}, {"\t42", 42}, {"+7", 7}, {"0", std::nullopt}, {"-5", std::nullopt},
        {"4x", std::nullopt}, {"9223372036854775808", std::nullopt}, {"9223372036854775807", INT64_MAX},
        {"", std::nullopt}, {"  ", std::nullopt}, {"+", std::nullopt}, {"++1", std::nullopt},
        {"+-1", std::nullopt}, {"4 2", std::nullopt}, {"42\x7f", std::nullopt}, {"\xd9\xa4", std::nullopt},
    };
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(sync_seq_from_header(value), expected) << "'" << value << "'";
}

TEST(CorePairValue, FirstExactMatch)
{
    const std::vector<TextPair> pairs{{"a", "1"}, {"A", "2"}, {"a", "3"}};
    EXPECT_EQ(pair_value(pairs, "a"), "1");
    EXPECT_EQ(pair_value(pairs, "A"), "2");
    EXPECT_EQ(pair_value(pairs, "b"), std::nullopt);
    EXPECT_EQ(pair_value({}, "a"), std::nullopt);
}

}  // namespace
