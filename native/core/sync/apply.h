// The apply of one change-feed page: the mirrored types into `sync_rows`, the ledger's four
// types into the ledger, deletes tombstoned, what a full snapshot no longer holds pruned (never
// a row a queued command still shapes), and the stream's cursor and snapshot marks, all in one
// transaction of the store's connection; a failure anywhere rolls the whole page back. Over the
// pages of one snapshot the keys and ids seen are gathered, and the prune waits for the last
// page so that a row on an earlier page is never taken for a missing one. Any thread; holds the
// store's lock for the whole page and never waits on the network.
#pragma once

#include "core/error.h"
#include "core/store/store.h"
#include "core/sync/pull_answer.h"
#include "core/sync/rows.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velto::core {

// The sync types a complete snapshot lists.
[[nodiscard]] const std::vector<std::string> &sync_known_types();

// What one snapshot has shown so far, kept by the pull cycle between its pages. The keys and
// ids its pages carried are kept in the store ("sync_snapshot_seen", written with each page), so
// memory stays flat however many pages come and a resumed snapshot still prunes right.
struct SnapshotAccumulator
{
    std::set<std::string> types_seen;
    // A snapshot's first page clears what an abandoned one left; a resumed one keeps it.
    bool fresh = true;
};

struct PageApplied
{
    uint32_t count = 0;              // rows written, deleted or pruned
    std::vector<std::string> topics; // sorted, without repeats
    // A complete-looking snapshot's list missed known types (each one named).
    std::vector<std::string> missing_types;
};

struct PageApplyOptions
{
    bool advance_cursor = true;                 // false for a checksum repair's answer
    SnapshotAccumulator *accumulator = nullptr; // while a multi-page snapshot is assembled
    // Told the running count of changed rows after each change (and each snapshot row stored),
    // with the store locked: it must not use the store. Its failure ends and rolls back the page.
    std::function<CoreResult<void>(uint32_t)> progress = {};
};

// "sync:next:<branch>", "sync:last_full_at:<branch>", "sync:types:<branch>" and, while a
// snapshot is assembled, "sync:snapshot:<branch>" (its cursor and the types seen so far).
[[nodiscard]] std::string sync_next_key(const std::string &branch_id);
[[nodiscard]] std::string sync_snapshot_key(const std::string &branch_id);
// The highest `sync_rows` rowid when a multi-page snapshot began: "sync:snapshot_mark:<branch>".
[[nodiscard]] std::string sync_snapshot_mark_key(const std::string &branch_id);

// Gives up the snapshot in progress: the rows it added (above its mark, carried by its pages,
// no queued command shaping them) are removed, with what it gathered and its cursor, so an
// endless snapshot started over keeps the mirror within what one round can write. Answers the
// rows removed.
[[nodiscard]] CoreResult<uint32_t> sync_snapshot_abandon(Store &store, const std::string &branch_id,
                                                         const PendingEntities &pending);

// Applies the page in one transaction and, once it committed and the store lock is released,
// announces its topics to the store's listeners.
[[nodiscard]] CoreResult<PageApplied> sync_apply_page(Store &store, const std::string &branch_id,
                                                      const DecodedPull &page,
                                                      const PendingEntities &pending,
                                                      PageApplyOptions options);

} // namespace velto::core
