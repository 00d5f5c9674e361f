// What a hostile path, header, answer or stream can make the service client do, and what the
// store leaves on disk.
#include "core/facade/core_open.h"
#include "core/facade/logout.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>

#include <SQLiteCpp/Database.h>

#include "base/testing/loopback_server.h"
#include "core/testing/run_task.h"

using namespace velto::core;
using velto::base::testing::Gate;
using velto::base::testing::LoopbackServer;
using velto::core::testing::run;

namespace {

std::unique_ptr<Core> core_at(const std::string &base_url,
                              const std::string &client_version = "0.7.0")
{
    auto store = ledger::open_store("");
    EXPECT_TRUE(store);
    return std::make_unique<Core>(*store, CoreConfig{base_url, "prod", "", "en", client_version});
}

// Counts what reached a server and whether it carried a token or an injected header.
struct Seen
{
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
    const struct
    {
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
        auto answer = run(api_raw_request(*core, RawRequest{"GET", row.path, {}, {}, {}}));
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().kind, ApiFailureKind::validation);
        EXPECT_EQ(answer.error().detail.value_or("").rfind("path: ", 0), 0u)
            << *answer.error().detail;
    }
    EXPECT_EQ(at_other.requests.load(), 0);
    EXPECT_EQ(at_own.requests.load(), 0);

    // A doubled slash stays a path on the service's own host.
    auto own_answer
        = run(api_raw_request(*core, RawRequest{"GET", "//" + other_authority + "/x", {}, {}, {}}));
    ASSERT_TRUE(own_answer);
    EXPECT_EQ(at_own.with_token.load(), 1);
    EXPECT_EQ(at_other.requests.load(), 0);
}

TEST(NetUrls, BasePathQueryAndPathQueryAreKept)
{
    NetClient net("http://127.0.0.1:8080/api/v1/", "0.7.0");
    // Form encoding: a space as "+", every byte outside letters, digits and "*-._" escaped.
    EXPECT_EQ(net.url_of("/orders", {{"a b", "x&y~"}, {"a b", "é"}}).value(),
              "http://127.0.0.1:8080/api/v1/orders?a+b=x%26y%7E&a+b=%C3%A9");
    EXPECT_EQ(net.url_of("/o?k=1", {{"a", "2"}}).value(), "http://127.0.0.1:8080/api/v1/o?k=1&a=2");
    NetClient doubled("http://127.0.0.1:8080/api//", "0.7.0");
    EXPECT_EQ(doubled.url_of("/me", {}).value(), "http://127.0.0.1:8080/api/me");
    for (const char *path : {"", "me"}) {
        auto refused = net.url_of(path, {});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message(), std::string("must start with '/': ") + path);
    }
}

TEST(NetHeaders, LineBreaksInEveryHeaderSourceAreRefusedBeforeSending)
{
    LoopbackServer server;
    Seen seen;
    count_everything(server, seen);
    const struct
    {
        const char *name;
        std::string client_version;
        std::vector<TextPair> headers;
        std::optional<ActiveScope> scope;
        std::optional<ApiFailureKind> refused; // none: sent without the bad header
    } rows[] = {
        {"app header",
         "0.7.0",
         {{"X-Note", "a\r\nX-Evil: 1"}},
         std::nullopt,
         ApiFailureKind::validation},
        // A scope id that makes a bad header fails at the send, as a transport failure.
        {"scope organisation",
         "0.7.0",
         {},
         ActiveScope{std::string("o1\r\nX-Evil: 1"), std::nullopt},
         ApiFailureKind::transient},
        {"scope branch",
         "0.7.0",
         {},
         ActiveScope{std::nullopt, std::string("b1\nX-Evil: 1")},
         ApiFailureKind::transient},
        // The client header with a line break is left out of the defaults.
        {"app version", "1.0\r\nX-Evil: 1", {}, std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto core = core_at(server.url(""), row.client_version);
        if (row.scope)
            core->set_active_scope(*row.scope);
        auto answer = run(api_raw_request(*core, RawRequest{"GET", "/x", {}, row.headers, {}}));
        if (row.refused) {
            ASSERT_FALSE(answer);
            EXPECT_EQ(answer.error().kind, *row.refused);
        } else {
            EXPECT_TRUE(answer);
        }
    }
    EXPECT_EQ(seen.requests.load(), 1);
    EXPECT_EQ(seen.injected.load(), 0);
}

class NetLimitsTest : public ::testing::Test
{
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

    Gate gate; // before the server, so a handler waiting on it is released first
    LoopbackServer server;
};

TEST_F(NetLimitsTest, AnswersPastTheCapAreRefusedWithAClearError)
{
    server.server().Get("/sized", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(std::string(5000, 'x'), "application/json");
    });
    server.server().Get("/chunked", [](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("application/json",
                                         [](size_t offset, httplib::DataSink &sink) {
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
        EXPECT_EQ(answer.error().kind(), CoreError::Kind::transient);
        EXPECT_NE(answer.error().message().find("larger than 1000 bytes"), std::string::npos)
            << answer.error().message();
    }
    auto fits = run(net.send(RawRequest{"GET", "/fits", {}, {}, {}}));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->body.size(), 1000u);
}

TEST_F(NetLimitsTest, AStreamThatFallsSilentEndsOffline)
{
    server.server().Get("/realtime", [this](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("text/event-stream",
                                         [this](size_t offset, httplib::DataSink &sink) {
                                             if (offset == 0) {
                                                 const std::string hello = "data: hello\n\n";
                                                 return sink.write(hello.data(), hello.size());
                                             }
                                             gate.wait();
                                             return false;
                                         });
    });
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    Core core(*store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"},
              NetOptions{{}, {}, {}, {}, small(), {}, {}});
    std::vector<std::string> events;
    StreamHandlers handlers{[] { return true; },
                            [&events](const StreamEvent &e) {
                                events.push_back(e.data);
                                return true;
                            }};
    auto failure
        = run(api_stream_relay(core, RawRequest{"GET", "/realtime", {}, {}, {}}, handlers, {}));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, ApiFailureKind::offline);
    EXPECT_EQ(failure->message, "Network error — please check your connection.");
    EXPECT_EQ(events, std::vector<std::string>{"hello"});
}

TEST_F(NetLimitsTest, OneOversizedEventEndsTheStream)
{
    const struct
    {
        const char *name;
        std::string body;
    } rows[] = {
        {"a line without its newline", "data: " + std::string(400, 'x')},
        {"many data lines of one event",
         [] {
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
        EXPECT_NE(fed.error().message().find("larger than 200 bytes"), std::string::npos);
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

TEST(StoreFiles, TheDatabaseAndItsSideFilesAreOwnerOnlyAndHoldNoSecret)
{
    // Without a session bus the key lives in the key file.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const auto dir
        = std::filesystem::temp_directory_path() / ("velto-store-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto db = dir / "velto_dashboard.db";
    auto core
        = facade::open_core(CoreConfig{"http://127.0.0.1:9", "prod", db.string(), "en", "0.7.0"});
    ASSERT_TRUE(core);
    SessionState state;
    state.snapshot.user_id = "u1";
    state.token = "tok-5f1e-secret-token";
    (*core)->apply_login(state);
    for (const char *suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        struct stat info
        {
        };
        ASSERT_EQ(::stat((db.string() + suffix).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // Sealed at rest: the token is in no file even while signed in, yet the session restores.
    (*core)->save_staff_device("staff-cred-77aa");
    for (const char *suffix : {"", "-wal"}) {
        EXPECT_EQ(file_text(db.string() + suffix).find("tok-5f1e-secret-token"), std::string::npos)
            << suffix;
        EXPECT_EQ(file_text(db.string() + suffix).find("staff-cred-77aa"), std::string::npos)
            << suffix;
    }
    auto again
        = facade::open_core(CoreConfig{"http://127.0.0.1:9", "prod", db.string(), "en", "0.7.0"});
    ASSERT_TRUE(again);
    ASSERT_TRUE((*again)->restore_session_cached());
    EXPECT_EQ((*again)->net().token(), "tok-5f1e-secret-token");
    EXPECT_EQ((*again)->net().staff_device(), "staff-cred-77aa");
    struct stat key_info
    {
    };
    ASSERT_EQ(::stat((db.string() + ".key").c_str(), &key_info), 0);
    EXPECT_EQ(key_info.st_mode & 0777, 0600u);
    again->reset();

    ASSERT_TRUE(facade::logout(**core, false));
    EXPECT_EQ(file_text(db.string() + "-wal").find("tok-5f1e-secret-token"), std::string::npos);
    EXPECT_EQ(file_text(db).find("tok-5f1e-secret-token"), std::string::npos);
    core->reset();
    std::filesystem::remove_all(dir);
}

// Sign-out answered ok while another connection's snapshot kept the sealed token in the log,
// and the key file beside the store still opened it.
TEST(StoreFiles, SignOutLeavesNoSealedTokenThatOpensEvenWhileAnotherConnectionReads)
{
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const auto dir
        = std::filesystem::temp_directory_path() / ("velto-signout-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto db = (dir / "velto_dashboard.db").string();
    auto core = facade::open_core(CoreConfig{"http://127.0.0.1:9", "prod", db, "en", "0.7.0"});
    ASSERT_TRUE(core);
    auto sign_in_and_read_sealed = [&] {
        SessionState state;
        state.snapshot.user_id = "u1";
        state.token = "tok-" + std::to_string(std::rand());
        (*core)->apply_login(state);
        auto sealed = (*core)->store().blob_get("session:blob");
        return sealed && *sealed ? std::string((*sealed)->begin(), (*sealed)->end())
                                 : std::string();
    };
    const std::string sealed = sign_in_and_read_sealed();
    ASSERT_FALSE(sealed.empty());
    const std::string key_before = file_text(db + ".key");
    {
        // A reader whose snapshot holds the token lets go while the sign-out waits.
        SQLite::Database reader(db, SQLite::OPEN_READONLY);
        reader.exec("BEGIN");
        EXPECT_EQ(reader.execAndGet("SELECT COUNT(*) FROM blob WHERE k='session:blob'").getInt(),
                  1);
        std::thread release([&reader] {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            reader.exec("COMMIT");
        });
        auto out = facade::logout(**core, false);
        release.join();
        ASSERT_TRUE(out) << out.error().display();
    }
    for (const char *suffix : {"", "-wal"})
        EXPECT_EQ(file_text(db + suffix).find(sealed), std::string::npos) << suffix;
    EXPECT_NE(file_text(db + ".key"), key_before);

    // A reader that never lets go: the sign-out says so, and the key is replaced all the same.
    const std::string held = sign_in_and_read_sealed();
    ASSERT_FALSE(held.empty());
    SQLite::Database reader(db, SQLite::OPEN_READONLY);
    reader.exec("BEGIN");
    EXPECT_EQ(reader.execAndGet("SELECT COUNT(*) FROM blob WHERE k='session:blob'").getInt(), 1);
    EXPECT_FALSE(facade::logout(**core, false));
    SecretBox beside(std::make_unique<KeyFileSource>(db + ".key"));
    EXPECT_FALSE(beside.open("session:blob", std::vector<uint8_t>(held.begin(), held.end())));
    reader.exec("COMMIT");
    core->reset();
    std::filesystem::remove_all(dir);
}

TEST(StoreKey, DesktopSourceFallsBackToTheKeyFileAndKeepsAnExistingOne)
{
    const auto dir
        = std::filesystem::temp_directory_path() / ("velto-key-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string db = (dir / "store.db").string();
    struct Row
    {
        const char *name;
        const char *bus; // the session bus address, or none
    };
    // A bus nobody listens on must not lose the key nor hold the caller.
    const Row rows[] = {{"no session bus", nullptr},
                        {"a bus that does not answer", "unix:path=/nonexistent/bus"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(db + ".key");
        if (row.bus)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", row.bus, 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        DesktopKeySource source(db);
        const auto key = source.key();
        ASSERT_TRUE(key);
        EXPECT_EQ(key->size(), 32u);
        struct stat info
        {
        };
        ASSERT_EQ(::stat((db + ".key").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Another source over the same database finds the same key, whatever the bus does.
        EXPECT_EQ(DesktopKeySource(db).key(), key);
    }
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    SecretBox sealing(std::make_unique<DesktopKeySource>(db));
    const auto sealed = sealing.seal("session:blob", "token-1");
    ASSERT_TRUE(sealed);
    SecretBox reopening(std::make_unique<DesktopKeySource>(db));
    EXPECT_EQ(reopening.open("session:blob", *sealed), "token-1");
    // Bound to its key: moved to another entry it does not open.
    EXPECT_FALSE(reopening.open("staff:device", *sealed));
    std::filesystem::remove_all(dir);
}

// A key source that notes the thread of each request for the key.
class CountingKeySource final : public SecretKeySource
{
public:
    CountingKeySource(bool gives, std::vector<std::thread::id> *asked)
        : gives_(gives)
        , asked_(asked)
    {}
    std::optional<std::vector<uint8_t>> key() override
    {
        asked_->push_back(std::this_thread::get_id());
        if (!gives_)
            return std::nullopt;
        return std::vector<uint8_t>(32, 0x5a);
    }
    std::optional<std::vector<uint8_t>> rotate() override { return key(); }

private:
    bool gives_;
    std::vector<std::thread::id> *asked_;
};

velto::base::Task<void> sign_in_on_worker(std::shared_ptr<Core> core, std::thread::id *worker)
{
    *worker = std::this_thread::get_id();
    SessionState state;
    state.snapshot.user_id = "u1";
    state.token = "tok-worker";
    core->apply_login(std::move(state));
    co_return;
}

// The first seal after sign-in asked the key store (a keyring lookup of up to 3 s) on the
// runtime worker that ran the sign-in; and a key store that failed at open was asked again there
// at every seal.
TEST(StoreKey, TheKeyIsAskedOnceAtCoreOpenAndNeverByASealOnAWorker)
{
    struct Row
    {
        const char *name;
        bool gives;
    };
    const Row rows[] = {{"the key store gives a key", true},
                        {"the key store has none: nothing is sealed, nothing asked again", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto dir = std::filesystem::temp_directory_path()
                         / ("velto-key-once-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::vector<std::thread::id> asked;
        auto core = facade::open_core(
            CoreConfig{"http://127.0.0.1:9", "prod", (dir / "v.db").string(), "en", "0.7.0"},
            std::nullopt, std::make_unique<CountingKeySource>(row.gives, &asked));
        ASSERT_TRUE(core);
        // Asked at open, on the opening thread: the key, and its replacement while nothing
        // sealed is stored.
        ASSERT_FALSE(asked.empty());
        for (const auto &thread : asked)
            EXPECT_EQ(thread, std::this_thread::get_id());
        const std::size_t at_open = asked.size();

        std::thread::id worker;
        velto::core::testing::run(sign_in_on_worker(*core, &worker));
        EXPECT_NE(worker, std::this_thread::get_id());
        EXPECT_EQ(asked.size(), at_open);
        const auto sealed = (*core)->store().blob_get("session:blob");
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed->has_value(), row.gives);
        core->reset();
        std::filesystem::remove_all(dir);
    }
}

} // namespace
