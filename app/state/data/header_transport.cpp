#include "state/data/header_transport.h"

#include <QUuid>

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

std::shared_ptr<api::DashboardApi> apiWithIdempotencyKey(api::ApiTransportPtr transport,
                                                         const QString &key)
{
    return std::make_shared<api::DashboardApi>(
        std::make_shared<HeaderTransport>(std::move(transport), kIdempotencyHeader, key));
}

} // namespace velto::state
