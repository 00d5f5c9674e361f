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
