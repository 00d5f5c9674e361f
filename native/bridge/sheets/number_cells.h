// Number cells written as the shortest decimal text that reads back as the same value, as a
// spreadsheet program writes them. The XLSX writer prints every number with 16 significant
// digits, so 8317.3 came out as 8317.299999999999 and 0.085 as 0.08500000000000001: the cells
// whose printed text differs are noted while writing and rewritten in the finished file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace velto::bridge {

// The shortest text of a number that reads back as the same value ("8317.3", "1e+21").
[[nodiscard]] std::string shortest_number_text(double value);

// The text the XLSX writer puts in a number cell ("%.16G").
[[nodiscard]] std::string writer_number_text(double value);

class ShortNumberCells
{
public:
    // A number written at (row, col), both from 0, on the sheet of that index (from 0).
    void note(std::size_t sheet, std::uint32_t row, std::uint16_t col, double value);
    [[nodiscard]] bool empty() const { return cells_.empty(); }
    // The workbook with the noted cells' values rewritten; the bytes as they are when none was
    // noted. Internal when the file cannot be opened or written back.
    [[nodiscard]] base::Result<std::vector<std::uint8_t>>
    apply(std::vector<std::uint8_t> workbook) const;

private:
    // By sheet, then by cell reference ("B7"): the value's text.
    std::map<std::size_t, std::map<std::string, std::string>> cells_;
};

// The cell values of one sheet part rewritten: each <c r="…"> named in `texts` gets that text in
// its <v>; everything else is copied as it is.
[[nodiscard]] std::string rewrite_sheet_numbers(std::string_view xml,
                                                const std::map<std::string, std::string> &texts);

} // namespace velto::bridge
