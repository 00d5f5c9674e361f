// The change-feed mirror `sync_rows`: one row per branch, type and id with the service's
// sequence and the row's canonical JSON. The upsert runs on the page apply's held connection;
// the reads lock the store for their own statement and answer empty when it cannot answer.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"
#include "core/store/store.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velto::core {

// (entity type, entity id) of the outbox's pending, in-flight and dead rows: mirrored rows that
// a local command still shapes.
using PendingEntities = std::set<std::pair<std::string, std::string>, std::less<>>;

// Writes the row unless its seq is below the stored one (an equal seq is not stale). For a
// pending entity only a stored row's seq moves and nothing new is inserted. True when the row was
// written in full (its data replaced, any peer's claim cleared, a staff drink mirrored).
[[nodiscard]] CoreResult<bool> sync_rows_upsert(LedgerDb &db, const std::string &branch_id,
                                                const std::string &type, const std::string &id,
                                                std::int64_t seq, const boost::json::value &data,
                                                bool pending);

[[nodiscard]] PendingEntities pending_sync_entities(Store &store);
// Whether the last complete snapshot listed the type ("sync:types:<branch>").
[[nodiscard]] bool sync_type_listed(Store &store, const std::string &branch_id,
                                    const std::string &type);

// Notes a delete the feed delivered (or a snapshot prune) so a peer still holding the row can be
// told; a repeated delete never lowers the stored seq and marks the tombstone the service's again.
[[nodiscard]] CoreResult<void> record_sync_tombstone(LedgerDb &db, const std::string &branch_id,
                                                     const std::string &type, const std::string &id,
                                                     std::int64_t seq);
// The seq of the delete kept for that row; none when none is kept.
[[nodiscard]] CoreResult<std::optional<std::int64_t>>
sync_tombstone_seq(LedgerDb &db, const std::string &branch_id, const std::string &type,
                   const std::string &id);

// Keeps `ledger_staff_drinks` in step with a written (data) or removed (none) mirrored row of
// type "staff_drink"; a drink this device still has a queued command for is left alone, and a
// removal never deletes a drink recorded here.
[[nodiscard]] CoreResult<void> mirror_staff_drink_row(LedgerDb &db, const std::string &type,
                                                      const std::string &id,
                                                      const boost::json::value *data);

} // namespace velto::core
