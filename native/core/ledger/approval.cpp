/*
 * Turns an approval into the single line of ASCII JSON that travels as a header value. The texts
 * are checked as UTF-8 first, then the JSON is built and serialized, then escaped, and the length
 * is tested last, on the text as it will be sent.
 */
#include "core/ledger/approval.h"

#include "core/ledger/rows.h"

#include "base/text_utf8.h"

#include <boost/json.hpp>

namespace velto::core {

namespace {

namespace json = boost::json;

// Keeps an absent amount (null) distinct from an amount of zero, which is sent as the number 0.
json::value approval_amount(const std::optional<int64_t> &amount)
{
    return amount ? json::value(*amount) : json::value(nullptr);
}

void approval_escape_unit(std::string &out, uint32_t unit)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xf];
}

// Compact JSON text is ASCII except inside strings, where Boost writes UTF-8 as it is.
std::string approval_ascii(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead == 0x7f)
                approval_escape_unit(out, lead);
            else
                out += static_cast<char>(lead);
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        uint32_t point = lead & (length == 4 ? 0x07 : length == 3 ? 0x0f : 0x1f);
        for (std::size_t k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        if (point >= 0x10000) {
            point -= 0x10000;
            approval_escape_unit(out, 0xd800 + (point >> 10));
            approval_escape_unit(out, 0xdc00 + (point & 0x3ff));
        } else {
            approval_escape_unit(out, point);
        }
        i += length;
    }
    return out;
}

} // namespace

json::value approval_to_json(const ApprovalView &approval)
{
    json::object out;
    out["id"] = approval.id;
    out["capability"] = approval.capability;
    out["approver_id"] = approval.approver_id;
    out["amount_minor"] = approval_amount(approval.amount_minor);
    out["value_minor"] = approval_amount(approval.value_minor);
    out["percent_bps"] = approval_amount(approval.percent_bps);
    return out;
}

CoreResult<std::string> approval_header_value(const ApprovalView &approval)
{
    for (const auto *text : {&approval.id, &approval.capability, &approval.approver_id})
        if (!base::is_valid_utf8(*text))
            return tl::unexpected(
                CoreError::invalid("approval", "Cannot send the approval: a text is not UTF-8"));
    auto value = approval_ascii(ledger_json_text(approval_to_json(approval)));
    // Measured after escaping, where a two-byte letter takes six characters; exactly 2048 still
    // passes.
    if (value.size() > kApprovalHeaderLimit)
        return tl::unexpected(
            CoreError::invalid("approval", "Cannot send the approval: it is too long"));
    return value;
}

} // namespace velto::core
