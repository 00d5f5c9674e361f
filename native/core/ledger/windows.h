// The questions the core asks about a till before it compares it with the service: which tills
// are recent enough to check, whether the ledger holds all of a till, the newest feed sequence it
// holds for one, and the service's kept report of a till when both sides describe the same
// moment of the feed. Each locks the store around its own statements.
#pragma once

#include "core/error.h"
#include "core/store/store.h"

#include "base/clock.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

inline constexpr int64_t kRecentTillWindowSeconds = 172'800;
inline constexpr int kRecentTillLimit = 20;

// Complete tills that are open, or closed (opened, without a close) within the window and not
// reconciled clean; the 20 newest by instant, then by id.
[[nodiscard]] CoreResult<std::vector<std::string>>
ledger_recent_till_ids(Store &store, const base::Clock &clock = base::system_clock());

// Whether the ledger holds every row of the till; false when unknown or unreadable.
[[nodiscard]] bool ledger_till_is_complete(Store &store, const std::string &till_id);

// The highest feed sequence among the till's row and its orders, cash movements and refunds.
[[nodiscard]] CoreResult<int64_t> ledger_till_max_srv_seq(Store &store, const std::string &till_id);

// Keeps the service's report of the till as the text it came in (one per till; a later one
// replaces it), so a member this build does not know is kept too.
[[nodiscard]] CoreResult<void> till_report_cache_put(Store &store, const std::string &till_id,
                                                     std::string_view report_text);

// The kept report of the till, parsed; none without one or when it does not parse. Read as a
// JSON object, not as the service's till report record: that record and its strict reader live
// in ledger_ops, the layer above this one, and the snapshot below needs only its "as_of_seq";
// the parity check compares the report it fetched, read strictly there (till_parity.cpp).
[[nodiscard]] std::optional<boost::json::value>
ledger_cached_till_report(Store &store, const std::string &till_id);

// The kept report when it may be compared with the ledger: its as_of_seq is positive, reached by
// the branch's feed cursor and not passed by any row the ledger holds for the till, and nothing
// of the till is queued or acknowledged-unseen. None otherwise.
[[nodiscard]] CoreResult<std::optional<boost::json::value>>
ledger_till_parity_snapshot(Store &store, const std::string &till_id);

} // namespace velto::core
