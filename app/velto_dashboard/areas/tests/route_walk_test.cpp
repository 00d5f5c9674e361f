// The app as a user meets it on the demo service, booted as the program boots: signed in through
// the sign-in form as the owner and as a branch manager, every route of the table opened, every
// tab of its page chosen, its main dialog opened and closed, the language and the theme switched,
// then signed out. A crash, a page that failed to build, the not-found page or a text key shown
// in place of its text fails the walk. The app's turn clock runs as in the program, so an update
// due late in a long turn comes a turn later here too.
#include "velto_dashboard/areas/areas.h"
#include "velto_dashboard/real/boot.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/orgs.h"
#include "api/client/staff.h"
#include "api/client/tills.h"
#include "bridge_client/bridge_ports.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/table.h"
#include "kit/tabs.h"
#include "mock/areas/demo_answers.h"
#include "mock/server.h"
#include "pages/declared_dialogs.h"
#include "pages/form_dialog.h"
#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "platform/future.h"
#include "platform/microtask.h"
#include "platform/testing/program_folder.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/router.h"
#include "platform/widgets/turn_clock.h"
#include "shell/app.h"
#include "shell/router.h"
#include "shell/services.h"
#include "shell/strings.h"
#include "state/authz/capability_catalogue.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/routes/table.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"
#include "state/testing/gateways.h"

#include "platform/provider_container.h"

#include <QAbstractButton>
#include <QAccessible>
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

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace velto;
using namespace std::chrono_literals;

namespace {

// The first screens wait for the demo seed and the native library; later pages for their reads.
constexpr auto kFirstScreen = 120s;
constexpr auto kPageSettle = 5s;
// Rows or row menus tried for a dialog that only some rows offer.
constexpr int kOpenerTries = 8;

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
                               && !shownPath().isEmpty() && shownPath() != QLatin1String("/login"));
                },
                kFirstScreen);
        } catch (const std::exception &e) {
            FAIL() << "not signed in: " << e.what() << "; " << shownState();
        }
        ASSERT_EQ(openFailure(), std::string()) << "the core did not open";
        settleQuietly(kFirstScreen);
        checkScreen(QStringLiteral("the first page after signing in"));
    }

    void signOut()
    {
        platform::testing::runTask(container().notifier(state::sessionProvider).signOut());
        platform::testing::settleUntil([&] { return shownPath() == QLatin1String("/login"); });
        settleQuietly();
        checkScreen(QStringLiteral("signed out"));
    }

    // A text that reads as a text key of the app: dotted words whose first word names a group of
    // the app's keys ("orders.title"), no file name ("orders.xlsx") and no capability, which a
    // page may show as the service names it (a flagged action's raw permission, "orders.void").
    [[nodiscard]] bool looksLikeKey(const QString &word) const
    {
        static const QRegularExpression shape(
            QStringLiteral(R"(^[a-z][A-Za-z0-9_]*(\.[A-Za-z0-9_]+)+$)"));
        static const QRegularExpression file(
            QStringLiteral(R"(\.(xlsx|csv|pdf|png|jpe?g|svg|json|txt)$)"));
        return shape.match(word).hasMatch() && !file.match(word).hasMatch()
               && namespaces.count(word.section(QLatin1Char('.'), 0, 0))
               && !state::capabilityByKey(word.toStdString());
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
        // A dialog the walk over the dialogs does not know would escape its checks.
        if (const pages::FormDialog *dialog = shownFormDialog()) {
            EXPECT_TRUE(pages::isDeclaredDialog(dialog->objectName().toStdString()))
                << where.toStdString() << ": \"" << label.toStdString() << "\" opens "
                << dialog->objectName().toStdString() << ", which declares no opening";
        }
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

    // Whether an element's name is what an opener's name names: itself, or with a '*' anything
    // in its place ("orders-row-*", "payslip-line-*-waive").
    [[nodiscard]] static bool namedBy(const QString &objectName, std::string_view name)
    {
        const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
        const qsizetype star = wanted.indexOf(u'*');
        if (star < 0)
            return objectName == wanted;
        const QString before = wanted.left(star);
        const QString after = wanted.mid(star + 1);
        return objectName.size() >= before.size() + after.size() && objectName.startsWith(before)
               && objectName.endsWith(after);
    }

    // What the opener's name names among the shown elements under `root`, the first shown.
    [[nodiscard]] static kit::DashPressable *shownOpener(QWidget *root, std::string_view name)
    {
        if (!root)
            return nullptr;
        for (kit::DashPressable *pressable : root->findChildren<kit::DashPressable *>())
            if (pressable->isVisible() && pressable->isEnabled()
                && namedBy(pressable->objectName(), name))
                return pressable;
        return nullptr;
    }

    [[nodiscard]] kit::DashPressable *headerPrimary() const
    {
        kit::DashPressable *opener = nullptr;
        if (auto *header = pageSlot()->findChild<kit::DashPageHeader *>())
            for (kit::DashButton *button : header->findChildren<kit::DashButton *>())
                if (button->isVisible() && button->isActive()
                    && button->variant() == kit::DashButtonVariant::Primary)
                    opener = button;
        return opener;
    }

    // Leaves whatever is open, answering a question to leave with its own way out.
    void closeOverlays()
    {
        const QString discard
            = container().read(state::tProvider)(QStringLiteral("common.forms.leave"));
        for (int round = 0; round < 4 && !openOverlays().empty(); ++round) {
            for (kit::DashOverlayRoute *route : openOverlays())
                route->dismiss();
            settleQuietly();
            for (kit::DashButton *button : window->findChildren<kit::DashButton *>())
                if (button->isVisible() && button->label() == discard) {
                    button->activate();
                    break;
                }
            settleQuietly();
        }
    }

    // Every shown element under `root` the opener's name names, in order.
    [[nodiscard]] static std::vector<kit::DashPressable *> shownOpeners(QWidget *root,
                                                                        std::string_view name)
    {
        std::vector<kit::DashPressable *> all;
        for (kit::DashPressable *pressable : root->findChildren<kit::DashPressable *>())
            if (pressable->isVisible() && pressable->isEnabled()
                && namedBy(pressable->objectName(), name))
                all.push_back(pressable);
        return all;
    }

    // The painted items of a surface that assistive technology can press, the first few of them.
    [[nodiscard]] static std::vector<int> pressableItems(QWidget &surface)
    {
        std::vector<int> items;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&surface);
        for (int at = 0; face && at < face->childCount() && int(items.size()) < kOpenerTries;
             ++at) {
            QAccessibleInterface *item = face->child(at);
            QAccessibleActionInterface *actions = item ? item->actionInterface() : nullptr;
            if (actions
                && actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
                items.push_back(at);
        }
        return items;
    }

    // Presses a painted item as assistive technology does, by its press action.
    static void pressItem(QWidget &surface, int index)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&surface);
        QAccessibleInterface *item = face ? face->child(index) : nullptr;
        ASSERT_TRUE(item && item->actionInterface()) << "item " << index << " went away";
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // Presses what opens the dialog. Where the opener names several (each row, each painted
    // item, each element of a name with a '*' or shown more than once), each is tried in turn
    // until the second opener or the dialog shows: the first completed order's void, the user's
    // own till in the row menus, the leave request among the requests to approve, a day that
    // holds shifts to give off.
    void pressOpeners(const pages::DialogOpening &opening)
    {
        const bool row = opening.opener.starts_with("row:");
        const bool cell = opening.opener.starts_with("cell:");
        kit::DashDataTable *rows = nullptr;
        if (row) {
            const std::string_view table = opening.opener.substr(4);
            rows = pageSlot()->findChild<kit::DashDataTable *>(
                QString::fromUtf8(table.data(), qsizetype(table.size())));
            ASSERT_TRUE(rows && rows->isVisible()) << "no " << table << " on " << opening.route;
            ASSERT_GT(rows->grid()->accessibleRowCount(), 0) << table << " lists no row";
        }
        QPointer<QWidget> surface;
        std::vector<int> items;
        if (cell) {
            const std::string_view name = opening.opener.substr(5);
            surface = pageSlot()->findChild<QWidget *>(
                QString::fromUtf8(name.data(), qsizetype(name.size())));
            ASSERT_TRUE(surface && surface->isVisible())
                << "no " << name << " on " << opening.route;
            items = pressableItems(*surface);
        }
        std::vector<QPointer<kit::DashPressable>> named;
        // What a page builds a batch a rest after its first frame (a grid's rows) may stand a few
        // rests after the page's reads have settled.
        if (!row && !cell && !opening.opener.empty()) {
            try {
                platform::testing::settleUntil(
                    [&] { return !shownOpeners(pageSlot(), opening.opener).empty(); }, kPageSettle);
            } catch (const std::runtime_error &) {
            }
        }
        if (!row && !cell)
            for (kit::DashPressable *pressable :
                 opening.opener.empty() ? std::vector<kit::DashPressable *>{headerPrimary()}
                                        : shownOpeners(pageSlot(), opening.opener))
                if (pressable)
                    named.emplace_back(pressable);
        const int candidates = row    ? rows->grid()->accessibleRowCount()
                               : cell ? int(items.size())
                                      : int(named.size());
        ASSERT_GT(candidates, 0) << "nothing on " << opening.route << " opens the dialog";
        const auto opened = [&] {
            const pages::FormDialog *dialog = shownFormDialog();
            return dialog && dialog->objectName().toStdString() == opening.host;
        };
        for (int at = 0; at < std::min(candidates, kOpenerTries); ++at) {
            if (at > 0 && !row)
                closeOverlays();
            if (row) {
                rows->grid()->activateRow(at);
            } else if (cell) {
                ASSERT_TRUE(surface) << opening.opener << " went away";
                ASSERT_NO_FATAL_FAILURE(pressItem(*surface, items[std::size_t(at)]));
            } else {
                // A page may build its rows again meanwhile (a stale read answered): the openers
                // are then found again, each at its place in the list.
                if (!named[std::size_t(at)]) {
                    named.clear();
                    for (kit::DashPressable *pressable : shownOpeners(pageSlot(), opening.opener))
                        named.emplace_back(pressable);
                }
                ASSERT_TRUE(std::size_t(at) < named.size() && named[std::size_t(at)])
                    << opening.opener << " went away";
                named[std::size_t(at)]->activate();
            }
            settleQuietly();
            if (opening.then.empty()) {
                if (opened() || candidates == 1)
                    return;
                continue;
            }
            // Each further opener in what the one before opened ("tab card-menu item").
            bool pressed = true;
            for (std::string_view rest = opening.then; pressed && !rest.empty();) {
                const std::size_t space = rest.find(' ');
                const std::string_view next = rest.substr(0, space);
                rest
                    = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
                kit::DashPressable *then = shownOpener(window.get(), next);
                pressed = then != nullptr;
                if (then) {
                    then->activate();
                    settleQuietly();
                }
            }
            if (pressed && (opened() || candidates == 1))
                return;
        }
        if (!opening.then.empty() && !opened())
            FAIL() << "no " << opening.then << " once " << opening.opener << " was pressed";
    }

    // Types `text` into a field as a user would: what it held selected and erased first.
    static void retype(QWidget *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
    }

    struct LineRefusal
    {
        QPointer<kit::DashFormField> frame;
        QString list;
        QString entry;
    };

    // A field of the first line that its checks refuse once typed into: a figure below zero,
    // else the field emptied.
    [[nodiscard]] std::optional<LineRefusal> refuseALine(pages::FormDialog &dialog)
    {
        for (const state::FormField &field : dialog.draft().spec().fields) {
            if (field.kind != state::FieldKind::SubForms || !field.subForm)
                continue;
            QWidget *editor = dialog.form()->fieldWidget(field.key);
            auto *lines = qobject_cast<pages::FormLines *>(editor);
            if (!lines && editor)
                lines = editor->findChild<pages::FormLines *>();
            if (!lines || !lines->isVisible() || lines->rowCount() == 0)
                continue;
            for (const state::FormField &entry : field.subForm->fields) {
                QWidget *cell = lines->cell(0, entry.key);
                auto *text = dynamic_cast<kit::DashTextField *>(cell);
                if (!text && cell)
                    text = cell->findChild<kit::DashTextField *>();
                QWidget *input = text ? text->input()->editor() : nullptr;
                if (!input || !input->isVisible() || !input->isEnabled())
                    continue;
                for (const QString &typed : {QStringLiteral("-5"), QString()}) {
                    retype(input, typed);
                    settleQuietly();
                    if (dialog.draft().checkMessage(field.key))
                        return LineRefusal{text, field.key, entry.key};
                }
            }
        }
        return std::nullopt;
    }

    // Each way out of a dialog with edits asks first; a refused field shows its reason under it;
    // a second press after the refusal sends nothing.
    void walkDialog(const pages::DialogOpening &opening)
    {
        QString where = QString::fromUtf8(opening.route.data(), qsizetype(opening.route.size()));
        for (const auto &[parameter, value] : fills)
            where.replace(parameter, value);
        const auto router = container().read(shell::dashRouterProvider);
        // Nothing of the dialog before may still be closing: its overlay finishing meanwhile
        // would be counted against this dialog's question.
        closeOverlays();
        ASSERT_TRUE(openOverlays().empty()) << "the dialog before would not close";
        // Each dialog from its page as it first shows, not as the dialog before left it.
        if (shownPath() == where) {
            router->go(QStringLiteral("/"));
            settleQuietly();
        }
        router->go(where);
        settleQuietly();
        ASSERT_NO_FATAL_FAILURE(pressOpeners(opening));
        QPointer<pages::FormDialog> dialog(shownFormDialog());
        ASSERT_TRUE(dialog) << "no form dialog opened";
        ASSERT_EQ(dialog->objectName().toStdString(), opening.host) << "another dialog opened";

        // A choice the dialog asks for first, outside its form, before it shows what it edits
        // (the branch to restock): each option in turn until the form shows a line to type in.
        const auto typable = [&] {
            for (QLineEdit *line : dialog->form()->findChildren<QLineEdit *>())
                if (line->isVisible() && line->isEnabled() && !line->isReadOnly())
                    return true;
            return false;
        };
        std::vector<QPointer<kit::DashSelect>> asked;
        for (kit::DashSelect *select : dialog->findChildren<kit::DashSelect *>())
            if (select->isVisible() && select->isEnabled() && !dialog->form()->isAncestorOf(select))
                asked.emplace_back(select);
        for (const QPointer<kit::DashSelect> &select : asked) {
            for (std::size_t at = 0; select && at < select->options().size() && !typable(); ++at) {
                select->trigger()->activate();
                settleQuietly();
                kit::DashOptionList *list = select->openList();
                ASSERT_NE(list, nullptr) << "the select did not open";
                std::vector<kit::DashPressable *> rows;
                for (kit::DashPressable *row : list->findChildren<kit::DashPressable *>())
                    if (row->isVisible() && row->isEnabled())
                        rows.push_back(row);
                ASSERT_GT(rows.size(), at) << "the select offers fewer than its options";
                rows[at]->activate();
                settleQuietly();
                ASSERT_TRUE(dialog) << "the dialog closed as its choice was made";
            }
        }

        // An edit: a digit reads in a text field and in a figure's alike.
        // The first declared field typed into that is shown, else any line shown.
        QWidget *edit = nullptr;
        for (const state::FormField &field : dialog->draft().spec().fields)
            if (kit::DashTextField *text = dialog->form()->textField(field.key);
                !edit && text && text->isVisible() && text->input()->editor()->isEnabled())
                edit = text->input()->editor();
        // A search narrows what the dialog shows and holds no value of its own.
        const auto searches = [&](QWidget *widget) {
            for (QWidget *at = widget; at && at != dialog; at = at->parentWidget())
                if (qobject_cast<kit::DashSearchInput *>(at))
                    return true;
            return false;
        };
        for (QLineEdit *line : dialog->findChildren<QLineEdit *>())
            if (!edit && line->isVisible() && line->isEnabled() && !line->isReadOnly()
                && !searches(line))
                edit = line;
        kit::DashSelect *choice = nullptr;
        if (!edit)
            for (const state::FormField &field : dialog->draft().spec().fields)
                if (kit::DashSelectField *select = dialog->form()->selectField(field.key);
                    !choice && select && select->isVisible() && select->select()->isEnabled())
                    choice = select->select();
        // Else a row of segments to choose another among (how a person was paid).
        kit::DashSegmentedControl *segments = nullptr;
        if (!edit && !choice)
            for (const state::FormField &field : dialog->draft().spec().fields)
                if (kit::DashSegmentedControl *row = dialog->form()->segments(field.key);
                    !segments && row && row->isVisible() && row->segments().size() > 1)
                    segments = row;
        // Else a box to tick among the dialog's own (the items a group is used on).
        kit::DashCheckbox *tick = nullptr;
        if (!edit && !choice && !segments)
            for (kit::DashCheckbox *box : dialog->findChildren<kit::DashCheckbox *>())
                if (!tick && box->isVisible() && box->isEnabled() && box->isActive())
                    tick = box;
        // A dialog with nothing to type, choose or tick (a hand-off to save) has its loss from
        // the start: only the ways out are its to check.
        const bool fieldless = !edit && !choice && !segments && !tick;
        if (tick) {
            edit = tick;
            const bool was = tick->value().value_or(false);
            QPointer<kit::DashCheckbox> ticked(tick);
            tick->activate();
            settleQuietly();
            ASSERT_TRUE(dialog && ticked) << "the tick went away";
            EXPECT_NE(ticked->value().value_or(false), was) << "the tick did not take";
        } else if (segments) {
            // The first segment that changes what the form holds; a choice may remake the row.
            edit = segments;
            QPointer<kit::DashSegmentedControl> row(segments);
            for (std::size_t at = 0; row && at < row->segments().size() && !dialog->unsaved();
                 ++at) {
                row->segments()[at]->activate();
                settleQuietly();
                ASSERT_TRUE(dialog) << "the dialog closed as a segment was chosen";
            }
        } else if (edit) {
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("7"));
            settleQuietly();
            ASSERT_TRUE(dialog) << "the dialog closed as a digit was typed";
            // A figure at its last decimal takes no further digit ("25.00"): typed over instead.
            if (!dialog->unsaved())
                retype(edit, QStringLiteral("7"));
        } else if (choice) {
            // A dialog of choices only: its first shown select takes another option from its
            // open list.
            edit = choice->trigger();
            choice->trigger()->activate();
            settleQuietly();
            kit::DashOptionList *list = choice->openList();
            ASSERT_NE(list, nullptr) << "the select did not open";
            // The last shown option, which is another than the chosen one when there are two.
            kit::DashPressable *other = nullptr;
            for (kit::DashPressable *row : list->findChildren<kit::DashPressable *>())
                if (row->isVisible() && row->isEnabled())
                    other = row;
            ASSERT_NE(other, nullptr) << "the select offers nothing";
            other->activate();
        }
        settleQuietly();
        ASSERT_TRUE(dialog) << "the dialog closed at the edit";
        if (fieldless && !dialog->unsaved()) {
            // Nothing typed: a dialog with nothing to lose (switches each saved at once) leaves
            // at Cancel without a question; one that asks (a hand-off not saved yet) asks alike
            // at × and Escape too.
            const std::size_t before = openOverlays().size();
            dialog->cancelButton()->activate();
            settleQuietly();
            if (dialog && openOverlays().size() > before) {
                openOverlays().back()->dismiss();
                settleQuietly();
                ASSERT_NO_FATAL_FAILURE(leaveEachWay(*dialog, nullptr));
            } else {
                EXPECT_LT(openOverlays().size(), before) << "Cancel did not close it";
            }
            closeOverlays();
            return;
        }
        // The dialog's own ticks beside the form are no field of it: their loss is what the ways
        // out below ask about.
        ASSERT_TRUE(dialog->unsaved() || tick) << "the edit made no change";
        ASSERT_NO_FATAL_FAILURE(leaveEachWay(*dialog, edit));
        if (fieldless) {
            closeOverlays();
            EXPECT_TRUE(openOverlays().empty()) << "the dialog would not close";
            return;
        }

        // A line's refusal stands under the line's own field.
        if (const std::optional<LineRefusal> line = refuseALine(*dialog)) {
            dialog->press();
            settleQuietly();
            ASSERT_TRUE(dialog);
            const std::optional<QString> reason
                = dialog->draft().entryError(line->list, 0, line->entry);
            ASSERT_TRUE(reason.has_value()) << line->entry.toStdString() << " of the first line";
            ASSERT_TRUE(line->frame);
            EXPECT_EQ(line->frame->message(), reason) << line->entry.toStdString();
            dialog->press();
            EXPECT_FALSE(dialog->busy()) << "a second press after the refusal sent the form";
            settleQuietly();
            closeOverlays();
            EXPECT_TRUE(openOverlays().empty()) << "the dialog would not close";
            return;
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
            retype(edit, QString());
            settleQuietly();
            for (const state::FormField &field : dialog->draft().spec().fields)
                if (refused.isEmpty() && dialog->draft().checkMessage(field.key))
                    refused = field.key;
        }
        if (refused.isEmpty()) {
            // Nothing the dialog holds is refused as typed (a reason chosen, a note that may
            // stay empty): the ways out were what applies.
            closeOverlays();
            EXPECT_TRUE(openOverlays().empty()) << "the dialog would not close";
            return;
        }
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

        closeOverlays();
        EXPECT_TRUE(openOverlays().empty()) << "the dialog would not close";
    }

    // Cancel, × and Escape each ask before the edits go, and keeping on editing keeps the
    // dialog. Escape goes to `focus`, else to the dialog.
    void leaveEachWay(pages::FormDialog &shown, QWidget *focus)
    {
        QPointer<pages::FormDialog> dialog(&shown);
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
                 QWidget *target = focus ? focus : dialog.data();
                 target->setFocus();
                 QWidget *focused = QApplication::focusWidget();
                 QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                 QApplication::sendEvent(focused ? focused : target, &escape);
             }},
        };
        for (const auto &[way, leave] : ways) {
            SCOPED_TRACE(way);
            // By what is new rather than by a count: the menu that opened the dialog may still
            // be closing, and may finish meanwhile.
            const std::vector<kit::DashOverlayRoute *> before = openOverlays();
            const auto opened = [&] {
                std::vector<QPointer<kit::DashOverlayRoute>> added;
                for (kit::DashOverlayRoute *route : openOverlays())
                    if (std::find(before.begin(), before.end(), route) == before.end())
                        added.emplace_back(route);
                return added;
            };
            leave();
            settleQuietly();
            ASSERT_TRUE(dialog) << "left without asking";
            const std::vector<QPointer<kit::DashOverlayRoute>> question = opened();
            ASSERT_EQ(question.size(), 1u) << "no question";
            // Keep editing.
            question.front()->dismiss();
            settleQuietly();
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(opened().empty()) << "the question stayed";
        }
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
        platform::runDetached(container().notifier(shell::themePrefProvider).set(theme),
                              "set the theme");
        settleQuietly();
        checkScreen(where + QStringLiteral(" after switching the language and the theme"));
    }

    // A warehouse as the scope, which only the stock pages offer: picked on one of them,
    // and the branch before picked again once the dialog is walked, so the pages after
    // do not find the warehouse parked for them.
    void pickWarehouse()
    {
        const auto router = container().read(shell::dashRouterProvider);
        router->go(QStringLiteral("/inventory/today"));
        settleQuietly();
        const std::optional<QString> before
            = container().read(state::currentScopeProvider).branchId;
        const state::BranchList branches = container().read(state::activeBranchesProvider);
        ASSERT_TRUE(branches) << "no branches";
        const auto warehouse
            = std::find_if(branches->begin(), branches->end(),
                           [](const api::Branch &b) { return !state::isSelling(b); });
        ASSERT_NE(warehouse, branches->end()) << "no warehouse in the scope's list";
        platform::testing::runTask(
            container().notifier(state::scopeProvider).setBranch(warehouse->id));
        settleQuietly();
        restore = [this, before] {
            platform::testing::runTask(
                container().notifier(state::scopeProvider).setBranch(before));
            settleQuietly();
        };
    }

    // The month's payroll approved, as its owner does once the figures are in; opened
    // again afterwards, so the dialogs of a payroll still open find it so.
    void approvePayroll()
    {
        const auto api = container().read(state::apiProvider);
        const api::CurrentPayroll current = platform::testing::runTask(api->staff().current());
        const QString period = current.period.id;
        ASSERT_FALSE(period.isEmpty()) << "no payroll period";
        (void)platform::testing::runTask(api->staff().generatePeriod(period));
        state::markStale(container(), {QStringLiteral("/staff")});
        settleQuietly();
        restore = [this, api, period] {
            api::PeriodStatusRequest reopen;
            reopen.status = QStringLiteral("draft");
            reopen.reason = QStringLiteral("Walked through");
            (void)platform::testing::runTask(
                api->staff().setPeriodStatus(std::move(reopen), period));
            state::markStale(container(), {QStringLiteral("/staff")});
            settleQuietly();
        };
    }

    // A monthly allowance, approved, which the pay lines offer to stop.
    void addRecurringPayLine()
    {
        const auto api = container().read(state::apiProvider);
        const QList<api::Employee> people
            = platform::testing::runTask(api->staff().listEmployees());
        const auto paid = std::find_if(people.begin(), people.end(), [](const auto &e) {
            return e.baseSalaryPiastres.has_value();
        });
        ASSERT_NE(paid, people.end()) << "nobody on the payroll";
        api::NewAdjustment line;
        line.employeeId = paid->id;
        line.kind = QStringLiteral("bonus");
        line.amountPiastres = api::Piastres(50000);
        line.effectiveDate = platform::testing::runTask(api->staff().current()).period.startDate;
        line.reason = QStringLiteral("Transport allowance");
        line.recurring = true;
        const api::Adjustment made
            = platform::testing::runTask(api->staff().createAdjustment(std::move(line)));
        if (made.status != u"approved") {
            api::DecidePay approve;
            approve.approve = true;
            (void)platform::testing::runTask(
                api->staff().decideAdjustment(std::move(approve), made.id, made.kind));
        }
        state::markStale(container(), {QStringLiteral("/staff")});
    }

    // What a dialog needs standing before its opener shows, by the name its declaration gives.
    void prepare(std::string_view needs)
    {
        fills.clear();
        // Platform support signs in for its own.
        if (needs.empty() || needs == "platform")
            return;
        if (needs == "platform-org" || needs.starts_with("platform-org:")) {
            // Platform support working on the first organisation, or the one named
            // ("platform-org:Oakrun"), as picked in the header.
            const QString named
                = needs.starts_with("platform-org:")
                      ? QString::fromUtf8(needs.substr(13).data(), qsizetype(needs.size() - 13))
                      : QString();
            const QList<api::Org> orgs = platform::testing::runTask(
                container().read(state::apiProvider)->orgs().listOrgs());
            const auto org = std::find_if(orgs.begin(), orgs.end(), [&](const api::Org &o) {
                return named.isEmpty() || o.name.contains(named, Qt::CaseInsensitive);
            });
            ASSERT_NE(org, orgs.end()) << "no organisation " << needs;
            platform::testing::runTask(
                container().notifier(state::selectedOrgProvider).select(org->id, std::nullopt));
            settleQuietly();
            return;
        }
        if (needs == "branch" || needs == "last-branch" || needs.starts_with("branch:")) {
            // The first selling branch, the last, or the one named ("branch:Zamalek"), as a
            // manager picks it in the header.
            const QString named
                = needs.starts_with("branch:")
                      ? QString::fromUtf8(needs.substr(7).data(), qsizetype(needs.size() - 7))
                      : QString();
            const state::BranchList branches = container().read(state::activeBranchesProvider);
            ASSERT_TRUE(branches) << "no branches";
            const auto fits = [&](const api::Branch &b) {
                return state::isSelling(b)
                       && (named.isEmpty() || b.name.contains(named, Qt::CaseInsensitive));
            };
            const api::Branch *branch = nullptr;
            for (const api::Branch &b : *branches)
                if (fits(b) && (!branch || needs == "last-branch"))
                    branch = &b;
            ASSERT_NE(branch, nullptr) << "no selling branch " << needs;
            platform::testing::runTask(
                container().notifier(state::scopeProvider).setBranch(branch->id));
            settleQuietly();
            return;
        }
        if (needs == "all-branches") {
            // The organisation as a whole, as the owner sees it before picking a branch.
            platform::testing::runTask(
                container().notifier(state::scopeProvider).setBranch(std::nullopt));
            settleQuietly();
            return;
        }
        if (needs == "menu-item") {
            // The studio of the organisation's first menu item, the one the walk's route names.
            const state::Scope scope = container().read(state::currentScopeProvider);
            ASSERT_TRUE(scope.orgId) << "no organisation";
            const QList<api::MenuItem> items = platform::testing::runTask(
                container().read(state::apiProvider)->menu().listMenuItems(*scope.orgId));
            ASSERT_FALSE(items.isEmpty()) << "no menu item";
            fills[QStringLiteral(":itemId")] = items.first().id;
            return;
        }
        if (needs == "open-till") {
            // The owner's own till open in the last selling branch (the first keeps none open,
            // for the dialog that opens one), as the till's row menu offers its close and its
            // cash movements only to the one who works it.
            ASSERT_NO_FATAL_FAILURE(prepare("last-branch"));
            const QString branch = container().read(state::currentScopeProvider).branchId.value();
            const auto api = container().read(state::apiProvider);
            const api::TillPreFill current
                = platform::testing::runTask(api->tills().getCurrentTill(branch));
            if (!current.openTill) {
                api::OpenTillRequest open;
                open.openingCash = api::Piastres(0);
                (void)platform::testing::runTask(api->tills().openTill(branch, open));
                state::markStale(container(), {QStringLiteral("/tills")});
                settleQuietly();
            }
            return;
        }
        if (needs == "warehouse")
            return pickWarehouse();
        if (needs == "approved-payroll")
            return approvePayroll();
        if (needs == "recurring-pay-line")
            return addRecurringPayLine();
        if (needs == "attendance-rules") {
            // The board offers a punch only once the attendance rules are saved, which the demo
            // leaves to its owner.
            api::PutAttendanceSettingsRequest rules;
            rules.lateDeductionTiers = QList<api::LateTier>{};
            rules.absenceDeductionDays = 1.0;
            (void)platform::testing::runTask(
                container().read(state::apiProvider)->staff().putAttendanceSettings(rules));
            state::markStale(container(), {QStringLiteral("/staff")});
            return;
        }
        FAIL() << "no fixture gives \"" << needs << "\"";
    }

    QTemporaryDir support;
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    std::shared_ptr<const std::vector<shell::DashArea>> areas;
    app::BootedApp booted;
    std::unique_ptr<shell::DashApp> window;
    std::set<QString> namespaces;
    // A route's parameters as the fixture last made them (":itemId" → the item's id).
    std::map<QString, QString> fills;
    // What puts back what the fixture changed for the dialogs after, once its dialog is walked.
    std::function<void()> restore;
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

// Every declared dialog opened as its declaration says, as the owner (platform support for the
// platform's own): Cancel, × and Escape with edits ask alike; a refused field has its reason
// under it and a second press after the refusal sends nothing.
TEST_F(RouteWalk, EveryDeclaredDialogAsksBeforeLeavingAndHoldsItsRefusal)
{
    ASSERT_FALSE(pages::declaredDialogs().empty());
    for (const bool platform : {false, true}) {
        if (platform)
            signOut();
        ASSERT_NO_FATAL_FAILURE(
            signIn(platform ? QStringLiteral("platform") : QStringLiteral("layla@oakrun.test")));
        // Platform support's own pages before those of an organisation it picked, which
        // stays picked.
        std::vector<pages::DialogOpening> openings = pages::declaredDialogs();
        std::stable_partition(openings.begin(), openings.end(), [](const auto &opening) {
            return !opening.needs.starts_with("platform-org");
        });
        for (const pages::DialogOpening &opening : openings) {
            if (opening.needs.starts_with("platform") != platform)
                continue;
            SCOPED_TRACE(std::string(opening.host) + " on " + std::string(opening.route));
            closeOverlays();
            prepare(opening.needs);
            walkDialog(opening);
            if (const std::function<void()> back = std::exchange(restore, nullptr)) {
                closeOverlays();
                back();
            }
        }
    }
}

} // namespace
