/*
 * Turns typed calls into argument buffers for functions reached through a DashboardBridge, and
 * turns the envelopes that come back into values or exceptions. A call on an object starts its
 * buffer with withHandle, which retains the object and writes its id; calls without an object
 * start from an empty ArgWriter. Arguments follow in a fixed order, and the reading lambdas take
 * the reply's fields in a fixed order too, so a change of order has to be made on both sides of
 * the bridge. Quick calls use callSync and block, longer ones are coroutines over callAsync, and
 * streams and store alerts arrive through persistent ports that stay open until closed.
 */
#include "bridge_client/bridge_api.h"

#include "bridge/bridge_function_ids.h"

#include <QtGlobal>

namespace velto::bridge_client {

namespace fn = bridge_table::fn;

namespace {

// Given to decodeResult as the reader of a failure: it reads the error out of the envelope and
// throws it, so callers see a VeltoError instead of a return value.
void throwVeltoError(ResultReader &r)
{
    throw readVeltoError(r);
}
// The same role for apiRequest, whose failures have a layout of their own and need their own
// reader.
void throwApiFailure(ResultReader &r)
{
    throw readApiFailure(r);
}

// For calls without a value: the envelope still goes through decodeResult, since that is where a
// failed call turns into an exception.
void readNothing(ResultReader &) {}

// A presence flag comes before the snapshot; when it says absent nothing more is read, and the
// result is nullopt rather than an empty snapshot.
std::optional<SessionSnapshot> readOptionalSnapshot(ResultReader &r)
{
    if (!r.present())
        return std::nullopt;
    return readSnapshot(r);
}

} // namespace

void BridgeStreamListener::close()
{
    if (m_closed)
        return;
    // Set before the port is closed, so a close() reached again from within closePort returns at
    // once.
    m_closed = true;
    m_bridge->closePort(m_port);
}

VeltoBridge::~VeltoBridge()
{
    // Once the bridge is no longer initialized the release is skipped. Otherwise this gives back
    // the one reference the object itself stands for, not those taken by withHandle.
    if (m_bridge->isInitialized())
        m_bridge->releaseCore(m_id);
}

OfflineCache::~OfflineCache()
{
    if (m_bridge->isInitialized())
        m_bridge->releaseCache(m_id);
}

// Each call takes a reference of its own before the id is written, so dropping this object while
// an async call runs does not take away the reference that call travels with. No method here gives
// it back after the call; use one withHandle for one call and do not build a writer that is then
// not sent.
ArgWriter VeltoBridge::withHandle()
{
    m_bridge->retainCore(m_id);
    ArgWriter w;
    w.u64(m_id);
    return w;
}

ArgWriter OfflineCache::withHandle()
{
    m_bridge->retainCache(m_id);
    ArgWriter w;
    w.u64(m_id);
    return w;
}

// There is no core yet, so the buffer holds the config alone. The bridge is taken by value: the
// coroutine's frame keeps it alive over the co_await, and the lambda may hold it by reference
// because decodeResult runs it before returning.
QCoro::Task<std::shared_ptr<VeltoBridge>>
VeltoBridge::newInstance(std::shared_ptr<DashboardBridge> bridge, VeltoConfig config)
{
    ArgWriter w;
    writeConfig(w, config);
    const QByteArray envelope = co_await bridge->callAsync(fn::new_, w.buffer());
    co_return decodeResult(envelope, throwVeltoError, [&bridge](ResultReader &r) {
        const uint64_t id = r.u64();
        const int32_t size = r.i32();
        return std::make_shared<VeltoBridge>(bridge, id, size);
    });
}

// The arguments are written before the coroutine first suspends, and after the co_await no member
// is touched, only the envelope.
QCoro::Task<ApiReply> VeltoBridge::apiRequest(ApiCall call)
{
    ArgWriter w = withHandle();
    writeApiCall(w, call);
    const QByteArray envelope = co_await m_bridge->callAsync(fn::api_request, w.buffer());
    co_return decodeResult(envelope, throwApiFailure, readApiReply);
}

std::unique_ptr<BridgeStreamListener>
VeltoBridge::apiStream(const ApiCall &call, const QString &streamId, StreamSinkCallbacks callbacks)
{
    // Shared because two handlers use the callbacks: the port's, for items and the end, and the
    // one for the result of the starting call.
    auto cb = std::make_shared<StreamSinkCallbacks>(std::move(callbacks));
    // The handler has to be passed in before the port's number is known, so it holds this shared
    // slot, filled when openPersistentPort returns.
    auto port = std::make_shared<int64_t>(0);
    // The bridge owns the ports these handlers live in, so it outlives them.
    DashboardBridge *bridge = m_bridge.get();
    *port = bridge->openPersistentPort([bridge, cb, port](QByteArray envelope) {
        // Also guards the at(0) below, which needs at least one byte.
        if (envelope.isEmpty())
            return;
        const auto tag = static_cast<uint8_t>(envelope.at(0));
        try {
            // Tag 2 is the end of the stream: it has no payload, so it is handled before the
            // envelope is opened, and the port is closed before onDone is told.
            if (tag == 2) {
                bridge->closePort(*port);
                if (cb->onDone)
                    cb->onDone();
                return;
            }
            ResultReader r = openEnvelope(envelope, [](ResultReader &rr) {
                throw BridgeDecodeError(rr.text().toStdString());
            });
            ApiStreamItem item = readStreamItem(r);
            // Checked before onItem, so an item followed by leftover bytes is reported as an error
            // and not delivered.
            r.expectEnd();
            if (cb->onItem)
                cb->onItem(item);
        } catch (const std::exception &e) {
            // An item that does not read goes to onError and leaves the port open, so later items
            // still arrive. Exceptions thrown by onItem or onDone themselves land here as well.
            if (cb->onError)
                cb->onError(QString::fromStdString(e.what()));
        }
    });
    auto listener = std::make_unique<BridgeStreamListener>(m_bridge, *port);
    ArgWriter w = withHandle();
    writeApiCall(w, call);
    w.text(streamId);
    // The port travels as decimal text, not as an integer: port 42 is sent as "42". It must be
    // open by now, as items may come as soon as the call starts.
    w.text(QString::number(*port));
    bridge->startAsync(fn::api_stream, w.buffer(), [bridge, cb, port](QByteArray envelope) {
        // The call's own result: only a panic (the stream never started) matters here.
        if (!envelope.isEmpty() && static_cast<uint8_t>(envelope.at(0)) == 3) {
            // Skips the tag byte, so the reader starts at the panic's text.
            ResultReader r(envelope.constData() + 1, envelope.size() - 1);
            QString text;
            try {
                text = r.text();
            } catch (...) {
                // The text stays empty, and the callbacks below still run, so the caller learns of
                // the failure either way.
                qWarning("velto: a stream did not start and its panic text did not read");
            }
            bridge->closePort(*port);
            if (cb->onError)
                cb->onError(text);
            // No end tag will come from a stream that never started, so the end is reported here,
            // after the error.
            if (cb->onDone)
                cb->onDone();
        }
    });
    return listener;
}

// Alerts reach the caller in two ways: one already raised comes back in `raised` from the call
// itself, later ones come through the port to onAlert. The port is opened first because its number
// is an argument of the call.
VeltoBridge::StoreAlertListening
VeltoBridge::storeAlerts(std::function<void(const StoreAlert &)> onAlert)
{
    // One reader for both ways, text before export path. The port's handler keeps a copy, as it
    // outlives this function.
    auto readAlert = [](ResultReader &r) {
        StoreAlert alert;
        alert.text = r.text();
        alert.exportPath = r.text();
        return alert;
    };
    auto port = std::make_shared<int64_t>(0);
    // The bridge owns the ports these handlers live in, so it outlives them.
    DashboardBridge *bridge = m_bridge.get();
    *port = bridge->openPersistentPort(
        [bridge, port, readAlert, onAlert = std::move(onAlert)](QByteArray envelope) {
            if (envelope.isEmpty())
                return;
            if (static_cast<uint8_t>(envelope.at(0)) == 2) {
                bridge->closePort(*port);
                return;
            }
            try {
                ResultReader r = openEnvelope(envelope, [](ResultReader &rr) {
                    throw BridgeDecodeError(rr.text().toStdString());
                });
                const StoreAlert alert = readAlert(r);
                r.expectEnd();
                if (onAlert)
                    onAlert(alert);
            } catch (const std::exception &e) {
                // There is no error callback here, so an unreadable alert is logged and the port
                // goes on listening.
                qWarning("velto: unreadable store alert: %s", e.what());
            }
        });
    StoreAlertListening out;
    out.listener = std::make_unique<BridgeStreamListener>(m_bridge, *port);
    ArgWriter w = withHandle();
    w.text(QString::number(*port));
    out.raised = decodeResult(m_bridge->callSync(fn::store_alerts, w.buffer()), nullptr,
                              [&readAlert](ResultReader &r) -> std::optional<StoreAlert> {
                                  if (!r.present())
                                      return std::nullopt;
                                  return readAlert(r);
                              });
    return out;
}

void VeltoBridge::apiStreamCancel(const QString &streamId)
{
    ArgWriter w = withHandle();
    w.text(streamId);
    decodeResult(m_bridge->callSync(fn::api_stream_cancel, w.buffer()), nullptr, readNothing);
}

std::optional<SessionSnapshot> VeltoBridge::currentSession()
{
    ArgWriter w = withHandle();
    return decodeResult(m_bridge->callSync(fn::current_session, w.buffer()), nullptr,
                        readOptionalSnapshot);
}

QCoro::Task<SessionSnapshot> VeltoBridge::dashboardSignIn(QString email, QString password,
                                                          std::optional<QString> orgId)
{
    ArgWriter w = withHandle();
    w.text(email);
    w.text(password);
    w.optionalText(orgId);
    const QByteArray envelope = co_await m_bridge->callAsync(fn::dashboard_sign_in, w.buffer());
    co_return decodeResult(envelope, throwVeltoError, readSnapshot);
}

bool VeltoBridge::isAuthenticated()
{
    ArgWriter w = withHandle();
    return decodeResult(m_bridge->callSync(fn::is_authenticated, w.buffer()), nullptr,
                        [](ResultReader &r) { return r.boolean(); });
}

QCoro::Task<void> VeltoBridge::logout(bool clearOutbox)
{
    ArgWriter w = withHandle();
    w.boolean(clearOutbox);
    const QByteArray envelope = co_await m_bridge->callAsync(fn::logout, w.buffer());
    decodeResult(envelope, throwVeltoError, readNothing);
}

// The new cache is given the shared DashboardBridge, not this VeltoBridge, and has an id of its
// own to retain and release.
std::shared_ptr<OfflineCache> VeltoBridge::offlineCache(int64_t windowMs)
{
    ArgWriter w = withHandle();
    w.i64(windowMs);
    return decodeResult(m_bridge->callSync(fn::offline_cache, w.buffer()), throwVeltoError,
                        [this](ResultReader &r) {
                            const uint64_t id = r.u64();
                            const int32_t size = r.i32();
                            return std::make_shared<OfflineCache>(m_bridge, id, size);
                        });
}

std::optional<SessionSnapshot> VeltoBridge::restoreSessionCached()
{
    ArgWriter w = withHandle();
    return decodeResult(m_bridge->callSync(fn::restore_session_cached, w.buffer()), nullptr,
                        readOptionalSnapshot);
}

// Either id may be nullopt and is then written as absent, which keeps the two positions fixed.
void VeltoBridge::setActiveScope(const std::optional<QString> &orgId,
                                 const std::optional<QString> &branchId)
{
    ArgWriter w = withHandle();
    w.optionalText(orgId);
    w.optionalText(branchId);
    decodeResult(m_bridge->callSync(fn::set_active_scope, w.buffer()), nullptr, readNothing);
}

void VeltoBridge::setLocale(const QString &locale)
{
    ArgWriter w = withHandle();
    w.text(locale);
    decodeResult(m_bridge->callSync(fn::set_locale, w.buffer()), nullptr, readNothing);
}

QString VeltoBridge::tr(const QString &key)
{
    ArgWriter w = withHandle();
    w.text(key);
    return decodeResult(m_bridge->callSync(fn::tr, w.buffer()), nullptr,
                        [](ResultReader &r) { return r.text(); });
}

std::shared_ptr<OfflineCache> OfflineCache::inMemory(std::shared_ptr<DashboardBridge> bridge,
                                                     int64_t windowMs)
{
    ArgWriter w;
    w.i64(windowMs);
    return decodeResult(bridge->callSync(fn::in_memory, w.buffer()), throwVeltoError,
                        [&bridge](ResultReader &r) {
                            const uint64_t id = r.u64();
                            const int32_t size = r.i32();
                            return std::make_shared<OfflineCache>(bridge, id, size);
                        });
}

// Two levels of absence: nullopt when the reply holds no answer for the path, and a ZoneOf with an
// empty optional inside when it holds one without a zone text.
std::optional<ZoneOf> OfflineCache::zoneOf(DashboardBridge &bridge, const QString &path)
{
    ArgWriter w;
    w.text(path);
    return decodeResult(bridge.callSync(fn::zone_of, w.buffer()), nullptr,
                        [](ResultReader &r) -> std::optional<ZoneOf> {
                            if (!r.present())
                                return std::nullopt;
                            return ZoneOf{r.optionalText()};
                        });
}

void OfflineCache::claim(const QString &userId)
{
    ArgWriter w = withHandle();
    w.text(userId);
    decodeResult(m_bridge->callSync(fn::claim, w.buffer()), throwVeltoError, readNothing);
}

void OfflineCache::forgetRecent()
{
    ArgWriter w = withHandle();
    decodeResult(m_bridge->callSync(fn::forget_recent, w.buffer()), nullptr, readNothing);
}

// The caller passes the clock in as nowMs. A miss is nullopt, which differs from a hit with an
// empty body.
std::optional<QByteArray> OfflineCache::recent(const CacheScope &scope, const CacheRequest &request,
                                               int64_t nowMs, const std::optional<QString> &zone)
{
    ArgWriter w = withHandle();
    writeCacheScope(w, scope);
    writeCacheRequest(w, request);
    w.i64(nowMs);
    w.optionalText(zone);
    return decodeResult(m_bridge->callSync(fn::recent, w.buffer()), nullptr,
                        [](ResultReader &r) { return r.optionalBytes(); });
}

void OfflineCache::save(const CacheScope &scope, const CacheRequest &request,
                        const std::vector<ApiPair> &headers, const QByteArray &body, int64_t nowMs)
{
    ArgWriter w = withHandle();
    writeCacheScope(w, scope);
    writeCacheRequest(w, request);
    writePairs(w, headers);
    w.bytes(body);
    w.i64(nowMs);
    decodeResult(m_bridge->callSync(fn::save, w.buffer()), throwVeltoError, readNothing);
}

std::optional<CachedAnswer> OfflineCache::saved(const CacheScope &scope,
                                                const CacheRequest &request,
                                                const std::optional<QString> &zone)
{
    ArgWriter w = withHandle();
    writeCacheScope(w, scope);
    writeCacheRequest(w, request);
    w.optionalText(zone);
    return decodeResult(m_bridge->callSync(fn::saved, w.buffer()), throwVeltoError,
                        [](ResultReader &r) -> std::optional<CachedAnswer> {
                            if (!r.present())
                                return std::nullopt;
                            CachedAnswer a;
                            a.body = r.bytes();
                            a.savedAt = r.i64();
                            return a;
                        });
}

void OfflineCache::wipe()
{
    ArgWriter w = withHandle();
    decodeResult(m_bridge->callSync(fn::wipe, w.buffer()), throwVeltoError, readNothing);
}

// Returns the envelope undecoded, so a failed read does not throw here; it does when the reply is
// passed to xlsxReadJson, which can be done apart from the waiting.
QCoro::Task<QByteArray> xlsxRead(std::shared_ptr<DashboardBridge> bridge, QByteArray bytes)
{
    ArgWriter w;
    w.bytes(bytes);
    co_return co_await bridge->callAsync(fn::xlsx_read, w.buffer());
}

QByteArray xlsxReadJson(const QByteArray &reply)
{
    // A text on the wire is a length and UTF-8 like bytes; the JSON reader checks the UTF-8.
    return decodeResult(reply, throwVeltoError, [](ResultReader &r) { return r.bytes(); });
}

QCoro::Task<QByteArray> xlsxWrite(std::shared_ptr<DashboardBridge> bridge, QString descriptionJson,
                                  std::optional<QByteArray> logo)
{
    ArgWriter w;
    w.text(descriptionJson);
    w.optionalBytes(logo);
    const QByteArray envelope = co_await bridge->callAsync(fn::xlsx_write, w.buffer());
    co_return decodeResult(envelope, throwVeltoError, [](ResultReader &r) { return r.bytes(); });
}

QCoro::Task<std::optional<UnusableStore>> storeDiagnose(std::shared_ptr<DashboardBridge> bridge,
                                                        QString dbPath)
{
    ArgWriter w;
    w.text(dbPath);
    const QByteArray envelope = co_await bridge->callAsync(fn::store_diagnose, w.buffer());
    co_return decodeResult(envelope, throwVeltoError,
                           [](ResultReader &r) -> std::optional<UnusableStore> {
                               if (!r.present())
                                   return std::nullopt;
                               UnusableStore u;
                               const uint8_t reason = r.u8();
                               // Checked before the cast, so the enum holds only known values: 0
                               // to 2 pass, while 3 throws "unknown store diagnosis 3".
                               if (reason > 2)
                                   throw VeltoError::internal(
                                       QStringLiteral("unknown store diagnosis %1").arg(reason));
                               u.reason = static_cast<UnusableStore::Reason>(reason);
                               u.path = r.text();
                               u.queuedCommands = r.optionalI64();
                               u.detail = r.text();
                               return u;
                           });
}

QCoro::Task<QString> storeMoveAside(std::shared_ptr<DashboardBridge> bridge, QString dbPath)
{
    ArgWriter w;
    w.text(dbPath);
    const QByteArray envelope = co_await bridge->callAsync(fn::store_move_aside, w.buffer());
    co_return decodeResult(envelope, throwVeltoError, [](ResultReader &r) { return r.text(); });
}

} // namespace velto::bridge_client
