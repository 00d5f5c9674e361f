#include "bridge/sheets/workbook_reader.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace velto::bridge {
namespace {

using testing::make_zip;

std::vector<std::uint8_t> bytes_of(std::string_view s)
{
    return {s.begin(), s.end()};
}

// A minimal XLSX: one sheet part per entry, shared strings and a style table whose xf 1 is a date.
std::vector<std::uint8_t> xlsx_of(const std::vector<std::pair<std::string, std::string>> &sheets,
                                  const std::string &shared = "<sst/>",
                                  const std::string &workbook_pr = "")
{
    std::string wb
        = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
          + workbook_pr + "<sheets>";
    std::string rels
        = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    std::vector<std::pair<std::string, std::string>> parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string id = "rId" + std::to_string(i + 1);
        wb += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + std::to_string(i + 1)
              + "\" r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id + "\" Target=\"worksheets/sheet" + std::to_string(i + 1)
                + ".xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                           "<worksheet><sheetData>" + sheets[i].second
                               + "</sheetData></worksheet>");
    }
    rels
        += R"(<Relationship Id="rS" Target="sharedStrings.xml"/><Relationship Id="rT" Target="styles.xml"/>)";
    rels += "</Relationships>";
    wb += "</sheets></workbook>";
    parts.emplace_back("[Content_Types].xml", "<Types/>");
    parts.emplace_back("xl/workbook.xml", wb);
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels);
    parts.emplace_back("xl/sharedStrings.xml", shared);
    parts.emplace_back(
        "xl/styles.xml",
        R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="&quot;EGP&quot; #,##0.00"/>)"
        R"(<numFmt numFmtId="165" formatCode="dd mmm yyyy hh:mm"/></numFmts>)"
        R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs></styleSheet>)");
    return make_zip(parts);
}

std::string read_text(const std::vector<std::uint8_t> &file)
{
    auto out = read_workbook(file);
    EXPECT_TRUE(out) << (out ? "" : out.error().text());
    return out ? *out : "";
}

TEST(WorkbookReader, XlsxCellsAndRows)
{
    struct Case
    {
        const char *name;
        std::string sheet_data;
        const char *rows;
    };
    const Case cases[] = {
        {"first used cell C5",
         R"(<row r="5"><c r="C5"><v>1</v></c><c r="D5" t="s"><v>0</v></c></row>)",
         R"([[null,null,1,"shared"]])"},
        {"empty rows dropped",
         R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"/></row><row r="3"><c r="A3"><v>3</v></c></row>)",
         "[[1],[3]]"},
        {"gap inside a row",
         R"(<row r="1"><c r="A1"><v>1</v></c><c r="D1" t="str"><v>d</v></c><c r="E1"/></row>)",
         R"([[1,null,null,"d"]])"},
        {"numbers",
         R"(<row r="1"><c r="A1"><v>3.0</v></c><c r="B1"><v>3.25</v></c><c r="C1"><v>1e20</v></c><c r="D1" s="2"><v>-7</v></c></row>)",
         "[[3,3.25,1E20,-7]]"},
        // One number past a double's range refused the whole file.
        {"numbers past a double's range",
         R"(<row r="1"><c r="A1"><v>1e400</v></c><c r="B1" s="1"><v>-1E999</v></c><c r="C1"><v>1e-400</v></c><c r="D1"><v>2</v></c></row>)",
         "[[null,null,0,2]]"},
        {"dates",
         R"(<row r="1"><c r="A1" s="1"><v>45358</v></c><c r="B1" s="3"><v>45358.604166</v></c><c r="C1" s="1"><v>60</v></c><c r="D1" s="1"><v>1</v></c></row>)",
         R"([["2024-03-07","2024-03-07",60.0,"1900-01-01"]])"},
        {"booleans, errors, inline and formula results",
         R"(<row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="e"><v>#DIV/0!</v></c><c r="C1" t="inlineStr"><is><t>in</t></is></c><c r="D1"><f>A1+1</f><v>2</v></c></row>)",
         R"([[true,"#DIV/0!","in",2]])"},
        {"no references",
         R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c t="s"><v>1</v></c></row>)",
         R"([[1,2],["rich text"]])"},
    };
    const std::string shared
        = R"(<sst><si><t>shared</t></si><si><r><t>rich </t></r><r><t>text</t></r><rPh><t>x</t></rPh></si></sst>)";
    for (const auto &c : cases) {
        const auto text = read_text(xlsx_of({{"S", c.sheet_data}}, shared));
        std::string expected = std::string(R"([{"name":"S","rows":)") + c.rows + "}]";
        // The JSON writer spells large reals its own way; compare by value.
        EXPECT_EQ(boost::json::parse(text), boost::json::parse(expected)) << c.name << ": " << text;
    }
}

TEST(WorkbookReader, SheetsInWorkbookOrderEvenWhenEmpty)
{
    const auto text = read_text(
        xlsx_of({{"Zeta", ""}, {"Alpha", R"(<row r="2"><c r="B2"><v>1</v></c></row>)"}}));
    EXPECT_EQ(text, R"([{"name":"Zeta","rows":[]},{"name":"Alpha","rows":[[null,1]]}])");
    EXPECT_EQ(read_text(xlsx_of({})), "[]");
}

TEST(WorkbookReader, Date1904System)
{
    const auto text = read_text(xlsx_of({{"S", R"(<row r="1"><c r="A1" s="1"><v>0</v></c></row>)"}},
                                        "<sst/>", R"(<workbookPr date1904="1"/>)"));
    EXPECT_EQ(text, R"([{"name":"S","rows":[["1904-01-01"]]}])");
    EXPECT_EQ(serial_date_text(25569, false), "1970-01-01");
    EXPECT_EQ(serial_date_text(-1, false), std::nullopt);
}

TEST(WorkbookReader, OdsFixture)
{
    const std::string content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">
 <office:body><office:spreadsheet>
  <table:table table:name="Staff">
   <table:table-column table:number-columns-repeated="4"/>
   <table:table-header-rows><table:table-row>
     <table:table-cell office:value-type="string"><text:p>Name</text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p>Two<text:s text:c="2"/>spaces</text:p><text:p>line</text:p></table:table-cell>
   </table:table-row></table:table-header-rows>
   <table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="3"/></table:table-row>
   <table:table-row>
     <table:table-cell table:number-columns-repeated="2" office:value-type="float" office:value="2.5"/>
     <table:table-cell office:value-type="percentage" office:value="0.25"/>
     <table:table-cell office:value-type="date" office:date-value="2024-03-07T14:30:00"/>
     <table:table-cell office:value-type="time" office:time-value="PT14H30M00S"/>
     <table:table-cell office:value-type="boolean" office:boolean-value="false"/>
     <table:table-cell office:value-type="float" office:value="4"/>
     <table:covered-table-cell office:value-type="float" office:value="9"/>
   </table:table-row>
   <table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
  </table:table>
  <table:table table:name="Empty"/>
 </office:spreadsheet></office:body>
</office:document-content>)";
    const auto file = make_zip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
    EXPECT_EQ(read_text(file),
              R"([{"name":"Staff","rows":[["Name","Two  spaces\nline"],)"
              R"([2.5,2.5,0.25,"2024-03-07","PT14H30M00S",false,4]]},{"name":"Empty","rows":[]}])");
}

TEST(WorkbookReader, RefusesWhatItCannotRead)
{
    const auto good = xlsx_of({{"S", R"(<row r="1"><c r="A1"><v>1</v></c></row>)"}});
    std::vector<std::uint8_t> truncated(good.begin(),
                                        good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> flipped = good;
    for (std::size_t i = 40; i < 80 && i < flipped.size(); ++i)
        flipped[i] ^= 0x5A;
    const std::string entity_bomb
        = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;">]>)"
          R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&lol2;</t></is></c></row></sheetData></worksheet>)";
    auto with_entity = xlsx_of({{"S", ""}});
    {
        // Replace the sheet part with one that declares entities.
        with_entity = make_zip(
            {{"[Content_Types].xml", "<Types/>"},
             {"xl/workbook.xml",
              R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
             {"xl/_rels/workbook.xml.rels",
              R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
             {"xl/worksheets/sheet1.xml", entity_bomb}});
    }
    struct Case
    {
        const char *name;
        std::vector<std::uint8_t> bytes;
        const char *message;
    };
    const Case cases[] = {
        {"empty", {}, "Cannot detect file format"},
        {"csv", bytes_of("a,b\n1,2\n"), "Cannot detect file format"},
        {"png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "Cannot detect file format"},
        {"ole container that is no workbook",
         {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0},
         "Excel 97-2003"},
        {"zip of other parts", make_zip({{"readme.txt", "hi"}}), "Cannot detect file format"},
        {"xlsb with a truncated record", make_zip({{"xl/workbook.bin", "\x9c"}}),
         "truncated record"},
        {"truncated", truncated, "damaged"},
        {"flipped bytes", flipped, "damaged"},
        {"missing sheet part",
         make_zip(
             {{"xl/workbook.xml",
               R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"}}),
         "has no part"},
        {"malformed xml", make_zip({{"content.xml", "<office:document-content><unclosed>"}}),
         "malformed XML in content.xml"},
        {"bad shared string", xlsx_of({{"S", R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)"}}),
         "shared string"},
        {"cell beyond XFD", xlsx_of({{"S", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"}}),
         "cell reference"},
    };
    for (const auto &c : cases) {
        auto out = read_workbook(c.bytes);
        ASSERT_FALSE(out) << c.name;
        EXPECT_TRUE(out.error().is_invalid_input()) << c.name;
        EXPECT_NE(out.error().message().find(c.message), std::string::npos)
            << c.name << " gave " << out.error().message();
    }
    // A document type declaration could declare entities that expand: refused outright.
    auto entity = read_workbook(with_entity);
    ASSERT_FALSE(entity);
    EXPECT_TRUE(entity.error().is_invalid_input());
    EXPECT_NE(entity.error().message().find("document type"), std::string::npos)
        << entity.error().message();
}

TEST(WorkbookReader, ZipPartsAreCappedByWhatTheyUnpackTo)
{
    const std::string big(std::size_t{3} << 20, ' ');
    const auto file = make_zip({{"content.xml", big}, {"other.xml", big}});
    EXPECT_LT(file.size(), std::size_t{1} << 20) << "a bomb in miniature";
    auto small = ZipArchive::open(file, ZipLimits{std::size_t{1} << 20, std::size_t{8} << 20});
    ASSERT_TRUE(small);
    auto part = small->read("content.xml");
    ASSERT_FALSE(part);
    EXPECT_NE(part.error().message().find("size limit"), std::string::npos);

    auto total = ZipArchive::open(file, ZipLimits{std::size_t{4} << 20, std::size_t{5} << 20});
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->read("content.xml"));
    EXPECT_FALSE(total->read("other.xml")) << "the total over the archive is capped too";
}

} // namespace
} // namespace velto::bridge
