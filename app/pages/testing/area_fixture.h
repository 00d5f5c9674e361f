// A provider container for an area's tests: the area's string tables over the core ones, a
// fixed scope, formatter and clock, an optional fixed authorisation, a recording transport that
// answers by "METHOD path" (an unknown request is a 404), and a page address to navigate.
#pragma once

#include "state/authz/state.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/time_port.h"

#include "api/request.h"
#include "platform/clock.h"
#include "platform/provider_container.h"
#include "platform/widgets/page_navigator.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velto::kit {
class DashSelect;
} // namespace velto::kit

namespace velto::pages::testing {

// Turns the event loop and the provider microtasks a number of times.
void settle(int rounds = 60);

// Settles past a shown page's first frame (pages/first_frame.h): the work held back for it waits
// on the clock, which a number of turns does not; past the wait's fallback it has run whatever
// the frames did.
void settlePastFirstFrame();

// An area's string tables as the app builds them, with the core tables under them; made once
// per area. Throws when the test program does not bundle the area's files.
[[nodiscard]] std::shared_ptr<const state::Strings> areaStrings(const QString &areaId);
// The string tables of every area whose files the test program bundles (the areas it links),
// over the core tables.
[[nodiscard]] std::shared_ptr<const state::Strings> bundledAreaStrings();

// Leaves the routed page of `pageKey` through the shell's leave guards, as the shell does, and
// settles: what leaving answered, none while a question is open.
[[nodiscard]] std::shared_ptr<std::optional<bool>>
leaveThroughGuards(platform::ProviderContainer &container, const QString &pageKey);

// Chooses `value` in the select as a user does: opens its list and presses the option's row.
// Answers false when the select does not offer it.
bool choose(kit::DashSelect *select, const QVariant &value);

// The first value of a query key, empty when absent.
[[nodiscard]] QString queryValue(const api::ApiRequest &request, const QString &key);
// The request's JSON body as text, empty without one.
[[nodiscard]] std::string bodyOf(const api::ApiRequest &request);
// The text without the marks that keep figures and names in their direction (isolates, LRM, RLM).
[[nodiscard]] QString withoutMarks(QString text);

// Authorisation with a fixed set of capabilities.
class FixedAuthz : public state::AuthzNotifier
{
public:
    explicit FixedAuthz(QList<QString> capabilities);
    state::Authz build() override;

private:
    QList<QString> m_capabilities;
};

using Route = std::function<api::ApiResponse(const api::ApiRequest &)>;

// A page's address kept in memory: go() changes it and tells the listeners.
class FakeNavigator : public platform::widgets::PageNavigator
{
public:
    explicit FakeNavigator(const QString &location = QStringLiteral("/"))
        : current(platform::Location::parse(location))
    {}
    platform::Location current;
    std::vector<QString> visited;
    std::vector<std::function<void()>> listeners;
    [[nodiscard]] platform::Location location() const override { return current; }
    void go(const QString &location) override;
    void onChanged(QObject *owner, std::function<void()> callback) override;
};

struct AreaFixture
{
    std::shared_ptr<const state::Strings> strings;
    state::testing::TzTime rules;
    std::shared_ptr<state::testing::MemoryPreferences> preferences;
    std::shared_ptr<state::testing::FakeTransport> transport;
    std::shared_ptr<platform::FakeClock> clock; // 2026-05-12 10:00 UTC
    std::unique_ptr<platform::ProviderContainer> container;
    state::Scope scope; // organisation o1, branch b1, 1 to 7 May 2026, Africa/Cairo
    // Set: the scope the pages see comes from it (a test that changes the branch), not `scope`.
    std::function<state::Scope(const platform::Ref &ref)> scopeWith;
    // Set: the user holds exactly these; none: the app's own authorisation provider.
    std::optional<QList<QString>> capabilities;
    std::map<QString, Route> routes;
    // The clock stands still at its time; off, the app's own clock runs.
    bool fixedClock = true;
    // On, the translator follows the language setting, as the app's does (a live switch); off,
    // it stays on the language `start` was given.
    bool liveLanguage = false;

    explicit AreaFixture(std::shared_ptr<const state::Strings> areaStrings);
    virtual ~AreaFixture();
    AreaFixture(const AreaFixture &) = delete;
    AreaFixture &operator=(const AreaFixture &) = delete;

    // Answers "METHOD path" with a JSON body.
    void answer(const QString &route, const std::string &json);
    // (Re)builds the container for a language; the area's overrides come next, `extra` last.
    void start(const QString &language = QStringLiteral("en"),
               std::vector<platform::Override> extra = {});
    // The ports an area's tests put in every container they start.
    [[nodiscard]] virtual std::vector<platform::Override> areaOverrides() const { return {}; }
    [[nodiscard]] std::vector<api::ApiRequest> sent(const QString &method,
                                                    const QString &path) const;
};

} // namespace velto::pages::testing
