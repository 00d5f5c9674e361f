// Test support for the drain: a host over a real store and libcurl client that posts to a
// loopback server, mapping answers the way the service client does (2xx an answer, 401 auth,
// 403 forbidden, 5xx transient, other statuses a server error, no answer offline), or sends
// through the service client itself when given one, so its own error mapping is what runs.
#pragma once

#include "core/net/client.h"
#include "core/outbox/drain.h"

#include "base/http_client.h"

#include <boost/json.hpp>

#include <atomic>
#include <mutex>

namespace velto::core::testing {

class TestOutboxHost final : public OutboxHost
{
public:
    // `executor`: where the client waits for its sockets (the runtime the drain runs on, as the
    // core's client does); none gives the client a thread of its own.
    TestOutboxHost(std::shared_ptr<Store> store, std::string base_url, std::string db_path = {},
                   std::optional<base::Executor> executor = std::nullopt)
        : store_(std::move(store))
        , base_url_(std::move(base_url))
        , db_path_(std::move(db_path))
        , http_(base::HttpClientOptions{std::chrono::milliseconds(2000),
                                        std::chrono::milliseconds(3000),
                                        std::nullopt,
                                        std::nullopt,
                                        "core/0.1.0",
                                        {},
                                        std::nullopt,
                                        std::move(executor)})
    {}

    Store &store() override { return *store_; }
    std::string db_path() const override { return db_path_; }
    std::optional<std::string> session_user() const override
    {
        std::lock_guard g(mutex_);
        return user_;
    }
    bool has_token() const override { return token_.load(); }
    int64_t clock_skew_seconds() const override { return skew_.load(); }
    std::string lan_device_id() override { return "lan-device-1"; }
    void note_online(bool reached) override { (reached ? online_ : offline_).fetch_add(1); }
    void log(const std::string &level, const std::string &message) override
    {
        std::lock_guard g(mutex_);
        logs_.push_back(level + ": " + message);
    }
    void schedule_drain() override { scheduled_.fetch_add(1); }
    void schedule_drain_after(std::chrono::milliseconds) override { scheduled_after_.fetch_add(1); }

    base::Task<ReplaySendResult> send_replay(boost::json::value item) override
    {
        if (net_) {
            auto replaying = net_->send_replay("/sync/replay", std::move(item));
            auto sent = co_await std::move(replaying);
            if (!sent)
                co_return tl::unexpected(ReplaySendFailure{std::move(sent.error().error),
                                                           sent.error().status,
                                                           std::move(sent.error().body)});
            co_return ReplaySendAnswer{std::move(sent->body), sent->sync_seq};
        }
        base::HttpRequest request;
        request.method = "POST";
        request.url = base_url_ + "/sync/replay";
        request.headers.emplace_back("Content-Type", "application/json");
        request.headers.emplace_back("Authorization", "Bearer t1");
        request.body = boost::json::serialize(item);
        auto sending = http_.send(std::move(request));
        auto answer = co_await std::move(sending);
        if (!answer)
            co_return tl::unexpected(
                ReplaySendFailure{CoreError::offline(answer.error().message()), std::nullopt, {}});
        const std::vector<uint8_t> body(answer->body.begin(), answer->body.end());
        if (answer->status >= 200 && answer->status < 300) {
            std::optional<int64_t> seq;
            for (const auto &[name, value] : answer->headers)
                if (name == "x-velto-sync-seq")
                    if (const auto n = std::stoll(value); n > 0)
                        seq = n;
            co_return ReplaySendAnswer{body, seq};
        }
        const auto status = static_cast<uint16_t>(answer->status);
        std::string code, message = answer->body;
        if (auto o = parse_json_object(body)) {
            if (const auto *c = o->if_contains("code"); c && c->is_string())
                code = c->get_string();
            if (const auto *m = o->if_contains("message"); m && m->is_string())
                message = m->get_string();
        }
        CoreError error = status == 401   ? CoreError::auth("TOKEN_EXPIRED")
                          : status == 403 ? CoreError::forbidden(code, message)
                          : status >= 500 ? CoreError::transient(message)
                                          : CoreError::server(status, code, message);
        co_return tl::unexpected(ReplaySendFailure{std::move(error), status, body});
    }

    void sign_in(std::optional<std::string> user, bool token)
    {
        {
            std::lock_guard g(mutex_);
            user_ = std::move(user);
        }
        token_.store(token);
    }
    void set_skew(int64_t seconds) { skew_.store(seconds); }
    // Sends through `net` (which must outlive the host) instead of the host's own mapping.
    void send_through(NetClient &net) { net_ = &net; }
    std::vector<std::string> logs() const
    {
        std::lock_guard g(mutex_);
        return logs_;
    }

    std::atomic<int> scheduled_{0};
    std::atomic<int> scheduled_after_{0};
    std::atomic<int> online_{0};
    std::atomic<int> offline_{0};

private:
    std::shared_ptr<Store> store_;
    std::string base_url_;
    std::string db_path_;
    base::CurlHttpClient http_;
    NetClient *net_ = nullptr;
    mutable std::mutex mutex_;
    std::optional<std::string> user_ = std::string("u1"); // guarded by mutex_
    std::vector<std::string> logs_;                       // guarded by mutex_
    std::atomic<bool> token_{true};
    std::atomic<int64_t> skew_{0};
};

} // namespace velto::core::testing
