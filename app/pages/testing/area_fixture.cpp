/*
 * Gives page tests a whole app container on fakes. The fixture holds the scope, clock, preferences
 * and a transport that answers from a route map; the test sets these, calls start to build the
 * container from overrides, makes its page and then reads back what was sent. The free functions
 * drive the event loop and the widgets, load the bundled texts and turn requests and labels into
 * values that compare easily.
 */
#include "pages/testing/area_fixture.h"

#include "shell/area.h"
#include "shell/services.h"
#include "shell/strings.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"
#include "state/testing/run_task.h"

#include "platform/future.h"

#include "api/exception.h"
#include "kit/foundation/press.h"
#include "kit/select.h"

#include <QDir>
#include <QElapsedTimer>

#include <boost/json/serialize.hpp>

namespace velto::pages::testing {

void settle(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        state::testing::settleOnce();
}

void settlePastFirstFrame()
{
    // The wait is measured in real time, which the fixture's fake clock does not move, and the
    // loop keeps settling so that work falling due meanwhile runs.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 150)
        settle(1);
    settle();
}

std::shared_ptr<std::optional<bool>> leaveThroughGuards(platform::ProviderContainer &container,
                                                        const QString &pageKey)
{
    // Shared with the coroutine, because the guards may still be waiting when this function
    // returns: an empty optional means no answer yet, and the caller can look again later.
    auto answer = std::make_shared<std::optional<bool>>();
    // The coroutine takes what it needs as parameters, not captures: parameters are kept in its
    // frame, while the lambda itself is gone at the end of this statement.
    platform::runDetached(
        [](std::shared_ptr<shell::DashLeaveGuards> guards, QString key,
           std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await guards->leave(std::move(key));
        }(container.read(shell::dashLeaveGuardsProvider), pageKey, answer),
        "leave the page");
    settle();
    return answer;
}

// Chooses as a user does, by opening the list and pressing a row. False tells that the select is
// null, the value is not offered, the list did not open, the row is missing or the value was not
// taken.
bool choose(kit::DashSelect *select, const QVariant &value)
{
    if (!select)
        return false;
    const std::vector<kit::DashOption> &options = select->options();
    const auto at
        = std::find_if(options.begin(), options.end(),
                       [&](const kit::DashOption &option) { return option.value == value; });
    if (at == options.end())
        return false;
    select->trigger()->activate();
    settle();
    kit::DashOptionList *list = select->openList();
    if (!list)
        return false;
    const QList<kit::DashPressable *> rows = list->findChildren<kit::DashPressable *>();
    // Rows are matched to options by position alone: the third option presses row 2, so the list's
    // pressables must stand in the options' order.
    const auto index = qsizetype(at - options.begin());
    if (index >= rows.size())
        return false;
    rows[index]->activate();
    settle();
    return select->value() == value;
}

std::shared_ptr<const state::Strings> areaStrings(const QString &areaId)
{
    // Each area's strings are built at the first call and kept for the rest of the process, so
    // later tests share them.
    static std::map<QString, std::shared_ptr<const state::Strings>> built;
    auto &strings = built[areaId];
    if (!strings) {
        shell::DashArea area;
        area.id = areaId;
        strings = shell::buildDashStrings({area}, shell::readBundledAsset);
    }
    return strings;
}

std::shared_ptr<const state::Strings> bundledAreaStrings()
{
    static const std::shared_ptr<const state::Strings> strings = [] {
        std::vector<shell::DashArea> areas;
        const QStringList owners
            = QDir(QStringLiteral(":/i18n")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &owner : owners) {
            // Every other folder under the bundled texts names an area; this one is passed over.
            if (owner == u"core")
                continue;
            shell::DashArea area;
            area.id = owner;
            areas.push_back(std::move(area));
        }
        return shell::buildDashStrings(areas, shell::readBundledAsset);
    }();
    return strings;
}

void FakeNavigator::go(const QString &location)
{
    visited.push_back(location);
    // Set before the listeners run, so that one reading the current location finds the new one.
    current = platform::Location::parse(location);
    for (auto &listener : listeners)
        listener();
}

void FakeNavigator::onChanged(QObject *, std::function<void()> callback)
{
    listeners.push_back(std::move(callback));
}

QString queryValue(const api::ApiRequest &request, const QString &key)
{
    const QStringList *values = request.query.find(key);
    // A missing key and a key without values both read as an empty string.
    return values && !values->isEmpty() ? values->first() : QString();
}

std::string bodyOf(const api::ApiRequest &request)
{
    return request.body ? boost::json::serialize(*request.body) : std::string();
}

QString withoutMarks(QString text)
{
    // The isolates and direction marks are invisible but count in a comparison, so a label would
    // differ from the same words typed in a test.
    for (const char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069', u'\u200e', u'\u200f'})
        text.remove(QChar(mark));
    return text;
}

FixedAuthz::FixedAuthz(QList<QString> capabilities)
    : m_capabilities(std::move(capabilities))
{}

state::Authz FixedAuthz::build()
{
    // Only the capabilities are filled in; the rest of the answer keeps its defaults and goes
    // through the same conversion as a service's answer.
    api::MyAuthz answer;
    answer.capabilities = m_capabilities;
    return state::Authz::from(answer);
}

AreaFixture::AreaFixture(std::shared_ptr<const state::Strings> areaStrings)
    : strings(std::move(areaStrings))
    , preferences(std::make_shared<state::testing::MemoryPreferences>())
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
        // The key is the method, one space and the path, as in "GET /x"; the query plays no part.
        // The map is searched at each request, so an answer set after start still counts.
        const auto it = routes.find(request.method + QLatin1Char(' ') + request.path);
        if (it != routes.end())
            return it->second(request);
        // A route without an answer fails as a 404, which a page shows as a failed read instead of
        // loading forever.
        throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: nothing here"));
    };
}

AreaFixture::~AreaFixture()
{
    // A request still in flight answers after the fixture is gone: it finds no handler (an
    // offline failure) instead of this fixture's freed routes.
    transport->handler = {};
}

void AreaFixture::answer(const QString &route, const std::string &json)
{
    // The text is copied into the handler, so it serves any number of requests; a second answer
    // for the same route replaces the first.
    routes[route] = [json](const api::ApiRequest &) { return state::testing::jsonAnswer(json); };
}

// The switches and the scope are read here, so a test sets them before the call. Starting again
// replaces the container, while the transport, its routes and the preferences stay.
void AreaFixture::start(const QString &language, std::vector<platform::Override> extra)
{
    // Holds the clock itself and asks it at every call, so moving the fake clock also moves the
    // time the format works from.
    const auto now = [clock = clock] {
        return std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
    };
    // With liveLanguage the translator follows the locale provider; without it, the translator
    // stays in the language given to start.
    std::vector<platform::Override> overrides{
        state::transportProvider.overrideWithValue(transport),
        state::preferencesProvider.overrideWithValue(preferences),
        state::stringsProvider.overrideWithValue(strings),
        liveLanguage ? state::tProvider.overrideWith([strings = strings](const platform::Ref &ref) {
            return state::Translator(strings, ref.watch(state::localeProvider));
        })
                     : state::tProvider.overrideWithValue(state::Translator(strings, language)),
        scopeWith ? state::currentScopeProvider.overrideWith(scopeWith)
                  : state::currentScopeProvider.overrideWithValue(scope),
        rules.provided(),
        state::orgIdProvider.overrideWithValue(scope.orgId),
    };
    if (fixedClock) {
        overrides.push_back(state::formatProvider.overrideWithValue(
            state::DashFormat(language, "Africa/Cairo", rules, now)));
        overrides.push_back(
            platform::clockProvider.overrideWithValue(std::shared_ptr<platform::Clock>(clock)));
    } else {
        overrides.push_back(state::formatProvider.overrideWithValue(
            state::DashFormat(language, "Africa/Cairo", rules)));
    }
    // Unset capabilities leave the access provider as it is; an empty list instead gives a user
    // who holds none.
    if (capabilities) {
        overrides.push_back(state::authzProvider.overrideWith(
            [caps = *capabilities] { return std::make_shared<FixedAuthz>(caps); }));
    }
    // Asked for at start rather than in construction, so the area's overrides can use what the
    // test has set by then; the caller's own follow them.
    for (auto &override : areaOverrides())
        overrides.push_back(std::move(override));
    for (auto &override : extra)
        overrides.push_back(std::move(override));
    container = std::make_unique<platform::ProviderContainer>(std::move(overrides));
}

// Method and path must match exactly; the query is not compared, and queryValue reads it from the
// requests returned.
std::vector<api::ApiRequest> AreaFixture::sent(const QString &method, const QString &path) const
{
    std::vector<api::ApiRequest> out;
    for (const auto &request : transport->requests) {
        if (request.method == method && request.path == path)
            out.push_back(request);
    }
    return out;
}

} // namespace velto::pages::testing
