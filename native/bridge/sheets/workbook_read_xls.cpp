// XLS (Excel 97-2003) through FreeXL. FreeXL opens a path, so the bytes go into an anonymous
// in-memory file and FreeXL is given its /proc/self/fd name; nothing touches the disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include <freexl.h>

#include "bridge/sheets/sheets_answer.h"
#include "bridge/sheets/sheets_ooxml.h"

namespace velto::bridge {

namespace xls_detail {

class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("velto-xls", MFD_CLOEXEC)) {}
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

base::Status read_xls(std::span<const std::uint8_t> bytes, WorkbookAnswer &answer)
{
    using namespace xls_detail;
    MemoryFile file;
    if (!file.write_all(bytes))
        return base::fail(base::Error::internal("cannot hold the workbook in memory"));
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

} // namespace velto::bridge
