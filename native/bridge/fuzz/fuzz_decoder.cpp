// libFuzzer target for the bridge's request decoding: the first byte picks a function of the
// table, the rest is its request buffer. Every function's arguments are decoded and the end
// check made; the pure rule calls are also run. Any crash, leak or sanitizer report is a fault.
#include "bridge/wire/dispatch.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

using namespace velto::bridge;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const auto table = function_table();
    const FunctionSpec &spec = table[data[0] % table.size()];
    const uint8_t *args = data + 1;
    const std::size_t len = size - 1;
    try {
        WireReader reader(args, len);
        Prepared prepared = spec.decode(reader);
        reader.expect_end();
        const bool pure_rule = spec.id == 32 || (spec.id >= 33 && spec.id <= 77);
        if (pure_rule) {
            WireWriter w;
            prepared(w);
        }
    } catch (const std::exception &) {
        // A refused request: the dispatcher answers it with a panic envelope.
    }
    return 0;
}
