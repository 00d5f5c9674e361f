// The builder's tests over the demo service: the area fixture's ports, but a scope whose branch
// follows the app's scope notifier, so a page can be switched to another branch (and put back).
#pragma once

#include "pages/testing/area_fixture.h"

#include "api/client/facade.h"
#include "kit/buttons.h"
#include "kit/overlays.h"
#include "mock/admin/register.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/providers.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

namespace velto::admin::builder_testing {

// The scope's branch starts where the test puts it, never read from the preferences.
class StartingScope : public state::ScopeNotifier
{
public:
    explicit StartingScope(std::optional<QString> branch)
        : m_branch(std::move(branch))
    {}
    [[nodiscard]] state::ScopeState build() override
    {
        state::ScopeState made;
        made.branchId = m_branch;
        return made;
    }

private:
    std::optional<QString> m_branch;
};

struct BuilderHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    // Answers a request before the demo service does; none passes it on.
    std::function<std::optional<api::ApiResponse>(const api::ApiRequest &)> intercept;

    explicit BuilderHarness(std::optional<QString> branch = mock::SeedIds::heliopolis())
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        mock::admin::registerAdminMocks(*server, server->context().db());
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId = std::move(branch);
        transport->handler = [this](const api::ApiRequest &request) {
            if (intercept) {
                if (std::optional<api::ApiResponse> answer = intercept(request))
                    return *answer;
            }
            return platform::testing::runTask(server->send(request));
        };
    }

    void startLive(const QString &language = QStringLiteral("en"))
    {
        const state::Scope fixed = scope;
        // The fixture's scope is fixed; this one reads its branch from the notifier.
        std::vector<platform::Override> overrides{
            state::transportProvider.overrideWithValue(transport),
            state::preferencesProvider.overrideWithValue(preferences),
            state::stringsProvider.overrideWithValue(strings),
            // The language starts as asked and follows the app's switch.
            state::initialLocaleProvider.overrideWithValue(language),
            state::tProvider.overrideWith([strings = strings](const platform::Ref &ref) {
                return state::Translator(strings, ref.watch(state::localeProvider));
            }),
            state::scopeProvider.overrideWith(
                [branch = fixed.branchId] { return std::make_shared<StartingScope>(branch); }),
            state::currentScopeProvider.overrideWith([fixed](const platform::Ref &ref) {
                state::Scope made = fixed;
                made.branchId = ref.watch(state::scopeProvider).branchId;
                return made;
            }),
            rules.provided(),
            state::orgIdProvider.overrideWithValue(fixed.orgId),
            state::formatProvider.overrideWithValue(state::DashFormat(
                language, "Africa/Cairo", rules,
                [clock = clock] {
                    return std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
                })),
            platform::clockProvider.overrideWithValue(std::shared_ptr<platform::Clock>(clock)),
        };
        container = std::make_unique<platform::ProviderContainer>(std::move(overrides));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }

    void setBranch(std::optional<QString> branch)
    {
        platform::testing::runTask(container->notifier(state::scopeProvider).setBranch(branch));
        pages::testing::settle();
    }
    [[nodiscard]] std::optional<QString> scopeBranch() const
    {
        return container->read(state::currentScopeProvider).branchId;
    }
    [[nodiscard]] state::Translator t() const { return container->read(state::tProvider); }
    // The open confirmation, or null.
    [[nodiscard]] kit::DashConfirmDialog *confirmation() const
    {
        return window.findChild<kit::DashConfirmDialog *>();
    }
    // Leaves the page through the shell's guards; answers what leaving answered.
    std::optional<bool> leave(std::optional<bool> press)
    {
        const auto answer
            = pages::testing::leaveThroughGuards(*container, QStringLiteral("/branch-setup"));
        if (press)
            this->answer(*press);
        return *answer;
    }
    // Answers the open confirmation: leave (confirm) or stay.
    void answer(bool leave) const
    {
        kit::DashConfirmDialog *dialog = confirmation();
        if (!dialog)
            return;
        static_cast<kit::DashButton *>(leave ? dialog->confirmButton() : dialog->cancelButton())
            ->activate();
        pages::testing::settle();
    }
};

} // namespace velto::admin::builder_testing
