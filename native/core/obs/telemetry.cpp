#include "core/obs/telemetry.h"

#include "base/text_utf8.h"

#include <algorithm>
#include <cstdlib>

namespace velto::core {

namespace {

struct TelemetryState
{
    std::mutex mutex;
    bool on = false;                 // guarded by mutex; never back to false
    std::shared_ptr<ObsQueue> queue; // guarded by mutex
    ObsEnvelopeContext context;      // guarded by mutex
};

TelemetryState &telemetry_state()
{
    static auto *state = new TelemetryState(); // outlives every thread that records
    return *state;
}

bool host_is_loopback(std::string_view host)
{
    const auto colon = host.rfind(':');
    std::string_view name = host;
    if (!host.empty() && host.front() == '[')
        name = host.substr(0, host.find(']') + 1);
    else if (colon != std::string_view::npos)
        name = host.substr(0, colon);
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

bool printable(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == ',' || c == '"')
            return false;
    return true;
}

} // namespace

std::string ObsDsn::envelope_url() const
{
    return scheme + "://" + host + path + "/api/" + project_id + "/envelope/";
}

std::string ObsDsn::auth_header(int64_t unix_seconds) const
{
    std::string out = "Sentry sentry_version=7, sentry_client=velto-core/0.1.0, sentry_timestamp="
                      + std::to_string(unix_seconds) + ", sentry_key=" + public_key;
    if (secret_key)
        out += ", sentry_secret=" + *secret_key;
    return out;
}

std::optional<ObsDsn> obs_parse_dsn(std::string_view text)
{
    text = base::trim_white_space(text);
    ObsDsn dsn;
    const auto scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos)
        return std::nullopt;
    dsn.scheme = std::string(text.substr(0, scheme_end));
    if (dsn.scheme != "https" && dsn.scheme != "http")
        return std::nullopt;
    std::string_view rest = text.substr(scheme_end + 3);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view authority = rest.substr(0, slash);
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view user = authority.substr(0, at);
    const auto colon = user.find(':');
    dsn.public_key = std::string(user.substr(0, colon));
    if (colon != std::string_view::npos)
        dsn.secret_key = std::string(user.substr(colon + 1));
    dsn.host = std::string(authority.substr(at + 1));
    const std::string_view path = rest.substr(slash);
    const auto last = path.rfind('/');
    dsn.path = std::string(path.substr(0, last));
    dsn.project_id = std::string(path.substr(last + 1));
    if (dsn.public_key.empty() || dsn.host.empty() || dsn.project_id.empty()
        || !printable(dsn.public_key) || !printable(dsn.host) || !printable(dsn.path)
        || !printable(dsn.project_id) || (dsn.secret_key && !printable(*dsn.secret_key))
        || dsn.path.find_first_of("?#@") != std::string::npos
        || dsn.project_id.find_first_of("?#@") != std::string::npos)
        return std::nullopt;
    // Events travel in clear only to this machine.
    if (dsn.scheme == "http" && !host_is_loopback(dsn.host))
        return std::nullopt;
    return dsn;
}

bool ObsQueue::offer(std::string envelope)
{
    if (envelope.empty() || envelope.size() > kObsMaxEnvelopeBytes)
        return false;
    {
        std::lock_guard g(mutex_);
        if (closed_ || items_.size() >= capacity_)
            return false;
        items_.push_back(std::move(envelope));
        ++offered_;
    }
    arrived_.notify_one();
    return true;
}

std::vector<std::string> ObsQueue::take_all(std::chrono::nanoseconds wait)
{
    std::unique_lock g(mutex_);
    arrived_.wait_for(g, wait, [this] { return closed_ || !items_.empty(); });
    std::vector<std::string> out(std::make_move_iterator(items_.begin()),
                                 std::make_move_iterator(items_.end()));
    items_.clear();
    return out;
}

void ObsQueue::close()
{
    {
        std::lock_guard g(mutex_);
        closed_ = true;
    }
    arrived_.notify_all();
    settled_.notify_all();
}

bool ObsQueue::closed() const
{
    std::lock_guard g(mutex_);
    return closed_;
}

void ObsQueue::note_stored(uint64_t count)
{
    {
        std::lock_guard g(mutex_);
        stored_ += count;
    }
    settled_.notify_all();
}

void ObsQueue::note_lost(uint64_t count)
{
    {
        std::lock_guard g(mutex_);
        lost_ += count;
        if (count > 0)
            lost_through_ = stored_ + lost_;
    }
    settled_.notify_all();
}

bool ObsQueue::flush(std::chrono::milliseconds timeout)
{
    std::unique_lock g(mutex_);
    const uint64_t target = offered_;
    // The drainer may have settled (and lost) some of them before this call took the lock.
    const uint64_t told = flushed_through_;
    const bool settled = settled_.wait_for(
        g, timeout, [&] { return stored_ + lost_ >= target || (closed_ && items_.empty()); });
    const bool all = stored_ + lost_ >= target;
    if (all)
        flushed_through_ = std::max(flushed_through_, target);
    return settled && all && lost_through_ <= told;
}

std::optional<ObsTelemetryStart> obs_telemetry_setup(std::string environment, std::string storage)
{
    TelemetryState &s = telemetry_state();
    std::lock_guard g(s.mutex);
    if (s.on)
        return std::nullopt;
    const char *raw = std::getenv("VELTO_SENTRY_DSN");
    if (!raw || !base::is_valid_utf8(raw))
        return std::nullopt;
    auto dsn = obs_parse_dsn(raw);
    if (!dsn)
        return std::nullopt;
    s.on = true;
    s.queue = std::make_shared<ObsQueue>();
    s.context = {std::move(environment), std::move(storage)};
    return ObsTelemetryStart{s.queue, std::move(*dsn)};
}

bool obs_reporting_on()
{
    TelemetryState &s = telemetry_state();
    std::lock_guard g(s.mutex);
    return s.on;
}

std::shared_ptr<ObsQueue> obs_telemetry_queue()
{
    TelemetryState &s = telemetry_state();
    std::lock_guard g(s.mutex);
    return s.queue;
}

ObsEnvelopeContext obs_telemetry_context()
{
    TelemetryState &s = telemetry_state();
    std::lock_guard g(s.mutex);
    return s.context;
}

void obs_telemetry_install_for_tests(std::shared_ptr<ObsQueue> queue, std::string environment,
                                     std::string storage)
{
    TelemetryState &s = telemetry_state();
    std::lock_guard g(s.mutex);
    s.on = queue != nullptr;
    s.queue = std::move(queue);
    s.context = {std::move(environment), std::move(storage)};
}

} // namespace velto::core
