// libFuzzer target of the XLS reader (FreeXL over an in-memory file): the input is the file.
#include "fuzz_sheets_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velto::bridge;
    ReadBudget budget(fuzz::fuzz_limits());
    WorkbookAnswer answer(budget);
    if (read_xls(std::span<const std::uint8_t>(data, size), answer))
        (void)std::move(answer).take();
    return 0;
}
