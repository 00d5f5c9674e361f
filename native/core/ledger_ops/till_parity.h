// The till parity check: for each recently active till, the service's report of the till is
// fetched and compared, in the canonical key-value form, with the report the ledger builds from
// its own rows; differences go to the core's log and telemetry. The ledger is never changed. A
// sweep runs at most every ten minutes while online; a till is compared again only when the feed
// brought new rows for it, and a check that could not compare (fetch failed, work in flight,
// report and feed at different points) is tried again next sweep. Runs on the core's runtime;
// no lock is held across a request.
#pragma once

#include "core/error.h"
#include "core/ledger/approval.h"
#include "core/ledger/parity.h"
#include "core/ledger/till_report.h"
#include "core/ledger_ops/till_answers.h"
#include "core/net/client.h"

#include "base/async_runtime.h"
#include "base/clock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

class Core;

inline constexpr int64_t kParitySweepIntervalMs = 600'000;
inline constexpr std::size_t kParityMaxLines = 20;

struct FetchedTillReport
{
    std::string raw; // the answer's text as the service sent it, for the report cache
    TillReportResponse report;
};

// GET /tills/<till>/report (the id as one encoded path segment), with the manager's approval in
// "X-Velto-Approval" when one is given (Invalid when it cannot go in a header). Error statuses
// map through the core's error mapping; a body that is not a report is Internal "decode: …".
[[nodiscard]] base::Task<CoreResult<FetchedTillReport>>
fetch_till_report(NetClient &net, ApiConfig config, std::string till_id,
                  std::optional<ApprovalView> approval = std::nullopt);

// The comparable facts of the service's report, its reconciliation rows labelled by `label` as
// the ledger's are; cannot fail.
[[nodiscard]] TillParityFacts till_record_from_report(const TillReportResponse &report,
                                                      const ParityNameResolver &label);

// The lines where the maps differ: keys of the server map in order ("only on the server" or
// "server … local …"), then keys only the local map has; at most 20.
[[nodiscard]] std::vector<std::string>
parity_diff_lines(const std::string &label, const ParityMap &server, const ParityMap &local);

enum class ParityCheck {
    compared, // the comparison ran (lines may be empty)
    waiting,  // nothing compared; the till is looked at again next sweep
};

struct ParityCheckResult
{
    ParityCheck outcome = ParityCheck::waiting;
    std::vector<std::string> lines;
    // Why a till that waits will keep waiting until something changes (refused commands, a
    // report that does not decode); none for a passing reason.
    std::optional<std::string> skipped;
};

// One till: gates, fetch, compare, report.
[[nodiscard]] base::Task<ParityCheckResult> check_till_parity(std::shared_ptr<Core> core,
                                                              std::string till_id);

// The sweep over the recent tills; `clock` gives the time of the gate and the recent window.
[[nodiscard]] base::Task<void> sweep_till_parity(std::shared_ptr<Core> core,
                                                 const base::Clock *clock = nullptr);

} // namespace velto::core
