// A provider container for the tills tests: the selling area's string tables, a fixed scope,
// formatter and clock, a chosen authorisation, a recording transport answering by path, and the
// reconciliation rule computed here as the native core does.
#pragma once

#include "dashboard_tills/tills_rules.h"

#include "dashboard_core/authz/authz_state.h"
#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/i18n/i18n_providers.h"
#include "dashboard_core/scope/scope_state.h"
#include "dashboard_core/session/session_org_selection.h"
#include "dashboard_core/testing/testing_fake_transport.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_tz_rules_port.h"
#include "dashboard_shell/shell_strings.h"

#include "dashboard_api/api_exception.h"
#include "platform/provider_widget.h"

#include <QApplication>

#include <boost/json.hpp>

#include <functional>
#include <map>
#include <memory>

namespace velto::tills::test {

// The count is a fixed budget, not a wait until idle; pass more rounds when a result needs a
// longer chain of tasks.
inline void settle(int rounds = 60)
{
    for (int i = 0; i < rounds; ++i)
        core::fakes::settleOnce();
}

// The native reconciliation refusal: per input, a disagreed one without an amount, then one
// whose note is blank.
class LocalTillsRules : public TillsRulesPort
{
public:
    // Counts the times the rule was asked, including those that found nothing to refuse, so a test
    // can tell whether it was consulted.
    int calls = 0;
    // The totals are ignored and the first offending input decides. A disagreed input with neither
    // amount nor note is refused for the amount, since that is checked first; inputs with another
    // status pass without a look at their fields.
    std::optional<ReconcileRefusal> reconcileRefusal(const std::vector<ReconcileTotal> &,
                                                     const std::vector<ReconcileInput> &inputs) override
    {
        ++calls;
        for (const auto &input : inputs) {
            if (input.status.trimmed() != QStringLiteral("disagreed"))
                continue;
            if (!input.declaredAmount)
                return ReconcileRefusal{QStringLiteral("RECONCILIATION_AMOUNT_REQUIRED"), input.method};
            if (!input.note || input.note->trimmed().isEmpty())
                return ReconcileRefusal{QStringLiteral("RECONCILIATION_NOTE_REQUIRED"), input.method};
        }
        return std::nullopt;
    }
};

// Authorisation with a fixed set of capabilities.
class FixedAuthz : public core::AuthzNotifier
{
public:
    explicit FixedAuthz(QList<QString> capabilities)
        : m_capabilities(std::move(capabilities))
    {}
    // Goes through the service's answer type and Authz::from, so the capabilities are interpreted
    // as they would be for a real answer.
    core::Authz build() override
    {
        api::MyAuthz answer;
        answer.capabilities = m_capabilities;
        return core::Authz::from(answer);
    }

private:
    QList<QString> m_capabilities;
};

// The tables are built on the first call and shared by later ones, which saves reading the assets
// again for each test.
inline std::shared_ptr<const core::Strings> sellStrings()
{
    core::DashArea sell;
    sell.id = QStringLiteral("sell");
    sell.stringAssets = core::areaStringAssets(QStringLiteral("sell"));
    static const auto strings = shell::buildDashStrings({sell}, shell::readBundledAsset);
    return strings;
}

// Answers by "METHOD path"; an unknown request is a 404.
using Route = std::function<api::ApiResponse(const api::ApiRequest &)>;

// Creating the fixture installs its rules port globally and destroying it clears the port, so keep
// one alive at a time. Adjust scope and capabilities before start(); routes may be added later,
// since they are looked up for each request.
struct TillsFixture
{
    core::fakes::ScopedTzRules rules;
    std::shared_ptr<LocalTillsRules> tillRules = std::make_shared<LocalTillsRules>();
    std::shared_ptr<core::fakes::MemoryPreferences> preferences = std::make_shared<core::fakes::MemoryPreferences>();
    std::shared_ptr<core::fakes::FakeTransport> transport = std::make_shared<core::fakes::FakeTransport>();
    // The clock moves when a test moves it. The tills from tillJson open at 08:00 UTC, so they are
    // two hours old at this starting time.
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>(
        platform::Clock::TimePoint(std::chrono::milliseconds(1'778'580'000'000))); // 2026-05-12 10:00 UTC
    std::unique_ptr<platform::ProviderContainer> container;
    core::Scope scope;
    QList<QString> capabilities{QStringLiteral("till.read"), QStringLiteral("till.force_close"),
                                QStringLiteral("till.delete")};
    std::map<QString, Route> routes;

    TillsFixture()
    {
        setTillsRulesPort(tillRules);
        scope.orgId = QStringLiteral("o1");
        scope.branchId = QStringLiteral("b1");
        scope.range = core::PeriodRange(QStringLiteral("2026-05-01T00:00:00Z"), QStringLiteral("2026-05-07T23:59:59Z"));
        scope.timezone = QStringLiteral("Africa/Cairo");
        // Captures this, which holds because the declared destructor and the unique_ptr member
        // leave the fixture neither movable nor copyable. The transport must not be used after the
        // fixture is gone.
        transport->handler = [this](const api::ApiRequest &request) -> api::ApiResponse {
            // The key is the method, one space and the exact path, and the query plays no part, so
            // one route answers a path whatever its filters.
            const auto it = routes.find(request.method + QLatin1Char(' ') + request.path);
            if (it != routes.end())
                return it->second(request);
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: nothing here"));
        };
    }
    ~TillsFixture() { setTillsRulesPort(nullptr); }

    // A second call for the same route replaces the first, which lets a test change the answer
    // between two loads.
    void answer(const QString &route, const std::string &json)
    {
        routes[route] = [json](const api::ApiRequest &) { return core::fakes::jsonAnswer(json); };
    }

    // Builds the container and reads nothing from it, so requests start when the test first reads
    // a provider or shows a widget.
    void start(const QString &language = QStringLiteral("en"))
    {
        const auto strings = sellStrings();
        // Holds the shared clock rather than a fixed time, so the formatter follows the clock when
        // a test advances it.
        const auto now = [clock = clock] {
            return std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
        };
        std::vector<platform::Override> overrides{
            core::transportProvider.overrideWithValue(transport),
            core::preferencesProvider.overrideWithValue(preferences),
            core::stringsProvider.overrideWithValue(strings),
            core::tProvider.overrideWithValue(core::Translator(strings, language)),
            core::currentScopeProvider.overrideWithValue(scope),
            core::formatProvider.overrideWithValue(core::DashFormat(language, "Africa/Cairo", now)),
            core::orgIdProvider.overrideWithValue(scope.orgId),
            platform::clockProvider.overrideWithValue(std::shared_ptr<platform::Clock>(clock)),
            core::authzProvider.overrideWith([caps = capabilities] { return std::make_shared<FixedAuthz>(caps); }),
        };
        container = std::make_unique<platform::ProviderContainer>(std::move(overrides));
    }

    // Copies of the matching requests in the order they were recorded. Method and path must match
    // exactly; use queryValue and bodyOf to look at the rest.
    [[nodiscard]] std::vector<api::ApiRequest> sent(const QString &method, const QString &path) const
    {
        std::vector<api::ApiRequest> out;
        for (const auto &request : transport->requests) {
            if (request.method == method && request.path == path)
                out.push_back(request);
        }
        return out;
    }
};

// A till as the service sends it; `extra` adds or overrides members.
inline std::string tillJson(const std::string &id, const std::string &status = "open", const std::string &extra = {})
{
    return R"({"id":")" + id + R"(","branch_id":"b1","teller_id":"u-)" + id + R"(","teller_name":"Teller )" + id
           + R"(","status":")" + status + R"(","verification":"server","opened_at":"2026-05-12T08:00:00Z",)"
           + R"("opening_cash":150000,"opening_cash_was_edited":false,"opened_while_another_open":false,)"
           + R"("disagreement_count":0)" + extra + "}";
}

// Wraps ready-made till objects in a page. A negative total means the number of tills given, so
// two tills report 2; pass 120 to claim more than the page holds. No tills give an empty data
// array and a total of 0. The page number and page count stay at 1 whatever the total.
inline std::string pageOf(const std::vector<std::string> &tills, int total = -1)
{
    std::string data;
    for (const auto &till : tills)
        data += (data.empty() ? "" : ",") + till;
    return R"({"data":[)" + data + R"(],"page":1,"per_page":50,"total":)"
           + std::to_string(total < 0 ? int(tills.size()) : total) + R"(,"total_pages":1})";
}

// A bare array without the paging members; no items give [].
inline std::string listOf(const std::vector<std::string> &items)
{
    std::string data;
    for (const auto &item : items)
        data += (data.empty() ? "" : ",") + item;
    return "[" + data + "]";
}

// The open bill count comes first and the old bill count second: noticeJson(3, 1) reports 3 open
// bills, 1 of them old. The amount stays 45000 for any count, and extra needs its own leading
// comma.
inline std::string noticeJson(int count = 0, int old = 0, const std::string &extra = {})
{
    return R"({"old_bill_hours":4,"old_bills_count":)" + std::to_string(old) + R"(,"open_bills_amount":45000,)"
           + R"("open_bills_count":)" + std::to_string(count) + R"(,"seated_tables_count":1)" + extra + "}";
}

// openTill is a whole JSON object, such as a result of tillJson, and not an id. When it is empty,
// has_open_till is false and the open_till member is left out altogether; otherwise the flag is
// true and the object is appended. The embedded notice uses its defaults and so reports no open
// bills.
inline std::string preFillJson(const std::string &openTill = {}, qint64 suggested = 150000)
{
    return std::string(R"({"has_open_till":)") + (openTill.empty() ? "false" : "true") + R"(,"open_bills_notice":)"
           + noticeJson() + R"(,"open_elsewhere":[],"suggested_opening_cash":)" + std::to_string(suggested)
           + (openTill.empty() ? "" : R"(,"open_till":)" + openTill) + "}";
}

// Gives the first value when a key is repeated. A missing key and an empty value both come back
// empty, so this cannot tell them apart.
inline QString queryValue(const api::ApiRequest &request, const QString &key)
{
    const QStringList *values = request.query.find(key);
    return values && !values->isEmpty() ? values->first() : QString();
}

// Compact JSON text, or an empty string for a request without a body. A comparison with the full
// text depends on the order of the members.
inline std::string bodyOf(const api::ApiRequest &request)
{
    return request.body ? boost::json::serialize(*request.body) : std::string();
}

} // namespace velto::tills::test
