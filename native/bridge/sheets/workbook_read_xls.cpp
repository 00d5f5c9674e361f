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
#include <thread>

#include <freexl.h>

#include "bridge/sheets/sheets_answer.h"
#include "bridge/sheets/sheets_ooxml.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTO_XLS_ASAN 1
#endif
#endif
#ifndef VELTO_XLS_ASAN
#define VELTO_XLS_ASAN 0
#endif

namespace velto::bridge {

namespace xls_detail {

class MemoryFile {
public:
    explicit MemoryFile(const char *name) : fd_(memfd_create(name, MFD_CLOEXEC)) {}
    ~MemoryFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    [[nodiscard]] bool write_all(std::span<const std::uint8_t> bytes) const
    {
        if (fd_ < 0)
            return false;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }
    [[nodiscard]] std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    [[nodiscard]] int fd() const { return fd_; }

    [[nodiscard]] std::optional<std::string> read_all() const
    {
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

class Workbook {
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
    case FREEXL_INSUFFICIENT_MEMORY: return "not enough memory";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return "no Excel 97-2003 container";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "no Excel 97-2003 workbook inside (encrypted, or not a spreadsheet)";
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return "text in an unreadable character set";
    case FREEXL_CRAFTED_FILE: return "a damaged or crafted file";
    default: return "damaged file (FreeXL error " + std::to_string(code) + ")";
    }
}

base::Error xls_error(int code)
{
    return base::Error::invalid_input("Cannot read the Excel 97-2003 workbook: " + freexl_message(code));
}

// "HH:MM:SS" as a fraction of a day.
double time_serial(std::string_view text)
{
    unsigned h = 0, m = 0, s = 0;
    if (text.size() < 8 || std::sscanf(std::string(text.substr(0, 8)).c_str(), "%2u:%2u:%2u", &h, &m, &s) != 3)
        return 0;
    return (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

} // namespace xls_detail

namespace xls_detail {

// The whole read, in the child: FreeXL over the file, the sheets into `answer`.
base::Status read_with_freexl(const MemoryFile &file, WorkbookAnswer &answer)
{
    Workbook workbook;
    if (const int rc = freexl_open(file.path().c_str(), &workbook.handle_); rc != FREEXL_OK)
        return base::fail(xls_error(rc));

    unsigned int info = 0;
    if (freexl_get_info(workbook.handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return base::fail(base::Error::invalid_input("Cannot read the Excel 97-2003 workbook: it is encrypted"));
    bool date1904 = false;
    if (freexl_get_info(workbook.handle_, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK)
        date1904 = info == FREEXL_BIFF_DATEMODE_1904;
    unsigned int sheets = 0;
    if (const int rc = freexl_get_info(workbook.handle_, FREEXL_BIFF_SHEET_COUNT, &sheets); rc != FREEXL_OK)
        return base::fail(xls_error(rc));

    ReadBudget &budget = answer.budget();
    for (unsigned short index = 0; index < sheets; ++index) {
        const char *name = nullptr;
        if (const int rc = freexl_get_worksheet_name(workbook.handle_, index, &name); rc != FREEXL_OK)
            return base::fail(xls_error(rc));
        const std::string sheet_name = name != nullptr ? name : "";
        if (const int rc = freexl_select_active_worksheet(workbook.handle_, index); rc != FREEXL_OK)
            return base::fail(xls_error(rc));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (const int rc = freexl_worksheet_dimensions(workbook.handle_, &rows, &columns); rc != FREEXL_OK)
            return base::fail(xls_error(rc));
        SheetGrid grid(budget);
        for (unsigned int r = 0; r < rows && r < kSheetRows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell{};
                if (freexl_get_cell_value(workbook.handle_, r, c, &cell) != FREEXL_OK)
                    continue;
                std::string json;
                switch (cell.type) {
                case FREEXL_CELL_INT: json = std::to_string(cell.value.int_value); break;
                case FREEXL_CELL_DOUBLE: json = number_json(cell.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    json = text_json(cell.value.text_value != nullptr ? cell.value.text_value : "");
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    json = text_json(std::string_view(cell.value.text_value != nullptr ? cell.value.text_value : "")
                                         .substr(0, 10));
                    break;
                case FREEXL_CELL_TIME:
                    // A time of day is a serial below one, shown as a date like the other kinds do.
                    json = number_cell_json(time_serial(cell.value.text_value != nullptr ? cell.value.text_value : ""),
                        true, date1904);
                    break;
                default: break;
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

constexpr rlim_t kChildMemory = rlim_t{1536} << 20;
constexpr auto kChildTime = std::chrono::seconds(30);

// What the child reports through its exit status.
enum ChildExit : int { kRead = 0, kRefused = 3, kInternal = 4 };

} // namespace xls_detail

base::Status read_xls(std::span<const std::uint8_t> bytes, WorkbookAnswer &answer)
{
    using namespace xls_detail;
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
            ReadBudget budget(answer.budget().limits());
            WorkbookAnswer sheets(budget);
            auto read = read_with_freexl(file, sheets);
            if (read) {
                out = std::move(sheets).take();
            } else {
                status = read.error().is_invalid_input() ? kRefused : kInternal;
                out = read.error().message();
            }
        }
        const std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t *>(out.data()), out.size());
        _exit(result.write_all(text) ? status : kInternal);
    }

    // Waits without blocking signals or other threads; a child past its time is killed.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kChildTime;
    for (auto pause = std::chrono::microseconds(200);;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0)
            return base::fail(base::Error::internal("lost the Excel 97-2003 reader"));
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return base::fail(base::Error::invalid_input(
                "Cannot read the Excel 97-2003 workbook: reading it takes too long"));
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    if (!WIFEXITED(status))
        return base::fail(base::Error::invalid_input(
            "Cannot read the Excel 97-2003 workbook: a damaged or crafted file (the reader stopped)"));
    auto text = result.read_all();
    if (!text)
        return base::fail(base::Error::internal("cannot read the Excel 97-2003 reader's answer"));
    switch (WEXITSTATUS(status)) {
    case kRead: return answer.adopt(*text);
    case kRefused: return base::fail(base::Error::invalid_input(*text));
    default: return base::fail(base::Error::internal(text->empty() ? "the Excel 97-2003 reader failed" : *text));
    }
}

} // namespace velto::bridge
