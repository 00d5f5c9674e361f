#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/async_runtime.h"
#include "base/async_sync.h"
#include "base/http_client.h"
#include "base/testing/loopback_server.h"

namespace velto::base {
namespace {

using namespace std::chrono_literals;
using testing::Gate;
using testing::LoopbackServer;
using testing::RawServer;

// Each case runs with the client's own thread and with the runtime's executor.
class HttpClientTest : public ::testing::TestWithParam<bool>
{
protected:
    HttpClientOptions mode(HttpClientOptions options)
    {
        if (GetParam())
            options.executor = runtime_.executor();
        return options;
    }

    HttpClientTest()
    {
        auto &s = server_.server();
        s.Get("/ok", [](const httplib::Request &, httplib::Response &res) {
            res.set_header("X-Multi", "first");
            res.set_header("X-Multi", "second");
            res.set_content("hello", "text/plain");
        });
        s.Get("/big", [](const httplib::Request &, httplib::Response &res) {
            std::string text;
            for (int i = 0; i < 2000; ++i)
                text += "line " + std::to_string(i) + "\n";
            res.set_content(text, "text/plain");
        });
        s.Get("/echo", [](const httplib::Request &req, httplib::Response &res) {
            std::string out;
            for (const auto &[name, value] : req.headers)
                out += name + "=" + value + "\n";
            res.set_content(out, "text/plain");
        });
        s.Post("/echo-body", [](const httplib::Request &req, httplib::Response &res) {
            std::string out = req.get_header_value("Content-Type") + "|" + req.body;
            for (const auto &[name, file] : req.files)
                out += "|" + name + ":" + file.filename + ":" + file.content_type + ":"
                       + file.content;
            res.set_content(out, "text/plain");
        });
        const auto record = [this](const httplib::Request &req, httplib::Response &res) {
            SeenRequest got{req.method,
                            req.get_header_value("Content-Type"),
                            req.get_header_value("Content-Length"),
                            req.get_header_value("Transfer-Encoding"),
                            req.body,
                            "",
                            ""};
            for (const auto &[name, file] : req.files)
                got.files += name + ":" + file.filename + ":" + file.content_type + ":"
                             + file.content + "|";
            for (const auto &[name, value] : req.headers) {
                std::string lower = name;
                for (char &c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (lower.starts_with("x-"))
                    got.marks += lower + "=" + value + ";";
            }
            {
                std::lock_guard lock(seen_mutex_);
                seen_.push_back(std::move(got));
            }
            res.set_content("seen", "text/plain");
        };
        // A HEAD is routed to the GET handler.
        s.Get("/seen", record);
        s.Post("/seen", record);
        s.Put("/seen", record);
        s.Delete("/seen", record);
        s.Get("/teapot", [](const httplib::Request &, httplib::Response &res) {
            res.status = 418;
            res.set_content("short and stout", "text/plain");
        });
        s.Get("/redirect",
              [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/ok"); });
        s.Get("/slow", [](const httplib::Request &, httplib::Response &res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.set_content("slow", "text/plain");
        });
        s.Get("/stall", [this](const httplib::Request &, httplib::Response &res) {
            stall_.wait();
            res.set_content("late", "text/plain");
        });
        s.Get("/events", [this](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider(
                "text/event-stream", [this](std::size_t, httplib::DataSink &sink) {
                    // Pieces cut inside a field and inside the blank line; each waits for the
                    // client to have read the one before.
                    const char *pieces[] = {"da", "ta: a\n", "\ndata: b\n\n"};
                    for (std::size_t i = 0; i < 3; ++i) {
                        if (i > 0)
                            piece_gates_[i - 1].wait();
                        sink.write(pieces[i], std::strlen(pieces[i]));
                    }
                    sink.done();
                    return true;
                });
        });
        s.Get("/events-stall", [this](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider("text/event-stream",
                                             [this](std::size_t, httplib::DataSink &sink) {
                                                 sink.write("data: 1\n\n", 9);
                                                 stall_.wait();
                                                 sink.done();
                                                 return true;
                                             });
        });
        s.Get("/firehose", [this](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [this](std::size_t offset, httplib::DataSink &sink) {
                    if (offset >= kFirehoseBytes) {
                        sink.done();
                        return true;
                    }
                    std::string piece(64 * 1024, '\0');
                    for (std::size_t i = 0; i < piece.size(); ++i)
                        piece[i] = static_cast<char>((offset + i) % 251);
                    if (!sink.write(piece.data(), piece.size()))
                        return false;
                    firehose_written_ += piece.size();
                    return true;
                });
        });
        s.Get("/drop", [](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [](std::size_t offset, httplib::DataSink &sink) {
                    if (offset > 0)
                        return false; // the connection is dropped mid-body
                    sink.write("part", 4);
                    return true;
                });
        });
    }

    ~HttpClientTest() override
    {
        stall_.open();
        for (auto &gate : piece_gates_)
            gate.open();
    }

    HttpRequest get(const std::string &path)
    {
        return HttpRequest{"GET", server_.url(path), {}, {}, {}};
    }

    // What the "/seen" route received of one request: "x-" headers as "name=value;" and form
    // parts as "field:filename:type:content|", both by name.
    struct SeenRequest
    {
        std::string method;
        std::string content_type;
        std::string content_length;
        std::string transfer_encoding;
        std::string body;
        std::string files;
        std::string marks;
    };
    std::vector<SeenRequest> seen()
    {
        std::lock_guard lock(seen_mutex_);
        return seen_;
    }

    static constexpr std::size_t kFirehoseBytes = 64u << 20;
    std::atomic<std::size_t> firehose_written_{0};
    std::mutex seen_mutex_;
    std::vector<SeenRequest> seen_; // guarded by seen_mutex_
    Gate stall_;
    Gate piece_gates_[2];
    LoopbackServer server_;
    Runtime runtime_{2};
};

TEST_P(HttpClientTest, WholeAnswerKeepsStatusAndHeaderOrder)
{
    CurlHttpClient client(mode({}));
    auto answer = runtime_.block_on(client.send(get("/ok")));
    ASSERT_TRUE(answer) << answer.error().text();
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "hello");
    std::vector<std::string> multi;
    for (const auto &[name, value] : answer->headers)
        if (name == "x-multi")
            multi.push_back(value);
    EXPECT_EQ(multi, (std::vector<std::string>{"first", "second"}));

    // Compressed answers arrive decoded.
    auto big = runtime_.block_on(client.send(get("/big")));
    ASSERT_TRUE(big);
    bool compressed = false;
    for (const auto &[name, value] : big->headers)
        compressed = compressed || (name == "content-encoding" && value != "identity");
    EXPECT_TRUE(compressed);
    EXPECT_EQ(big->body.substr(0, 14), "line 0\nline 1\n");
    EXPECT_EQ(big->body.size(), 18890u);

    auto teapot = runtime_.block_on(client.send(get("/teapot")));
    ASSERT_TRUE(teapot);
    EXPECT_EQ(teapot->status, 418);
    EXPECT_EQ(teapot->body, "short and stout");

    // Redirects are answered, never followed.
    auto redirect = runtime_.block_on(client.send(get("/redirect")));
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->status, 302);
}

// On the runtime's executor an answer's task goes on on the worker that read the answer, and
// that worker waits for the next one: a request loop stays on one worker instead of waking the
// other for every answer.
TEST_P(HttpClientTest, AnswersContinueOnTheWorkerThatReadThem)
{
    if (!GetParam())
        GTEST_SKIP() << "the client's own thread hands every answer to the runtime";
    CurlHttpClient client(mode({}));
    auto loop = [&]() -> Task<std::vector<std::thread::id>> {
        std::vector<std::thread::id> resumed;
        for (int i = 0; i < 20; ++i) {
            auto sending = client.send(get("/ok"));
            auto answer = co_await std::move(sending);
            EXPECT_TRUE(answer && answer->status == 200);
            resumed.push_back(std::this_thread::get_id());
        }
        co_return resumed;
    };
    const auto resumed = runtime_.block_on(loop());
    // On a loaded machine the other worker may take an odd answer; a hand-off per answer would
    // split them about evenly between the two.
    std::size_t most = 0;
    for (const auto &id : resumed)
        most = std::max(most,
                        static_cast<std::size_t>(std::count(resumed.begin(), resumed.end(), id)));
    EXPECT_GE(most, resumed.size() - 4);
}

// An answer read by a socket handler goes on inside that handler only for a task of the
// handler's own executor: a task on another runtime or on a strand resumes there. The three
// loops send at once, so the client is driven from several threads together.
TEST_P(HttpClientTest, AnswersResumeOnTheAwaitingTasksOwnExecutor)
{
    // Made before the client, so a driver thread still returning from a post finds it.
    Runtime other(2);
    auto strand = boost::asio::make_strand(runtime_.context());
    CurlHttpClient client(mode({}));
    struct Row
    {
        const char *name;
        Executor executor;
        std::function<bool()> on_own_executor;
    };
    const Row rows[] = {
        {"the client's runtime", runtime_.executor(),
         [&] { return runtime_.context().get_executor().running_in_this_thread(); }},
        {"another runtime", other.executor(),
         [&] { return other.context().get_executor().running_in_this_thread(); }},
        {"a strand of the client's runtime", strand,
         [&] { return strand.running_in_this_thread(); }},
    };
    auto loop = [&client, this](std::function<bool()> on_own_executor) -> Task<int> {
        int answered_here = 0;
        for (int i = 0; i < 10; ++i) {
            auto sending = client.send(get("/ok"));
            auto answer = co_await std::move(sending);
            if (answer && answer->body == "hello" && on_own_executor())
                ++answered_here;
        }
        co_return answered_here;
    };
    std::vector<std::future<int>> loops;
    for (const auto &row : rows)
        loops.push_back(boost::asio::co_spawn(row.executor, loop(row.on_own_executor),
                                              boost::asio::use_future));
    for (std::size_t i = 0; i < loops.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        ASSERT_EQ(loops[i].wait_for(20s), std::future_status::ready);
        EXPECT_EQ(loops[i].get(), 10);
    }
    // A worker of the client's runtime may still be returning from its last post to `other`.
    runtime_.shutdown();
}

TEST_P(HttpClientTest, DefaultHeadersOnlyWhereTheRequestHasNone)
{
    HttpClientOptions options;
    options.user_agent = "core/0.1.0";
    options.default_headers
        = {{"X-Velto-Device", "dev-1"}, {"X-Velto-Client", "pos/0.7.0 (windows)"}};
    CurlHttpClient client(mode(options));
    auto request = get("/echo");
    request.headers = {{"x-velto-device", "mine"}, {"X-Order", "1"}, {"X-Order", "2"}};
    auto answer = runtime_.block_on(client.send(request));
    ASSERT_TRUE(answer) << answer.error().text();
    const std::string &echo = answer->body;
    EXPECT_NE(echo.find("x-velto-device=mine\n"), std::string::npos) << echo;
    EXPECT_EQ(echo.find("dev-1"), std::string::npos) << echo;
    EXPECT_NE(echo.find("X-Velto-Client=pos/0.7.0 (windows)\n"), std::string::npos) << echo;
    EXPECT_NE(echo.find("User-Agent=core/0.1.0\n"), std::string::npos) << echo;
    EXPECT_NE(echo.find("X-Order=1\nX-Order=2\n"), std::string::npos) << echo;
    EXPECT_EQ(echo.find("Accept="), std::string::npos) << echo; // curl's "*/*" is not sent

    // A header value that would split the request is refused before anything is sent.
    auto bad = get("/echo");
    bad.headers = {{"X-Evil", "a\r\nX-Injected: 1"}};
    auto refused = runtime_.block_on(client.send(bad));
    ASSERT_FALSE(refused);
    EXPECT_EQ(http_failure(refused.error()), HttpFailure::Build);
}

TEST_P(HttpClientTest, BodiesAndMultipartForms)
{
    CurlHttpClient client(mode({}));
    HttpRequest post{"POST",
                     server_.url("/echo-body"),
                     {{"Content-Type", "application/json"}},
                     R"({"a":1})",
                     {}};
    auto answer = runtime_.block_on(client.send(post));
    ASSERT_TRUE(answer) << answer.error().text();
    EXPECT_EQ(answer->body, R"(application/json|{"a":1})");

    HttpRequest form{"POST",
                     server_.url("/echo-body"),
                     {},
                     {},
                     HttpMultipart{{{"note", "x"}}, {{"file", "a.csv", "1,2", "text/csv"}}}};
    auto posted = runtime_.block_on(client.send(form));
    ASSERT_TRUE(posted) << posted.error().text();
    EXPECT_NE(posted->body.find("multipart/form-data; boundary="), std::string::npos)
        << posted->body;
    EXPECT_NE(posted->body.find("|file:a.csv:text/csv:1,2"), std::string::npos) << posted->body;
}

// A client keeps the handles of ended transfers configured and sets on each only what its request
// needs: nothing of one request (its method, body, form, headers, a HEAD's missing body) may
// carry over to the next on the same handle. A request that kept the last one's body would
// send it again (a GET with a Content-Length, a DELETE posting a form).
TEST_P(HttpClientTest, AReusedHandleKeepsNothingOfTheLastRequest)
{
    CurlHttpClient client(mode({}));
    const auto row_request = [this](std::string method, std::string row, HttpHeaders headers,
                                    std::optional<std::string> body,
                                    std::optional<HttpMultipart> form = std::nullopt) {
        headers.emplace_back("X-Row", std::move(row));
        return HttpRequest{std::move(method), server_.url("/seen"), std::move(headers),
                           std::move(body), std::move(form)};
    };
    struct Row
    {
        const char *name;
        HttpRequest request;
        std::string method;
        std::string content_type;   // a prefix; empty: none sent
        std::string content_length; // empty: none sent
        std::string body;
        std::string files;
        std::string marks; // its own "x-" headers, once each
    };
    const Row rows[] = {
        {"a POST with a body",
         row_request("POST", "post", {{"Content-Type", "text/plain"}, {"X-Once", "1"}}, "abc"),
         "POST", "text/plain", "3", "abc", "", "x-once=1;x-row=post;"},
        {"a GET after it", row_request("GET", "get", {}, std::nullopt), "GET", "", "", "", "",
         "x-row=get;"},
        {"a HEAD", row_request("HEAD", "head", {}, std::nullopt), "HEAD", "", "", "", "",
         "x-row=head;"},
        {"a multipart form",
         row_request("POST", "form", {}, std::nullopt,
                     HttpMultipart{{{"note", "x"}}, {{"file", "a.csv", "1,2", "text/csv"}}}),
         "POST", "multipart/form-data; boundary=", "", "", "file:a.csv:text/csv:1,2|note:::x|",
         "x-row=form;"},
        // The form's method must not stay: libcurl would post it again.
        {"a DELETE after the form", row_request("DELETE", "delete", {}, std::nullopt), "DELETE", "",
         "", "", "", "x-row=delete;"},
        {"a PUT with a body",
         row_request("PUT", "put", {{"Content-Type", "application/json"}}, "{}"), "PUT",
         "application/json", "2", "{}", "", "x-row=put;"},
        {"a GET after the PUT", row_request("GET", "last", {}, std::nullopt), "GET", "", "", "", "",
         "x-row=last;"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = seen().size();
        auto answer = runtime_.block_on(client.send(row.request));
        ASSERT_TRUE(answer) << answer.error().text();
        EXPECT_EQ(answer->status, 200);
        // A HEAD's answer has no body; every other one does.
        EXPECT_EQ(answer->body, row.method == "HEAD" ? "" : "seen");
        const auto all = seen();
        ASSERT_EQ(all.size(), before + 1);
        const SeenRequest &got = all.back();
        EXPECT_EQ(got.method, row.method);
        EXPECT_EQ(got.content_type.substr(0, row.content_type.size()), row.content_type);
        EXPECT_EQ(got.content_type.empty(), row.content_type.empty()) << got.content_type;
        // A form's length depends on its boundary.
        if (row.files.empty()) {
            EXPECT_EQ(got.content_length, row.content_length);
        }
        EXPECT_EQ(got.transfer_encoding, "");
        EXPECT_EQ(got.body, row.body);
        EXPECT_EQ(got.files, row.files);
        // None of an earlier request's headers.
        EXPECT_EQ(got.marks, row.marks);
    }

    // A cancelled transfer leaves nothing behind either.
    CancelSource source;
    source.cancel();
    auto cancelled = runtime_.block_on(client.send(get("/stall"), source.token()));
    ASSERT_FALSE(cancelled);
    auto again = runtime_.block_on(client.send(get("/ok")));
    ASSERT_TRUE(again) << again.error().text();
    EXPECT_EQ(again->body, "hello");
}

// Sends are capped and streams are not, on the same pooled handles: a stream after a capped send
// must not inherit its cap, nor a send after a stream lose it.
TEST_P(HttpClientTest, TheAnswerCapFollowsTheKindOfRequestOnAReusedHandle)
{
    HttpClientOptions options;
    options.max_body_bytes = 100;
    CurlHttpClient client(mode(options));
    auto small = runtime_.block_on(client.send(get("/ok")));
    ASSERT_TRUE(small) << small.error().text();
    EXPECT_EQ(small->body, "hello");

    auto read_all = [this](CurlHttpClient &c) -> Task<Result<std::size_t>> {
        auto open = c.open_stream(get("/big"), CancelToken{});
        auto opened = co_await std::move(open);
        if (!opened)
            co_return fail(opened.error());
        std::size_t read = 0;
        while (true) {
            auto chunk = co_await opened->next();
            if (!chunk)
                co_return fail(chunk.error());
            if (!*chunk)
                co_return read;
            read += (*chunk)->size();
        }
    };
    auto streamed = runtime_.block_on(read_all(client));
    ASSERT_TRUE(streamed) << streamed.error().text();
    EXPECT_EQ(*streamed, 18890u);

    auto capped = runtime_.block_on(client.send(get("/big")));
    ASSERT_FALSE(capped);
    EXPECT_EQ(http_failure(capped.error()), HttpFailure::TooLarge);
    auto after = runtime_.block_on(client.send(get("/ok")));
    ASSERT_TRUE(after) << after.error().text();
    EXPECT_EQ(after->body, "hello");
}

TEST_P(HttpClientTest, ConnectFailureAndTimeouts)
{
    std::string refused_url;
    {
        boost::asio::io_context context;
        boost::asio::ip::tcp::acceptor acceptor(context,
                                                {boost::asio::ip::make_address("127.0.0.1"), 0});
        refused_url = "http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/";
    }
    CurlHttpClient plain(mode({}));
    auto refused = runtime_.block_on(plain.send(HttpRequest{"GET", refused_url, {}, {}, {}}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(http_failure(refused.error()), HttpFailure::Connect);
    EXPECT_TRUE(refused.error().is_network());
    EXPECT_FALSE(http_request_went(refused.error()));

    // A request that went and waited past the limit may have been acted on, on a new
    // connection and on one kept from the answer before alike.
    HttpClientOptions options;
    options.total_timeout = 150ms;
    CurlHttpClient bounded(mode(options));
    auto late = runtime_.block_on(bounded.send(get("/stall")));
    ASSERT_FALSE(late);
    EXPECT_EQ(http_failure(late.error()), HttpFailure::Timeout);
    EXPECT_TRUE(late.error().is_timeout());
    EXPECT_TRUE(http_request_went(late.error())) << late.error().text();
    ASSERT_TRUE(runtime_.block_on(bounded.send(get("/ok"))));
    auto lateOnAKeptConnection = runtime_.block_on(bounded.send(get("/stall")));
    ASSERT_FALSE(lateOnAKeptConnection);
    EXPECT_EQ(http_failure(lateOnAKeptConnection.error()), HttpFailure::Timeout);
    EXPECT_TRUE(http_request_went(lateOnAKeptConnection.error()))
        << lateOnAKeptConnection.error().text();

    // Transfers of one client share its one timer. A stalled transfer started after a slow one
    // has the later deadline; once the slow one has answered, the stalled one still times out
    // on its own deadline, neither early nor never. The deadline leaves a loaded machine room
    // to answer the slow one in time.
    HttpClientOptions roomy;
    roomy.total_timeout = 600ms;
    CurlHttpClient shared(mode(roomy));
    auto timed = [](CurlHttpClient &c, HttpRequest request, std::chrono::milliseconds after)
        -> Task<std::pair<Result<HttpResponse>, std::chrono::milliseconds>> {
        co_await sleep_for(after);
        const auto start = std::chrono::steady_clock::now();
        auto sending = c.send(std::move(request));
        auto answer = co_await std::move(sending);
        co_return std::pair{std::move(answer),
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)};
    };
    auto slow = boost::asio::co_spawn(runtime_.context(), timed(shared, get("/slow"), 0ms),
                                      boost::asio::use_future);
    auto stalled = boost::asio::co_spawn(runtime_.context(), timed(shared, get("/stall"), 20ms),
                                         boost::asio::use_future);
    ASSERT_EQ(slow.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(slow.get().first);
    ASSERT_EQ(stalled.wait_for(5s), std::future_status::ready);
    auto [answer, elapsed] = stalled.get();
    ASSERT_FALSE(answer);
    EXPECT_EQ(http_failure(answer.error()), HttpFailure::Timeout);
    EXPECT_GE(elapsed, 590ms);
    stall_.open();
}

TEST_P(HttpClientTest, StreamDeliversChunksSplitAnywhere)
{
    CurlHttpClient client(mode({}));
    auto read_all = [this](CurlHttpClient &c) -> Task<Result<std::string>> {
        // Named first: GCC 12 destroys aggregate temporaries of a co_await expression twice.
        auto open = c.open_stream(get("/events"), CancelToken{});
        auto opened = co_await std::move(open);
        if (!opened)
            co_return fail(opened.error());
        HttpStream stream = std::move(*opened);
        EXPECT_EQ(stream.status(), 200);
        std::string all;
        std::size_t released = 0;
        while (true) {
            auto chunk = co_await stream.next();
            if (!chunk)
                co_return fail(chunk.error());
            if (!*chunk)
                break;
            all += **chunk;
            // Each piece arrived before the server wrote the next one.
            if (released < 2 && (all == "da" || all == "data: a\n")) {
                piece_gates_[released].open();
                ++released;
            }
        }
        EXPECT_EQ(released, 2u);
        co_return all;
    };
    auto all = runtime_.block_on(read_all(client));
    ASSERT_TRUE(all) << all.error().text();
    EXPECT_EQ(*all, "data: a\n\ndata: b\n\n");
}

TEST_P(HttpClientTest, StreamIdleTimeoutAndDroppedConnection)
{
    HttpClientOptions options;
    options.idle_timeout = 150ms;
    CurlHttpClient client(mode(options));
    auto read = [this](CurlHttpClient &c, std::string path)
        -> Task<std::pair<std::string, Result<std::optional<std::string>>>> {
        auto open = c.open_stream(get(path), CancelToken{});
        auto opened = co_await std::move(open);
        if (!opened)
            co_return std::pair{std::string(),
                                Result<std::optional<std::string>>(fail(opened.error()))};
        std::string seen;
        while (true) {
            auto chunk = co_await opened->next();
            if (!chunk || !*chunk)
                co_return std::pair{seen, std::move(chunk)};
            seen += **chunk;
        }
    };
    auto [stalled_seen, stalled_end] = runtime_.block_on(read(client, "/events-stall"));
    EXPECT_EQ(stalled_seen, "data: 1\n\n");
    ASSERT_FALSE(stalled_end);
    EXPECT_EQ(http_failure(stalled_end.error()), HttpFailure::Idle);
    stall_.open();

    auto [dropped_seen, dropped_end] = runtime_.block_on(read(client, "/drop"));
    EXPECT_EQ(dropped_seen, "part")
        << (dropped_end ? std::string("clean end") : dropped_end.error().text());
    ASSERT_FALSE(dropped_end); // an early end is a failure, never a clean end of body
    EXPECT_EQ(http_failure(dropped_end.error()), HttpFailure::Receive);
}

// A fast stream with a reader that stops taking chunks used to queue the whole body in memory;
// now the transfer pauses once the buffer is full, and goes on intact when the reader returns.
TEST_P(HttpClientTest, AFastStreamWaitsForASlowReaderWithBoundedMemory)
{
    HttpClientOptions options;
    options.stream_buffer_chunks = 4;
    options.idle_timeout = 150ms; // the wait for the reader is far longer: it must not count
    CurlHttpClient client(mode(options));
    auto open_and_take_one
        = [this](CurlHttpClient &c) -> Task<Result<std::pair<HttpStream, std::string>>> {
        auto open = c.open_stream(get("/firehose"), CancelToken{});
        auto opened = co_await std::move(open);
        if (!opened)
            co_return fail(opened.error());
        auto chunk = co_await opened->next();
        if (!chunk)
            co_return fail(chunk.error());
        co_return std::pair{std::move(*opened), chunk->value_or(std::string())};
    };
    auto first = runtime_.block_on(open_and_take_one(client));
    ASSERT_TRUE(first) << first.error().text();
    auto stream = std::move(first->first);
    std::size_t read = first->second.size();

    // The reader is away until the server has stopped getting anywhere.
    std::size_t seen = 0;
    for (int still = 0; still < 4 && firehose_written_.load() < kFirehoseBytes;) {
        std::this_thread::sleep_for(100ms);
        const std::size_t now = firehose_written_.load();
        still = now == seen ? still + 1 : 0;
        seen = now;
    }
    // The kernel's socket buffers hold a few MiB; the client itself only its few chunks.
    EXPECT_LT(firehose_written_.load(), 24u << 20);

    auto read_rest = [](HttpStream &s, std::size_t offset) -> Task<Result<std::size_t>> {
        while (true) {
            auto chunk = co_await s.next();
            if (!chunk)
                co_return fail(chunk.error());
            if (!*chunk)
                co_return offset;
            for (const char c : **chunk) {
                if (c != static_cast<char>(offset % 251))
                    co_return fail(Error(ErrorKind::InvalidInput,
                                         "byte " + std::to_string(offset) + " is wrong"));
                ++offset;
            }
        }
    };
    auto total = runtime_.block_on(read_rest(stream, read));
    ASSERT_TRUE(total) << total.error().text();
    EXPECT_EQ(*total, kFirehoseBytes);
}

// A connection waits in the pool between requests, still watched. Here the server closes each
// one right after its answer, without saying so: the next request finds it dead and goes out on
// a new socket, which usually gets the closed one's number back. Each round takes a millisecond
// or so; a socket left unwatched waits for libcurl's own timers, a second or more.
TEST_P(HttpClientTest, APooledConnectionTheServerClosedIsReplaced)
{
    constexpr int kRounds = 20;
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor(context,
                                            {boost::asio::ip::make_address("127.0.0.1"), 0});
    std::atomic<int> accepted{0};
    // The next request waits for the close: sent before it, it would race the server's close
    // and meet a reset, which says nothing about the pool.
    std::atomic<int> closed{0};
    testing::AcceptThread server(acceptor, [&] {
        for (int round = 0; round < kRounds; ++round) {
            boost::system::error_code error;
            boost::asio::ip::tcp::socket socket(context);
            acceptor.accept(socket, error);
            if (error)
                return;
            ++accepted;
            boost::asio::streambuf request;
            boost::asio::read_until(socket, request, "\r\n\r\n", error);
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
            boost::asio::write(socket, boost::asio::buffer(answer), error);
            socket.close(error);
            ++closed;
        }
    });
    const std::string url
        = "http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/pooled";
    {
        CurlHttpClient client(mode({}));
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            while (closed.load() < round)
                std::this_thread::yield();
            auto answer = runtime_.block_on(
                with_timeout(client.send(HttpRequest{"GET", url, {}, {}, {}}), 900ms));
            ASSERT_TRUE(answer) << answer.error().text();
            EXPECT_EQ(answer->body, "ok");
        }
    }
    server.join();
    EXPECT_EQ(accepted.load(), kRounds);
}

// A service that does what it was asked and then drops the connection before any answer byte.
// libcurl sends a request again on its own when the reused connection it went on dies so, and
// the client holds three live connections here, so unchecked a request would go four times. A
// write, whatever its method and body, goes once and fails as one that went; a read at most
// twice.
TEST_P(HttpClientTest, AWriteGoesOnceWhenTheServiceHangsUpBeforeAnswering)
{
    struct Case
    {
        const char *method;
        std::optional<std::string> body;
        bool form;
        std::size_t sends;
    };
    const std::string json = R"({"name":"Hibiscus cooler"})";
    const Case cases[] = {
        {"POST", json, false, 1},
        {"POST", std::nullopt, true, 1},
        {"PUT", json, false, 1},
        {"PATCH", json, false, 1},
        {"DELETE", std::nullopt, false, 1},
        // Methods are case-sensitive: only the safe methods as written are reads.
        {"get", std::nullopt, false, 1},
        {"GET", std::nullopt, false, 2},
        {"HEAD", std::nullopt, false, 2},
        {"OPTIONS", std::nullopt, false, 2},
    };
    testing::HangUpServer server(3);
    CurlHttpClient client(mode({}));
    const auto send = [&](HttpRequest request) {
        return runtime_.block_on(with_timeout(client.send(std::move(request)), 10s));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        std::vector<std::future<Result<HttpResponse>>> warming;
        for (int i = 0; i < 3; ++i) {
            auto sending = client.send(HttpRequest{"GET", server.url("/together"), {}, {}, {}});
            warming.push_back(boost::asio::co_spawn(runtime_.context(), std::move(sending),
                                                    boost::asio::use_future));
        }
        for (auto &warm : warming) {
            ASSERT_EQ(warm.wait_for(10s), std::future_status::ready);
            ASSERT_TRUE(warm.get());
        }
        const std::size_t before = server.taken().size();
        HttpRequest request{c.method, server.url("/orders"), {}, c.body, {}};
        if (c.form)
            request.multipart = HttpMultipart{{{"name", "Hibiscus cooler"}}, {}};
        auto answer = send(std::move(request));
        ASSERT_FALSE(answer);
        EXPECT_EQ(http_failure(answer.error()), HttpFailure::Receive) << answer.error().text();
        const std::vector<std::string> taken = server.taken();
        ASSERT_EQ(taken.size() - before, c.sends);
        for (std::size_t i = before; i < taken.size(); ++i)
            EXPECT_EQ(taken[i], std::string(c.method) + " /orders");
        if (c.sends == 1) {
            EXPECT_TRUE(http_request_went(answer.error())) << answer.error().text();
        }
    }
    // A write goes on a connection of its own; a read after it on the same handle goes on a kept
    // one again.
    const int open = server.connections();
    auto written = send(HttpRequest{"POST", server.url("/ok"), {}, json, {}});
    ASSERT_TRUE(written) << written.error().text();
    EXPECT_EQ(server.connections(), open + 1);
    auto read = send(HttpRequest{"GET", server.url("/ok"), {}, {}, {}});
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(read->body, "ok");
    EXPECT_EQ(server.connections(), open + 1);
}

TEST_P(HttpClientTest, CancelledTransferClosesItsSocket)
{
    CurlHttpClient client(mode({}));
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial";
    {
        // Cancelled through its signal while the body is still coming.
        RawServer raw(answer);
        auto closed = raw.closed();
        CancelSource source;
        auto body = [](CurlHttpClient &c, std::string url,
                       CancelToken token) -> Task<Result<HttpResponse>> {
            HttpRequest request{"GET", url, {}, {}, {}};
            auto send = c.send(std::move(request), token);
            co_return co_await std::move(send);
        };
        auto answered = raw.answered();
        auto canceller = std::thread([&source, &answered] {
            answered.wait();
            source.cancel();
        });
        auto result = runtime_.block_on(body(client, raw.url(), source.token()));
        canceller.join();
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is_cancelled());
        ASSERT_EQ(closed.wait_for(10s), std::future_status::ready);
        EXPECT_TRUE(closed.get());
    }
    {
        // Dropping a stream ends its transfer.
        RawServer raw(answer);
        auto closed = raw.closed();
        auto first_chunk = [](CurlHttpClient &c, std::string url) -> Task<std::string> {
            HttpRequest request{"GET", url, {}, {}, {}};
            auto open = c.open_stream(std::move(request), CancelToken{});
            auto stream = co_await std::move(open);
            if (!stream)
                co_return stream.error().text();
            auto chunk = co_await stream->next();
            co_return chunk &&*chunk ? **chunk : std::string("no chunk");
        };
        EXPECT_EQ(runtime_.block_on(first_chunk(client, raw.url())), "partial");
        ASSERT_EQ(closed.wait_for(10s), std::future_status::ready);
        EXPECT_TRUE(closed.get());
    }
    {
        // A task that loses a race against its deadline ends its transfer too.
        RawServer raw(answer);
        auto closed = raw.closed();
        auto result = runtime_.block_on(
            with_timeout(client.send(HttpRequest{"GET", raw.url(), {}, {}, {}}), 100ms));
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is_timeout());
        ASSERT_EQ(closed.wait_for(10s), std::future_status::ready);
        EXPECT_TRUE(closed.get());
    }
    {
        // A signal cancelled before the send: nothing is sent.
        CancelSource source;
        source.cancel();
        auto result = runtime_.block_on(client.send(get("/ok"), source.token()));
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is_cancelled());
    }
    EXPECT_EQ(client.active_transfers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, HttpClientTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "RuntimeExecutor" : "OwnThread";
                         });

} // namespace
} // namespace velto::base

namespace velto::base {
namespace {

TEST(HttpTls, PeerIsAlwaysVerified)
{
    Runtime runtime(2);
    testing::TlsServer server;
    // The system's roots do not know the server's own certificate: refused.
    CurlHttpClient system_roots({});
    HttpRequest request{"GET", server.url(), {}, {}, {}};
    auto refused = runtime.block_on(system_roots.send(request));
    ASSERT_FALSE(refused);
    // Named as a certificate refused by its host, never as a service out of reach.
    EXPECT_EQ(http_failure(refused.error()), HttpFailure::Certificate) << refused.error().text();
    const auto certificate = http_refused_certificate(refused.error());
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->host, "127.0.0.1");
    EXPECT_EQ(certificate->fault, CertificateFault::Untrusted) << refused.error().text();
    // With that certificate as the only trust anchor the same server is reached.
    HttpClientOptions options;
    options.ca_pem = server.certificate_pem();
    CurlHttpClient pinned(options);
    auto answer = runtime.block_on(pinned.send(request));
    ASSERT_TRUE(answer) << answer.error().text();
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "secure");
}

} // namespace
} // namespace velto::base

namespace velto::base {
namespace {

TEST(FakeHttp, ScriptedAnswersAndStreams)
{
    Runtime runtime(2);
    FakeHttpTransport fake;
    fake.on_send([](const HttpRequest &request) -> Result<HttpResponse> {
        if (request.url.ends_with("/down"))
            return fail(Error::network("cannot reach the service"));
        return HttpResponse{201, {{"x-id", "7"}}, "{}"};
    });
    auto chunks = Channel<Result<std::string>>::make();
    auto receiver
        = std::make_shared<Channel<Result<std::string>>::Receiver>(std::move(chunks.second));
    fake.on_stream([receiver](const HttpRequest &) -> Result<HttpStream> {
        return HttpStream::from_channel(200, {}, std::move(*receiver));
    });
    HttpTransport &transport = fake;
    HttpRequest up{"POST", "https://service.test/up", {}, "{}", {}};
    EXPECT_EQ(runtime.block_on(transport.send(up, CancelToken{}))->status, 201);
    HttpRequest down{"GET", "https://service.test/down", {}, {}, {}};
    EXPECT_TRUE(runtime.block_on(transport.send(down, CancelToken{})).error().is_network());
    ASSERT_EQ(fake.requests().size(), 2u);
    EXPECT_EQ(fake.requests()[0].body, "{}");

    chunks.first.try_send(std::string("data: 1\n\n"));
    chunks.first.try_send(fail(Error::timeout("no data")));
    {
        auto drop = std::move(chunks.first);
    }
    auto read = [](HttpTransport &t) -> Task<std::string> {
        HttpRequest request{"GET", "https://service.test/events", {}, {}, {}};
        auto open = t.open_stream(std::move(request), CancelToken{});
        auto stream = co_await std::move(open);
        std::string out;
        while (true) {
            auto chunk = co_await stream->next();
            if (!chunk)
                co_return out + "|" + chunk.error().message();
            if (!*chunk)
                co_return out + "|end";
            out += **chunk;
        }
    };
    EXPECT_EQ(runtime.block_on(read(fake)), "data: 1\n\n|no data");
}

} // namespace
} // namespace velto::base
