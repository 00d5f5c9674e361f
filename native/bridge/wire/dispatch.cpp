/*
 * Takes a call by function id, decodes its request, runs it and delivers an envelope. Synchronous
 * calls return the envelope directly, while jobs and tasks post it to a reply port from the
 * executor. Decoding happens on the calling thread and finishes before any work is queued, so
 * later steps never touch the request buffer. Exceptions are turned into panic envelopes, because
 * the entry points are noexcept and must not let one escape.
 */
#include "bridge/wire/dispatch.h"

#include "bridge/wire/runtime.h"

#include <exception>
#include <memory>
#include <string>

namespace velto::bridge {

namespace {

// An exception not derived from std::exception has no readable text; the empty string makes
// panic_envelope() use its placeholder.
std::string panic_text_of(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return ex.what();
    } catch (...) {
        return std::string();
    }
}

// Takes over the request buffer: decodes it and frees it whatever happens.
template<class P, class Decode>
P decode_request(Decode decode, uint8_t *buf, int32_t buf_len, int32_t data_len)
{
    // Declared ahead of the checks, so the buffer is released on the throwing paths as well. It is
    // also gone once this function returns, so a prepared call must own its arguments and not
    // point into the buffer.
    struct Owned
    {
        uint8_t *p;
        ~Owned() { buffer_free(p); }
    } owned{buf};
    // The lengths are compared while still signed; after the cast below, -1 would turn into a huge
    // size. A null buffer is accepted only with zero data bytes.
    if (buf_len < 0 || data_len < 0 || data_len > buf_len)
        throw MalformedRequest("bad request lengths: buffer " + std::to_string(buf_len) + ", data "
                               + std::to_string(data_len));
    if (!buf && data_len > 0)
        throw MalformedRequest("missing request buffer");
    if (!decode)
        throw MalformedRequest("the function has no decoder of this mode");
    WireReader reader(buf, static_cast<std::size_t>(data_len));
    P prepared = decode(reader);
    // Leftover bytes mean the two sides disagree about the arguments, so the call is refused
    // before its body runs.
    reader.expect_end();
    return prepared;
}

std::vector<uint8_t> run_prepared(const Prepared &prepared)
{
    WireWriter w;
    prepared(w);
    return w.take();
}

std::vector<uint8_t> run_guarded(const Prepared &prepared) noexcept
{
    try {
        return run_prepared(prepared);
    } catch (...) {
        try {
            return panic_envelope(panic_text_of(std::current_exception()));
        } catch (...) {
            // The panic tag and a 32-bit length of zero: an envelope with an empty text, built
            // without formatting a message.
            return {static_cast<uint8_t>(ResultTag::panic), 0, 0, 0, 0};
        }
    }
}

void post_envelope(int64_t port, const std::vector<uint8_t> &envelope) noexcept
{
    post_message(port, envelope);
}

// Must be called from inside a catch block, because it reads the exception currently being
// handled.
std::vector<uint8_t> panic_of_current() noexcept
{
    try {
        return panic_envelope(panic_text_of(std::current_exception()));
    } catch (...) {
        return {static_cast<uint8_t>(ResultTag::panic), 0, 0, 0, 0};
    }
}

// A task call: runs the body, posts its envelope (a panic envelope when it throws), and drops
// the call's holders before the app can see the answer.
base::Task<void> run_task(PreparedTask prepared, int64_t reply_port)
{
    std::vector<uint8_t> envelope;
    try {
        WireWriter w;
        // Declared after the writer, so the coroutine that refers to w is destroyed before it.
        auto body = prepared(w);
        co_await std::move(body);
        envelope = w.take();
    } catch (...) {
        envelope = panic_of_current();
    }
    // The body and its slot guard ended with the try block; clearing the closure releases the
    // handle references it still holds.
    prepared = nullptr;
    post_envelope(reply_port, envelope);
}

std::vector<uint8_t> unknown_function(int32_t id, std::string_view what)
{
    return panic_envelope("function id " + std::to_string(id) + " is not " + std::string(what));
}

} // namespace

std::vector<uint8_t> dispatch_sync_with(const FunctionSpec &spec, uint8_t *buf, int32_t buf_len,
                                        int32_t data_len) noexcept
{
    try {
        Executor::get();
        Prepared prepared = decode_request<Prepared>(spec.decode.sync, buf, buf_len, data_len);
        return run_guarded(prepared);
    } catch (...) {
        try {
            return panic_envelope(panic_text_of(std::current_exception()));
        } catch (...) {
            return {static_cast<uint8_t>(ResultTag::panic), 0, 0, 0, 0};
        }
    }
}

void dispatch_async_with(const FunctionSpec &spec, int64_t reply_port, uint8_t *buf,
                         int32_t buf_len, int32_t data_len) noexcept
{
    Executor *executor = nullptr;
    try {
        executor = &Executor::get();
    } catch (...) {
        // decode_request() is never reached on this path, so the buffer has to be freed here.
        buffer_free(buf);
        post_envelope(reply_port, panic_of_current());
        return;
    }
    dispatch_async_on(*executor, spec, reply_port, buf, buf_len, data_len);
}

void dispatch_async_on(Executor &executor, const FunctionSpec &spec, int64_t reply_port,
                       uint8_t *buf, int32_t buf_len, int32_t data_len) noexcept
{
    try {
        // Jobs share the plain closure form with synchronous calls and therefore use the sync
        // decoder; they differ in running on the executor's queue.
        if (spec.mode == Mode::job) {
            // Held through a shared_ptr so that the job can drop the call explicitly before it
            // posts.
            auto prepared = std::make_shared<Prepared>(
                decode_request<Prepared>(spec.decode.sync, buf, buf_len, data_len));
            auto body = [prepared, reply_port]() mutable noexcept {
                std::vector<uint8_t> envelope = run_guarded(*prepared);
                // Drop the call's holders before the app can see the answer.
                prepared.reset();
                post_envelope(reply_port, envelope);
            };
            try {
                executor.queue_job(std::move(body));
            } catch (const std::exception &e) {
                // Rethrown with context and caught by the outer handler, which posts it as a
                // panic, so a job that was never queued still gets an answer.
                throw std::runtime_error(std::string("could not send the job into the queue: ")
                                         + e.what());
            }
        } else {
            PreparedTask prepared
                = decode_request<PreparedTask>(spec.decode.task, buf, buf_len, data_len);
            executor.spawn_task(run_task(std::move(prepared), reply_port));
        }
    } catch (...) {
        try {
            post_envelope(reply_port, panic_envelope(panic_text_of(std::current_exception())));
        } catch (...) {
        }
    }
}

std::vector<uint8_t> dispatch_sync(int32_t id, uint8_t *buf, int32_t buf_len,
                                   int32_t data_len) noexcept
{
    const FunctionSpec *spec = find_function(id);
    // A function of another mode is refused like an unknown id, since its result could not be
    // returned directly. The buffer belongs to the callee from the start, so the refusal frees it.
    if (!spec || spec->mode != Mode::sync) {
        buffer_free(buf);
        try {
            return unknown_function(id, "a synchronous function");
        } catch (...) {
            return {static_cast<uint8_t>(ResultTag::panic), 0, 0, 0, 0};
        }
    }
    return dispatch_sync_with(*spec, buf, buf_len, data_len);
}

void dispatch_async(int32_t id, int64_t reply_port, uint8_t *buf, int32_t buf_len,
                    int32_t data_len) noexcept
{
    const FunctionSpec *spec = find_function(id);
    // The reverse check: synchronous functions are refused here, and the refusal is posted to the
    // reply port, the only way back to the caller.
    if (!spec || spec->mode == Mode::sync) {
        buffer_free(buf);
        try {
            post_envelope(reply_port, unknown_function(id, "an asynchronous function"));
        } catch (...) {
        }
        return;
    }
    dispatch_async_with(*spec, reply_port, buf, buf_len, data_len);
}

} // namespace velto::bridge
