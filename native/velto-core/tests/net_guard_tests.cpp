// What a hostile path, header, answer or stream can make the service client do, and what the
// store leaves on disk.
#include "velto-core/core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "base/testing/loopback_server.h"
#include "run_task.h"

using namespace velto::native;
using velto::base::testing::Gate;
using velto::base::testing::LoopbackServer;
using velto::native::testing::run;

namespace {

std::unique_ptr<Core> core_at(const std::string &base_url, const std::string &client_version = "0.7.0")
{
    auto store = Store::open("");
    EXPECT_TRUE(store);
    return std::make_unique<Core>(*store, CoreConfig{base_url, "prod", "", "en", client_version});
}

// Counts what reached a server and whether it carried a token or an injected header.
struct Seen {
    std::atomic<int> requests{0};
    std::atomic<int> with_token{0};
    std::atomic<int> injected{0};
    void note(const httplib::Request &req)
    {
        ++requests;
        if (req.has_header("Authorization"))
            ++with_token;
        if (req.has_header("X-Evil"))
            ++injected;
    }
};

void count_everything(LoopbackServer &server, Seen &seen)
{
    auto note = [&seen](const httplib::Request &req, httplib::Response &res) {
        seen.note(req);
        res.set_content("{}", "application/json");
    };
    server.server().Get(R"(.*)", note);
}

TEST(NetUrls, ThePathCannotTakeTheTokenToAnotherHost)
{
    LoopbackServer own, other;
    Seen at_own, at_other;
    count_everything(own, at_own);
    count_everything(other, at_other);
    auto core = core_at(own.url(""));
    core->net().replace_token(std::string("secret"));
    const std::string other_authority = other.url("").substr(std::string("http://").size());
    const struct {
        const char *name;
        std::string path;
    } refused[] = {
        // Appended as text this became http://127.0.0.1:OWN@127.0.0.1:OTHER/x.
        {"userinfo", "@" + other_authority + "/x"},
        {"no leading slash", "x"},
        {"whole URL", other.url("/x")},
        {"line break", "/x\r\nX-Evil: 1"},
        {"fragment", "/x#y"},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.name);
        auto answer = run(core->api_raw_execute(RawRequest{"GET", row.path, {}, {}, {}}));
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().kind, CoreError::Kind::invalid);
        EXPECT_EQ(answer.error().first, "path");
    }
    EXPECT_EQ(at_other.requests.load(), 0);
    EXPECT_EQ(at_own.requests.load(), 0);

    // A doubled slash stays a path on the service's own host.
    auto own_answer = run(core->api_raw_execute(RawRequest{"GET", "//" + other_authority + "/x", {}, {}, {}}));
    ASSERT_TRUE(own_answer);
    EXPECT_EQ(at_own.with_token.load(), 1);
    EXPECT_EQ(at_other.requests.load(), 0);
}

TEST(NetUrls, BasePathQueryAndPathQueryAreKept)
{
    NetClient net("http://127.0.0.1:8080/api/v1/", "0.7.0");
    EXPECT_EQ(net.url_of("/orders", {{"a b", "x&y"}, {"a b", "é"}}).value(),
              "http://127.0.0.1:8080/api/v1/orders?a%20b=x%26y&a%20b=%c3%a9");
    EXPECT_EQ(net.url_of("/o?k=1", {{"a", "2"}}).value(), "http://127.0.0.1:8080/api/v1/o?k=1&a=2");
    EXPECT_EQ(net.url_of("", {}).value(), "http://127.0.0.1:8080/api/v1/");
}

TEST(NetHeaders, LineBreaksInEveryHeaderSourceAreRefusedBeforeSending)
{
    LoopbackServer server;
    Seen seen;
    count_everything(server, seen);
    const struct {
        const char *name;
        std::string client_version;
        std::vector<TextPair> headers;
        std::optional<ActiveScope> scope;
    } rows[] = {
        {"app header", "0.7.0", {{"X-Note", "a\r\nX-Evil: 1"}}, std::nullopt},
        {"scope organisation", "0.7.0", {}, ActiveScope{std::string("o1\r\nX-Evil: 1"), std::nullopt}},
        {"scope branch", "0.7.0", {}, ActiveScope{std::nullopt, std::string("b1\nX-Evil: 1")}},
        {"app version", "1.0\r\nX-Evil: 1", {}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto core = core_at(server.url(""), row.client_version);
        if (row.scope)
            core->set_active_scope(*row.scope);
        auto answer = run(core->api_raw_execute(RawRequest{"GET", "/x", {}, row.headers, {}}));
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().kind, CoreError::Kind::invalid);
    }
    EXPECT_EQ(seen.requests.load(), 0);
    EXPECT_EQ(seen.injected.load(), 0);
}

class NetLimitsTest : public ::testing::Test {
protected:
    NetLimits small()
    {
        NetLimits limits;
        limits.max_answer_bytes = 1000;
        limits.max_event_bytes = 200;
        limits.stream_idle_timeout = std::chrono::milliseconds(300);
        return limits;
    }
    ~NetLimitsTest() override { gate.open(); }

    Gate gate;  // before the server, so a handler waiting on it is released first
    LoopbackServer server;
};

TEST_F(NetLimitsTest, AnswersPastTheCapAreRefusedWithAClearError)
{
    server.server().Get("/sized", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(std::string(5000, 'x'), "application/json");
    });
    server.server().Get("/chunked", [](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink &sink) {
            if (offset >= 5000) {
                sink.done();
                return true;
            }
            const std::string piece(500, 'y');
            return sink.write(piece.data(), piece.size());
        });
    });
    server.server().Get("/fits", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(std::string(1000, 'z'), "application/json");
    });
    NetClient net(server.url(""), "0.7.0", small());
    for (const char *path : {"/sized", "/chunked"}) {
        SCOPED_TRACE(path);
        auto answer = run(net.send(RawRequest{"GET", path, {}, {}, {}}));
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().kind, CoreError::Kind::transient);
        EXPECT_NE(answer.error().first.find("larger than 1000 bytes"), std::string::npos) << answer.error().first;
    }
    auto fits = run(net.send(RawRequest{"GET", "/fits", {}, {}, {}}));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->body.size(), 1000u);
}

TEST_F(NetLimitsTest, AStreamThatFallsSilentEndsOffline)
{
    server.server().Get("/realtime", [this](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("text/event-stream", [this](size_t offset, httplib::DataSink &sink) {
            if (offset == 0) {
                const std::string hello = "data: hello\n\n";
                return sink.write(hello.data(), hello.size());
            }
            gate.wait();
            return false;
        });
    });
    NetClient net(server.url(""), "0.7.0", small());
    std::vector<std::string> events;
    StreamHandlers handlers{[] { return true; },
                            [&events](const StreamEvent &e) {
                                events.push_back(e.data);
                                return true;
                            }};
    auto ended = run(net.stream(RawRequest{"GET", "/realtime", {}, {}, {}}, handlers, {}));
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error().kind, CoreError::Kind::offline);
    EXPECT_EQ(events, std::vector<std::string>{"hello"});
}

TEST_F(NetLimitsTest, OneOversizedEventEndsTheStream)
{
    const struct {
        const char *name;
        std::string body;
    } rows[] = {
        {"a line without its newline", "data: " + std::string(400, 'x')},
        {"many data lines of one event", [] {
             std::string lines;
             for (int i = 0; i < 20; ++i)
                 lines += "data: " + std::string(20, 'x') + "\n";
             return lines;
         }()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EventStreamParser parser(200);
        int emitted = 0;
        auto fed = parser.feed("data: small\n\n" + row.body, [&emitted](const StreamEvent &) {
            ++emitted;
            return true;
        });
        ASSERT_FALSE(fed);
        EXPECT_NE(fed.error().first.find("larger than 200 bytes"), std::string::npos);
        EXPECT_EQ(emitted, 1);
    }
    // Events within the cap, fed in pieces cut anywhere, come out whole.
    EventStreamParser parser(200);
    std::vector<std::string> data;
    const std::string stream = "event: a\r\ndata: 1\r\n\r\n: note\n\ndata: 2\ndata: 3\n\n";
    for (const char c : stream) {
        ASSERT_TRUE(parser.feed(std::string_view(&c, 1), [&data](const StreamEvent &e) {
            data.push_back(e.event + "=" + e.data);
            return true;
        }));
    }
    EXPECT_EQ(data, (std::vector<std::string>{"a=1", "message=2\n3"}));
}

std::string file_text(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StoreFiles, TheDatabaseAndItsSideFilesAreOwnerOnlyAndSignOutLeavesNoToken)
{
    const auto dir = std::filesystem::temp_directory_path() / ("velto-store-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto db = dir / "velto_dashboard.db";
    auto core = Core::open(CoreConfig{"http://127.0.0.1:9", "prod", db.string(), "en", "0.7.0"});
    ASSERT_TRUE(core);
    SessionState state;
    state.snapshot.user_id = "u1";
    state.token = "tok-5f1e-secret-token";
    (*core)->apply_login(state);
    for (const char *suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        struct stat info {};
        ASSERT_EQ(::stat((db.string() + suffix).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    ASSERT_NE(file_text(db.string() + "-wal").find("tok-5f1e-secret-token"), std::string::npos);

    ASSERT_TRUE((*core)->logout(false));
    EXPECT_EQ(file_text(db.string() + "-wal").find("tok-5f1e-secret-token"), std::string::npos);
    EXPECT_EQ(file_text(db).find("tok-5f1e-secret-token"), std::string::npos);
    core->reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
