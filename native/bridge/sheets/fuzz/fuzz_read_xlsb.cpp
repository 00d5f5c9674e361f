// libFuzzer target of the XLSB reader: the input is the package's parts, cut at the separator.
#include "fuzz_sheets_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velto::bridge;
    fuzz::read_package(
        data, size,
        {"xl/workbook.bin", "xl/_rels/workbook.bin.rels", "xl/sharedStrings.bin", "xl/styles.bin",
         "xl/worksheets/sheet1.bin"},
        [](ZipArchive &zip, WorkbookAnswer &answer) { return read_xlsb(zip, answer).has_value(); });
    return 0;
}
