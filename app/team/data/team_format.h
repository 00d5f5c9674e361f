// The team's duration texts: hours and minutes, signed elapsed minutes, and spans; the text of a
// loose JSON value.
#pragma once

#include <QString>

#include <boost/json/fwd.hpp>

#include <initializer_list>
#include <utility>

namespace velto::state {
class DashFormat;
struct TranslateOptions;
} // namespace velto::state

namespace velto::team {

// "1h 30m", "45m", "−1h 30m"; Arabic "1 س 30 د" inside right-to-left isolates.
[[nodiscard]] QString fmtHours(const QString &language, int minutes);
// The formatter's elapsed-time text with "−" for a negative count, after the Arabic isolate mark.
[[nodiscard]] QString fmtMinutes(const state::DashFormat &format, int minutes);
// "8 h 30 min", "45 min", "8 h"; rounded, a negative count as 0.
[[nodiscard]] QString formatSpan(double minutes, const QString &language);

// The text a JSON value holds; empty for none and for anything not a text.
[[nodiscard]] QString stringValue(const boost::json::value *value);

// A translation's named text arguments.
[[nodiscard]] state::TranslateOptions
textArgs(std::initializer_list<std::pair<const char *, QString>> args);

} // namespace velto::team
