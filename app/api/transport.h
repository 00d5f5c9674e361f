// The transport contract: every call of the service client goes through one ApiTransport.
// Implementations: the bridge transport, the decorators of the transport chain (counted reads,
// session guard, offline answers, export header) and the in-process mock service.
#pragma once

#include "api/exception.h"
#include "api/request.h"
#include "api/stream.h"

#include <QCoroTask>

#include <memory>

namespace velto::api {

class ApiTransport
{
public:
    virtual ~ApiTransport() = default;

    // Performs the call once. Completes with the service's answer, or fails with an ApiException
    // (status 0 when no answer arrived); decorators may let other failures pass unchanged.
    [[nodiscard]] virtual QCoro::Task<ApiResponse> send(ApiRequest request) = 0;

    // Opens a server event stream for the request: each text is the data of one event frame
    // whose data is not empty. The stream ends when the service closes it and fails with an
    // ApiException when the call fails (including when it cannot be opened).
    [[nodiscard]] virtual ApiStream stream(ApiRequest request) = 0;
};

using ApiTransportPtr = std::shared_ptr<ApiTransport>;

} // namespace velto::api
