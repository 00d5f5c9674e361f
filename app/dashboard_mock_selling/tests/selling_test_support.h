// Helpers of the selling mock tests: a demo service with the selling mocks registered, the typed
// client over it, a phone rule that computes what the native rule does, and a runner that takes
// a client call to its end without a nested event loop (the mock answers within the call).
#pragma once

#include "dashboard_api/api_exception.h"
#include "dashboard_api/generated/client_facade.h"
#include "dashboard_mock/mock_server.h"
#include "dashboard_mock_selling/selling_register.h"
#include "dashboard_mock_selling/selling_rules.h"

#include <QCoreApplication>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velto::mock::selling::testing {

// Egyptian numbers in national or international form become "20" + the ten national digits.
class TestPhoneRule : public SellingRulesPort
{
public:
    std::optional<QString> phoneCanonical(const QString &raw) override
    {
        QString digits;
        for (const QChar c : raw) {
            if (c.isDigit())
                digits += QChar(u'0' + c.digitValue());
        }
        QString candidate;
        if (digits.startsWith(QLatin1String("00")))
            candidate = digits.mid(2);
        else if (digits.startsWith(QLatin1String("20")))
            candidate = digits;
        else if (digits.startsWith(QLatin1Char('0')))
            candidate = QStringLiteral("20") + digits.mid(1);
        else
            candidate = digits;
        if (candidate.size() < 10 || candidate.size() > 15)
            return std::nullopt;
        return candidate;
    }
};

template<typename T>
struct CallOutcome
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template<typename T>
QCoro::Task<void> sellingRunInto(QCoro::Task<T> task, CallOutcome<T> *out)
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

template<typename T>
CallOutcome<T> settle(QCoro::Task<T> task)
{
    CallOutcome<T> out;
    sellingRunInto(std::move(task), &out);
    for (int round = 0; round < 20 && !out.done; ++round)
        QCoreApplication::processEvents();
    return out;
}

inline CallOutcome<bool> settleVoid(QCoro::Task<void> task)
{
    CallOutcome<bool> out;
    sellingRunVoid(std::move(task), &out);
    for (int round = 0; round < 20 && !out.done; ++round)
        QCoreApplication::processEvents();
    return out;
}

// The answer of a call that must succeed.
template<typename T>
T answerOf(QCoro::Task<T> task)
{
    CallOutcome<T> out = settle(std::move(task));
    if (out.error)
        std::rethrow_exception(out.error);
    if (!out.value)
        throw std::runtime_error("the call did not finish");
    return std::move(*out.value);
}

// The failure of a call that must fail.
template<typename T>
api::ApiException failureOf(QCoro::Task<T> task)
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
struct SellingService
{
    explicit SellingService(qint64 nowMs = MockClock::kDefaultNowMs)
        : server(std::make_shared<MockServer>(std::make_shared<MockContext>(MockClock(nowMs)))), api(server)
    {
        setSellingRulesPort(std::make_shared<TestPhoneRule>());
        registerSellMocks(*server, db());
    }
    ~SellingService() { setSellingRulesPort(nullptr); }

    [[nodiscard]] MockDb &db() const { return server->context().db(); }

    std::shared_ptr<MockServer> server;
    api::DashboardApi api;
};

} // namespace velto::mock::selling::testing
