// Figures of the platform layer:
// - StrictReader / BoostParse: one 2 MB document (an order list) parsed into a Boost.JSON value
//   by the strict reader and by boost::json::parse; ReaderRatio runs both alternately in one
//   benchmark and reports strict_ms, boost_ms and ratio (target: ratio <= 1.5).
// - HttpConcurrent: 1,000 concurrent GET requests through CurlHttpClient against a loopback
//   server (an Asio server on its own thread), reported as us_per_request (wall time / requests).
#include "common/benchmarks.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>
#include <boost/json.hpp>

#include "base/async_runtime.h"
#include "base/async_sync.h"
#include "base/http_client.h"
#include "base/json_reader.h"

namespace {

// The rows' printed targets; a miss fails the program.
velto::bench::Targets g_targets("native_base");
// The strict reader over the bare parse, as its last run measured it; 0 when it has not run.
double g_readerRatio = 0;

using Clock = std::chrono::steady_clock;

// Built on the first call and kept, so the reader benchmarks all parse the same bytes. Each of
// them calls it before its loop, which keeps the building out of the timings.
const std::string &order_document()
{
    static const std::string text = [] {
        std::string out = "[";
        int i = 0;
        // The size is checked before each record is added, so the text ends just past 2,097,152
        // bytes and never inside a record.
        while (out.size() < 2 * 1024 * 1024) {
            if (i > 0)
                out += ',';
            out += R"({"id":"ord_)" + std::to_string(100000 + i)
                   + R"(","branch_id":"br_42","number":)" + std::to_string(i)
                   + R"(,"status":"closed","opened_at":"2026-12-15T16:53:54.120+02:00",)"
                   + R"("total_minor":)" + std::to_string(12345 + i * 7)
                   + R"(,"discount_rate":0.125,)"
                   + R"("customer":{"name":"\u0639\u0645\u0631 \"VIP\"","phone":"+201001234567"},"lines":[)"
                   + R"({"item":"Latte","qty":2,"price_minor":4500,"mods":["oat","extra shot"]},)"
                   + R"({"item":"Croissant","qty":1,"price_minor":3500,"mods":[]}],"paid":true,"note":null})";
            ++i;
        }
        out += "]";
        return out;
    }();
    return text;
}

void StrictReader(benchmark::State &state)
{
    const std::string &text = order_document();
    for (auto _ : state) {
        auto value = velto::base::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(StrictReader)->Unit(benchmark::kMillisecond);

void BoostParse(benchmark::State &state)
{
    const std::string &text = order_document();
    for (auto _ : state) {
        auto value = boost::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BoostParse)->Unit(benchmark::kMillisecond);

// Both parsers run in every round, so a change in machine speed during the run falls on both sides
// of the ratio. The clock reading t1 ends the first span and starts the second; both values are
// freed at the end of the round, outside either span.
void ReaderRatio(benchmark::State &state)
{
    const std::string &text = order_document();
    Clock::duration strict{};
    Clock::duration bare{};
    std::int64_t rounds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto a = velto::base::json::parse(text);
        auto t1 = Clock::now();
        auto b = boost::json::parse(text);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        strict += t1 - t0;
        bare += t2 - t1;
        ++rounds;
    }
    const double strict_ms
        = std::chrono::duration<double, std::milli>(strict).count() / static_cast<double>(rounds);
    const double bare_ms
        = std::chrono::duration<double, std::milli>(bare).count() / static_cast<double>(rounds);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["strict_ms"] = strict_ms;
    state.counters["boost_ms"] = bare_ms;
    state.counters["ratio"] = strict_ms / bare_ms;
    // Run again with more rounds until its minimum time: the last run's figure is the one held.
    g_readerRatio = strict_ms / bare_ms;
}
BENCHMARK(ReaderRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A keep-alive HTTP/1.1 server answering every request with a small fixed body.
class BenchServer
{
public:
    // Port 0 lets the system pick a free port, which is read back for url(). The socket is
    // listening before the constructor returns, so a client may connect at once, even if the
    // thread has not started running yet.
    BenchServer()
        : acceptor_(context_, {boost::asio::ip::make_address("127.0.0.1"), 0})
    {
        acceptor_.listen(4096);
        port_ = acceptor_.local_endpoint().port();
        // The accept loop is queued before the thread starts, because run() returns as soon as the
        // context has no work.
        boost::asio::co_spawn(context_, accept_loop(), boost::asio::detached);
        thread_ = std::thread([this] { context_.run(); });
    }
    // stop() makes run() return although coroutines are still waiting on their sockets. The join
    // has to come before the members go, since the thread uses context_ until then.
    ~BenchServer()
    {
        context_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string url() const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/ping";
    }

private:
    boost::asio::awaitable<void> accept_loop()
    {
        while (true) {
            auto socket = co_await acceptor_.async_accept(boost::asio::use_awaitable);
            boost::asio::co_spawn(context_, serve(std::move(socket)), boost::asio::detached);
        }
    }
    // Owns one connection for its whole life. The requests are GETs without a body, so the blank
    // line ends each one; the answer's Content-Length must equal its body, {"ok":true} being 11
    // bytes, for the client to find the end on a connection that stays open.
    static boost::asio::awaitable<void> serve(boost::asio::ip::tcp::socket socket)
    {
        static const std::string answer
            = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
              "11\r\n\r\n{\"ok\":true}";
        std::string buffer;
        // A client that closes its connection makes the read throw, which ends the loop and closes
        // the socket.
        try {
            while (true) {
                auto read
                    = boost::asio::async_read_until(socket, boost::asio::dynamic_buffer(buffer),
                                                    "\r\n\r\n", boost::asio::use_awaitable);
                const std::size_t n = co_await std::move(read);
                // Only the n bytes up to and including the blank line are dropped: the read may
                // have taken in more, and that belongs to the next request.
                buffer.erase(0, n);
                auto write = boost::asio::async_write(socket, boost::asio::buffer(answer),
                                                      boost::asio::use_awaitable);
                co_await std::move(write);
            }
        } catch (const std::exception &) {
        }
    }

    // Declared before the acceptor, which is constructed from it and must be destroyed first.
    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::thread thread_;
};

// Sends one result per request, false for a failed call as well as for a status other than 200.
// The client is held by reference and must outlive the task; the url and the sender are the task's
// own.
velto::base::Task<void> bench_one(velto::base::CurlHttpClient &client, std::string url,
                                  velto::base::Channel<bool>::Sender done)
{
    velto::base::HttpRequest request{"GET", std::move(url), {}, {}, {}};
    auto send = client.send(std::move(request), velto::base::CancelToken{});
    auto answer = co_await std::move(send);
    done.try_send(answer && answer->status == 200);
}

velto::base::Task<int> bench_batch(velto::base::Runtime &runtime,
                                   velto::base::CurlHttpClient &client, std::string url, int count)
{
    auto channel = velto::base::Channel<bool>::make();
    for (int i = 0; i < count; ++i)
        runtime.spawn(bench_one(client, url, channel.first));
    {
        // Gives up the batch's own sender. The receive loop ends when no sender is left, so
        // keeping this one would leave it waiting after the last request.
        auto drop = std::move(channel.first);
    }
    int ok = 0;
    while (true) {
        auto next = channel.second.receive();
        auto item = co_await std::move(next);
        if (!item)
            break;
        ok += *item ? 1 : 0;
    }
    co_return ok;
}

// The client is declared last and so destroyed first, while the runtime and the server still
// exist.
void HttpConcurrent(benchmark::State &state)
{
    constexpr int kRequests = 1000;
    BenchServer server;
    velto::base::Runtime runtime;
    velto::base::CurlHttpClient client({});
    // Warm-up: open the connections once.
    runtime.block_on(bench_batch(runtime, client, server.url(), kRequests));
    Clock::duration total{};
    std::int64_t batches = 0;
    int failed = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int ok = runtime.block_on(bench_batch(runtime, client, server.url(), kRequests));
        total += Clock::now() - t0;
        failed += kRequests - ok;
        ++batches;
    }
    // Wall time shared over all requests, not the latency of one: 3 batches in 150 ms give 150,000
    // / 3,000 = 50 us.
    const double us = std::chrono::duration<double, std::micro>(total).count()
                      / static_cast<double>(batches * kRequests);
    state.counters["us_per_request"] = us;
    state.counters["failed"] = failed;
    state.counters["requests_per_batch"] = kRequests;
}
// The server works on its own thread, so real time is what counts towards the minimum, not this
// thread's CPU time.
BENCHMARK(HttpConcurrent)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const int checks = velto::bench::runBenchmarks(argc, argv);
    // The ratio stays 0 when a filter leaves ReaderRatio out, and the target is then not judged.
    if (g_readerRatio > 0)
        g_targets.hold(g_readerRatio <= 1.5, "reader ratio");
    return checks != 0 ? checks : g_targets.exitCode();
}
