// A transport for tests: answers from a handler, records every request, and can hold answers
// back until the test releases them.
#pragma once

#include "api/transport.h"

#include <functional>
#include <vector>

namespace velto::state::testing {

class FakeTransport : public api::ApiTransport
{
public:
    // Gives the answer or throws the failure for one request.
    using Handler = std::function<api::ApiResponse(const api::ApiRequest &)>;

    explicit FakeTransport(Handler handler = {})
        : handler(std::move(handler))
    {}

    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

    // Requests with this method and path, in order.
    [[nodiscard]] int count(const QString &method, const QString &path) const;

    Handler handler;
    std::vector<api::ApiRequest> requests;
};

[[nodiscard]] api::ApiResponse jsonAnswer(const std::string &json, int status = 200);

} // namespace velto::state::testing
