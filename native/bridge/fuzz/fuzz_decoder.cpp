// libFuzzer target for the bridge's calls: the first byte picks a function of the table, the
// rest is its request buffer. Every function's arguments are decoded, the end check made and
// the call run: the handle functions on a core and an offline cache made once (their handle id
// is put in front of the fuzzed arguments), the tasks on a one-thread runtime. The core's
// service address refuses connections, so the relays fail fast. Any crash, leak or sanitizer
// report is a fault.
#include "bridge/wire/calls.h"
#include "bridge/wire/runtime.h"
#include "core/ledger/store_open.h"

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

bool post_nowhere(void *, int64_t, const uint8_t *, int32_t)
{
    return true;
}

struct Fixture
{
    Fixture()
        : runtime(1)
    {
        store_post_function(post_nowhere, nullptr);
        auto store = velto::core::ledger::open_store("");
        auto opened = std::make_shared<velto::core::Core>(
            *store, velto::core::CoreConfig{"http://127.0.0.1:9", "prod", "", "en", "0.7.0"});
        core = core_handles().add(std::make_shared<BridgeObject>(opened));
        cache = cache_handles().add(*velto::core::OfflineCache::in_memory(30000));
    }
    velto::base::Runtime runtime;
    uint64_t core = 0;
    uint64_t cache = 0;
};

Fixture &fixture()
{
    static Fixture *made = new Fixture();
    return *made;
}

bool on_core_handle(int32_t id)
{
    return (id >= 1 && id <= 24 && id != 16);
}

bool on_cache_handle(int32_t id)
{
    return id == 25 || id == 26 || (id >= 28 && id <= 31);
}

// A call that made a handle gives it back, so the registries do not grow run after run.
void release_made_handle(int32_t id, const std::vector<uint8_t> &envelope)
{
    if ((id != 16 && id != 17 && id != 27) || envelope.size() < 9 || envelope[0] != 0)
        return;
    WireReader r(envelope.data() + 1, envelope.size() - 1);
    const uint64_t made = r.u64();
    if (id == 16)
        core_handles().release(made);
    else
        cache_handles().release(made);
}

velto::base::Task<void> run_task(PreparedTask prepared, WireWriter &w)
{
    auto body = prepared(w);
    co_await std::move(body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    Fixture &f = fixture();
    const auto table = function_table();
    const FunctionSpec &spec = table[data[0] % table.size()];
    WireWriter args;
    if (on_core_handle(spec.id)) {
        args.u64(f.core);
        core_handles().retain(f.core);
    } else if (on_cache_handle(spec.id)) {
        args.u64(f.cache);
        cache_handles().retain(f.cache);
    }
    std::vector<uint8_t> bytes = args.take();
    bytes.insert(bytes.end(), data + 1, data + size);
    const bool run = !skipped_runs().count(spec.id);
    try {
        WireReader reader(bytes.data(), bytes.size());
        if (spec.decode.task) {
            PreparedTask prepared = spec.decode.task(reader);
            reader.expect_end();
            if (run) {
                WireWriter w;
                f.runtime.block_on(run_task(std::move(prepared), w));
            }
            return 0;
        }
        Prepared prepared = spec.decode.sync(reader);
        reader.expect_end();
        if (spec.id == 16) {
            // `new` opens a store at the given path: only the private in-memory one here.
            WireReader config(bytes.data(), bytes.size());
            if (!read_config(config).db_path.empty())
                return 0;
        }
        if (run) {
            WireWriter w;
            prepared(w);
            release_made_handle(spec.id, w.buffer());
        }
    } catch (const std::exception &) {
        // A refused request: the dispatcher answers it with a panic envelope.
    }
    return 0;
}
