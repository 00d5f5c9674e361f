// One row of a pulled page's stream taken into the change-feed mirror: its id and sequence read
// from the row, the row stored or left by `sync_rows_upsert` (a queued entity keeps its local
// shape), written rows counted and every id that went through remembered. Runs on the page
// apply's thread, inside its transaction, on the connection it holds.
#pragma once

#include "core/error.h"
#include "core/sync/rows.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

namespace velto::core {

// Built by the page apply for one stream of a page; the intake changes only the count and the
// ids.
struct PulledRowContext
{
    LedgerDb &db;
    const std::string &branch_id;
    const std::string &stream_type;
    const PendingEntities &pending_entities;
    std::uint32_t &applied_count; // written rows of the whole page
    std::unordered_set<std::string> &seen_ids;
    // Told the running count after each row that went through; may fail the page.
    std::function<CoreResult<void>(std::uint32_t applied)> progress;
};

// A pulled row's "seq": an integer within the signed 64-bit range, else 0 (written with a
// fraction or an exponent, or past 64 bits, it is no sequence).
[[nodiscard]] std::int64_t pulled_row_seq(const boost::json::value &row);

// A row that is not an object with a non-empty text "id" is passed over: nothing stored,
// counted, remembered or told. A "seq" that is not an integer within 64 bits reads as 0. A
// failure of the store or of `progress` is returned as it came.
[[nodiscard]] CoreResult<void> apply_pulled_row(PulledRowContext &context,
                                                const boost::json::value &row);

} // namespace velto::core
