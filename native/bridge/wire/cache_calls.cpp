// Calls of the offline answer cache.
#include "bridge/wire/calls.h"

#include <shared_mutex>
#include <span>

#include "bridge/sheets/workbook_reader.h"
#include "bridge/sheets/workbook_writer.h"

namespace velto::bridge {

namespace {

// The order of the reads is the wire format: user id, then optional org, then optional branch.
// Each read advances the reader, so swapping two lines would put values in the wrong fields.
core::CacheScope read_cache_scope(WireReader &r)
{
    core::CacheScope s;
    s.user_id = r.text();
    s.org_id = r.optional_text();
    s.branch_id = r.optional_text();
    return s;
}

// Keeps the order and any repeated names of the incoming list; an empty list gives an empty
// vector.
std::vector<core::TextPair> read_text_pairs(WireReader &r)
{
    std::vector<core::TextPair> out;
    for (auto &p : r.list(read_pair))
        out.emplace_back(std::move(p.name), std::move(p.value));
    return out;
}

core::CacheRequest read_cache_request(WireReader &r)
{
    core::CacheRequest q;
    q.method = r.text();
    q.path = r.text();
    // Query and headers have the same shape on the wire, so no type error would reveal these two
    // reads being swapped.
    q.query = read_text_pairs(r);
    q.headers = read_text_pairs(r);
    return q;
}

// Splits a call in two: arguments are decoded beforehand, and the returned closure does the cache
// work. The closure shares ownership of the borrow, so the borrow lasts as long as the closure.
// The guard is held until body returns, which covers writing the reply as well.
template<class F> Prepared on_cache(std::shared_ptr<Borrowed<core::OfflineCache>> handle, F body)
{
    return [handle, body = std::move(body)](WireWriter &w) {
        auto guard = handle->slot().hold();
        body(handle->object(), w);
    };
}

std::shared_ptr<Borrowed<core::OfflineCache>> borrow_cache(WireReader &r)
{
    return std::make_shared<Borrowed<core::OfflineCache>>(cache_handles(), r.u64());
}

// Input at fault is Validation on the call's argument; anything else is Internal.
VeltoError sheets_error(const base::Error &e, const char *field)
{
    if (e.is_invalid_input())
        return {VeltoError::Kind::validation, field, e.message(), 0, {}};
    // The second member holds the argument name for a validation error but the error text here, so
    // the third stays empty.
    return {VeltoError::Kind::internal, e.text(), {}, 0, {}};
}

void write_cache_failure(WireWriter &w, const core::CoreError &e)
{
    begin_error(w);
    write_velto_error(w, velto_error_of(e));
}

} // namespace

Prepared decode_claim(WireReader &r)
{
    auto handle = borrow_cache(r);
    // Read in its own statement after the handle, because C++ does not fix the order in which
    // function arguments are evaluated.
    std::string user = r.text();
    return on_cache(handle, [user](core::OfflineCache &c, WireWriter &w) {
        if (auto res = c.claim(user); !res)
            return write_cache_failure(w, res.error());
        begin_success(w);
    });
}

Prepared decode_forget_recent(WireReader &r)
{
    return on_cache(borrow_cache(r), [](core::OfflineCache &c, WireWriter &w) {
        c.forget_recent();
        begin_success(w);
    });
}

Prepared decode_in_memory(WireReader &r)
{
    const int64_t window = r.i64();
    return [window](WireWriter &w) {
        auto cache = core::OfflineCache::in_memory(window);
        if (!cache)
            return write_cache_failure(w, cache.error());
        // Reached only when creation succeeded, so a failed call registers no handle.
        const uint64_t id = cache_handles().add(std::move(*cache));
        begin_success(w);
        // The size hint is the size of the object itself; memory it allocates elsewhere is not
        // counted.
        write_handle(w, id, static_cast<int32_t>(sizeof(core::OfflineCache)));
    };
}

Prepared decode_recent(WireReader &r)
{
    auto handle = borrow_cache(r);
    auto scope = read_cache_scope(r);
    auto request = read_cache_request(r);
    const int64_t now = r.i64();
    auto zone = r.optional_text();
    return on_cache(handle, [scope, request, now, zone](core::OfflineCache &c, WireWriter &w) {
        auto body = c.recent(scope, request, now, zone);
        begin_success(w);
        // A miss is a successful reply holding none, not an error.
        if (!body)
            return w.none();
        w.some();
        w.bytes(*body);
    });
}

Prepared decode_save(WireReader &r)
{
    auto handle = borrow_cache(r);
    auto scope = read_cache_scope(r);
    auto request = read_cache_request(r);
    // A second header list, separate from the one already read into request.
    auto headers = read_text_pairs(r);
    // Runs once: the decoded body is handed over to the cache, not copied.
    auto body = std::make_shared<std::vector<uint8_t>>(r.bytes());
    const int64_t now = r.i64();
    return on_cache(handle,
                    [scope, request, headers, body, now](core::OfflineCache &c, WireWriter &w) {
                        // Moving through the shared pointer works although the lambda is not
                        // mutable; a vector captured by value would be const here, and std::move
                        // would fall back to a copy.
                        if (auto res = c.save(scope, request, headers, std::move(*body), now); !res)
                            return write_cache_failure(w, res.error());
                        begin_success(w);
                    });
}

Prepared decode_saved(WireReader &r)
{
    auto handle = borrow_cache(r);
    auto scope = read_cache_scope(r);
    auto request = read_cache_request(r);
    auto zone = r.optional_text();
    return on_cache(handle, [scope, request, zone](core::OfflineCache &c, WireWriter &w) {
        auto res = c.saved(scope, request, zone);
        if (!res)
            return write_cache_failure(w, res.error());
        begin_success(w);
        // Two layers: res itself tells failure from success, and the optional inside tells a
        // missing entry from a found one. A found entry is written as some, body, then saved_at.
        if (!*res)
            return w.none();
        w.some();
        w.bytes((**res).body);
        w.i64((**res).saved_at);
    });
}

Prepared decode_wipe(WireReader &r)
{
    return on_cache(borrow_cache(r), [](core::OfflineCache &c, WireWriter &w) {
        if (auto res = c.wipe(); !res)
            return write_cache_failure(w, res.error());
        begin_success(w);
    });
}

// Needs no handle or guard, since zone_of is called on the class. The reply nests two optionals:
// none means the path has no zone, while some followed by none means a zone without a branch id.
Prepared decode_zone_of(WireReader &r)
{
    std::string path = r.text();
    return [path](WireWriter &w) {
        auto zone = core::OfflineCache::zone_of(path);
        begin_success(w);
        if (!zone)
            return w.none();
        w.some();
        w.optional_text(zone->branch_id);
    };
}

Prepared decode_xlsx_read(WireReader &r)
{
    auto file = r.bytes();
    return [file = std::move(file)](WireWriter &w) {
        auto answer = read_workbook(file);
        if (!answer) {
            begin_error(w);
            return write_velto_error(w, sheets_error(answer.error(), "file"));
        }
        begin_success(w);
        w.text(*answer);
    };
}

Prepared decode_xlsx_write(WireReader &r)
{
    auto description = r.text();
    auto logo = r.optional_bytes();
    return [description = std::move(description), logo = std::move(logo)](WireWriter &w) {
        // The span points into the logo owned by the closure, so it is valid only while the
        // closure lives. No logo stays nullopt, whereas a logo of zero bytes becomes an empty
        // span.
        std::optional<std::span<const uint8_t>> logo_bytes;
        if (logo)
            logo_bytes = std::span<const uint8_t>(*logo);
        auto workbook = write_workbook(description, logo_bytes);
        if (!workbook) {
            begin_error(w);
            return write_velto_error(w, sheets_error(workbook.error(), "spec"));
        }
        begin_success(w);
        w.bytes(*workbook);
    };
}

} // namespace velto::bridge
