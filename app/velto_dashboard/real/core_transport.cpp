/*
 * Turns service requests and event streams into bridge calls, and the bridge's replies, failures
 * and stream items back into the client's own types. A plain request goes through coreCallOf, the
 * bridge and apiResponseOf, with a thrown bridge failure mapped by apiExceptionOf. An event stream
 * is a CoreFrameStream: bridge callbacks append to a queue in FrameStreamState and wake the one
 * waiting coroutine, which takes items from the front. The callbacks hold that state weakly, so
 * they may come after the stream is gone. The bridge stream starts at the first read or in
 * waitOpened, and its cancel is sent at most once.
 */
#include "velto_dashboard/real/core_transport.h"

#include "api/parse_options.h"
#include "state/i18n/strings.h"

#include <QDateTime>

#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <deque>
#include <stdexcept>
#include <variant>

namespace velto::app {

namespace {

QString qstr(boost::json::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString jsonText(const boost::json::value &v)
{
    return QString::fromStdString(boost::json::serialize(v));
}

QString formText(const boost::json::value &v)
{
    if (v.is_object() || v.is_array())
        return jsonText(v);
    // Texts as they are; numbers and booleans in their plain text form ("2.5", not "2.5E0").
    return state::jsString(v);
}

} // namespace

QCoro::Task<bridge_client::ApiReply> BridgeCoreApi::apiRequest(bridge_client::ApiCall call)
{
    return m_bridge->apiRequest(std::move(call));
}

std::unique_ptr<bridge_client::BridgeStreamListener>
BridgeCoreApi::apiStream(const bridge_client::ApiCall &call, const QString &streamId,
                         bridge_client::StreamSinkCallbacks callbacks)
{
    return m_bridge->apiStream(call, streamId, std::move(callbacks));
}

void BridgeCoreApi::apiStreamCancel(const QString &streamId)
{
    m_bridge->apiStreamCancel(streamId);
}

std::shared_ptr<CoreTransport>
CoreTransport::bridge(std::shared_ptr<bridge_client::VeltoBridge> bridge, RefusalWords words)
{
    return std::make_shared<CoreTransport>(std::make_shared<BridgeCoreApi>(std::move(bridge)),
                                           std::move(words));
}

// Flattens a JSON object into repeated form fields. A list gives one field per element and nulls
// are dropped, so {"tag":["x",null,"y"],"n":3} gives tag=x, tag=y, n=3, and an empty list gives no
// field. A missing or null body means no fields; other non-objects throw.
std::vector<bridge_client::ApiPair> formFieldsOf(const std::optional<boost::json::value> &body)
{
    std::vector<bridge_client::ApiPair> out;
    if (!body || body->is_null())
        return out;
    if (!body->is_object())
        throw std::invalid_argument("body: a multipart body must be a Map");
    for (const auto &member : body->get_object()) {
        const QString name = qstr(member.key());
        auto add = [&](const boost::json::value &element) {
            if (element.is_null())
                return;
            out.push_back({name, formText(element)});
        };
        if (member.value().is_array()) {
            for (const auto &element : member.value().get_array())
                add(element);
        } else {
            add(member.value());
        }
    }
    return out;
}

bridge_client::ApiCall coreCallOf(const api::ApiRequest &request)
{
    bridge_client::ApiCall call;
    call.method = request.method.toUpper();
    call.path = request.path;
    for (const auto &[name, values] : request.query)
        for (const QString &value : values)
            call.query.push_back({name, value});
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        call.headers.push_back({it.key(), it.value()});
    for (const auto &file : request.files)
        call.files.push_back(
            {file.field, file.filename,
             file.contentType.isEmpty() ? std::nullopt : std::optional<QString>(file.contentType),
             file.bytes});
    // With files the body has to be an object and is split into form fields; a list or plain value
    // makes formFieldsOf throw. Without files the body goes as JSON text: a body holding JSON null
    // is sent as "null", while an absent one leaves call.body untouched.
    if (!call.files.empty()) {
        call.form = formFieldsOf(request.body);
    } else if (request.body) {
        call.body = jsonText(*request.body);
    }
    return call;
}

// Searches the list linearly, since a sorted or hashed map would lose the first-seen order. X-A:
// 1, B: 2, x-a: 3 gives x-a = "1, 3" and then b = "2".
std::vector<std::pair<QString, QString>>
foldHeaders(const std::vector<bridge_client::ApiPair> &pairs)
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto &p : pairs) {
        const QString name = p.name.toLower();
        auto it
            = std::find_if(out.begin(), out.end(), [&](const auto &e) { return e.first == name; });
        if (it == out.end())
            out.emplace_back(name, p.value);
        else
            it->second += QStringLiteral(", ") + p.value;
    }
    return out;
}

api::ApiResponse apiResponseOf(const bridge_client::ApiReply &reply)
{
    api::ApiResponse response;
    response.status = reply.status;
    for (const auto &[name, value] : foldHeaders(reply.headers))
        response.headers.insert(name, value);
    response.body = reply.body;
    return response;
}

// Gives the JSON object in a failure's detail. Absent, empty, malformed or non-object text gives
// nothing; with the error code passed in, parse reports malformed text there and does not throw
// for it.
std::optional<boost::json::object> envelopeOf(const std::optional<QString> &detail)
{
    if (!detail || detail->isEmpty())
        return std::nullopt;
    const QByteArray utf8 = detail->toUtf8();
    boost::json::error_code ec;
    boost::json::value v = boost::json::parse(
        boost::json::string_view(utf8.constData(), utf8.size()), ec, {}, api::answerParseOptions());
    if (ec || !v.is_object())
        return std::nullopt;
    return std::move(v.get_object());
}

// Decides whether the failure is an answer of the service or a problem on the way, and keeps the
// status only for the first; the others get status 0. A blockedUpstream 403 with {"error":"x"}
// stays 403, the same 403 with an HTML page becomes 0, and offline is 0 whatever status it
// carries.
api::ApiException apiExceptionOf(const bridge_client::ApiFailure &failure,
                                 const RefusalWords &words)
{
    auto details = envelopeOf(failure.detail);
    // A 403 that carries the service's error body came from the service: a refusal, even when it
    // has no code, never a portal or proxy standing in the way.
    const auto *error = details ? details->if_contains("error") : nullptr;
    const bool serviceBody = error && error->is_string();
    const bool refusal = failure.status != 0
                         && (failure.kind == bridge_client::ApiFailureKind::blockedUpstream
                                 ? serviceBody
                                 : failure.kind != bridge_client::ApiFailureKind::offline);
    QString message = failure.message;
    if (refusal && failure.code && words) {
        boost::json::object vars;
        if (details) {
            if (auto *v = details->if_contains("vars"); v && v->is_object())
                vars = v->get_object();
        }
        if (auto text = words(*failure.code, vars); text && !text->trimmed().isEmpty())
            message = *text;
    }
    api::ApiException out(refusal ? failure.status : 0, failure.code, message, std::move(details));
    if (failure.retryAfterSecs)
        return out.withRetry(std::chrono::seconds(*failure.retryAfterSecs));
    return out;
}

state::RealtimeFrame frameOf(const bridge_client::ApiStreamItem &item)
{
    return {item.event, item.data, item.id};
}

api::ApiRequest realtimeRequest(const QString &branchId, const std::optional<QString> &lastEventId)
{
    api::ApiRequest r;
    r.method = QStringLiteral("GET");
    r.path = QStringLiteral("/realtime/stream");
    r.query.set(QStringLiteral("branch_id"), {branchId});
    r.query.set(QStringLiteral("topics"),
                {QStringLiteral("floor,tickets,bookings,delivery,tills,kitchen")});
    if (lastEventId)
        r.headers.insert(QStringLiteral("Last-Event-ID"), *lastEventId);
    return r;
}

std::optional<QString> coreRefusalText(const QString &code, const boost::json::object &vars,
                                       const std::function<QString(const QString &key)> &translate)
{
    const bool token = !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
    if (!token || !translate)
        return std::nullopt;
    // TABLE_BUSY looks up staff.err_table_busy; with the text "Table {n} is busy" and n = 4 the
    // result is "Table 4 is busy".
    const QString key = QStringLiteral("staff.err_") + code.toLower();
    QString text = translate(key);
    if (text.isEmpty() || text == key)
        return std::nullopt;
    for (const auto &[name, value] : vars) {
        QString shown;
        if (value.is_string())
            shown = QString::fromUtf8(value.get_string().data(),
                                      qsizetype(value.get_string().size()));
        else if (value.is_int64())
            shown = QString::number(value.get_int64());
        else if (value.is_uint64())
            shown = QString::number(value.get_uint64());
        else if (value.is_double())
            shown = QString::number(value.get_double());
        else
            continue;
        text.replace(u'{' + QString::fromUtf8(name.data(), qsizetype(name.size())) + u'}', shown);
    }
    // Booleans, nulls, lists and objects were skipped above, so their places are still here; a
    // brace left in the text drops all of it.
    if (text.contains(u'{'))
        return std::nullopt;
    return text;
}

// The counter separates ids made in the same microsecond, and the time separates runs of the
// program, in which the counter starts again at 1. The counter has no lock, so calls must not
// overlap across threads.
QString nextStreamId()
{
    static qint64 counter = 0;
    ++counter;
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return QStringLiteral("fdash-%1-%2").arg(counter).arg(micros);
}

QCoro::Task<api::ApiResponse> CoreTransport::send(api::ApiRequest request)
{
    // Stands outside the try: a body that cannot be mapped throws std::invalid_argument to the
    // caller as it is, before anything crosses the bridge. Only ApiFailure is translated below;
    // other exceptions pass through.
    bridge_client::ApiCall call = coreCallOf(request);
    bridge_client::ApiReply reply;
    try {
        reply = co_await m_core->apiRequest(std::move(call));
    } catch (const bridge_client::ApiFailure &failure) {
        throw apiExceptionOf(failure, m_words);
    }
    co_return apiResponseOf(reply);
}

namespace detail {

// What the bridge callbacks and the reading coroutine share. The stream and a running read own it,
// while the callbacks hold weak pointers. It has no lock, so callbacks and reads must run on one
// thread.
struct FrameStreamState
{
    // Frames and failures in arrival order: a failure never overtakes the frames before it.
    std::deque<std::variant<state::RealtimeFrame, std::exception_ptr>> items;
    bool done = false;
    bool cancelled = false;
    bool opened = false;
    bool openWaiter = false; // the waiter is the opening task, which owns this stream
    // Room for one coroutine only: a second wait would overwrite the first, which would then not
    // be resumed. Reads must not overlap.
    std::coroutine_handle<> waiter;
    std::function<void()> onOpen;

    // Empties the slot before resuming, because the resumed coroutine may wait again at once and
    // store itself there; clearing it afterwards would lose that new wait.
    void wake()
    {
        if (waiter)
            std::exchange(waiter, nullptr).resume();
    }
};

// Awaiters hold plain pointers: the awaiting coroutine keeps the state alive, and GCC 12 may
// destroy a co_await temporary twice, which must not touch a reference count.
struct FrameWait
{
    FrameStreamState *s;
    bool await_ready() const noexcept { return s->cancelled || !s->items.empty() || s->done; }
    void await_suspend(std::coroutine_handle<> h) { s->waiter = h; }
    void await_resume() const noexcept {}
};

struct OpenWait
{
    FrameStreamState *s;
    bool await_ready() const noexcept
    {
        return s->opened || s->cancelled || !s->items.empty() || s->done;
    }
    // Marks the waiter as the opening task, so that the stream's destructor can tell it from a
    // reader in next(), which it does resume.
    void await_suspend(std::coroutine_handle<> h)
    {
        s->waiter = h;
        s->openWaiter = true;
    }
    void await_resume() const noexcept { s->openWaiter = false; }
};

// One events stream: frames and failures queued for the reader; the bridge stream starts on the
// first read and is cancelled when the reader goes.
class CoreFrameStream : public state::RealtimeFrameStream
{
public:
    using State = FrameStreamState;

    CoreFrameStream(std::shared_ptr<BridgeCoreApi> core, RefusalWords words,
                    bridge_client::ApiCall call, std::function<void()> onOpen)
        : m_core(std::move(core))
        , m_words(std::move(words))
        , m_call(std::move(call))
        , m_streamId(nextStreamId())
        , m_state(std::make_shared<State>())
    {
        m_state->onOpen = std::move(onOpen);
    }

    ~CoreFrameStream() override
    {
        // The opening task is being destroyed with this stream: it must not be resumed.
        if (m_state->openWaiter)
            m_state->waiter = nullptr;
        // A reader suspended in next() is resumed here and sees the end; it goes on with its own
        // copy of the state pointer and touches no member of this stream.
        cancel();
    }

    // Starts the bridge stream if it is not running yet.
    void start()
    {
        if (m_started || m_state->cancelled)
            return;
        m_started = true;
        std::weak_ptr<State> weak = m_state;
        // The callbacks capture copies and a weak pointer, not this: a callback held by the bridge
        // may run after the stream is destroyed.
        RefusalWords words = m_words;
        bridge_client::StreamSinkCallbacks cb;
        cb.onItem = [weak, words](const bridge_client::ApiStreamItem &item) {
            auto s = weak.lock();
            if (!s || s->cancelled)
                return;
            if (item.opened) {
                s->opened = true;
                if (s->onOpen)
                    s->onOpen();
                s->wake();
                return;
            }
            // A failure takes its place in the queue and does not set done, so frames queued
            // earlier are still delivered.
            if (item.failure)
                s->items.emplace_back(
                    std::make_exception_ptr(apiExceptionOf(*item.failure, words)));
            else
                s->items.emplace_back(frameOf(item));
            s->wake();
        };
        cb.onError = [weak](const QString &text) {
            if (auto s = weak.lock()) {
                s->items.emplace_back(
                    std::make_exception_ptr(std::runtime_error(text.toStdString())));
                s->wake();
            }
        };
        cb.onDone = [weak]() {
            if (auto s = weak.lock()) {
                s->done = true;
                s->wake();
            }
        };
        m_listener = m_core->apiStream(m_call, m_streamId, std::move(cb));
    }

    // With a frame and a failure queued and done set, three calls give the frame, throw the
    // failure and give nothing. The core is told in the third, or earlier by cancel().
    QCoro::Task<std::optional<state::RealtimeFrame>> next() override
    {
        start();
        auto state = m_state;
        // The opening item also wakes the reader; wait on until there is something to read.
        while (!FrameWait{state.get()}.await_ready())
            co_await FrameWait{state.get()};
        if (state->cancelled)
            co_return std::nullopt;
        if (!state->items.empty()) {
            auto item = std::move(state->items.front());
            state->items.pop_front();
            if (auto *failure = std::get_if<std::exception_ptr>(&item))
                std::rethrow_exception(*failure);
            co_return std::get<state::RealtimeFrame>(std::move(item));
        }
        finish();
        co_return std::nullopt;
    }

    // Completes once the service accepted the stream; a failure or the end before that fails.
    QCoro::Task<void> waitOpened()
    {
        start();
        auto state = m_state;
        co_await OpenWait{state.get()};
        // A frame without the opening item still means the service accepted the stream.
        if (state->opened || (!state->items.empty() && state->items.front().index() == 0))
            co_return;
        // A frame seen above is left queued for the first next(); a failure at the front is taken
        // out, and the core is told before it is thrown.
        if (!state->items.empty()) {
            auto failure = std::get<std::exception_ptr>(state->items.front());
            state->items.pop_front();
            cancel();
            std::rethrow_exception(failure);
        }
        cancel();
        throw std::logic_error("the stream ended before it opened");
    }

    void cancel() override
    {
        if (m_state->cancelled)
            return;
        // Set before the wake, so the resumed reader sees it. The wake comes last because that
        // reader may run on and destroy this stream.
        m_state->cancelled = true;
        finish();
        m_state->wake();
    }

private:
    // Leaving the listening phase always tells the core, also when the stream ended by itself.
    void finish()
    {
        // A stream that never started has nothing to cancel in the core, and the second flag keeps
        // the message to one although both next() and cancel() come here.
        if (m_started && !m_cancelSent) {
            m_cancelSent = true;
            // Exceptions stop here because the destructor also takes this path, and one leaving a
            // destructor would end the program.
            try {
                m_core->apiStreamCancel(m_streamId);
            } catch (const std::exception &e) {
                qWarning("velto: a stream's cancel did not reach the core: %s", e.what());
            } catch (...) {
                qWarning("velto: a stream's cancel did not reach the core");
            }
            m_listener.reset();
        }
    }

    std::shared_ptr<BridgeCoreApi> m_core;
    RefusalWords m_words;
    bridge_client::ApiCall m_call;
    QString m_streamId;
    std::shared_ptr<State> m_state;
    std::unique_ptr<bridge_client::BridgeStreamListener> m_listener;
    bool m_started = false;
    bool m_cancelSent = false;
};

} // namespace detail

using detail::CoreFrameStream;

std::unique_ptr<state::RealtimeFrameStream> CoreTransport::events(api::ApiRequest request,
                                                                  std::function<void()> onOpen)
{
    return std::make_unique<CoreFrameStream>(m_core, m_words, coreCallOf(request),
                                             std::move(onOpen));
}

QCoro::Task<std::unique_ptr<state::RealtimeFrameStream>>
CoreTransport::open(api::ApiRequest request)
{
    auto stream = std::make_unique<CoreFrameStream>(m_core, m_words, coreCallOf(request),
                                                    std::function<void()>());
    co_await stream->waitOpened();
    co_return std::unique_ptr<state::RealtimeFrameStream>(std::move(stream));
}

QCoro::Task<std::unique_ptr<state::RealtimeFrameStream>>
CoreRealtimeGateway::connect(QString branchId, std::optional<QString> lastEventId, QString topics)
{
    (void)topics; // the topic list is fixed
    co_return co_await m_transport->open(realtimeRequest(branchId, lastEventId));
}

// Gives the data of the frames as texts; event names and ids are dropped, and so are frames with
// empty data.
api::ApiStream CoreTransport::stream(api::ApiRequest request)
{
    auto [out, writer] = api::ApiStream::create();
    std::shared_ptr<state::RealtimeFrameStream> frames = events(std::move(request));
    // Takes its values as parameters, not captures: a coroutine copies its parameters into its
    // frame, while captures live in the lambda object, which may be gone after the first
    // suspension.
    auto pump = [](std::shared_ptr<state::RealtimeFrameStream> frames,
                   api::ApiStreamWriter writer) -> QCoro::Task<> {
        try {
            while (auto frame = co_await frames->next()) {
                if (frame->data.isEmpty())
                    continue;
                if (!writer.push(frame->data))
                    break;
            }
            writer.finish();
        } catch (...) {
            writer.fail(std::current_exception());
        }
    };
    // Cancelling makes a waiting next() give the end, so the pump leaves its loop; before the
    // first read it keeps the bridge stream from starting at all.
    writer.setOnCancel([frames]() { frames->cancel(); });
    // Nothing reaches the bridge before someone reads the stream.
    writer.setOnFirstRead([frames, writer, pump]() { pump(frames, writer); });
    return std::move(out);
}

} // namespace velto::app
