// The builder's editor tests' harness: the branch setup page with the real builder over the demo
// service, in a shown window, the service's plan answers rewritten when a test asks.
#pragma once

#include "admin/builder/builder_editor.h"
#include "admin/builder/builder_page.h"

#include "builder_harness.h"

#include "kit/page.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/branch_plan/edits.h"
#include "state/branch_plan/wire.h"

namespace velto::admin::builder_testing {

using pages::testing::settle;

struct EditorHarness : BuilderHarness
{
    BranchSetupPage *page = nullptr;
    // The shell's page refresh, whose button the page's header ends with.
    kit::DashPageRefresh refresh{[](const std::function<void()> &finished) { finished(); }};

    // `plan`: rewrites the service's answers of GET "/branch-plan".
    explicit EditorHarness(const QString &language = QStringLiteral("en"),
                           std::optional<QString> branch = mock::SeedIds::heliopolis(),
                           std::function<api::ApiResponse(api::ApiResponse)> plan = {})
        : BuilderHarness(std::move(branch))
    {
        if (plan) {
            intercept
                = [this, plan](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
                if (request.method != QLatin1String("GET")
                    || request.path != QLatin1String("/branch-plan"))
                    return std::nullopt;
                return plan(platform::testing::runTask(server->send(request)));
            };
        }
        startLive(language);
        kit::DashPageRefresh::install(&window, &refresh);
        window.setProperty(shell::kPageKeyProperty, QStringLiteral("/branch-setup"));
        if (language == QLatin1String("ar"))
            window.setLayoutDirection(Qt::RightToLeft);
        page = new BranchSetupPage(*container, std::shared_ptr<platform::widgets::PageNavigator>());
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] BranchBuilder *builder() const
    {
        return static_cast<BranchBuilder *>(page->builder());
    }
    // Renames the first section as a user's edit would.
    void renameSection(const QString &name) const
    {
        builder()->draft().change([name](const state::PlanPtr &plan) {
            return state::sharePlan(plan->mapSections([&](const state::BuilderSection &section) {
                if (section.id != plan->sections.front().id)
                    return section;
                state::BuilderSection::Change edit;
                edit.name = name;
                return section.copyWith(edit);
            }));
        });
        settle();
    }
    // Another user's save of the branch's plan, straight to the service.
    void saveElsewhere() const
    {
        const api::BranchPlanView shown = *builder()->view();
        api::SavePlanRequest request;
        request.branchId = shown.branchId;
        request.expectedVersion = shown.version;
        request.plan = shown.plan;
        state::BuilderPlan moved = state::fromWire(shown.plan);
        moved.sections.front().name = QStringLiteral("Their grill");
        request.plan = state::toWire(moved);
        api::DashboardApi api(transport);
        (void)platform::testing::runTask(api.branchPlan().savePlan(request));
    }
    [[nodiscard]] std::vector<std::shared_ptr<kit::DashToastEntry>> toasts() const
    {
        kit::DashToastLayer *layer
            = kit::DashToastLayer::of(const_cast<QMainWindow *>(&window), false);
        return layer ? layer->entries() : std::vector<std::shared_ptr<kit::DashToastEntry>>{};
    }
    template<typename W> [[nodiscard]] W *find(const QString &name) const
    {
        return window.findChild<W *>(name);
    }
};

} // namespace velto::admin::builder_testing
