/*
 * Keeps recent breadcrumbs and a prepared report header in one process-wide state, which the
 * fatal-signal handler writes to a file when the process crashes. obs_init fills in the path and
 * header once, then installs the handler; ordinary calls take the mutex, the handler does not. A
 * recorded event passes a per-name time gate, becomes a breadcrumb, and is then offered as an
 * envelope if there is a telemetry queue. Building that envelope reads the breadcrumbs back under
 * the mutex, so the caller must not hold it.
 */
#include "core/obs/obs.h"

#include "core/obs/envelope.h"
#include "core/obs/scrub.h"
#include "core/obs/telemetry.h"

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace velto::core {

namespace {

constexpr std::size_t kCrumbs = 32;
constexpr std::size_t kCrumbBytes = 200;
constexpr std::size_t kHeaderBytes = 1024;
constexpr std::size_t kPathBytes = 4096;
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Fixed storage the signal handler reads without allocating or locking. Breadcrumbs are
// written under the mutex; a crash in the middle of a write may show one torn line.
struct ObsState
{
    std::mutex mutex;
    bool initialised = false;                                  // guarded by mutex
    bool armed = false;                                        // guarded by mutex
    std::map<std::string, int64_t, std::less<>> last_event_ms; // guarded by mutex
    // A ring: crumb number i lives in slot i % 32. The extra byte keeps room for the NUL after a
    // full 200 bytes of text.
    std::array<std::array<char, kCrumbBytes + 1>, kCrumbs> crumbs{};
    // Counts the crumbs stored since the start, not those still held, so it is also the number of
    // the next one.
    std::atomic<uint64_t> crumb_count{0};
    std::array<char, kHeaderBytes> header{};
    std::size_t header_len = 0;
    std::array<char, kPathBytes> path{};
};

ObsState &obs_state()
{
    static ObsState *state = new ObsState(); // never destroyed: a late crash may still read it
    return *state;
}

void obs_write(int fd, const char *text, std::size_t len)
{
    while (len > 0) {
        // A write may take only part of the text, so the loop goes on with the rest; an error or a
        // zero return drops what is left.
        const ssize_t n = ::write(fd, text, len);
        if (n <= 0)
            return;
        text += n;
        len -= static_cast<std::size_t>(n);
    }
}

void obs_write_number(int fd, int value)
{
    char digits[16];
    std::size_t at = sizeof digits;
    // Negating as unsigned avoids overflow for the smallest int, whose magnitude 2147483648 does
    // not fit an int. The loop below stops at index 1, leaving a byte for the sign.
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[--at] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && at > 1);
    if (value < 0)
        digits[--at] = '-';
    obs_write(fd, digits + at, sizeof digits - at);
}

extern "C" void obs_on_fatal_signal(int signal)
{
    // obs_init has already called obs_state() before installing this handler, so the object exists
    // and nothing is allocated here.
    ObsState &s = obs_state();
    const int fd
        = ::open(s.path.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        obs_write(fd, s.header.data(), s.header_len);
        obs_write(fd, "signal: ", 8);
        obs_write_number(fd, signal);
        obs_write(fd, "\nbreadcrumbs:\n", 14);
        // Pairs with the release store in obs_breadcrumb, which makes the text written before that
        // count visible here. With a count of 40, the loop runs from 8 to 39: slots 8 to 31, then
        // 0 to 7, oldest first.
        const uint64_t count = s.crumb_count.load(std::memory_order_acquire);
        const uint64_t first = count > kCrumbs ? count - kCrumbs : 0;
        for (uint64_t i = first; i < count; ++i) {
            const char *crumb = s.crumbs[i % kCrumbs].data();
            obs_write(fd, "  ", 2);
            obs_write(fd, crumb, ::strnlen(crumb, kCrumbBytes));
            obs_write(fd, "\n", 1);
        }
        ::fsync(fd);
        ::close(fd);
    }
    // Die of the same signal, as without the handler.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Text that no longer fits is cut without notice. The header has no closing NUL; header_len alone
// marks its end.
void obs_append_header(ObsState &s, std::string_view text)
{
    const std::size_t room = s.header.size() - s.header_len;
    const std::size_t n = std::min(room, text.size());
    std::memcpy(s.header.data() + s.header_len, text.data(), n);
    s.header_len += n;
}

} // namespace

bool obs_init(const ObsOptions &options)
{
    ObsState &s = obs_state();
    std::lock_guard g(s.mutex);
    if (s.initialised)
        return s.armed;
    // Set before the path check, so a refused path uses up the first call too: later calls return
    // false even with a usable path.
    s.initialised = true;
    if (options.report_path.empty() || options.report_path.size() >= kPathBytes)
        return false;
    // The array starts zeroed and the path is shorter than it, so the closing NUL is already in
    // place.
    std::memcpy(s.path.data(), options.report_path.data(), options.report_path.size());
    obs_append_header(s, "velto-core crash report\nrelease: velto-core@0.1.0\nenvironment: ");
    obs_append_header(s, options.env);
    obs_append_header(s, "\nstorage: ");
    obs_append_header(s, options.storage);
    obs_append_header(s, "\n");
    struct sigaction action
    {
    };
    action.sa_handler = obs_on_fatal_signal;
    sigemptyset(&action.sa_mask);
    // The default action is restored as the handler is entered, so a repeat of the same signal
    // does not run it again.
    action.sa_flags = SA_RESETHAND;
    // Installed only after the path and header are complete, since a crash may run the handler at
    // once.
    for (const int signal : kFatalSignals)
        (void)::sigaction(signal, &action, nullptr);
    s.armed = true;
    return true;
}

void obs_breadcrumb(std::string_view raw)
{
    // Scrubbed before it is kept: the crash file never holds what the scrubber removes.
    const auto scrubbed = obs_scrub_text(raw);
    const std::string_view text = scrubbed ? std::string_view(*scrubbed) : raw;
    ObsState &s = obs_state();
    std::lock_guard g(s.mutex);
    const uint64_t at = s.crumb_count.load(std::memory_order_relaxed);
    auto &slot = s.crumbs[at % kCrumbs];
    // The cut counts bytes and may split a multi-byte character.
    const std::size_t n = std::min(text.size(), kCrumbBytes);
    std::memcpy(slot.data(), text.data(), n);
    slot[n] = '\0';
    s.crumb_count.store(at + 1, std::memory_order_release);
}

bool obs_record_event_at(std::string_view name, uint8_t level, std::string_view message,
                         int64_t now_ms)
{
    ObsState &s = obs_state();
    {
        // The inner block frees the mutex before obs_breadcrumb takes it again; it is not
        // recursive, so holding it would deadlock.
        std::lock_guard g(s.mutex);
        auto found = s.last_event_ms.find(name);
        // A refused event leaves the stored time alone, so steady repeats still pass once per
        // window: 299'999 ms after the last recorded one is refused, 300'000 ms passes.
        if (found != s.last_event_ms.end() && now_ms - found->second < kObsEventQuietMs)
            return false;
        s.last_event_ms.insert_or_assign(std::string(name), now_ms);
    }
    static constexpr std::array<const char *, 5> kLevels
        = {"debug", "info", "warning", "error", "fatal"};
    std::string line = std::string(kLevels[std::min<std::size_t>(level, 4)]) + " ";
    line.append(name).append(": ").append(message);
    obs_breadcrumb(line);
    if (auto queue = obs_telemetry_queue())
        (void)queue->offer(obs_event_envelope(name, level, message));
    return true;
}

std::string obs_event_envelope(std::string_view name, uint8_t level, std::string_view message)
{
    ObsEvent event;
    event.event_id = obs_new_event_id();
    event.timestamp_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    event.level = level;
    event.logger = "velto-core.background";
    event.message = std::string(name) + ": " + std::string(message);
    event.tags.emplace_back("bg.site", std::string(name));
    // "sync.push.retry" gives "sync"; a name without a dot gets no subsystem tag.
    if (const auto dot = name.find('.'); dot != std::string_view::npos)
        event.tags.emplace_back("bg.subsystem", std::string(name.substr(0, dot)));
    auto crumbs = obs_breadcrumbs();
    // The newest 30, as the service keeps them.
    const std::size_t first = crumbs.size() > 30 ? crumbs.size() - 30 : 0;
    for (std::size_t i = first; i < crumbs.size(); ++i)
        event.breadcrumbs.push_back({std::move(crumbs[i]), {}});
    // The crumbs were scrubbed when stored, but the message and tags were not. This pass also
    // repairs a crumb whose cut split a character.
    obs_scrub_event(event);
    return obs_envelope(event, obs_telemetry_context());
}

bool obs_record_event(std::string_view name, uint8_t level, std::string_view message)
{
    // The steady clock keeps the quiet window unaffected by wall-clock changes; the envelope's
    // timestamp is read separately from the system clock.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return obs_record_event_at(name, level, message, now.count());
}

std::vector<std::string> obs_breadcrumbs()
{
    ObsState &s = obs_state();
    std::lock_guard g(s.mutex);
    const uint64_t count = s.crumb_count.load();
    std::vector<std::string> out;
    for (uint64_t i = count > kCrumbs ? count - kCrumbs : 0; i < count; ++i)
        out.emplace_back(s.crumbs[i % kCrumbs].data());
    return out;
}

void obs_event_gate_reset_for_tests()
{
    ObsState &s = obs_state();
    std::lock_guard g(s.mutex);
    s.last_event_ms.clear();
}

} // namespace velto::core
