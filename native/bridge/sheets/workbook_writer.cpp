/*
 * Turns a workbook description into the bytes of an XLSX file through libxlsxwriter. Colours and
 * logo are prepared first, then each sheet is laid out from top to bottom, and closing the
 * workbook puts the finished file into memory, from which it is read back. Formats belong to the
 * one workbook and are shared by its sheets, as are the tab names already used and the notes on
 * number cells. Rows must be written in ascending order, because a streamed sheet cannot return to
 * an earlier one. The first failing step ends the write and its error is returned.
 */
#include "bridge/sheets/workbook_writer.h"

#include <stdlib.h> // mkdtemp
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>

#include <xlsxwriter.h>

#include "base/json_writer.h"
#include "base/text_utf8.h"
#include "bridge/sheets/number_cells.h"
#include "bridge/sheets/workbook_logo.h"

namespace velto::bridge {

namespace {

// Both limits are 0-based: the last cell is row 1048576, column 16384 in Excel's own counting,
// which is why the messages of check_cell add 1.
constexpr std::uint64_t kLastRow = 1048575;
constexpr std::uint64_t kLastCol = 16383;

base::Error writer_refusal(std::string_view what, lxw_error e)
{
    return base::Error::internal(std::string(what) + ": " + lxw_strerror(e));
}

base::Status check_lxw(lxw_error e, std::string_view what)
{
    if (e != LXW_NO_ERROR)
        return base::fail(writer_refusal(what, e));
    return {};
}

// Takes 64-bit numbers so that a position is tested before it is narrowed to the writer's row and
// column types; narrowed first, a column such as 65536 could wrap round to 0 and pass.
base::Status check_cell(std::uint64_t row, std::uint64_t col)
{
    if (row > kLastRow)
        return base::fail(base::Error::internal("row " + std::to_string(row + 1)
                                                + " is beyond the worksheet's last row"));
    if (col > kLastCol)
        return base::fail(base::Error::internal("column " + std::to_string(col + 1)
                                                + " is beyond the worksheet's last column"));
    return {};
}

// A private directory for the XLSX writer's file, removed with everything in it.
class ScratchDir
{
public:
    static base::Result<ScratchDir> create()
    {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec)
            base = "/tmp";
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and after the call it holds the real path of the new directory.
        std::string pattern = (base / "velto-xlsx-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return base::fail(base::Error::internal("cannot create a temporary directory"));
        return ScratchDir(pattern);
    }
    ScratchDir(ScratchDir &&other) noexcept
        : path_(std::move(other.path_))
    {
        // A moved-from string need not be empty. Clearing it marks the source as owning nothing,
        // otherwise its destructor would delete the directory the new object now holds.
        other.path_.clear();
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    ScratchDir &operator=(ScratchDir &&) = delete;
    ~ScratchDir()
    {
        if (!path_.empty()) {
            std::error_code ec;
            // The error_code form keeps a failed removal from throwing out of a destructor; what
            // cannot be removed is left behind.
            std::filesystem::remove_all(path_, ec);
        }
    }
    [[nodiscard]] const std::string &path() const { return path_; }

private:
    explicit ScratchDir(std::string path)
        : path_(std::move(path))
    {}
    std::string path_;
};

// Closes the workbook on the early returns of write_workbook. On the successful path the pointer
// is released first and closed by hand, because there the result of the close matters.
struct WorkbookCloser
{
    void operator()(lxw_workbook *wb) const
    {
        if (wb != nullptr)
            workbook_close(wb); // discards an unfinished workbook's output inside the scratch dir
    }
};

struct Colours
{
    std::uint32_t brand, accent, white, zebra, text, muted;
};

// Hands out the cell formats of one workbook. The title, subtitle, caption and header formats are
// made at once; the others are made on first use, one per number format, so that thousands of
// cells share a few formats. The workbook owns the pointers and frees them when it closes, so none
// may be used after that.
class Formats
{
public:
    Formats(lxw_workbook *wb, const Colours &c, bool rtl)
        : wb_(wb)
        , c_(c)
    {
        // The logo stands at A1's start, the left edge of a left-to-right sheet and the right edge
        // of a right-to-left one; the title keeps to the far side. Excel's left and right are the
        // page's, whatever the sheet's direction.
        title = make(16, true, c.brand, std::nullopt, rtl ? LXW_ALIGN_LEFT : LXW_ALIGN_RIGHT,
                     LXW_ALIGN_VERTICAL_CENTER, {});
        format_set_indent(title, 2);
        subtitle = make(9, false, c.muted, std::nullopt, LXW_ALIGN_CENTER,
                        LXW_ALIGN_VERTICAL_CENTER, {});
        caption = make(8, false, c.muted, std::nullopt, LXW_ALIGN_CENTER, LXW_ALIGN_VERTICAL_BOTTOM,
                       {});
        header = make(10, true, c.white, c.brand, LXW_ALIGN_CENTER, LXW_ALIGN_VERTICAL_CENTER, {});
    }

    lxw_format *title, *subtitle, *caption, *header;

    lxw_format *figure(const std::optional<std::string> &fmt)
    {
        return cached(figures_, fmt, [&] {
            return make(12, true, c_.accent, std::nullopt, LXW_ALIGN_CENTER,
                        LXW_ALIGN_VERTICAL_BOTTOM, fmt);
        });
    }
    lxw_format *data(std::size_t row, const std::optional<std::string> &fmt)
    {
        // Only the parity of row counts, and even rows take the zebra fill. Fill and number format
        // both belong to the format, hence a cache for each parity.
        auto &cache = row % 2 == 0 ? even_data_ : odd_data_;
        const std::uint32_t fill = row % 2 == 0 ? c_.zebra : c_.white;
        return cached(cache, fmt, [&] {
            return make(10, false, c_.text, fill, LXW_ALIGN_CENTER, LXW_ALIGN_VERTICAL_CENTER, fmt);
        });
    }
    lxw_format *totals(const std::optional<std::string> &fmt)
    {
        return cached(totals_, fmt, [&] {
            return make(10, true, c_.white, c_.brand, LXW_ALIGN_CENTER, LXW_ALIGN_VERTICAL_CENTER,
                        fmt);
        });
    }

private:
    template<class Make>
    lxw_format *cached(std::map<std::string, lxw_format *> &cache,
                       const std::optional<std::string> &fmt, Make make_format)
    {
        // No number format and an empty one share the key "", which is right because make sets a
        // number format for neither.
        const std::string key = fmt.value_or("");
        if (auto it = cache.find(key); it != cache.end())
            return it->second;
        lxw_format *f = make_format();
        cache.emplace(key, f);
        return f;
    }

    lxw_format *make(double size, bool bold, std::uint32_t colour,
                     std::optional<std::uint32_t> fill, std::uint8_t align, std::uint8_t valign,
                     const std::optional<std::string> &num_fmt)
    {
        lxw_format *f = workbook_add_format(wb_);
        format_set_font_name(f, "Calibri");
        format_set_font_size(f, size);
        if (bold)
            format_set_bold(f);
        format_set_font_color(f, static_cast<lxw_color_t>(colour));
        if (fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, static_cast<lxw_color_t>(*fill));
        }
        // The library keeps horizontal and vertical alignment apart by the value passed, so the
        // second call does not undo the first.
        format_set_align(f, align);
        format_set_align(f, valign);
        if (num_fmt && !num_fmt->empty())
            format_set_num_format(f, num_fmt->c_str());
        return f;
    }

    lxw_workbook *wb_;
    Colours c_;
    std::map<std::string, lxw_format *> figures_, even_data_, odd_data_, totals_;
};

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Excel reads _xHHHH_ in a cell text as an escaped character; a text that holds one literally
// gets its "_" escaped as _x005F_ so that it reads back unchanged, and NUL is written escaped.
std::string cell_text(std::string_view text)
{
    // For example "a_x0041_b" becomes "a_x005F_x0041_b". Only the opening "_" is replaced and the
    // scan goes on with the next character, so a closing "_" that also opens another escape is
    // caught too: "_x0041_x0042_" becomes "_x005F_x0041_x005F_x0042_". The length test stands
    // before the look-ahead, so no index passes the end of the text.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 7 <= text.size() && text[i + 1] == 'x' && text[i + 6] == '_'
            && is_hex_digit(text[i + 2]) && is_hex_digit(text[i + 3]) && is_hex_digit(text[i + 4])
            && is_hex_digit(text[i + 5])) {
            out += "_x005F_";
            continue;
        }
        if (text[i] == '\0') { // the XLSX writer takes C strings
            out += "_x0000_";
            continue;
        }
        out += text[i];
    }
    return out;
}

// A number cell, noted for its shortest text.
base::Status write_number(lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, double value, lxw_format *f,
                          ShortNumberCells &numbers)
{
    numbers.note(ws->index, r, c, value);
    return check_lxw(worksheet_write_number(ws, r, c, value, f), "number cell");
}

// Chooses the cell type from the JSON kind. Integers go through double, the one number type the
// writer takes, so beyond 2^53 they are rounded: 9007199254740993 is written as 9007199254740992.
// Every number passes through write_number, so that it is noted as well as written.
base::Status write_cell(lxw_worksheet *ws, std::uint64_t row, std::uint64_t col,
                        const boost::json::value &v, lxw_format *f, ShortNumberCells &numbers)
{
    if (auto ok = check_cell(row, col); !ok)
        return ok;
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(col);
    switch (v.kind()) {
    case boost::json::kind::null:
        // A blank written with a format still carries its fill and borders, so an empty value does
        // not leave a hole in a striped row.
        return check_lxw(worksheet_write_blank(ws, r, c, f), "blank cell");
    case boost::json::kind::int64:
        return write_number(ws, r, c, static_cast<double>(v.get_int64()), f, numbers);
    case boost::json::kind::uint64:
        return write_number(ws, r, c, static_cast<double>(v.get_uint64()), f, numbers);
    case boost::json::kind::double_:
        return write_number(ws, r, c, v.get_double(), f, numbers);
    case boost::json::kind::bool_:
        return check_lxw(worksheet_write_string(ws, r, c, v.get_bool() ? "true" : "false", f),
                         "text cell");
    case boost::json::kind::string: {
        // Most texts hold neither "_" nor NUL: they are their own (NUL-ended) cell text.
        const std::string_view s = v.get_string();
        // The length 2 is needed: built from the literal alone, the search set would end at its
        // NUL and hold only "_". In the call below, the temporary string from cell_text lives
        // until the whole expression ends, so its pointer stays valid while the writer reads it.
        const bool as_is = s.find_first_of(std::string_view("_\0", 2)) == std::string_view::npos;
        return check_lxw(
            worksheet_write_string(ws, r, c, as_is ? s.data() : cell_text(s).c_str(), f),
            "text cell");
    }
    case boost::json::kind::array:
    case boost::json::kind::object: {
        // Nested values have no cell type of their own and are written as their JSON text.
        base::json::Writer w;
        w.value(v);
        const std::string text = cell_text(std::move(w).text());
        return check_lxw(worksheet_write_string(ws, r, c, text.c_str(), f), "text cell");
    }
    }
    return {};
}

// Merges part of one row. Only the last column is checked, so callers pass first no greater than
// last. The library refuses to merge a single cell, so they also make sure the range spans at
// least two.
base::Status merge(lxw_worksheet *ws, std::uint64_t row, std::uint64_t first, std::uint64_t last,
                   const std::string &text, lxw_format *f)
{
    if (auto ok = check_cell(row, last); !ok)
        return ok;
    const std::string escaped = cell_text(text);
    return check_lxw(worksheet_merge_range(ws, static_cast<lxw_row_t>(row),
                                           static_cast<lxw_col_t>(first),
                                           static_cast<lxw_row_t>(row),
                                           static_cast<lxw_col_t>(last), escaped.c_str(), f),
                     "merged range");
}

base::Status set_row_height(lxw_worksheet *ws, std::uint64_t row, double pixels)
{
    if (auto ok = check_cell(row, 0); !ok)
        return ok;
    // The library takes points, and at 96 pixels to the inch one pixel is 0.75 points: the title
    // row's 80 pixels become 60 points.
    return check_lxw(worksheet_set_row(ws, static_cast<lxw_row_t>(row), pixels * 0.75, nullptr),
                     "row height");
}

// Drops what Excel forbids in tab names and keeps 31 characters (code points).
std::string clean_tab_name(std::string_view name)
{
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The length of a UTF-8 character comes from its lead byte; a stray continuation byte
        // counts as a character of its own. The limit below keeps a sequence cut off at the end of
        // the name from reaching past it.
        std::size_t len = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 1;
        len = std::min(len, name.size() - i);
        const char c = name[i];
        if (len == 1
            && (c == '*' || c == '/' || c == ':' || c == '?' || c == '[' || c == '\\'
                || c == ']')) {
            // Dropped characters are skipped before the count is tested, so they use up none of
            // the 31 places: "Q1/Q2" becomes "Q1Q2".
            ++i;
            continue;
        }
        if (chars == 31)
            break;
        out.append(name.substr(i, len));
        ++chars;
        i += len;
    }
    return out;
}

// Cuts after count code points, not bytes, so the cut never splits a well-formed UTF-8 character.
// A shorter text comes back whole.
std::string first_chars(std::string_view text, std::size_t count)
{
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t len = lead < 0x80    ? 1
                                : lead >= 0xF0 ? 4
                                : lead >= 0xE0 ? 3
                                : lead >= 0xC0 ? 2
                                               : 1;
        i = std::min(text.size(), i + len);
    }
    return std::string(text.substr(0, i));
}

// Folds only A to Z; all other bytes must match exactly, so names that differ in the case of an
// accented letter count as different.
bool same_ascii_case_blind(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The sheet's stat figures: their captions over them (rows 3 and 4, counting from 0), a figure over
// several columns merged across them.
base::Status write_stat_figures(lxw_worksheet *ws, Formats &formats, const SheetSpec &sheet,
                                ShortNumberCells &numbers)
{
    // Every figure is checked in list order first, then captions (row 3) are written before
    // figures (row 4): a workbook streamed row by row cannot go back to an earlier row.
    struct Figure
    {
        const StatSpec *stat;
        // 0-based columns, both inclusive; lo equals hi for a figure in a single column.
        std::uint64_t lo, hi;
    };
    std::vector<Figure> figures;
    for (const auto &stat : sheet.stats) {
        const auto from = parse_column_letters(stat.from_col);
        const auto to = parse_column_letters(stat.to_col);
        if (!from || !to)
            return base::fail(
                base::Error::invalid_input("stat columns " + stat.from_col + ".." + stat.to_col));
        // The letters may come in either order: "E" and "C" give 5 and 3, hence lo 2 and hi 4.
        // Checking hi is enough, since lo is never greater.
        const std::uint64_t lo = std::min(*from, *to) - 1, hi = std::max(*from, *to) - 1;
        if (auto ok = check_cell(3, hi); !ok)
            return ok;
        if (lo < hi)
            for (const auto &f : figures)
                if (f.lo < f.hi && lo <= f.hi && f.lo <= hi)
                    return base::fail(
                        base::Error::internal("merged range overlaps an earlier merged range"));
        figures.push_back({&stat, lo, hi});
    }
    for (const auto &f : figures) {
        if (f.lo < f.hi) {
            if (auto ok = merge(ws, 3, f.lo, f.hi, f.stat->label, formats.caption); !ok)
                return ok;
        } else if (auto ok = write_cell(ws, 3, f.lo, boost::json::value(f.stat->label),
                                        formats.caption, numbers);
                   !ok) {
            return ok;
        }
    }
    for (const auto &f : figures) {
        lxw_format *figure = formats.figure(f.stat->num_fmt);
        if (f.lo < f.hi)
            if (auto ok = merge(ws, 4, f.lo, f.hi, "", figure); !ok)
                return ok;
        if (auto ok = write_cell(ws, 4, f.lo, f.stat->value, figure, numbers); !ok)
            return ok;
    }
    return {};
}

// Lays out one sheet from top to bottom: title, subtitle, a gap, captions and figures, a gap, then
// header, data and totals. Rows 0 to 5 are fixed; the rest follow header_row and first_data_row.
// Keep any new step in row order, since a streamed sheet has already sent off the rows above.
base::Status write_sheet(lxw_workbook *wb, Formats &formats, const WorkbookSpec &spec,
                         std::size_t index, std::vector<std::string> &used,
                         const std::optional<LogoImage> &logo, std::optional<double> scale,
                         ShortNumberCells &numbers)
{
    const SheetSpec &sheet = spec.sheets[index];
    const std::string name = sheet_tab_name(sheet.name, index + 1, used);
    // Cleaning leaves some names the library still refuses, such as one that begins or ends with
    // an apostrophe; these end the write with an error.
    if (auto e = workbook_validate_sheet_name(wb, name.c_str()); e != LXW_NO_ERROR)
        return base::fail(writer_refusal("worksheet name '" + name + "'", e));
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.c_str());
    if (ws == nullptr)
        return base::fail(base::Error::internal("worksheet name '" + name + "' was refused"));
    // Streamed row by row, the rows pass through the number cells' rewriting on their way to the
    // writer's own file; a sheet that cannot have it is rewritten in the finished file instead.
    if (ws->optimize && ws->optimize_tmpfile != nullptr && ws->file == ws->optimize_tmpfile)
        if (std::FILE *rows = numbers.stream_rows(ws->index, ws->optimize_tmpfile)) {
            // The condition has made sure that both members name the same stream, so both are
            // switched together and go on agreeing.
            ws->optimize_tmpfile = rows;
            ws->file = rows;
        }

    // Both row numbers are 1-based as in Excel. This test has to come before they are turned into
    // 0-based ones: a header row of 0 would wrap round to a huge number, and data at or above the
    // header would overwrite it.
    if (sheet.header_row == 0 || sheet.first_data_row <= sheet.header_row)
        return base::fail(base::Error::invalid_input(
            "header row " + std::to_string(sheet.header_row) + " / first data row "
            + std::to_string(sheet.first_data_row)));

    worksheet_set_landscape(ws);
    // One page wide and as many pages tall as the rows need.
    worksheet_fit_to_pages(ws, 1, 0);
    const std::uint64_t first_data = std::uint64_t{sheet.first_data_row} - 1;
    if (auto ok = check_cell(first_data, 0); !ok)
        return ok;
    // Freezes everything above the first data row. With the default 8, first_data is 7 and rows 0
    // to 6, the header among them, stay in view.
    worksheet_freeze_panes(ws, static_cast<lxw_row_t>(first_data), 0);
    if (spec.rtl)
        worksheet_right_to_left(ws);

    std::vector<double> widths;
    for (const auto &col : sheet.columns)
        widths.push_back(col.width.value_or(20.0));
    widths.insert(widths.end(), sheet.padding_widths.begin(), sheet.padding_widths.end());
    // Filling up to six columns also guarantees that the title and subtitle ranges span more than
    // one cell, which merging needs, even for a sheet with one column or none.
    while (widths.size() < 6)
        widths.push_back(18.0);
    for (std::size_t j = 0; j < widths.size(); ++j) {
        if (auto ok = check_cell(0, j); !ok)
            return ok;
        const auto c = static_cast<lxw_col_t>(j);
        // A zero width hides the column, as Excel shows it.
        lxw_row_col_options hidden{};
        hidden.hidden = 1;
        const lxw_error e = widths[j] == 0 ? worksheet_set_column_opt(ws, c, c, 0, nullptr, &hidden)
                                           : worksheet_set_column(ws, c, c, widths[j], nullptr);
        if (auto ok = check_lxw(e, "column width"); !ok)
            return ok;
    }
    const std::uint64_t last_col = widths.size() - 1;

    if (auto ok = set_row_height(ws, 0, 80); !ok)
        return ok;
    if (auto ok = merge(ws, 0, 0, last_col, sheet.title, formats.title); !ok)
        return ok;
    if (logo) {
        // Sets the logo a fifth of the first column's width in from the edge, reckoning 7 pixels
        // per character plus 5 of padding: width 20 gives 145 pixels and an offset of 29. The
        // bounds matter because converting a double outside the target's range to an integer is
        // undefined.
        const double x = std::clamp(std::round((widths[0] * 7 + 5) * 0.2), 0.0, 4294967295.0);
        lxw_image_options options{};
        options.x_offset = static_cast<std::int32_t>(std::min(x, 2147483647.0));
        options.y_offset = 24;
        // Without a scale the options keep their zeros, which the library takes as the picture's
        // natural size.
        if (scale) {
            options.x_scale = *scale;
            options.y_scale = *scale;
        }
        if (auto ok = check_lxw(worksheet_insert_image_buffer_opt(ws, 0, 0, logo->png.data(),
                                                                  logo->png.size(), &options),
                                "logo image");
            !ok)
            return ok;
    }
    if (auto ok = merge(ws, 1, 0, last_col, sheet.subtitle, formats.subtitle); !ok)
        return ok;
    if (auto ok = set_row_height(ws, 2, 8); !ok)
        return ok;

    if (auto ok = write_stat_figures(ws, formats, sheet, numbers); !ok)
        return ok;
    if (auto ok = set_row_height(ws, 5, 8); !ok)
        return ok;

    const std::uint64_t header = std::uint64_t{sheet.header_row} - 1;
    if (auto ok = set_row_height(ws, header, 35); !ok)
        return ok;
    for (std::size_t k = 0; k < sheet.columns.size(); ++k)
        if (auto ok = write_cell(ws, header, k, boost::json::value(sheet.columns[k].header),
                                 formats.header, numbers);
            !ok)
            return ok;

    // Stands in for the cells a short row lacks, so that these still get the row's fill. Being a
    // named object it lets v refer to either side of the choice; with a temporary there, each
    // present value would be copied.
    static const boost::json::value kNull;
    // The formats are looked up once per column here, which spares a map search for every data
    // cell.
    std::vector<lxw_format *> even_formats, odd_formats;
    for (const auto &column : sheet.columns) {
        even_formats.push_back(formats.data(0, column.num_fmt));
        odd_formats.push_back(formats.data(1, column.num_fmt));
    }
    for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
        const std::uint64_t row = first_data + i;
        if (auto ok = set_row_height(ws, row, 27); !ok)
            return ok;
        // Striping follows the position in the data, not the sheet's row number, so the first data
        // row has the zebra fill wherever the table starts.
        const auto &row_formats = i % 2 == 0 ? even_formats : odd_formats;
        // The columns decide the width of the table: values beyond the last column are not
        // written.
        for (std::size_t k = 0; k < sheet.columns.size(); ++k) {
            const auto &v = k < sheet.rows[i].size() ? sheet.rows[i][k] : kNull;
            if (auto ok = write_cell(ws, row, k, v, row_formats[k], numbers); !ok)
                return ok;
        }
    }

    if (sheet.totals_row && !sheet.rows.empty()) {
        // The row directly below the data: with first_data 7 and three rows it is row 10, Excel's
        // row 11. A sheet without data rows gets no totals.
        const std::uint64_t row = first_data + sheet.rows.size();
        if (auto ok = set_row_height(ws, row, 32); !ok)
            return ok;
        for (std::size_t k = 0; k < sheet.columns.size(); ++k) {
            const auto &v = k < sheet.totals_row->size() ? (*sheet.totals_row)[k] : kNull;
            lxw_format *f = formats.totals(sheet.columns[k].num_fmt);
            // Only an object whose "formula" is a string becomes a formula. Other values,
            // including other objects, take the same path as data cells.
            const boost::json::value *formula
                = v.is_object() ? v.get_object().if_contains("formula") : nullptr;
            if (formula != nullptr && formula->is_string()) {
                // The formula path does not go through write_cell, so the position has to be
                // checked here before it is narrowed.
                if (auto ok = check_cell(row, k); !ok)
                    return ok;
                const std::string text(formula->get_string());
                // The total is cached as a number, so viewers and readers see a numeric cell.
                const auto result = sum_total(text, sheet.rows, sheet.first_data_row, k + 1);
                const auto r = static_cast<lxw_row_t>(row);
                const auto c = static_cast<lxw_col_t>(k);
                if (result)
                    numbers.note(ws->index, r, c, *result);
                const lxw_error e
                    = result ? worksheet_write_formula_num(ws, r, c, text.c_str(), f, *result)
                             : worksheet_write_formula(ws, r, c, text.c_str(), f);
                if (auto ok = check_lxw(e, "formula cell"); !ok)
                    return ok;
            } else if (auto ok = write_cell(ws, row, k, v, f, numbers); !ok) {
                return ok;
            }
        }
    }
    return {};
}

// The finished file lands in an anonymous in-memory file, named to the XLSX writer by its
// /proc/self/fd path.
class MemoryOutput
{
public:
    // A failed creation leaves a negative descriptor, so ready() must be asked before the path is
    // used. The close-on-exec flag keeps the file from being inherited by programs the process
    // starts.
    MemoryOutput()
        : fd_(memfd_create("velto-xlsx", MFD_CLOEXEC))
    {}
    ~MemoryOutput()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    MemoryOutput(const MemoryOutput &) = delete;
    MemoryOutput &operator=(const MemoryOutput &) = delete;

    [[nodiscard]] bool ready() const { return fd_ >= 0; }
    // Names the file only within this process and only while the descriptor is open, so this
    // object has to outlive the workbook that writes to the path.
    [[nodiscard]] std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

    // Copies out the whole file; it is complete only after the workbook has been closed. Reading
    // at explicit offsets makes the result independent of the descriptor's position.
    [[nodiscard]] base::Result<std::vector<std::uint8_t>> bytes() const
    {
        struct stat st
        {
        };
        if (fstat(fd_, &st) != 0 || st.st_size < 0)
            return base::fail(base::Error::internal("the written workbook cannot be read back"));
        std::vector<std::uint8_t> out(static_cast<std::size_t>(st.st_size));
        std::size_t at = 0;
        while (at < out.size()) {
            const ssize_t n = pread(fd_, out.data() + at, out.size() - at, static_cast<off_t>(at));
            // A read may return less than was asked for, hence the loop. Zero bytes before the
            // expected size also counts as failure, otherwise the loop would never end.
            if (n <= 0)
                return base::fail(
                    base::Error::internal("the written workbook cannot be read back"));
            at += static_cast<std::size_t>(n);
        }
        return out;
    }

private:
    int fd_;
};

} // namespace

// Gives a sheet a tab name not yet in used and adds it there, so the result depends on the order
// of calls. "Sales", "Sales" and "sales" become "Sales", "Sales 2" and "sales 3", because "sales
// 2" differs from a used name only in case.
std::string sheet_tab_name(std::string_view name, std::size_t position,
                           std::vector<std::string> &used)
{
    std::string base_name = clean_tab_name(name);
    // A name that is blank after cleaning is replaced by one from the sheet's 1-based position.
    // That name can also be taken, so it goes through the same loop.
    if (base::trim_white_space(base_name).empty())
        base_name = "Sheet" + std::to_string(position);
    std::string candidate = base_name;
    auto taken = [&](const std::string &n) {
        return std::any_of(used.begin(), used.end(),
                           [&](const std::string &u) { return same_ascii_case_blind(u, n); });
    };
    for (std::size_t counter = 2; taken(candidate); ++counter) {
        const std::string suffix = " " + std::to_string(counter);
        // Shortens the cleaned name, not the last candidate, so suffixes do not pile up, and
        // leaves room for the suffix within 31 characters: a 31-character name keeps 29 before "
        // 2" and 28 before " 10".
        candidate = first_chars(base_name, 31 - suffix.size()) + suffix;
    }
    used.push_back(candidate);
    return candidate;
}

base::Result<std::vector<std::uint8_t>>
write_workbook(std::string_view description, std::optional<std::span<const std::uint8_t>> logo)
{
    auto spec = read_workbook_spec(description);
    if (!spec)
        return base::fail(spec.error());
    return write_workbook(*spec, logo);
}

base::Result<std::vector<std::uint8_t>>
write_workbook(const WorkbookSpec &spec, std::optional<std::span<const std::uint8_t>> logo)
{
    const Palette &p = spec.palette;
    std::uint32_t rgb[6] = {};
    // The order here must match the order of the members of Colours, which are filled by position
    // below.
    const std::string *texts[6] = {&p.brand, &p.accent, &p.white, &p.zebra, &p.text, &p.muted};
    for (int i = 0; i < 6; ++i) {
        const auto c = parse_colour(*texts[i]);
        if (!c)
            return base::fail(base::Error::invalid_input("not a colour: " + *texts[i]));
        rgb[i] = *c;
    }
    const Colours colours{rgb[0], rgb[1], rgb[2], rgb[3], rgb[4], rgb[5]};

    std::optional<LogoImage> image;
    std::optional<double> scale;
    if (logo && !logo->empty()) {
        // A logo that yields no image is not an error; the workbook is written without one, and
        // may then be streamed.
        image = prepare_logo_image(*logo);
        if (image)
            scale = logo_scale(*image);
    }

    // The scratch directory and the output are declared before the workbook. Locals are destroyed
    // in reverse order, so on an early return the workbook is closed while its temporary directory
    // and its target still exist.
    auto scratch = ScratchDir::create();
    if (!scratch)
        return base::fail(scratch.error());
    MemoryOutput output;
    if (!output.ready())
        return base::fail(base::Error::internal("cannot create the workbook in memory"));
    const std::string file = output.path();
    // Rows are streamed out one by one (flat memory whatever the row count) when every sheet's
    // header lies below the fixed top rows. Otherwise, and with a logo, the writer keeps the
    // cells until the end: streamed, it places pictures by default row heights and the logo
    // would leave the 80 px title row.
    const bool streamed
        = !image && std::all_of(spec.sheets.begin(), spec.sheets.end(), [](const SheetSpec &sheet) {
              // Header row 7 is index 6, the first below the fixed rows 0 to 5. A smaller number
              // would mean going back to a row already sent off.
              return sheet.header_row >= 7;
          });
    lxw_workbook_options options{};
    options.constant_memory = streamed ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = const_cast<char *>(scratch->path().c_str());
    // Before the workbook: its close reads the sheets' streams, which look into the notes.
    ShortNumberCells numbers;
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(file.c_str(), &options));
    if (!wb)
        return base::fail(base::Error::internal("cannot create the workbook"));

    const std::string author = spec.creator.value_or("Velto");
    lxw_doc_properties props{};
    props.author = const_cast<char *>(author.c_str());
    props.created = std::time(nullptr);
    if (auto ok = check_lxw(workbook_set_properties(wb.get(), &props), "document properties"); !ok)
        return base::fail(ok.error());

    Formats formats(wb.get(), colours, spec.rtl);
    std::vector<std::string> used;
    for (std::size_t i = 0; i < spec.sheets.size(); ++i)
        if (auto ok = write_sheet(wb.get(), formats, spec, i, used, image, scale, numbers); !ok)
            return base::fail(ok.error());
    // A workbook needs at least one sheet, so an empty description gets a blank one with the
    // library's default name.
    if (spec.sheets.empty() && workbook_add_worksheet(wb.get(), nullptr) == nullptr)
        return base::fail(base::Error::internal("cannot add a worksheet"));

    // The close frees the workbook even when saving fails. Releasing the pointer first keeps the
    // closer from closing it a second time.
    const lxw_error saved = workbook_close(wb.release());
    if (saved != LXW_NO_ERROR)
        return base::fail(writer_refusal("saving the workbook", saved));
    // Asked only after the close, which is what reads the streams; before it, a failure there
    // would not yet be known.
    if (!numbers.streams_ok())
        return base::fail(base::Error::internal("the workbook's rows cannot be written"));
    auto written = output.bytes();
    if (!written)
        return written;
    // Runs last because it works on the finished file's bytes, which are moved in rather than
    // copied.
    return numbers.apply(std::move(*written));
}

} // namespace velto::bridge
