// One exchange of the change-feed pull: POST "/sync/pull" for one page of the branch's feed,
// answering the body bytes as they came. Decoding is the caller's (pull_answer.h); nothing is
// retried here.
#pragma once

#include "core/error.h"
#include "core/sync/pull_answer.h"

#include "base/async_runtime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velto::core {

class Core;

struct SnapshotIncremental
{
};
struct SnapshotFirstPage
{
};
// A later page of a full snapshot: the cursor the previous page answered, sent back as given.
struct SnapshotContinue
{
    SnapshotCursor cursor;
};
using SnapshotRequest = std::variant<SnapshotIncremental, SnapshotFirstPage, SnapshotContinue>;

struct PullRequest
{
    std::string branch_id; // must read as a UUID
    std::optional<std::int64_t> since;
    SnapshotRequest snapshot = SnapshotIncremental{};
    std::optional<std::vector<std::string>> types; // the checksum repair's types
    std::optional<std::int64_t> limit;
};

// The page size of the ledger rows asked for in a full snapshot.
inline constexpr std::int64_t kPullLedgerPageSize = 5000;

// The query pairs and compact JSON body of one exchange; Invalid "branch_id" when the branch
// does not read as a UUID. `device_id` is left out unless it reads as a UUID.
struct PullExchange
{
    std::vector<std::pair<std::string, std::string>> query;
    std::string body;
};
[[nodiscard]] CoreResult<PullExchange> pull_exchange_of(const PullRequest &request,
                                                        std::string_view device_id);

// Sends one pull on the core's runtime; holds no lock of the core across the network wait. A
// status 400 to 599 is mapped by net_error_from_response, any other status is the body.
[[nodiscard]] base::Task<CoreResult<std::string>> sync_pull_request(Core &core,
                                                                    PullRequest request);

} // namespace velto::core
