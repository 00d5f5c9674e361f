// An approval as the device keeps it (a manager's sign-off on a discount, a staff drink or a
// till report), and the "X-Velto-Approval" header value a till report request carries under
// one. A kept approval is what the device shows; only the service decides whether it holds.
// Pure functions; any thread.
#pragma once

#include "core/error.h"

#include "base/json_record.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace velto::core {

struct ApprovalView
{
    std::string id;
    std::string capability;
    std::string approver_id;
    std::string approver_name;
    std::optional<int64_t> amount_minor;
    std::optional<int64_t> value_minor;
    std::optional<int64_t> percent_bps;
    bool operator==(const ApprovalView &) const = default;
};

// The longest header value sent; a longer one is refused rather than cut.
inline constexpr std::size_t kApprovalHeaderLimit = 2048;

// The six members the service reads (the approver's name stays on the device), absent amounts
// as null.
[[nodiscard]] boost::json::value approval_to_json(const ApprovalView &approval);

// approval_to_json as compact text, members in byte order of name, every character outside
// printable ASCII escaped as \uXXXX (so the value is safe in a header). Invalid UTF-8 or a value
// above the limit is CoreError::Invalid.
[[nodiscard]] CoreResult<std::string> approval_header_value(const ApprovalView &approval);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::ApprovalView>
{
    using T = core::ApprovalView;
    static constexpr std::string_view name = "ApprovalView";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("capability", &T::capability),
        required("approver_id", &T::approver_id), required("approver_name", &T::approver_name),
        in_array("amount_minor", &T::amount_minor), field("value_minor", &T::value_minor),
        field("percent_bps", &T::percent_bps));
};

} // namespace velto::base::json
