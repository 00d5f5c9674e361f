// Texts of the detail values that a service error carries in its "vars" object (counts, names,
// amounts in piastres, instants), ready to stand in a "{name}" placeholder, and the money and
// clock-time writers they use. Pure functions; any thread.
#pragma once

#include <boost/json/value.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velto::core {

using DetailVar = std::pair<std::string, std::string>;

// Integers in decimal, fractions in their shortest JSON text ("2.5", "3.0"), strings as they
// are, arrays joined with ", " (Arabic: "، "), anything else as compact JSON.
[[nodiscard]] DetailVar format_var_plain(std::string_view name, const boost::json::value &value,
                                         bool arabic);
// As plain, but an integer member named "…_piastres" is written as money.
[[nodiscard]] DetailVar format_var_amounts(std::string_view name, const boost::json::value &value,
                                           bool arabic);
// Numbers rounded half away from zero to an integer; an RFC 3339 string as the 12-hour clock
// time in the zone ("09:05 AM", Arabic "09:05 ص"); other strings unchanged; anything else as
// compact JSON.
[[nodiscard]] DetailVar format_var_times(std::string_view name, const boost::json::value &value,
                                         std::string_view locale, std::string_view zone);
// "EGP 1,234.56" / "-EGP 0.05"; Arabic "1,234.56 ج.م".
[[nodiscard]] std::string format_piastres(int64_t amount, bool arabic);

// A wall-clock time (already in the wanted zone) written with a strftime pattern; in an Arabic
// locale "%p" becomes "ص" before noon and "م" from noon, "%b" the Arabic month name. None when
// the pattern cannot be written.
[[nodiscard]] std::optional<std::string>
timefmt_ar_date(std::chrono::local_time<std::chrono::seconds> time, std::string_view pattern,
                std::string_view locale);

// Compact JSON text of a value; numbers as JSON writers print them ("2.5", "3.0", "1e20").
[[nodiscard]] std::string json_compact_text(const boost::json::value &value);

// The translation of prefix + value, or the value itself when that key has no text.
[[nodiscard]] std::string i18n_tr_label(std::string_view locale, std::string_view prefix,
                                        std::string_view value);

} // namespace velto::core
