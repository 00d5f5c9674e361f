// The four kinds of spreadsheet file: one small real file of each (made by another spreadsheet
// writer), and XLSB records built by hand for what that file does not hold.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "bridge/sheets/answer.h"
#include "bridge/sheets/workbook_reader.h"
#include "test_support.h"

namespace velto::bridge {
namespace {

using testing::make_zip;

std::vector<std::uint8_t> fixture(const std::string &name)
{
    // The fixtures' folder is given relative to this program's folder.
    const auto folder
        = std::filesystem::read_symlink("/proc/self/exe").parent_path() / VELTO_SHEETS_FIXTURES;
    std::ifstream in(folder / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WorkbookReaderKinds, RealFileOfEachKind)
{
    // The same workbook saved as each kind by another spreadsheet writer (make_fixtures.js): a
    // first used cell at B2, an empty row 4, a date with a time, an Arabic name, errors, a
    // formula's stored result and a second sheet.
    const std::string staff
        = R"({"name":"Staff","rows":[[null,"Name","Joined","Salary","Active","Check"],)"
          R"([null,"Mona","2024-03-07",1500.25,true,"#DIV/0!"],)"
          R"([null,"عمر","2023-03-15",3,null,"#N/A"]]})";
    struct Case
    {
        const char *file;
        std::string answer;
    };
    const Case cases[] = {
        {"staff.xlsx", "[" + staff + R"(,{"name":"Notes","rows":[["only"]]}])"},
        {"staff.xlsb", "[" + staff + R"(,{"name":"Notes","rows":[["only"]]}])"},
        // That writer saves ODS dates as plain numbers and leaves error cells out.
        {"staff.ods",
         R"([{"name":"Staff","rows":[[null,"Name","Joined","Salary","Active","Check"],)"
         R"([null,"Mona",45358.604166,1500.25,true],[null,"عمر",45000,3]]},)"
         R"({"name":"Notes","rows":[["only"]]}])"},
        // The second sheet is longer there so that the workbook stream leaves the container's
        // small-stream area.
        {"staff.xls", "[" + staff + R"(,{"name":"Notes","rows":[["only"],)"},
    };
    for (const auto &c : cases) {
        auto out = read_workbook(fixture(c.file));
        ASSERT_TRUE(out) << c.file << ": " << out.error().text();
        EXPECT_EQ(out->substr(0, c.answer.size()), c.answer) << c.file;
    }
    auto xls = read_workbook(fixture("staff.xls"));
    ASSERT_TRUE(xls);
    EXPECT_TRUE(xls->ends_with(",[600],[601]]}]")) << xls->substr(xls->size() - 40);
}

TEST(WorkbookReaderKinds, CraftedXlsIsRefusedAndTheProcessLives)
{
    // FreeXL reads before a stack buffer while opening this file (found by fuzzing); it runs in a
    // child process, so whatever it does there, the call answers a refusal.
    auto out = read_workbook(fixture("crafted_freexl_fault.xls"));
    ASSERT_FALSE(out);
    EXPECT_TRUE(out.error().is_invalid_input());
    EXPECT_NE(out.error().message().find("Cannot read the Excel 97-2003 workbook"),
              std::string::npos)
        << out.error().message();
    EXPECT_TRUE(read_workbook(fixture("staff.xls"))) << "the next read works as before";
}

// ---- XLSB records built by hand ----

std::string record(std::uint32_t type, const std::string &payload)
{
    std::string out;
    out += static_cast<char>((type & 0x7F) | (type > 0x7F ? 0x80 : 0));
    if (type > 0x7F)
        out += static_cast<char>((type >> 7) & 0x7F);
    std::uint32_t size = static_cast<std::uint32_t>(payload.size());
    do {
        const std::uint8_t b = size & 0x7F;
        size >>= 7;
        out += static_cast<char>(b | (size != 0 ? 0x80 : 0));
    } while (size != 0);
    return out + payload;
}

std::string u32(std::uint32_t v)
{
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string u16(std::uint32_t v)
{
    return {char(v), char(v >> 8)};
}
std::string f64(double d)
{
    std::string out(8, '\0');
    std::memcpy(out.data(), &d, 8);
    return out;
}
std::string wide(const std::u16string &text)
{
    std::string out = u32(static_cast<std::uint32_t>(text.size()));
    for (const char16_t ch : text)
        out += u16(ch);
    return out;
}
std::string cell(std::uint32_t column, std::uint32_t style)
{
    return u32(column) + u32(style);
}

std::vector<std::uint8_t> xlsb_of(const std::string &sheet_records, bool date1904 = false)
{
    const std::string rels
        = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.bin"/>)"
          R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.bin"/>)"
          R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.bin"/>)"
          R"(</Relationships>)";
    const std::string workbook
        = record(0x83, "") + record(0x99, u32(date1904 ? 1 : 0)) + record(0x8F, "")
          + record(0x9C, u32(1) + u32(1) + wide(u"rId1") + wide(u"Hidden one")) + record(0x90, "")
          + record(0x84, "");
    const std::string shared
        = record(0x9F, u32(2) + u32(2)) + record(0x13, std::string(1, '\0') + wide(u"first"))
          + record(0x13, std::string(1, '\1') + wide(u"ri\U0001F600ch") + "runs")
          + record(0xA0, "");
    // Cell-style formats (between 0x272 and 0x273) are not cell formats: only three count.
    const std::string styles
        = record(0x2C, u16(164) + wide(u"yyyy-mm-dd")) + record(0x272, u32(1))
          + record(0x2F, u16(0xFFFF) + u16(14) + std::string(12, '\0')) + record(0x273, "")
          + record(0x269, u32(3)) + record(0x2F, u16(0) + u16(0) + std::string(12, '\0'))
          + record(0x2F, u16(0) + u16(164) + std::string(12, '\0'))
          + record(0x2F, u16(0) + u16(14) + std::string(12, '\0')) + record(0x26A, "");
    return make_zip(
        {{"[Content_Types].xml", "<Types/>"},
         {"xl/workbook.bin", workbook},
         {"xl/_rels/workbook.bin.rels", rels},
         {"xl/sharedStrings.bin", shared},
         {"xl/styles.bin", styles},
         {"xl/worksheets/sheet1.bin", record(0x91, "") + sheet_records + record(0x92, "")}});
}

TEST(WorkbookReaderKinds, XlsbCellsAndRefusals)
{
    const std::string row0 = record(0x00, u32(0) + std::string(13, '\0'));
    const std::string row2 = record(0x00, u32(2) + std::string(13, '\0'));
    struct Case
    {
        const char *name;
        std::string records;
        bool date1904;
        const char *rows; // or a refusal when it starts with "!"
    };
    const Case cases[] = {
        {"every cell record",
         row0 + record(0x02, cell(0, 0) + u32((12345u << 2) | 2)) // RK integer
             + record(0x02, cell(1, 0) + u32((12345u << 2) | 3))  // RK integer / 100
             + record(0x05, cell(2, 0) + f64(2.5)) + record(0x04, cell(3, 0) + "\1")
             + record(0x03, cell(4, 0) + "\x07") + record(0x07, cell(5, 0) + u32(1))
             + record(0x06, cell(6, 0) + wide(u"inline")) + record(0x01, cell(7, 0))
             + record(0x09, cell(8, 0) + f64(3) + u16(0)) + record(0x0B, cell(9, 0) + "\x2A")
             + record(0x08, cell(10, 0) + wide(u"formula text") + u16(0))
             + record(0x0A, cell(11, 0) + std::string(1, '\0')),
         false,
         R"([[12345,123.45,2.5,true,"#DIV/0!","ri😀ch","inline",null,3,"#N/A","formula text",false]])"},
        {"dates by style, empty rows dropped",
         row0 + record(0x05, cell(1, 1) + f64(45358.604166)) + record(0x05, cell(2, 2) + f64(45358))
             + row2 + record(0x07, cell(0, 0) + u32(0)) + record(0x05, cell(1, 1) + f64(60)),
         false, R"([[null,"2024-03-07","2024-03-07"],["first",60.0]])"},
        {"1904 date system", row0 + record(0x05, cell(0, 2) + f64(0)), true, R"([["1904-01-01"]])"},
        {"a double RK", row0 + record(0x02, cell(0, 0) + u32(0x3FF00000u)), false, "[[1]]"},
        {"a shared string out of range", row0 + record(0x07, cell(0, 0) + u32(2)), false,
         "!shared string 2"},
        {"a short cell record", row0 + record(0x05, cell(0, 0) + "\1\2"), false, "!cell"},
        {"a row beyond the sheet", record(0x00, u32(1048576)), false, "!row number"},
        {"a column beyond the sheet", row0 + record(0x04, cell(16384, 0) + "\1"), false,
         "!beyond the sheet"},
        {"an unknown error code", row0 + record(0x03, cell(0, 0) + "\x55"), false, "!error code"},
        {"a record larger than 1 MiB",
         record(0x06, cell(0, 0) + wide(std::u16string(600000, u'a'))), false,
         "!larger than 1 MiB"},
        {"a cut record", row0 + record(0x05, cell(0, 0) + f64(1)).substr(0, 6), false,
         "!truncated record"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto out = read_workbook(xlsb_of(c.records, c.date1904));
        if (c.rows[0] == '!') {
            ASSERT_FALSE(out);
            EXPECT_TRUE(out.error().is_invalid_input());
            EXPECT_NE(out.error().message().find(c.rows + 1), std::string::npos)
                << out.error().message();
            continue;
        }
        ASSERT_TRUE(out) << out.error().text();
        EXPECT_EQ(*out, std::string(R"([{"name":"Hidden one","rows":)") + c.rows + "}]");
    }
}

TEST(WorkbookReaderKinds, OdsErrorCellsAndAnnotations)
{
    const std::string content
        = R"(<office:document-content xmlns:office="o" xmlns:table="t" xmlns:text="x" xmlns:calcext="c"><office:body><office:spreadsheet>
      <table:table table:name="E"><table:table-row>
        <table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>
        <table:table-cell office:value-type="string"><office:annotation><text:p>a note</text:p></office:annotation><text:p>kept <text:span>in <text:span>spans</text:span></text:span><text:note><text:p>foot</text:p></text:note></text:p></table:table-cell>
        <table:table-cell office:value-type="currency" office:value="12.5"/>
      </table:table-row></table:table></office:spreadsheet></office:body></office:document-content>)";
    auto out = read_workbook(make_zip({{"content.xml", content}}));
    ASSERT_TRUE(out) << out.error().text();
    EXPECT_EQ(*out, R"([{"name":"E","rows":[["#DIV/0!","kept in spans",12.5]]}])");
}

TEST(WorkbookReaderKinds, NumbersKeptAsTextReadWhole)
{
    constexpr std::string_view kSpaces = " ";
    constexpr std::string_view kWhiteSpace = " \t\n\r";
    const struct
    {
        const char *text;
        std::string_view blanks;
        std::optional<double> number;
    } rows[] = {
        {" 12.5 ", kSpaces, 12.5},
        {"+2", kSpaces, 2.0},
        {"-3e2", kSpaces, -300.0},
        // A reader that trims only spaces keeps a tab, which then is not a number.
        {"\t7", kSpaces, std::nullopt},
        {"\t7\r\n", kWhiteSpace, 7.0},
        {"+", kSpaces, std::nullopt},
        {"++1", kSpaces, std::nullopt},
        {"  ", kSpaces, std::nullopt},
        {"", kWhiteSpace, std::nullopt},
        {"1x", kSpaces, std::nullopt},
        {"1 2", kSpaces, std::nullopt},
        // Past a double's range: infinite above, zero below, whatever the exponent's size.
        {"1e400", kSpaces, HUGE_VAL},
        {"-1e400", kSpaces, -HUGE_VAL},
        {"0.5E+999999999999999999999", kSpaces, HUGE_VAL},
        {"1e-400", kSpaces, 0.0},
        {"-0.0001e-330", kSpaces, -0.0},
        {"1e-99999999999999999999999", kSpaces, 0.0},
        {"1e400x", kSpaces, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(sheet_text_number(row.text, row.blanks), row.number);
    }
}

} // namespace
} // namespace velto::bridge
