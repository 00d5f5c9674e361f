// libFuzzer target of the XLSX reader: the input is the package's parts, cut at the separator.
#include "fuzz_sheets_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velto::bridge;
    fuzz::read_package(
        data, size,
        {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml", "xl/styles.xml",
         "xl/worksheets/sheet1.xml"},
        [](ZipArchive &zip, WorkbookAnswer &answer) { return read_xlsx(zip, answer).has_value(); });
    return 0;
}
