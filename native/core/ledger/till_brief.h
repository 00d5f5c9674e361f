// The till's status and verification as the service names them, and the short description of a
// till the sign-in answer carries as "open_till": read by the record layer from the answer's
// text, so a repeated key is refused and an unknown status makes the whole answer unreadable.
// Plain values; any thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"
#include "base/time_rfc3339.h"
#include "base/uuid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velto::core {

enum class TillStatus { open, closed, force_closed };
enum class TillVerification { server, lan, unverified, legacy };

// Members in the byte order of their keys; the three optional ones keep absent and null apart.
struct TillBrief
{
    base::Uuid branch_id;
    base::json::Presence<std::string> device_code;
    base::json::Presence<base::Uuid> device_id;
    base::json::Presence<std::string> device_label;
    base::Uuid id;
    base::DateTime opened_at;
    bool opened_while_another_open = false;
    TillStatus status = TillStatus::open;
    base::Uuid teller_id;
    std::string teller_name;
    TillVerification verification = TillVerification::server;
    friend bool operator==(const TillBrief &, const TillBrief &) = default;
};

// The brief from JSON text: none for null; refusals carry the record layer's texts.
[[nodiscard]] inline base::Result<std::optional<TillBrief>>
till_brief_from_text(std::string_view text)
{
    return base::json::read_text<std::optional<TillBrief>>(text);
}

} // namespace velto::core

namespace velto::base::json {

template<> struct EnumNames<core::TillStatus>
{
    static constexpr std::string_view name = "TillStatus";
    static constexpr std::array<std::pair<core::TillStatus, std::string_view>, 3> values{{
        {core::TillStatus::open, "open"},
        {core::TillStatus::closed, "closed"},
        {core::TillStatus::force_closed, "force_closed"},
    }};
};

template<> struct EnumNames<core::TillVerification>
{
    static constexpr std::string_view name = "TillVerification";
    static constexpr std::array<std::pair<core::TillVerification, std::string_view>, 4> values{{
        {core::TillVerification::server, "server"},
        {core::TillVerification::lan, "lan"},
        {core::TillVerification::unverified, "unverified"},
        {core::TillVerification::legacy, "legacy"},
    }};
};

template<> struct Record<core::TillBrief>
{
    using T = core::TillBrief;
    static constexpr std::string_view name = "TillBrief";
    static constexpr Skip kTri = Skip::IfAbsent;
    static constexpr auto fields = std::make_tuple(
        required("branch_id", &T::branch_id), field("device_code", &T::device_code, kTri),
        field("device_id", &T::device_id, kTri), field("device_label", &T::device_label, kTri),
        required("id", &T::id), required("opened_at", &T::opened_at),
        required("opened_while_another_open", &T::opened_while_another_open),
        required("status", &T::status), required("teller_id", &T::teller_id),
        required("teller_name", &T::teller_name), required("verification", &T::verification));
};

} // namespace velto::base::json
