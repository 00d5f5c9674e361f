/*
 * Walks the service's paged list of a branch's tills and adds the missing ones to the ledger. A
 * refresh first looks for the stored mark, then takes an in-memory claim, then alternates between
 * fetching a page and committing it, so no request runs inside a transaction. One string serves as
 * both the mark's key and the claim's key: the mark lasts across runs, the claim only while a
 * refresh is running.
 */
#include "core/ledger_ops/till_refresh.h"

#include "core/ledger/rows.h"
#include "core/net/api_call.h"
#include "core/session/core.h"
#include "core/store/store.h"

#include "base/time_rfc3339.h"

#include <chrono>

namespace velto::core {

// Testing and claiming are a single insert under the lock, so of two callers with the same key
// exactly one gets true.
bool TillRefreshClaims::claim(const std::string &key)
{
    std::lock_guard g(lock_);
    return claimed_.insert(key).second;
}

// Meant for the caller whose claim returned true; any other caller would free a key that a running
// refresh still holds.
void TillRefreshClaims::release(const std::string &key)
{
    std::lock_guard g(lock_);
    claimed_.erase(key);
}

std::string till_backfill_mark_key(const std::string &branch_id)
{
    return "ledger:history_backfilled:" + branch_id;
}

base::Task<CoreResult<PaginatedTills>>
list_tills(NetClient &net, ApiConfig config, std::string branch_id, std::optional<int64_t> page)
{
    std::vector<TextPair> query;
    if (page)
        query.emplace_back("page", std::to_string(*page));
    // Read from the answer's text, so a key given twice is refused rather than taken once.
    auto asking = api_call_record<PaginatedTills>(net, std::move(config),
                                                  "/tills/branches/" + api_path_segment(branch_id),
                                                  std::move(query), "models::PaginatedTills");
    auto tills = co_await std::move(asking);
    if (!tills)
        co_return tl::unexpected(core_error_from_call_error(std::move(tills.error())));
    co_return std::move(*tills);
}

namespace {

CoreResult<int> till_refresh_commit_page(Store &store, const PaginatedTills &page)
{
    // The store lock is held until this function returns, so no other user of the lock can add a
    // till between the lookup and the write.
    auto l = store.lock();
    LedgerDb db(l);
    return store_transaction(l.db(), [&]() -> CoreResult<int> {
        int written = 0;
        for (const auto &till : page.data) {
            const std::string key = till.id.hyphenated();
            // A failed lookup ends the page instead of counting as "not held", which could
            // overwrite a till the ledger already has.
            auto state = ledger_row_state(db, "till", key);
            if (!state)
                return tl::unexpected(state.error());
            // A till the ledger holds (the device's own, a peer's, an earlier copy) stays as it
            // is.
            if (*state)
                continue;
            const auto value = till_record_to_value(till_record_from_till(till));
            if (auto done = ledger_write_row(db, "till", key, value, WriteOrigin::Fetched); !done)
                return tl::unexpected(done.error());
            ++written;
        }
        return written;
    });
}

} // namespace

// The commit is a separate function so that its store lock is released before the topic change is
// published.
CoreResult<int> till_refresh_write_page(Store &store, const PaginatedTills &page)
{
    auto written = till_refresh_commit_page(store, page);
    // Also when the page added no till: the committed page is what is told.
    if (written)
        publish_topic_change(store, "tills");
    return written;
}

base::Task<void> refresh_tills(std::shared_ptr<Core> core,
                               std::shared_ptr<TillRefreshClaims> claims, std::string branch_id)
{
    const std::string mark = till_backfill_mark_key(branch_id);
    // Kept outside the try block so that the release at the end also runs after an exception, and
    // only for a claim this call took.
    bool claimed = false;
    try {
        if (auto stored = core->store().kv_get(mark); stored && *stored)
            co_return;
        if (!claims->claim(mark))
            co_return;
        claimed = true;
        bool done = false;
        int64_t page = 1;
        int64_t total_pages = 1;
        // If the first answer says 3 pages, the loop goes on to pages 2 and 3, and `done` turns
        // true at 3 >= 3. The total is taken anew from each answer, so a list that grows meanwhile
        // is followed. A failed fetch or write leaves `done` false.
        while (page <= total_pages && page <= kTillRefreshMaxPages) {
            auto asking = list_tills(core->net(), core->net().api_config(), branch_id,
                                     page == 1 ? std::nullopt : std::optional<int64_t>(page));
            auto answer = co_await std::move(asking);
            if (!answer)
                break;
            if (!till_refresh_write_page(core->store(), *answer))
                break;
            total_pages = answer->total_pages;
            done = page >= total_pages;
            ++page;
        }
        // Only the mark's presence is tested later; the time in it is informative. It is written
        // before the claim is released, so a refresh that starts after the release finds it.
        if (done) {
            const auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now());
            (void)core->store().kv_put(mark, base::format_rfc3339(now, base::Offset::Utc));
        }
    } catch (const std::exception &e) {
        core->log("warn", std::string("till refresh: ") + e.what());
    }
    // Not done: the next cycle asks again; the pages written so far are skipped then.
    if (claimed)
        claims->release(mark);
}

} // namespace velto::core
