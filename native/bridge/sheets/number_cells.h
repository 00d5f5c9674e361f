// Number cells written as the shortest decimal text that reads back as the same value, as a
// spreadsheet program writes them. The XLSX writer prints every number with 16 significant
// digits, so 8317.3 came out as 8317.299999999999 and 0.085 as 0.08500000000000001: the cells
// whose printed text differs are noted while writing and get their shortest text either on the
// way out of a sheet written row by row, or in the finished file for a sheet kept until the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"

namespace velto::bridge {

// The shortest text of a number that reads back as the same value ("8317.3", "1e+21").
[[nodiscard]] std::string shortest_number_text(double value);

// The text the XLSX writer puts in a number cell ("%.16G").
[[nodiscard]] std::string writer_number_text(double value);

// The noted numbers of one sheet, by cell ((row << 16) | column, both from 0).
using NumberTable = std::unordered_map<std::uint64_t, double>;

class ShortNumberCells
{
public:
    ShortNumberCells();
    ~ShortNumberCells();
    ShortNumberCells(const ShortNumberCells &) = delete;
    ShortNumberCells &operator=(const ShortNumberCells &) = delete;

    // A number written at (row, col), both from 0, on the sheet of that index (from 0).
    void note(std::size_t sheet, std::uint32_t row, std::uint16_t col, double value);
    [[nodiscard]] bool empty() const { return cells_.empty(); }

    // A stream standing in for the file the XLSX writer streams one sheet's rows into: the noted
    // cells of that sheet get their shortest text on the way through to `sink`, and are forgotten
    // once through. Takes `sink`, closed with the stream; null, `sink` left as it is, when none
    // can be made. The stream must not outlive this.
    [[nodiscard]] std::FILE *stream_rows(std::size_t sheet, std::FILE *sink);
    // False when a streamed sheet's rows could not all be written through.
    [[nodiscard]] bool streams_ok() const;

    // The workbook with the noted cells of the sheets not streamed rewritten; the bytes as they
    // are when there are none. Internal when the file cannot be opened or written back.
    [[nodiscard]] base::Result<std::vector<std::uint8_t>>
    apply(std::vector<std::uint8_t> workbook) const;

    struct RowStream;

private:
    std::map<std::size_t, NumberTable> cells_;
    std::vector<std::unique_ptr<RowStream>> streams_;
};

// The cell values of one sheet part rewritten: each <c r="…"> of a number noted in `numbers`
// gets its shortest text in its <v>; everything else is copied as it is.
[[nodiscard]] std::string rewrite_sheet_numbers(std::string_view xml, const NumberTable &numbers);

// The key of a cell in a NumberTable, row and column from 0.
[[nodiscard]] constexpr std::uint64_t number_cell_key(std::uint32_t row, std::uint16_t col)
{
    return (std::uint64_t{row} << 16) | col;
}

} // namespace velto::bridge
