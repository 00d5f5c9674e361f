// Helpers of the mock service tests: run a transport call to its end and keep its answer or
// failure, settling events until it comes (the handlers answer on the server's worker).
#pragma once

#include "api/transport.h"
#include "mock/server.h"
#include "platform/future.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <boost/json/parse.hpp>

#include <exception>
#include <memory>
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

// Settles until done says so, for at most ten seconds (or as long as asked).
template<typename Done> void settleMockTest(Done done, qint64 atMostMs = 10000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < atMostMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// A call slower than the wait (a sanitized build's export) still ends into its own outcome, never
// into the returned frame: each outcome is shared with the call that fills it.
inline QCoro::Task<void> mockTestSendShared(api::ApiTransport *transport, api::ApiRequest request,
                                            std::shared_ptr<SendOutcome> out)
{
    co_await mockTestSendInto(transport, std::move(request), out.get());
}

inline SendOutcome sendNow(api::ApiTransport &transport, api::ApiRequest request)
{
    const auto out = std::make_shared<SendOutcome>();
    platform::runDetached(mockTestSendShared(&transport, std::move(request), out),
                          "send the request");
    settleMockTest([&out] { return out->done; }, 60000);
    return *out;
}

inline QCoro::Task<void> mockTestRespondInto(MockServer *server, api::ApiRequest request,
                                             std::optional<MockResponse> *out)
{
    QCoro::Task<MockResponse> task = server->respond(std::move(request));
    *out = co_await task;
}

inline QCoro::Task<void> mockTestRespondShared(MockServer *server, api::ApiRequest request,
                                               std::shared_ptr<std::optional<MockResponse>> out)
{
    co_await mockTestRespondInto(server, std::move(request), out.get());
}

inline MockResponse respondNow(MockServer &server, api::ApiRequest request)
{
    const auto out = std::make_shared<std::optional<MockResponse>>();
    platform::runDetached(mockTestRespondShared(&server, std::move(request), out),
                          "answer the request");
    settleMockTest([&out] { return out->has_value(); }, 60000);
    return out->value_or(MockResponse{-1, {}, {}});
}

// The status a stream's next read fails with, once it has ended: nothing if it gave a text.
inline std::optional<int> streamFailureNow(api::ApiStream &stream)
{
    std::optional<int> status;
    bool ended = false;
    [](api::ApiStream *read, std::optional<int> *statusOut, bool *endedOut) -> QCoro::Task<void> {
        try {
            (void)co_await read->next();
        } catch (const api::ApiException &e) {
            *statusOut = e.status();
        }
        *endedOut = true;
    }(&stream, &status, &ended);
    settleMockTest([&ended] { return ended; });
    return ended ? status : std::optional<int>(-1);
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
