// XLSX (and XLSM): the workbook, shared strings, styles and each worksheet streamed through the
// XML reader; nothing holds a whole part.
#include <charconv>
#include <vector>

#include "bridge/sheets/answer.h"
#include "bridge/sheets/ooxml.h"
#include "bridge/sheets/xml.h"

namespace velto::bridge {

namespace xlsx_detail {

base::Error damaged(std::string what)
{
    return base::Error::invalid_input("damaged file: " + std::move(what));
}

// "B12" → (row 11, column 1); none past the sheet's limits.
std::optional<std::pair<std::uint64_t, std::uint64_t>> a1_reference(std::string_view ref)
{
    std::uint64_t col = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'));
         ++i) {
        // Letters are digits from 1 to 26 in base 26, with `| 0x20` folding case: "AB" is 1 * 26 +
        // 2 = 28, returned as column 27.
        col = col * 26 + static_cast<std::uint64_t>((ref[i] | 0x20) - 'a' + 1);
        // Tested after each letter, so a long run of letters stops here before `col` can overflow;
        // the row loop does the same with its digits.
        if (col > kSheetColumns)
            return std::nullopt;
    }
    // Both halves are required: "B" and "12" alone are refused.
    if (i == 0 || i == ref.size())
        return std::nullopt;
    std::uint64_t row = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9')
            return std::nullopt;
        row = row * 10 + static_cast<std::uint64_t>(ref[i] - '0');
        if (row > kSheetRows)
            return std::nullopt;
    }
    // Rows are written from 1; "A0" would otherwise wrap to a huge number in the subtraction
    // below.
    if (row == 0)
        return std::nullopt;
    return std::make_pair(row - 1, col - 1);
}

// Accepts nothing but a complete run of digits that fits 64 bits: "", "+5", " 5" and "12a" all
// give none.
std::optional<std::uint64_t> unsigned_number(std::string_view s)
{
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Text collected from character data, refused once it passes what the answer could still hold.
class TextBuffer
{
public:
    base::Status add(std::string_view chars, std::uint64_t room)
    {
        // `room` covers the whole text, not just this piece: with 6 bytes held and room for 10,
        // another 5 are refused before they are stored.
        if (text_.size() + chars.size() > room)
            return base::fail(limit_error("a text is larger than the answer may be"));
        text_.append(chars);
        return {};
    }
    void clear() { text_.clear(); }
    [[nodiscard]] const std::string &text() const { return text_; }

private:
    std::string text_;
};

struct WorkbookEntry
{
    std::string name;
    std::string relationship;
};

// The root element has depth 1, so the tests below match a child and a grandchild of the root;
// elements of the same name at other depths are ignored.
class WorkbookHandler : public XmlHandler
{
public:
    std::vector<WorkbookEntry> sheets;
    bool date1904 = false;

    base::Status start(std::string_view name, const XmlAttributes &a, std::size_t depth) override
    {
        if (depth == 2 && name == "workbookPr") {
            const std::string_view v = a.get("date1904");
            date1904 = v == "1" || v == "true";
        } else if (depth == 3 && name == "sheet") {
            // Document order is kept and becomes the order of sheets in the answer. The id is what
            // read_xlsx looks up among the relationships.
            sheets.push_back({std::string(a.get("name")), std::string(a.get("id"))});
        }
        return {};
    }
    base::Status end(std::string_view, std::size_t) override { return {}; }
    base::Status text(std::string_view) override { return {}; }
};

// Shared strings, held once in one arena; rich runs joined, phonetic runs left out.
class SharedStrings : public XmlHandler
{
public:
    explicit SharedStrings(ReadBudget &budget)
        : budget_(budget)
    {}

    // The view points into the arena, which moves as it grows, so lookups belong after the whole
    // part has been parsed.
    [[nodiscard]] std::optional<std::string_view> at(std::uint64_t index) const
    {
        if (index >= ends_.size())
            return std::nullopt;
        const std::uint64_t from = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(arena_).substr(from, ends_[index] - from);
    }

    base::Status start(std::string_view name, const XmlAttributes &, std::size_t depth) override
    {
        if (depth == 2 && name == "si") {
            in_item_ = true;
            skip_from_ = 0;
            // Pays for this item's entry in `ends_`; the characters are paid for in end(), once
            // their unescaped size is known.
            return budget_.spend_text(sizeof(std::uint64_t));
        }
        if (!in_item_ || skip_from_ != 0)
            return {};
        // Remembers the depth of the phonetic run, so that only its own end tag lifts the skip. 0
        // can mean "not skipping" because no element has that depth.
        if (name == "rPh")
            skip_from_ = depth;
        else if (name == "t")
            in_text_ = true;
        return {};
    }
    base::Status end(std::string_view name, std::size_t depth) override
    {
        if (depth == skip_from_)
            skip_from_ = 0;
        if (name == "t" && in_text_) {
            in_text_ = false;
            // Character data may arrive in pieces, and an escape such as _x000D_ could be split
            // between two of them, so unescaping waits for the end of the element.
            const std::string unescaped = unescape_ooxml(piece_.text());
            piece_.clear();
            if (auto ok = budget_.spend_text(unescaped.size()); !ok)
                return ok;
            // Runs of one item simply follow each other: "ab" and "c" become "abc", because the
            // end is recorded only when the item closes.
            arena_ += unescaped;
        }
        if (depth == 2 && name == "si" && in_item_) {
            in_item_ = false;
            // Recorded even for an item without text; leaving it out would shift the index of
            // every later string.
            ends_.push_back(arena_.size());
        }
        return {};
    }
    base::Status text(std::string_view chars) override
    {
        if (!in_text_ || skip_from_ != 0)
            return {};
        return piece_.add(chars, budget_.text_left());
    }

private:
    ReadBudget &budget_;
    std::string arena_;
    std::vector<std::uint64_t> ends_;
    TextBuffer piece_;
    bool in_item_ = false, in_text_ = false;
    std::size_t skip_from_ = 0;
};

// Which cell formats (by index) show dates.
class Styles : public XmlHandler
{
public:
    std::vector<bool> xf_is_date;

    base::Status start(std::string_view name, const XmlAttributes &a, std::size_t depth) override
    {
        // An xf element also occurs in sections other than cellXfs, so its name alone does not
        // tell whether cells index it.
        if (depth == 2)
            section_ = std::string(name);
        if (depth != 3)
            return {};
        if (section_ == "numFmts" && name == "numFmt") {
            if (const auto id = unsigned_number(a.get("numFmtId")))
                custom_[*id] = is_date_format_code(a.get("formatCode"));
        } else if (section_ == "cellXfs" && name == "xf") {
            // An entry with a missing or unreadable id is still added, as format 0, to keep later
            // indexes in step.
            const std::uint64_t id = unsigned_number(a.get("numFmtId")).value_or(0);
            const auto it = custom_.find(id);
            // Custom codes are looked up first and must already have been read. The range test
            // stops a huge id from being cut to a built-in one: 4294967310 would turn into 14.
            xf_is_date.push_back(
                it != custom_.end()
                    ? it->second
                    : id <= UINT32_MAX && is_builtin_date_format(static_cast<std::uint32_t>(id)));
        }
        return {};
    }
    base::Status end(std::string_view, std::size_t depth) override
    {
        if (depth == 2)
            section_.clear();
        return {};
    }
    base::Status text(std::string_view) override { return {}; }

private:
    std::string section_;
    std::map<std::uint64_t, bool> custom_;
};

// Follows one worksheet as a small state machine: a row sets the position, a cell resets the value
// state, text is collected inside it, and the cell's end tag turns the result into JSON for the
// grid.
class SheetHandler : public XmlHandler
{
public:
    // Everything but the date flag is held by reference, so the grid, budget, strings and styles
    // must outlive the parse, and the last two must be complete before it starts.
    SheetHandler(SheetGrid &grid, ReadBudget &budget, const SharedStrings &shared,
                 const std::vector<bool> &dates, bool date1904)
        : grid_(grid)
        , budget_(budget)
        , shared_(shared)
        , dates_(dates)
        , date1904_(date1904)
    {}

    base::Status start(std::string_view name, const XmlAttributes &a, std::size_t depth) override
    {
        if (depth == 2 && name == "sheetData") {
            in_data_ = true;
        } else if (!in_data_) {
            return {};
        } else if (depth == 3 && name == "row") {
            // A row without a number follows the one before it: after row 5 comes row 6. Numbers
            // in the file start at 1, `row_` at 0.
            std::uint64_t r = next_row_;
            if (a.has("r")) {
                const auto n = unsigned_number(a.get("r"));
                if (!n || *n == 0 || *n > kSheetRows)
                    return base::fail(
                        damaged("row number " + std::string(a.get("r").substr(0, 16))));
                r = *n - 1;
            }
            row_ = r;
            next_row_ = r + 1;
            next_col_ = 0;
        } else if (depth == 4 && name == "c") {
            in_cell_ = true;
            col_ = next_col_;
            if (a.has("r")) {
                const auto at = a1_reference(a.get("r"));
                if (!at)
                    return base::fail(
                        damaged("cell reference " + std::string(a.get("r").substr(0, 16))));
                // Only the column is taken from the reference; the cell goes to the row of its
                // enclosing element.
                col_ = at->second;
            }
            next_col_ = col_ + 1;
            // Cutting at 16 characters bounds the copy and cannot turn a longer type into a known
            // one, as the known ones are all shorter.
            type_ = std::string(a.get("t").substr(0, 16));
            style_ = unsigned_number(a.get("s")).value_or(0);
            has_value_ = false;
            value_.clear();
        } else if (in_cell_ && skip_from_ == 0) {
            // A formula's own text is not collected; only its stored result is.
            if (depth == 5 && name == "v") {
                collecting_ = true;
                has_value_ = true;
            } else if (depth == 5 && name == "is") {
                in_inline_ = true;
                // Set by the container, so an inline string without any text still yields an empty
                // string, not a missing cell.
                has_value_ = true;
            } else if (in_inline_ && name == "rPh") {
                skip_from_ = depth;
            } else if (in_inline_ && name == "t") {
                collecting_ = true;
            }
        }
        return {};
    }

    base::Status end(std::string_view name, std::size_t depth) override
    {
        if (depth == skip_from_)
            skip_from_ = 0;
        if (depth == 2 && name == "sheetData") {
            // From here on rows and cells are ignored until another sheetData opens.
            in_data_ = false;
        } else if (in_cell_ && depth == 4) {
            in_cell_ = false;
            in_inline_ = false;
            collecting_ = false;
            return finish_cell();
        } else if (collecting_ && (name == "v" || name == "t")) {
            collecting_ = false;
            // Inline text may consist of several runs, so each is unescaped and moved out before
            // the next begins. A plain value stays in `value_`, since its type decides in
            // finish_cell whether it is unescaped.
            if (in_inline_) {
                inline_text_ += unescape_ooxml(value_.text());
                value_.clear();
            }
        }
        return {};
    }

    base::Status text(std::string_view chars) override
    {
        if (!collecting_ || skip_from_ != 0)
            return {};
        // Inline runs already moved out of `value_` still count, so many small runs cannot pass
        // the limit together.
        return value_.add(chars, budget_.answer_left() - inline_text_.size());
    }

private:
    base::Status finish_cell()
    {
        // A cell that carries only a style or a formula without a result leaves no entry in the
        // grid.
        if (!has_value_)
            return {};
        std::string json;
        const std::string &v = value_.text();
        if (type_ == "inlineStr") {
            json = text_json(inline_text_);
            inline_text_.clear();
        } else if (type_ == "s") {
            // Text that is no number and an index past the table end in the same error.
            const auto index = unsigned_number(v);
            const auto text = index ? shared_.at(*index) : std::nullopt;
            if (!text)
                return base::fail(damaged("shared string " + v.substr(0, 16)));
            json = text_json(*text);
        } else if (type_ == "str" || type_ == "e") {
            json = text_json(unescape_ooxml(v));
        } else if (type_ == "b") {
            json = v == "1" || v == "true" ? "true" : "false";
        } else if (type_ == "d") {
            // Keeps the date part of an ISO value and drops the time of day.
            json = text_json(std::string_view(v).substr(0, 10));
        } else {
            // Taken for a cell without a type, for the plain number type and for any type not
            // listed above.
            const auto number = sheet_text_number(v, " \t\n\r");
            if (!number)
                return base::fail(damaged("number " + v.substr(0, 32)));
            const bool date = style_ < dates_.size() && dates_[style_];
            json = number_cell_json(*number, date, date1904_);
        }
        value_.clear();
        return grid_.put(row_, col_, json);
    }

    SheetGrid &grid_;
    ReadBudget &budget_;
    const SharedStrings &shared_;
    const std::vector<bool> &dates_;
    bool date1904_;
    bool in_data_ = false, in_cell_ = false, in_inline_ = false, collecting_ = false,
         has_value_ = false;
    std::size_t skip_from_ = 0;
    std::uint64_t row_ = 0, next_row_ = 0, col_ = 0, next_col_ = 0, style_ = 0;
    std::string type_;
    TextBuffer value_;
    std::string inline_text_;
};

} // namespace xlsx_detail

// Strings and styles are read in full before any sheet, whatever the order of the relationships,
// because cells hold only indexes into them.
base::Status read_xlsx(ZipArchive &zip, WorkbookAnswer &answer)
{
    using namespace xlsx_detail;
    ReadBudget &budget = answer.budget();
    auto workbook_part = workbook_part_of(zip, budget, "xl/workbook.xml");
    if (!workbook_part)
        return base::fail(workbook_part.error());
    WorkbookHandler workbook;
    if (auto ok = read_xml_part(zip, *workbook_part, workbook, budget); !ok)
        return ok;
    auto rels = read_relationships(zip, *workbook_part, budget);
    if (!rels)
        return base::fail(rels.error());

    SharedStrings shared(budget);
    Styles styles;
    for (const auto &[id, rel] : *rels) {
        if (!zip.contains(rel.target))
            continue;
        // The file name is accepted as well, so the part is found even when the relationship's
        // type does not match.
        if (rel.type == "sharedStrings" || rel.target.ends_with("sharedStrings.xml")) {
            if (auto ok = read_xml_part(zip, rel.target, shared, budget); !ok)
                return ok;
        } else if (rel.type == "styles" || rel.target.ends_with("styles.xml")) {
            if (auto ok = read_xml_part(zip, rel.target, styles, budget); !ok)
                return ok;
        }
    }

    for (const auto &entry : workbook.sheets) {
        const auto rel = rels->find(entry.relationship);
        if (rel == rels->end())
            return base::fail(damaged("sheet '" + entry.name + "' has no part"));
        // Each sheet gets a new grid and handler, so no position or cell state carries over, while
        // the budget is shared by all of them.
        SheetGrid grid(budget);
        SheetHandler sheet(grid, budget, shared, styles.xf_is_date, workbook.date1904);
        if (auto ok = read_xml_part(zip, rel->second.target, sheet, budget); !ok)
            return ok;
        if (auto ok = answer.add_sheet(entry.name, grid); !ok)
            return ok;
    }
    return {};
}

} // namespace velto::bridge
