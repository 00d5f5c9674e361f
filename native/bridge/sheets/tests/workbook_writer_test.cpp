/*
 * Checks the workbook writer from the outside: a JSON description goes through written(), and the
 * resulting bytes are judged either by their XML parts, opened with xml_part and searched with
 * cell_at, merges and style_of, or by what the reader makes of them. A few tests call
 * sheet_tab_name, sum_result, writer_number_text and prepare_logo_image directly. Cell references
 * in the expectations rest on one layout: title and subtitle in rows 1 and 2, stat labels and
 * figures in rows 4 and 5, data from row 8, and totals straight after the last data row.
 */
#include "bridge/sheets/workbook_writer.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include <stdlib.h> // mkdtemp, setenv

#include "bridge/sheets/number_cells.h"
#include "bridge/sheets/workbook_reader.h"
#include "test_support.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#include <webp/encode.h>

#include "bridge/sheets/workbook_logo.h"

namespace velto::bridge {
namespace {

using testing::xml_part;

// Expects success. On a refusal it records a failure with the error's text and returns an empty
// vector, so the calling test goes on with no bytes; tests that want a refusal call write_workbook
// themselves.
std::vector<std::uint8_t> written(const std::string &description,
                                  std::optional<std::vector<std::uint8_t>> logo = std::nullopt)
{
    // The span views the parameter logo, which outlives the write_workbook call.
    std::optional<std::span<const std::uint8_t>> bytes;
    if (logo)
        bytes = std::span<const std::uint8_t>(*logo);
    auto out = write_workbook(description, bytes);
    EXPECT_TRUE(out) << (out ? "" : out.error().text());
    return out ? *out : std::vector<std::uint8_t>{};
}

pugi::xml_node sheet_root(const pugi::xml_document &doc)
{
    return doc.child("worksheet");
}

// The cell element at an A1 reference, or an empty node.
pugi::xml_node cell_at(const pugi::xml_document &sheet, const std::string &ref)
{
    // Scans from the first row, so the cost grows with the sheet. The node returned points into
    // the given document, which must stay alive while it is used; an empty node gives "" for its
    // child values.
    for (pugi::xml_node row : sheet_root(sheet).child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c"))
            if (ref == c.attribute("r").value())
                return c;
    return {};
}

std::vector<std::string> merges(const pugi::xml_document &sheet)
{
    std::vector<std::string> out;
    for (pugi::xml_node m : sheet_root(sheet).child("mergeCells").children("mergeCell"))
        out.emplace_back(m.attribute("ref").value());
    return out;
}

std::vector<std::string> sheet_names(const std::vector<std::uint8_t> &file)
{
    auto wb = xml_part(file, "xl/workbook.xml");
    std::vector<std::string> out;
    for (pugi::xml_node s : wb.child("workbook").child("sheets").children("sheet"))
        out.emplace_back(s.attribute("name").value());
    return out;
}

// The number format code and fill colour of a cell's style.
struct CellStyle
{
    // Stays empty when the style's format id is not listed in numFmts, as with built-in formats.
    std::string num_fmt;
    std::string fill;
    bool bold = false;
};

// Follows the cell's s attribute to a record in cellXfs, and that record's ids to their tables:
// fills and fonts by position, number formats by matching id. The styles part is parsed again on
// every call, so avoid this in long loops.
CellStyle style_of(const std::vector<std::uint8_t> &file, const pugi::xml_node &cell)
{
    auto styles = xml_part(file, "xl/styles.xml");
    const pugi::xml_node root = styles.child("styleSheet");
    std::vector<pugi::xml_node> xfs, fills, fonts;
    for (auto xf : root.child("cellXfs").children("xf"))
        xfs.push_back(xf);
    for (auto f : root.child("fills").children("fill"))
        fills.push_back(f);
    for (auto f : root.child("fonts").children("font"))
        fonts.push_back(f);
    const pugi::xml_node xf = xfs.at(cell.attribute("s").as_uint());
    CellStyle out;
    const unsigned fmt = xf.attribute("numFmtId").as_uint();
    for (auto f : root.child("numFmts").children("numFmt"))
        if (f.attribute("numFmtId").as_uint() == fmt)
            out.num_fmt = f.attribute("formatCode").value();
    out.fill = fills.at(xf.attribute("fillId").as_uint())
                   .child("patternFill")
                   .child("fgColor")
                   .attribute("rgb")
                   .value();
    out.bold = bool(fonts.at(xf.attribute("fontId").as_uint()).child("b"));
    return out;
}

// Small enough to check by hand, with odd cases built in: stat columns in lower case and from
// right to left, a text in a summed column, a fourth value in a row of three columns, and totals
// formulas with and without a leading =. Three columns and three padding widths make A to F; data
// rows are 8 to 10, so the totals land in row 11.
const char *kSalesSheet = R"j({
  "creator": "Velto", "logo_url": "https://x/logo.png",
  "palette": {"brand":"FF0D6273","accent":"FF2E94A6","white":"FFFFFFFF","zebra":"FFEDF2F3",
              "text":"FF14181E","muted":"FF76828B","border":"FFD7E0E1"},
  "sheets": [{
    "name": "Sales", "title": "Sales report", "subtitle": "1 - 3 March",
    "columns": [{"header":"Item","width":30,"num_fmt":null},
                {"header":"Qty","width":12,"num_fmt":"#,##0"},
                {"header":"Total","width":null,"num_fmt":"#,##0.00 \"EGP\""}],
    "padding_widths": [18, 18, 18],
    "stats": [{"label":"Revenue","value":5.5,"from_col":"c","to_col":"a","num_fmt":"#,##0.00 \"EGP\""},
              {"label":"Orders","value":3,"from_col":"D","to_col":"D","num_fmt":"#,##0"}],
    "rows": [["Tea", 2, 2], ["Cake", 1, "x"], ["Juice", 4, 3.5, "beyond"]],
    "totals_row": ["TOTALS", {"formula":"SUM(B8:B10)"}, {"formula":"=SUM(C8:C10)"}],
    "header_row": 7, "first_data_row": 8
  }]})j";

TEST(WorkbookWriter, LayoutOfAReportSheet)
{
    const auto file = written(kSalesSheet);
    const auto sheet = xml_part(file, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(sheet_names(file), std::vector<std::string>{"Sales"});

    // The first stat, given as c to a, comes out as A to C. The second covers D alone, and a
    // single cell is not merged.
    EXPECT_EQ(merges(sheet), (std::vector<std::string>{"A1:F1", "A2:F2", "A4:C4", "A5:C5"}));

    // Rows 2, 4 and 5 must be missing from this map, so the comparison also fails when one of them
    // gains a fixed height.
    std::map<int, std::string> heights;
    for (pugi::xml_node row : sheet_root(sheet).child("sheetData").children("row"))
        if (row.attribute("customHeight"))
            heights[row.attribute("r").as_int()] = row.attribute("ht").value();
    const std::map<int, std::string> expected_heights{{1, "60"},     {3, "6"},     {6, "6"},
                                                      {7, "26.25"},  {8, "20.25"}, {9, "20.25"},
                                                      {10, "20.25"}, {11, "24"}};
    EXPECT_EQ(heights, expected_heights);

    std::vector<std::pair<int, double>> cols;
    for (pugi::xml_node c : sheet_root(sheet).child("cols").children("col"))
        cols.emplace_back(c.attribute("min").as_int(), c.attribute("width").as_double());
    ASSERT_EQ(cols.size(), 6u);
    EXPECT_NEAR(cols[0].second, 30.71, 0.01); // Excel adds its cell padding to the character width
    EXPECT_NEAR(cols[1].second, 12.71, 0.01);
    EXPECT_NEAR(cols[2].second, 20.71, 0.01);
    EXPECT_NEAR(cols[5].second, 18.71, 0.01);

    const pugi::xml_node pane
        = sheet_root(sheet).child("sheetViews").child("sheetView").child("pane");
    // Rows 1 to 7, the header among them, stay in view while the data scrolls; without an xSplit
    // no column is frozen.
    EXPECT_STREQ(pane.attribute("ySplit").value(), "7");
    EXPECT_STREQ(pane.attribute("state").value(), "frozen");
    EXPECT_FALSE(pane.attribute("xSplit"));
    EXPECT_STREQ(sheet_root(sheet).child("pageSetup").attribute("orientation").value(),
                 "landscape");
    EXPECT_FALSE(sheet_root(sheet).child("sheetViews").child("sheetView").attribute("rightToLeft"));

    // Zebra stripes start with the zebra colour; short rows keep formatted blanks.
    EXPECT_EQ(style_of(file, cell_at(sheet, "A8")).fill, "FFEDF2F3");
    EXPECT_EQ(style_of(file, cell_at(sheet, "A9")).fill, "FFFFFFFF");
    EXPECT_EQ(style_of(file, cell_at(sheet, "A10")).fill, "FFEDF2F3");
    EXPECT_EQ(style_of(file, cell_at(sheet, "C8")).num_fmt, "#,##0.00 \"EGP\"");
    EXPECT_EQ(style_of(file, cell_at(sheet, "B9")).num_fmt, "#,##0");
    EXPECT_FALSE(cell_at(sheet, "D10")) << "values beyond the last column are not written";
    EXPECT_EQ(style_of(file, cell_at(sheet, "A7")).fill, "FF0D6273");
    EXPECT_TRUE(style_of(file, cell_at(sheet, "B11")).bold);

    // C9 holds the text x, which the sum leaves out: 2 + 3.5 = 5.5. The description's leading = is
    // dropped in f, and the result is stored in v beside it.
    const pugi::xml_node sum_c = cell_at(sheet, "C11");
    EXPECT_STREQ(sum_c.child_value("f"), "SUM(C8:C10)");
    EXPECT_STREQ(sum_c.child_value("v"), "5.5");
    EXPECT_STREQ(cell_at(sheet, "B11").child_value("v"), "7");
    EXPECT_EQ(style_of(file, sum_c).num_fmt, "#,##0.00 \"EGP\"");

    auto core = xml_part(file, "docProps/core.xml");
    EXPECT_STREQ(core.child("cp:coreProperties").child_value("dc:creator"), "Velto");
}

// Rows 3 and 6 hold no values and drop out, so positions here are not sheet row numbers. A merged
// stat gives its value in the first column and null in the covered ones, which puts Orders fourth.
// Totals come back as their stored results.
TEST(WorkbookWriter, ReadsBackWithTheReader)
{
    const auto file = written(kSalesSheet);
    auto text = read_workbook(file);
    ASSERT_TRUE(text) << text.error().text();
    EXPECT_EQ(
        *text,
        R"([{"name":"Sales","rows":[["Sales report"],["1 - 3 March"],["Revenue",null,null,"Orders"],)"
        R"([5.5,null,null,3],["Item","Qty","Total"],["Tea",2,2],["Cake",1,"x"],["Juice",4,3.5],)"
        R"(["TOTALS",7,5.5]]}])");
}

// In a data row a number stays a number, true becomes text, and an object becomes its JSON text
// even when it has the shape of a totals formula.
TEST(WorkbookWriter, CellValuesByJsonKind)
{
    const auto file = written(R"j({"sheets":[{"name":"V","columns":[{},{},{},{},{},{}],
        "rows":[[1,"a",true,null,{"formula":"SUM(A8:A8)"},"=1+1"],["tab\there\u0001 _x0041_ \u0645\u0000end"]]}]})j");
    auto rows = read_sheets(file);
    ASSERT_TRUE(rows);
    // With two data rows and no totals row, the row of six kinds is the last but one. Counting
    // from the end avoids depending on the rows above the data.
    const auto &data = rows->at(0).rows.at(rows->at(0).rows.size() - 2);
    // The length is given because a plain character pointer would end at the NUL. It counts bytes,
    // and the Arabic letter takes two in UTF-8.
    EXPECT_EQ(rows->at(0).rows.back().at(0),
              boost::json::value(std::string("tab\there\u0001 _x0041_ \u0645\0end", 24)))
        << "control characters and look-alike escapes survive the round trip";
    ASSERT_EQ(data.size(), 6u);
    EXPECT_EQ(data[0], boost::json::value(1));
    EXPECT_EQ(data[1], boost::json::value("a"));
    EXPECT_EQ(data[2], boost::json::value("true"));
    EXPECT_TRUE(data[3].is_null());
    EXPECT_EQ(data[4], boost::json::value(R"j({"formula":"SUM(A8:A8)"})j"));
    EXPECT_EQ(data[5], boost::json::value("=1+1"));
    const auto sheet = xml_part(file, "xl/worksheets/sheet1.xml");
    EXPECT_FALSE(cell_at(sheet, "F8").child("f")) << "a text beginning with = is never a formula";
    EXPECT_EQ(style_of(file, cell_at(sheet, "D8")).fill, "FFEDF2F3") << "null is a formatted blank";
}

// A text read back is the text written whichever of the look-alike escape and NUL it holds.
TEST(WorkbookWriter, TextCellsReadBackAsWritten)
{
    // The file format spells awkward characters as _x, four hex digits and _, so a typed _x0042_
    // must not come back as B. The lengths of 8 keep the NUL inside the two texts that have one.
    const std::string texts[] = {"plain",
                                 "snake_case",
                                 "_x0042_",
                                 std::string("nul\0only", 8),
                                 std::string("_x0043_\0", 8),
                                 "\u0645\u0631\u062D\u0628\u0627"};
    boost::json::array rows;
    for (const std::string &text : texts)
        rows.push_back(boost::json::array{boost::json::string(text)});
    boost::json::object sheet{{"name", "T"}, {"columns", boost::json::array{{}}}, {"rows", rows}};
    boost::json::object description{{"sheets", boost::json::array{sheet}}};
    auto read = read_sheets(written(boost::json::serialize(description)));
    ASSERT_TRUE(read) << read.error().text();
    const auto &got = read->at(0).rows;
    // Checked first because the unsigned subtraction below would wrap. The last six rows are the
    // texts, whatever stands above them.
    ASSERT_GE(got.size(), std::size(texts));
    for (std::size_t n = 0; n < std::size(texts); ++n) {
        const auto &cell = got[got.size() - std::size(texts) + n];
        ASSERT_FALSE(cell.empty()) << n;
        EXPECT_EQ(cell[0], boost::json::value(texts[n])) << n;
    }
}

// A missing creator becomes Velto, while an empty one is a given value and stays empty, so the
// writer has to tell the two apart.
TEST(WorkbookWriter, EmptyDescriptionGivesOneBlankSheet)
{
    const auto file = written("{}");
    EXPECT_EQ(sheet_names(file).size(), 1u);
    auto core = xml_part(file, "docProps/core.xml");
    EXPECT_STREQ(core.child("cp:coreProperties").child_value("dc:creator"), "Velto");
    const auto empty_creator = written(R"({"creator":""})");
    auto core2 = xml_part(empty_creator, "docProps/core.xml");
    EXPECT_STREQ(core2.child("cp:coreProperties").child_value("dc:creator"), "");
}

// Without columns or padding widths the sheet has six columns of width 18, stored as 18.71. The
// count relies on the writer giving each column its own col element, not one for a run of equal
// widths.
TEST(WorkbookWriter, SheetOfOnlyANameHasSixColumnsAndHeaderInRowSeven)
{
    const auto file = written(R"({"rtl":true,"sheets":[{"name":"Only"}]})");
    const auto sheet = xml_part(file, "xl/worksheets/sheet1.xml");
    int cols = 0;
    for (pugi::xml_node c : sheet_root(sheet).child("cols").children("col")) {
        ++cols;
        EXPECT_NEAR(c.attribute("width").as_double(), 18.71, 0.01);
    }
    EXPECT_EQ(cols, 6);
    EXPECT_STREQ(
        sheet_root(sheet).child("sheetViews").child("sheetView").attribute("rightToLeft").value(),
        "1");
}

// The horizontal alignment of a cell's style, as Excel reads it: the page's left or right.
std::string horizontal_of(const std::vector<std::uint8_t> &file, const pugi::xml_node &cell)
{
    auto styles = xml_part(file, "xl/styles.xml");
    std::vector<pugi::xml_node> xfs;
    for (auto xf : styles.child("styleSheet").child("cellXfs").children("xf"))
        xfs.push_back(xf);
    return xfs.at(cell.attribute("s").as_uint()).child("alignment").attribute("horizontal").value();
}

// An Arabic workbook's title stood at the right edge, where a right-to-left sheet puts its first
// column and so the logo: the two overlapped. The title keeps to the side away from the logo.
TEST(WorkbookWriter, TitleKeepsAwayFromTheLogoInBothDirections)
{
    const struct
    {
        const char *description;
        const char *horizontal;
    } cases[] = {
        {R"({"sheets":[{"name":"S","title":"T"}]})", "right"},
        {R"({"rtl":false,"sheets":[{"name":"S","title":"T"}]})", "right"},
        {R"({"rtl":true,"sheets":[{"name":"S","title":"T"}]})", "left"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.description);
        const auto file = written(row.description);
        const auto sheet = xml_part(file, "xl/worksheets/sheet1.xml");
        const pugi::xml_node title = cell_at(sheet, "A1");
        ASSERT_TRUE(title);
        EXPECT_EQ(horizontal_of(file, title), row.horizontal);
    }
}

// Tab names are compared without regard to case, lose characters such as * ? [ ] : / and are held
// to 31 characters. In these cases a clash adds the sheet's position, as in SALES 3, and a name
// with nothing left becomes Sheet and its position; blanks around a real name are kept.
TEST(WorkbookWriter, TabNames)
{
    struct Case
    {
        const char *names;
        std::vector<std::string> expected;
    };
    const std::string l31(31, 'L');
    const Case cases[] = {
        {R"("Sales","sales","SALES")", {"Sales", "sales 2", "SALES 3"}},
        {R"("*?","","  ","x")", {"Sheet1", "Sheet2", "Sheet3", "x"}},
        {R"("[Q1]: North/South")", {"Q1 NorthSouth"}},
        {R"(" pad ")", {" pad "}},
    };
    for (const auto &c : cases) {
        std::string sheets;
        std::string list = c.names;
        std::size_t start = 0;
        // end is the closing quote of the current name, so the piece keeps it and the next one
        // starts two characters on, at its opening quote. For "Sales","sales" end is 6: the piece
        // is characters 0 to 6 and the next starts at 8.
        while (start < list.size()) {
            auto end = list.find("\",\"", start);
            std::string one = list.substr(start, end == std::string::npos ? std::string::npos
                                                                          : end + 1 - start);
            sheets += std::string(sheets.empty() ? "" : ",") + R"({"name":)" + one + "}";
            start = end == std::string::npos ? list.size() : end + 2;
        }
        EXPECT_EQ(sheet_names(written(R"({"sheets":[)" + sheets + "]}")), c.expected) << c.names;
    }
    // The three calls share this list, so the second sees the name the first took. Its suffix must
    // fit within 31 characters, so the L's are cut to 29 to make room for a space and the 2.
    std::vector<std::string> used;
    EXPECT_EQ(sheet_tab_name(l31, 1, used), l31);
    EXPECT_EQ(sheet_tab_name(l31, 2, used), std::string(29, 'L') + " 2");
    EXPECT_EQ(sheet_tab_name(std::string(40, 'x'), 3, used), std::string(31, 'x'));
}

// The rows stand for sheet rows 8 to 11, as the calls pass 8 for the first data row. Column C
// holds 2, x, 3.5 and nothing, the last row being too short. nullopt means the formula is not
// worked out at all, unlike 0, a sum over no cells.
TEST(WorkbookWriter, SumResults)
{
    const std::vector<std::vector<boost::json::value>> rows{
        {0, 0, 2}, {0, 0, "x"}, {0, 0, 3.5}, {0}};
    struct Case
    {
        const char *formula;
        std::uint64_t column;
        std::optional<std::string> result;
    };
    // Leading blanks and = signs, lower-case column letters, a plus before a row number and rows
    // outside the data are accepted. So C1:C+9 adds C8, skips the text in C9 and gives 2. A
    // lower-case sum, $ signs, a single cell, whole columns, trailing text and a range over two
    // columns are not worked out.
    const Case cases[] = {
        {"=SUM(C8:C10)", 3, "5.5"},       {" ==SUM(c8:c11)", 3, "5.5"},
        {"SUM(C10:C8)", 3, "0"},          {"SUM(B8:C10)", 3, std::nullopt},
        {"sum(C8:C10)", 3, std::nullopt}, {"SUM($C$8:$C$10)", 3, std::nullopt},
        {"SUM(C8)", 3, std::nullopt},     {"SUM(C8:C10)+1", 3, std::nullopt},
        {"SUM(C:C)", 3, std::nullopt},    {"SUM(C1:C+9)", 3, "2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sum_result(c.formula, rows, 8, c.column), c.result) << c.formula;
    const std::vector<std::vector<boost::json::value>> money{{1234.5}, {1e15}};
    EXPECT_EQ(sum_result("SUM(A8:A8)", money, 8, 1), "1234.5");
    EXPECT_EQ(sum_result("SUM(A9:A9)", money, 8, 1), "1e+15");
}

// Number cells hold the shortest text that reads back as the same value, as a spreadsheet
// program writes them, where the XLSX writer's 16 digits gave 8317.299999999999; a total of
// cents is the decimal the cents add up to. Text that looks like a number stays as it is.
TEST(WorkbookWriter, NumberCellsHoldTheirShortestText)
{
    // A printf template: %s takes the name and %d the header row, so a further percent sign added
    // here would have to be doubled.
    const char *sheet = R"j({"name":"%s","columns":[{},{},{}],
        "stats":[{"label":"Net","value":8317.3,"from_col":"A","to_col":"A"}],
        "rows":[[8317.3, 0.085, "0.08500000000000001"], [88150.99, 1e21, 12],
                [0.1, -2.675, 7]],
        "totals_row":[{"formula":"SUM(A8:A10)"}, {"formula":"SUM(B8:B8)"}, {"formula":"SUM(C8:C10)"}],
        "header_row":%d,"first_data_row":8})j";
    // Streamed row by row (headers in row 7) and kept until the end (headers higher up): a
    // workbook is streamed only when all its sheets can be.
    for (const int header : {7, 6}) {
        SCOPED_TRACE("header row " + std::to_string(header));
        char first[1024], second[1024];
        std::snprintf(first, sizeof first, sheet, "Bank", header);
        std::snprintf(second, sizeof second, sheet, "Cash", header);
        const auto file = written(std::string(R"({"sheets":[)") + first + "," + second + "]}");
        for (const char *part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
            SCOPED_TRACE(part);
            const auto xml = xml_part(file, part);
            // A5 is the stat figure and row 11 the totals. A11 adds 8317.3, 88150.99 and 0.1; C11
            // adds 12 and 7, as C8 is a text, which is checked through the reader below.
            const std::map<std::string, std::string> expected{
                {"A5", "8317.3"},    {"A8", "8317.3"}, {"B8", "0.085"}, {"A9", "88150.99"},
                {"B9", "1e+21"},     {"C9", "12"},     {"A10", "0.1"},  {"B10", "-2.675"},
                {"A11", "96468.39"}, {"B11", "0.085"}, {"C11", "19"}};
            for (const auto &[ref, text] : expected)
                EXPECT_EQ(std::string(cell_at(xml, ref).child_value("v")), text) << ref;
            EXPECT_STREQ(cell_at(xml, "A11").child_value("f"), "SUM(A8:A10)");
        }
        auto rows = read_sheets(file);
        ASSERT_TRUE(rows) << rows.error().text();
        ASSERT_EQ(rows->size(), 2u);
        for (const auto &read : *rows) {
            // Three data rows and the totals row end the sheet, so the fourth from the end is row
            // 8.
            const auto &data = read.rows.at(read.rows.size() - 4);
            ASSERT_EQ(data.size(), 3u);
            EXPECT_EQ(data[0], boost::json::value(8317.3));
            EXPECT_EQ(data[1], boost::json::value(0.085));
            EXPECT_EQ(data[2], boost::json::value("0.08500000000000001"));
        }
    }
}

// Which cells get their shortest text rests on knowing what the XLSX writer prints ("%.16G"):
// the same text as printf for every kind of double, whole, tiny, huge, negative, and any bits.
TEST(WorkbookWriter, WriterNumberTextIsPrintfs)
{
    const auto printf_text = [](double value) {
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, "%.16G", value);
        return std::string(buf, std::size_t(n));
    };
    // Many of these sit where %.16G changes its form: 1e15 is printed in full but 1e16 with an
    // exponent, 0.0001 plainly but 1e-5 not. 4.9e-324 and 1.7976931348623157e308 are the smallest
    // and largest positive doubles.
    std::vector<double> values{0.0,
                               -0.0,
                               1,
                               -1,
                               0.1,
                               8317.3,
                               0.085,
                               -2.675,
                               100000,
                               1e15,
                               1e15 + 1,
                               9999999999999998,
                               1e16,
                               12345678901234567890.0,
                               1e21,
                               1e-5,
                               0.0001,
                               1.5e-300,
                               4.9e-324,
                               1.7976931348623157e308,
                               46266.583333333336,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
    // Any bits at all, and the serials and cents an export holds.
    std::uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int n = 0; n < 20000; ++n) {
        // An xorshift generator with a fixed start repeats the same bit patterns on every run, so
        // a failure can be reproduced. Its start must not be zero, which it would never leave.
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values.push_back(any);
        // A day fraction in steps of 50 seconds, then amounts in steps of 0.01.
        values.push_back(46000 + n * (50.0 / 86400));
        values.push_back(n * 0.01 + 0.01);
    }
    for (const double value : values)
        ASSERT_EQ(writer_number_text(value), printf_text(value)) << printf_text(value);
}

// A long sheet's rows reach the file in many pieces: every number cell keeps its shortest text
// wherever a piece ends, the same streamed as kept, and text that reads like a cell stays text.
TEST(WorkbookWriter, LongSheetsNumbersAreShortestWhereverTheRowsAreCut)
{
    // Data fills rows 8 to 3007 and the totals row is 3008. The formula below names B3007, so it
    // has to change with this count.
    constexpr int kLongRows = 3000;
    const auto serial = [](int n) { return 46000 + n * (50.0 / 86400); }; // every 50 seconds
    const auto cents = [](int n) { return n * 0.1 + 0.01; };
    std::string rows;
    for (int n = 0; n < kLongRows; ++n) {
        rows += n ? "," : "";
        // The third column is text that reads like a cell with a long number; it must be neither
        // shortened nor taken as markup.
        rows += "[" + shortest_number_text(serial(n)) + "," + shortest_number_text(cents(n))
                + R"(,"<c r=\"C8\"><v>0.30000000000000004</v></c>",)" + std::to_string(n) + "]";
    }
    const std::string sheet = R"({"columns":[{},{},{},{}],"rows":[)" + rows
                              + R"j(],"totals_row":[null,{"formula":"SUM(B8:B3007)"}],)j";
    // Two sheets streamed row by row (headers in row 7), and one kept until the end.
    const std::string streamed = R"({"sheets":[)" + sheet + R"("header_row":7,"first_data_row":8},)"
                                 + sheet + R"("header_row":7,"first_data_row":8}]})";
    const std::string kept = R"({"sheets":[)" + sheet + R"("header_row":6,"first_data_row":8}]})";
    for (const auto &[description, sheets] : {std::pair{streamed, 2}, std::pair{kept, 1}}) {
        const auto file = written(description);
        for (int part = 1; part <= sheets; ++part) {
            SCOPED_TRACE("header row " + std::string(sheets == 2 ? "7" : "6") + ", sheet "
                         + std::to_string(part));
            const auto xml = xml_part(file, "xl/worksheets/sheet" + std::to_string(part) + ".xml");
            // Built once, as cell_at would scan from the top for each of 9000 lookups. An absent
            // cell gives an empty text and so fails its comparison.
            std::map<std::string, pugi::xml_node> cells;
            for (pugi::xml_node row : sheet_root(xml).child("sheetData").children("row"))
                for (pugi::xml_node c : row.children("c"))
                    cells[c.attribute("r").value()] = c;
            for (int n = 0; n < kLongRows; ++n) {
                const std::string row = std::to_string(8 + n);
                ASSERT_EQ(std::string(cells["A" + row].child_value("v")),
                          shortest_number_text(serial(n)))
                    << row;
                ASSERT_EQ(std::string(cells["B" + row].child_value("v")),
                          shortest_number_text(cents(n)))
                    << row;
                ASSERT_EQ(std::string(cells["D" + row].child_value("v")), std::to_string(n)) << row;
            }
            const std::string total = cells["B" + std::to_string(8 + kLongRows)].child_value("v");
            // No fixed sum is needed: parsing the stored text and printing it again gives the same
            // text when it was already the shortest.
            EXPECT_EQ(total, shortest_number_text(std::stod(total)));
        }
        auto read = read_sheets(file);
        ASSERT_TRUE(read) << read.error().text();
        ASSERT_EQ(read->size(), std::size_t(sheets));
        for (const auto &one : *read) {
            ASSERT_GE(one.rows.size(), std::size_t{kLongRows} + 1);
            // Starts 3001 rows from the end, at the first data row, and stops before the totals
            // row. The size check above keeps the unsigned subtraction from wrapping.
            for (std::size_t n = one.rows.size() - kLongRows - 1; n + 1 < one.rows.size(); ++n)
                ASSERT_EQ(one.rows[n].at(2),
                          boost::json::value("<c r=\"C8\"><v>0.30000000000000004</v></c>"))
                    << n;
        }
    }
}

// Both kinds of refusal arrive as an error value, and is_invalid_input has to tell them apart.
// Messages are matched by a part of their text, so the wording around it may change.
TEST(WorkbookWriter, RefusalsAndTheirKinds)
{
    struct Case
    {
        const char *description;
        bool invalid_input; // else a refusal of the XLSX writer
        const char *message;
    };
    // With two bad colours the accent is the one named. The header row must be at least 1 and
    // above the first data row. Stat columns must be plain letters: A1 and a b after a blank are
    // refused, not tidied. A sheet ends at row 1048576 and column XFD, so 1048577 and XFE are one
    // too far. A to C and C to D share column C.
    const Case cases[] = {
        {"{", true, "EOF while parsing"},
        {R"({"palette":{"accent":"nope","muted":"bad"}})", true, "not a colour: nope"},
        {R"({"palette":{"brand":"0D627"}})", true, "not a colour: 0D627"},
        {R"({"sheets":[{"header_row":8,"first_data_row":8}]})", true,
         "header row 8 / first data row 8"},
        {R"({"sheets":[{"header_row":0}]})", true, "header row 0 / first data row 8"},
        {R"({"sheets":[{"stats":[{"label":"x"}]}]})", true, "stat columns .."},
        {R"({"sheets":[{"stats":[{"from_col":"A1","to_col":" b"}]}]})", true,
         "stat columns A1.. b"},
        {R"({"sheets":[{"name":"'Quoted'"}]})", false, "worksheet name"},
        {R"({"sheets":[{"first_data_row":1048577}]})", false, "beyond the worksheet's last row"},
        {R"({"sheets":[{"stats":[{"from_col":"A","to_col":"XFE"}]}]})", false, "last column"},
        {R"({"sheets":[{"stats":[{"from_col":"A","to_col":"C"},{"from_col":"C","to_col":"D"}]}]})",
         false, "overlaps"},
    };
    for (const auto &c : cases) {
        auto out = write_workbook(c.description, std::nullopt);
        ASSERT_FALSE(out) << c.description;
        EXPECT_EQ(out.error().is_invalid_input(), c.invalid_input) << c.description;
        EXPECT_NE(out.error().message().find(c.message), std::string::npos)
            << c.description << " gave " << out.error().message();
    }
}

// D to B is turned round to B to D, while e to E is one cell and gets no merge. With two columns
// given, the title still spans to F.
TEST(WorkbookWriter, WidthsZeroHidesAndStatBlocks)
{
    const auto file = written(R"({"sheets":[{"columns":[{"width":0},{"width":12.0}],
        "stats":[{"label":"L","value":"v","from_col":"D","to_col":"B"},{"label":"M","from_col":"e","to_col":"E"}]}]})");
    const auto sheet = xml_part(file, "xl/worksheets/sheet1.xml");
    const pugi::xml_node first = sheet_root(sheet).child("cols").child("col");
    EXPECT_STREQ(first.attribute("hidden").value(), "1");
    EXPECT_EQ(merges(sheet), (std::vector<std::string>{"A1:F1", "A2:F2", "B4:D4", "B5:D5"}));
    EXPECT_TRUE(cell_at(sheet, "E4"));
    EXPECT_TRUE(cell_at(sheet, "E5")) << "a null figure is a formatted blank";
}

// A flat grey image, as the tests look at sizes and not at content. The encoder passes its output
// to a C callback, which cannot capture, so the vector travels through ctx.
std::vector<std::uint8_t> png_of(int w, int h)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 3), 0x80);
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void *ctx, void *data, int size) {
            auto *o = static_cast<std::vector<std::uint8_t> *>(ctx);
            o->insert(o->end(), static_cast<std::uint8_t *>(data),
                      static_cast<std::uint8_t *>(data) + size);
        },
        &out, w, h, 3, pixels.data(), w * 3);
    return out;
}

std::vector<std::uint8_t> bmp_of(int w, int h)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 3), 0x40);
    std::vector<std::uint8_t> out;
    stbi_write_bmp_to_func(
        [](void *ctx, void *data, int size) {
            auto *o = static_cast<std::vector<std::uint8_t> *>(ctx);
            o->insert(o->end(), static_cast<std::uint8_t *>(data),
                      static_cast<std::uint8_t *>(data) + size);
        },
        &out, w, h, 3, pixels.data());
    return out;
}

// Has to be lossless, because a test below rewrites the size in the header and relies on that
// layout. libwebp allocates the buffer, so the bytes are copied before WebPFree gives it back.
std::vector<std::uint8_t> webp_of(int w, int h)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 3), 0x20);
    std::uint8_t *encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessRGB(pixels.data(), w, h, w * 3, &encoded);
    std::vector<std::uint8_t> out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

// The logo's anchor in the drawing part: its offset in the first cell and its extent in EMU.
struct Anchor
{
    // -1 means that no logo was found, which keeps an offset of 0 a real value.
    long long col_off = -1, row_off = -1, cx = -1, cy = -1;
};

// Reads the first anchor of drawing1. pugixml does not resolve namespaces, so prefixes such as
// xdr: are part of the names. stoll throws on an empty text, so a drawing of another shape fails
// the test instead of giving 0.
Anchor logo_anchor(const std::vector<std::uint8_t> &file)
{
    Anchor a;
    auto zip = ZipArchive::open(file);
    if (!zip || !zip->contains("xl/drawings/drawing1.xml"))
        return a;
    auto d = xml_part(file, "xl/drawings/drawing1.xml");
    const pugi::xml_node anchor = d.first_child().first_child();
    a.col_off = std::stoll(anchor.child("xdr:from").child_value("xdr:colOff"));
    a.row_off = std::stoll(anchor.child("xdr:from").child_value("xdr:rowOff"));
    const pugi::xml_node ext
        = anchor.child("xdr:pic").child("xdr:spPr").child("a:xfrm").child("a:ext");
    a.cx = ext.attribute("cx").as_llong();
    a.cy = ext.attribute("cy").as_llong();
    return a;
}

TEST(WorkbookWriter, LogoFitsTheBoxOnEverySheet)
{
    // An inch has 914400 EMU; at 96 pixels to the inch that is 9525.
    constexpr long long kEmu = 9525; // per pixel
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        long long width, height; // pixels shown
    };
    // The box is 150 x 52 pixels. 300 x 100 is limited by its width and becomes 150 x 50; 100 x
    // 100 is limited by its height and becomes 52 x 52.
    const Case cases[] = {
        {png_of(300, 100), 150, 50},
        {png_of(100, 100), 52, 52},
        {bmp_of(300, 100), 150, 50}, // converted to PNG first
        {webp_of(300, 100), 150, 50},
    };
    for (const auto &c : cases) {
        const auto file
            = written(R"({"sheets":[{"name":"a","columns":[{}]},{"name":"b"}]})", c.bytes);
        const Anchor a = logo_anchor(file);
        EXPECT_EQ(a.cx, c.width * kEmu);
        EXPECT_EQ(a.cy, c.height * kEmu);
        EXPECT_EQ(a.col_off, 29 * kEmu); // round((20 * 7 + 5) * 0.2)
        EXPECT_EQ(a.row_off, 24 * kEmu);
        auto zip = ZipArchive::open(file);
        EXPECT_TRUE(zip->contains("xl/drawings/drawing2.xml"));
    }
    // Bytes that are no image cost the workbook its logo but do not make the write fail.
    const auto without = written(R"({"sheets":[{}]})",
                                 std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i'});
    EXPECT_EQ(logo_anchor(without).cx, -1);
}

TEST(WorkbookWriter, LogoDeclaringTooManyPixelsIsNeverDecoded)
{
    // A 34-byte GIF whose header declares 8192 x 8192 pixels once cost half a gigabyte to decode.
    const std::vector<std::uint8_t> gif{
        'G', 'I',  'F',  '8',  '9',  'a',  0x00, 0x20, 0x00, 0x20, 0x00, 0x00, 0x00, ',', 0, 0, 0,
        0,   0x00, 0x20, 0x00, 0x20, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, ';',  0,    0,   0, 0, 0};
    ASSERT_EQ(gif.size(), 34u);
    // A side of 8192 does not exceed the decoder's own limit, so the count of 67108864 pixels has
    // to be what refuses this image.
    EXPECT_FALSE(prepare_logo_image(gif));
    EXPECT_EQ(logo_anchor(written(R"({"sheets":[{}]})", gif)).cx, -1) << "written without a logo";

    // The limit is on the declared pixels, whatever the format.
    EXPECT_TRUE(prepare_logo_image(png_of(2000, 2000)));
    // 2000 x 2000 is 4000000 pixels and passes; one more column adds 2000 pixels and is refused.
    EXPECT_FALSE(prepare_logo_image(png_of(2001, 2000)));
    const auto small_webp = webp_of(40, 30);
    const auto webp = prepare_logo_image(small_webp);
    ASSERT_TRUE(webp);
    EXPECT_EQ(webp->width, 40);
    const std::uint8_t png_start[4] = {0x89, 'P', 'N', 'G'};
    EXPECT_TRUE(std::equal(png_start, png_start + 4, webp->png.begin())) << "converted to PNG";
    // The same lossless WebP with its header saying 2001 x 2000 (14-bit sizes less one).
    auto large_webp = small_webp;
    // Byte 20 follows the 12-byte RIFF header and the 8-byte chunk header. 0x2F opens a lossless
    // stream, and the four bytes after it hold the size patched below.
    ASSERT_EQ(large_webp.at(20), 0x2F);
    // Width less one fills bits 0 to 13 and height less one bits 14 to 27. The top four bits,
    // alpha flag and version, are kept from byte 24, so that the size is all that changes.
    const std::uint32_t bits
        = 2000u | (1999u << 14) | (std::uint32_t{large_webp[24]} & 0xF0u) << 24;
    for (int i = 0; i < 4; ++i)
        large_webp[static_cast<std::size_t>(21 + i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    EXPECT_FALSE(prepare_logo_image(large_webp));
}

// Covers a write that succeeds and one that is refused; both must leave the folder empty.
TEST(WorkbookWriter, LeavesNoTemporaryFiles)
{
    // A private temporary folder, so workbooks written by tests running in parallel do not count.
    std::string pattern
        = (std::filesystem::temp_directory_path() / "velto-writer-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's writable buffer, and pattern
    // then holds the folder's real name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const char *previous = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may not survive the setenv below.
    const std::optional<std::string> saved
        = previous ? std::optional<std::string>(previous) : std::nullopt;
    // Changes the whole process's environment until it is put back below. The checks in between
    // are EXPECTs, which let the test run on to that point.
    setenv("TMPDIR", folder.c_str(), 1);

    (void)written(kSalesSheet);
    EXPECT_FALSE(write_workbook(R"({"sheets":[{"header_row":0}]})", std::nullopt));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    if (saved)
        setenv("TMPDIR", saved->c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace velto::bridge
