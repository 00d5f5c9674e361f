#include "bridge/sheets/workbook_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include <pugixml.hpp>

#include "base/json_writer.h"
#include "bridge/sheets/sheets_zip.h"

namespace velto::bridge {

namespace {

constexpr std::uint64_t kReaderMaxRows = 1048576;
constexpr std::uint64_t kReaderMaxCols = 16384;
// Repeated ODS cells multiply; no real import comes near this.
constexpr std::uint64_t kReaderMaxCells = 20'000'000;

base::Error file_error(std::string message)
{
    return base::Error::invalid_input(std::move(message));
}

// The name without its namespace prefix.
std::string_view local_name(const pugi::xml_node &node)
{
    std::string_view n = node.name();
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

std::string_view local_attr_name(const pugi::xml_attribute &a)
{
    std::string_view n = a.name();
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

pugi::xml_node child_named(const pugi::xml_node &parent, std::string_view name)
{
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element && local_name(c) == name)
            return c;
    return {};
}

pugi::xml_attribute attr_named(const pugi::xml_node &node, std::string_view name)
{
    for (pugi::xml_attribute a : node.attributes())
        if (local_attr_name(a) == name)
            return a;
    return {};
}

base::Result<pugi::xml_document> parse_part(ZipArchive &zip, std::string_view part)
{
    auto text = zip.read(part);
    if (!text) {
        if (text.error().is_not_found())
            return base::fail(file_error("damaged file: missing part " + std::string(part)));
        return base::fail(text.error());
    }
    pugi::xml_document doc;
    // Default parsing: no DOCTYPE processing, no entities beyond the predefined ones.
    const pugi::xml_parse_result parsed = doc.load_buffer(text->data(), text->size(), pugi::parse_default);
    if (!parsed)
        return base::fail(file_error("malformed XML in " + std::string(part) + ": " + parsed.description()));
    return doc;
}

std::optional<double> parse_double(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return v;
}

boost::json::value number_value(double v)
{
    if (!std::isfinite(v))
        return nullptr;
    if (std::trunc(v) == v && std::fabs(v) < 9007199254740992.0)
        return static_cast<std::int64_t>(v);
    return v;
}

// Non-empty cells of one sheet, by row then column (0-based).
class CellGrid {
public:
    base::Status put(std::uint64_t row, std::uint64_t col, boost::json::value v)
    {
        if (v.is_null())
            return {};
        if (row >= kReaderMaxRows || col >= kReaderMaxCols)
            return base::fail(file_error("cell beyond the sheet's limits"));
        if (++count_ > kReaderMaxCells)
            return base::fail(file_error("sheet holds too many cells"));
        rows_[row][col] = std::move(v);
        return {};
    }

    [[nodiscard]] std::vector<std::vector<boost::json::value>> take_rows()
    {
        std::vector<std::vector<boost::json::value>> out;
        for (auto &[r, cells] : rows_) {
            if (cells.empty())
                continue;
            std::vector<boost::json::value> row(cells.rbegin()->first + 1);
            for (auto &[c, v] : cells)
                row[c] = std::move(v);
            out.push_back(std::move(row));
        }
        rows_.clear();
        return out;
    }

private:
    std::map<std::uint64_t, std::map<std::uint64_t, boost::json::value>> rows_;
    std::uint64_t count_ = 0;
};

// ---- XLSX ----------------------------------------------------------------------------------

// "B12" → (row 11, col 1).
std::optional<std::pair<std::uint64_t, std::uint64_t>> a1_reference(std::string_view ref)
{
    std::uint64_t col = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z')); ++i) {
        col = col * 26 + static_cast<std::uint64_t>((ref[i] | 0x20) - 'a' + 1);
        if (col > kReaderMaxCols)
            return std::nullopt;
    }
    if (i == 0 || i == ref.size())
        return std::nullopt;
    std::uint64_t row = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9')
            return std::nullopt;
        row = row * 10 + static_cast<std::uint64_t>(ref[i] - '0');
        if (row > kReaderMaxRows)
            return std::nullopt;
    }
    if (row == 0)
        return std::nullopt;
    return std::make_pair(row - 1, col - 1);
}

// A number format shows a date when it holds a day, month, year or hour token outside quotes,
// escapes and brackets (a [h] elapsed-time format counts too).
bool is_date_format_code(std::string_view code)
{
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const auto close = code.find(']', i);
            if (close == std::string_view::npos)
                return false;
            const std::string_view inner = code.substr(i + 1, close - i - 1);
            if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 'm' || inner[0] == 'M'
                                      || inner[0] == 's' || inner[0] == 'S'))
                return true;
            i = close;
        } else if (c == ';') {
            return false; // only the first section decides
        } else {
            const char l = static_cast<char>(c | 0x20);
            if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's')
                return true;
        }
    }
    return false;
}

bool is_builtin_date_format(std::uint32_t id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58);
}

// Excel writes characters XML cannot hold as _xHHHH_ (UTF-16 units); "_x005F_" escapes a literal.
std::string unescape_ooxml(std::string_view text)
{
    std::string out;
    std::uint32_t high = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t unit = 0;
        bool escaped = i + 7 <= text.size() && text.substr(i, 2) == "_x" && text[i + 6] == '_';
        for (std::size_t k = 2; escaped && k < 6; ++k) {
            const char c = text[i + k];
            const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0)
                escaped = false;
            unit = unit * 16 + static_cast<std::uint32_t>(d < 0 ? 0 : d);
        }
        if (!escaped) {
            out += text[i++];
            high = 0;
            continue;
        }
        i += 7;
        std::uint32_t cp = unit;
        if (unit >= 0xD800 && unit < 0xDC00) {
            high = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            if (high == 0)
                continue;
            cp = 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00);
        }
        high = 0;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string collect_text(const pugi::xml_node &node, bool skip_phonetic)
{
    std::string out;
    for (pugi::xml_node c : node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view n = local_name(c);
        if (n == "t")
            out += unescape_ooxml(c.text().get());
        else if (n == "r")
            out += collect_text(c, skip_phonetic);
        else if (n == "rPh" && !skip_phonetic)
            out += collect_text(c, skip_phonetic);
    }
    return out;
}

std::string resolve_target(std::string_view base_dir, std::string_view target)
{
    if (!target.empty() && target.front() == '/')
        return std::string(target.substr(1));
    std::string path(base_dir);
    while (target.substr(0, 3) == "../") {
        target.remove_prefix(3);
        if (!path.empty())
            path.pop_back();
        const auto slash = path.rfind('/');
        path = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    }
    return path + std::string(target);
}

std::map<std::string, std::string> read_relationships(ZipArchive &zip, const std::string &part, std::string_view base_dir)
{
    std::map<std::string, std::string> out;
    if (!zip.contains(part))
        return out;
    auto doc = parse_part(zip, part);
    if (!doc)
        return out;
    for (pugi::xml_node rel : child_named(*doc, "Relationships").children()) {
        if (local_name(rel) != "Relationship")
            continue;
        out[rel.attribute("Id").value()] = resolve_target(base_dir, rel.attribute("Target").value());
    }
    return out;
}

base::Result<std::vector<SheetRows>> read_xlsx(ZipArchive &zip)
{
    std::string workbook_part = "xl/workbook.xml";
    if (!zip.contains(workbook_part)) {
        for (const auto &[id, target] : read_relationships(zip, "_rels/.rels", ""))
            if (target.size() > 5 && target.ends_with(".xml") && zip.contains(target))
                workbook_part = target;
    }
    const auto slash = workbook_part.rfind('/');
    const std::string base_dir = slash == std::string::npos ? "" : workbook_part.substr(0, slash + 1);
    const std::string rels_part = base_dir + "_rels/" + workbook_part.substr(base_dir.size()) + ".rels";

    auto workbook = parse_part(zip, workbook_part);
    if (!workbook)
        return base::fail(workbook.error());
    const pugi::xml_node wb = child_named(*workbook, "workbook");
    const bool date1904 = [&] {
        const std::string_view v = attr_named(child_named(wb, "workbookPr"), "date1904").value();
        return v == "1" || v == "true";
    }();
    const auto rels = read_relationships(zip, rels_part, base_dir);

    std::vector<std::string> shared;
    std::set<std::string> seen_shared;
    for (const auto &[id, target] : rels) {
        if (target.ends_with("sharedStrings.xml") && zip.contains(target)) {
            auto doc = parse_part(zip, target);
            if (!doc)
                return base::fail(doc.error());
            for (pugi::xml_node si : child_named(*doc, "sst").children())
                if (local_name(si) == "si")
                    shared.push_back(collect_text(si, true));
            break;
        }
    }

    std::vector<bool> xf_is_date;
    for (const auto &[id, target] : rels) {
        if (target.ends_with("styles.xml") && zip.contains(target)) {
            auto doc = parse_part(zip, target);
            if (!doc)
                return base::fail(doc.error());
            const pugi::xml_node ss = child_named(*doc, "styleSheet");
            std::map<std::uint32_t, bool> custom;
            for (pugi::xml_node f : child_named(ss, "numFmts").children())
                if (local_name(f) == "numFmt")
                    custom[f.attribute("numFmtId").as_uint()] = is_date_format_code(f.attribute("formatCode").value());
            for (pugi::xml_node xf : child_named(ss, "cellXfs").children()) {
                if (local_name(xf) != "xf")
                    continue;
                const std::uint32_t id_num = xf.attribute("numFmtId").as_uint();
                const auto it = custom.find(id_num);
                xf_is_date.push_back(it != custom.end() ? it->second : is_builtin_date_format(id_num));
            }
            break;
        }
    }

    std::vector<SheetRows> out;
    for (pugi::xml_node sheet : child_named(wb, "sheets").children()) {
        if (local_name(sheet) != "sheet")
            continue;
        SheetRows result;
        result.name = sheet.attribute("name").value();
        const auto rel = rels.find(attr_named(sheet, "id").value());
        if (rel == rels.end())
            return base::fail(file_error("damaged file: sheet '" + result.name + "' has no part"));
        auto doc = parse_part(zip, rel->second);
        if (!doc)
            return base::fail(doc.error());
        CellGrid grid;
        std::uint64_t next_row = 0;
        for (pugi::xml_node row : child_named(child_named(*doc, "worksheet"), "sheetData").children()) {
            if (local_name(row) != "row")
                continue;
            std::uint64_t r = next_row;
            if (const auto ra = row.attribute("r"); ra) {
                r = ra.as_ullong();
                if (r == 0 || r > kReaderMaxRows)
                    return base::fail(file_error("damaged file: row number " + std::string(ra.value())));
                --r;
            }
            next_row = r + 1;
            std::uint64_t next_col = 0;
            for (pugi::xml_node c : row.children()) {
                if (local_name(c) != "c")
                    continue;
                std::uint64_t col = next_col;
                if (const auto ref = c.attribute("r"); ref) {
                    const auto at = a1_reference(ref.value());
                    if (!at)
                        return base::fail(file_error("damaged file: cell reference " + std::string(ref.value())));
                    col = at->second;
                }
                next_col = col + 1;
                const std::string_view type = c.attribute("t").value();
                const pugi::xml_node v = child_named(c, "v");
                boost::json::value value;
                if (type == "inlineStr") {
                    value = collect_text(child_named(c, "is"), true);
                } else if (!v) {
                    continue;
                } else if (type == "s") {
                    const auto index = v.text().as_ullong(UINT64_MAX);
                    if (index >= shared.size())
                        return base::fail(file_error("damaged file: shared string " + std::string(v.text().get())));
                    value = shared[index];
                } else if (type == "str") {
                    value = v.text().get();
                } else if (type == "e") {
                    value = v.text().get();
                } else if (type == "b") {
                    value = std::string_view(v.text().get()) == "1" || std::string_view(v.text().get()) == "true";
                } else if (type == "d") {
                    value = std::string_view(v.text().get()).substr(0, 10);
                } else {
                    const auto number = parse_double(v.text().get());
                    if (!number)
                        return base::fail(file_error("damaged file: number " + std::string(v.text().get())));
                    const std::size_t style = c.attribute("s").as_uint();
                    if (style < xf_is_date.size() && xf_is_date[style] && std::isfinite(*number)) {
                        const auto date = serial_date_text(*number, date1904);
                        value = date ? boost::json::value(*date) : boost::json::value(*number);
                    } else {
                        value = number_value(*number);
                    }
                }
                if (auto ok = grid.put(r, col, std::move(value)); !ok)
                    return base::fail(ok.error());
            }
        }
        result.rows = grid.take_rows();
        out.push_back(std::move(result));
    }
    return out;
}

// ---- ODS -----------------------------------------------------------------------------------

void ods_text(const pugi::xml_node &node, std::string &out)
{
    for (pugi::xml_node c : node.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            out += c.value();
            continue;
        }
        if (c.type() != pugi::node_element)
            continue;
        const std::string_view n = local_name(c);
        if (n == "s")
            out.append(std::min<std::size_t>(std::max(1u, attr_named(c, "c").as_uint(1)), 1024), ' ');
        else if (n == "tab")
            out += '\t';
        else if (n == "line-break")
            out += '\n';
        else if (n != "annotation")
            ods_text(c, out);
    }
}

boost::json::value ods_cell_value(const pugi::xml_node &cell)
{
    if (local_name(cell) == "covered-table-cell")
        return nullptr;
    std::string_view type = attr_named(cell, "value-type").value();
    auto paragraphs = [&] {
        std::string text;
        bool first = true;
        for (pugi::xml_node p : cell.children()) {
            if (local_name(p) != "p")
                continue;
            if (!first)
                text += '\n';
            first = false;
            ods_text(p, text);
        }
        return text;
    };
    if (type == "float" || type == "percentage" || type == "currency") {
        const auto v = parse_double(attr_named(cell, "value").value());
        return v ? number_value(*v) : boost::json::value(nullptr);
    }
    if (type == "date")
        return boost::json::string(std::string_view(attr_named(cell, "date-value").value()).substr(0, 10));
    if (type == "time")
        return boost::json::string(attr_named(cell, "time-value").value());
    if (type == "boolean")
        return std::string_view(attr_named(cell, "boolean-value").value()) == "true";
    if (type == "string" || type == "error")
        return boost::json::string(paragraphs());
    return nullptr;
}

base::Status read_ods_rows(const pugi::xml_node &parent, CellGrid &grid, std::uint64_t &row)
{
    for (pugi::xml_node node : parent.children()) {
        const std::string_view n = local_name(node);
        if (n == "table-header-rows" || n == "table-row-group" || n == "table-rows") {
            if (auto ok = read_ods_rows(node, grid, row); !ok)
                return ok;
            continue;
        }
        if (n != "table-row")
            continue;
        const std::uint64_t repeat = std::max<std::uint64_t>(1, attr_named(node, "number-rows-repeated").as_ullong(1));
        std::vector<std::pair<std::uint64_t, boost::json::value>> cells;
        std::uint64_t col = 0;
        for (pugi::xml_node cell : node.children()) {
            const std::string_view cn = local_name(cell);
            if (cn != "table-cell" && cn != "covered-table-cell")
                continue;
            const std::uint64_t span =
                std::max<std::uint64_t>(1, attr_named(cell, "number-columns-repeated").as_ullong(1));
            boost::json::value v = ods_cell_value(cell);
            if (!v.is_null()) {
                if (col + span > kReaderMaxCols)
                    return base::fail(file_error("cell beyond the sheet's limits"));
                for (std::uint64_t k = 0; k < span; ++k)
                    cells.emplace_back(col + k, v);
            }
            col = std::min(col + span, kReaderMaxCols + 1);
        }
        if (!cells.empty()) {
            if (row + repeat > kReaderMaxRows)
                return base::fail(file_error("cell beyond the sheet's limits"));
            for (std::uint64_t k = 0; k < repeat; ++k)
                for (const auto &[c, v] : cells)
                    if (auto ok = grid.put(row + k, c, v); !ok)
                        return ok;
        }
        row = std::min(row + repeat, kReaderMaxRows + 1);
    }
    return {};
}

base::Result<std::vector<SheetRows>> read_ods(ZipArchive &zip)
{
    auto doc = parse_part(zip, "content.xml");
    if (!doc)
        return base::fail(doc.error());
    const pugi::xml_node spreadsheet =
        child_named(child_named(child_named(*doc, "document-content"), "body"), "spreadsheet");
    std::vector<SheetRows> out;
    for (pugi::xml_node table : spreadsheet.children()) {
        if (local_name(table) != "table")
            continue;
        SheetRows sheet;
        sheet.name = attr_named(table, "name").value();
        CellGrid grid;
        std::uint64_t row = 0;
        if (auto ok = read_ods_rows(table, grid, row); !ok)
            return base::fail(ok.error());
        sheet.rows = grid.take_rows();
        out.push_back(std::move(sheet));
    }
    return out;
}

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

std::optional<std::string> serial_date_text(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) // past 9999-12-31
        return std::nullopt;
    auto day = static_cast<std::int64_t>(std::floor(serial));
    std::int64_t days = 0;
    if (date1904) {
        days = days_from_civil(1904, 1, 1) + day;
    } else {
        if (day == 60) // 1900-02-29 exists only in the spreadsheet's calendar
            return std::nullopt;
        days = days_from_civil(1899, 12, 30) + day + (day < 60 ? 1 : 0);
    }
    // civil_from_days
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y0 = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = y0 + (m <= 2);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(y), m, d);
    return std::string(buf);
}

base::Result<std::vector<SheetRows>> read_sheets(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t kZip[4] = {'P', 'K', 3, 4};
    static constexpr std::uint8_t kOle[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kOle, 8) == 0)
        return base::fail(file_error("Excel 97-2003 and encrypted workbooks are not supported"));
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kZip, 4) != 0)
        return base::fail(file_error("Cannot detect file format"));
    auto zip = ZipArchive::open(bytes);
    if (!zip)
        return base::fail(zip.error());
    if (zip->contains("xl/workbook.bin"))
        return base::fail(file_error("Excel binary workbooks are not supported"));
    if (zip->contains("xl/workbook.xml") || zip->contains("[Content_Types].xml"))
        return read_xlsx(*zip);
    if (zip->contains("content.xml"))
        return read_ods(*zip);
    return base::fail(file_error("Cannot detect file format"));
}

base::Result<std::string> read_workbook(std::span<const std::uint8_t> bytes)
{
    auto sheets = read_sheets(bytes);
    if (!sheets)
        return base::fail(sheets.error());
    base::json::Writer w;
    w.begin_array();
    for (const auto &sheet : *sheets) {
        w.begin_object();
        w.key("name").string(sheet.name);
        w.key("rows").begin_array();
        for (const auto &row : sheet.rows) {
            w.begin_array();
            for (const auto &v : row)
                w.value(v);
            w.end_array();
        }
        w.end_array();
        w.end_object();
    }
    w.end_array();
    return std::move(w).text();
}

} // namespace velto::bridge
