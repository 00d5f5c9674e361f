// A transport for tests: answers from a handler, records every request, and can hold answers
// back until the test releases them.
#pragma once

#include "api/transport.h"

#include <functional>
#include <map>
#include <memory>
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

// Writes as a service that honours "Idempotency-Key" does them: a write whose method, path and
// key it has answered before is answered as then and not done again; one without a key is
// always done. The next `lose` writes are done and their answers lost on the way back (the
// outcome is unknown). Reads (GET) are only answered.
struct KeyedWrites
{
    FakeTransport::Handler run; // does a write (or answers a read)
    int lose = 0;
    int done = 0; // writes done
    std::map<QString, api::ApiResponse> answered;

    api::ApiResponse operator()(const api::ApiRequest &request);
};

// A handler over shared writes, which the test keeps to look at.
[[nodiscard]] FakeTransport::Handler keyedHandler(std::shared_ptr<KeyedWrites> writes);

} // namespace velto::state::testing
