// The app as a user meets it on the demo service, booted as the program boots: signed in through
// the sign-in form as the owner and as a branch manager, every route of the table opened, every
// tab of its page chosen, its main dialog opened and closed, the language and the theme switched,
// then signed out. A crash, a page that failed to build, the not-found page or a text key shown
// in place of its text fails the walk. The app's turn clock runs as in the program, so an update
// due late in a long turn comes a turn later here too.
#include "velto_dashboard/areas/areas.h"
#include "velto_dashboard/real/boot.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "bridge_client/bridge_ports.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/tabs.h"
#include "mock/areas/demo_answers.h"
#include "mock/server.h"
#include "pages/form_dialog.h"
#include "pages/form_view.h"
#include "platform/microtask.h"
#include "platform/testing/program_folder.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/router.h"
#include "platform/widgets/turn_clock.h"
#include "shell/app.h"
#include "shell/router.h"
#include "shell/services.h"
#include "shell/strings.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/routes/table.h"
#include "state/session/state.h"
#include "state/testing/gateways.h"

#include "platform/provider_container.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <string_view>

using namespace velto;
using namespace std::chrono_literals;

namespace {

// The first screens wait for the demo seed and the native library; later pages for their reads.
constexpr auto kFirstScreen = 120s;
constexpr auto kPageSettle = 5s;

// The dialogs that save which the dialog walk opens, each by the route that offers it and the
// object name of the button that opens it (empty: the page header's primary action). A dialog
// of another area joins the walk by a row here.
struct WalkedDialog
{
    const char *route;
    const char *opener;
};

constexpr WalkedDialog kWalkedDialogs[] = {
    {"/customers", "customers-add"},
    {"/menu/bases", "bases-new"},
    {"/menu/packaging", "packaging-new"},
    {"/menu/deals", "deals-new"},
    {"/discounts", "discounts-new"},
    {"/staff/team", "board-pay-line"},
    {"/staff/team", "board-expense"},
    {"/staff/team", "board-add-employee"},
    {"/staff/team", "board-person-punch"},
    {"/staff/requests", "requests-cancel"},
    {"/settings/payment-methods", "pm-add"},
    {"/branches", "branches-new-warehouse"},
    {"/branches", ""},
    {"/access/users", "users-new"},
    {"/access/roles", "roles-new"},
    {"/staff/employees", ""},
    {"/staff/shifts", ""},
    {"/staff/attendance", "attendance-add-record"},
    {"/staff/requests", "requests-new"},
    {"/inventory/ingredients", ""},
    {"/menu/groups", ""},
};

class RouteWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(support.isValid());
        platform::widgets::TurnClock::start();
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
        // No system dialog or browser opens under the walk: a save is cancelled, a link dropped.
        files->cancelSave = true;
        options.overrides.push_back(state::fileGatewayProvider.overrideWithValue(
            std::shared_ptr<state::FileGateway>(files)));
        options.overrides.push_back(shell::linkOpenerProvider.overrideWithValue(
            shell::LinkOpener([](QUrl) -> QCoro::Task<void> { co_return; })));
        booted = platform::testing::runTask(app::startBoot(std::move(options)));
        ASSERT_TRUE(booted.demo);
        const auto strings = booted.container->read(state::stringsProvider);
        for (const char *language : {"en", "ar"}) {
            if (const state::StringTable *table = strings->table(QString::fromLatin1(language)))
                for (const auto &[key, text] : *table)
                    namespaces.insert(key.section(QLatin1Char('.'), 0, 0));
        }
        ASSERT_FALSE(namespaces.empty());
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
        // A walk that stopped early leaves the demo service seeding; its threads read the
        // program's tables, which go with the program.
        if (booted.demoServer)
            booted.demoServer->finishBackgroundWork();
        platform::widgets::TurnClock::stop();
    }

    platform::ProviderContainer &container() { return *booted.container; }

    [[nodiscard]] QString shownPath()
    {
        const auto router = container().read(shell::dashRouterProvider);
        const auto *shown = router ? router->shown() : nullptr;
        return shown ? shown->state.location.path() : QString();
    }

    // Runs the event loop until no read is in flight and nothing is queued for a few passes.
    void settleQuietly(std::chrono::milliseconds cap = kPageSettle)
    {
        const auto cache = container().read(state::queryCacheProvider);
        const auto deadline = std::chrono::steady_clock::now() + cap;
        QTimer ticker;
        ticker.setInterval(2);
        ticker.start();
        int quiet = 0;
        while (quiet < 6 && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            platform::testing::settleOnce();
            quiet
                = !platform::hasPendingMicrotasks() && cache->readsInFlight() == 0 ? quiet + 1 : 0;
        }
    }

    // The core's open failure (a support folder that cannot be written, a bad store file), which
    // nothing on the walk's screen would show; empty while it opens or once it is open.
    [[nodiscard]] std::string openFailure() const
    {
        if (!booted.opening || !booted.opening->hasFailed())
            return {};
        try {
            std::rethrow_exception(booted.opening->failure());
        } catch (const std::exception &e) {
            return e.what();
        } catch (...) {
            return "unknown failure";
        }
    }

    // What the window shows, for a wait that ran out.
    [[nodiscard]] std::string shownState()
    {
        const auto *page = window->findChild<QWidget *>(QStringLiteral("DashSignInPage"));
        return "shown path \"" + shownPath().toStdString() + "\", session "
               + (container().read(state::currentSessionProvider) ? "signed in" : "not signed in")
               + ", sign-in page " + (page ? "made" : "not made") + ", core "
               + (booted.opening && booted.opening->isOpen() ? "open" : "not open");
    }

    void signIn(const QString &login)
    {
        SCOPED_TRACE(login.toStdString());
        QPointer<QWidget> page;
        // A boot that cannot go on says why at once instead of waiting out the first screen.
        try {
            platform::testing::settleUntil(
                [&] {
                    page = window->findChild<QWidget *>(QStringLiteral("DashSignInPage"));
                    return !openFailure().empty()
                           || (page && page->findChild<QWidget *>(QStringLiteral("signin-email")));
                },
                kFirstScreen);
        } catch (const std::exception &e) {
            FAIL() << "no sign-in form: " << e.what() << "; " << shownState();
        }
        ASSERT_EQ(openFailure(), std::string()) << "the core did not open";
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
        try {
            platform::testing::settleUntil(
                [&] {
                    return !openFailure().empty()
                           || (container().read(state::currentSessionProvider).has_value()
                               && shownPath() == QLatin1String("/"));
                },
                kFirstScreen);
        } catch (const std::exception &e) {
            FAIL() << "not signed in: " << e.what() << "; " << shownState();
        }
        ASSERT_EQ(openFailure(), std::string()) << "the core did not open";
        settleQuietly(kFirstScreen);
        checkScreen(QStringLiteral("home after signing in"));
    }

    void signOut()
    {
        platform::testing::runTask(container().notifier(state::sessionProvider).signOut());
        platform::testing::settleUntil([&] { return shownPath() == QLatin1String("/login"); });
        settleQuietly();
        checkScreen(QStringLiteral("signed out"));
    }

    // A text that reads as a text key of the app: dotted words whose first word names a group of
    // the app's keys ("orders.title"), and no file name ("orders.xlsx").
    [[nodiscard]] bool looksLikeKey(const QString &word) const
    {
        static const QRegularExpression shape(
            QStringLiteral(R"(^[a-z][A-Za-z0-9_]*(\.[A-Za-z0-9_]+)+$)"));
        static const QRegularExpression file(
            QStringLiteral(R"(\.(xlsx|csv|pdf|png|jpe?g|svg|json|txt)$)"));
        return shape.match(word).hasMatch() && !file.match(word).hasMatch()
               && namespaces.count(word.section(QLatin1Char('.'), 0, 0));
    }

    void checkText(const QString &text, const QString &where, const QObject *widget)
    {
        static const QRegularExpression separators(QStringLiteral(R"([\s,:;()\[\]"'«»<>/|]+)"));
        for (const QString &word : text.split(separators, Qt::SkipEmptyParts)) {
            if (looksLikeKey(word))
                ADD_FAILURE() << where.toStdString() << ": the text key \"" << word.toStdString()
                              << "\" shows in " << widget->metaObject()->className() << " "
                              << widget->objectName().toStdString();
        }
    }

    // Fails on the not-found page, a page that failed to build or a text key on screen.
    void checkScreen(const QString &where)
    {
        for (const char *name : {"DashNotFoundPage", "DashCrashPanel"}) {
            const auto *page = window->findChild<QWidget *>(QString::fromLatin1(name));
            if (page && page->isVisible())
                ADD_FAILURE() << where.toStdString() << " shows " << name;
        }
        for (const QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            checkText(widget->accessibleName(), where, widget);
            checkText(widget->toolTip(), where, widget);
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                checkText(label->text(), where, widget);
            else if (const auto *button = qobject_cast<const kit::DashButton *>(widget))
                checkText(button->label(), where, widget);
            else if (const auto *plain = qobject_cast<const QAbstractButton *>(widget))
                checkText(plain->text(), where, widget);
            else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
                checkText(edit->placeholderText(), where, widget);
            if (const auto *pressable = qobject_cast<const kit::DashPressable *>(widget))
                checkText(pressable->hint(), where, widget);
        }
    }

    [[nodiscard]] QWidget *pageSlot() const
    {
        return window->findChild<QWidget *>(QStringLiteral("page-slot"));
    }

    [[nodiscard]] std::vector<kit::DashTabStrip *> pageTabStrips() const
    {
        std::vector<kit::DashTabStrip *> strips;
        if (QWidget *slot = pageSlot())
            for (kit::DashTabStrip *strip : slot->findChildren<kit::DashTabStrip *>()) {
                // Section tabs lead to other routes of the table, which the walk opens itself.
                if (strip->isVisible() && !qobject_cast<kit::DashSectionTabs *>(strip))
                    strips.push_back(strip);
            }
        return strips;
    }

    // Chooses every tab of the page's tab strips in turn.
    void walkTabs(const QString &where)
    {
        const std::size_t strips = pageTabStrips().size();
        for (std::size_t s = 0; s < strips; ++s) {
            for (std::size_t b = 0;; ++b) {
                const auto now = pageTabStrips();
                if (s >= now.size() || b >= now[s]->buttons().size())
                    break;
                kit::DashPressable *tab = now[s]->buttons()[b];
                const QString name = tab->accessibleName();
                tab->activate();
                settleQuietly();
                checkScreen(where + QStringLiteral(", tab ") + name);
            }
        }
    }

    [[nodiscard]] std::vector<kit::DashOverlayRoute *> openOverlays() const
    {
        std::vector<kit::DashOverlayRoute *> open;
        for (kit::DashOverlayRoute *route : window->findChildren<kit::DashOverlayRoute *>())
            if (!route->isFinished())
                open.push_back(route);
        return open;
    }

    // Presses the page header's primary action and closes what it opened the way a user does.
    void openMainDialog(const QString &where)
    {
        QWidget *slot = pageSlot();
        auto *header = slot ? slot->findChild<kit::DashPageHeader *>() : nullptr;
        if (!header)
            return;
        kit::DashButton *primary = nullptr;
        for (kit::DashButton *button : header->findChildren<kit::DashButton *>())
            if (button->isVisible() && button->isActive()
                && button->variant() == kit::DashButtonVariant::Primary)
                primary = button;
        if (!primary)
            return;
        const QString label = primary->label();
        primary->activate();
        settleQuietly();
        checkScreen(where + QStringLiteral(", opened \"") + label + QLatin1Char('"'));
        // A close that asks first ("discard?") opens one more overlay, dismissed in turn.
        for (int round = 0; round < 4 && !openOverlays().empty(); ++round) {
            for (kit::DashOverlayRoute *route : openOverlays())
                route->dismiss();
            settleQuietly();
        }
        EXPECT_TRUE(openOverlays().empty())
            << where.toStdString() << ": \"" << label.toStdString() << "\" would not close";
    }

    // The form dialog shown on top, if one is.
    [[nodiscard]] pages::FormDialog *shownFormDialog() const
    {
        pages::FormDialog *shown = nullptr;
        for (QWidget *widget : window->findChildren<QWidget *>())
            if (auto *dialog = dynamic_cast<pages::FormDialog *>(widget);
                dialog && dialog->isVisible() && dialog->route() && !dialog->route()->isFinished())
                shown = dialog;
        return shown;
    }

    // Each way out of a dialog with edits asks first; a refused field shows its reason under it;
    // a second press after the refusal sends nothing.
    void walkDialog(const WalkedDialog &walked)
    {
        const QString where = QString::fromLatin1(walked.route);
        SCOPED_TRACE(where.toStdString());
        container().read(shell::dashRouterProvider)->go(where);
        settleQuietly();
        kit::DashPressable *opener = nullptr;
        if (*walked.opener) {
            opener
                = pageSlot()->findChild<kit::DashPressable *>(QString::fromLatin1(walked.opener));
        } else if (auto *header = pageSlot()->findChild<kit::DashPageHeader *>()) {
            for (kit::DashButton *button : header->findChildren<kit::DashButton *>())
                if (button->isVisible() && button->isActive()
                    && button->variant() == kit::DashButtonVariant::Primary)
                    opener = button;
        }
        ASSERT_NE(opener, nullptr) << "nothing opens the dialog";
        opener->activate();
        settleQuietly();
        QPointer<pages::FormDialog> dialog(shownFormDialog());
        ASSERT_TRUE(dialog) << "no form dialog opened";

        // An edit: a digit reads in a text field and in a figure's alike.
        // The first declared field typed into that is shown, else any line shown.
        QWidget *edit = nullptr;
        for (const state::FormField &field : dialog->draft().spec().fields)
            if (kit::DashTextField *text = dialog->form()->textField(field.key);
                !edit && text && text->isVisible() && text->input()->editor()->isEnabled())
                edit = text->input()->editor();
        for (QLineEdit *line : dialog->findChildren<QLineEdit *>())
            if (!edit && line->isVisible() && line->isEnabled() && !line->isReadOnly())
                edit = line;
        ASSERT_NE(edit, nullptr) << "no field to type in";
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("7"));
        settleQuietly();
        ASSERT_TRUE(dialog->unsaved()) << "typing made no edit";
        const QString close = container().read(state::tProvider)(QStringLiteral("common.close"));
        const std::vector<std::pair<const char *, std::function<void()>>> ways = {
            {"cancel", [&] { dialog->cancelButton()->activate(); }},
            {"close",
             [&] {
                 for (auto *button : dialog->findChildren<kit::DashIconButton *>())
                     if (button->isVisible() && button->accessibleName() == close) {
                         button->activate();
                         return;
                     }
                 ADD_FAILURE() << "no close button";
             }},
            {"escape",
             [&] {
                 edit->setFocus();
                 QWidget *focus = QApplication::focusWidget();
                 QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                 QApplication::sendEvent(focus ? focus : edit, &escape);
             }},
        };
        for (const auto &[way, leave] : ways) {
            SCOPED_TRACE(way);
            const std::size_t before = openOverlays().size();
            leave();
            settleQuietly();
            ASSERT_TRUE(dialog) << "left without asking";
            ASSERT_EQ(openOverlays().size(), before + 1) << "no question";
            // Keep editing.
            openOverlays().back()->dismiss();
            settleQuietly();
            ASSERT_TRUE(dialog);
            EXPECT_EQ(openOverlays().size(), before);
        }

        // A field its checks refuse as the dialog stands, shown.
        QString refused;
        for (const state::FormField &field : dialog->draft().spec().fields) {
            QWidget *widget = dialog->form()->fieldWidget(field.key);
            if (refused.isEmpty() && widget && widget->isVisible()
                && dialog->draft().checkMessage(field.key))
                refused = field.key;
        }
        if (refused.isEmpty()) {
            // Emptied, the edited field is refused if anything is.
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            settleQuietly();
            for (const state::FormField &field : dialog->draft().spec().fields)
                if (refused.isEmpty() && dialog->draft().checkMessage(field.key))
                    refused = field.key;
        }
        ASSERT_FALSE(refused.isEmpty()) << "nothing to refuse";
        dialog->press();
        settleQuietly();
        ASSERT_TRUE(dialog);
        const std::optional<QString> reason = dialog->draft().error(refused);
        ASSERT_TRUE(reason.has_value()) << refused.toStdString();
        if (auto *frame
            = dynamic_cast<kit::DashFormField *>(dialog->form()->fieldWidget(refused))) {
            EXPECT_EQ(frame->message(), reason) << refused.toStdString();
        }
        dialog->press();
        EXPECT_FALSE(dialog->busy()) << "a second press after the refusal sent the form";
        settleQuietly();

        for (int round = 0; round < 4 && !openOverlays().empty(); ++round) {
            for (kit::DashOverlayRoute *route : openOverlays())
                route->dismiss();
            settleQuietly();
            // The question's own way to leave.
            const QString discard
                = container().read(state::tProvider)(QStringLiteral("common.forms.leave"));
            for (kit::DashButton *button : window->findChildren<kit::DashButton *>())
                if (button->isVisible() && button->label() == discard) {
                    button->activate();
                    break;
                }
            settleQuietly();
        }
        EXPECT_TRUE(openOverlays().empty()) << "the dialog would not close";
    }

    // A path of the table with each parameter filled ("/menu/items/:itemId" → ".../walk").
    [[nodiscard]] static QString concrete(const QString &path)
    {
        QStringList parts = path.split(QLatin1Char('/'));
        for (QString &part : parts)
            if (part.startsWith(QLatin1Char(':')))
                part = QStringLiteral("walk");
        return parts.join(QLatin1Char('/'));
    }

    void walkEveryRoute(const QString &who)
    {
        const auto router = container().read(shell::dashRouterProvider);
        ASSERT_TRUE(router);
        for (const state::DashRouteSpec &spec : state::dashRouteSpecs()) {
            const QString location = concrete(spec.route.path);
            const QString where = who + QLatin1Char(' ') + location;
            SCOPED_TRACE(where.toStdString());
            router->go(location);
            settleQuietly();
            checkScreen(where);
            walkTabs(where);
            openMainDialog(where);
        }
    }

    // The language toggle of the header and the theme the user menu sets, then the page again.
    void switchLanguageAndTheme(const QString &where)
    {
        // On home: the set-up pages outside the frame show no header.
        container().read(shell::dashRouterProvider)->go(QStringLiteral("/"));
        settleQuietly();
        const QString before = container().read(state::localeProvider);
        auto *toggle = window->findChild<kit::DashPressable *>(QStringLiteral("language-toggle"));
        ASSERT_TRUE(toggle);
        toggle->activate();
        settleQuietly();
        EXPECT_NE(container().read(state::localeProvider), before);
        const shell::ThemePref theme
            = container().read(shell::themePrefProvider) == shell::ThemePref::Dark
                  ? shell::ThemePref::Light
                  : shell::ThemePref::Dark;
        (void)container().notifier(shell::themePrefProvider).set(theme);
        settleQuietly();
        checkScreen(where + QStringLiteral(" after switching the language and the theme"));
    }

    QTemporaryDir support;
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    std::shared_ptr<const std::vector<shell::DashArea>> areas;
    app::BootedApp booted;
    std::unique_ptr<shell::DashApp> window;
    std::set<QString> namespaces;
};

TEST_F(RouteWalk, EveryRouteAsTheOwnerThenAsABranchManager)
{
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("layla@oakrun.test")));
    walkEveryRoute(QStringLiteral("owner"));
    switchLanguageAndTheme(QStringLiteral("owner"));
    signOut();
    // The branch manager walks in the other language and theme, which stay chosen.
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("karim@oakrun.test")));
    EXPECT_EQ(container().read(state::localeProvider), QStringLiteral("ar"));
    walkEveryRoute(QStringLiteral("branch manager"));
    switchLanguageAndTheme(QStringLiteral("branch manager"));
    signOut();
}

// As the owner, every listed dialog: Cancel, × and Escape with edits ask alike; a refused field
// has its reason under it and a second press after the refusal sends nothing.
TEST_F(RouteWalk, EveryListedDialogAsksBeforeLeavingAndHoldsItsRefusal)
{
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("layla@oakrun.test")));
    for (const WalkedDialog &walked : kWalkedDialogs) {
        // The board offers a punch only once the attendance rules are saved, which the demo
        // leaves to its owner.
        if (std::string_view(walked.opener) == "board-person-punch") {
            api::PutAttendanceSettingsRequest rules;
            rules.lateDeductionTiers = QList<api::LateTier>{};
            rules.absenceDeductionDays = 1.0;
            (void)platform::testing::runTask(
                container().read(state::apiProvider)->staff().putAttendanceSettings(rules));
            state::markStale(container(), {QStringLiteral("/staff")});
        }
        walkDialog(walked);
    }
}

} // namespace
