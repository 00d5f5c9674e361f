// Pieces shared by the two Office Open XML workbook kinds (XLSX and XLSB): package
// relationships, number formats that show dates, Excel's _xHHHH_ escapes and error codes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "bridge/sheets/limits.h"
#include "bridge/sheets/zip.h"

namespace velto::bridge {

struct PackageRelationship
{
    std::string type;   // the relationship type's last path segment ("worksheet", "styles" ...)
    std::string target; // a part name inside the package
};

// The relationships of a part ("xl/_rels/workbook.xml.rels" for "xl/workbook.xml"), by id;
// empty when the package has none for that part.
[[nodiscard]] base::Result<std::map<std::string, PackageRelationship>>
read_relationships(ZipArchive &zip, std::string_view part, ReadBudget &budget);

// The workbook part of the package: the office document of its root relationships, else
// `fallback`.
[[nodiscard]] base::Result<std::string> workbook_part_of(ZipArchive &zip, ReadBudget &budget,
                                                         std::string_view fallback);

// A number format shows a date when it holds a day, month, year, hour or second token outside
// quotes, escapes and brackets (elapsed-time brackets count too).
[[nodiscard]] bool is_date_format_code(std::string_view code);
[[nodiscard]] bool is_builtin_date_format(std::uint32_t id);

// Excel writes characters XML cannot hold as _xHHHH_ (UTF-16 units); "_x005F_" escapes "_".
[[nodiscard]] std::string unescape_ooxml(std::string_view text);

// Appends the UTF-8 form of one code point (UTF-16 units and BIFF text both decode through it).
void append_utf8(std::string &out, std::uint32_t cp);

// The spreadsheet spelling of a BIFF error code (0x07 is "#DIV/0!"); empty when unknown.
[[nodiscard]] std::string_view biff_error_text(std::uint8_t code);

// The JSON text of a number cell: its calendar date when its format shows a date and the
// serial names one, else the number (empty when not finite).
[[nodiscard]] std::string number_cell_json(double value, bool date_format, bool date1904);

} // namespace velto::bridge
