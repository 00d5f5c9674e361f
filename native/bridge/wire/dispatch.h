// Function table and the two dispatchers: decode, run on the caller's thread, a runtime task
// or a pool job, and answer with one result envelope.
#pragma once

#include "bridge/wire/codec.h"

#include "base/async_runtime.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace velto::bridge {

enum class Mode { sync, task, job };

// A decoded sync or job call: writes its whole result envelope (tag and value). Runs once.
using Prepared = std::function<void(WireWriter &)>;
// A decoded task call: a coroutine on the call runtime that writes its whole result envelope
// into the writer, which outlives it. Runs once. Build it from a named coroutine taking its
// arguments by value, never from a capturing coroutine lambda.
using PreparedTask = std::function<base::Task<void>(WireWriter &)>;

// The argument decoder of a function: one of the two kinds, by its mode.
struct Decoder
{
    using Sync = Prepared (*)(WireReader &);
    using Async = PreparedTask (*)(WireReader &);
    constexpr Decoder(Sync d)
        : sync(d)
    {}
    constexpr Decoder(Async d)
        : task(d)
    {}
    Sync sync = nullptr;
    Async task = nullptr;
};

struct FunctionSpec
{
    int32_t id;
    std::string_view name;
    Mode mode;
    Decoder decode;
};

std::span<const FunctionSpec> function_table();
const FunctionSpec *find_function(int32_t id);

// Both take over the request buffer and free it; neither lets an exception out.
std::vector<uint8_t> dispatch_sync(int32_t id, uint8_t *buf, int32_t buf_len,
                                   int32_t data_len) noexcept;
void dispatch_async(int32_t id, int64_t reply_port, uint8_t *buf, int32_t buf_len,
                    int32_t data_len) noexcept;

// Same paths with a caller-given table entry (used by tests for bodies that panic).
std::vector<uint8_t> dispatch_sync_with(const FunctionSpec &spec, uint8_t *buf, int32_t buf_len,
                                        int32_t data_len) noexcept;
void dispatch_async_with(const FunctionSpec &spec, int64_t reply_port, uint8_t *buf,
                         int32_t buf_len, int32_t data_len) noexcept;

class Executor;
// The asynchronous path on a given executor (tests give one with fewer threads).
void dispatch_async_on(Executor &executor, const FunctionSpec &spec, int64_t reply_port,
                       uint8_t *buf, int32_t buf_len, int32_t data_len) noexcept;

// Envelope helpers for the call bodies.
inline void begin_success(WireWriter &w)
{
    w.u8(static_cast<uint8_t>(ResultTag::success));
}
inline void begin_error(WireWriter &w)
{
    w.u8(static_cast<uint8_t>(ResultTag::error));
}

} // namespace velto::bridge
