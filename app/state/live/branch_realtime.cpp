/*
 * Keeps one live connection for a branch and passes its frames to the bus, reconnecting with
 * growing delays when the connection fails or ends. A run connects, reads until the stream stops,
 * then sets a timer for the next run. Each run carries the generation it was started with; stop()
 * raises the current one, so an older run quits at its next check. The provider at the end ties
 * one such object to the session and the selected branch.
 */
#include "state/live/branch_realtime.h"

#include "state/data/core_providers.h"
#include "state/scope/state.h"
#include "state/session/state.h"

#include "platform/future.h"

#include <array>

namespace velto::state {

BranchRealtime::BranchRealtime(std::shared_ptr<RealtimeGateway> gateway, QString branchId,
                               std::shared_ptr<RealtimeBus> bus,
                               std::shared_ptr<platform::Clock> clock)
    : m_gateway(std::move(gateway))
    , m_branchId(std::move(branchId))
    , m_bus(std::move(bus))
    , m_clock(std::move(clock))
{}

BranchRealtime::~BranchRealtime()
{
    if (m_stream)
        m_stream->cancel();
}

std::chrono::milliseconds BranchRealtime::backoff(int attempt)
{
    // Attempt 0 waits 1 s, attempt 3 waits 10 s, and from 4 on it stays at 30 s. The attempt must
    // not be negative, as it is used as an index.
    static constexpr std::array<int, 5> seconds = {1, 2, 5, 10, 30};
    return std::chrono::seconds(seconds[std::size_t(std::min(attempt, 4))]);
}

void BranchRealtime::start()
{
    platform::runDetached(run(m_generation), "branch live updates");
}

QCoro::Task<void> BranchRealtime::run(int generation)
{
    // Keeps the object alive while the coroutine is suspended, so it must be owned by a
    // shared_ptr.
    auto self = shared_from_this();
    if (generation != m_generation)
        co_return;
    try {
        QString branch = m_branchId;
        std::optional<QString> lastId = m_lastEventId;
        QString topics = QString::fromLatin1(kLiveTopics);
        std::unique_ptr<RealtimeFrameStream> opened
            = co_await m_gateway->connect(std::move(branch), std::move(lastId), std::move(topics));
        // stop() ran during the connect and could not cancel a stream not yet stored in m_stream,
        // so this run cancels it.
        if (generation != m_generation) {
            opened->cancel();
            co_return;
        }
        // A successful connect starts the delays over at 1 s.
        m_attempt = 0;
        m_stream = std::shared_ptr<RealtimeFrameStream>(std::move(opened));
        // stop() resets m_stream while next() may be suspended; this copy keeps the stream alive
        // until the loop ends.
        auto stream = m_stream;
        while (true) {
            auto frame = co_await stream->next();
            if (!frame || generation != m_generation)
                break;
            // A frame without an id keeps the last known one, which the next connect hands to the
            // gateway.
            if (frame->id)
                m_lastEventId = frame->id;
            m_bus->dispatch(*frame);
        }
    } catch (...) {
        // A broken connection only means another try.
    }
    if (generation != m_generation)
        co_return;
    // Read before the increment, so failed connects in a row wait 1, 2, 5, 10, then 30 s.
    const auto delay = backoff(m_attempt);
    ++m_attempt;
    // The object holds the timer, so a strong pointer in its callback would keep the object alive
    // through itself.
    std::weak_ptr<BranchRealtime> weak = self;
    m_timer = m_clock->startTimer(delay, [weak, generation] {
        if (auto live = weak.lock())
            platform::runDetached(live->run(generation), "branch live updates");
    });
}

void BranchRealtime::stop()
{
    m_stopped = true;
    // Must change before the stream is cancelled, so that a run woken by the cancel sees it is
    // outdated and sets no new timer.
    ++m_generation;
    m_timer.reset();
    if (m_stream) {
        m_stream->cancel();
        m_stream.reset();
    }
}

void BranchRealtime::hold()
{
    ++m_holders;
    // Only a stopped connection is started again; a further holder of a running one is just
    // counted.
    if (m_stopped) {
        m_stopped = false;
        m_attempt = 0;
        start();
    }
}

void BranchRealtime::release()
{
    --m_holders;
    if (m_holders <= 0) {
        // Extra releases do not push the count below zero, so the next hold counts from one.
        m_holders = 0;
        stop();
    }
}

namespace {

// The selected branch alone: a change of period leaves the live connection as it is.
const platform::Provider<std::optional<QString>> liveBranchProvider{
    "liveBranchProvider",
    [](const platform::Ref &ref) { return ref.watch(scopeProvider).branchId; }};

} // namespace

const platform::Provider<std::shared_ptr<BranchRealtime>> branchRealtimeProvider{
    "branchRealtimeProvider", [](const platform::Ref &ref) -> std::shared_ptr<BranchRealtime> {
        const auto session = ref.watch(currentSessionProvider);
        const auto branch = ref.watch(liveBranchProvider);
        // Without a session or a branch there is nothing to connect to, and readers get null.
        if (!session || !branch)
            return nullptr;
        auto live = std::make_shared<BranchRealtime>(ref.read(realtimeGatewayProvider), *branch,
                                                     ref.read(realtimeBusProvider),
                                                     ref.read(platform::clockProvider));
        live->start();
        // Runs when the session or branch changes too, so the old connection ends before its
        // replacement is used.
        ref.onDispose([live] { live->stop(); });
        return live;
    }};

} // namespace velto::state
