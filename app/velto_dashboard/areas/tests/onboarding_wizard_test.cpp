// The onboarding wizard on the demo service as the app boots it, signed in as the platform
// persona with Teyvo Bistro chosen: each step's add opens the owning area's dialog (the settings
// area's payment method, the menu's ingredient, category, item and add-on), whose record the
// area's query then reads and whose step's count moves once the wizard reads its status again.
#include "velto_dashboard/areas/areas.h"
#include "velto_dashboard/real/boot.h"

#include "admin/onboarding_navigator.h"
#include "admin/onboarding_page.h"
#include "admin/onboarding_panel.h"
#include "bridge_client/bridge_ports.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "menu/addon_dialog.h"
#include "menu/data/group_form.h"
#include "menu/group_editor.h"
#include "menu/item_dialog.h"
#include "menu/menu_controls.h"
#include "mock/admin/seed.h"
#include "mock/areas/demo_answers.h"
#include "mock/server.h"
#include "pages/form_host.h"
#include "platform/provider_async.h"
#include "platform/testing/program_folder.h"
#include "platform/testing/run_task.h"
#include "settings/data/payment_methods.h"
#include "shell/app.h"
#include "shell/router.h"
#include "shell/services.h"
#include "shell/strings.h"
#include "state/catalog/ingredients.h"
#include "state/catalog/menu_catalog.h"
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

#include <algorithm>
#include <chrono>
#include <functional>

using namespace velto;
using namespace std::chrono_literals;

namespace {

// Each test here drives the real window: helpers find widgets by object name under it, act on
// them, and read results back through the container the window was built on. The window and the
// checks therefore share one set of provider states, so a helper that invalidates a read also
// changes what the pages see.
class OnboardingWizard : public ::testing::Test
{
protected:
    // The order matters: the options are completed, the boot consumes them, and the window is
    // built on the container the boot returns. A fatal failure here makes GoogleTest skip the test
    // body but still run TearDown, which therefore copes with a missing window or demo service.
    void SetUp() override
    {
        ASSERT_TRUE(support.isValid());
        areas = std::make_shared<const std::vector<shell::DashArea>>(app::dashAreas());
        // One bridge is shared by the booted app and by the four ports behind the demo answers, so
        // both sides work from the same object.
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
        // The init-capture copies the shared pointer, so the callback keeps the list of areas
        // alive by itself and does not reach back into the fixture.
        options.loadStrings = [areas = areas] { return shell::loadDashStrings(areas); };
        options.demoAnswers = mock::areaDemoAnswers(
            bridge_client::bridgeTillPort(bridge), bridge_client::bridgeCatalogPort(bridge),
            bridge_client::bridgeTimePort(bridge), bridge_client::bridgeSulvanePort(bridge));
        // The options are moved into the boot and must not be read after this line; runTask hands
        // back the finished result, so the checks below see a complete BootedApp.
        booted = platform::testing::runTask(app::startBoot(std::move(options)));
        ASSERT_TRUE(booted.demo);
        window = std::make_unique<shell::DashApp>(*booted.container);
        window->resize(1280, 800);
        window->show();
        if (booted.afterFirstPaint)
            booted.afterFirstPaint();
    }

    // The window goes first, while the container it was built on still exists, and the event loop
    // gets a turn before the service's threads are waited for.
    void TearDown() override
    {
        window.reset();
        platform::testing::settleOnce();
        // The demo service's threads hold the bridge until they end: a later test's bridge
        // may take the library only then (on a busy machine, after this test had gone).
        if (booted.demoServer)
            booted.demoServer->finishBackgroundWork();
    }

    platform::ProviderContainer &container() { return *booted.container; }

    void signIn(const QString &login)
    {
        // The event loop runs while this waits, so the page may be destroyed in between; a
        // QPointer then turns null instead of dangling.
        QPointer<QWidget> page;
        platform::testing::settleUntil(
            [&] {
                page = window->findChild<QWidget *>(QStringLiteral("DashSignInPage"));
                // The page alone is not enough: the wait also needs its email field, so that
                // typing does not start before the form is built.
                return page && page->findChild<QWidget *>(QStringLiteral("signin-email"));
            },
            120s);
        ASSERT_TRUE(page);
        for (const auto &[field, text] : {std::pair{"signin-email", login},
                                          std::pair{"signin-password", QStringLiteral("demo")}}) {
            // The object name belongs to the outer field widget and the QLineEdit sits inside it,
            // hence two lookups. If either finds nothing, edit is null and the assertion names the
            // field.
            auto *input = page->findChild<QWidget *>(QString::fromLatin1(field));
            auto *edit = input ? input->findChild<QLineEdit *>() : nullptr;
            ASSERT_TRUE(edit) << field;
            edit->setFocus();
            edit->insert(text);
        }
        auto *submit = page->findChild<kit::DashPressable *>(QStringLiteral("signin-submit"));
        ASSERT_TRUE(submit);
        submit->activate();
        // Signing in finishes some time after the press. Returning before a session exists would
        // let the caller choose an organisation while still signed out.
        platform::testing::settleUntil(
            [&] { return container().read(state::currentSessionProvider).has_value(); }, 120s);
    }

    // Asks for the status afresh and picks one step's count. A key that no step has gives -1,
    // which stays distinct from a real count of 0. The invalidation reaches the page too, since it
    // reads the same provider, so call this after any check that the wizard refreshed by itself.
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

    // The step's count as the page last read it: the status the wizard itself re-reads.
    [[nodiscard]] qint64 shownCount(const QString &key)
    {
        // Nothing is invalidated here, unlike in count(). While no status has been read the value
        // is empty and the answer is -1, so a caller that polls simply tries again.
        const auto read = container().read(state::onboardingStatusProvider(orgId));
        if (!read.value())
            return -1;
        for (const api::OnboardingStep &step : read.value()->steps)
            if (step.key == key)
                return step.count;
        return -1;
    }

    // Waits for the provider's value but does not mark it stale. A list read before a save shows
    // the new record afterwards only if something else has refreshed it.
    template<typename P> [[nodiscard]] auto query(const P &provider)
    {
        return platform::testing::runTask(platform::readFuture(container(), provider));
    }

    // Settles until `done` holds or the time is up; answers whether it holds, so a wait that
    // ends short is an expectation of its row rather than an exception.
    static bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout = 10s)
    {
        try {
            // settleUntil throws when the time runs out.
            platform::testing::settleUntil(done, timeout);
        } catch (const std::runtime_error &) {
        }
        // The condition is evaluated once more after the wait, so it must be repeatable, and one
        // that became true at the last moment still counts.
        return done();
    }

    // Presses the step's add button and answers the dialog it opened, by its name.
    QWidget *openFrom(admin::OnbStep step, const QString &dialogName)
    {
        page()->goTo(admin::onbPosition(step));
        kit::DashButton *add = nullptr;
        // The button is looked up again on each poll because the panel's body can change after
        // goTo, and a pointer kept from an earlier body could dangle. Waiting for isActive() also
        // covers a step whose add is held back until an earlier record exists.
        if (!waitFor([&] {
                QWidget *body = page()->panel()->body();
                add = body ? body->findChild<kit::DashButton *>(QStringLiteral("onb-add-button"))
                           : nullptr;
                return add && add->isActive();
            }))
            return nullptr;
        add->activate();
        return shown(dialogName);
    }

    // Each poll overwrites found, and waitFor polls once more at the end, so the result is the
    // latest lookup: the widget, or null after the timeout.
    QWidget *shown(const QString &name)
    {
        QWidget *found = nullptr;
        (void)waitFor([&] { return (found = window->findChild<QWidget *>(name)) != nullptr; });
        return found;
    }

    // findChild also finds hidden widgets, so a dialog that is merely hidden still counts as
    // present; this waits until it has left the window's object tree.
    bool gone(const QString &name)
    {
        return waitFor([&] { return window->findChild<QWidget *>(name) == nullptr; });
    }

    static void typeInto(kit::DashTextField *field, const QString &text)
    {
        QLineEdit *edit = field->input()->lineEdit();
        // Selecting first makes insert() replace what the field holds. Without it, a field showing
        // 10 with the cursor at its end would turn into 1055 when given 55.
        edit->selectAll();
        edit->insert(text);
    }

    // Members are destroyed in reverse order, so this folder, declared first, is deleted after the
    // window and the booted app that uses it.
    QTemporaryDir support;
    std::shared_ptr<const std::vector<shell::DashArea>> areas;
    app::BootedApp booted;
    std::unique_ptr<shell::DashApp> window;
    QString orgId = mock::admin::AdminSeed::teyvoOrg();
};

// The rows form one test because they build on each other: the menu item needs the category made
// before it, and the last checks need the records of the rows together. Reordering the rows can
// break a later one.
TEST_F(OnboardingWizard, EachDialogMakesItsRecordAndMovesItsStep)
{
    signIn(QStringLiteral("platform"));
    // Waits for the choice to finish before the route changes, so the wizard opens with this
    // organisation already selected.
    platform::testing::runTask(
        container().notifier(state::selectedOrgProvider).select(orgId, std::nullopt));
    container().read(shell::dashRouterProvider)->go(QStringLiteral("/onboarding"));
    platform::testing::settleUntil([&] { return page() && page()->panel(); }, 30s);
    ASSERT_TRUE(page());
    // A new business: going live waits for the required steps below.
    ASSERT_TRUE(waitFor([&] { return page()->navigator() != nullptr; }));
    // This gives the final check its meaning: the same button must be locked now and unlocked
    // after the rows have run.
    EXPECT_TRUE(page()->navigator()->button(admin::OnbStep::goLive)->locked());

    // Compares the whole name, case included, and an empty list gives false, which suits an
    // organisation that has no records yet.
    const auto named = [](const auto &records, const QString &name) {
        return std::any_of(records.begin(), records.end(),
                           [&](const auto &record) { return record.name == name; });
    };
    // Turns a function that fills a draft into a row's fillAndSave, for dialogs that are a
    // FormHost. Values go in by field key rather than by typing. A failed cast is a fatal failure
    // that leaves just this lambda, and the loop stops on it.
    const auto throughHost = [](std::function<void(state::FormDraft &)> fill) {
        return [fill = std::move(fill)](QWidget *dialog) {
            auto *host = dynamic_cast<pages::FormHost *>(dialog);
            ASSERT_TRUE(host);
            fill(host->draft());
            host->save();
        };
    };
    // Shared by the category row, which creates it, and the item row, which looks it up by name,
    // so the two cannot drift apart.
    const QString category = QStringLiteral("Hot drinks");
    const struct
    {
        admin::OnbStep step;
        const char *key;
        const char *dialog;
        std::function<void(QWidget *)> fillAndSave;
        std::function<bool()> made; // read back through the query the app reads it with
    } rows[] = {
        {admin::OnbStep::paymentMethods, "payment_methods", "pm-dialog",
         throughHost([](state::FormDraft &draft) {
             (void)draft.setValue(QStringLiteral("name"), QStringLiteral("instapay"));
             (void)draft.setValue(QStringLiteral("label_en"), QStringLiteral("InstaPay"));
             (void)draft.setValue(QStringLiteral("label_ar"), QStringLiteral("إنستاباي"));
         }),
         [&] {
             // Matches the method's name, instapay, and not its label: the comparison is
             // case-sensitive, so InstaPay would not be found.
             return named(query(settings::paymentMethodsProvider(orgId)),
                          QStringLiteral("instapay"));
         }},
        {admin::OnbStep::ingredients, "ingredients", "create-ingredient-dialog",
         throughHost([](state::FormDraft &draft) {
             (void)draft.setValue(QStringLiteral("name"), QStringLiteral("Oat milk"));
             (void)draft.setValue(QStringLiteral("unit"), QStringLiteral("ml"));
             (void)draft.setValue(QStringLiteral("cost"), QStringLiteral("0.12"));
         }),
         [&] {
             return named(query(state::inventoryCatalogProvider(orgId)),
                          QStringLiteral("Oat milk"));
         }},
        {admin::OnbStep::categories, "categories", "category-dialog",
         throughHost([&](state::FormDraft &draft) {
             (void)draft.setValue(QStringLiteral("name"), QStringList{category, QString()});
         }),
         [&] { return named(query(state::menuCategoriesProvider(orgId)), category); }},
        // Needs the category above: the step's add waits for one.
        {admin::OnbStep::menuItems, "menu_items", "menu-item-dialog",
         [&](QWidget *widget) {
             auto *dialog = dynamic_cast<menu::MenuItemDialog *>(widget);
             ASSERT_TRUE(dialog);
             typeInto(dialog->names()->english(), QStringLiteral("Flat white"));
             // The test knows the category's name but not its id, so it finds the record by name
             // and passes on the id. The iterator is checked against end() before it is
             // dereferenced.
             const QList<api::Category> categories = query(state::menuCategoriesProvider(orgId));
             const auto hot
                 = std::find_if(categories.begin(), categories.end(),
                                [&](const api::Category &c) { return c.name == category; });
             ASSERT_NE(hot, categories.end());
             dialog->chooseCategory(hot->id);
             // first() on an empty list is invalid, so a size must exist before its key can select
             // the price field.
             ASSERT_FALSE(dialog->item().sizes.isEmpty());
             typeInto(dialog->priceField(dialog->item().sizes.first().key), QStringLiteral("55"));
             ASSERT_TRUE(waitFor([&] { return dialog->ready(); }));
             dialog->save();
         },
         [&] {
             return named(query(state::orgMenuItemsProvider(orgId)), QStringLiteral("Flat white"));
         }},
        // A new business has no add-on group: the dialog's own "New group" makes the first.
        {admin::OnbStep::addons, "addons", "addon-dialog",
         [&](QWidget *widget) {
             auto *dialog = dynamic_cast<menu::AddonDialog *>(widget);
             ASSERT_TRUE(dialog);
             ASSERT_TRUE(dialog->newGroupButton());
             dialog->newGroupButton()->activate();
             auto *editor
                 = dynamic_cast<menu::GroupEditorDialog *>(shown(QStringLiteral("group-editor")));
             ASSERT_TRUE(editor);
             // The draft is an optional that may be filled after the editor appears; editing waits
             // until it has a value.
             ASSERT_TRUE(waitFor([&] { return editor->groupDraft().has_value(); }));
             editor->edit([](menu::GroupDraft &group) { group.name = QStringLiteral("Extras"); });
             editor->save();
             ASSERT_TRUE(gone(QStringLiteral("group-editor")));
             // The group made is the one chosen.
             ASSERT_TRUE(waitFor([&] { return !dialog->addonDraft().groupId.isEmpty(); }));
             typeInto(dialog->names()->english(), QStringLiteral("Oat shot"));
             typeInto(dialog->priceField(), QStringLiteral("6"));
             dialog->save();
         },
         [&] {
             return named(query(state::addonItemsProvider(orgId)), QStringLiteral("Oat shot"));
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        const QString key = QString::fromLatin1(row.key);
        const QString dialogName = QString::fromLatin1(row.dialog);
        const qint64 before = count(key);
        // A count of -1 would mean the key matches no step, and before + 1 would then be a
        // meaningless target of 0.
        ASSERT_GE(before, 0);
        // The record must be absent beforehand, or finding it after the save would prove nothing
        // about the dialog.
        ASSERT_FALSE(row.made());
        QWidget *dialog = openFrom(row.step, dialogName);
        ASSERT_TRUE(dialog);
        row.fillAndSave(dialog);
        // A fatal assertion inside fillAndSave returns from that function alone. Without this
        // check the loop would go on with a dialog that was never saved.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(gone(dialogName));
        EXPECT_TRUE(row.made());
        // The wizard reads its status again itself; it never counts the record on its own.
        EXPECT_TRUE(waitFor([&] { return shownCount(key) == before + 1; }))
            << "the page shows " << shownCount(key) << ", the service had " << before;
        // The page follows the new status when its listeners run, which may be a turn later.
        EXPECT_TRUE(waitFor([&] { return page()->navigator()->button(row.step)->done(); }));
        // The page stays on the step the user chose, showing the service's new count.
        EXPECT_EQ(page()->current(), row.step);
        EXPECT_TRUE(waitFor([&] {
            return page()->panel()->body()->findChild<QWidget *>(QStringLiteral("onb-count-line"))
                   != nullptr;
        }));
        // Must stay after the shownCount wait: count() invalidates the status, which would refresh
        // the page and hide a wizard that failed to do so. With 0 before the row, both the page
        // and the service must now say 1.
        EXPECT_EQ(count(key), before + 1);
    }
    // Every required step now has its record: going live opens.
    EXPECT_TRUE(
        waitFor([&] { return !page()->navigator()->button(admin::OnbStep::goLive)->locked(); }));
    // Read once, without a wait of its own, after the wait for going live to unlock; just the
    // beginning is compared, so the wording after the number may change.
    EXPECT_TRUE(page()->readinessText().startsWith(QStringLiteral("100")))
        << page()->readinessText().toStdString();
}

} // namespace
