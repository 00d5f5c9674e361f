// The answer of a workbook read: a JSON array of {"name","rows"} objects written sheet by
// sheet as each is read, under the read's budget. Each kind's reader lives in its own unit and
// feeds one of these. One thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "bridge/sheets/grid.h"
#include "bridge/sheets/limits.h"
#include "bridge/sheets/zip.h"

namespace velto::bridge {

class WorkbookAnswer
{
public:
    explicit WorkbookAnswer(ReadBudget &budget)
        : budget_(&budget)
    {
        text_ = "[";
    }
    [[nodiscard]] ReadBudget &budget() { return *budget_; }

    // Writes the sheet and releases its cells.
    [[nodiscard]] base::Status add_sheet(std::string_view name, SheetGrid &grid);
    [[nodiscard]] std::string take() &&;
    // Takes over a whole answer text made elsewhere under the same limits (by a child process),
    // charged to this budget; it must be the only content of this answer.
    [[nodiscard]] base::Status adopt(std::string_view answer_text);

private:
    ReadBudget *budget_;
    std::string text_;
    bool first_ = true;
};

// A number kept as text: the text without the given blanks at either end and one leading "+",
// read whole as a double (infinite past the largest, zero below the smallest); none for anything
// else.
[[nodiscard]] std::optional<double> sheet_text_number(std::string_view text,
                                                      std::string_view blanks);

// The readers of each kind; every failure is invalid input ("file").
[[nodiscard]] base::Status read_xlsx(ZipArchive &zip, WorkbookAnswer &answer);
[[nodiscard]] base::Status read_xlsb(ZipArchive &zip, WorkbookAnswer &answer);
[[nodiscard]] base::Status read_ods(ZipArchive &zip, WorkbookAnswer &answer);
[[nodiscard]] base::Status read_xls(std::span<const std::uint8_t> bytes, WorkbookAnswer &answer);

// Per worksheet of an XLS file (in workbook order), the JSON of its boolean and error cells by
// row << 16 | column, read from the workbook stream's records (FreeXL reports them as numbers).
// Empty when the file does not read; any thread.
[[nodiscard]] std::vector<std::map<std::uint32_t, std::string>>
xls_boolean_and_error_cells(std::span<const std::uint8_t> bytes);

} // namespace velto::bridge
