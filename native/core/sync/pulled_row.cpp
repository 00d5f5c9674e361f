/*
 * Takes one pulled row into the mirror: checks its id, stores it through the upsert, then updates
 * the context's count and ids and reports progress. A failed store returns before the count, the
 * ids or the progress call are touched.
 */
#include "core/sync/pulled_row.h"

#include <boost/json.hpp>

namespace velto::core {

std::int64_t pulled_row_seq(const boost::json::value &row)
{
    const auto *object = row.if_object();
    const auto *seq = object ? object->if_contains("seq") : nullptr;
    return seq && seq->is_int64() ? seq->get_int64() : 0;
}

CoreResult<void> apply_pulled_row(PulledRowContext &context, const boost::json::value &row)
{
    const auto *object = row.if_object();
    const auto *id_value = object ? object->if_contains("id") : nullptr;
    if (!id_value || !id_value->is_string() || id_value->get_string().empty())
        return {};
    std::string id(id_value->get_string());
    const std::int64_t seq = pulled_row_seq(row);
    // Pending entities are keyed by stream type and id together, so the same id queued under
    // another type does not count here.
    const bool queued = context.pending_entities.contains(std::make_pair(context.stream_type, id));
    auto written = sync_rows_upsert(context.db, context.branch_id, context.stream_type, id, seq,
                                    row, queued);
    if (!written)
        return tl::unexpected(written.error());
    if (*written)
        ++context.applied_count;
    // Remembered even when the upsert left the row unwritten, since the row was still present in
    // the page.
    context.seen_ids.insert(std::move(id));
    return context.progress ? context.progress(context.applied_count) : CoreResult<void>{};
}

} // namespace velto::core
