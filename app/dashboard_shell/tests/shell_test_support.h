// A provider container for the shell's tests: a session gateway that signs in whom it is told,
// preferences in memory, the app's real string tables, and a transport that answers every read
// with an empty list unless a test says otherwise.
#pragma once

#include "dashboard_shell/shell_strings.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/i18n/i18n_providers.h"
#include "dashboard_core/modules/modules_state.h"
#include "dashboard_core/session/session_state.h"
#include "dashboard_core/testing/testing_fake_transport.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_session_gateway.h"
#include "dashboard_core/testing/testing_tz_rules_port.h"

#include "dashboard_api/api_exception.h"
#include "platform/provider_async.h"
#include "platform/provider_widget.h"

#include <QApplication>

#include <memory>
#include <optional>

namespace velto::shell::test_support {

// Runs a fixed number of rounds and does not check that work has finished, so a longer chain of
// tasks needs a higher count.
inline void settle(int rounds = 40)
{
    for (int i = 0; i < rounds; ++i)
        core::fakes::settleOnce();
}

// Set the public members a test wants to change, such as visible, before calling start(), which
// builds the container from them. The container is declared last and so is destroyed first, while
// the fakes it uses still exist.
struct ShellFixture
{
    core::fakes::ScopedTzRules rules;
    std::shared_ptr<core::fakes::FakeSessionGateway> gateway = std::make_shared<core::fakes::FakeSessionGateway>();
    std::shared_ptr<core::fakes::MemoryPreferences> preferences = std::make_shared<core::fakes::MemoryPreferences>();
    std::shared_ptr<core::fakes::FakeTransport> transport = std::make_shared<core::fakes::FakeTransport>(
        [](const api::ApiRequest &request) -> api::ApiResponse {
            // The path checks run in order and ignore the HTTP method, so a write also gets the
            // empty list unless a test replaces the transport's answers.
            if (request.path.contains(QStringLiteral("/authz")) || request.path.contains(QStringLiteral("/public/")))
                throw api::ApiException(404, std::nullopt, QStringLiteral("none"));
            if (request.path.endsWith(QStringLiteral("/modules")))
                return core::fakes::jsonAnswer(R"({"modules": ["pos", "sulvane"], "org_id": "o1"})");
            return core::fakes::jsonAnswer("[]");
        });
    std::optional<core::NavLeafVisible> visible;
    std::unique_ptr<platform::ProviderContainer> container;

    // Passing no session starts signed out. The session and the language go into the fakes before
    // the container exists, so the first read already finds them.
    void start(std::optional<core::SessionInfo> session, const QString &language = QStringLiteral("en"))
    {
        gateway->restored = std::move(session);
        preferences->values[QStringLiteral("velto.lang")] = language;
        std::vector<platform::Override> overrides{
            core::sessionGatewayProvider.overrideWithValue(gateway),
            core::preferencesProvider.overrideWithValue(preferences),
            core::transportProvider.overrideWithValue(transport),
            core::stringsProvider.overrideWithValue(buildDashStrings({}, readBundledAsset)),
        };
        // Overridden on request; otherwise the app's own visibility rule stays in force.
        if (visible)
            overrides.push_back(core::navLeafVisibleProvider.overrideWithValue(*visible));
        // The session future is run to its end first, and settle() then lets the work that follows
        // from it catch up.
        container = std::make_unique<platform::ProviderContainer>(std::move(overrides));
        (void) core::fakes::runTask(platform::readFuture(*container, core::sessionProvider));
        settle();
    }
};

} // namespace velto::shell::test_support
