/*
 * Flattens a till report's facts into a sorted text-to-text map, so two reports can be compared
 * entry by entry. Scalars pass through a small formatter and then parity_map_put, which
 * overwrites; lines named by a payment method go through parity_map_put_listed, which keeps a
 * repeated key visible. Cash movements carry no key, so they are written as escaped text, sorted
 * and joined under one entry. The formatters hold no state, and a change to one alters the map of
 * both sides alike.
 */
#include "core/ledger/parity.h"

#include "base/time_rfc3339.h"

#include <algorithm>

namespace velto::core {

namespace {

std::string parity_number(int64_t value)
{
    return std::to_string(value);
}

std::string parity_flag(bool value)
{
    return value ? "true" : "false";
}

std::string parity_opt_number(const std::optional<int64_t> &value)
{
    return value ? "Some(" + parity_number(*value) + ")" : "None";
}

// The quotes keep an empty text apart from an absent one: Some("") against None. They also keep a
// text that reads None apart, as Some("None").
std::string parity_opt_text(const std::optional<std::string> &value)
{
    if (!value)
        return "None";
    std::string out = "Some(\"";
    for (const char c : *value) {
        // Plain char may be signed, so a UTF-8 byte such as 0xc3 could be negative, pass the test
        // for control bytes and index kHex below zero. The unsigned copy lets such bytes through
        // unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\")";
}

// The separators of a joined value never come from inside a field.
std::string parity_field(std::string_view text)
{
    // The backslash is escaped as well as the separators; otherwise a field ending in one would
    // look like an escaped separator once "|" follows it. The text a|b becomes a\|b.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '|' || c == ';')
            out += '\\';
        out += c;
    }
    return out;
}

// A listed key met again keeps every value and can equal no single line.
void parity_map_put_listed(ParityMap &map, std::string key, std::string value)
{
    // The value is passed as a copy, not moved, because it is needed again below when the key is
    // already there.
    auto [it, inserted] = map.try_emplace(std::move(key), value);
    if (inserted)
        return;
    // The prefix is added once, at the second value, so three values read duplicate:A&B&C. Values
    // put here start with a number or a flag, so a first value cannot be taken for one already
    // marked.
    if (it->second.rfind("duplicate:", 0) != 0)
        it->second = "duplicate:" + it->second;
    it->second += "&" + value;
}

} // namespace

std::string parity_time_text(std::string_view text)
{
    // The word "UTC" for the offset is the service's other way of writing a time: the same
    // instant, so it compares equal to the ledger's "Z".
    const auto parsed = base::parse_rfc3339_or_utc_word(text);
    if (!parsed)
        return std::string(text);
    // The offset drops out here: 1970-01-01T00:00:01Z and 1970-01-01T01:00:01+01:00 both give
    // 1000.
    return parity_number(base::to_unix_millis(parsed->instant));
}

void parity_map_put(ParityMap &map, std::string key, std::string value)
{
    map.insert_or_assign(std::move(key), std::move(value));
}

ParityMap till_parity_map(const TillParityFacts &f)
{
    ParityMap map;
    parity_map_put(map, "teller_name", f.teller_name);
    parity_map_put(map, "opened_at", parity_time_text(f.opened_at));
    // A till without a closing time gets empty text rather than None, and the key is still
    // present.
    parity_map_put(map, "closed_at", f.closed_at ? parity_time_text(*f.closed_at) : "");
    parity_map_put(map, "is_open", parity_flag(f.is_open));
    parity_map_put(map, "expected_cash", parity_number(f.expected_cash));
    parity_map_put(map, "opening_cash", parity_number(f.opening_cash));
    parity_map_put(map, "opening_cash_was_edited", parity_flag(f.opening_cash_was_edited));
    parity_map_put(map, "opening_cash_original", parity_opt_number(f.opening_cash_original));
    parity_map_put(map, "opening_cash_edit_reason", parity_opt_text(f.opening_cash_edit_reason));
    parity_map_put(map, "closing_cash_declared", parity_opt_number(f.closing_cash_declared));
    parity_map_put(map, "total_payments", parity_number(f.total_payments));
    parity_map_put(map, "net_payments", parity_number(f.net_payments));
    parity_map_put(map, "voided", parity_number(f.voided));
    parity_map_put(map, "refunds", parity_number(f.refunds));
    parity_map_put(map, "refunds_cash", parity_number(f.refunds_cash));
    parity_map_put(map, "refunds_count", parity_number(f.refunds_count));
    parity_map_put(map, "cash_in_refunded_sales", parity_number(f.cash_in_refunded_sales));
    parity_map_put(map, "cash_movements_net", parity_number(f.cash_movements_net));
    parity_map_put(map, "cash_in", parity_number(f.cash_in));
    parity_map_put(map, "cash_out", parity_number(f.cash_out));
    parity_map_put(map, "device_code", parity_opt_text(f.device_code));
    parity_map_put(map, "order_number_first", parity_opt_number(f.order_number_first));
    parity_map_put(map, "order_number_last", parity_opt_number(f.order_number_last));
    parity_map_put(map, "old_bills_count", parity_opt_number(f.old_bills_count));
    parity_map_put(map, "open_bills_count", parity_opt_number(f.open_bills_count));
    parity_map_put(map, "held_orders_left_open", parity_opt_number(f.held_orders_left_open));
    parity_map_put(map, "held_orders_left_open_total_minor",
                   parity_opt_number(f.held_orders_left_open_total_minor));
    parity_map_put(map, "opened_while_another_open", parity_flag(f.opened_while_another_open));
    parity_map_put(map, "verification", f.verification);

    // The "method:" prefix keeps a method's name from landing on a fixed key such as "refunds". A
    // cash method with total 1500 over 3 orders reads "1500 x3 cash=true".
    for (const auto &row : f.payment_summary)
        parity_map_put_listed(map, "method:" + row.payment_method,
                              parity_number(row.total) + " x" + parity_number(row.order_count)
                                  + " cash=" + parity_flag(row.is_cash));

    std::vector<std::string> movements;
    movements.reserve(f.cash_movements.size());
    for (const auto &m : f.cash_movements)
        movements.push_back(parity_time_text(m.created_at) + "|" + parity_number(m.amount) + "|"
                            + parity_field(m.note) + "|" + parity_field(m.moved_by_name));
    // Sorting makes the order in which a side lists its movements irrelevant. It compares text,
    // not time or amount, which is enough because both sides sort alike; two identical movements
    // both stay in the list.
    std::sort(movements.begin(), movements.end());
    std::string joined;
    for (std::size_t i = 0; i < movements.size(); ++i)
        joined += (i ? ";" : "") + movements[i];
    parity_map_put(map, "cash_movements", std::move(joined));

    // The note is escaped twice, first inside Some("...") and then for the separators, so a quote
    // in it ends up behind two backslashes. A cash line of 500 with status ok, nothing declared
    // and no note reads true|500|ok|None|None|false.
    for (const auto &line : f.reconciliation)
        parity_map_put_listed(map, "reconciliation:" + line.method,
                              parity_flag(line.is_cash) + "|" + parity_number(line.system_total)
                                  + "|" + parity_field(line.status) + "|"
                                  + parity_opt_number(line.declared_amount) + "|"
                                  + parity_field(parity_opt_text(line.note)) + "|"
                                  + parity_flag(line.changed_after_close));
    return map;
}

} // namespace velto::core
