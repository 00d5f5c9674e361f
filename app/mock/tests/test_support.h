// Helpers of the mock service tests: run a transport call to its end and keep its answer or
// failure, settling events until it comes (the handlers answer on the server's worker).
#pragma once

#include "api/transport.h"
#include "mock/server.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <boost/json/parse.hpp>

#include <exception>
#include <optional>

namespace velto::mock::testing {

struct SendOutcome
{
    std::optional<api::ApiResponse> response;
    std::exception_ptr error;
    bool done = false;
};

inline QCoro::Task<void> mockTestSendInto(api::ApiTransport *transport, api::ApiRequest request,
                                          SendOutcome *out)
{
    try {
        QCoro::Task<api::ApiResponse> task = transport->send(std::move(request));
        out->response = co_await task;
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

// Settles until done says so, for at most ten seconds.
template<typename Done> void settleMockTest(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

inline SendOutcome sendNow(api::ApiTransport &transport, api::ApiRequest request)
{
    SendOutcome out;
    mockTestSendInto(&transport, std::move(request), &out);
    settleMockTest([&out] { return out.done; });
    return out;
}

inline QCoro::Task<void> mockTestRespondInto(MockServer *server, api::ApiRequest request,
                                             std::optional<MockResponse> *out)
{
    QCoro::Task<MockResponse> task = server->respond(std::move(request));
    *out = co_await task;
}

inline MockResponse respondNow(MockServer &server, api::ApiRequest request)
{
    std::optional<MockResponse> out;
    mockTestRespondInto(&server, std::move(request), &out);
    settleMockTest([&out] { return out.has_value(); });
    return out.value_or(MockResponse{-1, {}, {}});
}

inline api::ApiRequest get(QString path, api::ApiQuery query = {})
{
    api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = std::move(path);
    request.query = std::move(query);
    return request;
}

inline boost::json::value jsonOf(const QByteArray &bytes)
{
    return boost::json::parse(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace velto::mock::testing
