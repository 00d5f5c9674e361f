/*
 * Judges from paths, query pairs and row dates whether a stored range encloses a requested one and
 * which rows to keep. route_for sets the day_range flag, and that same flag has to reach
 * parse_range, covers and rows_in_range, since it chooses between comparing days as text and
 * comparing UTC instants. Input that cannot be read gives nullopt or false, so doubt means no
 * derived answer rather than a partial one.
 */
#include "core/cache/routes.h"

#include "base/time_rfc3339.h"

#include <algorithm>
#include <functional>

namespace velto::core {

namespace {

// "/reports/branches/{b}/<tail>" with one non-empty segment {b}.
bool routes_branch_path(std::string_view path, std::string_view tail)
{
    constexpr std::string_view head = "/reports/branches/";
    if (path.substr(0, head.size()) != head)
        return false;
    const std::string_view rest = path.substr(head.size());
    const auto slash = rest.find('/');
    // The tail must match whole: "/reports/branches/b1/tills" passes, while
    // "/reports/branches//tills" and "/reports/branches/b1/tills/7" do not.
    return slash != std::string_view::npos && slash != 0 && rest.substr(slash + 1) == tail;
}

// The result points into pairs and lives no longer than they do. The repeated flag is set but
// never cleared here, so one flag can serve several calls.
const std::string *routes_single(const std::vector<TextPair> &pairs, std::string_view name,
                                 bool &repeated)
{
    const std::string *found = nullptr;
    for (const auto &[key, value] : pairs) {
        if (key != name)
            continue;
        if (found)
            repeated = true;
        found = &value;
    }
    return found;
}

} // namespace

// Checks the shape alone, so "2024-13-45" passes. Fixed width makes text order equal date order,
// which the range comparisons rely on.
bool is_day_text(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

std::optional<Instant> parse_instant(std::string_view text)
{
    // The service writes its times with the word "UTC" too (its till rows' "opened_at", query
    // bounds): read as "Z", or such a row would leave the range underivable.
    const auto zulu = base::read_rfc3339_fields(text) ? std::nullopt : base::utc_word_as_z(text);
    const auto fields = base::read_rfc3339_fields(zulu ? std::string_view(*zulu) : text);
    // Unix time has no number of its own for a leap second, so 23:59:60 is refused instead of
    // colliding with the next midnight.
    if (!fields || fields->second > 59)
        return std::nullopt;
    return Instant{base::unix_seconds(*fields), fields->nanos};
}

std::optional<DerivedRoute> route_for(std::string_view path)
{
    if (routes_branch_path(path, "sales/timeseries"))
        return DerivedRoute{DeriveKind::series, std::nullopt, std::nullopt, false};
    if (routes_branch_path(path, "tills"))
        return DerivedRoute{DeriveKind::rows, std::string("opened_at"), std::nullopt, false};
    if (path == "/staff-pool/drinks")
        return DerivedRoute{DeriveKind::rows, std::string("business_date"), std::nullopt, true};
    if (path == "/staff-pool/drinks/summary")
        return DerivedRoute{DeriveKind::drinks_summary, std::nullopt,
                            std::string("/staff-pool/drinks"), true};
    if (path == "/staff/attendance")
        return DerivedRoute{DeriveKind::rows, std::string("business_date"), std::nullopt, true};
    return std::nullopt;
}

std::optional<DateRange> parse_range(bool day_range, const std::vector<TextPair> &pairs)
{
    bool repeated = false;
    const std::string *from = routes_single(pairs, "from", repeated);
    const std::string *to = routes_single(pairs, "to", repeated);
    if (!from || !to || repeated)
        return std::nullopt;
    if (day_range) {
        if (!is_day_text(*from) || !is_day_text(*to) || *to < *from)
            return std::nullopt;
        return DateRange(DayRange{*from, *to});
    }
    const auto f = parse_instant(*from);
    const auto t = parse_instant(*to);
    // Compared in UTC, so offsets may differ: 02:00+02:00 to 00:30Z on one date is a valid half
    // hour.
    if (!f || !t || *t < *f)
        return std::nullopt;
    return DateRange(InstantRange{*f, *t});
}

std::map<std::string, std::vector<std::string>> other_params(const std::vector<TextPair> &pairs)
{
    // Names may come in another order, values of one name may not: a=1&b=2 equals b=2&a=1, but
    // a=1&a=2 differs from a=2&a=1.
    std::map<std::string, std::vector<std::string>> grouped;
    for (const auto &[name, value] : pairs)
        if (name != "from" && name != "to")
            grouped[name].push_back(value);
    return grouped;
}

bool covers(bool day_range, const std::vector<TextPair> &stored, const DateRange &range,
            const std::vector<TextPair> &request)
{
    const auto held = parse_range(day_range, stored);
    // The kinds must agree here, or std::get below would throw.
    if (!held || other_params(stored) != other_params(request) || held->index() != range.index())
        return false;
    if (const auto *days = std::get_if<DayRange>(&range)) {
        const auto &outer = std::get<DayRange>(*held);
        // Equal ends count as covered: 2024-05-01 to 2024-05-31 covers 2024-05-10 to 2024-05-31,
        // but not a range ending 2024-06-01.
        return outer.from <= days->from && outer.to >= days->to;
    }
    const auto &inner = std::get<InstantRange>(range);
    const auto &outer = std::get<InstantRange>(*held);
    return outer.from <= inner.from && outer.to >= inner.to;
}

std::optional<std::vector<std::size_t>>
rows_in_range_of(std::size_t count,
                 const std::function<const boost::json::value &(std::size_t)> &row,
                 const DateRange &range, std::string_view date_key, bool day_range)
{
    const auto *days = std::get_if<DayRange>(&range);
    const auto *instants = std::get_if<InstantRange>(&range);
    if (day_range ? !days : !instants)
        return std::nullopt;
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < count; ++i) {
        const boost::json::value &element = row(i);
        // One unreadable row refuses the whole list, since skipping it would silently drop a row
        // that may belong in the range.
        if (!element.is_object())
            return std::nullopt;
        const auto *value = element.get_object().if_contains(date_key);
        if (!value || !value->is_string())
            return std::nullopt;
        const std::string_view text = value->get_string();
        if (day_range) {
            if (!is_day_text(text))
                return std::nullopt;
            if (days->from <= text && text <= days->to)
                kept.push_back(i);
        } else {
            const auto at = parse_instant(text);
            if (!at)
                return std::nullopt;
            // Both ends are inclusive, so a row stamped exactly at the upper bound is kept.
            if (instants->from <= *at && *at <= instants->to)
                kept.push_back(i);
        }
    }
    // Positions ascend. An empty vector means no row matched, whereas nullopt means the rows could
    // not be judged.
    return kept;
}

std::optional<std::vector<std::size_t>> rows_in_range(const std::vector<boost::json::value> &rows,
                                                      const DateRange &range,
                                                      std::string_view date_key, bool day_range)
{
    // The spelled-out reference return type matters: without it the lambda would return a copy,
    // and the reference passed on would dangle.
    return rows_in_range_of(
        rows.size(), [&rows](std::size_t i) -> const boost::json::value & { return rows[i]; },
        range, date_key, day_range);
}

} // namespace velto::core
