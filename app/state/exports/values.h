// How loosely typed export values read as numbers, texts and truth values; shared by the
// workbook cells and the CSV text so both read a page's values the same way.
#pragma once

#include "state/exports/excel.h"

#include <QString>

#include <boost/json/value.hpp>

#include <optional>

namespace velto::state {

// NaN and unreadable values give 0; a boolean gives 1 or 0; a text is trimmed and read as a
// number. Whole numbers come back as integers so they are written without a fraction.
[[nodiscard]] boost::json::value exportLooseNumber(const ExportValue &value);
// A whole real below 10^21 gives its integer digits; an instant its ISO text.
[[nodiscard]] QString exportLooseText(const ExportValue &value);
[[nodiscard]] bool exportTruthy(const ExportValue &value);
// An instant unchanged; anything else read from its text as a date; nothing when it does not read.
[[nodiscard]] std::optional<Instant> exportDateOf(const ExportValue &value);

} // namespace velto::state
