/*
 * Finds package parts through their .rels files and turns stored cell data into text: format codes
 * into a yes or no for dates, escapes into UTF-8, error codes into their spellings, numbers into
 * JSON. workbook_part_of asks read_relationships for the root relationships; that fills a map
 * through RelationshipsHandler, whose targets resolve_target has already made into archive names.
 * No function here keeps state between calls: the archive and the read budget belong to the caller
 * and are handed on to the part reads.
 */
#include "bridge/sheets/ooxml.h"

#include <cmath>

#include "base/json_writer.h"

#include "bridge/sheets/grid.h"
#include "bridge/sheets/workbook_reader.h"
#include "bridge/sheets/xml.h"

namespace velto::bridge {

namespace ooxml_detail {

// `base_dir` is empty or ends in '/'. From "xl/worksheets/", the target "../drawings/d.xml" steps
// back to "xl/" and gives "xl/drawings/d.xml". Steps above the package root stay at the root.
std::string resolve_target(std::string_view base_dir, std::string_view target)
{
    // A leading slash means the package root, and archive entry names carry no such slash.
    if (!target.empty() && target.front() == '/')
        return std::string(target.substr(1));
    std::string path(base_dir);
    while (target.substr(0, 3) == "../") {
        target.remove_prefix(3);
        // The directory's own trailing slash has to go first, or rfind would find it again and the
        // path would not move up.
        if (!path.empty())
            path.pop_back();
        const auto slash = path.rfind('/');
        path = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    }
    return path + std::string(target);
}

class RelationshipsHandler : public XmlHandler
{
public:
    RelationshipsHandler(std::string base_dir, std::map<std::string, PackageRelationship> &out)
        : base_dir_(std::move(base_dir))
        , out_(out)
    {}
    base::Status start(std::string_view name, const XmlAttributes &a, std::size_t depth) override
    {
        // Depth 2 is directly below the root element. External targets name things outside the
        // package, so resolving them would invent part names.
        if (depth != 2 || name != "Relationship" || a.get("TargetMode") == "External")
            return {};
        // The type is a URI; its last segment is the same in the Transitional and Strict
        // namespaces, so callers compare one short word.
        std::string_view type = a.get("Type");
        if (const auto slash = type.rfind('/'); slash != std::string_view::npos)
            type.remove_prefix(slash + 1);
        // A repeated Id replaces the earlier entry.
        out_[std::string(a.get("Id"))]
            = {std::string(type), resolve_target(base_dir_, a.get("Target"))};
        return {};
    }
    base::Status end(std::string_view, std::size_t) override { return {}; }
    base::Status text(std::string_view) override { return {}; }

private:
    std::string base_dir_;
    // Filled in place, so the map must outlive the handler.
    std::map<std::string, PackageRelationship> &out_;
};

} // namespace ooxml_detail

// Expects a code point up to 0x10FFFF, with surrogate pairs already joined by the caller. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string &out, std::uint32_t cp)
{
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

base::Result<std::map<std::string, PackageRelationship>>
read_relationships(ZipArchive &zip, std::string_view part, ReadBudget &budget)
{
    std::map<std::string, PackageRelationship> out;
    // An empty `part` leaves directory and file name empty, which gives "_rels/.rels", the
    // relationships of the package itself. Targets are resolved against the part's directory, not
    // against "_rels/".
    const auto slash = part.rfind('/');
    const std::string dir(slash == std::string_view::npos ? std::string_view{}
                                                          : part.substr(0, slash + 1));
    const std::string file(slash == std::string_view::npos ? part : part.substr(slash + 1));
    const std::string rels = dir + "_rels/" + file + ".rels";
    if (!zip.contains(rels))
        return out;
    ooxml_detail::RelationshipsHandler handler(dir, out);
    if (auto ok = read_xml_part(zip, rels, handler, budget); !ok)
        return base::fail(ok.error());
    return out;
}

base::Result<std::string> workbook_part_of(ZipArchive &zip, ReadBudget &budget,
                                           std::string_view fallback)
{
    auto root = read_relationships(zip, "", budget);
    if (!root)
        return base::fail(root.error());
    // The map runs in order of id, so the first matching id in text order wins. A target absent
    // from the archive is passed over; the fallback is returned without that check.
    for (const auto &[id, rel] : *root)
        if (rel.type == "officeDocument" && zip.contains(rel.target))
            return rel.target;
    return std::string(fallback);
}

// Scans up to the first token that decides. "[Red]0.00" skips the bracket and finds no token, so
// it is a number; "[h]:mm" is decided inside its bracket.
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
            // These three take the next character as a literal, a width or a fill, so a letter
            // there is no date token.
            ++i;
        } else if (c == '[') {
            const auto close = code.find(']', i);
            if (close == std::string_view::npos)
                return false;
            const std::string_view inner = code.substr(i + 1, close - i - 1);
            if (!inner.empty()) {
                // Setting bit 0x20 lowers ASCII letters, so "[H]" and "[h]" match alike.
                const char l = static_cast<char>(inner[0] | 0x20);
                if (l == 'h' || l == 'm' || l == 's')
                    return true;
            }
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

// Built-in ids can be used without a format code in the file, so there may be nothing to scan.
// Both ends of each range count: 22 is a date, 23 is not.
bool is_builtin_date_format(std::uint32_t id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
           || (id >= 50 && id <= 58);
}

// Output is never scanned again: "_x005F_x0041_" yields "_" from its first seven characters, then
// copies "x0041_", giving the literal "_x0041_".
std::string unescape_ooxml(std::string_view text)
{
    if (text.find("_x") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    // A high surrogate waiting for its low half, 0 when there is none. Plain text clears it, so
    // two halves join only when their escapes touch.
    std::uint32_t high = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t unit = 0;
        // The length test comes first, so the closing underscore is never looked for past the end.
        bool escaped = i + 7 <= text.size() && text.substr(i, 2) == "_x" && text[i + 6] == '_';
        for (std::size_t k = 2; escaped && k < 6; ++k) {
            const char c = text[i + k];
            const int d = (c >= '0' && c <= '9')   ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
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
        // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low half with no high
        // one before it is dropped, since UTF-8 has no form for it.
        if (unit >= 0xDC00 && unit < 0xE000) {
            if (high == 0)
                continue;
            cp = 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00);
        }
        high = 0;
        append_utf8(out, cp);
    }
    return out;
}

std::string_view biff_error_text(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    case 0x2B:
        return "#GETTING_DATA";
    default:
        return {};
    }
}

std::string number_cell_json(double value, bool date_format, bool date1904)
{
    // Infinities and NaN go to number_json even under a date format.
    if (date_format && std::isfinite(value)) {
        if (const auto date = serial_date_text(value, date1904))
            return text_json(*date);
        // A finite serial that names no date is still written as a number.
        return base::json::real_text(value);
    }
    return number_json(value);
}

} // namespace velto::bridge
