// The till history backfill: once per branch and device, the service's list of the branch's
// tills is read page by page into the ledger, writing only tills the ledger does not hold yet.
// The mark "ledger:history_backfilled:<branch>" is written once every page has committed, so a
// failed page (or answer) is tried again on the next sync cycle; while one refresh of a branch
// runs, another of the same branch returns at once. Runs on the core's runtime; the store is
// locked only while a page is written, never across a request.
#pragma once

#include "core/error.h"
#include "core/ledger_ops/service_till.h"
#include "core/net/client.h"

#include "base/async_runtime.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace velto::core {

class Core;
class Store;

// The page cap of one refresh: a service that keeps answering more pages is not followed past it.
inline constexpr int64_t kTillRefreshMaxPages = 200;

// Branches whose refresh is under way in this core. Any thread.
class TillRefreshClaims
{
public:
    // True when the branch was not claimed yet (and now is).
    [[nodiscard]] bool claim(const std::string &key);
    void release(const std::string &key);

private:
    std::mutex lock_;
    std::set<std::string> claimed_; // guarded by lock_
};

[[nodiscard]] std::string till_backfill_mark_key(const std::string &branch_id);

// GET /tills/branches/<branch> (the id as one encoded path segment); `page` adds "page=<n>".
// Error statuses map through the core's error mapping; a body that is not a page of tills is
// Internal "decode: …".
[[nodiscard]] base::Task<CoreResult<PaginatedTills>>
list_tills(NetClient &net, ApiConfig config, std::string branch_id, std::optional<int64_t> page);

// Writes the page's new tills in one transaction; answers how many it wrote. A failing read or
// write rolls the whole page back.
[[nodiscard]] CoreResult<int> till_refresh_write_page(Store &store, const PaginatedTills &page);

// The backfill for the branch. Failures are dropped; the mark tells whether it is done.
[[nodiscard]] base::Task<void> refresh_tills(std::shared_ptr<Core> core,
                                             std::shared_ptr<TillRefreshClaims> claims,
                                             std::string branch_id);

} // namespace velto::core
