// A provider container for the shell's tests: a session gateway that signs in whom it is told,
// preferences in memory, the app's real string tables, and a transport that answers every read
// with an empty list unless a test says otherwise.
#pragma once

#include "shell/strings.h"

#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/modules/state.h"
#include "state/session/state.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"
#include "state/testing/time_port.h"

#include "api/exception.h"
#include "platform/provider_async.h"
#include "platform/widgets/providers.h"

#include <QApplication>

#include <memory>
#include <optional>

namespace velto::shell::testing {

// Runs a fixed number of rounds and waits for no condition. A small count, such as settle(2), lets
// a test look at a fade while it is still running.
inline void settle(int rounds = 40)
{
    for (int i = 0; i < rounds; ++i)
        velto::state::testing::settleOnce();
}

// Set `visible`, `extra`, the stored preferences and the transport's handler before start(), which
// builds the container from them. A second start() destroys the previous container, so references
// into it end there. `container` is declared last and so destroyed first, while the ports it was
// given still exist.
struct ShellFixture
{
    velto::state::testing::TzTime rules;
    std::shared_ptr<velto::state::testing::FakeSessionGateway> gateway
        = std::make_shared<velto::state::testing::FakeSessionGateway>();
    std::shared_ptr<velto::state::testing::MemoryPreferences> preferences
        = std::make_shared<velto::state::testing::MemoryPreferences>();
    std::shared_ptr<velto::state::testing::FakeTransport> transport
        = std::make_shared<velto::state::testing::FakeTransport>(
            [](const api::ApiRequest &request) -> api::ApiResponse {
                // Tested before the modules branch, so a path that matches both gets the 404.
                if (request.path.contains(QStringLiteral("/authz"))
                    || request.path.contains(QStringLiteral("/public/")))
                    throw api::ApiException(404, std::nullopt, QStringLiteral("none"));
                if (request.path.endsWith(QStringLiteral("/modules")))
                    return velto::state::testing::jsonAnswer(
                        R"({"modules": ["pos", "sulvane"], "org_id": "o1"})");
                return velto::state::testing::jsonAnswer("[]");
            });
    // Left empty, the app's own visibility rule stays in force.
    std::optional<state::NavLeafVisible> visible;
    std::vector<platform::Override> extra;
    std::unique_ptr<platform::ProviderContainer> container;

    void start(std::optional<state::SessionInfo> session,
               const QString &language = QStringLiteral("en"))
    {
        gateway->restored = std::move(session);
        // Overwrites a language the test stored itself; other stored keys are kept, so a test can
        // seed them before start().
        preferences->values[QStringLiteral("velto.lang")] = language;
        std::vector<platform::Override> overrides{
            state::sessionGatewayProvider.overrideWithValue(gateway),
            state::preferencesProvider.overrideWithValue(preferences),
            state::transportProvider.overrideWithValue(transport),
            state::stringsProvider.overrideWithValue(buildDashStrings({}, readBundledAsset)),
            rules.provided(),
        };
        if (visible)
            overrides.push_back(state::navLeafVisibleProvider.overrideWithValue(*visible));
        // Copied, not moved, so a second start() applies the same extras again.
        overrides.insert(overrides.end(), extra.begin(), extra.end());
        // The session read is run to its end before settling, so a test begins with the sign-in
        // decided, signed out when `session` is empty.
        container = std::make_unique<platform::ProviderContainer>(std::move(overrides));
        (void)velto::state::testing::runTask(
            platform::readFuture(*container, state::sessionProvider));
        settle();
    }
};

} // namespace velto::shell::testing
