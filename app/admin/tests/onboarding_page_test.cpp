// The onboarding page on the demo service: the platform persona on Teyvo Bistro walks the steps,
// each add dialog's record moving its step's count and the status read again; the current step
// follows the status until the user moves; completing celebrates and leaves for "/" after
// 1800 ms, not when the page has gone; nothing animates under reduced motion.
#include "admin/branch_dialog.h"
#include "admin/data/onboarding_steps.h"
#include "admin/onboarding_celebration.h"
#include "admin/onboarding_identity.h"
#include "admin/onboarding_navigator.h"
#include "admin/onboarding_page.h"
#include "admin/onboarding_panel.h"
#include "admin/onboarding_preview.h"
#include "admin/onboarding_refresh.h"

#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/ink.h"

#include "api/client/menu_groups.h"
#include "api/exception.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/save_bar.h"
#include "kit/toast.h"
#include "kit/uploader.h"
#include "mock/admin/register.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/provider_async.h"
#include "platform/testing/run_task.h"
#include "shell/area_providers.h"
#include "shell/menu_editor_opener.h"
#include "shell/services.h"
#include "state/data/core_providers.h"
#include "state/forms/form_draft.h"
#include "state/gateways/preferences.h"
#include "state/i18n/providers.h"
#include "state/modules/state.h"
#include "state/session/state.h"
#include "state/testing/gateways.h"
#include "state/testing/session_gateway.h"

#include <QAccessible>
#include <QElapsedTimer>

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QVariantAnimation>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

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
            if (completable && request.path.contains(QLatin1String("/onboarding")))
                return completableAnswer(request);
            return platform::testing::runTask(server->send(request));
        };
    }
    // The admin answers alone count no menu or payment tables: a completable organisation's
    // status is the service's with "can_complete" set, and its completion answers that status.
    bool completable = false;
    std::vector<platform::Override> extra;
    QString role = QStringLiteral("super_admin"); // the signed-in user's, with the persona's
    api::ApiResponse completableAnswer(const api::ApiRequest &request)
    {
        api::ApiRequest read = request;
        read.method = QStringLiteral("GET");
        read.path = QStringLiteral("/orgs/") + *scope.orgId + QStringLiteral("/onboarding");
        api::ApiResponse answer = platform::testing::runTask(server->send(read));
        std::string body = answer.body.toStdString();
        const auto set = [&body](const std::string &from, const std::string &to) {
            if (const auto at = body.find(from); at != std::string::npos)
                body.replace(at, from.size(), to);
        };
        set("\"can_complete\":false", "\"can_complete\":true");
        if (request.method == QLatin1String("POST"))
            set("\"completed\":false", "\"completed\":true");
        answer.body = QByteArray::fromStdString(body);
        return answer;
    }
    void open(int width = 1280, const QString &language = QStringLiteral("en"))
    {
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(QStringLiteral("me"), role, scope.orgId);
        std::vector<platform::Override> overrides = extra;
        overrides.push_back(state::sessionGatewayProvider.overrideWithValue(gateway));
        start(language, std::move(overrides));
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

// The kit's error state has no meta-object of its own: found by its type.
bool onbHasErrorState(const QWidget *root)
{
    for (QWidget *child : root->findChildren<QWidget *>())
        if (dynamic_cast<kit::DashErrorState *>(child))
            return true;
    return false;
}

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

// With no organisation selected the loading block stays and nothing is read: three blocks in a
// row on a wide window, two stacked on a narrow one.
TEST(OnboardingPage, WithNoOrganisationTheLoadingBlockStays)
{
    for (const auto &[width, blocks] : {std::pair{1280, 3}, std::pair{900, 2}}) {
        OnbHarness h;
        h.scope.orgId.reset();
        h.open(width);
        settle(50);
        QWidget *loading = h.widget(QStringLiteral("onb-loading"));
        ASSERT_TRUE(loading) << width;
        EXPECT_FALSE(h.page->panel()) << width;
        const auto shown = loading->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(int(shown.size()), blocks) << width;
        const bool row = shown[0]->y() == shown[1]->y();
        EXPECT_EQ(row, blocks == 3) << width;
        for (const api::ApiRequest &request : h.requests)
            EXPECT_FALSE(request.path.endsWith(QLatin1String("/onboarding"))) << width;
    }
}

// A refused status read says so, with no refresh that would be refused again; a read that
// failed otherwise offers its refresh.
TEST(OnboardingPage, ARefusedStatusReadIsARefusalNotALoadError)
{
    const struct
    {
        const char *name;
        int status;
        bool refused;
    } rows[] = {
        {"refused", 403, true},
        {"not found", 404, false},
    };
    for (const auto &row : rows) {
        OnbHarness h;
        h.role = QStringLiteral("branch_manager");
        h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
            if (request.path.endsWith(QLatin1String("/onboarding")))
                return api::ApiResponse{row.status, {}, QByteArrayLiteral(R"({"detail":"no"})")};
            return std::nullopt;
        };
        h.open();
        ASSERT_TRUE(onbWaitFor([&] {
            return h.widget(QStringLiteral("Restricted"))
                   || h.widget(QStringLiteral("onb-load-error"));
        })) << row.name;
        EXPECT_EQ(h.widget(QStringLiteral("Restricted")) != nullptr, row.refused) << row.name;
        EXPECT_EQ(h.button(QStringLiteral("onb-retry")) != nullptr, !row.refused) << row.name;
        EXPECT_FALSE(h.page->panel()) << row.name;
        EXPECT_EQ(h.page->progress()->isVisibleTo(h.page), !row.refused) << row.name;
    }
}

// The branch step opens the administration's own dialog; its record moves the step's count, and
// the page shows the count the service reads again, never one it made up.
TEST(OnboardingPage, TheBranchDialogsRecordMovesTheStepsCount)
{
    OnbHarness h;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    const qint64 before = h.statusCount(QStringLiteral("branch"));
    ASSERT_GE(before, 1);
    h.page->goTo(onbPosition(OnbStep::branch));
    settle();
    auto *add = h.page->findChild<OnbAddViaDialog *>();
    ASSERT_TRUE(add);
    add->add();
    settle();
    auto *dialog = static_cast<BranchDialog *>(h.widget(QStringLiteral("branch-dialog")));
    ASSERT_TRUE(dialog);
    const std::size_t statusReads
        = h.sentCount(QStringLiteral("GET"),
                      QStringLiteral("/orgs/") + *h.scope.orgId + QStringLiteral("/onboarding"));
    (void)dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Heliopolis"));
    dialog->submit();
    ASSERT_TRUE(onbWaitFor([&] { return h.widget(QStringLiteral("branch-dialog")) == nullptr; }));
    ASSERT_TRUE(onbWaitFor([&] { return h.statusCount(QStringLiteral("branch")) == before + 1; }));
    EXPECT_GT(h.sentCount(QStringLiteral("GET"), QStringLiteral("/orgs/") + *h.scope.orgId
                                                     + QStringLiteral("/onboarding")),
              statusReads);
    // The user moved: the branch step stays current, showing the new count.
    EXPECT_EQ(h.page->current(), OnbStep::branch);
    state::TranslateOptions options;
    options.args["count"] = before + 1;
    options.count = double(before + 1);
    const QString added = h.container->read(state::tProvider)(
        QStringLiteral("onboarding.steps.branch.added"), options);
    EXPECT_TRUE(onbWaitFor([&] {
        for (auto *label : h.page->findChildren<QLabel *>())
            if (label->text() == added)
                return true;
        return false;
    })) << added.toStdString();
}

// An add step with nothing yet shows the dashed note of its ".empty" text over a primary ".cta";
// with records, the success line of its ".added" count over an outline ".addAnother".
TEST(OnboardingPage, AnAddStepSaysWhatItHolds)
{
    OnbHarness h;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    const state::Translator t = h.container->read(state::tProvider);
    for (const qint64 count : {qint64(0), qint64(3)}) {
        OnbAddViaDialog add(
            *h.container, *h.scope.orgId, OnbStep::paymentMethods, count,
            [](QWidget *, std::function<void()>) { return true; }, {}, h.page);
        const QString base = QStringLiteral("onboarding.steps.payment_methods.");
        auto *note = add.findChild<OnbDashedNote *>();
        auto *line = add.findChild<QWidget *>(QStringLiteral("onb-count-line"));
        auto *button = add.findChild<kit::DashButton *>(QStringLiteral("onb-add-button"));
        ASSERT_TRUE(button) << count;
        if (count == 0) {
            ASSERT_TRUE(note);
            EXPECT_EQ(note->text(), t(base + QStringLiteral("empty")));
            EXPECT_FALSE(line);
            EXPECT_EQ(button->variant(), kit::DashButtonVariant::Primary);
            EXPECT_EQ(button->label(), t(base + QStringLiteral("cta")));
        } else {
            state::TranslateOptions options;
            options.args["count"] = count;
            options.count = double(count);
            ASSERT_TRUE(line);
            EXPECT_FALSE(note);
            bool said = false;
            for (const QLabel *label : line->findChildren<QLabel *>())
                said = said || label->text() == t(base + QStringLiteral("added"), options);
            EXPECT_TRUE(said);
            EXPECT_EQ(button->variant(), kit::DashButtonVariant::Outline);
            EXPECT_EQ(button->label(), t(base + QStringLiteral("addAnother")));
        }
        EXPECT_EQ(button->iconName(), QStringLiteral("plus")) << count;
    }
}

// Resting on Continue warms what the next step reads, on Back what the step before reads.
TEST(OnboardingPage, BackAndContinueWarmTheStepsBesideTheCurrentOne)
{
    const struct
    {
        const char *name;
        OnbStep at;
        bool forward;
        const char *read;
    } rows[] = {
        {"continue to the items", OnbStep::categories, true, "/categories"},
        {"back to the recipes", OnbStep::team, false, "/menu-items"},
    };
    for (const auto &row : rows) {
        OnbHarness h;
        h.open();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; })) << row.name;
        h.page->goTo(onbPosition(row.at));
        settle();
        const QString path = QString::fromLatin1(row.read);
        ASSERT_EQ(h.sentCount(QStringLiteral("GET"), path), 0u) << row.name;
        OnbStepPanel *panel = h.page->panel();
        (row.forward ? panel->continueButton() : panel->backButton())->fireIntent();
        EXPECT_TRUE(onbWaitFor([&] { return h.sentCount(QStringLiteral("GET"), path) == 1; }))
            << row.name;
    }
}

// A dialog closed without saving still reads the status again; nothing is marked here.
TEST(OnboardingPage, ACancelledDialogReadsTheStatusAgainAndChangesNothing)
{
    OnbHarness h;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    h.page->goTo(onbPosition(OnbStep::team));
    settle();
    auto *add = h.page->findChild<OnbAddViaDialog *>();
    ASSERT_TRUE(add);
    const QString path = QStringLiteral("/orgs/") + *h.scope.orgId + QStringLiteral("/onboarding");
    const qint64 team = h.statusCount(QStringLiteral("team"));
    add->add();
    settle();
    auto *route = h.window.findChild<kit::DashOverlayRoute *>();
    ASSERT_TRUE(route);
    const std::size_t reads = h.sentCount(QStringLiteral("GET"), path);
    route->dismiss();
    ASSERT_TRUE(onbWaitFor([&] { return h.sentCount(QStringLiteral("GET"), path) > reads; }));
    EXPECT_EQ(h.statusCount(QStringLiteral("team")), team);
}

// Until the user moves the page shows the first step not done; once moved, the choice stays.
TEST(OnboardingPage, TheCurrentStepFollowsTheStatusUntilTheUserMoves)
{
    OnbHarness h;
    bool logo = false;
    h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (!logo || !request.path.endsWith(QLatin1String("/onboarding")))
            return std::nullopt;
        api::ApiResponse answer = platform::testing::runTask(h.server->send(request));
        // The logo counted: the identity step is done, the payment step is next.
        std::string body = answer.body.toStdString();
        const std::string from = "\"key\":\"org_profile\",\"done\":false";
        if (const auto at = body.find(from); at != std::string::npos)
            body.replace(at, from.size(), "\"key\":\"org_profile\",\"done\":true");
        answer.body = QByteArray::fromStdString(body);
        return answer;
    };
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    EXPECT_EQ(h.page->current(), OnbStep::orgProfile);
    logo = true;
    onbRefreshers(*h.container, *h.scope.orgId).status();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->current() != OnbStep::orgProfile; }));
    EXPECT_EQ(h.page->current(), OnbStep::paymentMethods);
    EXPECT_FALSE(h.page->selected());

    h.page->goTo(onbPosition(OnbStep::addons));
    settle();
    onbRefreshers(*h.container, *h.scope.orgId).status();
    settle();
    EXPECT_EQ(h.page->current(), OnbStep::addons);
    // Back from the first step stays there; Continue on the team goes live, locked or not.
    h.page->goTo(-4);
    EXPECT_EQ(h.page->current(), OnbStep::orgProfile);
    EXPECT_FALSE(h.page->panel()->backButton()->isActive());
    h.page->goTo(onbPosition(OnbStep::team) + 1);
    EXPECT_EQ(h.page->current(), OnbStep::goLive);
}

// Teyvo Bistro cannot complete yet: going live is locked, takes no focus and cannot be pressed.
TEST(OnboardingPage, GoingLiveIsLockedUntilTheServiceAllowsIt)
{
    OnbHarness h;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    h.page->goTo(onbPosition(OnbStep::goLive));
    settle();
    OnbStepButton *nav = h.page->navigator()->button(OnbStep::goLive);
    EXPECT_TRUE(nav->locked());
    EXPECT_EQ(nav->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(nav->glyph(), QStringLiteral("lock"));
    EXPECT_FALSE(nav->optional());
    kit::DashButton *live = h.page->panel()->goLiveButton();
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->isActive());
    EXPECT_EQ(live->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(h.page->panel()->continueButton()->isVisible());
    live->activate();
    settle();
    EXPECT_EQ(h.sentCount(QStringLiteral("POST"), QStringLiteral("/orgs/") + *h.scope.orgId
                                                      + QStringLiteral("/onboarding/complete")),
              0u);
}

// The going-live words stand at most 384 wide, centred, on a narrow page whose card spans the
// window too, and keep every wrapped line.
TEST(OnboardingPage, TheGoingLiveWordsStandAtMost384Wide)
{
    for (const int width : {900, 1280}) {
        OnbHarness h;
        h.open(width);
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
        h.page->goTo(onbPosition(OnbStep::goLive));
        settle();
        auto *text = h.window.findChild<QLabel *>(QStringLiteral("onb-go-live-text"));
        ASSERT_TRUE(text) << width;
        const QWidget *body = text->parentWidget();
        EXPECT_LE(text->width(), 384) << width;
        // Its room taken, not wrapped into a narrow column of its own.
        const int room = body->contentsRect().width() - body->layout()->contentsMargins().left()
                         - body->layout()->contentsMargins().right();
        EXPECT_GE(text->width(), std::min(384, room) - 2) << width;
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << width;
        const int before = text->x();
        const int after = body->width() - text->x() - text->width();
        EXPECT_LE(std::abs(before - after), 2) << width;
    }
}

// Oakrun can complete: going live posts once, skips, celebrates and leaves for "/" 1800 ms on.
TEST(OnboardingPage, CompletingCelebratesThenLeavesForHomeAfter1800ms)
{
    OnbHarness h(mock::SeedIds::oakrunOrg());
    h.completable = true;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    h.page->goTo(onbPosition(OnbStep::goLive));
    settle();
    kit::DashButton *live = h.page->panel()->goLiveButton();
    ASSERT_TRUE(live);
    ASSERT_TRUE(live->isActive());
    // A second press, while the button is still there, sends nothing more; the first may already
    // have rebuilt the panel.
    const QPointer<kit::DashButton> pressed(live);
    live->activate();
    if (pressed)
        pressed->activate();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->celebrating(); }));
    EXPECT_EQ(h.sentCount(QStringLiteral("POST"), QStringLiteral("/orgs/") + *h.scope.orgId
                                                      + QStringLiteral("/onboarding/complete")),
              1u);
    EXPECT_TRUE(h.container->read(state::onboardingSkippedProvider));
    ASSERT_TRUE(h.page->celebration());
    // Going live stays busy, and takes no press, until the page is left.
    ASSERT_TRUE(h.page->panel()->goLiveButton());
    EXPECT_TRUE(h.page->panel()->goLiveButton()->loading());
    EXPECT_FALSE(h.page->panel()->goLiveButton()->isActive());
    EXPECT_TRUE(h.page->leaveTimer().isActive());
    EXPECT_EQ(h.page->leaveTimer().interval(), OnboardingPage::kLeaveMs);
    EXPECT_TRUE(h.navigator->visited.empty());
    ASSERT_TRUE(onbWaitFor([&] { return !h.navigator->visited.empty(); }, 4000));
    // Qt's coarse timers may fire up to 5 % early (1,741 ms was seen).
    EXPECT_GE(clock.elapsed(), OnboardingPage::kLeaveMs * 95 / 100 - 10);
    EXPECT_EQ(h.navigator->visited, std::vector<QString>{QStringLiteral("/")});
}

TEST(OnboardingPage, APageLeftBeforeTheCelebrationEndsGoesNowhere)
{
    OnbHarness h(mock::SeedIds::oakrunOrg());
    h.completable = true;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    h.page->finish();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->celebrating(); }));
    delete h.page;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < OnboardingPage::kLeaveMs + 400)
        settle(2);
    EXPECT_TRUE(h.navigator->visited.empty());
}

// A refused completion says why and lets the user press again.
TEST(OnboardingPage, ARefusedCompletionToastsAndCanBePressedAgain)
{
    OnbHarness h(mock::SeedIds::oakrunOrg());
    h.completable = true;
    h.intercept = [](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method == QLatin1String("POST") && request.path.endsWith("/complete"))
            return api::ApiResponse{409, {}, QByteArray(R"({"error":"Not yet"})")};
        return std::nullopt;
    };
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    h.page->goTo(onbPosition(OnbStep::goLive));
    settle();
    h.page->panel()->goLiveButton()->activate();
    ASSERT_TRUE(onbWaitFor([&] { return !h.page->finishing(); }));
    settle();
    EXPECT_FALSE(h.page->celebrating());
    bool toasted = false;
    if (auto *layer = kit::DashToastLayer::of(h.page, false))
        for (const auto &entry : layer->entries())
            toasted
                = toasted || (entry->kind == kit::DashToastKind::Error && !entry->title.isEmpty());
    EXPECT_TRUE(toasted);
    EXPECT_EQ(h.sentCount(QStringLiteral("POST"), QStringLiteral("/orgs/") + *h.scope.orgId
                                                      + QStringLiteral("/onboarding/complete")),
              1u);
    EXPECT_TRUE(h.page->panel()->goLiveButton()->isActive());
    EXPECT_FALSE(h.container->read(state::onboardingSkippedProvider));
}

// Under reduced motion the celebration has no confetti and every figure lands at once; with
// motion, the confetti falls and a count counts.
TEST(OnboardingPage, NothingAnimatesUnderReducedMotion)
{
    for (const bool reduced : {false, true}) {
        design::DashMotion::setReduced(reduced);
        OnbHarness h(mock::SeedIds::oakrunOrg());
        h.completable = true;
        h.open();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
        h.page->finish();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->celebrating(); }));
        OnbCelebration *celebration = h.page->celebration();
        ASSERT_TRUE(celebration);
        EXPECT_TRUE(celebration->backdrop());
        if (reduced) {
            EXPECT_EQ(celebration->confetti(), nullptr);
        } else {
            ASSERT_TRUE(celebration->confetti());
            EXPECT_EQ(celebration->confetti()->animation()->state(), QAbstractAnimation::Running);
            EXPECT_EQ(celebration->confetti()->animation()->duration(), kOnbConfettiMs);
            // The pieces fall behind the message: siblings stack in their children's order.
            const QObjectList &layers = celebration->children();
            const auto *message
                = celebration->findChild<QWidget *>(QStringLiteral("onb-celebration-content"));
            ASSERT_TRUE(message);
            EXPECT_GT(layers.indexOf(message), layers.indexOf(celebration->confetti()));
        }
        OnbAnimatedCount count(3);
        count.setValue(10);
        EXPECT_EQ(count.shown() == 10, reduced);
        EXPECT_EQ(count.animation()->state() == QAbstractAnimation::Running, !reduced);
        OnbCoverageRing ring;
        ring.setFraction(0.25);
        ring.setFraction(0.75);
        EXPECT_EQ(ring.drawn() == 0.75, reduced);
        OnbProgressBar bar;
        bar.setReadiness(20);
        bar.setReadiness(80);
        EXPECT_EQ(bar.fraction() == 0.8, reduced);
        OnbReveal reveal(new QWidget);
        EXPECT_EQ(reveal.progress() == 1.0, reduced);
    }
    design::DashMotion::followPlatform();
}

// The pieces start from the reading start: piece 1 stands 3.57 % of the width from the left on a
// left-to-right page and from the right on a right-to-left one, where nothing else falls.
TEST(OnboardingCelebration, ConfettiFallsFromTheReadingStart)
{
    design::DashMotion::setReduced(false);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        OnbConfetti confetti;
        confetti.setLayoutDirection(direction);
        confetti.resize(1000, 400);
        confetti.animation()->pause();
        confetti.animation()->setCurrentTime(1200);
        const QImage picture = confetti.grab().toImage();
        // The ground where no piece stands at this time: the bottom corner.
        const QColor ground = picture.pixelColor(0, picture.height() - 1);
        const auto inkIn = [&picture, &ground](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < picture.height(); ++y) {
                    const QColor c = picture.pixelColor(x, y);
                    if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                            + std::abs(c.blue() - ground.blue())
                        > 60)
                        return true;
                }
            return false;
        };
        // Piece 1's centre stands 39.7 px from its start edge; no piece stands that far from
        // the other edge.
        const bool rtl = direction == Qt::RightToLeft;
        EXPECT_TRUE(rtl ? inkIn(959, 962) : inkIn(38, 41)) << rtl;
        EXPECT_FALSE(rtl ? inkIn(38, 41) : inkIn(959, 962)) << rtl;
    }
    design::DashMotion::followPlatform();
}

// Counting from 3 to 10 passes through the numbers between over 1100 ms and ends on 10.
TEST(OnboardingPreview, ACountCountsThroughToItsNewValue)
{
    design::DashMotion::setReduced(false);
    OnbAnimatedCount count(3);
    EXPECT_EQ(count.shown(), 3);
    count.setValue(10);
    EXPECT_EQ(count.animation()->duration(), 1100);
    count.animation()->setCurrentTime(100);
    EXPECT_GT(count.shown(), 3);
    EXPECT_LT(count.shown(), 10);
    count.animation()->setCurrentTime(1100);
    EXPECT_EQ(count.shown(), 10);
    design::DashMotion::followPlatform();
}

// The ring sweeps clockwise from 12 o'clock, counter-clockwise right to left; nothing at 0.
TEST(OnboardingPreview, TheRingSweepsAgainstTheReadingDirection)
{
    const struct
    {
        Qt::LayoutDirection direction;
        double fraction;
        double sweep;
    } rows[] = {{Qt::LeftToRight, 0.25, -90},
                {Qt::RightToLeft, 0.25, 90},
                {Qt::LeftToRight, 1.7, -360},
                {Qt::LeftToRight, 0, 0}};
    for (const auto &row : rows) {
        OnbCoverageRing ring;
        ring.setLayoutDirection(row.direction);
        ring.setFraction(row.fraction);
        EXPECT_DOUBLE_EQ(ring.sweepDegrees(), row.sweep) << row.fraction;
    }
}

// The readiness bar fills from the reading start: the right edge in Arabic.
TEST(OnboardingPreview, TheReadinessBarFillsFromTheStartEdge)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        OnbProgressBar bar;
        bar.resize(200, 8);
        bar.setLayoutDirection(direction);
        bar.setReadiness(25);
        const QRectF fill = bar.fillRect();
        EXPECT_DOUBLE_EQ(fill.width(), 50);
        EXPECT_DOUBLE_EQ(direction == Qt::RightToLeft ? fill.right() : fill.left(),
                         direction == Qt::RightToLeft ? 200.0 : 0.0);
    }
}

// The file picker answers with a one-pixel PNG under the given name.
void onbPickLogo(OnbHarness &h, const QString &fileName)
{
    auto files = std::make_shared<state::testing::MemoryFileGateway>();
    files->picks.push_back(state::PickedFile{
        fileName, QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADU"
                                         "lEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")});
    h.extra = {
        state::fileGatewayProvider.overrideWithValue(std::shared_ptr<state::FileGateway>(files))};
}

// Picks the logo and waits for its one upload to be sent and answered.
void onbUploadLogo(const OnbHarness &h, const QPointer<OnbIdentityStep> &step,
                   const QString &logoPath, const char *name)
{
    step->uploader()->choose();
    ASSERT_TRUE(onbWaitFor([&] { return h.sentCount(QStringLiteral("PUT"), logoPath) == 1; }))
        << name;
    ASSERT_TRUE(onbWaitFor([&] { return !step || !step->uploader()->uploading(); })) << name;
    settle();
}

// The identity step's PATCH bodies, one a save however often it is pressed.
std::vector<std::string> onbIdentityPatches(const OnbHarness &h)
{
    const QString path = QStringLiteral("/orgs/") + *h.scope.orgId;
    std::vector<std::string> patches;
    for (const api::ApiRequest &request : h.requests)
        if (request.method == QLatin1String("PATCH") && request.path == path)
            patches.push_back(pages::testing::bodyOf(request));
    return patches;
}

bool onbToasted(QWidget *page, kit::DashToastKind kind, const QString &title)
{
    if (auto *layer = kit::DashToastLayer::of(page, false))
        for (const auto &entry : layer->entries())
            if (entry->kind == kind && entry->title == title)
                return true;
    return false;
}

// The identity step sends the trimmed name with the currency (the café's own when untouched, no
// name when it is blank), once however often it is pressed, says so and moves the wizard on.
TEST(OnboardingPage, SavingTheIdentitySendsItsBodyOnceAndMovesOn)
{
    const struct
    {
        const char *name;
        std::optional<QString> typedName;
        std::optional<QString> currency;
        // With the organisation's own name and currency in for %1 and %2.
        const char *body;
    } rows[] = {
        {"typed", QStringLiteral("  Teyvo Garden  "), QStringLiteral("USD"),
         R"({"currency_code":"USD","name":"Teyvo Garden"})"},
        {"a blank name", QStringLiteral("   "), std::nullopt, R"({"currency_code":"%2"})"},
        {"untouched", std::nullopt, std::nullopt, R"({"currency_code":"%2","name":"%1"})"},
    };
    for (const auto &row : rows) {
        OnbHarness h;
        h.open();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; })) << row.name;
        auto *step
            = dynamic_cast<OnbIdentityStep *>(h.widget(QStringLiteral("onb-body-org_profile")));
        ASSERT_TRUE(step) << row.name;
        ASSERT_TRUE(onbWaitFor([&] {
            return !step->draft().value(onboardingKeys::name).isEmpty();
        })) << row.name;
        // Untouched, "Not saved yet" would deny the café's own values: it asks to check them.
        kit::DashSaveBar *bar = step->saveBar();
        EXPECT_EQ(bar->message(),
                  h.text(QStringLiteral("onboarding.steps.org_profile.checkThenSave")))
            << row.name;
        EXPECT_TRUE(bar->saveButton()->isActive()) << row.name;
        const std::string expected
            = QString::fromLatin1(row.body)
                  .replace(QStringLiteral("%1"), step->draft().value(onboardingKeys::name))
                  .replace(QStringLiteral("%2"), step->draft().value(onboardingKeys::currency_code))
                  .toStdString();
        if (row.typedName)
            (void)step->draft().setValue(onboardingKeys::name, *row.typedName);
        if (row.currency)
            (void)step->draft().setValue(onboardingKeys::currency_code, *row.currency);
        step->save();
        step->save();
        bar->saveButton()->activate();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->current() == OnbStep::branch; })) << row.name;
        settle();
        const std::vector<std::string> patches = onbIdentityPatches(h);
        ASSERT_EQ(patches.size(), 1u) << row.name;
        EXPECT_EQ(patches[0], expected) << row.name;
        EXPECT_TRUE(onbToasted(h.page, kit::DashToastKind::Success,
                               h.text(QStringLiteral("onboarding.steps.org_profile.saved"))))
            << row.name;
    }
}

// A refused name stands under its field; the step stays, and the same press sends nothing again
// until the name changes.
TEST(OnboardingPage, ARefusedIdentityStandsUnderItsFieldAndWaitsForAChange)
{
    OnbHarness h;
    const QString path = QStringLiteral("/orgs/") + *h.scope.orgId;
    int refusals = 1;
    h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method == QLatin1String("PATCH") && request.path == path && refusals-- > 0)
            throw api::ApiException(422, QStringLiteral("NAME_TAKEN"),
                                    QStringLiteral("Another café has this name"),
                                    boost::json::object{{"vars", {{"field", "name"}}}});
        return std::nullopt;
    };
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    auto *step = dynamic_cast<OnbIdentityStep *>(h.widget(QStringLiteral("onb-body-org_profile")));
    ASSERT_TRUE(step);
    ASSERT_TRUE(onbWaitFor([&] { return !step->draft().value(onboardingKeys::name).isEmpty(); }));
    (void)step->draft().setValue(onboardingKeys::name, QStringLiteral("Oakrun"));
    step->save();
    ASSERT_TRUE(onbWaitFor([&] { return step->refused(); }));
    settle();
    EXPECT_EQ(step->draft().error(onboardingKeys::name),
              std::optional<QString>(QStringLiteral("Another café has this name")));
    EXPECT_EQ(step->refusedKey(), onboardingKeys::name.name());
    EXPECT_EQ(h.page->current(), OnbStep::orgProfile);
    step->save();
    settle();
    EXPECT_EQ(onbIdentityPatches(h).size(), 1u);
    (void)step->draft().setValue(onboardingKeys::name, QStringLiteral("Oakrun Garden"));
    step->save();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->current() == OnbStep::branch; }));
    const std::vector<std::string> patches = onbIdentityPatches(h);
    ASSERT_EQ(patches.size(), 2u);
    EXPECT_NE(patches[1].find("Oakrun Garden"), std::string::npos);
}

// Typing in the identity holds the step: moving to another step and leaving the page both ask
// first, staying keeps the typing, and moving on once answered drops it.
TEST(OnboardingPage, LeavingTheIdentityWithTypingAsksFirst)
{
    OnbHarness h;
    h.window.setProperty(shell::kPageKeyProperty, QStringLiteral("/onboarding"));
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    auto *step = dynamic_cast<OnbIdentityStep *>(h.widget(QStringLiteral("onb-body-org_profile")));
    ASSERT_TRUE(step);
    ASSERT_TRUE(onbWaitFor([&] { return !step->draft().value(onboardingKeys::name).isEmpty(); }));
    const auto pressAnswer = [&](const char *key) {
        const QString label = h.container->read(state::tProvider)(QString::fromLatin1(key));
        for (auto *button : h.window.findChildren<kit::DashButton *>())
            if (button->isVisible() && button->label() == label) {
                button->activate();
                settle();
                return true;
            }
        return false;
    };
    const auto guards = h.container->read(shell::dashLeaveGuardsProvider);
    const auto leave = [](std::shared_ptr<shell::DashLeaveGuards> held,
                          std::optional<bool> *into) -> QCoro::Task<void> {
        *into = co_await held->leave(QStringLiteral("/onboarding"));
    };
    // Untouched: nothing to ask, leaving or moving.
    std::optional<bool> clean;
    auto first = leave(guards, &clean);
    settle();
    EXPECT_EQ(clean, std::optional<bool>(true));

    (void)step->draft().setValue(onboardingKeys::name, QStringLiteral("Teyvo Garden"));
    settle();
    std::optional<bool> edited;
    auto second = leave(guards, &edited);
    settle();
    EXPECT_FALSE(edited.has_value());
    ASSERT_TRUE(pressAnswer("common.forms.keepEditing"));
    EXPECT_EQ(edited, std::optional<bool>(false));

    h.page->panel()->continueButton()->activate();
    settle();
    EXPECT_EQ(h.page->current(), OnbStep::orgProfile);
    ASSERT_TRUE(pressAnswer("common.forms.keepEditing"));
    EXPECT_EQ(h.page->current(), OnbStep::orgProfile);
    EXPECT_EQ(step->draft().value(onboardingKeys::name), QStringLiteral("Teyvo Garden"));

    h.page->panel()->continueButton()->activate();
    settle();
    ASSERT_TRUE(pressAnswer("common.forms.leave"));
    EXPECT_EQ(h.page->current(), OnbStep::branch);
    EXPECT_TRUE(onbIdentityPatches(h).empty());
}

// The item step adds only while the categories read holds one: none warns, a failed read shows
// its error, and a press opens the menu's item editor, reading the status again once it closed.
TEST(OnboardingPage, TheItemStepWaitsForACategory)
{
    api::Category category;
    category.id = QStringLiteral("c1");
    category.name = QStringLiteral("Hot drinks");
    const std::string one = boost::json::serialize(boost::json::array{category.toJson()});
    const struct
    {
        const char *name;
        int status;
        std::string body;
        bool warning;
        bool error;
        bool enabled;
    } rows[] = {
        {"no category", 200, "[]", true, false, false},
        {"a failed read", 500, R"({"error":"down"})", false, true, false},
        {"one category", 200, one, false, false, true},
    };
    for (const auto &row : rows) {
        OnbHarness h;
        h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
            if (request.path == QLatin1String("/categories"))
                return api::ApiResponse{row.status, {}, QByteArray::fromStdString(row.body)};
            return std::nullopt;
        };
        int opened = 0;
        shell::MenuEditorOpener opener;
        opener.menuItem.open
            = [&opened](QWidget *, platform::ProviderContainer &, const QString &,
                        std::optional<QString> itemId, shell::MenuEditorOpener::Closed closed) {
                  EXPECT_FALSE(itemId);
                  ++opened;
                  closed(false);
              };
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(
            QStringLiteral("me"), QStringLiteral("super_admin"), h.scope.orgId);
        h.start(QStringLiteral("en"), {state::sessionGatewayProvider.overrideWithValue(gateway),
                                       shell::menuEditorOpenerProvider.overrideWithValue(opener)});
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        h.window.resize(1280, 800);
        h.page = new OnboardingPage(*h.container, h.navigator);
        h.window.setCentralWidget(h.page);
        h.window.show();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; })) << row.name;
        h.page->goTo(onbPosition(OnbStep::menuItems));
        ASSERT_TRUE(onbWaitFor([&] {
            return h.page->findChild<QWidget *>(QStringLiteral("onb-note-warning"))
                   || onbHasErrorState(h.page)
                   || h.page->findChild<QWidget *>(QStringLiteral("onb-note"));
        })) << row.name;
        settle();
        EXPECT_EQ(h.page->findChild<QWidget *>(QStringLiteral("onb-note-warning")) != nullptr,
                  row.warning)
            << row.name;
        EXPECT_EQ(onbHasErrorState(h.page), row.error) << row.name;
        auto *add = h.page->panel()->findChild<kit::DashButton *>(QStringLiteral("onb-add-button"));
        ASSERT_TRUE(add) << row.name;
        EXPECT_EQ(add->isActive(), row.enabled) << row.name;
        const QString path
            = QStringLiteral("/orgs/") + *h.scope.orgId + QStringLiteral("/onboarding");
        const std::size_t reads = h.sentCount(QStringLiteral("GET"), path);
        add->activate();
        settle();
        EXPECT_EQ(opened, row.enabled ? 1 : 0) << row.name;
        EXPECT_EQ(h.sentCount(QStringLiteral("GET"), path) > reads, row.enabled) << row.name;
    }
}

// The logo goes up the moment it is picked, as "logo" with the type its name says, and the status
// is read again; a refusal shows in the uploader and reads nothing again.
TEST(OnboardingPage, TheLogoUploadsOnPickAndARefusalShowsInTheUploader)
{
    const struct
    {
        const char *name;
        const char *file;
        bool refused;
    } rows[] = {{"an upper-case PNG", "LOGO.PNG", false}, {"refused", "logo.png", true}};
    for (const auto &row : rows) {
        OnbHarness h;
        const QString logoPath
            = QStringLiteral("/orgs/") + *h.scope.orgId + QStringLiteral("/logo");
        h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
            if (row.refused && request.path == logoPath)
                return api::ApiResponse{422, {}, QByteArray(R"({"error":"Too plain"})")};
            return std::nullopt;
        };
        onbPickLogo(h, QString::fromLatin1(row.file));
        h.open();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; })) << row.name;
        // An accepted logo may complete the step, and the status read after it then moves the
        // page on, deleting the step's body.
        const QPointer<OnbIdentityStep> step
            = dynamic_cast<OnbIdentityStep *>(h.widget(QStringLiteral("onb-body-org_profile")));
        ASSERT_TRUE(step) << row.name;
        const QString statusPath
            = QStringLiteral("/orgs/") + *h.scope.orgId + QStringLiteral("/onboarding");
        const std::size_t reads = h.sentCount(QStringLiteral("GET"), statusPath);
        // The service takes a new logo here, never a removal.
        EXPECT_TRUE(step->uploader()->removeButton()->isHidden()) << row.name;
        ASSERT_NO_FATAL_FAILURE(onbUploadLogo(h, step, logoPath, row.name));
        for (const api::ApiRequest &request : h.requests)
            if (request.path == logoPath) {
                ASSERT_EQ(request.files.size(), 1) << row.name;
                EXPECT_EQ(request.files[0].field, QStringLiteral("logo")) << row.name;
                EXPECT_EQ(request.files[0].contentType, QStringLiteral("image/png")) << row.name;
            }
        if (row.refused) {
            ASSERT_TRUE(step) << row.name;
            EXPECT_TRUE(step->uploader()->error().has_value()) << row.name;
        } else {
            EXPECT_TRUE(!step || !step->uploader()->error().has_value()) << row.name;
        }
        EXPECT_EQ(h.sentCount(QStringLiteral("GET"), statusPath) > reads, !row.refused) << row.name;
    }
}

// The service takes a new name or currency from the platform's operator alone: the owner sees
// them as values with no save and a line saying who changes them, and the logo still goes up on
// pick; the operator's save sends as before.
TEST(OnboardingPage, OnlyThePlatformIsOfferedTheNameAndCurrencySave)
{
    const struct
    {
        const char *name;
        mock::Persona persona;
        const char *role;
        QString orgId;
        bool editable;
    } rows[] = {
        {"the owner", mock::Persona::Owner, "org_admin", mock::SeedIds::oakrunOrg(), false},
        {"the platform", mock::Persona::Platform, "super_admin", mock::admin::AdminSeed::teyvoOrg(),
         true},
    };
    for (const auto &row : rows) {
        OnbHarness h(row.orgId);
        h.server->setPersona(row.persona);
        h.role = QString::fromLatin1(row.role);
        onbPickLogo(h, QStringLiteral("logo.png"));
        h.open();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; })) << row.name;
        h.page->goTo(onbPosition(OnbStep::orgProfile));
        const QPointer<OnbIdentityStep> step
            = dynamic_cast<OnbIdentityStep *>(h.widget(QStringLiteral("onb-body-org_profile")));
        ASSERT_TRUE(step) << row.name;
        const api::Org org = platform::testing::runTask(
            platform::readFuture(*h.container, onbOrgProvider(row.orgId)));
        ASSERT_TRUE(onbWaitFor([&] {
            return step->draft().value(onboardingKeys::name) == org.name;
        })) << row.name;
        settle();
        EXPECT_EQ(step->editable(), row.editable) << row.name;

        // Editable: the kit's fields under the page's bar. Not: the values, a line, no bar.
        EXPECT_EQ(step->findChild<kit::DashTextField *>(QStringLiteral("onb-org-name")) != nullptr,
                  row.editable)
            << row.name;
        EXPECT_EQ(step->findChild<kit::DashSelectField *>(QStringLiteral("onb-org-currency_code"))
                      != nullptr,
                  row.editable)
            << row.name;
        auto *name = step->findChild<QLabel *>(QStringLiteral("onb-org-name-value"));
        auto *currency = step->findChild<QLabel *>(QStringLiteral("onb-org-currency_code-value"));
        auto *note = step->findChild<QLabel *>(QStringLiteral("onb-org-support-note"));
        EXPECT_EQ(step->saveBar()->isVisible(), row.editable) << row.name;
        if (row.editable) {
            EXPECT_FALSE(name || currency || note) << row.name;
        } else {
            ASSERT_TRUE(name && currency && note) << row.name;
            EXPECT_TRUE(name->isVisible() && currency->isVisible() && note->isVisible())
                << row.name;
            EXPECT_EQ(name->text(), org.name) << row.name;
            EXPECT_EQ(currency->text(), org.currencyCode) << row.name;
            EXPECT_EQ(note->text(),
                      h.text(QStringLiteral("onboarding.steps.org_profile.changedBySupport")))
                << row.name;
        }

        const QString logoPath = QStringLiteral("/orgs/") + row.orgId + QStringLiteral("/logo");
        ASSERT_NO_FATAL_FAILURE(onbUploadLogo(h, step, logoPath, row.name));
        ASSERT_TRUE(step) << row.name;
        EXPECT_FALSE(step->uploader()->error().has_value()) << row.name;
        // The logo taken leaves nothing to save and nothing to lose.
        EXPECT_EQ(step->saveBar()->isVisible(), row.editable) << row.name;
        EXPECT_FALSE(step->unsaved()) << row.name;
        // The platform's stored choice of organisation carries the new logo; nobody else's.
        const auto stored = state::getJson(*h.container->read(state::preferencesProvider),
                                           QStringLiteral("velto.scope.org"));
        const boost::json::value *logo
            = stored && stored->is_object() ? stored->as_object().if_contains("logo") : nullptr;
        const bool carried = logo && logo->is_string() && !logo->as_string().empty();
        EXPECT_EQ(carried, row.editable) << row.name;

        if (row.editable) {
            step->saveBar()->saveButton()->activate();
            ASSERT_TRUE(onbWaitFor([&] { return h.page->current() == OnbStep::branch; }))
                << row.name;
            const std::vector<std::string> patches = onbIdentityPatches(h);
            ASSERT_EQ(patches.size(), 1u) << row.name;
            EXPECT_EQ(patches[0], R"({"currency_code":")" + org.currencyCode.toStdString()
                                      + R"(","name":")" + org.name.toStdString() + R"("})")
                << row.name;
        } else {
            EXPECT_TRUE(onbIdentityPatches(h).empty()) << row.name;
        }
    }
}

api::OnboardingStep onbEntry(const char *key, bool done, qint64 count, bool required)
{
    api::OnboardingStep step;
    step.key = QString::fromLatin1(key);
    step.done = done;
    step.count = count;
    step.required = required;
    return step;
}

// Each entry shows what the service says: done, optional, a count not yet done; going live is
// never done nor optional, and locked until completing is allowed.
TEST(OnboardingNavigator, EachStepShowsTheServicesState)
{
    OnbHarness h;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->navigator() != nullptr; }));
    OnbStepNavigator *nav = h.page->navigator();
    OnbStepMap steps;
    steps[QStringLiteral("branch")] = onbEntry("branch", false, 2, true);
    steps[QStringLiteral("categories")] = onbEntry("categories", true, 2, true);
    steps[QStringLiteral("ingredients")] = onbEntry("ingredients", false, 0, false);
    steps[QStringLiteral("go_live")] = onbEntry("go_live", true, 5, true);
    const struct
    {
        OnbStep step;
        bool canComplete;
        bool done;
        bool optional;
        bool counted;
        bool locked;
        const char *glyph;
    } rows[] = {
        {OnbStep::branch, false, false, false, true, false, "building-2"},
        {OnbStep::categories, false, true, false, false, false, "check"},
        {OnbStep::ingredients, false, false, true, false, false, "sprout"},
        {OnbStep::addons, false, false, true, false, false, "plus-circle"}, // absent
        {OnbStep::goLive, false, false, false, false, true, "lock"},
        {OnbStep::goLive, true, false, false, false, false, "rocket"},
    };
    for (const auto &row : rows) {
        nav->setState(steps, OnbStep::categories, row.canComplete);
        OnbStepButton *button = nav->button(row.step);
        const std::string name = onbStepKey(row.step).toStdString();
        EXPECT_EQ(button->done(), row.done) << name;
        EXPECT_EQ(button->optional(), row.optional) << name;
        EXPECT_EQ(!button->countText().isEmpty(), row.counted) << name;
        EXPECT_EQ(button->locked(), row.locked) << name;
        EXPECT_EQ(button->glyph(), QString::fromLatin1(row.glyph)) << name;
        EXPECT_EQ(button->isActive(), !row.locked) << name;
    }
    // The current step that is done shows as done.
    EXPECT_TRUE(nav->button(OnbStep::categories)->current());
    EXPECT_TRUE(nav->button(OnbStep::categories)->done());
}

// The preview lays its seven tiles in three columns from 640 px, two below; a step not done
// shows its tile locked with a dash whatever its count, a done one live with its count.
TEST(OnboardingPreview, TilesFollowTheWindowAndTheSteps)
{
    for (const int width : {639, 640}) {
        OnbHarness h;
        h.open(width);
        ASSERT_TRUE(onbWaitFor([&] { return h.page->mirror() != nullptr; }));
        OnbDashboardMirror *mirror = h.page->mirror();
        OnbStepMap steps;
        steps[QStringLiteral("menu_items")] = onbEntry("menu_items", false, 12, true);
        steps[QStringLiteral("team")] = onbEntry("team", true, 3, false);
        mirror->setSteps(steps, 0.005);
        settle();
        EXPECT_EQ(mirror->columns(), width >= 640 ? 3 : 2) << width;
        EXPECT_TRUE(mirror->findChild<QWidget *>(QStringLiteral("onb-tile-menu_items-locked")))
            << width;
        EXPECT_FALSE(mirror->findChild<QWidget *>(QStringLiteral("onb-tile-menu_items-live")))
            << width;
        QWidget *team = mirror->findChild<QWidget *>(QStringLiteral("onb-tile-team-live"));
        ASSERT_TRUE(team) << width;
        auto *count = team->findChild<OnbAnimatedCount *>();
        ASSERT_TRUE(count) << width;
        EXPECT_EQ(count->value(), 3) << width;
        auto *percent = mirror->findChild<QLabel *>(QStringLiteral("onb-coverage-percent"));
        ASSERT_TRUE(percent);
        EXPECT_EQ(percent->text(), QStringLiteral("1%"));
        EXPECT_TRUE(mirror->findChild<QWidget *>(QStringLiteral("onb-sales-locked")));
        // The first order done turns the sales tile live; no tile of its own stands for it.
        steps[QStringLiteral("first_order")] = onbEntry("first_order", true, 1, false);
        mirror->setSteps(steps, 0.005);
        settle();
        EXPECT_TRUE(mirror->findChild<QWidget *>(QStringLiteral("onb-sales-live"))) << width;
        EXPECT_FALSE(mirror->findChild<QWidget *>(QStringLiteral("onb-sales-locked"))) << width;
        EXPECT_FALSE(mirror->findChild<QWidget *>(QStringLiteral("onb-tile-first_order-live")))
            << width;
        // The ring, the sample chart and the readiness bar say nothing their words do not.
        for (QWidget *picture : std::initializer_list<QWidget *>{
                 mirror->findChild<OnbCoverageRing *>(),
                 mirror->findChild<QWidget *>(QStringLiteral("onb-sales-chart")),
                 h.page->progress()}) {
            ASSERT_TRUE(picture) << width;
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(picture);
            ASSERT_TRUE(node) << width;
            EXPECT_TRUE(node->state().invisible) << picture->objectName().toStdString();
        }
    }
}

// A status read again with the same steps leaves the tiles where they are (a tile taken out
// and put back hides and shows again); a live tile enters from one picture of it, so the frames
// of its reveal do not paint the tile again.
TEST(OnboardingPreview, ATileEntersFromOnePictureAndStaysThroughTheSameSteps)
{
    design::DashMotion::setReduced(false);
    OnbHarness h;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->mirror() != nullptr; }));
    OnbDashboardMirror *mirror = h.page->mirror();
    OnbStepMap steps;
    steps[QStringLiteral("team")] = onbEntry("team", true, 3, false);
    mirror->setSteps(steps, 0.2);
    settle();
    auto *reveal = mirror->findChild<OnbReveal *>(QStringLiteral("onb-tile-team-live"));
    ASSERT_TRUE(reveal);
    ASSERT_TRUE(
        onbWaitFor([&] { return reveal->animation()->state() == QAbstractAnimation::Running; }));
    reveal->animation()->pause();
    struct Counter : QObject
    {
        int paints = 0;
        int hides = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            hides += event->type() == QEvent::Hide ? 1 : 0;
            return false;
        }
    } counter;
    QWidget *tile = reveal->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(tile);
    tile->installEventFilter(&counter);
    for (const int ms : {100, 200, 300, 400}) {
        reveal->animation()->setCurrentTime(ms);
        h.window.repaint();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);
    mirror->setSteps(steps, 0.2);
    settle();
    EXPECT_EQ(mirror->findChild<OnbReveal *>(QStringLiteral("onb-tile-team-live")), reveal);
    EXPECT_EQ(counter.hides, 0);
    reveal->animation()->setCurrentTime(500);
    EXPECT_EQ(reveal->progress(), 1.0);
    tile->removeEventFilter(&counter);
    design::DashMotion::followPlatform();
}

// Without a logo the header's mark is the store glyph, tinted once the identity step is done.
TEST(OnboardingPreview, TheMarkIsTintedOnceTheIdentityIsDone)
{
    OnbHarness h;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->mirror() != nullptr; }));
    OnbDashboardMirror *mirror = h.page->mirror();
    const auto markAt = [&](bool done) {
        OnbStepMap steps;
        steps[QStringLiteral("org_profile")] = onbEntry("org_profile", done, 1, false);
        mirror->setSteps(steps, 0);
        settle();
        auto *mark = mirror->findChild<QWidget *>(QStringLiteral("onb-mirror-mark"));
        EXPECT_TRUE(mark);
        EXPECT_FALSE(dynamic_cast<OnbImage *>(mark));
        // Inside the square, clear of the glyph at its centre.
        return mark ? mark->grab().toImage().pixelColor(mark->width() / 2, 4) : QColor();
    };
    const QColor plain = markAt(false);
    const QColor tinted = markAt(true);
    EXPECT_NE(plain, tinted);
    const QColor accent = design::VeltoTheme::of(mirror).colors().accent;
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
               + std::abs(a.blue() - b.blue());
    };
    EXPECT_LT(distance(tinted, accent), distance(plain, accent));
}

// A blank organisation name shows the "your café" text.
TEST(OnboardingPreview, ABlankNameShowsYourCafe)
{
    OnbHarness h;
    h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method != QLatin1String("GET")
            || request.path != QStringLiteral("/orgs/") + *h.scope.orgId)
            return std::nullopt;
        api::ApiResponse answer = platform::testing::runTask(h.server->send(request));
        api::Org org
            = api::Org::fromJson(boost::json::parse(answer.body.toStdString()).as_object());
        org.name = QStringLiteral("   ");
        answer.body = QByteArray::fromStdString(boost::json::serialize(org.toJson()));
        return answer;
    };
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->mirror() != nullptr; }));
    ASSERT_TRUE(onbWaitFor([&] { return !h.page->mirror()->shownName().isEmpty(); }));
    settle();
    EXPECT_EQ(h.page->mirror()->shownName(), h.text(QStringLiteral("onboarding.mirror.yourCafe")));
}

// A long unbroken organisation name stays on its one line, cut within the preview, which keeps
// its share of the page instead of growing to the name's width.
TEST(OnboardingPreview, ALongNameIsCutWithinThePreview)
{
    OnbHarness h;
    const QString name(300, QLatin1Char('W'));
    h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (request.method != QLatin1String("GET")
            || request.path != QStringLiteral("/orgs/") + *h.scope.orgId)
            return std::nullopt;
        api::ApiResponse answer = platform::testing::runTask(h.server->send(request));
        api::Org org
            = api::Org::fromJson(boost::json::parse(answer.body.toStdString()).as_object());
        org.name = name;
        answer.body = QByteArray::fromStdString(boost::json::serialize(org.toJson()));
        return answer;
    };
    h.open(1280);
    ASSERT_TRUE(onbWaitFor([&] { return h.page->mirror() != nullptr; }));
    ASSERT_TRUE(onbWaitFor([&] { return h.page->mirror()->shownName() == name; }));
    settle();
    OnbDashboardMirror *mirror = h.page->mirror();
    auto *label = mirror->findChild<QLabel *>(QStringLiteral("onb-mirror-name"));
    ASSERT_NE(label, nullptr);
    EXPECT_LT(label->width(), label->fontMetrics().horizontalAdvance(name));
    EXPECT_LE(mirror->mapTo(&h.window, QPoint(mirror->width(), 0)).x(), h.window.width());
    EXPECT_LT(mirror->width(), h.page->panel()->width() * 2);
}

// On the Arabic page the café's Latin name stood at the left of the preview's header while
// "Dashboard" under it stood at the right: the name starts at the reading start in both.
TEST(OnboardingPreview, TheNameStartsAtTheReadingStart)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        OnbHarness h;
        h.open(1280, QString::fromLatin1(language));
        ASSERT_TRUE(onbWaitFor([&] { return h.page->mirror() != nullptr; }));
        ASSERT_TRUE(onbWaitFor([&] { return !h.page->mirror()->shownName().isEmpty(); }));
        settle();
        auto *name = h.page->mirror()->findChild<QLabel *>(QStringLiteral("onb-mirror-name"));
        ASSERT_NE(name, nullptr);
        // The name is Latin in both languages: the seed's organisation.
        ASSERT_FALSE(name->text().isRightToLeft());
        pages::testing::expectInkAtReadingStart(*name, QString::fromLatin1(language) == u"ar");
    }
}

// A dialog that goes with its step's page still marks the status stale: the refresher is the
// container's, not the page's.
TEST(OnboardingPage, ADialogGoneWithItsPageStillMarksTheStatusStale)
{
    OnbHarness h;
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    h.page->goTo(onbPosition(OnbStep::team));
    settle();
    auto *add = h.page->findChild<OnbAddViaDialog *>();
    ASSERT_TRUE(add);
    QPointer<kit::DashOverlayRoute> route;
    const OnbOpenDialog open = onbStepOpener(*h.container, *h.scope.orgId, OnbStep::team);
    ASSERT_TRUE(open);
    const std::function<void()> status = onbRefreshers(*h.container, *h.scope.orgId).status;
    std::vector<QString> marked;
    const auto bus = h.container->read(state::realtimeBusProvider);
    auto listening = bus->listenInvalidations([&](const state::RealtimeBus::Prefixes &prefixes) {
        marked.insert(marked.end(), prefixes.begin(), prefixes.end());
    });
    ASSERT_TRUE(open(add, status));
    settle();
    route = h.window.findChild<kit::DashOverlayRoute *>();
    ASSERT_TRUE(route);
    // The page goes, and the dialog opened over it with it.
    delete h.page;
    settle();
    EXPECT_FALSE(route);
    EXPECT_NE(std::find(marked.begin(), marked.end(), onbStatusPath(*h.scope.orgId)), marked.end());
}

// Skip is held in memory: the router stops sending here and the page leaves for home, with
// nothing sent; resting on it warms home's reads first.
TEST(OnboardingPage, SkipLeavesForHomeAndSendsNothing)
{
    OnbHarness h;
    int homeWarmed = 0;
    h.extra = {shell::routePrefetchesProvider.overrideWithValue(
        std::make_shared<const std::map<QString, shell::DashPrefetch>>(
            std::map<QString, shell::DashPrefetch>{
                {QStringLiteral("/"), [&homeWarmed](state::DashPrefetcher &, const state::Scope &) {
                     ++homeWarmed;
                 }}}))};
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    const std::size_t sent = h.requests.size();
    kit::DashButton *skip = h.button(QStringLiteral("onb-skip"));
    ASSERT_TRUE(skip);
    EXPECT_EQ(homeWarmed, 0);
    skip->fireIntent();
    EXPECT_EQ(homeWarmed, 1);
    skip->activate();
    EXPECT_TRUE(h.container->read(state::onboardingSkippedProvider));
    EXPECT_EQ(h.navigator->visited, std::vector<QString>{QStringLiteral("/")});
    for (std::size_t i = sent; i < h.requests.size(); ++i)
        EXPECT_EQ(h.requests[i].method, QStringLiteral("GET"));
}

// Resting on an add starts what its dialog reads, once: the branch's time zones; the
// organisations a platform user's new account picks from, which the owner's dialog never offers.
TEST(OnboardingPage, AnAddWarmsWhatItsDialogReadsOnIntent)
{
    const struct
    {
        const char *name;
        OnbStep step;
        mock::Persona persona;
        const char *role;
        QString orgId;
        const char *read;
        std::size_t reads;
    } rows[] = {
        {"branch", OnbStep::branch, mock::Persona::Platform, "super_admin",
         mock::admin::AdminSeed::teyvoOrg(), "/timezones", 1},
        {"team, platform", OnbStep::team, mock::Persona::Platform, "super_admin",
         mock::admin::AdminSeed::teyvoOrg(), "/orgs", 1},
        {"team, owner", OnbStep::team, mock::Persona::Owner, "org_admin",
         mock::SeedIds::oakrunOrg(), "/orgs", 0},
    };
    for (const auto &row : rows) {
        OnbHarness h(row.orgId);
        h.server->setPersona(row.persona);
        h.role = QString::fromLatin1(row.role);
        h.open();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; })) << row.name;
        h.page->goTo(onbPosition(row.step));
        settle();
        auto *add = h.page->findChild<OnbAddViaDialog *>();
        ASSERT_TRUE(add) << row.name;
        const QString path = QString::fromLatin1(row.read);
        ASSERT_EQ(h.sentCount(QStringLiteral("GET"), path), 0u) << row.name;
        add->button()->fireIntent();
        if (row.reads > 0) {
            EXPECT_TRUE(onbWaitFor([&] { return h.sentCount(QStringLiteral("GET"), path) > 0; }))
                << row.name;
        }
        settle(50);
        EXPECT_EQ(h.sentCount(QStringLiteral("GET"), path), row.reads) << row.name;
    }
}

// A status read once and then in vain keeps the readiness, the steps and the preview, marked as
// kept from an earlier answer with its time and Retry, in either language, where the error block
// once took the counts away and left the readiness unmarked; the next answer takes the mark away.
TEST(OnboardingPage, AStatusKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        OnbHarness h;
        bool fail = false;
        h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
            if (fail && request.path.endsWith(QLatin1String("/onboarding")))
                return api::ApiResponse{500, {}, QByteArrayLiteral(R"({"detail":"down"})")};
            return std::nullopt;
        };
        h.open(1280, QString::fromLatin1(language));
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
        const QString readiness = h.page->readinessText();
        pages::ReadMarkLine *line = h.page->readMark();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->note(), nullptr);
        fail = true;
        h.container->invalidate(state::onboardingStatusProvider(*h.scope.orgId));
        ASSERT_TRUE(onbWaitFor([&] { return line->note() != nullptr; }));
        EXPECT_EQ(h.page->readinessText(), readiness);
        EXPECT_TRUE(h.page->panel());
        EXPECT_TRUE(h.page->mirror());
        EXPECT_FALSE(h.widget(QStringLiteral("onb-load-error")));
        velto::pages::testing::expectSaysHeld(line->note()->text(),
                                              h.container->read(state::tProvider));
        ASSERT_NE(line->note()->retryButton(), nullptr);
        fail = false;
        line->note()->retryButton()->activate();
        EXPECT_TRUE(onbWaitFor([&] { return line->note() == nullptr; }));
    }
}

// The recipes step lists the first 8 of the organisation's items, each by its name in the language
// on screen where it has one; resting on a row's add warms that item's own record for its dialog,
// and pressing it opens the dialog on that item and reads the status again once it has closed.
TEST(OnboardingPage, TheRecipesStepListsEightItemsAndOpensEachOnItsOwnRecord)
{
    boost::json::array items;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        boost::json::object item{{"id", "i" + n},
                                 {"name", "Item " + n},
                                 {"org_id", "o1"},
                                 {"base_price", 1000},
                                 {"is_active", true},
                                 {"created_at", "2026-10-01T00:00:00Z"},
                                 {"updated_at", "2026-10-01T00:00:00Z"},
                                 {"name_translations", boost::json::object{}},
                                 {"description_translations", boost::json::object{}}};
        if (i == 0)
            item["name_translations"] = boost::json::object{{"ar", "لاتيه"}};
        items.push_back(std::move(item));
    }
    const std::string body = boost::json::serialize(items);
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        OnbHarness h;
        h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
            if (request.method == QLatin1String("GET")
                && request.path == QLatin1String("/menu-items"))
                return api::ApiResponse{200, {}, QByteArray::fromStdString(body)};
            return std::nullopt;
        };
        std::vector<std::optional<QString>> opened;
        std::vector<std::optional<QString>> warmed;
        shell::MenuEditorOpener opener;
        opener.menuItem.open
            = [&opened](QWidget *, platform::ProviderContainer &, const QString &,
                        std::optional<QString> itemId, shell::MenuEditorOpener::Closed closed) {
                  opened.push_back(itemId);
                  closed(true);
              };
        opener.menuItem.warm
            = [&warmed](platform::ProviderContainer &, const QString &,
                        std::optional<QString> itemId) { warmed.push_back(itemId); };
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(
            QStringLiteral("me"), QStringLiteral("super_admin"), h.scope.orgId);
        h.start(QString::fromLatin1(language),
                {state::sessionGatewayProvider.overrideWithValue(gateway),
                 shell::menuEditorOpenerProvider.overrideWithValue(opener)});
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        h.window.resize(1280, 800);
        h.page = new OnboardingPage(*h.container, h.navigator);
        h.window.setCentralWidget(h.page);
        h.window.show();
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
        h.page->goTo(onbPosition(OnbStep::recipes));
        ASSERT_TRUE(onbWaitFor([&] {
            return !h.page->findChildren<QWidget *>(QStringLiteral("onb-recipe-row")).isEmpty();
        }));
        const auto rows = h.page->findChildren<QWidget *>(QStringLiteral("onb-recipe-row"));
        ASSERT_EQ(rows.size(), 8);
        const auto nameOf = [&](int row) {
            return rows[row]->findChild<QLabel *>(QStringLiteral("onb-recipe-name"))->text();
        };
        EXPECT_EQ(nameOf(0), std::string_view(language) == "ar" ? QStringLiteral("لاتيه")
                                                                : QStringLiteral("Item 0"));
        EXPECT_EQ(nameOf(1), QStringLiteral("Item 1"));
        EXPECT_EQ(nameOf(7), QStringLiteral("Item 7"));
        auto *add = rows[2]->findChild<kit::DashButton *>();
        ASSERT_TRUE(add);
        add->fireIntent();
        EXPECT_EQ(warmed, (std::vector<std::optional<QString>>{QStringLiteral("i2")}));
        const QString path
            = QStringLiteral("/orgs/") + *h.scope.orgId + QStringLiteral("/onboarding");
        const std::size_t reads = h.sentCount(QStringLiteral("GET"), path);
        add->activate();
        EXPECT_EQ(opened, (std::vector<std::optional<QString>>{QStringLiteral("i2")}));
        EXPECT_TRUE(onbWaitFor([&] { return h.sentCount(QStringLiteral("GET"), path) > reads; }));
    }
}

// The logo's box is 45 % of the step's width, never under 96 nor over 200, at each window.
TEST(OnboardingPage, TheLogoTakesItsShareOfTheStepsWidth)
{
    const struct
    {
        int width;
        int side;
    } sides[] = {{100, 96}, {213, 96}, {300, 135}, {444, 200}, {900, 200}};
    for (const auto &row : sides)
        EXPECT_EQ(OnbIdentityStep::logoSide(row.width), row.side) << row.width;
    for (const int window : {1280, 700}) {
        OnbHarness h;
        h.open(window);
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; })) << window;
        auto *step = dynamic_cast<OnbIdentityStep *>(h.page->panel()->body());
        ASSERT_TRUE(step) << window;
        settle();
        ASSERT_TRUE(step->uploader()->emptyBox()) << window;
        EXPECT_EQ(step->uploader()->emptyBox()->width(), OnbIdentityStep::logoSide(step->width()))
            << window;
    }
}

// From 1024 px the navigator stands at the start with the panel and the preview beside it; below,
// there is no navigator and the preview stands under the panel.
TEST(OnboardingPage, TheNavigatorStandsFrom1024Wide)
{
    for (const int width : {1023, 1024}) {
        const bool wide = width >= 1024;
        OnbHarness h;
        h.open(width);
        ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; })) << width;
        settle();
        EXPECT_EQ(h.page->wide(), wide) << width;
        EXPECT_EQ(h.page->navigator()->isVisibleTo(h.page), wide) << width;
        const QPoint panel = h.page->panel()->mapTo(h.page, QPoint(0, 0));
        const QPoint mirror = h.page->mirror()->mapTo(h.page, QPoint(0, 0));
        EXPECT_EQ(mirror.y() > panel.y() + h.page->panel()->height(), !wide) << width;
    }
}

// Once completed the page draws from the completion's answer: a mark of a status kept from an
// earlier answer goes with the celebration, and a status read failing afterwards shows neither
// the error block nor a mark, the readiness staying the answer's.
TEST(OnboardingPage, AStatusReadFailingAfterCompletionChangesNothing)
{
    OnbHarness h(mock::SeedIds::oakrunOrg());
    h.completable = true;
    bool fail = false;
    h.intercept = [&](const api::ApiRequest &request) -> std::optional<api::ApiResponse> {
        if (fail && request.method == QLatin1String("GET")
            && request.path.endsWith(QLatin1String("/onboarding")))
            return api::ApiResponse{500, {}, QByteArrayLiteral(R"({"detail":"down"})")};
        return std::nullopt;
    };
    h.open();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->panel() != nullptr; }));
    fail = true;
    h.container->invalidate(state::onboardingStatusProvider(*h.scope.orgId));
    ASSERT_TRUE(onbWaitFor([&] { return h.page->readMark()->note() != nullptr; }));
    h.page->finish();
    ASSERT_TRUE(onbWaitFor([&] { return h.page->celebrating(); }));
    EXPECT_EQ(h.page->readMark()->note(), nullptr);
    const QString readiness = h.page->readinessText();
    const std::size_t reads = h.requests.size();
    h.container->invalidate(state::onboardingStatusProvider(*h.scope.orgId));
    ASSERT_TRUE(onbWaitFor([&] { return h.requests.size() > reads; }, 1000));
    settle(100);
    ASSERT_TRUE(h.page);
    EXPECT_FALSE(h.widget(QStringLiteral("onb-load-error")));
    EXPECT_EQ(h.page->readMark()->note(), nullptr);
    EXPECT_EQ(h.page->readinessText(), readiness);
    EXPECT_TRUE(h.page->panel());
}

} // namespace onboarding_page_tests
} // namespace velto::admin
