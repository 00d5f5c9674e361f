// libFuzzer target of the XLS reader: the input is the file. FreeXL runs in a child process
// (whose faults become refusals), so the record scan of our own is also run here, in process.
#include "fuzz_sheets_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velto::bridge;
    (void)xls_boolean_and_error_cells(std::span<const std::uint8_t>(data, size));
    ReadBudget budget(fuzz::fuzz_limits());
    WorkbookAnswer answer(budget);
    if (read_xls(std::span<const std::uint8_t>(data, size), answer))
        (void)std::move(answer).take();
    return 0;
}
