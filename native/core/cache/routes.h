// The derivable routes of the offline answer cache and their date ranges: which GET paths can be
// answered from a wider stored answer, the range a request asks for, whether a stored request
// covers a new one, and which list rows lie in a range. Pure; any thread.
#pragma once

#include "core/net/client.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::core {

enum class DeriveKind { series = 0, rows = 1, drinks_summary = 2 };

struct DerivedRoute
{
    DeriveKind kind = DeriveKind::rows;
    std::optional<std::string> date_key;    // for rows: the field that carries each row's date
    std::optional<std::string> source_path; // none: the request's own path
    bool day_range = false;                 // days rather than instants
    bool operator==(const DerivedRoute &) const = default;
};

// A point in time in UTC with nanoseconds.
struct Instant
{
    int64_t seconds = 0; // since 1970-01-01T00:00:00Z
    int32_t nanos = 0;
    auto operator<=>(const Instant &) const = default;
};

struct DayRange
{
    std::string from;
    std::string to;
    bool operator==(const DayRange &) const = default;
};
struct InstantRange
{
    Instant from;
    Instant to;
    bool operator==(const InstantRange &) const = default;
};
using DateRange = std::variant<DayRange, InstantRange>;

std::optional<DerivedRoute> route_for(std::string_view path);
// Exactly one "from" and one "to"; days as "dddd-dd-dd" (the date need not exist) or RFC 3339
// instants ("T" or a space between date and time); "to" not before "from".
std::optional<DateRange> parse_range(bool day_range, const std::vector<TextPair> &pairs);
// Every pair but "from" and "to", grouped by name in name order, values in request order.
std::map<std::string, std::vector<std::string>> other_params(const std::vector<TextPair> &pairs);
bool covers(bool day_range, const std::vector<TextPair> &stored, const DateRange &range,
            const std::vector<TextPair> &request);
// Positions of the rows whose date lies in the range; none when any row lacks a readable date
// or the range is of the other kind.
std::optional<std::vector<std::size_t>> rows_in_range(const std::vector<boost::json::value> &rows,
                                                      const DateRange &range,
                                                      std::string_view date_key, bool day_range);

// The same over rows reached through an accessor (no copies of large answers).
std::optional<std::vector<std::size_t>>
rows_in_range_of(std::size_t count,
                 const std::function<const boost::json::value &(std::size_t)> &row,
                 const DateRange &range, std::string_view date_key, bool day_range);

// RFC 3339 date-time (or one with the word "UTC" for its offset) to UTC; none when it is not one
// or names a date that does not exist.
std::optional<Instant> parse_instant(std::string_view text);
// "dddd-dd-dd": four digits, "-", two digits, "-", two digits.
bool is_day_text(std::string_view text);

} // namespace velto::core
