#include "orders/testing/sell_fixture.h"

#include "shell/area.h"
#include "shell/strings.h"
#include "state/data/core_providers.h"
#include "state/i18n/key_audit.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"
#include "state/testing/run_task.h"

#include "api/exception.h"
#include "platform/testing/program_folder.h"

#include <QDir>
#include <QFile>

#include <boost/json/serialize.hpp>

namespace velto::orders::testing {

void settle(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        state::testing::settleOnce();
}

std::shared_ptr<const state::Strings> sellStrings()
{
    static const auto strings = [] {
        shell::DashArea sell;
        sell.id = QStringLiteral("sell");
        sell.stringAssets = state::areaStringAssets(QStringLiteral("sell"));
        return shell::buildDashStrings({sell}, shell::readBundledAsset);
    }();
    return strings;
}

QString queryValue(const api::ApiRequest &request, const QString &key)
{
    const QStringList *values = request.query.find(key);
    return values && !values->isEmpty() ? values->first() : QString();
}

std::string bodyOf(const api::ApiRequest &request)
{
    return request.body ? boost::json::serialize(*request.body) : std::string();
}

FixedAuthz::FixedAuthz(QList<QString> capabilities)
    : m_capabilities(std::move(capabilities))
{}

state::Authz FixedAuthz::build()
{
    api::MyAuthz answer;
    answer.capabilities = m_capabilities;
    return state::Authz::from(answer);
}

SellFixture::SellFixture()
    : preferences(std::make_shared<state::testing::MemoryPreferences>())
    , transport(std::make_shared<state::testing::FakeTransport>())
    , clock(std::make_shared<platform::FakeClock>(
          platform::Clock::TimePoint(std::chrono::milliseconds(1'778'580'000'000))))
{
    scope.orgId = QStringLiteral("o1");
    scope.branchId = QStringLiteral("b1");
    scope.range = state::PeriodRange(QStringLiteral("2026-05-01T00:00:00Z"),
                                     QStringLiteral("2026-05-07T23:59:59Z"));
    scope.timezone = QStringLiteral("Africa/Cairo");
    transport->handler = [this](const api::ApiRequest &request) -> api::ApiResponse {
        const auto it = routes.find(request.method + QLatin1Char(' ') + request.path);
        if (it != routes.end())
            return it->second(request);
        throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: nothing here"));
    };
}

SellFixture::~SellFixture() = default;

void SellFixture::answer(const QString &route, const std::string &json)
{
    routes[route] = [json](const api::ApiRequest &) { return state::testing::jsonAnswer(json); };
}

void SellFixture::start(const QString &language, std::vector<platform::Override> extra)
{
    const auto strings = sellStrings();
    const auto now = [clock = clock] {
        return std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
    };
    std::vector<platform::Override> overrides{
        state::transportProvider.overrideWithValue(transport),
        state::preferencesProvider.overrideWithValue(preferences),
        state::stringsProvider.overrideWithValue(strings),
        state::tProvider.overrideWithValue(state::Translator(strings, language)),
        state::currentScopeProvider.overrideWithValue(scope),
        rules.provided(),
        state::formatProvider.overrideWithValue(
            state::DashFormat(language, "Africa/Cairo", rules, now)),
        state::orgIdProvider.overrideWithValue(scope.orgId),
        platform::clockProvider.overrideWithValue(std::shared_ptr<platform::Clock>(clock)),
    };
    if (capabilities) {
        overrides.push_back(state::authzProvider.overrideWith(
            [caps = *capabilities] { return std::make_shared<FixedAuthz>(caps); }));
    }
    for (auto &override : areaOverrides())
        overrides.push_back(std::move(override));
    for (auto &override : extra)
        overrides.push_back(std::move(override));
    container = std::make_unique<platform::ProviderContainer>(std::move(overrides));
}

std::vector<api::ApiRequest> SellFixture::sent(const QString &method, const QString &path) const
{
    std::vector<api::ApiRequest> out;
    for (const auto &request : transport->requests) {
        if (request.method == method && request.path == path)
            out.push_back(request);
    }
    return out;
}

std::vector<QString> areaKeyProblems(const QString &folder, const std::set<QString> &notKeys,
                                     const std::set<QString> &extraKeys)
{
    const QDir dir(platform::testing::besideProgram(folder));
    std::set<QString> keys = extraKeys;
    const QStringList sources = dir.entryList({QStringLiteral("*.cpp")}, QDir::Files);
    if (sources.isEmpty())
        return {QStringLiteral("no sources under ") + dir.path()};
    for (const auto &name : sources) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("cannot read ") + file.fileName()};
        for (const auto &key : state::keyLiteralsIn(QString::fromUtf8(file.readAll()))) {
            if (!notKeys.contains(key))
                keys.insert(key);
        }
    }
    return state::auditTextKeys(*sellStrings(), keys);
}

} // namespace velto::orders::testing
