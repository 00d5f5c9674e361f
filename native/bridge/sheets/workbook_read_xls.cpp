// XLS (Excel 97-2003) through FreeXL. FreeXL opens a path, so the bytes go into an anonymous
// in-memory file and FreeXL is given its /proc/self/fd name; nothing touches the disk.
// FreeXL has faulted on crafted files, and it sizes its cell table from the file's declared
// dimensions, so it runs in a child process with a memory and time limit; the child writes the
// answer's sheets into a second in-memory file.
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include <freexl.h>

#include "bridge/sheets/answer.h"
#include "bridge/sheets/ooxml.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the address sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__;
// read_xls tests for both before it limits memory.
#define VELTO_XLS_ASAN 1
#endif
#endif
#ifndef VELTO_XLS_ASAN
#define VELTO_XLS_ASAN 0
#endif

namespace velto::bridge {

namespace xls_detail {

// Owns one anonymous file. Its contents are shared across fork, unlike ordinary memory, which is
// how the workbook reaches FreeXL in the child and the answer comes back to the parent.
class MemoryFile
{
public:
    explicit MemoryFile(const char *name)
        : fd_(memfd_create(name, MFD_CLOEXEC))
    {}
    ~MemoryFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    // A copy would close the same descriptor twice.
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    [[nodiscard]] bool write_all(std::span<const std::uint8_t> bytes) const
    {
        // A failed memfd_create shows up here, as the constructor reports nothing.
        if (fd_ < 0)
            return false;
        std::size_t at = 0;
        while (at < bytes.size()) {
            // One write may take only part of the bytes, so the loop goes on from where the last
            // one stopped.
            const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    // The name is resolved in the process that opens it, so the child finds its inherited
    // descriptor under the same number. Opening it starts at offset zero, although write_all has
    // left this descriptor's offset at the end.
    [[nodiscard]] std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    [[nodiscard]] int fd() const { return fd_; }

    [[nodiscard]] std::optional<std::string> read_all() const
    {
        // The end position gives the size, and pread then reads from explicit offsets, so the
        // offset the child moved by writing does not matter. An empty file gives an empty string,
        // not none.
        const off_t size = lseek(fd_, 0, SEEK_END);
        if (size < 0)
            return std::nullopt;
        std::string out(static_cast<std::size_t>(size), '\0');
        std::size_t at = 0;
        while (at < out.size()) {
            const ssize_t n = pread(fd_, out.data() + at, out.size() - at, static_cast<off_t>(at));
            if (n <= 0)
                return std::nullopt;
            at += static_cast<std::size_t>(n);
        }
        return out;
    }

private:
    int fd_;
};

// Closes the FreeXL handle on whichever return read_with_freexl takes. The handle is public
// because freexl_open fills it in through a pointer.
class Workbook
{
public:
    ~Workbook()
    {
        if (handle_ != nullptr)
            freexl_close(handle_);
    }
    const void *handle_ = nullptr;
};

std::string freexl_message(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return "not enough memory";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return "no Excel 97-2003 container";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return "no Excel 97-2003 workbook inside (encrypted, or not a spreadsheet)";
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return "text in an unreadable character set";
    case FREEXL_CRAFTED_FILE:
        return "a damaged or crafted file";
    default:
        return "damaged file (FreeXL error " + std::to_string(code) + ")";
    }
}

// Each FreeXL code becomes an invalid-input error, even a lack of memory, so the child exits with
// kRefused and the caller sees a problem with the file.
base::Error xls_error(int code)
{
    return base::Error::invalid_input("Cannot read the Excel 97-2003 workbook: "
                                      + freexl_message(code));
}

// "HH:MM:SS" as a fraction of a day.
double time_serial(std::string_view text)
{
    // "06:30:00" gives (21600 + 1800) / 86400, about 0.2708. A text that is too short or does not
    // parse gives 0, which is midnight.
    unsigned h = 0, m = 0, s = 0;
    if (text.size() < 8
        || std::sscanf(std::string(text.substr(0, 8)).c_str(), "%2u:%2u:%2u", &h, &m, &s) != 3)
        return 0;
    return (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

} // namespace xls_detail

namespace xls_detail {

// FreeXL reports booleans and error cells as numbers. Their true kind is read here straight
// from the workbook stream: the compound file's chains are followed with every index and length
// checked, and any doubt leaves FreeXL's values as they are.
class CompoundFile
{
public:
    explicit CompoundFile(std::span<const std::uint8_t> bytes)
        : b_(bytes)
    {}

    // The bytes of the workbook stream ("Workbook", or "Book" in older files); empty if none.
    std::vector<std::uint8_t> workbook_stream()
    {
        // The header's sector size is a power of two, accepted from 2^7 = 128 to 2^16 = 65536
        // bytes. The usual 9 means 512.
        if (b_.size() < 512 || u16(0x1E) < 7 || u16(0x1E) > 16)
            return {};
        shift_ = u16(0x1E);
        const std::uint64_t sector_size = std::uint64_t{1} << shift_;
        sectors_ = b_.size() / sector_size; // an upper bound for every chain
        // The allocation table: its sectors are listed first in the header, then in a chain.
        std::vector<std::uint32_t> fat_sectors;
        for (std::uint64_t i = 0; i < 109; ++i)
            fat_sectors.push_back(u32(0x4C + 4 * i));
        std::uint32_t difat = u32(0x44);
        // End markers are larger than any sector number, so they fail the first test; the hop
        // count stops a list that loops back on itself.
        for (std::uint64_t hops = 0; difat < sectors_ && hops < sectors_; ++hops) {
            // The header takes up the place of one sector, hence the + 1: with 512-byte sectors,
            // sector 0 starts at byte 512 and sector 3 at 2048.
            const std::uint64_t at = (std::uint64_t{difat} + 1) << shift_;
            // The last entry of such a sector links to the next one, so 512 bytes hold 127 sector
            // numbers and one link.
            for (std::uint64_t i = 0; i + 1 < sector_size / 4; ++i)
                fat_sectors.push_back(u32(at + 4 * i));
            difat = u32(at + sector_size - 4);
        }
        // The declared count is capped by the numbers collected, so the index below stays inside
        // the list.
        const std::uint64_t fat_count = std::min<std::uint64_t>(u32(0x2C), fat_sectors.size());
        for (std::uint64_t i = 0; i < fat_count; ++i) {
            // One bad table sector gives up the whole stream. The caller then finds no records,
            // and FreeXL's values stand.
            if (fat_sectors[i] >= sectors_)
                return {};
            const std::uint64_t at = (std::uint64_t{fat_sectors[i]} + 1) << shift_;
            // Entries past the end of the file read as 0xFFFFFFFF, which ends a chain.
            for (std::uint64_t k = 0; k < sector_size / 4; ++k)
                fat_.push_back(u32(at + 4 * k));
        }
        const auto directory
            = chain(u32(0x30), fat_, sector_size, [&](std::uint32_t s) { return sector(s); });
        std::uint32_t start = 0, size = 0;
        bool found = false;
        std::uint32_t root_start = 0, root_size = 0;
        // Directory entries are 128 bytes each; a cut-off last one is ignored.
        for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
            const std::uint8_t type = directory[at + 0x42];
            const std::uint32_t entry_start = le32(&directory[at + 0x74]);
            const std::uint32_t entry_size = le32(&directory[at + 0x78]);
            // The root entry comes first, and its stream holds the pieces of the small streams, so
            // its start and size are kept for later.
            if (type == 5 && at == 0) {
                root_start = entry_start;
                root_size = entry_size;
            }
            const std::uint16_t name_bytes
                = static_cast<std::uint16_t>(directory[at + 0x40] | (directory[at + 0x41] << 8));
            std::string name;
            // The length counts bytes, with the closing null: "Workbook" has 18, so i runs from 0
            // to 14 and yields 8 letters. Only the low byte of each UTF-16 unit is kept, which is
            // enough for the two names sought.
            for (std::size_t i = 0; i + 2 < std::min<std::size_t>(name_bytes, 64); i += 2)
                name += static_cast<char>(directory[at + i]);
            if (type == 2 && (name == "Workbook" || name == "Book")) {
                start = entry_start;
                size = entry_size;
                found = true;
                break;
            }
        }
        if (!found)
            return {};
        std::vector<std::uint8_t> stream;
        // The header holds the size below which a stream is stored in the small pieces; it decides
        // which table the stream's start refers to.
        if (size < u32(0x38)) {
            // A small stream lives in 64-byte pieces inside the root entry's stream.
            const auto mini_fat_bytes
                = chain(u32(0x3C), fat_, sector_size, [&](std::uint32_t s) { return sector(s); });
            std::vector<std::uint32_t> mini_fat;
            for (std::size_t i = 0; i + 4 <= mini_fat_bytes.size(); i += 4)
                mini_fat.push_back(le32(&mini_fat_bytes[i]));
            auto mini_stream
                = chain(root_start, fat_, sector_size, [&](std::uint32_t s) { return sector(s); });
            // The chain yields whole sectors, so this cuts off what lies past the root stream's
            // declared size. It never grows the buffer.
            mini_stream.resize(std::min<std::size_t>(mini_stream.size(), root_size));
            // The shift is capped at 12, so a piece is at most 4096 bytes; a shift of 6 gives the
            // usual 64.
            const std::uint64_t mini_size = std::uint64_t{1}
                                            << std::min<std::uint16_t>(u16(0x20), 12);
            stream = chain(
                start, mini_fat, mini_size, [&](std::uint32_t s) -> std::span<const std::uint8_t> {
                    const std::uint64_t at = std::uint64_t{s} * mini_size;
                    if (at + mini_size > mini_stream.size())
                        return {};
                    return std::span<const std::uint8_t>(mini_stream).subspan(at, mini_size);
                });
        } else {
            stream = chain(start, fat_, sector_size, [&](std::uint32_t s) { return sector(s); });
        }
        // Removes the padding of the last sector: 5000 bytes in 512-byte sectors arrive as 5120. A
        // chain that broke off early stays short.
        if (stream.size() > size)
            stream.resize(size);
        return stream;
    }

private:
    // Built from single bytes, so neither the host's byte order nor the alignment of the pointer
    // matters.
    static std::uint32_t le32(const std::uint8_t *p)
    {
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16)
               | (std::uint32_t{p[3]} << 24);
    }
    // Past the end this gives the largest value, which no table index reaches, so chains stop
    // there.
    std::uint32_t u32(std::uint64_t at) const
    {
        return at + 4 <= b_.size() ? le32(&b_[at]) : 0xFFFFFFFF;
    }
    // Past the end this gives zero.
    std::uint16_t u16(std::uint64_t at) const
    {
        return at + 2 <= b_.size() ? static_cast<std::uint16_t>(b_[at] | (b_[at + 1] << 8)) : 0;
    }
    std::span<const std::uint8_t> sector(std::uint32_t s) const
    {
        const std::uint64_t at = (std::uint64_t{s} + 1) << shift_;
        const std::uint64_t size = std::uint64_t{1} << shift_;
        // A sector cut off by the end of the file counts as absent, not as a short piece.
        if (at + size > b_.size())
            return {};
        return b_.subspan(at, size);
    }
    // The bytes of a chain of sectors; a chain that loops or leaves the table ends there.
    template<class Sector>
    std::vector<std::uint8_t> chain(std::uint32_t first, const std::vector<std::uint32_t> &table,
                                    std::uint64_t unit, Sector sector_of) const
    {
        std::vector<std::uint8_t> out;
        std::uint32_t s = first;
        // Follows the table from entry to entry: with the table 2, end, 1 and a start of 0 it
        // visits 0, 2 and 1. The hop limit ends a loop, since a proper chain visits no entry
        // twice.
        for (std::uint64_t hops = 0; s < table.size() && hops <= table.size(); ++hops) {
            const auto piece = sector_of(s);
            if (piece.size() != unit)
                break;
            out.insert(out.end(), piece.begin(), piece.end());
            s = table[s];
        }
        return out;
    }

    std::span<const std::uint8_t> b_;
    std::uint16_t shift_ = 9;
    std::uint64_t sectors_ = 0;
    std::vector<std::uint32_t> fat_;
};

} // namespace xls_detail

// Walks the record stream twice over: first the globals for the sheet offsets, then each sheet for
// its boolean and error cells. The result has one map per worksheet, in the order of the sheet
// records, from row and column to the JSON text. Without a readable stream it is empty.
std::vector<std::map<std::uint32_t, std::string>>
xls_boolean_and_error_cells(std::span<const std::uint8_t> bytes)
{
    using namespace xls_detail;
    std::vector<std::map<std::uint32_t, std::string>> out;
    CompoundFile file(bytes);
    const std::vector<std::uint8_t> s = file.workbook_stream();
    auto u16_at
        = [&](std::size_t at) { return static_cast<std::uint32_t>(s[at] | (s[at + 1] << 8)); };
    std::vector<std::uint32_t> sheet_offsets;
    // The globals: each worksheet's offset, from its sheet record, until the first end record.
    for (std::size_t at = 0; at + 4 <= s.size();) {
        const std::uint32_t type = u16_at(at), length = u16_at(at + 2);
        if (at + 4 + length > s.size() || type == 0x000A)
            break;
        // The offset takes four bytes and the sheet's type is the sixth, so six must be present; a
        // type of zero is a worksheet.
        if (type == 0x0085 && length >= 6 && s[at + 4 + 5] == 0x00)
            sheet_offsets.push_back(static_cast<std::uint32_t>(s[at + 4] | (s[at + 5] << 8)
                                                               | (s[at + 6] << 16)
                                                               | (std::uint32_t{s[at + 7]} << 24)));
        at += 4 + length;
    }
    for (const std::uint32_t offset : sheet_offsets) {
        std::map<std::uint32_t, std::string> cells;
        // An offset beyond the stream skips the loop but still adds an empty map, which keeps the
        // later sheets at their index.
        for (std::size_t at = offset; at + 4 <= s.size();) {
            const std::uint32_t type = u16_at(at), length = u16_at(at + 2);
            const std::size_t p = at + 4;
            if (p + length > s.size() || type == 0x000A)
                break;
            if (type == 0x0205 && length >= 8) { // a boolean or error cell
                // The row goes in the upper 16 bits and the column in the lower: row 2, column 3
                // gives 131075. read_with_freexl builds the same key.
                const std::uint32_t key = (u16_at(p) << 16) | u16_at(p + 2);
                const std::string_view error = biff_error_text(s[p + 6]);
                // The last byte tells an error code from a boolean. An unknown error code stores
                // an empty string, which the reader later ignores in favour of FreeXL's value.
                cells[key] = s[p + 7] != 0 ? (error.empty() ? std::string() : text_json(error))
                                           : std::string(s[p + 6] != 0 ? "true" : "false");
            } else if (type == 0x0006 && length >= 14 && s[p + 12] == 0xFF && s[p + 13] == 0xFF
                       && (s[p + 6] == 1 || s[p + 6] == 2)) { // a formula whose result is one
                const std::uint32_t key = (u16_at(p) << 16) | u16_at(p + 2);
                const std::string_view error = biff_error_text(s[p + 8]);
                cells[key] = s[p + 6] == 2 ? (error.empty() ? std::string() : text_json(error))
                                           : std::string(s[p + 8] != 0 ? "true" : "false");
            }
            at = p + length;
        }
        out.push_back(std::move(cells));
    }
    return out;
}

namespace xls_detail {

// The whole read, in the child: FreeXL over the file, the sheets into `answer`.
base::Status read_with_freexl(const MemoryFile &file, std::span<const std::uint8_t> bytes,
                              WorkbookAnswer &answer)
{
    // Done first and without FreeXL, from the same bytes; the cell loop below lays these values
    // over FreeXL's.
    const auto kinds = xls_boolean_and_error_cells(bytes);
    Workbook workbook;
    if (const int rc = freexl_open(file.path().c_str(), &workbook.handle_); rc != FREEXL_OK)
        return base::fail(xls_error(rc));

    unsigned int info = 0;
    if (freexl_get_info(workbook.handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED)
        return base::fail(
            base::Error::invalid_input("Cannot read the Excel 97-2003 workbook: it is encrypted"));
    // Stays with the 1900 date system when FreeXL cannot tell.
    bool date1904 = false;
    if (freexl_get_info(workbook.handle_, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK)
        date1904 = info == FREEXL_BIFF_DATEMODE_1904;
    unsigned int sheets = 0;
    if (const int rc = freexl_get_info(workbook.handle_, FREEXL_BIFF_SHEET_COUNT, &sheets);
        rc != FREEXL_OK)
        return base::fail(xls_error(rc));

    ReadBudget &budget = answer.budget();
    for (unsigned short index = 0; index < sheets; ++index) {
        const char *name = nullptr;
        if (const int rc = freexl_get_worksheet_name(workbook.handle_, index, &name);
            rc != FREEXL_OK)
            return base::fail(xls_error(rc));
        // The name is copied into a string, with an empty one for a null pointer.
        const std::string sheet_name = name != nullptr ? name : "";
        if (const int rc = freexl_select_active_worksheet(workbook.handle_, index); rc != FREEXL_OK)
            return base::fail(xls_error(rc));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (const int rc = freexl_worksheet_dimensions(workbook.handle_, &rows, &columns);
            rc != FREEXL_OK)
            return base::fail(xls_error(rc));
        SheetGrid grid(budget);
        for (unsigned int r = 0; r < rows && r < kSheetRows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell{};
                // A cell FreeXL cannot give is left out; the rest of the sheet is still read.
                if (freexl_get_cell_value(workbook.handle_, r, c, &cell) != FREEXL_OK)
                    continue;
                std::string json;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    json = std::to_string(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    json = number_json(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    json = text_json(cell.value.text_value != nullptr ? cell.value.text_value : "");
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    // Keeps the day only: "2024-03-05 10:30:00" becomes "2024-03-05", as for ODS
                    // dates.
                    json = text_json(std::string_view(cell.value.text_value != nullptr
                                                          ? cell.value.text_value
                                                          : "")
                                         .substr(0, 10));
                    break;
                case FREEXL_CELL_TIME:
                    // A time of day is a serial below one, shown as a date like the other kinds do.
                    json = number_cell_json(
                        time_serial(cell.value.text_value != nullptr ? cell.value.text_value : ""),
                        true, date1904);
                    break;
                // Other kinds, empty cells among them, leave json empty.
                default:
                    break;
                }
                // There may be fewer maps than sheets, or none when the stream could not be
                // followed.
                if (index < kinds.size()) {
                    const auto kind = kinds[index].find((r << 16) | c);
                    if (kind != kinds[index].end() && !kind->second.empty())
                        json = kind->second;
                }
                if (auto ok = grid.put(r, c, json); !ok)
                    return ok;
            }
        }
        if (auto ok = answer.add_sheet(sheet_name, grid); !ok)
            return ok;
    }
    return {};
}

// 1536 MiB of address space, set in the child itself, so the parent keeps its own limit.
constexpr rlim_t kChildMemory = rlim_t{1536} << 20;
constexpr auto kChildTime = std::chrono::seconds(30);

// What the child reports through its exit status.
enum ChildExit : int { kRead = 0, kRefused = 3, kInternal = 4 };

} // namespace xls_detail

base::Status read_xls(std::span<const std::uint8_t> bytes, WorkbookAnswer &answer)
{
    using namespace xls_detail;
    // Both files must exist before the fork, so that parent and child hold the same ones.
    MemoryFile file("velto-xls");
    MemoryFile result("velto-xls-answer");
    if (!file.write_all(bytes) || result.fd() < 0)
        return base::fail(base::Error::internal("cannot hold the workbook in memory"));

    const pid_t child = fork();
    if (child < 0)
        return base::fail(base::Error::internal("cannot start the Excel 97-2003 reader"));
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !VELTO_XLS_ASAN
        // (An address-sanitized build reserves terabytes of address space and cannot be capped.)
        const rlimit memory{kChildMemory, kChildMemory};
        setrlimit(RLIMIT_AS, &memory);
#endif
        int status = kRead;
        std::string out;
        {
            // The child's memory is a copy, so charges made here never reach the parent's budget.
            // It therefore counts on a budget of its own with the same limits, and the parent
            // takes in the finished text through adopt().
            ReadBudget budget(answer.budget().limits());
            WorkbookAnswer sheets(budget);
            auto read = read_with_freexl(file, bytes, sheets);
            if (read) {
                // Moved out to the outer string, because the sheets and their budget end with this
                // block.
                out = std::move(sheets).take();
            } else {
                status = read.error().is_invalid_input() ? kRefused : kInternal;
                out = read.error().message();
            }
        }
        const std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t *>(out.data()),
                                                 out.size());
        // _exit leaves out the exit handlers and the flushing of stdio buffers inherited from the
        // parent, which would otherwise run a second time. An answer that could not be written in
        // full is reported as an internal error.
        _exit(result.write_all(text) ? status : kInternal);
    }

    // Waits without blocking signals or other threads; a child past its time is killed.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kChildTime;
    // The pause doubles from 200 microseconds up to 20 milliseconds, so a small workbook returns
    // quickly and a slow one costs few wake-ups.
    for (auto pause = std::chrono::microseconds(200);;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0)
            return base::fail(base::Error::internal("lost the Excel 97-2003 reader"));
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // The killed child must still be waited for, or it would stay behind as a zombie.
            waitpid(child, &status, 0);
            return base::fail(base::Error::invalid_input(
                "Cannot read the Excel 97-2003 workbook: reading it takes too long"));
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    // Ended by a signal, such as a crash inside FreeXL. This comes before the result is read, as
    // the file may then be empty or incomplete.
    if (!WIFEXITED(status))
        return base::fail(
            base::Error::invalid_input("Cannot read the Excel 97-2003 workbook: a damaged or "
                                       "crafted file (the reader stopped)"));
    auto text = result.read_all();
    if (!text)
        return base::fail(base::Error::internal("cannot read the Excel 97-2003 reader's answer"));
    // The status decides what the text is: the sheets after kRead, otherwise an error message.
    switch (WEXITSTATUS(status)) {
    case kRead:
        return answer.adopt(*text);
    case kRefused:
        return base::fail(base::Error::invalid_input(*text));
    default:
        return base::fail(
            base::Error::internal(text->empty() ? "the Excel 97-2003 reader failed" : *text));
    }
}

} // namespace velto::bridge
