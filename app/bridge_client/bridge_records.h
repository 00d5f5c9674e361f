// Records that cross the bridge by copy, as the app holds them.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace velto::bridge_client {

// Forward declarations suffice for the reference parameters below and keep the wire header out of
// this one.
class ResultReader;
class ArgWriter;

// One name and value, used for query, header and form entries alike. Held in vectors, not a map,
// so order and repeated names survive.
struct ApiPair
{
    QString name;
    QString value;
    friend bool operator==(const ApiPair &, const ApiPair &) = default;
};

struct ApiFile
{
    QString field;
    QString filename;
    std::optional<QString> contentType;
    QByteArray bytes;
    friend bool operator==(const ApiFile &, const ApiFile &) = default;
};

// Equality compares lists in order, so two calls with the same headers in a different order are
// not equal.
struct ApiCall
{
    QString method;
    QString path;
    std::vector<ApiPair> query;
    std::vector<ApiPair> headers;
    std::optional<QString> body;
    std::vector<ApiPair> form;
    std::vector<ApiFile> files;
    friend bool operator==(const ApiCall &, const ApiCall &) = default;
};

struct ApiReply
{
    uint16_t status = 0;
    std::vector<ApiPair> headers;
    QByteArray body;
    friend bool operator==(const ApiReply &, const ApiReply &) = default;
};

// The numbers are the wire values: readApiFailure casts the received integer straight to this
// type, and apiFailureKindText uses it as an array index. Renumbering needs both changed.
enum class ApiFailureKind : int32_t {
    offline = 0,
    blockedUpstream = 1,
    unauthenticated = 2,
    forbidden = 3,
    validation = 4,
    server = 5,
    transient = 6,
    internal = 7,
};

// "ApiFailureKind." followed by the value's name.
QString apiFailureKindText(ApiFailureKind kind);

// A failed service request; thrown by apiRequest.
class ApiFailure : public std::exception
{
public:
    uint16_t status = 0;
    std::optional<QString> code;
    QString message;
    // A failure built without a kind counts as internal.
    ApiFailureKind kind = ApiFailureKind::internal;
    std::optional<QString> detail;
    // The seconds a refusal's Retry-After asked to wait before the same request again.
    std::optional<uint32_t> retryAfterSecs;

    const char *what() const noexcept override;
    // Written out because m_what must stay out of it: two equal failures would otherwise differ
    // once what() had been called on one of them.
    friend bool operator==(const ApiFailure &a, const ApiFailure &b)
    {
        return a.status == b.status && a.code == b.code && a.message == b.message
               && a.kind == b.kind && a.detail == b.detail && a.retryAfterSecs == b.retryAfterSecs;
    }

private:
    // Storage behind the pointer what() returns; mutable because what() is const.
    mutable std::string m_what;
};

// The failure is a field beside the others, not a replacement for them: readStreamItem fills
// opened, event and data whether or not one is present.
struct ApiStreamItem
{
    bool opened = false;
    QString event;
    QString data;
    std::optional<QString> id;
    std::optional<ApiFailure> failure;
};

struct VeltoConfig
{
    QString baseUrl;
    QString env;
    QString dbPath;
    QString lang;
    std::optional<QString> appVersion;
};

// The core's error: seven variants in wire order.
class VeltoError : public std::exception
{
public:
    // Numbered separately from ApiFailureKind: forbidden is 2 here and 3 there, so a number must
    // not be carried from one to the other.
    enum class Variant : int32_t {
        offline = 0,
        unauthenticated = 1,
        forbidden = 2,
        validation = 3,
        server = 4,
        transient = 5,
        internal = 6,
    };

    // The factories are the way to build an error, as the constructor is private. Each sets just
    // the fields its variant uses; the others keep their defaults, which lets equality compare all
    // fields whatever the variant.
    static VeltoError offline(QString detail) { return {Variant::offline, std::move(detail)}; }
    static VeltoError unauthenticated(QString detail)
    {
        return {Variant::unauthenticated, std::move(detail)};
    }
    static VeltoError forbidden(QString resource, QString action)
    {
        // The detail stays empty, as this variant's text shows only resource and action.
        VeltoError e{Variant::forbidden, {}};
        e.resource = std::move(resource);
        e.action = std::move(action);
        return e;
    }
    static VeltoError validation(QString field, QString detail)
    {
        VeltoError e{Variant::validation, std::move(detail)};
        e.field = std::move(field);
        return e;
    }
    static VeltoError server(uint16_t status, QString code, QString detail)
    {
        VeltoError e{Variant::server, std::move(detail)};
        e.status = status;
        e.code = std::move(code);
        return e;
    }
    static VeltoError transient(QString detail) { return {Variant::transient, std::move(detail)}; }
    static VeltoError internal(QString detail) { return {Variant::internal, std::move(detail)}; }

    // Says which of the fields below carry meaning; text() picks its wording and fields by it.
    Variant variant = Variant::internal;
    QString detail;
    QString resource;
    QString action;
    QString field;
    uint16_t status = 0;
    QString code;

    // "VeltoError.server(status: 503, code: C, detail: D)" and the like.
    QString text() const;
    const char *what() const noexcept override;
    friend bool operator==(const VeltoError &a, const VeltoError &b)
    {
        return a.variant == b.variant && a.detail == b.detail && a.resource == b.resource
               && a.action == b.action && a.field == b.field && a.status == b.status
               && a.code == b.code;
    }

private:
    // Takes the one field most variants share; factories with further fields assign them
    // afterwards.
    VeltoError(Variant v, QString d)
        : variant(v)
        , detail(std::move(d))
    {}
    mutable std::string m_what;
};

// The member order matches the order in which readSnapshot takes the values off the wire. An
// absent organisation or branch is nullopt, distinct from an empty text.
struct SessionSnapshot
{
    QString userId;
    QString displayName;
    QString role;
    std::optional<QString> orgId;
    std::optional<QString> branchId;
    QString currencyCode;
    double taxRate = 0;
    bool taxInclusive = false;
    double serviceChargeRate = 0;
    bool serviceChargeTaxable = false;
    bool requireTableForOrders = false;
    bool online = false;
    bool permissionsLoaded = false;
    friend bool operator==(const SessionSnapshot &, const SessionSnapshot &) = default;
};

// The user is required, while organisation and branch may be absent, and writeCacheScope passes
// that absence on as such.
struct CacheScope
{
    QString userId;
    std::optional<QString> orgId;
    std::optional<QString> branchId;
};

// Like ApiCall but without body, form and files, so those cannot take part in a cache request.
struct CacheRequest
{
    QString method;
    QString path;
    std::vector<ApiPair> query;
    std::vector<ApiPair> headers;
};

struct CachedAnswer
{
    QByteArray body;
    int64_t savedAt = 0;
};

struct ZoneOf
{
    std::optional<QString> branchId;
};

// Codec of the records, in the directions the app needs.
void writeApiCall(ArgWriter &w, const ApiCall &call);
// The writers append to the given writer and leave its earlier content alone, so they can be
// combined in one argument buffer.
void writeConfig(ArgWriter &w, const VeltoConfig &config);
void writeCacheScope(ArgWriter &w, const CacheScope &scope);
void writeCacheRequest(ArgWriter &w, const CacheRequest &request);
void writePairs(ArgWriter &w, const std::vector<ApiPair> &pairs);
// The readers continue from the reader's current position and must be called in the order in which
// the records were written.
ApiReply readApiReply(ResultReader &r);
ApiFailure readApiFailure(ResultReader &r);
ApiStreamItem readStreamItem(ResultReader &r);
// Throws BridgeDecodeError with an empty message for a variant index outside 0 to 6.
VeltoError readVeltoError(ResultReader &r);
SessionSnapshot readSnapshot(ResultReader &r);

} // namespace velto::bridge_client
