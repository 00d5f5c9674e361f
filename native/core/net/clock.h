// The service's clock as the core sees it: the clock skew (whole seconds, server minus local,
// within two days either way) that every answer's Date header sets, and the last
// "x-sulvane-time" header with the two local instants at which it arrived. Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::core {

inline constexpr int64_t kMaxClockSkewSeconds = 172'800;
// A skew further than this from the one held waits for a second answer that agrees with it
// (within the same distance), so one odd Date header cannot move every timestamp.
inline constexpr int64_t kClockJumpSeconds = 600;

struct ServerTimeNote
{
    std::string header_text;
    int64_t monotonic_ms = 0; // the process's monotonic clock, from its first use
    int64_t wall_ms = 0;      // local UTC wall clock, epoch ms
    bool operator==(const ServerTimeNote &) const = default;
};

class ServerClock
{
public:
    explicit ServerClock(std::shared_ptr<std::atomic<int64_t>> skew);

    // Reads "x-sulvane-time" and "Date" from an answer's headers (names in any case); a
    // missing or malformed header changes nothing. The Date counts only from an answer that is
    // the service's own (`from_service`): a captive portal's or a proxy's clock is not the
    // service's.
    void note(const std::vector<std::pair<std::string, std::string>> &headers,
              bool from_service = true);
    // The same with the current UTC time given (tests).
    void note_at(const std::vector<std::pair<std::string, std::string>> &headers,
                 int64_t now_unix_seconds, bool from_service = true);

    [[nodiscard]] int64_t skew_seconds() const { return skew_->load(); }
    void set_skew_seconds(int64_t seconds) { skew_->store(seconds); }
    [[nodiscard]] std::shared_ptr<std::atomic<int64_t>> skew_cell() const { return skew_; }
    [[nodiscard]] std::optional<ServerTimeNote> server_time() const;

private:
    void offer_skew(int64_t candidate);

    std::shared_ptr<std::atomic<int64_t>> skew_;
    std::mutex skew_lock_;                // serialises offers
    std::optional<int64_t> pending_skew_; // a jump waiting for a second answer; skew_lock_
    mutable std::shared_mutex note_lock_;
    std::optional<ServerTimeNote> note_; // guarded by note_lock_
};

// "Tue, 15 Dec 2026 18:01:13 GMT" (surrounding white space allowed) to epoch seconds; only the
// GMT form is read.
std::optional<int64_t> parse_http_date(std::string_view text);
// Server minus local, whole seconds, clamped to two days either way.
int64_t clock_skew_of(int64_t server_unix_seconds, int64_t local_unix_seconds);
// The stored "clock_skew_secs" text: an optionally signed decimal integer, else 0.
int64_t clock_skew_from_text(std::string_view text);

} // namespace velto::core
