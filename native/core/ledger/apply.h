// The change feed's server rows entering the ledger: a row is written as the feed's version
// unless the device still has commands queued for it (then the version waits beside the local
// view), a till is marked complete once the device holds all of it, a local row yields to the
// service only when the service has taken its command, and a full snapshot removes what it no
// longer lists. On a connection the caller holds locked, inside the caller's transaction.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"

#include "base/time_rfc3339.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velto::core {

// The page context of an applied feed row.
struct TillCompleteness
{
    bool snapshot = false;                    // the page is a full snapshot of the window
    std::optional<base::Instant> window_from; // that window's start
    std::optional<base::Instant> stream_from; // from here the feed brings every row of a new till
};

struct PruneWindow
{
    std::optional<int64_t> horizon_seq; // the feed sequence reached
    int64_t now_ms = 0;
    std::optional<base::Instant> window_from;
};

// Writes (true) or stashes/skips (false) one server row with its feed sequence. A row without
// a key, or older than the stored version, is skipped.
[[nodiscard]] CoreResult<bool> ledger_apply_server_row(LedgerDb &db, std::string_view type,
                                                       const boost::json::value &value, int64_t seq,
                                                       const TillCompleteness &context);

// Marks the till complete when the context says the device holds every row of it; never
// unmarks.
[[nodiscard]] CoreResult<void> ledger_mark_till_complete(LedgerDb &db, const std::string &till_id,
                                                         const boost::json::value &till,
                                                         bool first_seen,
                                                         const TillCompleteness &context);

// Whether the local row may give way to the service (be deleted): never while commands are
// queued or while the service has not acknowledged the device's own row; an acknowledged row
// once the feed passed its acknowledgement (or, without the marks, ten minutes after its write).
[[nodiscard]] CoreResult<bool> ledger_may_drop_row(LedgerDb &db, std::string_view type,
                                                   const std::string &key, int64_t now_ms,
                                                   std::optional<int64_t> horizon_seq);

// After a full snapshot of one type for a branch: deletes the rows in the window (or of an open
// till) that the snapshot no longer lists and that may drop. Answers how many went.
[[nodiscard]] CoreResult<int64_t> ledger_prune_window(LedgerDb &db, const std::string &branch_id,
                                                      std::string_view type,
                                                      const std::set<std::string> &snapshot_keys,
                                                      const PruneWindow &window);

} // namespace velto::core
