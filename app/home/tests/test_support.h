// A provider container for the home tests: the overview area's strings over the shell's, a fixed
// scope and formatter, a recording transport answering by path, capabilities and a session.
#pragma once

#include "home/data.h"
#include "home/route.h"

#include "shell/strings.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/tz_rules_port.h"

#include "api/exception.h"
#include "platform/widgets/providers.h"

#include <map>
#include <memory>

namespace velto::home::test {

inline void settle(int rounds = 60)
{
    for (int i = 0; i < rounds; ++i)
        velto::state::testing::settleOnce();
}

inline std::shared_ptr<const state::Strings> homeStrings()
{
    static const auto strings = shell::buildDashStrings({overviewArea()}, shell::readBundledAsset);
    return strings;
}

class FixedAuthz : public state::AuthzNotifier
{
public:
    explicit FixedAuthz(QList<QString> capabilities)
        : m_capabilities(std::move(capabilities))
    {}
    state::Authz build() override
    {
        api::MyAuthz answer;
        answer.capabilities = m_capabilities;
        return state::Authz::from(answer);
    }

private:
    QList<QString> m_capabilities;
};

struct HomeFixture
{
    velto::state::testing::TzRules rules;
    std::shared_ptr<velto::state::testing::MemoryPreferences> preferences
        = std::make_shared<velto::state::testing::MemoryPreferences>();
    std::shared_ptr<velto::state::testing::FakeTransport> transport
        = std::make_shared<velto::state::testing::FakeTransport>();
    std::unique_ptr<platform::ProviderContainer> container;
    state::Scope scope;
    QList<QString> capabilities{QStringLiteral("orders.read")};
    QString userName = QStringLiteral("Mona");
    std::map<QString, std::function<api::ApiResponse(const api::ApiRequest &)>> routes;
    // The native rule: 0 below one order, else revenue ÷ orders rounded half up.
    static qint64 averageTicket(qint64 revenue, qint64 orders)
    {
        return orders < 1 ? 0 : (2 * revenue + orders) / (2 * orders);
    }

    HomeFixture()
    {
        scope.orgId = QStringLiteral("o1");
        scope.range = state::PeriodRange(QStringLiteral("2026-05-01T00:00:00Z"),
                                         QStringLiteral("2026-05-07T23:59:59Z"));
        scope.timezone = QStringLiteral("Africa/Cairo");
        transport->handler = [this](const api::ApiRequest &request) -> api::ApiResponse {
            const auto it = routes.find(request.path);
            if (it != routes.end())
                return it->second(request);
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: nothing here"));
        };
    }

    void answer(const QString &path, const std::string &json)
    {
        routes[path]
            = [json](const api::ApiRequest &) { return velto::state::testing::jsonAnswer(json); };
    }
    void fail(const QString &path, int status = 500)
    {
        routes[path] = [status](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(status, std::nullopt, QStringLiteral("Broken"));
        };
    }
    [[nodiscard]] int count(const QString &path) const
    {
        return transport->count(QStringLiteral("GET"), path);
    }

    void start(const QString &language = QStringLiteral("en"))
    {
        const auto strings = homeStrings();
        state::SessionInfo session;
        session.user.id = QStringLiteral("u1");
        session.user.name = userName;
        std::vector<platform::Override> overrides{
            state::transportProvider.overrideWithValue(transport),
            state::preferencesProvider.overrideWithValue(preferences),
            state::stringsProvider.overrideWithValue(strings),
            state::tProvider.overrideWithValue(state::Translator(strings, language)),
            state::currentScopeProvider.overrideWithValue(scope),
            rules.provided(),
            homeAverageTicketProvider.overrideWithValue(AverageTicketRule(averageTicket)),
            state::formatProvider.overrideWithValue(
                state::DashFormat(language, "Africa/Cairo", rules)),
            state::orgIdProvider.overrideWithValue(scope.orgId),
            state::currentSessionProvider.overrideWithValue(state::SessionValue(session)),
            state::authzProvider.overrideWith(
                [caps = capabilities] { return std::make_shared<FixedAuthz>(caps); }),
        };
        container = std::make_unique<platform::ProviderContainer>(std::move(overrides));
    }
};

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
    for (const auto &row : rows)
        list += (list.empty() ? "" : ",") + row;
    return R"({"branches":[)" + list + R"(],"org_id":"o1"})";
}

} // namespace velto::home::test
