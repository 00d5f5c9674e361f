// The workbook reader: the bytes of a spreadsheet file (XLSX or ODS, recognised from the
// content) become JSON text, one {"name","rows"} object per sheet in workbook order. A file that
// cannot be read is an invalid-input error; a write failure of the answer an internal one.
// Each call owns everything it touches; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "base/base_error.h"

namespace velto::bridge {

struct SheetRows {
    std::string name;
    std::vector<std::vector<boost::json::value>> rows; // non-empty rows; no trailing nulls
};

[[nodiscard]] base::Result<std::vector<SheetRows>> read_sheets(std::span<const std::uint8_t> bytes);

[[nodiscard]] base::Result<std::string> read_workbook(std::span<const std::uint8_t> bytes);

// The calendar date (yyyy-mm-dd) of a spreadsheet serial day number; none when it names none.
[[nodiscard]] std::optional<std::string> serial_date_text(double serial, bool date1904);

} // namespace velto::bridge
