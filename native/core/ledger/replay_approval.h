// The approval that travels to the service inside replayed request bodies ("live_approval"):
// read from the queued command's JSON and written back unchanged, an absent figure kept apart
// from a null one. Nothing here judges what it approves. Pure functions; any thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"
#include "base/uuid.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

struct ReplayApproval
{
    base::json::Presence<int64_t> amount_minor;
    base::Uuid approver_id;
    std::string capability;
    base::Uuid id;
    base::json::Presence<int64_t> percent_bps;
    base::json::Presence<int64_t> value_minor;
    friend bool operator==(const ReplayApproval &, const ReplayApproval &) = default;
};

// None for null; else the record, keyed or positional, or the record layer's refusal.
[[nodiscard]] base::Result<std::optional<ReplayApproval>>
replay_approval_from_value(const boost::json::value &value);
[[nodiscard]] base::Result<std::optional<ReplayApproval>>
replay_approval_from_text(std::string_view text);
// Null for none; else the members in declaration order, absent figures left out.
[[nodiscard]] boost::json::value
replay_approval_to_value(const std::optional<ReplayApproval> &approval);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::ReplayApproval>
{
    using T = core::ReplayApproval;
    static constexpr std::string_view name = "ReplayApproval";
    static constexpr auto fields = std::make_tuple(
        in_array("amount_minor", &T::amount_minor, Skip::IfAbsent),
        required("approver_id", &T::approver_id), required("capability", &T::capability),
        required("id", &T::id), field("percent_bps", &T::percent_bps, Skip::IfAbsent),
        field("value_minor", &T::value_minor, Skip::IfAbsent));
};

} // namespace velto::base::json
