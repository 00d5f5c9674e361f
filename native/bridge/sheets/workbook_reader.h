// The workbook reader: the bytes of a spreadsheet file (XLS, XLSX, XLSB or ODS, recognised from
// the content) become JSON text, one {"name","rows"} object per sheet in workbook order. A file
// that cannot be read, or that would pass the read's limits, is an invalid-input error.
// Each call owns everything it touches; any thread. At most a few reads run at once; the others
// wait for their turn.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "base/error.h"
#include "bridge/sheets/limits.h"

namespace velto::bridge {

struct SheetRows
{
    std::string name;
    std::vector<std::vector<boost::json::value>> rows; // non-empty rows; no trailing nulls
};

[[nodiscard]] base::Result<std::vector<SheetRows>> read_sheets(std::span<const std::uint8_t> bytes);

[[nodiscard]] base::Result<std::string> read_workbook(std::span<const std::uint8_t> bytes);
[[nodiscard]] base::Result<std::string> read_workbook(std::span<const std::uint8_t> bytes,
                                                      const ReadLimits &limits);

// The calendar date (yyyy-mm-dd) of a spreadsheet serial day number; none when it names none.
[[nodiscard]] std::optional<std::string> serial_date_text(double serial, bool date1904);

} // namespace velto::bridge
