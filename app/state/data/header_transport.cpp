/*
 * Adds headers to requests on their way to an inner transport: a fixed name and value, the ids of
 * the current scope, or an idempotency key picked for each write. Every wrapper takes the request
 * by value, changes its headers and returns the inner transport's own task or stream. The keys
 * live in a store that a transport and its owner share: a request becomes a digest, and the digest
 * with its count in the press selects the key. The owner has to call nextPress between presses, or
 * a repeated request counts as another write.
 */
#include "state/data/header_transport.h"

#include <QCryptographicHash>
#include <QUuid>

#include <boost/json/serialize.hpp>

namespace velto::state {

HeaderTransport::HeaderTransport(api::ApiTransportPtr inner, QString name, QString value)
    : m_inner(std::move(inner))
    , m_name(std::move(name))
    , m_value(std::move(value))
{}

api::ApiRequest HeaderTransport::withHeader(api::ApiRequest request, const QString &name,
                                            const QString &value)
{
    // Header names are case-insensitive: a differently cased copy must not travel beside ours.
    for (auto it = request.headers.begin(); it != request.headers.end();) {
        // erase returns the entry after the removed one, so only the other branch advances.
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = request.headers.erase(it);
        else
            ++it;
    }
    request.headers.insert(name, value);
    return request;
}

QCoro::Task<api::ApiResponse> HeaderTransport::send(api::ApiRequest request)
{
    // Not a coroutine: the header is set during this call, before the returned task is awaited.
    return m_inner->send(withHeader(std::move(request), m_name, m_value));
}

api::ApiStream HeaderTransport::stream(api::ApiRequest request)
{
    return m_inner->stream(withHeader(std::move(request), m_name, m_value));
}

ScopeHeaderTransport::ScopeHeaderTransport(api::ApiTransportPtr inner, std::function<Ids()> scope)
    : m_inner(std::move(inner))
    , m_scope(std::move(scope))
{}

api::ApiRequest ScopeHeaderTransport::withScope(api::ApiRequest request, const Ids &ids)
{
    const std::pair<QString, const std::optional<QString> *> headers[] = {
        {QStringLiteral("X-Org-Id"), &ids.orgId}, {QStringLiteral("X-Branch-Id"), &ids.branchId}};
    for (const auto &[name, id] : headers) {
        if (!*id || (*id)->trimmed().isEmpty())
            continue;
        // Each header is judged separately: a request with its own "x-org-id" still gets the
        // branch header.
        bool own = false;
        for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
            own = own || it.key().compare(name, Qt::CaseInsensitive) == 0;
        if (!own)
            request.headers.insert(name, (*id)->trimmed());
    }
    return request;
}

QCoro::Task<api::ApiResponse> ScopeHeaderTransport::send(api::ApiRequest request)
{
    // The scope is asked at each request, so a change of branch applies from the next one. Without
    // a scope function the ids are empty and no header is added.
    return m_inner->send(withScope(std::move(request), m_scope ? m_scope() : Ids{}));
}

api::ApiStream ScopeHeaderTransport::stream(api::ApiRequest request)
{
    return m_inner->stream(withScope(std::move(request), m_scope ? m_scope() : Ids{}));
}

QString mintIdempotencyKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void WriteKeys::nextPress()
{
    // m_keys stays, so counting from zero again leads a repeated request back to the keys it had.
    m_pressCount.clear();
    m_pressKeys.clear();
}

void WriteKeys::clear()
{
    m_keys.clear();
    nextPress();
}

// If a press sends A twice, the counts 0 and 1 give k0 and k1. After nextPress the first A gets k0
// again, and a third A in one press adds k2.
QString WriteKeys::keyOf(const QByteArray &identity)
{
    const int occurrence = m_pressCount[identity]++;
    QStringList &keys = m_keys[identity];
    while (keys.size() <= occurrence)
        keys.append(mintIdempotencyKey());
    return keys[occurrence];
}

// Headers take no part in the identity, so a write repeated with other headers keeps its key.
QString WriteKeys::keyFor(const api::ApiRequest &request)
{
    // A digest, not the request: an upload's bytes need not be kept.
    QCryptographicHash identity(QCryptographicHash::Sha256);
    // The length before each part keeps the borders apart: "ab", "c" is hashed as 2:ab1:c, but
    // "a", "bc" as 1:a2:bc.
    const auto add = [&identity](const QByteArray &part) {
        identity.addData(QByteArray::number(part.size()));
        identity.addData(QByteArrayView(":"));
        identity.addData(part);
    };
    add(request.method.toUpper().toUtf8());
    add(request.path.toUtf8());
    for (const auto &[name, values] : request.query)
        for (const QString &value : values) {
            add(name.toUtf8());
            add(value.toUtf8());
        }
    // A request without a body adds an empty part, which differs from a JSON null body, hashed as
    // 4:null.
    add(request.body ? QByteArray::fromStdString(boost::json::serialize(*request.body))
                     : QByteArray());
    for (const api::ApiFilePart &file : request.files) {
        add(file.field.toUtf8());
        add(file.filename.toUtf8());
        add(file.contentType.toUtf8());
        add(file.bytes);
    }
    const QString key = keyOf(identity.result());
    m_pressKeys.append(key);
    return key;
}

// Counts within the press like a request does, so the same body asked for twice gets two keys.
// These keys do not appear in pressKeys.
QString WriteKeys::keyFor(const boost::json::object &body)
{
    return keyOf(QByteArray("body:") + QByteArray::fromStdString(boost::json::serialize(body)));
}

namespace {

class WriteKeysTransport final : public api::ApiTransport
{
public:
    WriteKeysTransport(api::ApiTransportPtr inner, std::shared_ptr<WriteKeys> keys)
        : m_inner(std::move(inner))
        , m_keys(std::move(keys))
    {}

    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        return m_inner->send(keyed(std::move(request)));
    }
    api::ApiStream stream(api::ApiRequest request) override
    {
        return m_inner->stream(keyed(std::move(request)));
    }

private:
    // Each write passing through here counts as one occurrence, so sending it again through this
    // transport in the same press takes a new key.
    [[nodiscard]] api::ApiRequest keyed(api::ApiRequest request) const
    {
        if (request.isGet())
            return request;
        // A request that brings its own key leaves the counts and pressKeys as they were.
        for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
            if (it.key().compare(kIdempotencyHeader, Qt::CaseInsensitive) == 0)
                return request;
        const QString key = m_keys->keyFor(request);
        return HeaderTransport::withHeader(std::move(request), kIdempotencyHeader, key);
    }

    api::ApiTransportPtr m_inner;
    std::shared_ptr<WriteKeys> m_keys;
};

} // namespace

std::shared_ptr<api::DashboardApi> apiWithWriteKeys(api::ApiTransportPtr transport,
                                                    std::shared_ptr<WriteKeys> keys)
{
    return std::make_shared<api::DashboardApi>(
        std::make_shared<WriteKeysTransport>(std::move(transport), std::move(keys)));
}

// The key replaces one the request already has, and GETs carry it too. Use one such client per
// write, since two different writes through it would share the key.
std::shared_ptr<api::DashboardApi> apiWithIdempotencyKey(api::ApiTransportPtr transport,
                                                         const QString &key)
{
    return std::make_shared<api::DashboardApi>(
        std::make_shared<HeaderTransport>(std::move(transport), kIdempotencyHeader, key));
}

} // namespace velto::state
