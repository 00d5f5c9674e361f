// Helpers of the selling mock tests: a demo service with the selling mocks registered, the typed
// client over it, the till and catalogue rules computed as the native rules do, and a runner that
// takes a client call to its end, settling events until the server's worker has answered.
#pragma once

#include "api/client/facade.h"
#include "api/exception.h"
#include "mock/seed.h"
#include "mock/selling/register.h"
#include "mock/selling/rules.h"
#include "mock/server.h"
#include "platform/future.h"
#include "state/testing/catalog_port.h"
#include "state/testing/till_port.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velto::mock::selling::testing {

// The till and catalogue rules computed here as the native rules do.
inline SellingRules localRules()
{
    return SellingRules{std::make_shared<state::testing::LocalTillPort>(),
                        std::make_shared<state::testing::LocalCatalogPort>()};
}

template<typename T> struct CallOutcome
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template<typename T> QCoro::Task<void> sellingRunInto(QCoro::Task<T> task, CallOutcome<T> *out)
{
    try {
        out->value = co_await task;
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

inline QCoro::Task<void> sellingRunVoid(QCoro::Task<void> task, CallOutcome<bool> *out)
{
    try {
        co_await task;
        out->value = true;
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

// Settles until *done, for at most ten seconds.
inline void sellingSettle(const bool *done)
{
    QElapsedTimer waited;
    waited.start();
    while (!*done && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

template<typename T> CallOutcome<T> settle(QCoro::Task<T> task)
{
    CallOutcome<T> out;
    platform::runDetached(sellingRunInto(std::move(task), &out), "run the task");
    sellingSettle(&out.done);
    return out;
}

inline CallOutcome<bool> settleVoid(QCoro::Task<void> task)
{
    CallOutcome<bool> out;
    platform::runDetached(sellingRunVoid(std::move(task), &out), "run the task");
    sellingSettle(&out.done);
    return out;
}

// The answer of a call that must succeed.
template<typename T> T answerOf(QCoro::Task<T> task)
{
    CallOutcome<T> out = settle(std::move(task));
    if (out.error)
        std::rethrow_exception(out.error);
    if (!out.value)
        throw std::runtime_error("the call did not finish");
    return std::move(*out.value);
}

// The failure of a call that must fail.
template<typename T> api::ApiException failureOf(QCoro::Task<T> task)
{
    CallOutcome<T> out = settle(std::move(task));
    if (!out.error)
        throw std::runtime_error("the call did not fail");
    try {
        std::rethrow_exception(out.error);
    } catch (const api::ApiException &e) {
        return e;
    }
}

inline api::ApiException failureOf(QCoro::Task<void> task)
{
    CallOutcome<bool> out = settleVoid(std::move(task));
    if (!out.error)
        throw std::runtime_error("the call did not fail");
    try {
        std::rethrow_exception(out.error);
    } catch (const api::ApiException &e) {
        return e;
    }
}

// A demo service with the selling mocks registered, acting as owner.
// One demo seed for the services of a test run: it is read-only, and drawing it once keeps the
// tests quick.
inline std::shared_ptr<MockSeed> sharedTestSeed()
{
    static const auto seed = std::make_shared<MockSeed>();
    return seed;
}

struct SellingService
{
    explicit SellingService(qint64 nowMs = MockClock::kDefaultNowMs)
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(nowMs), std::nullopt, sharedTestSeed())))
        , api(server)
    {
        registerSellMocks(*server, db(), rules);
    }

    [[nodiscard]] MockDb &db() const { return server->context().db(); }

    SellingRules rules = localRules();
    std::shared_ptr<MockServer> server;
    api::DashboardApi api;
};

} // namespace velto::mock::selling::testing
