// A provider container for the home tests: the overview area's strings over the shell's, a fixed
// scope and formatter, a recording transport answering by path, capabilities and a session.
#pragma once

#include "dashboard_home/home_data.h"
#include "dashboard_home/home_route.h"

#include "dashboard_core/authz/authz_state.h"
#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/i18n/i18n_providers.h"
#include "dashboard_core/scope/scope_state.h"
#include "dashboard_core/session/session_org_selection.h"
#include "dashboard_core/session/session_state.h"
#include "dashboard_core/testing/testing_fake_transport.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_tz_rules_port.h"
#include "dashboard_shell/shell_strings.h"

#include "dashboard_api/api_exception.h"
#include "platform/provider_widget.h"

#include <map>
#include <memory>

namespace velto::home::test {

// Runs a fixed number of rounds for work that gives the test no task to wait on, such as a widget
// reacting to a chain of answers. Where there is a task, runTask() stops as soon as it ends.
inline void settle(int rounds = 60)
{
    for (int i = 0; i < rounds; ++i)
        core::fakes::settleOnce();
}

// Built on the first call and shared for the rest of the process, so the bundled files are read
// once and not for each test.
inline std::shared_ptr<const core::Strings> homeStrings()
{
    static const auto strings = shell::buildDashStrings({overviewArea()}, shell::readBundledAsset);
    return strings;
}

// Replaces the real notifier with a fixed capability list, yet still goes through Authz::from(),
// so the tests see capabilities in the form the application builds from a service answer.
class FixedAuthz : public core::AuthzNotifier
{
public:
    explicit FixedAuthz(QList<QString> capabilities) : m_capabilities(std::move(capabilities)) {}
    core::Authz build() override
    {
        api::MyAuthz answer;
        answer.capabilities = m_capabilities;
        return core::Authz::from(answer);
    }

private:
    QList<QString> m_capabilities;
};

// Set scope, capabilities and userName before start(), which builds the overrides from them.
// Answers may change at any time, because the routes are looked up on each request.
struct HomeFixture
{
    // Declared first, so it is constructed before the other members and destroyed after them.
    core::fakes::ScopedTzRules rules;
    std::shared_ptr<core::fakes::MemoryPreferences> preferences = std::make_shared<core::fakes::MemoryPreferences>();
    std::shared_ptr<core::fakes::FakeTransport> transport = std::make_shared<core::fakes::FakeTransport>();
    std::unique_ptr<platform::ProviderContainer> container;
    core::Scope scope;
    QList<QString> capabilities{QStringLiteral("orders.read")};
    QString userName = QStringLiteral("Mona");
    std::map<QString, std::function<api::ApiResponse(const api::ApiRequest &)>> routes;

    HomeFixture()
    {
        // Rounds halves up in whole numbers: revenue 5 over 2 orders gives (10 + 2) / 4 = 3, and 7
        // over 3 gives (14 + 3) / 6 = 2. Fewer than one order gives 0, which avoids dividing by
        // zero.
        setAverageTicketRule([](qint64 revenue, qint64 orders) {
            return orders < 1 ? 0 : (2 * revenue + orders) / (2 * orders);
        });
        scope.orgId = QStringLiteral("o1");
        scope.range = core::PeriodRange(QStringLiteral("2026-05-01T00:00:00Z"), QStringLiteral("2026-05-07T23:59:59Z"));
        scope.timezone = QStringLiteral("Africa/Cairo");
        // Captures this, which holds because the fixture cannot be copied or moved: it owns a
        // unique_ptr and declares a destructor.
        transport->handler = [this](const api::ApiRequest &request) -> api::ApiResponse {
            const auto it = routes.find(request.path);
            if (it != routes.end())
                return it->second(request);
            // A path without an answer fails as 404, so a test must name each request that it
            // wants to succeed.
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: nothing here"));
        };
    }
    // The rule is set outside the fixture, so it is taken back here and does not carry over into
    // the next test.
    ~HomeFixture() { setAverageTicketRule({}); }

    // Matches on the path alone, whatever the method or query. A later answer() or fail() for the
    // same path replaces this one, which lets a test go from failure to recovery.
    void answer(const QString &path, const std::string &json)
    {
        routes[path] = [json](const api::ApiRequest &) { return core::fakes::jsonAnswer(json); };
    }
    void fail(const QString &path, int status = 500)
    {
        routes[path] = [status](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(status, std::nullopt, QStringLiteral("Broken"));
        };
    }
    // Counts GET requests only, although routes answer any method.
    [[nodiscard]] int count(const QString &path) const { return transport->count(QStringLiteral("GET"), path); }

    // Call it before using container, which is null until then. A second call replaces the
    // container and with it all provider state; the transport and preferences are kept.
    void start(const QString &language = QStringLiteral("en"))
    {
        const auto strings = homeStrings();
        core::SessionInfo session;
        session.user.id = QStringLiteral("u1");
        session.user.name = userName;
        // Session, scope and organisation are given as ready values, so no restore has to finish
        // before a page can load.
        std::vector<platform::Override> overrides{
            core::transportProvider.overrideWithValue(transport),
            core::preferencesProvider.overrideWithValue(preferences),
            core::stringsProvider.overrideWithValue(strings),
            core::tProvider.overrideWithValue(core::Translator(strings, language)),
            core::currentScopeProvider.overrideWithValue(scope),
            core::formatProvider.overrideWithValue(core::DashFormat(language, "Africa/Cairo")),
            core::orgIdProvider.overrideWithValue(scope.orgId),
            core::currentSessionProvider.overrideWithValue(core::SessionValue(session)),
            core::authzProvider.overrideWith([caps = capabilities] { return std::make_shared<FixedAuthz>(caps); }),
        };
        container = std::make_unique<platform::ProviderContainer>(std::move(overrides));
    }
};

// Builds one branch row as JSON text. Names go in unescaped, so they must not hold quotes. extra
// follows the last member directly and has to begin with its own comma, as in ,"x":1.
inline std::string comparisonRow(const std::string &id, const std::string &name, qint64 revenue, qint64 orders,
                                 const std::string &methods = "{}", const std::string &extra = {})
{
    return R"({"avg_order_value":0,"branch_id":")" + id + R"(","branch_name":")" + name
           + R"(","revenue_by_method":)" + methods + R"(,"total_orders":)" + std::to_string(orders)
           + R"(,"total_revenue":)" + std::to_string(revenue) + R"(,"void_rate_pct":0,"voided_orders":0)" + extra + "}";
}

// Joins the rows with commas; an empty list gives a valid answer with "branches":[].
inline std::string comparison(const std::vector<std::string> &rows)
{
    std::string list;
    for (const auto &row : rows)
        list += (list.empty() ? "" : ",") + row;
    return R"({"branches":[)" + list + R"(],"org_id":"o1"})";
}

} // namespace velto::home::test
