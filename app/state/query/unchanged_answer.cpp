/*
 * Recognises a refetch that brought the same answers by keeping a short print of each one. A
 * computation reads through a wrapping transport, which tells the QueryCache when a GET begins and
 * how it was answered, under the generation of that computation. At its end the computation asks
 * the cache, through madeFromSameAnswers, for the earlier value. The query and the cache are held
 * weakly between calls, so noting keeps neither alive, and a dispose hook clears the notes once
 * the query has really gone.
 */
#include "state/query/unchanged_answer.h"

#include "state/data/core_providers.h"
#include "state/offline/saved_reads.h"

#include "platform/microtask.h"
#include "platform/provider_container.h"

#include <QHashFunctions>

namespace velto::state {

namespace {

// The key under which a read's answer is compared. Page 0 of the staff list gives "GET
// /staff/employees", the separator U+001F, then "page=0"; a name with several values is repeated
// for each.
QString requestText(const api::ApiRequest &request)
{
    // Counts the exact length so the text is allocated once: 1 for the space, 2 for each separator
    // and '='. For the example above, 3 + 1 + 16 + 2 + 4 + 1 = 27.
    qsizetype size = request.method.size() + 1 + request.path.size();
    for (const auto &[name, values] : request.query)
        for (const QString &value : values)
            size += 2 + name.size() + value.size();
    QString text;
    text.reserve(size);
    text += request.method;
    text += u' ';
    text += request.path;
    for (const auto &[name, values] : request.query)
        for (const QString &value : values) {
            text += u'\x1f';
            text += name;
            text += u'=';
            text += value;
        }
    return text;
}

// Serves one computation: the generation is fixed at construction, so an answer that arrives late
// is still reported under the computation that asked for it.
class AnswerNotingTransport final : public api::ApiTransport
{
public:
    AnswerNotingTransport(api::ApiTransportPtr inner, std::weak_ptr<QueryCache> cache,
                          std::weak_ptr<platform::ElementBase> query, std::uint64_t generation,
                          std::shared_ptr<SavedReadNotes> saved)
        : m_inner(std::move(inner))
        , m_cache(std::move(cache))
        , m_query(std::move(query))
        , m_generation(generation)
        , m_saved(std::move(saved))
    {}

    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        // A read sent otherwise (a price check's POST) is matched with no refetch's, but its
        // answer marks what is shown as a GET's does.
        const bool get = request.isGet();
        if (!get && !m_saved)
            co_return co_await m_inner->send(std::move(request));
        // The transport may go while the read runs (its computation ended): keep what it needs.
        const auto inner = m_inner;
        const auto weakCache = m_cache;
        const auto weakQuery = m_query;
        const auto generation = m_generation;
        const auto saved = m_saved;
        bool noting = false;
        {
            // Locked only inside this block. Held across the co_await, these would keep the query
            // and the cache alive for as long as the read runs.
            const auto cache = weakCache.lock();
            const auto query = weakQuery.lock();
            noting = get && cache && query && cache->readBegan(query, generation);
        }
        // A query that does not match (see readBegan) has no answers noted.
        QString text = noting ? requestText(request) : QString();
        std::optional<api::ApiResponse> response;
        std::exception_ptr failure;
        try {
            // The request is given away here, which is why its text was built beforehand.
            response = co_await inner->send(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        // A failed read leaves a saved-answer mark as it was, and marks an answer held since an
        // earlier read; a refusal given as an answer (a transport that does not throw it) is one.
        if (saved && response && response->status < 400)
            saved->answered(*response);
        else if (saved)
            saved->failed();
        // Locked afresh, as either may have gone during the read; the answer is then returned
        // without being noted.
        const auto cache = noting ? weakCache.lock() : nullptr;
        const auto query = noting ? weakQuery.lock() : nullptr;
        if (cache && query) {
            // Stays empty when the read threw, yet the cache is still told that the read ended. An
            // error status given as an answer does get a print.
            std::optional<AnswerPrint> print;
            // Size and hash stand in for the body, so no copy of a long answer is kept.
            if (response)
                print = AnswerPrint{std::move(text), response->status, response->body.size(),
                                    qHash(QByteArrayView(response->body))};
            cache->readAnswered(query, generation, std::move(print));
        }
        if (failure)
            std::rethrow_exception(failure);
        // Reached only without a failure, so the response is set; its body was last needed for the
        // print.
        co_return std::move(*response);
    }

    api::ApiStream stream(api::ApiRequest request) override
    {
        return m_inner->stream(std::move(request));
    }

private:
    api::ApiTransportPtr m_inner;
    std::weak_ptr<QueryCache> m_cache;
    std::weak_ptr<platform::ElementBase> m_query;
    std::uint64_t m_generation;
    std::shared_ptr<SavedReadNotes> m_saved;
};

} // namespace

// Outside a provider's computation there is no element to note for, and the transport is returned
// unwrapped.
api::ApiTransportPtr noteAnswers(const platform::Ref &ref, api::ApiTransportPtr inner,
                                 std::shared_ptr<SavedReadNotes> saved)
{
    const std::shared_ptr<platform::ElementBase> element = ref.element();
    if (!element)
        return inner;
    // Recomputed, the next computation reads on; disposed, its answers (and its saved-answer
    // mark) go with it.
    const auto cache = ref.read(queryCacheProvider);
    // Copies `saved` before it is moved into the transport below; the weak pointers let the hook
    // outlast the query without holding it.
    ref.onDispose([cache = std::weak_ptr(cache), weak = std::weak_ptr(element), saved] {
        if (saved)
            saved->ended();
        detail::forgetOnceGone(cache, weak, saved ? saved->marks() : SavedReadNotes::Marks());
    });
    return detail::answerNoting(ref, std::move(inner), std::move(saved), cache);
}

namespace detail {

// Takes the element's generation at this moment, so it must be called from the computation whose
// reads it is to note.
api::ApiTransportPtr answerNoting(const platform::Ref &ref, api::ApiTransportPtr inner,
                                  std::shared_ptr<SavedReadNotes> saved,
                                  std::shared_ptr<QueryCache> cache)
{
    const std::shared_ptr<platform::ElementBase> element = ref.element();
    if (!element)
        return inner;
    return std::make_shared<AnswerNotingTransport>(std::move(inner), std::move(cache), element,
                                                   element->generation(), std::move(saved));
}

void forgetOnceGone(std::weak_ptr<QueryCache> cache, std::weak_ptr<platform::ElementBase> query,
                    SavedReadNotes::Marks marks)
{
    // Serves purely as a key: it is taken while the query lives and is not dereferenced later,
    // when the object may be gone.
    const platform::ElementBase *address = query.lock().get();
    if (!address)
        return;
    // At dispose time a recomputation and a removal look alike. A microtask later they differ: a
    // query still alive and not disposed was only recomputed, and keeps its notes for the next
    // match.
    platform::scheduleMicrotask(
        [cache = std::move(cache), query = std::move(query), marks = std::move(marks), address] {
            if (const auto live = query.lock(); live && !live->isDisposed())
                return;
            if (const auto held = cache.lock())
                held->forgetAnswers(address);
            // Done even when the cache has gone, since the marks are held separately.
            marks.forget(address);
        });
}

// Null means that no earlier value can be given back, and unchangedAnswer then returns the new
// one. The result is untyped, so `type` has to be that of the value `made` builds: the caller
// casts back to it.
std::shared_ptr<const void>
madeFromSameAnswers(const platform::Ref &ref, std::type_index type,
                    const std::function<std::shared_ptr<const void>()> &made)
{
    const std::shared_ptr<platform::ElementBase> element = ref.element();
    // A computation that is no longer mounted must not read through its ref, so this comes before
    // the cache is fetched.
    if (!element || !ref.mounted())
        return nullptr;
    return ref.read(queryCacheProvider)
        ->madeFromSameAnswers(element, element->generation(), type, made);
}

} // namespace detail

} // namespace velto::state
