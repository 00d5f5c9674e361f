// libFuzzer target for the bridge's request decoding: the first byte picks a function of the
// table, the rest is its request buffer. Every function's arguments are decoded and the end
// check made; the pure rule calls are also run. Any crash, leak or sanitizer report is a fault.
#include "bridge/wire/dispatch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <sstream>
#include <string>

using namespace velto::bridge;

namespace {

// Ids whose bodies are not run (decoding still is), from VELTO_FUZZ_SKIP_RUN="54,60": lets a run
// look past a finding that is already reported.
const std::set<int32_t> &skipped_runs()
{
    static const std::set<int32_t> ids = [] {
        std::set<int32_t> out;
        if (const char *env = std::getenv("VELTO_FUZZ_SKIP_RUN")) {
            std::stringstream in(env);
            std::string item;
            while (std::getline(in, item, ','))
                if (!item.empty())
                    out.insert(std::stoi(item));
        }
        return out;
    }();
    return ids;
}

}  // namespace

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
        const bool pure_rule =
            (spec.id == 32 || (spec.id >= 33 && spec.id <= 77)) && !skipped_runs().count(spec.id);
        if (pure_rule) {
            WireWriter w;
            prepared(w);
        }
    } catch (const std::exception &) {
        // A refused request: the dispatcher answers it with a panic envelope.
    }
    return 0;
}
