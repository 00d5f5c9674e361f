// Calls of the core handle: creation, the relay of requests and streams, session, scope and
// locale, translations and the creation of offline caches.
#include "bridge/wire/calls.h"

#include "bridge/wire/runtime.h"
#include "core/facade/core_open.h"
#include "core/facade/logout.h"
#include "core/outbox/core.h"
#include "core/sync/cycle.h"

#include <charconv>
#include <shared_mutex>

namespace velto::bridge {

// The registry is allocated once, on first use, and never deleted, so threads still running at
// process exit cannot meet a destroyed registry.
HandleRegistry<BridgeObject> &core_handles()
{
    static auto *registry = new HandleRegistry<BridgeObject>();
    return *registry;
}

HandleRegistry<core::OfflineCache> &cache_handles()
{
    static auto *registry = new HandleRegistry<core::OfflineCache>();
    return *registry;
}

void write_handle(WireWriter &w, uint64_t id, int32_t size_hint)
{
    w.u64(id);
    w.i32(size_hint);
}

// Maps a core error to the bridge's error record. The message goes into first by default; the
// forbidden and invalid cases move it to second, because first then carries the error code or the
// field name.
VeltoError velto_error_of(const core::CoreError &e)
{
    using K = core::CoreError::Kind;
    VeltoError v;
    v.first = std::string(e.message());
    switch (e.kind()) {
    case K::offline:
        v.kind = VeltoError::Kind::offline;
        break;
    case K::auth:
        v.kind = VeltoError::Kind::unauthenticated;
        break;
    case K::forbidden:
        v.kind = VeltoError::Kind::forbidden;
        v.first = std::string(e.error_code());
        v.second = std::string(e.message());
        break;
    case K::invalid:
        v.kind = VeltoError::Kind::validation;
        v.first = std::string(e.field());
        v.second = std::string(e.message());
        break;
    case K::server:
        // The message stays in first here, with status and code filled in beside it.
        v.kind = VeltoError::Kind::server;
        v.status = e.status();
        v.code = std::string(e.error_code());
        break;
    case K::transient:
        v.kind = VeltoError::Kind::transient;
        break;
    case K::internal:
        v.kind = VeltoError::Kind::internal;
        break;
    }
    return v;
}

namespace {

// Header texts must cross as UTF-8; anything else is replaced byte by byte.
std::string utf8_or_replaced(std::string s)
{
    if (valid_utf8(s))
        return s;
    for (auto &c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return s;
}

// Builds a call whose only argument is the core handle. The handle is borrowed while decoding, so
// a bad request fails before anything runs; the slot is held only when the returned closure runs,
// and stays held until body returns. The body gets no reader, so calls with more arguments have to
// decode them on their own.
template<class F> Prepared on_core(WireReader &r, F body)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    return [handle, body = std::move(body)](WireWriter &w) {
        auto guard = handle->slot().hold();
        body(handle->object(), w);
    };
}

void write_velto_failure(WireWriter &w, const core::CoreError &e)
{
    begin_error(w);
    write_velto_error(w, velto_error_of(e));
}

} // namespace

// Converts a failure of the core to the bridge's own type, passing its texts through
// utf8_or_replaced() because the wire accepts only UTF-8.
ApiFailure api_failure_of(const core::ApiFailure &f)
{
    ApiFailure out;
    out.status = f.status;
    out.code = f.code ? std::optional(utf8_or_replaced(*f.code)) : std::nullopt;
    out.message = utf8_or_replaced(f.message);
    // The kind crosses by number, so both enumerations must keep the same values in the same
    // order.
    out.kind = static_cast<ApiFailureKind>(static_cast<int32_t>(f.kind));
    out.detail = f.detail ? std::optional(utf8_or_replaced(*f.detail)) : std::nullopt;
    out.retry_after_secs = f.retry_after_secs;
    return out;
}

// Copies the decoded call into the core's request type. The call is left untouched, since it is
// shared with the closure that started the task.
core::RawRequest raw_request_of(const ApiCall &call)
{
    core::RawRequest raw;
    raw.method = call.method;
    raw.path = call.path;
    for (const auto &p : call.query)
        raw.query.emplace_back(p.name, p.value);
    for (const auto &p : call.headers)
        raw.headers.emplace_back(p.name, p.value);
    // Files decide the form of the body: with at least one file a multipart body is built from the
    // form fields and the files, and call.body is not looked at. Without files the plain body is
    // used if present; otherwise raw.body keeps its default.
    if (!call.files.empty()) {
        core::MultipartBody form;
        for (const auto &p : call.form)
            form.fields.emplace_back(p.name, p.value);
        for (const auto &f : call.files)
            form.files.push_back({f.field, f.filename, f.content_type, f.bytes});
        raw.body = std::move(form);
    } else if (call.body) {
        raw.body = *call.body;
    }
    return raw;
}

// No names or field tags are written, so the order and the types of these writes are the format
// itself. Adding, removing or moving a field needs the same change in the code that reads it.
void write_snapshot(WireWriter &w, const core::SessionSnapshot &s)
{
    w.text(s.user_id);
    w.text(s.display_name);
    w.text(s.role);
    w.optional_text(s.org_id);
    w.optional_text(s.branch_id);
    w.text(s.currency_code);
    w.f64(s.tax_rate);
    w.boolean(s.tax_inclusive);
    w.f64(s.service_charge_rate);
    w.boolean(s.service_charge_taxable);
    w.boolean(s.require_table_for_orders);
    w.boolean(s.online);
    w.boolean(s.permissions_loaded);
}

namespace {

// Writes a presence byte first: 0 ends the value, 1 is followed by the full snapshot.
void write_optional_snapshot(WireWriter &w, const std::optional<core::SessionSnapshot> &s)
{
    if (!s) {
        w.none();
        return;
    }
    w.some();
    write_snapshot(w, *s);
}

std::vector<ApiPair> pairs_of(const std::vector<core::TextPair> &pairs)
{
    std::vector<ApiPair> out;
    out.reserve(pairs.size());
    for (const auto &[k, v] : pairs)
        out.push_back({utf8_or_replaced(k), utf8_or_replaced(v)});
    return out;
}

// Items of one event stream go to the sink's port; its end is posted once, when the last
// reference goes.
class StreamSink
{
public:
    explicit StreamSink(int64_t port)
        : port_(port)
    {}
    // A copy would post a second end from its own destructor, so the sink is shared through a
    // shared_ptr instead.
    StreamSink(const StreamSink &) = delete;
    StreamSink &operator=(const StreamSink &) = delete;
    // The end is a message of one byte, the tag alone, which sets it apart from items that begin
    // with the success tag.
    ~StreamSink() { post_message(port_, {static_cast<uint8_t>(ResultTag::stream_closed)}); }
    // Packs each item as a complete envelope of its own and returns the result of the post, which
    // the stream handlers pass on to the relay.
    bool add(const ApiStreamItem &item)
    {
        WireWriter w;
        begin_success(w);
        write_stream_item(w, item);
        return post_message(port_, w.buffer());
    }

private:
    int64_t port_;
};

// The store's alerts go to the listener's port as they are raised; the port's end is posted
// when a newer listener replaces this one or the core goes.
class StoreAlertSink
{
public:
    explicit StoreAlertSink(int64_t port)
        : port_(port)
    {}
    // As with the stream sink, copying would post the end more than once.
    StoreAlertSink(const StoreAlertSink &) = delete;
    StoreAlertSink &operator=(const StoreAlertSink &) = delete;
    ~StoreAlertSink() { post_message(port_, {static_cast<uint8_t>(ResultTag::stream_closed)}); }
    bool add(const core::StoreAlert &alert)
    {
        WireWriter w;
        begin_success(w);
        write_store_alert(w, alert);
        return post_message(port_, w.buffer());
    }
    // Static, so that decode_store_alerts() can write an alert into its reply in the same form as
    // those sent to the port.
    static void write_store_alert(WireWriter &w, const core::StoreAlert &alert)
    {
        w.text(utf8_or_replaced(alert.text));
        w.text(utf8_or_replaced(alert.export_path));
    }

private:
    int64_t port_;
};

// Accepts only a complete decimal number. For "12x" parsing stops at the x, so p differs from end;
// a value beyond 64 bits sets ec; spaces and a leading plus are refused, while a leading minus is
// allowed.
int64_t parse_sink_port(const std::string &text)
{
    int64_t port = 0;
    const char *end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, port);
    if (text.empty() || ec != std::errc() || p != end)
        throw MalformedRequest("stream sink is not a decimal integer");
    return port;
}

} // namespace

Prepared decode_active_scope(WireReader &r)
{
    return on_core(r, [](BridgeObject &b, WireWriter &w) {
        // The scope is fetched once and written from that copy. A missing scope is a success with
        // a single 0 byte, distinct from a scope whose two ids are both absent.
        const auto scope = b.core->active_scope();
        begin_success(w);
        if (!scope) {
            w.none();
            return;
        }
        w.some();
        w.optional_text(scope->org_id);
        w.optional_text(scope->branch_id);
    });
}

namespace {

// The task bodies below write into the dispatcher's writer, which outlives them.
base::Task<void> api_request_body(std::shared_ptr<Borrowed<BridgeObject>> handle,
                                  std::shared_ptr<ApiCall> call, WireWriter &w)
{
    // Waits for the slot without blocking the thread. The guard lives in the coroutine frame, so
    // the slot stays held across the request's suspension until the reply has been written.
    auto holding = handle->slot().hold_async();
    auto guard = co_await std::move(holding);
    core::Core &core = *handle->object().core;
    auto requesting = core::api_raw_request(core, raw_request_of(*call));
    auto answer = co_await std::move(requesting);
    if (!answer) {
        begin_error(w);
        write_failure(w, api_failure_of(answer.error()));
        co_return;
    }
    begin_success(w);
    // Header texts are cleaned to UTF-8 by pairs_of(), while the body is moved into the reply
    // unchanged.
    write_reply(w, ApiReply{answer->status, pairs_of(answer->headers), std::move(answer->body)});
}

// Relays one event stream for as long as it runs. The body registers a cancel source under the
// stream id, forwards events to the port, removes its registration, drops its sink and only then
// writes the call's own reply.
base::Task<void> api_stream_body(std::shared_ptr<Borrowed<BridgeObject>> handle,
                                 std::shared_ptr<ApiCall> call, std::string stream_id, int64_t port,
                                 WireWriter &w)
{
    auto holding = handle->slot().hold_async();
    auto guard = co_await std::move(holding);
    BridgeObject &bridge = handle->object();
    core::Core &core = *bridge.core;
    auto sink = std::make_shared<StreamSink>(port);
    auto cancel = std::make_shared<base::CancelSource>();
    std::shared_ptr<base::CancelSource> replaced;
    {
        // The lock covers only the swap in the map. The old source is cancelled after the lock is
        // released, so nothing that cancelling sets off runs with streams_lock held.
        std::lock_guard g(bridge.streams_lock);
        // For an id not yet in the map this inserts a null pointer, so replaced stays null and
        // nothing is cancelled.
        auto &entry = bridge.streams[stream_id];
        replaced = std::exchange(entry, cancel);
    }
    // A newer stream under the same id ends the older one, quietly.
    if (replaced)
        replaced->cancel();
    // Both handlers capture the sink by shared_ptr, so it lives at least as long as the relay can
    // still call them.
    core::StreamHandlers handlers{
        [sink] {
            return sink->add(ApiStreamItem{true, {}, {}, {}, {}});
        },
        [sink](const core::StreamEvent &e) {
            return sink->add(
                ApiStreamItem{false,
                              utf8_or_replaced(e.event),
                              utf8_or_replaced(e.data),
                              e.id ? std::optional(utf8_or_replaced(*e.id)) : std::nullopt,
                              {}});
        }};
    auto relaying
        = core::api_stream_relay(core, raw_request_of(*call), std::move(handlers), cancel->token());
    auto failure = co_await std::move(relaying);
    // A failure travels as a last item on the stream's port, not as an error reply. After a cancel
    // it is left out, so a stream that was replaced or cancelled on purpose reports no error.
    if (failure && !cancel->is_cancelled())
        sink->add(ApiStreamItem{false, {}, {}, {}, api_failure_of(*failure)});
    {
        std::lock_guard g(bridge.streams_lock);
        auto it = bridge.streams.find(stream_id);
        // The entry is erased only if it is still this stream's own. If stream B took over the id
        // from A, the entry holds B's source when A finishes; erasing by id alone would leave B
        // impossible to cancel.
        if (it != bridge.streams.end() && it->second == cancel)
            bridge.streams.erase(it);
    }
    sink.reset(); // posts the stream's end
    // The reply is a success even when the stream failed, because the failure has already gone out
    // as an item.
    begin_success(w);
}

} // namespace

// All arguments are decoded into owned objects up front, because the request buffer is freed
// before the task runs. The coroutine then takes its own shared references, so it does not depend
// on the closure staying alive.
PreparedTask decode_api_request(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    auto call = std::make_shared<ApiCall>(read_call(r));
    return [handle, call](WireWriter &w) { return api_request_body(handle, call, w); };
}

// The stream's arguments are read in wire order: handle, call, stream id and port. The port
// arrives as decimal text, and a malformed one fails the call before any stream is registered.
PreparedTask decode_api_stream(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    auto call = std::make_shared<ApiCall>(read_call(r));
    std::string stream_id = r.text();
    const int64_t port = parse_sink_port(r.text());
    return [handle, call, stream_id, port](WireWriter &w) {
        return api_stream_body(handle, call, stream_id, port, w);
    };
}

// Cancels the stream with the given id. An id that is not registered, for instance because its
// stream has already ended, is still answered with success.
Prepared decode_api_stream_cancel(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    std::string id = r.text();
    return [handle, id](WireWriter &w) {
        auto guard = handle->slot().hold();
        BridgeObject &bridge = handle->object();
        std::shared_ptr<base::CancelSource> signal;
        {
            std::lock_guard g(bridge.streams_lock);
            if (auto it = bridge.streams.find(id); it != bridge.streams.end()) {
                // The source is copied out and its entry removed under the lock, then cancelled
                // outside it. The stream's own cleanup afterwards finds no entry, or that of a
                // newer stream, and leaves the map alone.
                signal = it->second;
                bridge.streams.erase(it);
            }
        }
        if (signal)
            signal->cancel();
        begin_success(w);
    };
}

Prepared decode_store_alerts(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    const int64_t port = parse_sink_port(r.text());
    return [handle, port](WireWriter &w) {
        auto guard = handle->slot().hold();
        auto sink = std::make_shared<StoreAlertSink>(port);
        // The callback owns the sink, so the sink's end is posted when the listener is dropped. An
        // alert returned by listen() itself goes into this reply and not to the port; the result
        // of later posts is ignored.
        const auto raised = handle->object().core->store_alerts().listen(
            [sink](const core::StoreAlert &alert) { (void)sink->add(alert); });
        begin_success(w);
        if (!raised)
            return w.none();
        w.some();
        StoreAlertSink::write_store_alert(w, *raised);
    };
}

Prepared decode_current_session(WireReader &r)
{
    return on_core(r, [](BridgeObject &b, WireWriter &w) {
        // The success tag may be written before the core is asked: if the core throws, the
        // dispatcher discards this writer and answers with a panic envelope built in a new one.
        begin_success(w);
        write_optional_snapshot(w, b.core->current_session());
    });
}

namespace {

// Credentials are taken by value, so the coroutine frame owns them across suspension and can move
// them into the core's call.
base::Task<void> sign_in_body(std::shared_ptr<Borrowed<BridgeObject>> handle, std::string email,
                              std::string password, std::optional<std::string> org, WireWriter &w)
{
    auto holding = handle->slot().hold_async();
    auto guard = co_await std::move(holding);
    auto signing
        = handle->object().core->sign_in(std::move(email), std::move(password), std::move(org));
    auto result = co_await std::move(signing);
    if (!result) {
        write_velto_failure(w, result.error());
        co_return;
    }
    begin_success(w);
    write_snapshot(w, *result);
}

// Has no error branch: still being offline is a successful answer with the value false.
base::Task<void> reconnect_body(std::shared_ptr<Borrowed<BridgeObject>> handle, WireWriter &w)
{
    auto holding = handle->slot().hold_async();
    auto guard = co_await std::move(holding);
    auto reconnecting = handle->object().core->reconnect();
    const bool online = co_await std::move(reconnecting);
    begin_success(w);
    w.boolean(online);
}

base::Task<void> list_branches_body(std::shared_ptr<Borrowed<BridgeObject>> handle, WireWriter &w)
{
    auto holding = handle->slot().hold_async();
    auto guard = co_await std::move(holding);
    auto listing = handle->object().core->list_branches();
    auto rows = co_await std::move(listing);
    if (!rows) {
        write_velto_failure(w, rows.error());
        co_return;
    }
    begin_success(w);
    // The count is followed by the rows, each as id, name, active flag and optional logo address.
    // Names and logo addresses are cleaned to UTF-8 first; the id is written as it is.
    w.count(rows->size());
    for (const auto &row : *rows) {
        w.text(row.id);
        w.text(utf8_or_replaced(row.name));
        w.boolean(row.active);
        w.optional_text(row.logo_url ? std::optional(utf8_or_replaced(*row.logo_url))
                                     : std::nullopt);
    }
}

} // namespace

PreparedTask decode_dashboard_sign_in(WireReader &r)
{
    // Each argument gets a statement of its own because C++ leaves the evaluation order of
    // function arguments open; reads nested in a call could consume the fields in the wrong order.
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    std::string email = r.text();
    std::string password = r.text();
    std::optional<std::string> org = r.optional_text();
    return [handle, email, password, org](WireWriter &w) {
        return sign_in_body(handle, email, password, org, w);
    };
}

PreparedTask decode_list_branches(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    return [handle](WireWriter &w) { return list_branches_body(handle, w); };
}

// Resource and action are both read as text, in that order; swapping the two reads would still
// decode without an error but ask about the wrong pair.
Prepared decode_has_permission(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    std::string resource = r.text();
    std::string action = r.text();
    return [handle, resource, action](WireWriter &w) {
        auto guard = handle->slot().hold();
        begin_success(w);
        w.boolean(handle->object().core->has_permission(resource, action));
    };
}

Prepared decode_is_authenticated(WireReader &r)
{
    return on_core(r, [](BridgeObject &b, WireWriter &w) {
        begin_success(w);
        w.boolean(b.core->is_authenticated());
    });
}

Prepared decode_is_rtl(WireReader &r)
{
    return on_core(r, [](BridgeObject &b, WireWriter &w) {
        begin_success(w);
        w.boolean(b.core->is_rtl());
    });
}

Prepared decode_locale(WireReader &r)
{
    return on_core(r, [](BridgeObject &b, WireWriter &w) {
        begin_success(w);
        w.text(b.core->locale());
    });
}

Prepared decode_logout(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    const bool clear_outbox = r.boolean();
    return [handle, clear_outbox](WireWriter &w) {
        auto guard = handle->slot().hold();
        // A failed logout is answered with the mapped core error, so the success tag is written
        // only once the result is known.
        auto result = core::facade::logout(*handle->object().core, clear_outbox);
        if (!result) {
            write_velto_failure(w, result.error());
            return;
        }
        begin_success(w);
    };
}

// Reads only the configuration, since there is no handle yet. The work of opening the core is left
// to the closure.
Prepared decode_new(WireReader &r)
{
    VeltoConfig config = read_config(r);
    return [config](WireWriter &w) {
        core::CoreConfig cc{config.base_url, config.env, config.db_path, config.lang,
                            client_version_of(config)};
        // Its HTTP clients wait on the same runtime the calls run on: no thread hop per request.
        auto core = core::facade::open_core(cc, Executor::get().runtime().executor());
        // Returning here leaves the registry untouched, so a failed open creates no handle.
        if (!core) {
            write_velto_failure(w, core.error());
            return;
        }
        // Background requests of the core start their tasks on the bridge's call runtime.
        (*core)->attach_runtime(&Executor::get().runtime().context());
        // Their long store work (a pulled page's transaction) goes to the job pool.
        (*core)->attach_jobs(&Executor::get().jobs());
        // The sync round drains the outbox of this core's file.
        core::BackgroundSteps steps;
        steps.outbox_drain = core::outbox_drain_step(config.db_path);
        // Then the change feed, the till backfill and the parity sweep.
        auto loop = std::make_shared<core::SyncLoop>();
        loop->set_realtime(std::make_shared<core::RealtimeStreams>(),
                           &Executor::get().runtime().context());
        steps.sync_pull_loop = core::sync_pull_step(std::move(loop));
        // Passes every 5 to 60 s while someone is signed in.
        steps.scheduler_loop = &core::Core::run_scheduler_loop;
        (*core)->set_background_steps(std::move(steps));
        // The core is registered last. No other call can reach it before its id exists, so none
        // sees it without its runtime, job pool or background steps.
        const uint64_t id = core_handles().add(std::make_shared<BridgeObject>(std::move(*core)));
        begin_success(w);
        // The size hint counts the two objects themselves, not the heap memory they own.
        write_handle(w, id, static_cast<int32_t>(sizeof(BridgeObject) + sizeof(core::Core)));
    };
}

// Creates a cache on the store of an existing core and registers it under its own id. Cache ids
// belong to cache_handles() and core ids to core_handles(), so neither can stand in for the other.
Prepared decode_offline_cache(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    const int64_t window = r.i64();
    return [handle, window](WireWriter &w) {
        auto guard = handle->slot().hold();
        // The window is passed on unchecked by the decoder; if create() refuses, its error becomes
        // the reply and no handle is added.
        auto cache = core::OfflineCache::create(handle->object().core->shared_store(), window);
        if (!cache) {
            write_velto_failure(w, cache.error());
            return;
        }
        const uint64_t id = cache_handles().add(std::move(*cache));
        begin_success(w);
        write_handle(w, id, static_cast<int32_t>(sizeof(core::OfflineCache)));
    };
}

PreparedTask decode_reconnect(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    return [handle](WireWriter &w) { return reconnect_body(handle, w); };
}

Prepared decode_restore_session_cached(WireReader &r)
{
    // An absent session is answered as success with a 0 byte, in the same layout as
    // decode_current_session(), so one reader serves both replies.
    return on_core(r, [](BridgeObject &b, WireWriter &w) {
        begin_success(w);
        write_optional_snapshot(w, b.core->restore_session_cached());
    });
}

Prepared decode_set_active_scope(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    // Braces evaluate their initializers from left to right, so the first optional text read is
    // the scope's first member. Parentheses would not promise that order.
    core::ActiveScope scope{r.optional_text(), r.optional_text()};
    return [handle, scope](WireWriter &w) {
        auto guard = handle->slot().hold();
        handle->object().core->set_active_scope(scope);
        begin_success(w);
    };
}

Prepared decode_set_locale(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    std::string locale = r.text();
    // The locale is captured by value, because the reader and its buffer are gone when the closure
    // runs.
    return [handle, locale](WireWriter &w) {
        auto guard = handle->slot().hold();
        handle->object().core->set_locale(locale);
        begin_success(w);
    };
}

Prepared decode_tr(WireReader &r)
{
    auto handle = std::make_shared<Borrowed<BridgeObject>>(core_handles(), r.u64());
    std::string key = r.text();
    return [handle, key](WireWriter &w) {
        auto guard = handle->slot().hold();
        begin_success(w);
        // The text is written as the core returns it, without utf8_or_replaced().
        w.text(handle->object().core->tr(key));
    };
}

} // namespace velto::bridge
