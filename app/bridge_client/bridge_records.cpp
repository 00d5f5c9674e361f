/*
 * Turns the bridge's records into wire values and back: the write functions append fields to an
 * ArgWriter, the read functions take them off a ResultReader. Only values are written, without
 * names, so the order of statements is the format, and two swapped fields of one type would go
 * unnoticed. Written lists are a count followed by their elements, and optional values sit behind
 * a presence mark. The two exception classes also build their texts here, on demand.
 */
#include "bridge_client/bridge_records.h"

#include "bridge_client/bridge_wire.h"

namespace velto::bridge_client {

QString apiFailureKindText(ApiFailureKind kind)
{
    // Indexed by the enum's number, so the order must match ApiFailureKind. A new kind needs an
    // entry here, a higher bound below and a higher limit in readApiFailure.
    static const char *const names[]
        = {"offline",    "blockedUpstream", "unauthenticated", "forbidden",
           "validation", "server",          "transient",       "internal"};
    const auto i = static_cast<int32_t>(kind);
    // The bounds are checked before the array is touched: 1 gives
    // "ApiFailureKind.blockedUpstream", while a value of 9 gives "ApiFailureKind.unknown".
    return QStringLiteral("ApiFailureKind.")
           + QString::fromLatin1(i >= 0 && i < 8 ? names[i] : "unknown");
}

// Rebuilds the text on each call from the current fields, so the returned pointer holds only until
// the next call or the end of this object.
const char *ApiFailure::what() const noexcept
{
    try {
        // The number is filled in first; the three strings then go in together in one pass, so a
        // "%1" inside a service message stays as it is.
        m_what = QStringLiteral("ApiFailure(status: %1, code: %2, message: %3, kind: %4)")
                     .arg(status)
                     .arg(code.value_or(QStringLiteral("null")), message, apiFailureKindText(kind))
                     .toStdString();
    } catch (...) {
        // Building the text may allocate and throw. An exception leaving a noexcept function would
        // end the program, so a fixed literal stands in.
        return "ApiFailure";
    }
    return m_what.c_str();
}

QString VeltoError::text() const
{
    switch (variant) {
    case Variant::offline:
        return QStringLiteral("VeltoError.offline(detail: %1)").arg(detail);
    case Variant::unauthenticated:
        return QStringLiteral("VeltoError.unauthenticated(detail: %1)").arg(detail);
    case Variant::forbidden:
        return QStringLiteral("VeltoError.forbidden(resource: %1, action: %2)")
            .arg(resource, action);
    case Variant::validation:
        return QStringLiteral("VeltoError.validation(field: %1, detail: %2)").arg(field, detail);
    case Variant::server:
        return QStringLiteral("VeltoError.server(status: %1, code: %2, detail: %3)")
            .arg(status)
            .arg(code, detail);
    case Variant::transient:
        return QStringLiteral("VeltoError.transient(detail: %1)").arg(detail);
    case Variant::internal:
        return QStringLiteral("VeltoError.internal(detail: %1)").arg(detail);
    }
    // Reached only when variant holds a number outside the seven named ones, since each case above
    // returns.
    return {};
}

const char *VeltoError::what() const noexcept
{
    try {
        m_what = text().toStdString();
    } catch (...) {
        return "VeltoError";
    }
    return m_what.c_str();
}

// Keeps order and repeated names as given; an empty list is written as the count 0 alone.
void writePairs(ArgWriter &w, const std::vector<ApiPair> &pairs)
{
    w.count(static_cast<qsizetype>(pairs.size()));
    for (const auto &p : pairs) {
        w.text(p.name);
        w.text(p.value);
    }
}

void writeApiCall(ArgWriter &w, const ApiCall &call)
{
    w.text(call.method);
    w.text(call.path);
    writePairs(w, call.query);
    writePairs(w, call.headers);
    // An absent body and an empty one stay distinct on the wire. The form and files are written
    // whether or not there is a body.
    w.optionalText(call.body);
    writePairs(w, call.form);
    w.count(static_cast<qsizetype>(call.files.size()));
    for (const auto &f : call.files) {
        w.text(f.field);
        w.text(f.filename);
        w.optionalText(f.contentType);
        w.bytes(f.bytes);
    }
}

void writeConfig(ArgWriter &w, const VeltoConfig &config)
{
    w.text(config.baseUrl);
    w.text(config.env);
    w.text(config.dbPath);
    w.text(config.lang);
    w.optionalText(config.appVersion);
}

void writeCacheScope(ArgWriter &w, const CacheScope &scope)
{
    w.text(scope.userId);
    w.optionalText(scope.orgId);
    w.optionalText(scope.branchId);
}

void writeCacheRequest(ArgWriter &w, const CacheRequest &request)
{
    w.text(request.method);
    w.text(request.path);
    writePairs(w, request.query);
    writePairs(w, request.headers);
}

namespace {
ApiPair readPair(ResultReader &r)
{
    ApiPair p;
    p.name = r.text();
    p.value = r.text();
    return p;
}
} // namespace

ApiReply readApiReply(ResultReader &r)
{
    ApiReply reply;
    reply.status = r.u16();
    reply.headers = r.list(readPair);
    reply.body = r.bytes();
    return reply;
}

ApiFailure readApiFailure(ResultReader &r)
{
    ApiFailure f;
    f.status = r.u16();
    f.code = r.optionalText();
    f.message = r.text();
    const int32_t kind = r.i32();
    // Checked before the cast, which would accept any number: 7 becomes internal, 8 throws.
    if (kind < 0 || kind > 7)
        throw BridgeDecodeError("unknown ApiFailureKind");
    f.kind = static_cast<ApiFailureKind>(kind);
    f.detail = r.optionalText();
    // The seconds are on the wire only when the mark says so; reading them regardless would eat
    // into whatever follows.
    if (r.present())
        f.retryAfterSecs = r.u32();
    return f;
}

ApiStreamItem readStreamItem(ResultReader &r)
{
    ApiStreamItem item;
    item.opened = r.boolean();
    item.event = r.text();
    item.data = r.text();
    item.id = r.optionalText();
    // A complete failure record is nested here, read by the same function that reads one standing
    // alone.
    if (r.present())
        item.failure = readApiFailure(r);
    return item;
}

VeltoError readVeltoError(ResultReader &r)
{
    const int32_t variant = r.i32();
    switch (variant) {
    case 0:
        return VeltoError::offline(r.text());
    case 1:
        return VeltoError::unauthenticated(r.text());
    case 2: {
        // Read into locals first, because C++ leaves the order of evaluating function arguments
        // open and the two texts could otherwise change places.
        QString resource = r.text();
        QString action = r.text();
        return VeltoError::forbidden(resource, action);
    }
    case 3: {
        QString field = r.text();
        QString detail = r.text();
        return VeltoError::validation(field, detail);
    }
    case 4: {
        const uint16_t status = r.u16();
        QString code = r.text();
        QString detail = r.text();
        return VeltoError::server(status, code, detail);
    }
    case 5:
        return VeltoError::transient(r.text());
    case 6:
        return VeltoError::internal(r.text());
    default:
        throw BridgeDecodeError("");
    }
}

SessionSnapshot readSnapshot(ResultReader &r)
{
    SessionSnapshot s;
    s.userId = r.text();
    s.displayName = r.text();
    s.role = r.text();
    s.orgId = r.optionalText();
    s.branchId = r.optionalText();
    s.currencyCode = r.text();
    s.taxRate = r.f64();
    s.taxInclusive = r.boolean();
    s.serviceChargeRate = r.f64();
    s.serviceChargeTaxable = r.boolean();
    s.requireTableForOrders = r.boolean();
    s.online = r.boolean();
    s.permissionsLoaded = r.boolean();
    return s;
}

} // namespace velto::bridge_client
