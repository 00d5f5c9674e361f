// A provider container for the home tests: the area fixture over the overview strings, an
// organisation scope without a branch, capabilities, a session and the average-ticket rule.
#pragma once

#include "home/area.h"
#include "home/data/home_queries.h"
#include "home/route.h"

#include "pages/testing/area_fixture.h"
#include "state/session/state.h"
#include "state/testing/till_port.h"

#include <memory>

namespace velto::home::test {

using pages::testing::settle;

// The string set is looked up by the id that homeArea() reports, so a changed area id needs no
// change here.
inline std::shared_ptr<const state::Strings> homeStrings()
{
    return pages::testing::areaStrings(homeArea().id);
}

struct HomeFixture : pages::testing::AreaFixture
{
    QString userName = QStringLiteral("Mona");
    std::shared_ptr<state::testing::LocalTillPort> till
        = std::make_shared<state::testing::LocalTillPort>();
    // The native rule: 0 below one order, else revenue ÷ orders rounded half up.
    static state::Piastres averageTicket(state::Piastres revenue, qint64 orders)
    {
        // Computed by the same port class that areaOverrides() installs, so an expected value in a
        // test and the page's own average follow one rule.
        return state::Piastres(
            state::testing::LocalTillPort().averageTicket(revenue.value(), orders));
    }

    HomeFixture()
        : AreaFixture(homeStrings())
    {
        // Tests start at organisation level; one that needs a branch sets scope.branchId itself
        // before the page is built.
        scope.branchId.reset();
        // This replaces the whole list, so a test that needs another capability assigns it after
        // construction.
        capabilities = QList<QString>{QStringLiteral("orders.read")};
        fixedClock = false;
    }

    // Home only reads: a path answers its GET.
    void answer(const QString &path, const std::string &json)
    {
        AreaFixture::answer(QStringLiteral("GET ") + path, json);
    }
    void fail(const QString &path, int status = 500)
    {
        // The key is the method, a space and the path. The status is captured by value because the
        // handler runs long after fail() has returned.
        routes[QStringLiteral("GET ") + path]
            = [status](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(status, std::nullopt, QStringLiteral("Broken"));
        };
    }
    [[nodiscard]] int count(const QString &path) const
    {
        // The method is a separate argument here, so path goes in bare, without the "GET " prefix
        // used for the routes.
        return transport->count(QStringLiteral("GET"), path);
    }
    // userName is read when the overrides are collected, so set it before that. The till is
    // shared: a test can still adjust it through its own pointer afterwards.
    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        state::SessionInfo session;
        session.user.id = QStringLiteral("u1");
        session.user.name = userName;
        return {state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(till)),
                state::currentSessionProvider.overrideWithValue(state::SessionValue(session))};
    }
};

// The arguments are spliced into the JSON unescaped, so id and name must hold no quotes or
// backslashes. methods is a whole JSON object, and extra, when given, starts with its own comma,
// such as ,"key":1.
inline std::string comparisonRow(const std::string &id, const std::string &name, qint64 revenue,
                                 qint64 orders, const std::string &methods = "{}",
                                 const std::string &extra = {})
{
    return R"({"avg_order_value":0,"branch_id":")" + id + R"(","branch_name":")" + name
           + R"(","revenue_by_method":)" + methods + R"(,"total_orders":)" + std::to_string(orders)
           + R"(,"total_revenue":)" + std::to_string(revenue)
           + R"(,"void_rate_pct":0,"voided_orders":0)" + extra + "}";
}

inline std::string comparison(const std::vector<std::string> &rows)
{
    std::string list;
    // A comma goes before each row but the first; no rows give an empty branches array.
    for (const auto &row : rows)
        list += (list.empty() ? "" : ",") + row;
    return R"({"branches":[)" + list + R"(],"org_id":"o1"})";
}

} // namespace velto::home::test
