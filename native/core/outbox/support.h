// Small routines that the staff and till operations share: the local attendance tables,
// lenient readers of JSON answer members, a monotonic millisecond clock and the brief form of
// a till's spot views. Pure, except where a connection is named; any thread.
#pragma once

#include "core/error.h"
#include "core/ledger/spot_views.h"

#include <boost/json/value.hpp>

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// The parsed "data" of every row of a local attendance table, in rowid order; rows that are
// not JSON text are skipped. `table` must be a
// "sulvane_" name of lower-case letters, digits and "_" (it is spliced into the statement).
[[nodiscard]] CoreResult<std::vector<boost::json::value>>
sulvane_table_rows(SQLite::Database &db, std::string_view table);

// A member read as a whole number: numbers and decimal strings rounded half away from zero and
// held at the 64-bit limits; anything else 0.
[[nodiscard]] int64_t json_i64_or_zero(const boost::json::object &object, std::string_view key);
[[nodiscard]] std::string json_str_or_empty(const boost::json::object &object,
                                            std::string_view key);
// The string elements of an array, in order; other elements are skipped.
[[nodiscard]] std::vector<std::string> json_str_list(const boost::json::array &values);

// Milliseconds since a process-wide base of the monotonic clock; never decreases.
[[nodiscard]] int64_t system_time_ms();

// The brief form of one spot view of a till report (never pending), from the service's spot
// view object ("id", "viewed_by_name", "viewed_at",
// "approved_by_name", "printed"); none when a required member is missing or mistyped.
[[nodiscard]] std::optional<SpotViewEntry> spot_view_entry(const boost::json::value &view);

} // namespace velto::core
