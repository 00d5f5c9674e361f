// libFuzzer target of the ODS reader: the input is content.xml.
#include "fuzz_sheets_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velto::bridge;
    fuzz::read_package(data, size, {"content.xml"}, [](ZipArchive &zip, WorkbookAnswer &answer) {
        return read_ods(zip, answer).has_value();
    });
    return 0;
}
