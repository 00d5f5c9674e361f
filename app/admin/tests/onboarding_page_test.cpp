// The onboarding page on the demo service: the platform persona on Teyvo Bistro walks the steps,
// each add dialog's record moving its step's count and the status read again; the current step
// follows the status until the user moves; completing celebrates and leaves for "/" after
// 1800 ms, not when the page has gone; nothing animates under reduced motion.
#include "admin/onboarding_celebration.h"
#include "admin/onboarding_identity.h"
#include "admin/onboarding_navigator.h"
#include "admin/onboarding_page.h"
#include "admin/onboarding_panel.h"
#include "admin/onboarding_preview.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "design/tokens/motion.h"
#include "kit/buttons.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "mock/admin/register.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/provider_async.h"
#include "platform/testing/run_task.h"
#include "state/forms/form_draft.h"
#include "state/modules/state.h"
#include "state/session/state.h"
#include "state/testing/session_gateway.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <functional>

namespace velto::admin {
namespace onboarding_page_tests {

using pages::testing::settle;

struct OnbHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    std::shared_ptr<pages::testing::FakeNavigator> navigator
        = std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/onboarding"));
    QPointer<OnboardingPage> page;
    std::vector<api::ApiRequest> requests;
    std::function<std::optional<api::ApiResponse>(const api::ApiRequest &)> intercept;

    explicit OnbHarness(const QString &orgId = mock::admin::AdminSeed::teyvoOrg())
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        fixedClock = false;
        capabilities = QList<QString>{};
        mock::admin::registerAdminMocks(*server, server->context().db());
        server->setPersona(mock::Persona::Platform);
        scope.orgId = orgId;
        scope.branchId.reset();
        transport->handler = [this](const api::ApiRequest &request) {
            requests.push_back(request);
            if (intercept)
                if (auto answer = intercept(request))
                    return *answer;
            return platform::testing::runTask(server->send(request));
        };
    }
    void open(int width = 1280, const QString &language = QStringLiteral("en"))
    {
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(QStringLiteral("me"),
                                                        QStringLiteral("super_admin"), scope.orgId);
        start(language, {state::sessionGatewayProvider.overrideWithValue(gateway)});
        (void)platform::testing::runTask(platform::readFuture(*container, state::sessionProvider));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 800);
        page = new OnboardingPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] QString text(const QString &key) const
    {
        return strings->table(QStringLiteral("en"))->at(key);
    }
    [[nodiscard]] std::size_t sentCount(const QString &method, const QString &path) const
    {
        std::size_t count = 0;
        for (const api::ApiRequest &request : requests)
            count += request.method == method && request.path == path ? 1 : 0;
        return count;
    }
    [[nodiscard]] kit::DashButton *button(const QString &name) const
    {
        return window.findChild<kit::DashButton *>(name);
    }
    [[nodiscard]] QWidget *widget(const QString &name) const
    {
        return window.findChild<QWidget *>(name);
    }
    [[nodiscard]] qint64 statusCount(const QString &key) const
    {
        const api::OnboardingStatus status = platform::testing::runTask(
            platform::readFuture(*container, state::onboardingStatusProvider(*scope.orgId)));
        for (const api::OnboardingStep &step : status.steps)
            if (step.key == key)
                return step.count;
        return -1;
    }
};

// Waits on the event loop until the condition holds or the time runs out.
bool onbWaitFor(const std::function<bool()> &condition, int ms = 4000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        settle(2);
    return condition();
}

TEST(OnboardingPage, OpensOnTheFirstStepNotDoneWithTheReadinessAndTheTenSteps)
{
    OnbHarness h;
    h.open();
    ASSERT_TRUE(h.page);
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    EXPECT_TRUE(h.page->wide());
    ASSERT_TRUE(h.page->navigator());
    for (int position = 0; position < kOnbStepCount; ++position)
        EXPECT_TRUE(h.page->navigator()->button(OnbStep(position))) << position;
    EXPECT_EQ(h.page->current(), OnbStep::orgProfile);
    EXPECT_FALSE(h.page->readinessText().isEmpty());
    EXPECT_EQ(h.sentCount(QStringLiteral("GET"), QStringLiteral("/orgs/")
                                                     + mock::admin::AdminSeed::teyvoOrg()
                                                     + QStringLiteral("/onboarding")),
              1u);
}

} // namespace onboarding_page_tests
} // namespace velto::admin
