// The same answers make the same value: a query whose value is made from its reads' answers
// alone ends its computation with `co_return unchangedAnswer(ref, std::move(value));`. When the
// service answers every read of the computation as it answered those the value already made came
// from (same requests, same status, same bytes), that value is given back: nothing watching the
// query sees a change, so a refetch past the stale time that brings nothing new rebuilds nothing.
// A query whose computation read and did not ask is taken not to match: its answers are noted
// again once a computation asks, and match from the refetch after that one.
#pragma once

#include "state/offline/saved_reads.h"

#include "api/transport.h"
#include "platform/provider_core.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>

namespace velto::state {

class QueryCache;

// The transport a query's computation reads with: it notes each read's answer for
// unchangedAnswer and, given `saved`, for the read's saved-answer mark (saved_reads.h), in one
// pass over the answer; once the query has gone, what it noted goes.
[[nodiscard]] api::ApiTransportPtr noteAnswers(const platform::Ref &ref, api::ApiTransportPtr inner,
                                               std::shared_ptr<SavedReadNotes> saved = nullptr);

namespace detail {
// noteAnswers without its dispose hook, for serviceRead, whose computation's one dispose hook
// calls forgetOnceGone.
[[nodiscard]] api::ApiTransportPtr answerNoting(const platform::Ref &ref,
                                                api::ApiTransportPtr inner,
                                                std::shared_ptr<SavedReadNotes> saved,
                                                std::shared_ptr<QueryCache> cache);
// Looks a microtask later: when the query (its state at that address) has gone, its noted
// answers and its saved-answer mark go.
void forgetOnceGone(std::weak_ptr<QueryCache> cache, std::weak_ptr<platform::ElementBase> query,
                    SavedReadNotes::Marks marks);

[[nodiscard]] std::shared_ptr<const void>
madeFromSameAnswers(const platform::Ref &ref, std::type_index type,
                    const std::function<std::shared_ptr<const void>()> &made);
} // namespace detail

template<typename T> [[nodiscard]] T unchangedAnswer(const platform::Ref &ref, T value)
{
    const std::shared_ptr<const void> before = detail::madeFromSameAnswers(
        ref, std::type_index(typeid(T)), [&value] { return std::make_shared<const T>(value); });
    return before ? *std::static_pointer_cast<const T>(before) : std::move(value);
}

} // namespace velto::state
