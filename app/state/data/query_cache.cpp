/*
 * Tracks running queries: which are held alive, which reads are in flight, what a computation's
 * reads answered and when a failure is tried again. The transport from track counts GETs, and
 * refetchActive invalidates the watched queries, then waits until that count is zero while
 * failures collect in a shared list. For matching answers the order is readBegan, readAnswered,
 * then madeFromSameAnswers, all with the computation's generation. The cache must be owned by a
 * shared_ptr, because it hands out weak references to itself. Its state has no lock, so calls
 * belong on one thread.
 */
#include "state/data/query_cache.h"

#include "api/exception.h"
#include "platform/future.h"
#include "platform/microtask.h"

#include <algorithm>
#include <cmath>

namespace velto::state {

// Reports the start and end of each GET to the cache and passes the answer or failure on
// unchanged. The weak reference lets a transport outlive its cache.
class CountedReadsTransport final : public api::ApiTransport
{
public:
    CountedReadsTransport(std::shared_ptr<api::ApiTransport> inner, std::weak_ptr<QueryCache> cache)
        : m_inner(std::move(inner))
        , m_cache(std::move(cache))
    {}

    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        if (!request.isGet())
            co_return co_await m_inner->send(std::move(request));
        // Locked once and held across the await, so the cache that counted the read up is also
        // there to count it down.
        auto cache = m_cache.lock();
        if (cache)
            cache->readStarted();
        std::exception_ptr failure;
        std::optional<api::ApiResponse> response;
        try {
            response = co_await m_inner->send(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        // Runs for an answer and a failure alike: a read never counted down would leave
        // refetchActive waiting.
        if (cache)
            cache->readFinished(failure);
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*response);
    }

    // Streams are not counted, so a refresh does not wait for them.
    api::ApiStream stream(api::ApiRequest request) override
    {
        return m_inner->stream(std::move(request));
    }

private:
    std::shared_ptr<api::ApiTransport> m_inner;
    std::weak_ptr<QueryCache> m_cache;
};

void QueryCache::add(const QueryHandle &handle, platform::Ref ref)
{
    m_links.insert(handle);
    m_refs.insert_or_assign(handle, std::move(ref));
}

void QueryCache::remove(const QueryHandle &handle)
{
    m_links.erase(handle);
    m_refs.erase(handle);
    m_idleSince.erase(handle);
}

// No timer runs: old queries are released only when some query goes idle. If A went idle at 0 s
// and B does at 300 s, A is released then; at 299 s it would stay.
void QueryCache::idle(const QueryHandle &handle, const platform::Clock &clock)
{
    const auto now = clock.now();
    m_idleSince[handle] = now;
    std::vector<QueryHandle> released;
    for (const auto &[candidate, since] : m_idleSince) {
        if (since <= now - kQueryIdleRelease)
            released.push_back(candidate);
    }
    // Closing waits until the walk is over, so a close that leads back into remove cannot upset
    // the iteration.
    for (const auto &candidate : released) {
        m_idleSince.erase(candidate);
        m_links.erase(candidate);
        candidate->close();
    }
}

void QueryCache::busy(const QueryHandle &handle)
{
    m_idleSince.erase(handle);
}

void QueryCache::clear()
{
    // The set is moved out first, so the loop walks a local copy even if closing a handle changes
    // m_links.
    const auto links = std::exchange(m_links, {});
    m_idleSince.clear();
    m_answers.clear();
    for (const auto &handle : links)
        handle->close();
}

QueryCache::Answers &QueryCache::answersOf(const std::shared_ptr<platform::ElementBase> &query,
                                           std::uint64_t generation)
{
    Answers &answers = m_answers[query.get()];
    // Another query at the address of one gone, or a computation after the one noted.
    if (answers.query.lock() != query) {
        answers = Answers();
        answers.query = query;
    }
    // A new generation resets the notes but keeps made and madeFrom, which the new answers are to
    // be compared with.
    if (answers.generation != generation) {
        // Read and answered without asking for a match: the query does not match.
        const bool readWithoutAsking = !answers.seen.empty() && !answers.spoiled && !answers.asked;
        // Once a query has asked, it notes for good. Otherwise one computation that was answered
        // without asking turns noting off, while one with a failed read does not count against it.
        answers.noting = answers.everAsked || (answers.noting && !readWithoutAsking);
        answers.generation = generation;
        answers.seen.clear();
        answers.running = 0;
        answers.spoiled = false;
        answers.asked = false;
    }
    return answers;
}

bool QueryCache::readBegan(const std::shared_ptr<platform::ElementBase> &query,
                           std::uint64_t generation)
{
    Answers &answers = answersOf(query, generation);
    if (!answers.noting)
        return false;
    ++answers.running;
    return true;
}

void QueryCache::readAnswered(const std::shared_ptr<platform::ElementBase> &query,
                              std::uint64_t generation, std::optional<AnswerPrint> print)
{
    Answers &answers = answersOf(query, generation);
    // The record may have been reset since the read began, so the count stops at zero.
    answers.running = std::max(0, answers.running - 1);
    if (print)
        answers.seen.push_back(std::move(*print));
    else
        answers.spoiled = true;
}

std::shared_ptr<const void>
QueryCache::madeFromSameAnswers(const std::shared_ptr<platform::ElementBase> &query,
                                std::uint64_t generation, std::type_index type,
                                const std::function<std::shared_ptr<const void>()> &made)
{
    // Looks up without answersOf, so a question about another generation neither creates nor
    // resets a record.
    const auto found = m_answers.find(query.get());
    if (found == m_answers.end() || found->second.query.lock() != query
        || found->second.generation != generation)
        return nullptr;
    Answers &answers = found->second;
    // Asked: the next computations note their answers.
    answers.asked = true;
    // Set before the early returns, so a query that had stopped noting starts again with its next
    // computation.
    answers.everAsked = true;
    // No read of this computation answered (or none was noted): nothing tells the value by its
    // answers.
    if (answers.seen.empty())
        return nullptr;
    // With a failure or an open read the answers are incomplete, so the older value is dropped
    // too.
    if (answers.spoiled || answers.running > 0) {
        answers.made.reset();
        answers.madeType.reset();
        answers.madeFrom.clear();
        return nullptr;
    }
    // Reads answered side by side may come in any order.
    std::vector<AnswerPrint> seen = answers.seen;
    std::sort(seen.begin(), seen.end());
    // The type is compared because the value is kept as a void pointer. If generation 1 was
    // answered A, B and generation 2 B, A, both sort alike and the first value is returned.
    if (answers.made && answers.madeType == type && answers.madeFrom == seen)
        return answers.made;
    answers.madeFrom = std::move(seen);
    answers.madeType = type;
    answers.made = made();
    return nullptr;
}

void QueryCache::forgetAnswers(const platform::ElementBase *query)
{
    m_answers.erase(query);
}

std::shared_ptr<api::ApiTransport> QueryCache::track(std::shared_ptr<api::ApiTransport> inner)
{
    return std::make_shared<CountedReadsTransport>(std::move(inner), weak_from_this());
}

void QueryCache::readStarted()
{
    ++m_readsInFlight;
}

void QueryCache::readFinished(const std::exception_ptr &failure)
{
    // m_errors is set only during a refresh, and then takes the failure of any counted read, not
    // just of those the refresh started.
    if (failure && m_errors)
        m_errors->push_back(failure);
    --m_readsInFlight;
    if (m_readsInFlight == 0 && m_quiet) {
        // Taken out before completing, so a waiter that resumes at once can set up a new m_quiet.
        auto quiet = std::move(*m_quiet);
        m_quiet.reset();
        quiet.complete();
    }
}

std::function<void()> QueryCache::addPageRefresh(std::function<QCoro::Task<>()> action)
{
    const int id = m_nextRefresher++;
    m_pageRefreshers.emplace(id, std::move(action));
    std::weak_ptr<QueryCache> weak = weak_from_this();
    return [weak, id] {
        if (auto cache = weak.lock())
            cache->m_pageRefreshers.erase(id);
    };
}

namespace {
// Catches the action's failure and completes done either way, so awaiting a page cannot hang on a
// failed action.
QCoro::Task<void> collectPageRefresh(std::function<QCoro::Task<>()> action,
                                     std::shared_ptr<std::vector<std::exception_ptr>> errors,
                                     platform::Completer<> done)
{
    try {
        co_await action();
    } catch (...) {
        errors->push_back(std::current_exception());
    }
    done.complete();
}
} // namespace

QCoro::Task<RefetchOutcome> QueryCache::refetchActive(platform::ProviderContainer &container)
{
    auto self = shared_from_this();
    std::vector<platform::Ref> active;
    for (const auto &[handle, ref] : m_refs) {
        // A released query can still have its entry in m_refs, hence the mounted check.
        if (ref.mounted() && (ref.hasListeners() || ref.isComputing()))
            active.push_back(ref);
    }
    if (active.empty() && m_pageRefreshers.empty())
        co_return RefetchOutcome{};
    auto errors = std::make_shared<std::vector<std::exception_ptr>>();
    try {
        // Comes before the page actions and invalidations, since those start the new reads.
        if (forgetRecent)
            forgetRecent();
        m_errors = errors;
        std::vector<platform::Completer<>> pages;
        // A copy, because an action may unregister itself or another while the loop runs.
        auto refreshers = m_pageRefreshers;
        for (auto &[id, action] : refreshers) {
            pages.emplace_back();
            platform::runDetached(collectPageRefresh(action, errors, pages.back()), "page refresh");
        }
        for (const auto &ref : active)
            ref.invalidateSelf();
        if (!active.empty())
            container.flush();
        // An answer can let a dependent query start its own read. After the count reaches zero,
        // one turn is yielded and the count checked again, so such follow-up reads are awaited
        // too.
        while (m_readsInFlight > 0) {
            if (!m_quiet)
                m_quiet.emplace();
            auto quiet = *m_quiet;
            co_await quiet;
            co_await platform::yieldOnce();
        }
        for (auto &page : pages)
            co_await page;
    } catch (...) {
        if (m_errors == errors)
            m_errors.reset();
        throw;
    }
    // An overlapping refresh may have put its own list here, which must stay.
    if (m_errors == errors)
        m_errors.reset();
    co_return RefetchOutcome{errors->empty() ? nullptr : errors->front()};
}

bool webRetryShownWhileWaiting(const std::exception_ptr &failure)
{
    const auto *api = api::apiExceptionOf(failure);
    return api && api->status() == 429 && api->retryAfter();
}

std::optional<std::chrono::milliseconds> webRetry(int retries, const std::exception_ptr &failure)
{
    if (const auto *api = api::apiExceptionOf(failure)) {
        const int status = api->status();
        if (status == 401 || status == 403 || status == 404 || status == 422)
            return std::nullopt;
        // It would come again as large: the user asks again if they will.
        if (api::isAnswerTooLarge(*api))
            return std::nullopt;
        // The core's transport sent it twice already where the connection let it: once more
        // here made a read reach a service that hangs up four times.
        if (status == 0 && api->code() == QLatin1String(api::kApiCodeReadUnanswered))
            return std::nullopt;
        if (status == 429) {
            if (retries > 2)
                return std::nullopt;
            // retries starts at 0, so the waits are 2, 4 and 8 s and a fourth is refused. A named
            // 10 s beats the first 2 s, while a named 5 s loses to the last 8 s.
            const std::chrono::milliseconds backOff = std::chrono::seconds(1LL << (retries + 1));
            // Never before the time the service named.
            if (const auto named = api->retryAfter())
                return std::max<std::chrono::milliseconds>(backOff, *named);
            return backOff;
        }
    }
    if (retries > 0)
        return std::nullopt;
    // Only the first retry gets here, with 1000 ms.
    return std::chrono::milliseconds(std::min<long long>(1000LL << retries, 30000));
}

} // namespace velto::state
