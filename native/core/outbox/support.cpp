/*
 * Turns loosely typed JSON and stored table rows into plain values. The JSON number and text
 * readers fall back on 0 or an empty string instead of failing, while the table reader returns an
 * error and the spot view reader returns none. Numbers held as text go through a strict parser
 * first and then through the same rounding as JSON doubles. Apart from the clock's fixed starting
 * point, nothing here keeps state between calls.
 */
#include "core/outbox/support.h"

#include "core/outbox/payload.h"

#include "base/checked.h"
#include "base/time_rfc3339.h"

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace velto::core {

namespace json = boost::json;

namespace {

// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int64_t support_round(double value)
{
    // Reachable from text as well, since from_chars accepts "nan".
    if (std::isnan(value))
        return 0;
    return base::saturating_trunc(std::round(value));
}

std::optional<double> support_parse_signed(std::string_view text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "-5x" is refused rather than read as -5.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A decimal floating-point text with no surrounding spaces.
std::optional<double> support_parse_double(std::string_view text)
{
    if (text.empty() || text.front() == ' ' || text.back() == ' ')
        return std::nullopt;
    // from_chars takes a leading minus but no plus, so one plus is removed by hand.
    std::string_view digits = text;
    if (digits.front() == '+')
        digits.remove_prefix(1);
    // Catches a second sign or a space after the plus. "-5" still begins with its minus and goes
    // to the signed parser, whereas "+-5" and "++5" give none.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-' || digits.front() == ' ')
        return text.front() == '-' ? support_parse_signed(text) : std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value outside the range of a double, such as "1e999", also sets ec and counts as
    // unreadable.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

CoreResult<std::vector<json::value>> sulvane_table_rows(SQLite::Database &db,
                                                        std::string_view table)
{
    // The name is spliced into the statement, so only an attendance table's name is taken.
    const bool plain_name
        = table.substr(0, 8) == "sulvane_" && std::all_of(table.begin(), table.end(), [](char c) {
              return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
          });
    // SQLite cannot bind a table name as a parameter, so this check has to come before the
    // statement is built.
    if (!plain_name)
        return tl::unexpected(CoreError::db("not an attendance table: " + std::string(table)));
    // SQLiteCpp reports failures by throwing; a missing table, for example, becomes an error
    // result here instead of leaving the function as an exception.
    try {
        SQLite::Statement statement(db,
                                    "SELECT data FROM " + std::string(table) + " ORDER BY rowid");
        if (statement.getBindParameterCount() != 0)
            return tl::unexpected(CoreError::db("statement expects parameters"));
        std::vector<json::value> rows;
        JsonRows walk(statement);
        while (auto row = walk.next())
            rows.push_back(std::move(*row));
        return rows;
    } catch (const std::exception &e) {
        return tl::unexpected(CoreError::db(e.what()));
    }
}

int64_t json_i64_or_zero(const json::object &object, std::string_view key)
{
    const auto *v = object.if_contains(key);
    if (!v)
        return 0;
    if (v->is_int64())
        return v->get_int64();
    // Checked before the cast, because a value above INT64_MAX would otherwise turn negative.
    if (v->is_uint64())
        return v->get_uint64() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(v->get_uint64());
    if (v->is_double())
        return support_round(v->get_double());
    // Text that does not parse falls through to the 0 at the end, as do booleans, null, arrays and
    // objects.
    if (v->is_string())
        if (auto parsed = support_parse_double(std::string_view(v->get_string())))
            return support_round(*parsed);
    return 0;
}

std::string json_str_or_empty(const json::object &object, std::string_view key)
{
    const auto *v = object.if_contains(key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

std::vector<std::string> json_str_list(const json::array &values)
{
    std::vector<std::string> out;
    for (const auto &v : values)
        if (v.is_string())
            out.emplace_back(v.get_string());
    return out;
}

int64_t system_time_ms()
{
    // Set once, by the first call, which therefore returns about 0. Values can be compared within
    // one process but not across a restart, nor with wall-clock times.
    static const auto base = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                 - base)
        .count();
}

std::optional<SpotViewEntry> spot_view_entry(const json::value &view)
{
    if (!view.is_object())
        return std::nullopt;
    const auto &o = view.get_object();
    const auto *id = o.if_contains("id");
    const auto *name = o.if_contains("viewed_by_name");
    const auto *at = o.if_contains("viewed_at");
    const auto *printed = o.if_contains("printed");
    // A single missing or mistyped member rejects the whole view; the approver's name is read
    // separately below, as it may be absent or null.
    if (!id || !id->is_string() || !name || !name->is_string() || !at || !at->is_string()
        || !printed || !printed->is_bool())
        return std::nullopt;
    const auto when = base::parse_rfc3339(std::string_view(at->get_string()));
    if (!when)
        return std::nullopt;
    SpotViewEntry entry;
    entry.id = std::string(id->get_string());
    // The service's UUID text in its hyphenated lower-case form.
    std::transform(entry.id.begin(), entry.id.end(), entry.id.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    entry.viewed_by_name = std::string(name->get_string());
    // Parsed and written out again so that the text has one uniform format, while the offset it
    // came with is kept.
    entry.viewed_at = base::format_rfc3339(*when, base::Offset::Keep);
    if (const auto *approver = o.if_contains("approved_by_name"); approver && approver->is_string())
        entry.approved_by_name = std::string(approver->get_string());
    entry.printed = printed->get_bool();
    return entry;
}

} // namespace velto::core
