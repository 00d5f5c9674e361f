// The onboarding wizard on the demo service as the app boots it, signed in as the platform
// persona with Teyvo Bistro chosen: each step's add opens the owning area's dialog (the settings
// area's payment method, the menu's category and ingredient), whose record moves that step's
// count once the status is read again.
#include "velto_dashboard/areas/areas.h"
#include "velto_dashboard/real/boot.h"

#include "admin/onboarding_page.h"
#include "admin/onboarding_panel.h"
#include "bridge_client/bridge_ports.h"
#include "kit/buttons.h"
#include "kit/foundation/press.h"
#include "mock/admin/seed.h"
#include "mock/areas/demo_answers.h"
#include "pages/form_host.h"
#include "platform/provider_async.h"
#include "platform/testing/program_folder.h"
#include "platform/testing/run_task.h"
#include "shell/app.h"
#include "shell/router.h"
#include "shell/services.h"
#include "shell/strings.h"
#include "state/forms/form_draft.h"
#include "state/modules/state.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"
#include "state/testing/gateways.h"

#include "platform/provider_container.h"

#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace velto;
using namespace std::chrono_literals;

namespace {

class OnboardingWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(support.isValid());
        areas = std::make_shared<const std::vector<shell::DashArea>>(app::dashAreas());
        auto bridge = std::make_shared<bridge_client::DashboardBridge>();
        app::BootOptions options;
        options.bridge = bridge;
        options.supportDir = support.path();
        options.systemLanguages = {QStringLiteral("en-US")};
        options.library.libraryDirs
            = {platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR))};
        options.library.searchSystemPath = false;
        options.library.searchAppFolder = false;
        options.areas = areas;
        options.loadStrings = [areas = areas] { return shell::loadDashStrings(areas); };
        options.demoAnswers = mock::areaDemoAnswers(
            bridge_client::bridgeTillPort(bridge), bridge_client::bridgeCatalogPort(bridge),
            bridge_client::bridgeTimePort(bridge), bridge_client::bridgeSulvanePort(bridge));
        booted = platform::testing::runTask(app::startBoot(std::move(options)));
        ASSERT_TRUE(booted.demo);
        window = std::make_unique<shell::DashApp>(*booted.container);
        window->resize(1280, 800);
        window->show();
        if (booted.afterFirstPaint)
            booted.afterFirstPaint();
    }

    void TearDown() override
    {
        window.reset();
        platform::testing::settleOnce();
    }

    platform::ProviderContainer &container() { return *booted.container; }

    void signIn(const QString &login)
    {
        QPointer<QWidget> page;
        platform::testing::settleUntil(
            [&] {
                page = window->findChild<QWidget *>(QStringLiteral("DashSignInPage"));
                return page && page->findChild<QWidget *>(QStringLiteral("signin-email"));
            },
            120s);
        ASSERT_TRUE(page);
        for (const auto &[field, text] : {std::pair{"signin-email", login},
                                          std::pair{"signin-password", QStringLiteral("demo")}}) {
            auto *input = page->findChild<QWidget *>(QString::fromLatin1(field));
            auto *edit = input ? input->findChild<QLineEdit *>() : nullptr;
            ASSERT_TRUE(edit) << field;
            edit->setFocus();
            edit->insert(text);
        }
        auto *submit = page->findChild<kit::DashPressable *>(QStringLiteral("signin-submit"));
        ASSERT_TRUE(submit);
        submit->activate();
        platform::testing::settleUntil(
            [&] { return container().read(state::currentSessionProvider).has_value(); }, 120s);
    }

    [[nodiscard]] qint64 count(const QString &key)
    {
        container().invalidate(state::onboardingStatusProvider(orgId));
        const api::OnboardingStatus status = platform::testing::runTask(
            platform::readFuture(container(), state::onboardingStatusProvider(orgId)));
        for (const api::OnboardingStep &step : status.steps)
            if (step.key == key)
                return step.count;
        return -1;
    }

    [[nodiscard]] admin::OnboardingPage *page() const
    {
        return window->findChild<admin::OnboardingPage *>();
    }

    // Opens the step's dialog from its add button, fills it and saves it; answers whether it
    // closed.
    bool addThrough(admin::OnbStep step, const QString &dialogName,
                    const std::function<void(state::FormDraft &)> &fill)
    {
        page()->goTo(admin::onbPosition(step));
        platform::testing::settleUntil(
            [&] { return page()->findChild<admin::OnbAddViaDialog *>() != nullptr; }, 10s);
        auto *add = page()->findChild<admin::OnbAddViaDialog *>();
        if (!add || !add->button()->isActive())
            return false;
        add->add();
        pages::FormHost *host = nullptr;
        platform::testing::settleUntil(
            [&] {
                host = dynamic_cast<pages::FormHost *>(window->findChild<QWidget *>(dialogName));
                return host != nullptr;
            },
            10s);
        if (!host)
            return false;
        fill(host->draft());
        host->save();
        platform::testing::settleUntil(
            [&] { return window->findChild<QWidget *>(dialogName) == nullptr; }, 10s);
        return window->findChild<QWidget *>(dialogName) == nullptr;
    }

    QTemporaryDir support;
    std::shared_ptr<const std::vector<shell::DashArea>> areas;
    app::BootedApp booted;
    std::unique_ptr<shell::DashApp> window;
    QString orgId = mock::admin::AdminSeed::teyvoOrg();
};

TEST_F(OnboardingWizard, EachDialogMakesItsRecordAndMovesItsStep)
{
    signIn(QStringLiteral("platform"));
    platform::testing::runTask(
        container().notifier(state::selectedOrgProvider).select(orgId, std::nullopt));
    container().read(shell::dashRouterProvider)->go(QStringLiteral("/onboarding"));
    platform::testing::settleUntil([&] { return page() && page()->panel(); }, 30s);
    ASSERT_TRUE(page());

    const struct
    {
        admin::OnbStep step;
        const char *key;
        const char *dialog;
        std::function<void(state::FormDraft &)> fill;
    } rows[] = {
        {admin::OnbStep::paymentMethods, "payment_methods", "pm-dialog",
         [](state::FormDraft &draft) {
             (void)draft.setValue(QStringLiteral("name"), QStringLiteral("instapay"));
             (void)draft.setValue(QStringLiteral("label_en"), QStringLiteral("InstaPay"));
             (void)draft.setValue(QStringLiteral("label_ar"), QStringLiteral("إنستاباي"));
         }},
        {admin::OnbStep::categories, "categories", "category-dialog",
         [](state::FormDraft &draft) {
             (void)draft.setValue(QStringLiteral("name"),
                                  QStringList{QStringLiteral("Hot drinks"), QString()});
         }},
    };
    for (const auto &row : rows) {
        const qint64 before = count(QString::fromLatin1(row.key));
        ASSERT_GE(before, 0) << row.key;
        ASSERT_TRUE(addThrough(row.step, QString::fromLatin1(row.dialog), row.fill)) << row.key;
        platform::testing::settleUntil(
            [&] { return count(QString::fromLatin1(row.key)) == before + 1; }, 10s);
        EXPECT_EQ(count(QString::fromLatin1(row.key)), before + 1) << row.key;
        // The page stays on the step the user chose, showing the service's new count.
        EXPECT_EQ(page()->current(), row.step) << row.key;
    }
}

} // namespace
