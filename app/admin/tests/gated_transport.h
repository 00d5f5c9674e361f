// A recording transport whose chosen routes wait until the test lets each request through, so
// a test can hold one write while another ends.
#pragma once

#include "platform/future.h"
#include "state/testing/fake_transport.h"

#include <map>
#include <set>
#include <vector>

namespace velto::admin::testing {

class GatedTransport : public state::testing::FakeTransport
{
public:
    using FakeTransport::FakeTransport;
    QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override
    {
        const QString route = request.method + QLatin1Char(' ') + request.path;
        if (gated.count(route)) {
            platform::Completer<> gate;
            gates[route].push_back(gate);
            co_await gate;
        }
        co_return co_await FakeTransport::send(std::move(request));
    }
    // Lets the oldest held request of the route through.
    void release(const QString &route)
    {
        auto &waiting = gates[route];
        if (waiting.empty())
            return;
        const platform::Completer<> gate = waiting.front();
        waiting.erase(waiting.begin());
        gate.complete();
    }
    std::set<QString> gated;
    std::map<QString, std::vector<platform::Completer<>>> gates;
};

} // namespace velto::admin::testing
