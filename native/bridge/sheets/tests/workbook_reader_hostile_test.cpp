// Hostile spreadsheet files: each small file below once crashed the process or claimed
// gigabytes. Each must now be refused as invalid input, quickly and in bounded memory.
#include <sys/resource.h>

#include <thread>

#include <gtest/gtest.h>

#include "bridge/sheets/workbook_reader.h"
#include "test_support.h"

namespace velto::bridge {
namespace {

using testing::make_zip;
using testing::make_zip_repeated;
using testing::RepeatedPart;

std::string repeat(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// The r:id must match an Id in kRels, which leads on to the sheet part.
const char *kWorkbook
    = R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)";
// Targets are relative to "xl/", so the first one is "xl/worksheets/sheet1.xml", the name
// xlsx_parts sets.
const char *kRels = R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)"
                    R"(<Relationship Id="rId2" Target="sharedStrings.xml"/></Relationships>)";

// Callers may leave the names empty, since both are set here. The fixed parts have a count of 0
// and consist of their head alone; a case that needs no shared strings gets an empty table.
std::vector<RepeatedPart>
xlsx_parts(RepeatedPart sheet, RepeatedPart shared = {"xl/sharedStrings.xml", "<sst/>", "", 0, ""})
{
    sheet.name = "xl/worksheets/sheet1.xml";
    shared.name = "xl/sharedStrings.xml";
    return {{"[Content_Types].xml", "<Types/>", "", 0, ""},
            {"xl/workbook.xml", kWorkbook, "", 0, ""},
            {"xl/_rels/workbook.xml.rels", kRels, "", 0, ""},
            shared,
            sheet};
}

// Opens one table named "S" and closes it after `tail`, so head, repeated pieces and tail must
// balance among themselves.
std::vector<std::uint8_t> ods_of(const std::string &head, const std::string &piece,
                                 std::uint64_t count, const std::string &tail)
{
    return make_zip_repeated(
        {{"content.xml",
          R"(<office:document-content xmlns:office="o" xmlns:table="t" xmlns:text="x"><office:body><office:spreadsheet><table:table table:name="S">)"
              + head,
          piece, count,
          tail + "</table:table></office:spreadsheet></office:body></office:document-content>"}});
}

// Linux reports ru_maxrss in KiB, hence the division. It is the high-water mark of the whole
// process and never falls, so it also covers building the files and any test run earlier in the
// process.
long peak_rss_mib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

struct Hostile
{
    const char *name;
    std::vector<std::uint8_t> bytes;
    // Text the error message must contain, which ties the refusal to the limit the file is meant
    // to reach.
    const char *message;
};

// Small archives that grow in different ways. The empty elements are 4 bytes each, so 250 MiB
// holds 65,536,000 of them; 800 cells sharing a 1 MiB string ask for 800 MiB of answer; the
// repeated ODS cell stands for 1,048,576 x 16,384 = 17,179,869,184 cells. ParallelReadsStayBounded
// picks entries 4 to 6 by position, so keep the order or change its indexes too.
std::vector<Hostile> hostile_files()
{
    // XFD is column 16,384, so each of these 35-byte rows needs 16,383 cells of padding before its
    // value; 4,000 rows make about 65.5 million cells.
    const std::string cell_xfd = R"(<row><c r="XFD1"><v>1</v></c></row>)";
    return {
        {"50,000 nested rich-text runs in a shared string",
         make_zip_repeated(xlsx_parts(
             {"", "<worksheet><sheetData/></worksheet>", "", 0, ""},
             {"", "<sst><si>", "<r>", 50000, "<t>x</t>" + repeat("</r>", 50000) + "</si></sst>"})),
         "nests deeper"},
        {"100,000 nested spans in an ODS cell",
         ods_of(R"(<table:table-row><table:table-cell office:value-type="string"><text:p>)",
                "<text:span>", 100000,
                repeat("</text:span>", 100000) + "</text:p></table:table-cell></table:table-row>"),
         "nests deeper"},
        {"20,000 nested row groups in an ODS",
         ods_of("", "<table:table-row-group>", 20000, repeat("</table:table-row-group>", 20000)),
         "nests deeper"},
        {"a sheet of 250 MiB of empty elements",
         make_zip_repeated(
             xlsx_parts({"", "<worksheet><sheetData>", "<c/>", (std::uint64_t{250} << 20) / 4,
                         "</sheetData></worksheet>"})),
         "XML elements"},
        {"one cell in column XFD on each of 4,000 rows",
         make_zip_repeated(xlsx_parts(
             {"", "<worksheet><sheetData>", cell_xfd, 4000, "</sheetData></worksheet>"})),
         "MiB of answer"},
        {"a 1 MiB shared string used by 800 cells",
         make_zip_repeated(
             xlsx_parts({"", "<worksheet><sheetData><row>", R"(<c t="s"><v>0</v></c>)", 800,
                         "</row></sheetData></worksheet>"},
                        {"", "<sst><si><t>", "x", std::uint64_t{1} << 20, "</t></si></sst>"})),
         "MiB of answer"},
        {"an ODS of repeated columns and rows",
         ods_of(
             R"(<table:table-row table:number-rows-repeated="1048576"><table:table-cell table:number-columns-repeated="16384" office:value-type="float" office:value="1"/></table:table-row>)",
             "", 0, ""),
         "too large to import"},
        {"an attribute that never ends",
         make_zip_repeated(
             xlsx_parts({"", R"(<worksheet a=")", "a", std::uint64_t{40} << 20, R"("/>)"})),
         "too long"},
    };
}

// AddressSanitizer's shadow memory and quarantine about double what stays resident; a runaway
// read reaches gigabytes either way.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kPeakMib = 1400;
#else
constexpr long kPeakMib = 700;
#endif

// Reads the files one after another and checks memory once at the end, which is enough because the
// peak only grows.
TEST(WorkbookReaderHostile, EachIsRefusedInBoundedMemory)
{
    for (const auto &file : hostile_files()) {
        SCOPED_TRACE(file.name);
        // Confirms that the load comes from what the file expands to, not from its own size.
        EXPECT_LT(file.bytes.size(), std::size_t{1} << 20) << "a small file";
        auto out = read_workbook(file.bytes);
        // Stops the test here on an accepted file, since the lines below need an error to look at.
        ASSERT_FALSE(out);
        EXPECT_TRUE(out.error().is_invalid_input());
        // Any invalid input would pass the check above; the message shows that the intended limit
        // refused it.
        EXPECT_NE(out.error().message().find(file.message), std::string::npos)
            << out.error().message();
    }
    // Before, single files of these kinds reached 2 to 5 GB.
    EXPECT_LT(peak_rss_mib(), kPeakMib);
}

TEST(WorkbookReaderHostile, ParallelReadsStayBounded)
{
    // Built once before the threads start and only read by them, so it needs no lock.
    const auto files = hostile_files();
    std::vector<std::thread> threads;
    // The threads just count refusals, atomically; the assertions wait until they have all been
    // joined.
    std::atomic<int> refused{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // i % 3 runs 0, 1, 2, 0, 1, 2, 0, 1, so entries 4 and 5 are read three times each and
            // entry 6 twice.
            auto out = read_workbook(files[static_cast<std::size_t>(4 + i % 3)].bytes);
            if (!out && out.error().is_invalid_input())
                ++refused;
        });
    // Joining first makes the count final and keeps `files` and `refused` alive while threads use
    // them.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(refused.load(), 8);
    // Eight reads at once are held to the same ceiling as the reads made one at a time.
    EXPECT_LT(peak_rss_mib(), kPeakMib);
}

TEST(WorkbookReaderHostile, AnswerLimitCountsPaddingAndRepeats)
{
    // A 100-byte answer limit: what fits passes, one cell more does not.
    ReadLimits limits;
    // Small enough to work out by hand; the other limits keep their defaults.
    limits.answer_bytes = 100;
    const auto sheet = [](const std::string &cells) {
        return make_zip({{"[Content_Types].xml", "<Types/>"},
                         {"xl/workbook.xml", kWorkbook},
                         {"xl/_rels/workbook.xml.rels", kRels},
                         {"xl/sharedStrings.xml", "<sst/>"},
                         {"xl/worksheets/sheet1.xml",
                          "<worksheet><sheetData>" + cells + "</sheetData></worksheet>"}});
    };
    // [{"name":"S","rows":[[1,2,...]]}] is 28 bytes around the cells.
    EXPECT_TRUE(read_workbook(sheet("<row>" + repeat("<c><v>1</v></c>", 20) + "</row>"), limits));
    // Z is the 26th column. The 25 nulls before it take 125 bytes with their commas, past the
    // limit before the value is written.
    auto padded = read_workbook(sheet(R"(<row><c r="Z1"><v>1</v></c></row>)"), limits);
    ASSERT_FALSE(padded) << "25 nulls of padding before one cell";
    // The message gives the limit in whole MiB, so 100 bytes show as 0.
    EXPECT_NE(padded.error().message().find("0 MiB of answer"), std::string::npos)
        << padded.error().message();

    // One stored cell stands for rows x columns cells in the answer.
    const auto ods = [](const char *rows, const char *columns) {
        return ods_of(std::string(R"(<table:table-row table:number-rows-repeated=")") + rows
                          + R"("><table:table-cell table:number-columns-repeated=")" + columns
                          + R"(" office:value-type="float" office:value="7"/></table:table-row>)",
                      "", 0, "");
    };
    // Three rows of four sevens make 53 bytes of JSON, so the answer fits and its exact text can
    // be compared.
    auto small = read_workbook(ods("3", "4"), limits);
    ASSERT_TRUE(small) << small.error().text();
    EXPECT_EQ(*small, R"([{"name":"S","rows":[[7,7,7,7],[7,7,7,7],[7,7,7,7]]}])");
    EXPECT_FALSE(read_workbook(ods("10", "10"), limits)) << "200 bytes of repeats";

    // Repeated cells count one by one: 3 x 4 = 12 is refused at a limit of 11 and accepted at 12,
    // so the limit itself is still allowed.
    ReadLimits few_cells;
    few_cells.cells = 11;
    EXPECT_FALSE(read_workbook(ods("3", "4"), few_cells));
    few_cells.cells = 12;
    EXPECT_TRUE(read_workbook(ods("3", "4"), few_cells));
}

} // namespace
} // namespace velto::bridge
