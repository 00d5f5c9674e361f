/*
 * Moves envelopes from an in-memory queue into the store, and from there over HTTP to the service.
 * telemetry_open fills the process-wide store slot, stores a left-over crash report and starts one
 * thread on telemetry_drain_blocking. With a store at hand, a round of that loop stores what
 * arrived, prunes, and runs one telemetry_delivery_pass, whose outcome sets the next wait.
 * Envelopes are stored before they are sent, so a failed request does not lose them. The exit
 * handler flushes before it closes the queue and cancels, because a closed queue starts no more
 * requests.
 */
#include "core/facade/telemetry.h"

#include "core/obs/envelope.h"
#include "core/obs/scrub.h"
#include "core/store/telemetry_rows.h"

#include "base/text_utf8.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace velto::core {

namespace {

using namespace std::chrono_literals;

constexpr auto kIdleWait = 30s;
constexpr auto kMoreWait = 250ms;
constexpr auto kLeastBackoff = 15s;
constexpr auto kMostBackoff = 300s;
constexpr std::size_t kCrashReportBytes = 65'536;
constexpr std::size_t kHeldWithoutStore = 128;

struct StoreSlot
{
    std::mutex mutex;
    // Weak, so the slot does not keep a closed core's database open; readers must lock it and cope
    // with null.
    std::weak_ptr<Store> store; // guarded by mutex
};

StoreSlot &store_slot()
{
    static auto *slot = new StoreSlot(); // read by the drainer until the process ends
    return *slot;
}

int64_t wall_now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Compares names exactly, case included, and returns the first match; the caller asks in lower
// case.
std::optional<std::string> header_of(const base::HttpResponse &response, std::string_view name)
{
    for (const auto &[key, value] : response.headers)
        if (key == name)
            return value;
    return std::nullopt;
}

// Runs the coroutine to its end on the calling thread. The lambda captures locals by reference,
// which holds because run() returns before they go out of scope.
TelemetryOutcome run_pass(boost::asio::io_context &context, Store &store, base::HttpTransport &http,
                          const TelemetryTarget &target, int64_t now, base::CancelToken stop)
{
    std::optional<TelemetryOutcome> outcome;
    // Keeps run() from returning while the pass waits for an answer and the context has no handler
    // ready; the completion lambda releases it.
    auto work = boost::asio::make_work_guard(context);
    boost::asio::co_spawn(context,
                          telemetry_delivery_pass(store, http, target, now, std::move(stop)),
                          [&](std::exception_ptr error, TelemetryOutcome got) {
                              // An exception out of the pass counts as a failure, so it slows the
                              // drainer and does not end the thread.
                              outcome = error ? TelemetryOutcome::Backoff : got;
                              work.reset();
                          });
    context.run();
    // A context whose run() has returned stays stopped; without the restart the next pass would
    // not run at all.
    context.restart();
    return outcome.value_or(TelemetryOutcome::Backoff);
}

// The drainer thread of telemetry_open. Never freed: the exit handler reads it after static
// objects may have gone.
struct DrainerThread
{
    std::mutex mutex;
    std::condition_variable ended_cv;
    bool ended = false; // guarded by mutex
    base::CancelSource stop;
    std::thread thread;
};

// Null until telemetry_open has a running thread, which is how the exit handler knows there is
// nothing to stop.
DrainerThread *&drainer_thread()
{
    static DrainerThread *drainer = nullptr;
    return drainer;
}

void flush_at_exit()
{
    auto queue = obs_telemetry_queue();
    // Flushed while the drainer still runs normally: once the queue is closed, the loop stores and
    // leaves without sending.
    if (queue)
        (void)queue->flush(2s);
    DrainerThread *drainer = drainer_thread();
    if (!drainer)
        return;
    // Stopped and joined here, while everything it reads is still there.
    if (queue)
        queue->close();
    drainer->stop.cancel();
    bool ended = false;
    {
        std::unique_lock g(drainer->mutex);
        // The predicate is checked under the mutex before waiting, so an end signalled earlier is
        // not missed.
        ended = drainer->ended_cv.wait_for(g, 2s, [drainer] { return drainer->ended; });
    }
    if (ended && drainer->thread.joinable())
        drainer->thread.join();
    else if (drainer->thread.joinable())
        drainer->thread.detach(); // stuck past its bound: it holds only what it owns
}

} // namespace

int64_t telemetry_backoff_ms(int64_t attempts)
{
    // The clamp keeps the shift within 0 to 5. Attempts 0, 1 and 4 give 15,000, 30,000 and 240,000
    // ms; 5 gives 480,000, cut to 300,000.
    const int64_t steps = std::clamp<int64_t>(attempts, 0, 5);
    return std::min<int64_t>(15'000 * (int64_t{1} << steps), 300'000);
}

int64_t telemetry_retry_after_ms(const std::optional<std::string> &header)
{
    constexpr int64_t kDefault = 60'000;
    if (!header)
        return kDefault;
    // Checked on the raw header, before trimming, so a control character at either end is not
    // trimmed away unnoticed; a tab is allowed.
    for (const char c : *header)
        if (c != '\t'
            && (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126))
            return kDefault;
    std::string_view text = base::trim_ascii_white_space(*header);
    // from_chars accepts a leading minus but no plus, so "+5" has to lose its sign to read as 5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be consumed: "2.5" stops at the point and gives the default, as does a
    // number too large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return kDefault;
    constexpr int64_t kLongest = kTelemetryLongestWaitMs / 1000;
    // Clamped before multiplying, so a huge value cannot overflow. "0" and "-5" give 1,000 ms,
    // "120" gives 120,000.
    return std::clamp<int64_t>(seconds, 1, kLongest) * 1000;
}

std::chrono::nanoseconds telemetry_next_wait(TelemetryOutcome outcome,
                                             std::chrono::nanoseconds current)
{
    switch (outcome) {
    case TelemetryOutcome::Idle:
        return kIdleWait;
    case TelemetryOutcome::More:
        return kMoreWait;
    case TelemetryOutcome::Backoff:
        break;
    }
    // Doubles the wait just used, whatever led to it: after 250 ms the result is 15 s, after an
    // idle 30 s it is 60 s, then 120, 240 and 300.
    return std::clamp<std::chrono::nanoseconds>(current * 2, kLeastBackoff, kMostBackoff);
}

base::Task<TelemetryOutcome> telemetry_delivery_pass(Store &store, base::HttpTransport &http,
                                                     TelemetryTarget target, int64_t now_ms,
                                                     base::CancelToken cancel)
{
    auto due = telemetry_due(store, now_ms, kTelemetryBatch);
    if (!due || due->empty())
        co_return TelemetryOutcome::Idle;
    bool removed = false;
    for (auto &row : *due) {
        base::HttpRequest request;
        request.method = "POST";
        request.url = target.url;
        request.headers
            = {{"X-Sentry-Auth", target.auth}, {"Content-Type", "application/x-sentry-envelope"}};
        // Leaves the row without its envelope; from here on just its id and attempt count are
        // used.
        request.body = std::move(row.envelope);
        // Nothing has been sent for this row yet, so it stays stored as it is, with no failure
        // counted.
        if (cancel.is_cancelled())
            co_return TelemetryOutcome::Backoff;
        auto sending = http.send(std::move(request), cancel);
        auto answer = co_await std::move(sending);
        if (answer) {
            const int status = answer->status;
            if (status >= 200 && status <= 299) {
                (void)telemetry_delete(store, row.id);
                removed = true;
                continue;
            }
            if (status == 429) {
                // The throttle concerns the service and not this envelope, so the pause goes to
                // the stored rows together and this branch records no failure for the row.
                const int64_t pause = telemetry_retry_after_ms(header_of(*answer, "retry-after"));
                (void)telemetry_pause_all(store, now_ms + pause);
                co_return TelemetryOutcome::Backoff;
            }
            // A request time-out says nothing about the envelope: it is tried again.
            if (status >= 400 && status <= 499 && status != 408) {
                (void)telemetry_delete(store, row.id);
                removed = true;
                continue;
            }
        }
        (void)telemetry_record_failure(store, row.id, now_ms + telemetry_backoff_ms(row.attempts));
        // If row 1 was delivered and row 2 failed, the answer is More: row 2 now has its own
        // back-off, and the others need not wait for it. With nothing removed, the whole drainer
        // slows down.
        co_return removed ? TelemetryOutcome::More : TelemetryOutcome::Backoff;
    }
    // Reached when the whole batch went, even a short one; a following pass that finds nothing due
    // turns the outcome to Idle.
    co_return TelemetryOutcome::More;
}

void telemetry_set_store(std::weak_ptr<Store> store)
{
    auto &slot = store_slot();
    std::lock_guard g(slot.mutex);
    slot.store = std::move(store);
}

std::shared_ptr<Store> telemetry_store()
{
    auto &slot = store_slot();
    std::lock_guard g(slot.mutex);
    // The returned pointer keeps the store alive while the caller uses it, even if the core closes
    // meanwhile.
    return slot.store.lock();
}

void telemetry_drain_blocking(TelemetryDrainerParts parts)
{
    if (!parts.now_ms)
        parts.now_ms = wall_now_ms;
    boost::asio::io_context context;
    std::chrono::nanoseconds wait = kIdleWait;
    std::vector<std::string> held; // arrived while no core was open
    while (true) {
        auto arrived = parts.queue->take_all(wait);
        const bool closing = parts.queue->closed();
        for (auto &envelope : arrived)
            held.push_back(std::move(envelope));
        // Asked again in each round, so a reopened store is picked up without restarting the
        // thread.
        auto store = parts.store();
        if (!store) {
            if (held.size() > kHeldWithoutStore) {
                // With 130 held, the 2 oldest are dropped and reported as lost, which bounds
                // memory while no core is open.
                const auto over = held.size() - kHeldWithoutStore;
                held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(over));
                parts.queue->note_lost(over);
            }
            wait = kIdleWait;
            if (closing)
                return;
            continue;
        }
        uint64_t stored = 0;
        uint64_t lost = 0;
        // The conditional picks which counter to increment, by whether the enqueue succeeded.
        for (const auto &envelope : held)
            ++(telemetry_enqueue(*store, envelope, parts.now_ms()) ? stored : lost);
        // Cleared whether or not storing worked: an envelope the store refused is counted as lost
        // and not tried again.
        held.clear();
        parts.queue->note_stored(stored);
        parts.queue->note_lost(lost);
        (void)telemetry_prune(*store, parts.now_ms() - kTelemetryMaxAgeMs, kTelemetryMaxRows);
        // Closing: what arrived is stored for the next run, no request is started.
        if (closing || parts.stop.is_cancelled())
            return;
        const auto outcome
            = run_pass(context, *store, *parts.http, parts.target, parts.now_ms(), parts.stop);
        wait = telemetry_next_wait(outcome, wait);
        if (parts.stop.is_cancelled())
            return;
    }
}

std::string telemetry_crash_envelope(std::string_view report, const ObsEnvelopeContext &context,
                                     int64_t now_ms)
{
    // Cut first, then repaired, because the cut can fall inside a multi-byte character.
    const std::string text = base::to_valid_utf8(report.substr(0, kCrashReportBytes));
    ObsEvent event;
    event.event_id = obs_new_event_id();
    event.timestamp_ms = now_ms;
    event.level = 4;
    event.logger = "velto-core.crash";
    std::string signal = "unknown";
    bool in_crumbs = false;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        // A last line without a newline is still read; `at` then passes the end and the loop
        // stops.
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        // Indented lines count as breadcrumbs once the heading has been seen, and the two spaces
        // are dropped. Before the heading they are ignored.
        if (in_crumbs && line.starts_with("  ")) {
            event.breadcrumbs.push_back({std::string(line.substr(2)), {}});
        } else if (line.starts_with("signal: ")) {
            // Skips the 8 characters of "signal: " and takes at most 16 more, so a damaged line
            // cannot fill the tag.
            signal = std::string(line.substr(8, 16));
        } else if (line == "breadcrumbs:") {
            in_crumbs = true;
        }
    }
    event.message = "crash: signal " + signal;
    event.tags.emplace_back("crash.signal", signal);
    event.exceptions.push_back({"signal " + signal, "the process died of a fatal signal"});
    // Must come before serialising: the breadcrumbs are raw text from the file.
    obs_scrub_event(event);
    return obs_envelope(event, context);
}

CoreResult<bool> telemetry_take_crash_report(Store &store, const std::string &crash_path,
                                             const ObsEnvelopeContext &context)
{
    std::error_code ec;
    if (crash_path.empty() || !std::filesystem::is_regular_file(crash_path, ec))
        return false;
    std::string report;
    {
        std::ifstream in(crash_path, std::ios::binary);
        report.resize(kCrashReportBytes);
        in.read(report.data(), static_cast<std::streamsize>(report.size()));
        // A file shorter than the buffer ends in a failed read, but gcount() still gives the bytes
        // that arrived.
        report.resize(static_cast<std::size_t>(in.gcount()));
    }
    const int64_t now = wall_now_ms();
    if (auto stored = telemetry_enqueue(store, telemetry_crash_envelope(report, context, now), now);
        !stored)
        return tl::unexpected(stored.error());
    (void)telemetry_prune(store, now - kTelemetryMaxAgeMs, kTelemetryMaxRows);
    // Removed only after the envelope is stored. If the process dies in between, the report is
    // stored twice rather than lost.
    std::filesystem::remove(crash_path, ec);
    return true;
}

void telemetry_open(const std::shared_ptr<Store> &store, const std::string &crash_path,
                    const std::string &environment, const std::string &storage)
{
    // Filled before the thread starts, so its first round can find the store. The crash report is
    // stored even when no drainer follows.
    telemetry_set_store(store);
    (void)telemetry_take_crash_report(*store, crash_path, {environment, storage});
    auto start = obs_telemetry_setup(environment, storage);
    if (!start)
        return;
    TelemetryDrainerParts parts;
    parts.queue = start->queue;
    parts.target = {start->dsn.envelope_url(), start->dsn.auth_header(wall_now_ms() / 1000)};
    try {
        base::HttpClientOptions options;
        options.connect_timeout = 5s;
        options.total_timeout = 20s;
        options.user_agent = "velto-core/0.1.0";
        parts.http = std::make_shared<base::CurlHttpClient>(std::move(options));
        auto *drainer = new DrainerThread();
        // The token goes to the thread while the source stays in the record, where the exit
        // handler can cancel it.
        parts.stop = drainer->stop.token();
        drainer->thread = std::thread([drainer, parts = std::move(parts)]() mutable {
            (void)pthread_setname_np(pthread_self(), "velto-sentry");
            telemetry_drain_blocking(std::move(parts));
            std::lock_guard g(drainer->mutex);
            drainer->ended = true;
            drainer->ended_cv.notify_all();
        });
        // Published after the thread was created; if that throws, the pointer stays null and no
        // exit handler is registered.
        drainer_thread() = drainer;
    } catch (const std::exception &) {
        // No drainer: envelopes are dropped at the queue.
        start->queue->close();
        return;
    }
    (void)std::atexit(flush_at_exit);
}

} // namespace velto::core
