/*
 * Cuts a narrower JSON answer out of a stored wider one, without any request to a server.
 * derive_answer validates and parses the stored array, then hands the rows to the series, drinks
 * or plain date-key path according to the route's kind. The series and date-key paths pick row
 * indexes and join the untouched source text of those rows, while the drinks path sums the picked
 * rows into a new object. An empty optional means the answer cannot be derived, and the caller
 * must then look elsewhere.
 */
#include "core/cache/derive.h"

#include "base/json_reader.h"
#include "base/text_utf8.h"
#include "time/local.h"

#include <boost/json.hpp>

#include <cmath>

namespace velto::core {

namespace {

namespace json = boost::json;

// Turns a JSON number into int64_t without overflow, dropping any fraction toward zero: 12.9 gives
// 12 and -12.9 gives -12. Values that are not numbers give 0.
int64_t derive_saturating(const json::value &v)
{
    if (v.is_int64())
        return v.get_int64();
    if (v.is_uint64())
        return v.get_uint64() > static_cast<uint64_t>(INT64_MAX)
                   ? INT64_MAX
                   : static_cast<int64_t>(v.get_uint64());
    if (v.is_double()) {
        const double d = std::trunc(v.get_double());
        if (std::isnan(d))
            return 0;
        // 9.2233720368547758e18 is 2^63, the first double above the int64_t range. The cast below
        // is undefined for such values, so both ends are clamped before it, and NaN, which fails
        // every comparison, is caught earlier.
        if (d >= 9.2233720368547758e18)
            return INT64_MAX;
        if (d <= -9.2233720368547758e18)
            return INT64_MIN;
        return static_cast<int64_t>(d);
    }
    return 0;
}

int64_t derive_add(int64_t a, int64_t b)
{
    int64_t r = 0;
    // Addition overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit to return.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

// Copies each kept row's own text, so number spelling and key order survive: kept {0, 2} gives "["
// row 0 "," row 2 "]". With nothing kept the result is "[]", a valid empty answer and not a
// refusal.
std::vector<uint8_t> derive_list(const std::vector<base::json::RawElement> &rows,
                                 const std::vector<std::size_t> &kept)
{
    std::string out = "[";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i)
            out.push_back(',');
        out.append(rows[kept[i]].text);
    }
    out.push_back(']');
    return {out.begin(), out.end()};
}

// Milliseconds since the epoch of an instant, none when it has a part below a millisecond.
std::optional<int64_t> derive_exact_ms(const Instant &at)
{
    if (at.nanos % 1'000'000 != 0)
        return std::nullopt;
    return at.seconds * 1000 + at.nanos / 1'000'000;
}

// Succeeds only when the requested instants cover whole local days of the zone. Any doubt about
// the range or a row refuses the whole derivation, because a silently dropped row would give a
// wrong series.
std::optional<std::vector<uint8_t>> derive_series(const std::vector<base::json::RawElement> &rows,
                                                  const DeriveRequest &request)
{
    std::string granularity = "daily";
    for (const auto &[name, value] : request.query)
        if (name == "granularity") {
            // The first granularity pair wins if the name is repeated, and without one the request
            // counts as daily.
            granularity = value;
            break;
        }
    if (granularity != "daily" && granularity != "hourly")
        return std::nullopt;
    const auto *range = std::get_if<InstantRange>(&request.range);
    if (!request.zone || !range || !time::zone_exists(*request.zone))
        return std::nullopt;
    const auto from_ms = derive_exact_ms(range->from);
    const auto to_ms = derive_exact_ms(range->to);
    if (!from_ms || !to_ms)
        return std::nullopt;
    const std::string &zone = *request.zone;
    const auto first = time::time_local_date(zone, *from_ms);
    // The range ends on its last included millisecond, so one more gives the start of the
    // following day. In UTC, 1 March 00:00:00.000 to 2 March 23:59:59.999 yields first = 1 March
    // and after = 3 March.
    const auto after = time::time_local_date(zone, *to_ms + 1);
    if (!first || !after)
        return std::nullopt;
    const auto first_bounds = time::time_day_bounds(zone, *first);
    const auto after_bounds = time::time_day_bounds(zone, *after);
    if (!first_bounds || !after_bounds || first_bounds->start_ms != *from_ms
        || after_bounds->start_ms != *to_ms + 1)
        return std::nullopt;
    const auto last = time::civil_from_days(time::days_from_civil(*after) - 1);
    // A range whose end is one millisecond before its start passes the midnight tests with after
    // equal to first, which puts last a day earlier. It is refused here.
    if (time::days_from_civil(last) < time::days_from_civil(*first))
        return std::nullopt;
    const std::string first_text = time::format_date(*first);
    const std::string last_text = time::format_date(last);
    if (first_text.size() != 10 || last_text.size() != 10)
        return std::nullopt;
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto &row = rows[i].value;
        if (!row.is_object() || row.get_object().empty())
            return std::nullopt;
        const auto *period = row.get_object().if_contains("period");
        if (!period || !period->is_string())
            return std::nullopt;
        const std::string_view text = period->get_string();
        // The first ten bytes must be a day, and the cut after them must not fall inside a UTF-8
        // character, whose continuation bytes look like 10xxxxxx.
        if (text.size() < 10
            || (text.size() > 10 && (static_cast<unsigned char>(text[10]) & 0xC0) == 0x80)
            || !is_day_text(text.substr(0, 10)))
            return std::nullopt;
        const std::string_view day = text.substr(0, 10);
        // Fixed-width dates compare as text in calendar order, and both ends are included. An
        // hourly period such as 2024-03-01T05 counts by its day.
        if (first_text <= day && day <= last_text)
            kept.push_back(i);
    }
    return derive_list(rows, kept);
}

std::optional<std::vector<uint8_t>> derive_drinks(const std::vector<base::json::RawElement> &rows,
                                                  const DeriveRequest &request)
{
    auto at = [&rows](std::size_t i) -> const json::value & { return rows[i].value; };
    const auto kept = rows_in_range_of(rows.size(), at, request.range, "business_date", true);
    if (!kept)
        return std::nullopt;
    int64_t quantity = 0, comp = 0, extras = 0, cost = 0, overspent = 0, unpriced = 0,
            mismatches = 0;
    for (const std::size_t i : *kept) {
        if (!rows[i].value.is_object())
            return std::nullopt;
        const auto &o = rows[i].value.get_object();
        // A missing or non-numeric value adds 0 and does not refuse the answer.
        auto number = [&o](const char *key) -> int64_t {
            const auto *v = o.if_contains(key);
            return v && v->is_number() ? derive_saturating(*v) : 0;
        };
        quantity = derive_add(quantity, number("quantity"));
        comp = derive_add(comp, number("comp_minor"));
        extras = derive_add(extras, number("extras_minor"));
        cost = derive_add(cost, number("cost_minor"));
        if (const auto *v = o.if_contains("overspent"); v && v->is_bool() && v->get_bool())
            ++overspent;
        const auto *comp_value = o.if_contains("comp_minor");
        const bool comp_missing = !comp_value || comp_value->is_null();
        if (comp_missing)
            ++unpriced;
        if (const auto *reported = o.if_contains("comp_minor_reported");
            reported && !reported->is_null()) {
            // A reported amount with no computed one to compare is a mismatch. Numbers are
            // compared by value, so 300 and 300.0 agree, and other types must be equal as JSON.
            bool differs = true;
            if (!comp_missing) {
                if (reported->is_number() && comp_value->is_number())
                    differs = reported->to_number<double>() != comp_value->to_number<double>();
                else
                    differs = *reported != *comp_value;
            }
            if (differs)
                ++mismatches;
        }
    }
    // Only integers are inserted, so nothing needs escaping. The keys are written in alphabetical
    // order, and no kept rows give zeros throughout.
    const std::string out = "{\"comp_minor\":" + std::to_string(comp) + ",\"comp_mismatches\":"
                            + std::to_string(mismatches) + ",\"cost_minor\":" + std::to_string(cost)
                            + ",\"drinks\":" + std::to_string(kept->size()) + ",\"extras_minor\":"
                            + std::to_string(extras) + ",\"overspent\":" + std::to_string(overspent)
                            + ",\"quantity\":" + std::to_string(quantity)
                            + ",\"unpriced\":" + std::to_string(unpriced) + "}";
    return std::vector<uint8_t>(out.begin(), out.end());
}

} // namespace

std::optional<std::vector<uint8_t>> derive_answer(const DerivedRoute &route,
                                                  const std::vector<uint8_t> &source,
                                                  const DeriveRequest &request)
{
    const std::string_view text(reinterpret_cast<const char *>(source.data()), source.size());
    if (!base::is_valid_utf8(text))
        return std::nullopt;
    auto parsed = base::json::parse_array_keeping_text(text);
    if (!parsed)
        return std::nullopt;
    const auto &rows = *parsed;
    if (route.kind == DeriveKind::series)
        return derive_series(rows, request);
    if (route.kind == DeriveKind::drinks_summary)
        return derive_drinks(rows, request);
    // The remaining kind of route filters rows by a date field and cannot work without knowing its
    // name.
    if (!route.date_key)
        return std::nullopt;
    auto at = [&rows](std::size_t i) -> const json::value & { return rows[i].value; };
    const auto kept
        = rows_in_range_of(rows.size(), at, request.range, *route.date_key, route.day_range);
    if (!kept)
        return std::nullopt;
    return derive_list(rows, *kept);
}

} // namespace velto::core
