/*
 * Gathers one sheet's cells as small records pointing into a shared text arena, then prints them
 * as JSON rows. A single cell goes through put(), which checks its place, charges it and stores
 * it; repeated cells can be charged once through reserve() and stored one by one with
 * put_reserved(). write_rows() sorts the records, settles duplicates, charges the gaps and, on
 * success, leaves the grid empty. Charges come before the memory they pay for.
 */
#include "bridge/sheets/grid.h"

#include <algorithm>
#include <cmath>

#include "base/json_writer.h"

namespace velto::bridge {

std::string number_json(double value)
{
    if (!std::isfinite(value))
        return {};
    // The bound also keeps the cast within the integer's range: 3.0 gives 3 and -0.0 gives 0,
    // while 2^53 itself takes the real form below.
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
        return std::to_string(static_cast<std::int64_t>(value));
    return base::json::real_text(value);
}

std::string text_json(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    base::json::append_escaped(out, text); // quotes included
    return out;
}

base::Status SheetGrid::put(std::uint64_t row, std::uint64_t column, std::string_view json)
{
    // Stands before the place check, so a value without JSON text costs nothing and is accepted
    // wherever it lies.
    if (json.empty())
        return {};
    if (row >= kSheetRows || column >= kSheetColumns)
        return base::fail(
            base::Error::invalid_input("damaged file: a cell lies beyond the sheet's limits"));
    if (auto ok = reserve(1, json.size()); !ok)
        return ok;
    put_reserved(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), json);
    return {};
}

base::Status SheetGrid::reserve(std::uint64_t count, std::uint64_t json_bytes)
{
    if (auto ok = budget_->spend_cells(count); !ok)
        return ok;
    // Each cell costs its text and a separator in the answer.
    const std::uint64_t each = json_bytes + 1;
    // Divides so that the product below cannot wrap; a count of 0 skips the division. Three cells
    // of 4 bytes cost 3 * 5 = 15.
    if (count != 0 && each > UINT64_MAX / count)
        return base::fail(limit_error("its rows make too large an answer"));
    return budget_->spend_answer(count * each);
}

// Checks nothing: a column of 16384 or more would run into the row's bits of the key. Row 2,
// column 3 gives 2 * 16384 + 3 = 32771.
void SheetGrid::put_reserved(std::uint32_t row, std::uint32_t column, std::string_view json)
{
    // The answer budget keeps the arena far below 4 GiB.
    cells_.push_back({(std::uint64_t{row} << 14) | column,
                      static_cast<std::uint32_t>(arena_.size()),
                      static_cast<std::uint32_t>(json.size())});
    arena_.append(json);
}

base::Status SheetGrid::write_rows(std::string &out)
{
    // Stable: of cells at one place, the later one stays later.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell &a, const Cell &b) { return a.key < b.key; });
    // The last cell at each place wins.
    std::vector<Cell> kept;
    kept.reserve(cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (i + 1 == cells_.size() || cells_[i].key != cells_[i + 1].key)
            kept.push_back(cells_[i]);
    cells_.clear();
    cells_.shrink_to_fit();

    // What the rows add around their cells: brackets, and "null," for every gap.
    std::uint64_t padding = 0;
    for (std::size_t i = 0; i < kept.size();) {
        const std::uint64_t row = kept[i].key >> 14;
        std::uint64_t values = 0, last = 0;
        for (; i < kept.size() && (kept[i].key >> 14) == row; ++i) {
            ++values;
            last = kept[i].key & 0x3FFF;
        }
        // 3 covers the row's brackets and a comma between rows, 5 each "null,". Values in columns
        // 1 and 3 leave two gaps: 3 + (4 - 2) * 5 = 13.
        padding += 3 + (last + 1 - values) * 5;
    }
    // A refusal leaves `out` untouched, though the records are already gone.
    if (auto ok = budget_->spend_answer(padding); !ok)
        return ok;

    out += '[';
    bool first_row = true;
    for (std::size_t i = 0; i < kept.size();) {
        const std::uint64_t row = kept[i].key >> 14;
        out += first_row ? "[" : ",[";
        first_row = false;
        std::uint64_t next_column = 0;
        for (; i < kept.size() && (kept[i].key >> 14) == row; ++i) {
            const std::uint64_t column = kept[i].key & 0x3FFF;
            for (; next_column < column; ++next_column)
                out += next_column == 0 ? "null" : ",null";
            if (column != 0)
                out += ',';
            out.append(arena_, kept[i].offset, kept[i].length);
            next_column = column + 1;
        }
        out += ']';
    }
    out += ']';
    arena_.clear();
    arena_.shrink_to_fit();
    return {};
}

} // namespace velto::bridge
