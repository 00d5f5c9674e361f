/*
 * Turns the bytes of a workbook into one JSON text, choosing the reader by content: the first
 * bytes tell an OLE file from a ZIP package, and part names tell the package formats apart.
 * Whichever reader runs fills the same WorkbookAnswer under one ReadBudget, and the text is taken
 * only after it succeeds. read_sheets goes through that path with default limits and parses the
 * JSON back into rows. serial_date_text stands apart and converts spreadsheet day numbers to
 * calendar dates.
 */
#include "bridge/sheets/workbook_reader.h"

#include <cmath>
#include <cstring>

#include <boost/json/parse.hpp>

#include "bridge/sheets/answer.h"
#include "bridge/sheets/limits.h"
#include "bridge/sheets/zip.h"

namespace velto::bridge {

namespace reader_detail {

base::Error unknown_format()
{
    return base::Error::invalid_input("Cannot detect file format");
}

bool is_xlsb(ZipArchive &zip)
{
    if (zip.contains("xl/workbook.xml"))
        return false;
    return zip.contains("xl/workbook.bin");
}

// Years are counted from March, which puts the leap day last, in eras of 400 years or 146097 days.
// The final constant makes 1970-01-01 day 0.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace reader_detail

std::optional<std::string> serial_date_text(double serial, bool date1904)
{
    // NaN passes both comparisons, so it has to be caught by isfinite before the cast to an
    // integer.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) // past 9999-12-31
        return std::nullopt;
    auto day = static_cast<std::int64_t>(std::floor(serial));
    std::int64_t days = 0;
    if (date1904) {
        days = reader_detail::days_from_civil(1904, 1, 1) + day;
    } else {
        if (day == 60) // 1900-02-29 exists only in the spreadsheet's calendar
            return std::nullopt;
        // Serials below the phantom day 60 need one day more: 59 gives 1900-02-28 and 61 gives
        // 1900-03-01.
        days = reader_detail::days_from_civil(1899, 12, 30) + day + (day < 60 ? 1 : 0);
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

base::Result<std::string> read_workbook(std::span<const std::uint8_t> bytes,
                                        const ReadLimits &limits)
{
    static constexpr std::uint8_t kZip[4] = {'P', 'K', 3, 4};
    static constexpr std::uint8_t kOle[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    const bool ole = bytes.size() >= 8 && std::memcmp(bytes.data(), kOle, 8) == 0;
    const bool zipped = bytes.size() >= 4 && std::memcmp(bytes.data(), kZip, 4) == 0;
    if (!ole && !zipped)
        return base::fail(reader_detail::unknown_format());

    const ReadSlot slot;
    ReadBudget budget(limits);
    WorkbookAnswer answer(budget);
    base::Status read;
    if (ole) {
        read = read_xls(bytes, answer);
    } else {
        auto zip = ZipArchive::open(bytes);
        if (!zip)
            return base::fail(zip.error());
        // XLSB has to be tested first: its packages also contain [Content_Types].xml and would
        // otherwise go to the XLSX reader.
        if (reader_detail::is_xlsb(*zip))
            read = read_xlsb(*zip, answer);
        else if (zip->contains("xl/workbook.xml") || zip->contains("[Content_Types].xml"))
            read = read_xlsx(*zip, answer);
        else if (zip->contains("content.xml"))
            read = read_ods(*zip, answer);
        else
            return base::fail(reader_detail::unknown_format());
    }
    if (!read)
        return base::fail(read.error());
    return std::move(answer).take();
}

base::Result<std::string> read_workbook(std::span<const std::uint8_t> bytes)
{
    return read_workbook(bytes, ReadLimits{});
}

base::Result<std::vector<SheetRows>> read_sheets(std::span<const std::uint8_t> bytes)
{
    auto text = read_workbook(bytes);
    if (!text)
        return base::fail(text.error());
    std::vector<SheetRows> out;
    boost::json::value parsed = boost::json::parse(*text);
    for (auto &sheet : parsed.as_array()) {
        SheetRows rows;
        rows.name = std::string(sheet.at("name").as_string());
        // The cells are copied into their own vectors, so the result does not depend on `parsed`.
        for (auto &row : sheet.at("rows").as_array())
            rows.rows.emplace_back(row.as_array().begin(), row.as_array().end());
        out.push_back(std::move(rows));
    }
    return out;
}

} // namespace velto::bridge
