// A till's spot views (someone looked at its live figures mid-shift): copied from the till's
// "spot_views" whenever the ledger stores a server or peer version of the till, and listed for
// the till summary with a flag for views whose queued command the service has not taken yet.
// On a connection the caller holds locked; the copy runs inside the till write's transaction.
#pragma once

#include "core/error.h"
#include "core/ledger/rows.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <vector>

namespace velto::core {

// One spot view in brief.
struct SpotViewEntry
{
    std::string id;
    std::string viewed_by_name;
    std::string viewed_at; // as stored
    std::optional<std::string> approved_by_name;
    bool printed = false;
    bool pending = false; // a "spot_report_view" command for it is still queued
    friend bool operator==(const SpotViewEntry &, const SpotViewEntry &) = default;
};

// Stores every element of the till's "spot_views" (till_id filled from the till's id) except
// those whose own command is still queued; malformed elements are skipped. The first failed
// insert is answered.
[[nodiscard]] CoreResult<void> ledger_put_till_spot_views(LedgerDb &db,
                                                          const boost::json::value &till);

// Upserts one view (needs a non-empty id and till_id; otherwise nothing is written).
[[nodiscard]] CoreResult<void> ledger_put_spot_view(LedgerDb &db, const boost::json::value &view,
                                                    const std::string &origin);

// The till's views by instant of viewed_at (unreadable times first), then id.
[[nodiscard]] CoreResult<std::vector<SpotViewEntry>>
ledger_spot_views_of(LedgerDb &db, const std::string &till_id);

} // namespace velto::core
