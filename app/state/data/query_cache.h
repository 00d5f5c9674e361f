// The query cache: keeps registered queries alive for 300 s after the last page stopped watching
// them, fetches every watched query again on a refresh-all, counts the reads in flight, remembers
// what a query's reads last answered (so the same answers again keep the value the page shows),
// and gives the app's default retry rule.
#pragma once

#include "api/transport.h"
#include "platform/clock.h"
#include "platform/future.h"
#include "platform/provider_async.h"
#include "platform/provider_core.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace velto::state {

using QueryHandle = std::shared_ptr<platform::KeepAliveLink>;

// What a refresh-all ends with: its first failure, or none.
struct RefetchOutcome
{
    std::exception_ptr failure;
};

inline constexpr std::chrono::seconds kQueryIdleRelease{300};

// One read's answer, as far as telling it from another: the request, the status and the body.
struct AnswerPrint
{
    QString request;
    int status = 0;
    qsizetype size = 0;
    std::size_t digest = 0;
    bool operator==(const AnswerPrint &) const = default;
    friend bool operator<(const AnswerPrint &a, const AnswerPrint &b)
    {
        return std::tie(a.request, a.status, a.size, a.digest)
               < std::tie(b.request, b.status, b.size, b.digest);
    }
};

class QueryCache : public std::enable_shared_from_this<QueryCache>
{
public:
    // Registers a query's keep-alive handle and its computation reference.
    void add(const QueryHandle &handle, platform::Ref ref);
    // The query ended: forget its handle.
    void remove(const QueryHandle &handle);
    [[nodiscard]] bool holds(const QueryHandle &handle) const { return m_links.count(handle) > 0; }

    // Marks the query unwatched and releases the ones unwatched for 300 s or more.
    void idle(const QueryHandle &handle, const platform::Clock &clock);
    void busy(const QueryHandle &handle);
    [[nodiscard]] bool isIdle(const QueryHandle &handle) const
    {
        return m_idleSince.count(handle) > 0;
    }
    // Releases every registered query (sign-out).
    void clear();
    [[nodiscard]] std::size_t size() const { return m_links.size(); }

    // The counted-reads transport over inner.
    [[nodiscard]] std::shared_ptr<api::ApiTransport>
    track(std::shared_ptr<api::ApiTransport> inner);
    [[nodiscard]] int readsInFlight() const { return m_readsInFlight; }

    // Fetches every watched query again and runs the page refresh actions; the first failure.
    [[nodiscard]] QCoro::Task<RefetchOutcome> refetchActive(platform::ProviderContainer &container);
    // Registers a page's refresh action; the returned function unregisters exactly that action.
    [[nodiscard]] std::function<void()> addPageRefresh(std::function<QCoro::Task<>()> action);

    // Set by the transport chain when an offline store exists.
    std::function<void()> forgetRecent;

    // A read of the query's computation `generation` began, ended with an answer, or failed
    // (none): a computation that saw a failure or left a read running has no answers to match.
    // readBegan tells whether the answer is to be noted: a query whose computation read, was
    // answered and never asked for a match (madeFromSameAnswers) is taken not to match, and its
    // later computations note nothing until one asks.
    [[nodiscard]] bool readBegan(const std::shared_ptr<platform::ElementBase> &query,
                                 std::uint64_t generation);
    void readAnswered(const std::shared_ptr<platform::ElementBase> &query, std::uint64_t generation,
                      std::optional<AnswerPrint> print);
    // The value made before from the very answers the query's computation `generation` has had,
    // when it was of the same type; otherwise none, and `made()` is kept for those answers.
    [[nodiscard]] std::shared_ptr<const void>
    madeFromSameAnswers(const std::shared_ptr<platform::ElementBase> &query,
                        std::uint64_t generation, std::type_index type,
                        const std::function<std::shared_ptr<const void>()> &made);
    // The query has gone: what its reads answered goes with it.
    void forgetAnswers(const platform::ElementBase *query);

private:
    // What one query's current computation has been answered, and the value last made from
    // answers and those answers.
    struct Answers
    {
        std::weak_ptr<platform::ElementBase> query;
        std::uint64_t generation = 0;
        std::vector<AnswerPrint> seen;
        int running = 0;
        bool spoiled = false;
        // Whether this computation notes its answers, and whether it (or any before) asked.
        bool noting = true;
        bool asked = false;
        bool everAsked = false;
        std::vector<AnswerPrint> madeFrom;
        std::optional<std::type_index> madeType;
        std::shared_ptr<const void> made;
    };
    Answers &answersOf(const std::shared_ptr<platform::ElementBase> &query,
                       std::uint64_t generation);

    friend class CountedReadsTransport;
    void readStarted();
    void readFinished(const std::exception_ptr &failure);

    std::set<QueryHandle> m_links;
    std::map<QueryHandle, platform::Clock::TimePoint> m_idleSince;
    std::map<QueryHandle, platform::Ref> m_refs;
    int m_readsInFlight = 0;
    std::optional<platform::Completer<>> m_quiet;
    std::shared_ptr<std::vector<std::exception_ptr>> m_errors;
    std::map<int, std::function<QCoro::Task<>()>> m_pageRefreshers;
    int m_nextRefresher = 0;
    std::unordered_map<const platform::ElementBase *, Answers> m_answers;
};

// The app's default retry rule: no retry for 401, 403, 404, 422 and an answer too large to read;
// 429 after 2, 4 and 8 s, or at the time its Retry-After named when that is later; anything else
// once after 1 s.
[[nodiscard]] std::optional<std::chrono::milliseconds> webRetry(int retries,
                                                                const std::exception_ptr &failure);
// A 429 whose Retry-After named the time to ask again shows as the failure until then: what the
// page has to say is that the service is busy and when the app asks again.
[[nodiscard]] bool webRetryShownWhileWaiting(const std::exception_ptr &failure);

// Starts queries before their page opens; a failed warm-up is dropped so the page loads anew.
class DashPrefetcher
{
public:
    explicit DashPrefetcher(platform::ProviderContainer &container)
        : m_container(container)
    {}

    template<typename P> void warm(const P &provider)
    {
        auto subscription = std::make_shared<platform::ProviderSubscription>(m_container.listen(
            provider, [](const typename P::State *, const typename P::State &) {}));
        auto *container = &m_container;
        // The warm-up runs on a later turn, which a container that ends first (a page's test, a
        // sign-out) must not see.
        platform::scheduleMicrotask(
            [container, alive = m_container.lifetime(), provider, subscription] {
                if (alive.expired())
                    return;
                platform::runDetached(settle(container, alive, provider, subscription), "prefetch");
            });
    }

    [[nodiscard]] platform::ProviderContainer &container() const { return m_container; }

private:
    template<typename P>
    static QCoro::Task<void> settle(platform::ProviderContainer *container,
                                    std::weak_ptr<bool> alive, P provider,
                                    std::shared_ptr<platform::ProviderSubscription> subscription)
    {
        bool failed = false;
        try {
            (void)co_await platform::readFuture(*container, provider);
        } catch (...) {
            failed = true;
        }
        subscription->close();
        if (failed && !alive.expired())
            container->invalidate(provider);
    }

    platform::ProviderContainer &m_container;
};

} // namespace velto::state
