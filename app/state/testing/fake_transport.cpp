#include "state/testing/fake_transport.h"

#include "platform/future.h"

namespace velto::state::testing {

QCoro::Task<api::ApiResponse> FakeTransport::send(api::ApiRequest request)
{
    requests.push_back(request);
    // Answers arrive in a later turn, as they would from the service.
    co_await platform::yieldOnce();
    if (!handler)
        throw api::ApiException(0, QStringLiteral("offline"), QStringLiteral("no handler"));
    co_return handler(request);
}

api::ApiStream FakeTransport::stream(api::ApiRequest request)
{
    requests.push_back(std::move(request));
    return {};
}

int FakeTransport::count(const QString &method, const QString &path) const
{
    return int(std::count_if(requests.begin(), requests.end(), [&](const api::ApiRequest &request) {
        return request.method == method && request.path == path;
    }));
}

api::ApiResponse jsonAnswer(const std::string &json, int status)
{
    api::ApiResponse response;
    response.status = status;
    response.headers.insert(QStringLiteral("content-type"), QStringLiteral("application/json"));
    response.body = QByteArray::fromStdString(json);
    return response;
}

} // namespace velto::state::testing
