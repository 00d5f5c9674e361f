// XLSB: the BIFF12 records of the workbook, shared strings, styles and worksheets inside the
// package, read as they unpack; a record is held whole only up to a fixed size.
#include <cstring>
#include <vector>

#include "bridge/sheets/answer.h"
#include "bridge/sheets/ooxml.h"

namespace velto::bridge {

namespace xlsb_detail {

// Bounds what the reader buffers for one record: four size bytes of seven bits can claim nearly
// 256 MiB, and without this cap `pending` would keep growing until that much had arrived.
constexpr std::size_t kMaxRecord = std::size_t{1} << 20;

// The numeric order carries meaning: read_sheet takes the whole range kCellBlank to kShortShared
// as cells, and everything from kShortBlank up in that range as a short form.
enum Record : std::uint32_t {
    kRowHeader = 0x0000,
    kCellBlank = 0x0001,
    kCellRk = 0x0002,
    kCellError = 0x0003,
    kCellBool = 0x0004,
    kCellReal = 0x0005,
    kCellText = 0x0006,
    kCellShared = 0x0007,
    kFormulaText = 0x0008,
    kFormulaNumber = 0x0009,
    kFormulaBool = 0x000A,
    kFormulaError = 0x000B,
    // The short forms carry no column: each follows the previous cell of its row.
    kShortBlank = 0x000C,
    kShortRk = 0x000D,
    kShortError = 0x000E,
    kShortBool = 0x000F,
    kShortReal = 0x0010,
    kShortText = 0x0011,
    kShortShared = 0x0012,
    kSharedItem = 0x0013,
    kFormat = 0x002C,
    kCellFormat = 0x002F,
    kWorkbookProperties = 0x0099,
    kSheet = 0x009C,
    kBeginCellFormats = 0x0269,
    kEndCellFormats = 0x026A,
};

base::Error damaged(const std::string &part, std::string what)
{
    return base::Error::invalid_input("damaged file: " + part + ": " + std::move(what));
}

// Reads fields of one record's payload; a short payload sets the failure flag.
class Fields
{
public:
    // Keeps a view, not a copy. The payload lies in read_records' buffer, so a Fields must not
    // outlive the callback it was built in.
    explicit Fields(std::string_view payload)
        : data_(payload)
    {}
    [[nodiscard]] bool ok() const { return ok_; }

    // Little-endian whatever the host's byte order: 34 12 00 00 gives 0x1234. A short payload
    // gives 0 and clears ok().
    std::uint32_t u32()
    {
        std::uint8_t b[4] = {};
        take(b, 4);
        return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16)
               | (std::uint32_t{b[3]} << 24);
    }
    std::uint16_t u16()
    {
        std::uint8_t b[2] = {};
        take(b, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint8_t u8()
    {
        std::uint8_t b = 0;
        take(&b, 1);
        return b;
    }
    double f64()
    {
        std::uint8_t b[8] = {};
        take(b, 8);
        std::uint64_t bits = 0;
        // Walks from the last byte down so that the first one ends up lowest; the memcpy below
        // then turns the bit pattern into a double.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | b[i];
        double v = 0;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // A count of UTF-16 units then the units; none for the null count of a nullable string.
    std::optional<std::string> wide_string(bool nullable = false)
    {
        const std::uint32_t units = u32();
        if (nullable && units == 0xFFFFFFFF)
            return std::nullopt;
        // Comparing with half of the remaining bytes avoids an overflowing `units * 2`, keeps the
        // reserve below within the payload's size and means the loop cannot run short. The failure
        // value is an empty string, not none, so callers may dereference a non-nullable result
        // before they test ok().
        if (!ok_ || units > (data_.size() - at_) / 2) {
            ok_ = false;
            return std::string();
        }
        std::string out;
        out.reserve(units);
        for (std::uint32_t i = 0; i < units; ++i) {
            std::uint32_t cp = u16();
            // Joins a surrogate pair: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The `i + 1 < units` test stops a high surrogate at the end of the string from taking
            // the first bytes of the next field as its partner.
            if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units) {
                const std::uint16_t low = peek16();
                // Only looked at so far: a unit that is no low surrogate stays unread and is
                // decoded by itself in the next round.
                if (low >= 0xDC00 && low < 0xE000) {
                    (void)u16();
                    ++i;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00u);
                }
            }
            if (cp >= 0xD800 && cp < 0xE000)
                cp = 0xFFFD; // a lone surrogate
            append_utf8(out, cp);
        }
        return out;
    }

private:
    // Reads all `n` bytes or none, and a failure sticks: later reads copy nothing and return their
    // zeroed buffers. Callers can therefore read several fields and test ok() once at the end.
    // `at_` never passes the payload's size, so the subtraction cannot wrap.
    void take(std::uint8_t *out, std::size_t n)
    {
        if (!ok_ || data_.size() - at_ < n) {
            ok_ = false;
            return;
        }
        std::memcpy(out, data_.data() + at_, n);
        at_ += n;
    }
    // Leaves `at_` and the failure flag alone; the 0 for too few bytes is no low surrogate, so the
    // caller's pair test simply fails.
    std::uint16_t peek16() const
    {
        if (data_.size() - at_ < 2)
            return 0;
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(data_[at_])
                                          | (static_cast<std::uint8_t>(data_[at_ + 1]) << 8));
    }

    std::string_view data_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Streams a part's records to `on_record(type, payload)`.
template<class OnRecord>
base::Status read_records(ZipArchive &zip, const std::string &part, ReadBudget &budget,
                          OnRecord on_record)
{
    // Bytes received but not yet consumed. A record may be split between chunks at any byte, even
    // inside its type or size.
    std::string pending;
    // Handles every complete record in `pending`. `at` moves only once a record has been handled,
    // so leaving the loop early keeps the unfinished one whole, to be parsed again from its first
    // byte when more data is there.
    auto parse = [&](bool last) -> base::Status {
        std::size_t at = 0;
        for (;;) {
            std::size_t p = at;
            auto byte = [&](std::uint8_t &b) {
                if (p >= pending.size())
                    return false;
                b = static_cast<std::uint8_t>(pending[p++]);
                return true;
            };
            std::uint8_t b = 0;
            if (!byte(b))
                break;
            // The type takes one byte, or two when the first has its high bit set, low seven bits
            // first: E9 04 is 0x69 | (4 << 7) = 0x269, kBeginCellFormats.
            std::uint32_t type = b & 0x7F;
            if (b & 0x80) {
                if (!byte(b))
                    break;
                type |= std::uint32_t{b & 0x7Fu} << 7;
            }
            std::uint32_t size = 0;
            bool complete = false;
            bool have = true;
            // The size has one to four bytes in the same seven-bit form: AC 02 is 0x2C + 2 * 128 =
            // 300.
            for (int i = 0; i < 4; ++i) {
                if (!(have = byte(b)))
                    break;
                size |= std::uint32_t{b & 0x7Fu} << (7 * i);
                if (!(b & 0x80)) {
                    complete = true;
                    break;
                }
            }
            // The break above left only the size loop; this one leaves the record loop to wait for
            // the rest of the header.
            if (!have)
                break;
            // The fourth byte still announced another one.
            if (!complete)
                return base::fail(damaged(part, "record size"));
            // Tested before waiting for the payload, so an oversized record is refused as soon as
            // its header is readable.
            if (size > kMaxRecord)
                return base::fail(damaged(part, "record larger than 1 MiB"));
            if (pending.size() - p < size)
                break;
            // Charged for records the callback ignores too, so a part made of countless irrelevant
            // records still uses up the budget.
            if (auto ok = budget.spend_elements(1); !ok)
                return ok;
            // The view is valid for this call only: the erase below and the next append change the
            // buffer under it.
            if (auto ok = on_record(type, std::string_view(pending).substr(p, size)); !ok)
                return ok;
            at = p + size;
        }
        // Erased once per chunk, not once per record, which would shift the remaining bytes each
        // time.
        pending.erase(0, at);
        if (last && !pending.empty())
            return base::fail(damaged(part, "truncated record"));
        return {};
    };
    auto streamed = zip.stream(part, [&](std::string_view chunk) -> base::Status {
        pending.append(chunk);
        return parse(false);
    });
    if (!streamed) {
        if (streamed.error().is_not_found())
            return base::fail(base::Error::invalid_input("damaged file: missing part " + part));
        return streamed;
    }
    // No more data will come, so whatever is still pending is a record cut short.
    return parse(true);
}

// Bit 1 selects a signed 30-bit integer over the top 30 bits of a double, and bit 0 asks for a
// division by 100. 0x134B has both set: 0x134B >> 2 = 1234, giving 12.34. 0x3FF00000 has neither
// and is the double 1.0.
double rk_number(std::uint32_t rk)
{
    double v = 0;
    if (rk & 2) {
        // The cast to signed comes before the shift so that negative numbers keep their sign:
        // 0xFFFFFFFE gives -1, not 1073741823.
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t{rk & 0xFFFFFFFCu} << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

struct SheetEntry
{
    std::string name;
    std::string relationship;
};

// What the sheets' cells read: the shared strings (one arena and each one's end), which cell
// formats show dates, and the workbook's date system.
struct XlsbShared
{
    std::string arena;
    // "ab", "" and "c" are stored as the arena "abc" with ends 2, 2, 3; string i starts where
    // string i - 1 ends.
    std::vector<std::uint64_t> ends;
    // Number format id to whether its code shows a date; needed only while the cell formats are
    // being read.
    std::map<std::uint32_t, bool> custom_formats;
    // Indexed by a cell's style number, so the order of insertion must match the order of the cell
    // format records.
    std::vector<bool> xf_is_date;
    bool date1904 = false;
};

base::Status read_workbook_entries(ZipArchive &zip, const std::string &part, ReadBudget &budget,
                                   std::vector<SheetEntry> &sheets, bool &date1904)
{
    return read_records(zip, part, budget,
                        [&](std::uint32_t type, std::string_view payload) -> base::Status {
                            Fields f(payload);
                            if (type == kWorkbookProperties) {
                                date1904 = (f.u32() & 1) != 0;
                            } else if (type == kSheet) {
                                (void)f.u32(); // visibility: hidden sheets are read like the others
                                (void)f.u32();
                                // Null is accepted here and becomes an empty id; the name has no
                                // null form, so it can be dereferenced once ok() holds.
                                auto relationship = f.wide_string(true);
                                auto name = f.wide_string();
                                if (!f.ok())
                                    return base::fail(damaged(part, "sheet entry"));
                                sheets.push_back({std::move(*name), relationship.value_or("")});
                            }
                            return {};
                        });
}

base::Status read_shared_strings(ZipArchive &zip, const std::string &part, ReadBudget &budget,
                                 XlsbShared &shared)
{
    return read_records(zip, part, budget, [&](std::uint32_t type, std::string_view payload) {
        if (type != kSharedItem)
            return base::Status{};
        Fields f(payload);
        (void)f.u8(); // rich text and phonetic flags: only the plain text is read
        auto text = f.wide_string();
        if (!f.ok())
            return base::Status(base::fail(damaged(part, "shared string")));
        // Paid before the arena grows. The eight bytes for the end are included, so even empty
        // strings cost something.
        if (auto spent = budget.spend_text(text->size() + sizeof(std::uint64_t)); !spent)
            return spent;
        shared.arena += *text;
        shared.ends.push_back(shared.arena.size());
        return base::Status{};
    });
}

base::Status read_styles(ZipArchive &zip, const std::string &part, ReadBudget &budget,
                         XlsbShared &shared)
{
    // Cell format records also occur outside the section that cells index into. Counting those
    // would shift every style number after them.
    bool in_cell_formats = false;
    return read_records(zip, part, budget, [&](std::uint32_t type, std::string_view payload) {
        Fields f(payload);
        if (type == kFormat) {
            const std::uint16_t id = f.u16();
            auto code = f.wide_string();
            if (!f.ok())
                return base::Status(base::fail(damaged(part, "number format")));
            shared.custom_formats[id] = is_date_format_code(*code);
        } else if (type == kBeginCellFormats) {
            in_cell_formats = true;
        } else if (type == kEndCellFormats) {
            in_cell_formats = false;
        } else if (type == kCellFormat && in_cell_formats) {
            (void)f.u16();
            const std::uint16_t format = f.u16();
            if (!f.ok())
                return base::Status(base::fail(damaged(part, "cell format")));
            // The file's own definition wins over the built-in meaning of the same id. The answer
            // is settled here, so a number format has to come before the cell formats that use it.
            const auto it = shared.custom_formats.find(format);
            shared.xf_is_date.push_back(
                it != shared.custom_formats.end() ? it->second : is_builtin_date_format(format));
        }
        return base::Status{};
    });
}

// The JSON of one cell record's value, read from `f` past the column and style.
base::Status cell_json(std::uint32_t type, std::uint32_t style, Fields &f, const XlsbShared &shared,
                       const std::string &part, std::string &json)
{
    // Full, short and formula records share a branch because the caller has already consumed the
    // column and style, which is where they differ. Bytes after the value are left unread. A short
    // payload is mostly not reported here: it leaves `f` failed, and read_sheet tests that before
    // it uses `json`.
    switch (type) {
    case kCellRk:
    case kShortRk:
    case kCellReal:
    case kShortReal:
    case kFormulaNumber: {
        const double v = (type == kCellRk || type == kShortRk) ? rk_number(f.u32()) : f.f64();
        // A style past the end of the list counts as no date, which also covers a workbook without
        // a styles part.
        json = number_cell_json(v, style < shared.xf_is_date.size() && shared.xf_is_date[style],
                                shared.date1904);
        break;
    }
    case kCellError:
    case kShortError:
    case kFormulaError: {
        const std::string_view text = biff_error_text(f.u8());
        if (text.empty())
            return base::fail(damaged(part, "error code"));
        json = text_json(text);
        break;
    }
    case kCellBool:
    case kShortBool:
    case kFormulaBool:
        json = f.u8() != 0 ? "true" : "false";
        break;
    case kCellText:
    case kShortText:
    case kFormulaText: {
        auto text = f.wide_string();
        json = text_json(*text);
        break;
    }
    case kCellShared:
    case kShortShared: {
        const std::uint32_t index = f.u32();
        // Without the ok() test, a payload too short for an index would read as 0 and could be
        // reported as a bad string number.
        if (f.ok() && index >= shared.ends.size())
            return base::fail(damaged(part, "shared string " + std::to_string(index)));
        if (f.ok()) {
            const std::uint64_t from = index == 0 ? 0 : shared.ends[index - 1];
            json
                = text_json(std::string_view(shared.arena).substr(from, shared.ends[index] - from));
        }
        break;
    }
    default:
        break;
    }
    return {};
}

base::Status read_sheet(ZipArchive &zip, const std::string &part, ReadBudget &budget,
                        const XlsbShared &shared, SheetGrid &grid)
{
    std::uint32_t row = 0;
    // 64 bits wide, so adding 1 to the largest column a record can name does not wrap to 0.
    std::uint64_t next_column = 0;
    return read_records(zip, part, budget,
                        [&](std::uint32_t type, std::string_view payload) -> base::Status {
                            Fields f(payload);
                            if (type == kRowHeader) {
                                row = f.u32();
                                if (!f.ok() || row >= kSheetRows)
                                    return base::fail(damaged(part, "row number"));
                                // A short cell right after a row header therefore lands in column
                                // 0.
                                next_column = 0;
                                return {};
                            }
                            if (type < kCellBlank || type > kShortShared)
                                return {};
                            const bool short_form = type >= kShortBlank;
                            // A full cell in column 4 puts the short cell after it in column 5.
                            // The column is read only for full forms; in a short one the first
                            // four bytes already belong to the style.
                            const std::uint64_t column = short_form ? next_column : f.u32();
                            // The style is the low 24 bits; the top byte holds something else and
                            // would spoil the index.
                            const std::uint32_t style = f.u32() & 0xFFFFFF;
                            // Advanced before the blank test, because a blank cell adds nothing to
                            // the grid but still moves the short cells that follow it.
                            next_column = column + 1;
                            if (type == kCellBlank || type == kShortBlank)
                                return f.ok() ? base::Status{} : base::fail(damaged(part, "cell"));
                            std::string json;
                            if (auto read = cell_json(type, style, f, shared, part, json); !read)
                                return read;
                            // Catches a payload that ran out in the column, the style or the
                            // value, before anything reaches the grid.
                            if (!f.ok())
                                return base::fail(damaged(part, "cell"));
                            return grid.put(row, column, json);
                        });
}

} // namespace xlsb_detail

// Cells refer to strings and styles by index, so both tables must be complete before the first
// worksheet is read, and the date system comes from the workbook part before that. Sheets are
// added in the order of their workbook records.
base::Status read_xlsb(ZipArchive &zip, WorkbookAnswer &answer)
{
    using namespace xlsb_detail;
    ReadBudget &budget = answer.budget();
    auto workbook_part = workbook_part_of(zip, budget, "xl/workbook.bin");
    if (!workbook_part)
        return base::fail(workbook_part.error());
    std::vector<SheetEntry> sheets;
    XlsbShared shared;
    if (auto read = read_workbook_entries(zip, *workbook_part, budget, sheets, shared.date1904);
        !read)
        return read;
    auto rels = read_relationships(zip, *workbook_part, budget);
    if (!rels)
        return base::fail(rels.error());
    for (const auto &entry : *rels) {
        const PackageRelationship &rel = entry.second;
        // A missing target is no error by itself: without styles, numbers are not shown as dates,
        // and without shared strings only a cell that refers to one fails.
        if (!zip.contains(rel.target))
            continue;
        base::Status ok;
        if (rel.type == "sharedStrings")
            ok = read_shared_strings(zip, rel.target, budget, shared);
        else if (rel.type == "styles")
            ok = read_styles(zip, rel.target, budget, shared);
        if (!ok)
            return ok;
    }
    for (const auto &entry : sheets) {
        const auto rel = rels->find(entry.relationship);
        if (rel == rels->end())
            return base::fail(
                base::Error::invalid_input("damaged file: sheet '" + entry.name + "' has no part"));
        SheetGrid grid(budget);
        if (auto ok = read_sheet(zip, rel->second.target, budget, shared, grid); !ok)
            return ok;
        if (auto added = answer.add_sheet(entry.name, grid); !added)
            return added;
    }
    return {};
}

} // namespace velto::bridge
