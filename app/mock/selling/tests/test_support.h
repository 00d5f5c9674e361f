// Helpers of the selling mock tests: a demo service with the selling mocks registered, the typed
// client over it, a phone rule that computes what the native rule does, and a runner that takes
// a client call to its end without a nested event loop (the mock answers within the call).
#pragma once

#include "api/client/facade.h"
#include "api/exception.h"
#include "mock/seed.h"
#include "mock/selling/register.h"
#include "mock/selling/rules.h"
#include "mock/server.h"

#include <QCoreApplication>

#include <QCoroTask>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velto::mock::selling::testing {

// Egyptian numbers in national or international form become "20" + the ten national digits; the
// loyalty card divides the balance by the reward cost; quantities round to three decimals and
// convert between g, kg, ml, l and pcs as the native rules do.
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

    // Whole cards, what is left on the current one and what the next still needs.
    SellingLoyaltyCard loyaltyCard(qint64 balance, qint64 rewardCost) override
    {
        balance = std::max<qint64>(balance, 0);
        const qint64 ready = rewardCost > 0 ? balance / rewardCost : 0;
        const qint64 onCard = rewardCost > 0 ? balance % rewardCost : balance;
        return SellingLoyaltyCard{ready, onCard, std::max<qint64>(rewardCost - onCard, 0),
                                  ready > 0};
    }

    static double round3(double value) { return std::round(value * 1000.0) / 1000.0; }
    double scaleQty(double qty, double factor) override { return round3(qty * factor); }
    double usableQty(double qty, std::optional<double> yieldPct) override
    {
        return round3(qty * (yieldPct && *yieldPct > 0 ? *yieldPct / 100.0 : 1.0));
    }
    std::optional<double> recipeBaseQty(double qty, const QString &unit, const QString &baseUnit,
                                        std::optional<double> density,
                                        std::optional<double> yieldPct) override
    {
        struct Unit
        {
            int kind; // 0 mass, 1 volume, 2 count
            double factor;
        };
        auto parse = [](const QString &text) -> std::optional<Unit> {
            const QString u = text.trimmed().toLower();
            if (u == QLatin1String("g"))
                return Unit{0, 1};
            if (u == QLatin1String("kg"))
                return Unit{0, 1000};
            if (u == QLatin1String("ml"))
                return Unit{1, 1};
            if (u == QLatin1String("l"))
                return Unit{1, 1000};
            if (u == QLatin1String("pcs"))
                return Unit{2, 1};
            return std::nullopt;
        };
        const std::optional<Unit> from = parse(unit), to = parse(baseUnit);
        if (!from || !to)
            return std::nullopt;
        double base = qty * from->factor;
        if (from->kind != to->kind) {
            if (!density || *density <= 0 || from->kind == 2 || to->kind == 2)
                return std::nullopt;
            base = from->kind == 1 ? base * *density : base / *density;
        }
        base = round3(base / to->factor);
        return round3(base / (yieldPct && *yieldPct > 0 ? *yieldPct / 100.0 : 1.0));
    }
};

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

template<typename T> CallOutcome<T> settle(QCoro::Task<T> task)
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

    std::shared_ptr<TestPhoneRule> rules = std::make_shared<TestPhoneRule>();
    std::shared_ptr<MockServer> server;
    api::DashboardApi api;
};

} // namespace velto::mock::selling::testing
