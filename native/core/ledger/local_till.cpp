/*
 * Writes a till record as a fetched row and replays the till's queued commands over it, or sets
 * the record aside when such commands already have a row to show.
 */
#include "core/ledger/local_till.h"

#include "core/ledger/replay.h"
#include "core/ledger/rows.h"
#include "core/store/store.h"

#include <boost/json.hpp>

namespace velto::core {

namespace {

CoreResult<void> local_till_steps(LedgerDb &db, const TillRecord &record,
                                  const boost::json::value &value)
{
    auto pending = ledger_has_pending_ops(db, "till", record.id);
    if (!pending)
        return tl::unexpected(pending.error());
    if (*pending) {
        auto row = ledger_read_row(db, "till", record.id);
        if (!row)
            return tl::unexpected(row.error());
        if (*row)
            return ledger_stash_server_version(db, "till", record.id, value, 0);
    }
    // Also reached when commands are queued but no row exists: there is no local view to protect,
    // so the record becomes the base for the replay.
    if (auto written = ledger_write_row(db, "till", record.id, value, WriteOrigin::Fetched);
        !written)
        return tl::unexpected(written.error());
    return ledger_replay_pending_ops(db, "till", record.id);
}

CoreResult<void> local_till_store(Store &store, const TillRecord &record)
{
    const auto value = till_record_to_value(record);
    // The lock ends with this function, so the topic is published only after its release.
    auto l = store.lock();
    LedgerDb db(l);
    return store_transaction(l.db(), [&] { return local_till_steps(db, record, value); });
}

} // namespace

CoreResult<void> ledger_store_local_till(Store &store, const TillRecord &record)
{
    if (auto stored = local_till_store(store, record); !stored)
        return stored;
    publish_topic_change(store, "tills");
    return {};
}

std::string till_close_result_key(const std::string &till_id)
{
    return "till:close_result:" + till_id;
}

} // namespace velto::core
