/*
 * Fetches the organisation's branch list and reduces it to rows for the active branches.
 * list_branches takes the organisation id from the session, awaits the request under a deadline
 * and hands the answer's text to branch_rows_from_json.
 */
#include "core/session/branches.h"

#include "core/net/api_call.h"
#include "core/session/branch_record.h"
#include "core/session/core.h"

#include "base/async_sync.h"

namespace velto::core {

namespace {

constexpr std::chrono::milliseconds kBranchListDeadline{5000};

} // namespace

CoreResult<std::vector<BranchRow>> branch_rows_from_json(std::string_view answer)
{
    auto branches = branches_from_json(answer);
    // One record that does not read fails the whole list, even if that branch is inactive.
    if (!branches)
        return tl::unexpected(CoreError::internal("decode: " + branches.error().message()));
    std::vector<BranchRow> rows;
    for (auto &branch : *branches) {
        if (!branch.is_active)
            continue;
        BranchRow row{branch.id.hyphenated(), std::move(branch.name), true, std::nullopt};
        // An empty logo text counts as no logo.
        if (branch.org_logo_url && !branch.org_logo_url->empty())
            row.logo_url = std::move(branch.org_logo_url);
        rows.push_back(std::move(row));
    }
    return rows;
}

base::Task<CoreResult<std::vector<BranchRow>>> Core::list_branches()
{
    std::string org_id;
    {
        std::shared_lock g(session_lock_);
        if (!session_)
            co_return tl::unexpected(CoreError::auth("not signed in"));
        if (!session_->snapshot.org_id)
            co_return tl::unexpected(CoreError::invalid("org_id", "session has no org"));
        // Copied so that the lock is released before the co_await below; a suspended task would
        // otherwise keep session writers waiting.
        org_id = *session_->snapshot.org_id;
    }
    auto asking = api_get_json_text(net_, net_.api_config(), "/branches", {{"org_id", org_id}},
                                    "Vec<models::Branch>");
    auto racing = base::with_timeout(std::move(asking), kBranchListDeadline);
    auto raced = co_await std::move(racing);
    if (!raced)
        co_return tl::unexpected(CoreError::offline("the server did not answer in time"));
    // The outer result tells of the deadline, the inner one of the call itself, whose error passes
    // on unchanged.
    if (!*raced)
        co_return tl::unexpected(raced->error());
    co_return branch_rows_from_json(**raced);
}

} // namespace velto::core
