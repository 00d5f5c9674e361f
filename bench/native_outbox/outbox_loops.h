// The loops the outbox benchmark times beside the drain: the bare loop and the durable floor,
// with the loopback replay endpoint they post to and the commands they all send.
#pragma once

#include "core/store/outbox_queue.h"
#include "core/store/store.h"
#include "core/testing/outbox_test_host.h"

#include <boost/json/value.hpp>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace velto::bench::outbox {

using velto::core::Store;

// Each queued command costs its commits; on a busy disk a commit's sync takes milliseconds, and
// 10,000 commands a loop over five iterations ran for a quarter of an hour.
constexpr int kCommands = 2'000;

class ReplayEndpoint
{
public:
    ReplayEndpoint()
    {
        // No delayed-ACK stalls between a request's small writes.
        server_.set_tcp_nodelay(true);
        // Both loops keep one connection for all their requests, as a service does; a
        // reconnect every few requests would cost each loop differently.
        server_.set_keep_alive_max_count(1'000'000);
        server_.Post("/sync/replay",
                     [this](const httplib::Request &request, httplib::Response &answer) {
                         {
                             // A connection is told apart by the client's port.
                             std::lock_guard lock(ports_lock_);
                             ports_.insert(request.remote_port);
                         }
                         answer.set_header("x-velto-sync-seq", "7");
                         // Each sale gets its own id, as the service gives it. Sent as is: the
                         // test server brotli-compresses a plain "application/json" answer at its
                         // highest quality, which cost more than the whole client side.
                         answer.set_content(R"({"id":"srv-)" + std::to_string(++answers_) + R"("})",
                                            "application/json; charset=utf-8");
                     });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~ReplayEndpoint()
    {
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Connections the endpoint has answered on so far.
    [[nodiscard]] std::size_t connections()
    {
        std::lock_guard lock(ports_lock_);
        return ports_.size();
    }

private:
    std::mutex ports_lock_;
    std::atomic<int64_t> answers_{0};
    std::set<int> ports_; // guarded by ports_lock_
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// VELTO_BENCH_DIR puts the store elsewhere (a memory-backed folder takes the disk out).
std::filesystem::path bench_folder();
// A file store as the app opens it (full_sync: synchronous = FULL), or with its commits left to
// the next checkpoint's sync (NORMAL), with the files of an earlier run removed first.
std::shared_ptr<Store> open_bench_store(const std::filesystem::path &path, bool full_sync);
// Queued sale i, and the request body the drain sends for it, built by hand.
velto::core::NewOutboxOp bench_op(int i);
boost::json::value bare_item(int i);
// The bare loops' request bodies, made before they are timed.
std::vector<boost::json::value> bare_items();

// Each returns how many commands the service acknowledged.
velto::base::Task<int> bare_loop(velto::core::testing::TestOutboxHost &host,
                                 std::vector<boost::json::value> items);
// The durable floor: the rows the drain must write and nothing else.
velto::base::Task<int> durable_floor_loop(velto::core::testing::TestOutboxHost &host, Store &store,
                                          std::vector<boost::json::value> items);

} // namespace velto::bench::outbox
