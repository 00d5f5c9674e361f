// - Relay: 1,000 GETs through api_raw_request (request building, scope and token headers, the
//   shared libcurl-multi client, failure mapping), one after the other, awaited on the runtime.
// - BareCurl: the same 1,000 GETs with one easy handle driven by a bare curl multi loop.
// - ClientOnly: the same GETs through native/base's CurlHttpClient alone, awaited on the runtime.
// - Interleaved: the three in turn, 1,000 each per iteration; its counters are the medians of
//   each iteration's times and ratios (relay_x = relay/bare), the figures to quote on a busy
//   machine.
// Target: the relay within 1.3x of the bare loop. Both reuse one connection after the first
// (the server answers keep-alive; the counter shows connections the server accepted), send
// without signals, ask for compressed answers and send the same header lines.
// Argument 1: the answer is "application/json", which the test server brotli-compresses at
// its highest quality: that costs the server more than the whole client side. Argument 0: the
// same answer as "application/json; charset=utf-8", which it sends as is, so the figures show
// what the client side costs.
#include "common/benchmarks.h"

#include "core/ledger/store_open.h"
#include "core/session/api_raw.h"
#include "core/session/core.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// The printed targets; a miss fails the program.
velto::bench::Targets g_targets("native_relay");

constexpr int kRequests = 1000;

// The header lines the relay's requests carry (its scope, token, user agent, client and device),
// sent as they are by the other two, so that every request costs the server the same.
const std::vector<std::string> kRelayHeaderLines = {
    "Authorization: Bearer tok",
    "X-Org-Id: o1",
    "X-Branch-Id: b1",
    "X-Velto-Device: 00000000-0000-4000-8000-000000000000",
    "X-Velto-Client: pos/0.7.0 (windows)",
    "User-Agent: core/0.1.0",
};

class Service
{
public:
    explicit Service(bool compressed)
    {
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(100000);
        server_.Get("/orders", [this, compressed](const httplib::Request &req,
                                                  httplib::Response &res) {
            {
                // A connection is told apart by the client's port.
                std::lock_guard g(ports_lock_);
                ports_.insert(req.remote_port);
            }
            res.set_content(R"([{"id":"o1","total":1250}])",
                            compressed ? "application/json" : "application/json; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~Service()
    {
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] std::size_t connections()
    {
        std::lock_guard g(ports_lock_);
        return ports_.size();
    }

private:
    std::mutex ports_lock_;
    std::set<int> ports_; // guarded by ports_lock_
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A core signed in and scoped as the relay's requests need, on a two-thread runtime. As the
// bridge opens it: the service clients wait on the runtime the calls run on.
struct RelayCore
{
    explicit RelayCore(const std::string &url)
    {
        velto::core::NetOptions net;
        net.executor = runtime.executor();
        core = std::make_unique<velto::core::Core>(
            store, velto::core::CoreConfig{url, "prod", "", "en", "0.7.0"}, std::move(net));
        core->net().replace_token(std::string("tok"));
        core->set_active_scope({std::string("o1"), std::string("b1")});
    }
    velto::base::Runtime runtime{2};
    std::shared_ptr<velto::core::Store> store = *velto::core::ledger::open_store("");
    std::unique_ptr<velto::core::Core> core;
};

velto::base::Task<int> relay_many(velto::core::Core *core)
{
    int ok = 0;
    for (int i = 0; i < kRequests; ++i) {
        auto asking = velto::core::api_raw_request(
            *core, velto::core::RawRequest{"GET", "/orders", {{"page", "1"}}, {}, {}});
        auto answer = co_await std::move(asking);
        ok += answer.has_value();
    }
    co_return ok;
}

void Relay(benchmark::State &state)
{
    Service service(state.range(0) != 0);
    RelayCore relay(service.url());
    auto &runtime = relay.runtime;
    auto &core = *relay.core;
    for (auto _ : state) {
        const int ok = runtime.block_on(relay_many(&core));
        if (ok != kRequests)
            state.SkipWithError("a relayed request failed");
    }
    state.counters["connections"] = static_cast<double>(service.connections());
    state.SetItemsProcessed(state.iterations() * kRequests);
}

velto::base::Task<int> client_many(velto::base::CurlHttpClient *client, std::string url)
{
    int ok = 0;
    for (int i = 0; i < kRequests; ++i) {
        velto::base::HttpHeaders headers;
        for (const auto &line : kRelayHeaderLines) {
            const auto colon = line.find(':');
            headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        }
        auto sending = client->send(velto::base::HttpRequest{"GET", url, headers, {}, {}});
        auto answer = co_await std::move(sending);
        ok += answer.has_value();
    }
    co_return ok;
}

// The platform layer's client alone, to tell its cost from the relay's own.
void ClientOnly(benchmark::State &state)
{
    Service service(state.range(0) != 0);
    velto::base::Runtime runtime(2);
    velto::base::HttpClientOptions options;
    options.executor = runtime.executor();
    velto::base::CurlHttpClient client(options);
    for (auto _ : state) {
        if (runtime.block_on(client_many(&client, service.url() + "/orders?page=1")) != kRequests)
            state.SkipWithError("a request failed");
    }
    state.counters["connections"] = static_cast<double>(service.connections());
    state.SetItemsProcessed(state.iterations() * kRequests);
}

std::size_t bare_sink(char *, std::size_t size, std::size_t count, void *)
{
    return size * count;
}

// The same requests with one easy handle driven by a bare curl multi loop.
class BareLoop
{
public:
    explicit BareLoop(const std::string &url)
        : multi_(curl_multi_init())
        , easy_(curl_easy_init())
    {
        // As the client sends them: no "Accept: */*" of libcurl's own.
        headers_ = curl_slist_append(nullptr, "Accept:");
        for (const auto &line : kRelayHeaderLines)
            headers_ = curl_slist_append(headers_, line.c_str());
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &bare_sink);
        curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
        // As the client sets it: without it libcurl swaps the SIGPIPE handler around every call.
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    }
    ~BareLoop()
    {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(easy_);
        curl_multi_cleanup(multi_);
    }
    BareLoop(const BareLoop &) = delete;
    BareLoop &operator=(const BareLoop &) = delete;

    int run()
    {
        int ok = 0;
        for (int i = 0; i < kRequests; ++i) {
            curl_multi_add_handle(multi_, easy_);
            int running = 1;
            while (running) {
                curl_multi_perform(multi_, &running);
                if (running)
                    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
            }
            int left = 0;
            while (CURLMsg *message = curl_multi_info_read(multi_, &left))
                ok += message->msg == CURLMSG_DONE && message->data.result == CURLE_OK;
            curl_multi_remove_handle(multi_, easy_);
        }
        return ok;
    }
    // Connections the last transfer had to open.
    [[nodiscard]] long last_new_connections() const
    {
        long connects = 0;
        curl_easy_getinfo(easy_, CURLINFO_NUM_CONNECTS, &connects);
        return connects;
    }

private:
    CURLM *multi_;
    CURL *easy_;
    curl_slist *headers_ = nullptr;
};

void BareCurl(benchmark::State &state)
{
    Service service(state.range(0) != 0);
    BareLoop bare(service.url() + "/orders?page=1");
    for (auto _ : state) {
        if (bare.run() != kRequests)
            state.SkipWithError("a request failed");
    }
    state.counters["last_new_connections"] = static_cast<double>(bare.last_new_connections());
    state.counters["connections"] = static_cast<double>(service.connections());
    state.SetItemsProcessed(state.iterations() * kRequests);
}

double median_of(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The three, one block of 1,000 after the other in each iteration, so that a change in the
// machine's load falls on all three alike: each iteration's relay/bare and client/bare ratios,
// and their medians as counters. One connection per side (3 in all).
void Interleaved(benchmark::State &state)
{
    Service service(state.range(0) != 0);
    RelayCore relay(service.url());
    auto &runtime = relay.runtime;
    auto &core = *relay.core;
    velto::base::HttpClientOptions options;
    options.executor = runtime.executor();
    velto::base::CurlHttpClient client(options);
    const std::string url = service.url() + "/orders?page=1";
    BareLoop bare(url);
    using Clock = std::chrono::steady_clock;
    std::vector<double> relay_ms, client_ms, bare_ms, relay_x, client_x;
    for (auto _ : state) {
        const auto start = Clock::now();
        const int relayed = runtime.block_on(relay_many(&core));
        const auto relay_end = Clock::now();
        const int sent = runtime.block_on(client_many(&client, url));
        const auto client_end = Clock::now();
        const int bared = bare.run();
        const auto bare_end = Clock::now();
        if (relayed != kRequests || sent != kRequests || bared != kRequests)
            state.SkipWithError("a request failed");
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        relay_ms.push_back(ms(relay_end - start));
        client_ms.push_back(ms(client_end - relay_end));
        bare_ms.push_back(ms(bare_end - client_end));
        relay_x.push_back(relay_ms.back() / bare_ms.back());
        client_x.push_back(client_ms.back() / bare_ms.back());
    }
    state.counters["relay_ms"] = median_of(relay_ms);
    state.counters["client_ms"] = median_of(client_ms);
    state.counters["bare_ms"] = median_of(bare_ms);
    state.counters["relay_x"] = median_of(relay_x);
    g_targets.hold(median_of(relay_x) <= 1.3, "relay_x");
    state.counters["client_x"] = median_of(client_x);
    // No rate of its own: one over the three loops' requests together would describe none of
    // them.
    state.counters["connections"] = static_cast<double>(service.connections());
}

// The relay and the client run on the runtime's threads while this one waits: their times and
// rates are wall-clock (the waiting thread's CPU time says nothing).
BENCHMARK(Relay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(ClientOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BareCurl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(Interleaved)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const int checks = velto::bench::runBenchmarks(argc, argv);
    return checks != 0 ? checks : g_targets.exitCode();
}
