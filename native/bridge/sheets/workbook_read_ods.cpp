// ODS: content.xml streamed through the XML reader. Repeated rows and columns are charged to the
// budget by what they would produce before a single copy is made.
#include <charconv>
#include <vector>

#include "bridge/sheets/answer.h"
#include "bridge/sheets/xml.h"

namespace velto::bridge {

namespace ods_detail {

// Takes the attribute only as a whole positive number: "3" gives 3, while an empty text, "0", "3x"
// or a number too big for 64 bits gives 1. finish_row divides by a repeat, so zero must never come
// out of here.
std::uint64_t repeat_count(std::string_view text)
{
    std::uint64_t v = 1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v == 0)
        return 1;
    return v;
}

// The XML reader drives this as a state machine: the flags tell whether it stands in a table, row,
// cell or paragraph. Values move outward as elements close: text_ into value_json_, that into
// row_cells_, the row into grid_, and the grid into the answer when the table ends.
class ContentHandler : public XmlHandler
{
public:
    explicit ContentHandler(WorkbookAnswer &answer)
        : answer_(answer)
        , budget_(answer.budget())
    {}

    base::Status start(std::string_view name, const XmlAttributes &a, std::size_t depth) override
    {
        if (!in_table_) {
            // In content.xml a sheet's table sits at depth four, under the document, body and
            // spreadsheet elements. A table nested in a cell never gets here, because in_table_ is
            // already set.
            if (depth == 4 && name == "table") {
                in_table_ = true;
                table_depth_ = depth;
                table_name_ = std::string(a.get("name"));
                grid_.emplace(budget_);
                row_ = 0;
            }
            return {};
        }
        if (skip_from_ != 0)
            return {};
        if (in_cell_) {
            if (depth == cell_depth_ + 1 && name == "p") {
                in_paragraph_ = true;
                // The second and later paragraphs are preceded by a newline, so "a" and "b" read
                // as "a", newline, "b".
                return paragraphs_++ > 0 ? add_text("\n") : base::Status{};
            }
            // Whatever stands in a cell outside its paragraphs, such as a comment or a shape, is
            // passed over with its whole subtree, so its text does not mix with the cell's.
            if (!in_paragraph_ || name == "annotation") {
                skip_from_ = depth;
                return {};
            }
            if (name == "s") {
                // The cap comes before the string is built, so a huge count cannot allocate much
                // ahead of the budget check in add_text.
                const std::uint64_t spaces
                    = std::min<std::uint64_t>(repeat_count(a.get("c")), 1024);
                return add_text(std::string(spaces, ' '));
            }
            if (name == "tab")
                return add_text("\t");
            if (name == "line-break")
                return add_text("\n");
            // A note's text is not the cell's. Other inline elements, such as spans, fall through
            // and text() still collects their characters.
            if (name == "note")
                skip_from_ = depth;
            return {};
        }
        if (name == "table-row") {
            in_row_ = true;
            row_repeat_ = repeat_count(a.get("number-rows-repeated"));
            column_ = 0;
            row_cells_.clear();
            row_bytes_ = 0;
            return {};
        }
        if (in_row_ && (name == "table-cell" || name == "covered-table-cell")) {
            in_cell_ = true;
            cell_depth_ = depth;
            column_repeat_ = repeat_count(a.get("number-columns-repeated"));
            paragraphs_ = 0;
            text_.clear();
            value_json_.clear();
            // While this stays false, add_text drops the displayed text, so a typed cell takes its
            // value from the attributes alone.
            takes_text_ = false;
            if (name == "covered-table-cell")
                return {}; // inside a merged area: reads as empty
            const std::string_view type = a.get("value-type");
            if (a.exact("calcext:value-type") == "error") {
                takes_text_ = true; // the spreadsheet's spelling of the error is the text
            } else if (type == "float" || type == "percentage" || type == "currency") {
                // A value that does not parse leaves value_json_ empty, and finish_cell then
                // treats the cell as empty.
                if (const auto v = sheet_text_number(a.get("value"), " "))
                    value_json_ = number_json(*v);
            } else if (type == "date") {
                // Ten characters keep the day and drop the time: "2024-03-05T10:30:00" becomes
                // "2024-03-05".
                value_json_ = text_json(a.get("date-value").substr(0, 10));
            } else if (type == "time") {
                value_json_ = text_json(a.get("time-value"));
            } else if (type == "boolean") {
                value_json_ = a.get("boolean-value") == "true" ? "true" : "false";
            } else if (type == "string") {
                takes_text_ = true;
            }
            return {};
        }
        // These elements only wrap rows; returning without a skip lets the rows inside be read.
        if (name == "table-row-group" || name == "table-header-rows" || name == "table-rows")
            return {};
        // Columns, shapes, named ranges and the like hold no cells.
        skip_from_ = depth;
        return {};
    }

    base::Status end(std::string_view name, std::size_t depth) override
    {
        if (skip_from_ != 0) {
            // The skip ends only at the element that began it, since start() leaves skip_from_
            // alone while it is set.
            if (depth == skip_from_)
                skip_from_ = 0;
            return {};
        }
        if (!in_table_)
            return {};
        if (in_cell_) {
            if (depth == cell_depth_ + 1 && name == "p")
                in_paragraph_ = false;
            if (depth == cell_depth_) {
                in_cell_ = false;
                return finish_cell();
            }
            return {};
        }
        if (in_row_ && name == "table-row") {
            in_row_ = false;
            return finish_row();
        }
        if (depth == table_depth_) {
            in_table_ = false;
            // The sheet is handed over before the grid is dropped; the next table builds its own.
            auto ok = answer_.add_sheet(table_name_, *grid_);
            grid_.reset();
            return ok;
        }
        return {};
    }

    base::Status text(std::string_view chars) override
    {
        if (!in_cell_ || !in_paragraph_ || skip_from_ != 0)
            return {};
        return add_text(chars);
    }

private:
    base::Status add_text(std::string_view chars)
    {
        if (!takes_text_)
            return {};
        // Checks the size before appending but charges nothing; the charge comes with the finished
        // row.
        if (text_.size() + chars.size() > budget_.answer_left())
            return base::fail(limit_error("a text is larger than the answer may be"));
        text_.append(chars);
        return {};
    }

    base::Status finish_cell()
    {
        if (takes_text_)
            value_json_ = text_json(text_);
        text_.clear();
        const std::uint64_t first = column_;
        // The position moves on even for an empty cell, so later cells keep their column. It stops
        // one past the last column, which lets trailing empty cells run over the edge without an
        // error.
        column_ = std::min<std::uint64_t>(column_ + column_repeat_, kSheetColumns + 1);
        if (value_json_.empty())
            return {};
        if (first + column_repeat_ > kSheetColumns)
            return base::fail(
                base::Error::invalid_input("damaged file: a cell lies beyond the sheet's limits"));
        // One row's cells, once; the row's repeats are charged when the row ends.
        const std::uint64_t bytes = (value_json_.size() + 1) * column_repeat_;
        // A 4-byte value repeated 3 times counts as (4 + 1) * 3 = 15 bytes. This sum only refuses
        // an oversized row early; it is not charged to the budget.
        if (row_bytes_ + bytes > budget_.answer_left())
            return base::fail(limit_error("its rows make more than "
                                          + std::to_string(budget_.limits().answer_bytes >> 20)
                                          + " MiB of answer"));
        row_bytes_ += bytes;
        row_cells_.push_back({first, column_repeat_, std::move(value_json_)});
        value_json_.clear();
        return {};
    }

    base::Status finish_row()
    {
        const std::uint64_t first = row_;
        // Empty rows still advance the position, but return before the limit check, so long blank
        // stretches cost nothing.
        row_ = std::min<std::uint64_t>(row_ + row_repeat_, kSheetRows + 1);
        if (row_cells_.empty())
            return {};
        if (first + row_repeat_ > kSheetRows)
            return base::fail(
                base::Error::invalid_input("damaged file: a cell lies beyond the sheet's limits"));
        // All cells are reserved before the first copy, because put_reserved below relies on it. A
        // cell repeated over 3 columns and 4 rows reserves 12 places.
        for (const auto &cell : row_cells_) {
            // What every repeat of every repeated column produces, charged before any copy.
            if (cell.repeat > UINT64_MAX / row_repeat_)
                return base::fail(limit_error("too many cells"));
            if (auto ok = grid_->reserve(cell.repeat * row_repeat_, cell.json.size()); !ok)
                return ok;
        }
        for (std::uint64_t r = 0; r < row_repeat_; ++r)
            for (const auto &cell : row_cells_)
                for (std::uint64_t c = 0; c < cell.repeat; ++c)
                    grid_->put_reserved(static_cast<std::uint32_t>(first + r),
                                        static_cast<std::uint32_t>(cell.column + c), cell.json);
        row_cells_.clear();
        return {};
    }

    // Holds a run of equal cells once, with its first column and length, until finish_row expands
    // it.
    struct RowCell
    {
        std::uint64_t column;
        std::uint64_t repeat;
        std::string json;
    };

    WorkbookAnswer &answer_;
    ReadBudget &budget_;
    // Holds a value only between a table's start and its end.
    std::optional<SheetGrid> grid_;
    std::string table_name_;
    bool in_table_ = false, in_row_ = false, in_cell_ = false, in_paragraph_ = false,
         takes_text_ = false;
    // Zero in skip_from_ means nothing is being skipped; otherwise it is the depth of the skipped
    // element.
    std::size_t table_depth_ = 0, cell_depth_ = 0, skip_from_ = 0, paragraphs_ = 0;
    std::uint64_t row_ = 0, row_repeat_ = 1, column_ = 0, column_repeat_ = 1, row_bytes_ = 0;
    std::vector<RowCell> row_cells_;
    std::string text_, value_json_;
};

} // namespace ods_detail

base::Status read_ods(ZipArchive &zip, WorkbookAnswer &answer)
{
    ods_detail::ContentHandler handler(answer);
    return read_xml_part(zip, "content.xml", handler, answer.budget());
}

} // namespace velto::bridge
