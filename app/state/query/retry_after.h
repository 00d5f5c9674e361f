// The requests the service asked to wait for. A request refused with a Retry-After is not sent
// again before the time it named: asked for meanwhile (a retry, a page coming back, a press of
// Retry, a second press of Save) it fails at once as the refusal did. Every such failure names
// the wait left and the time: for a read, when the app asks again (the retry rule and the page's
// words); for a write (by method, path and query), when the service takes it, which the user's
// press waits for (an api::HeldWriteException).
#pragma once

#include "api/transport.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>

namespace velto::state {

class RetryAfterTransport final : public api::ApiTransport
{
public:
    using Now = std::function<std::chrono::system_clock::time_point()>;

    RetryAfterTransport(api::ApiTransportPtr inner, Now now);

    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

private:
    struct Held
    {
        std::chrono::system_clock::time_point until;
        api::ApiException refusal;
    };

    api::ApiTransportPtr m_inner;
    Now m_now;
    QHash<QString, Held> m_held; // by the request's method, path and query
};

} // namespace velto::state
