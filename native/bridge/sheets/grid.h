// The cells of one sheet as they are read, kept as the JSON text of each value, and written out
// as the sheet's rows: each row from column A to its last value, nulls between, empty rows
// dropped. Every cell and every null of padding is charged to the read's budget before it is
// kept or written. One thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "bridge/sheets/limits.h"

namespace velto::bridge {

inline constexpr std::uint32_t kSheetRows = 1048576;
inline constexpr std::uint32_t kSheetColumns = 16384;

// The JSON text of a number cell: whole numbers below 2^53 as integers, others in their
// shortest form; empty for a value that is not finite (the cell reads as empty).
[[nodiscard]] std::string number_json(double value);
// The JSON text of a text cell.
[[nodiscard]] std::string text_json(std::string_view text);

class SheetGrid
{
public:
    explicit SheetGrid(ReadBudget &budget)
        : budget_(&budget)
    {}

    // Keeps one non-empty cell (0-based row and column); a later cell at the same place wins.
    [[nodiscard]] base::Status put(std::uint64_t row, std::uint64_t column, std::string_view json);
    // Charges, without keeping anything yet, `count` copies of a cell of `json_bytes` bytes.
    [[nodiscard]] base::Status reserve(std::uint64_t count, std::uint64_t json_bytes);
    // Keeps a cell already charged through reserve().
    void put_reserved(std::uint32_t row, std::uint32_t column, std::string_view json);

    // Appends the rows array ("[[...],...]") and releases the cells.
    [[nodiscard]] base::Status write_rows(std::string &out);
    [[nodiscard]] bool empty() const { return cells_.empty(); }

private:
    struct Cell
    {
        std::uint64_t key; // row << 14 | column
        std::uint32_t offset;
        std::uint32_t length;
    };
    ReadBudget *budget_;
    std::string arena_;
    std::vector<Cell> cells_;
};

} // namespace velto::bridge
