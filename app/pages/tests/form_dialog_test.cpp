// A form dialog is made at the width of the window it opens over: what its content lays out by
// the window's width (the phone layout or not) reads that width, on the first open as on a
// reopen. Closed while its save runs, its answer tells nothing where the dialog was.
#include "pages/form_dialog.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "shell/services.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "platform/microtask.h"
#include "platform/widgets/providers.h"
#include "state/i18n/providers.h"
#include "state/testing/stale_log.h"

#include "api/client/facade.h"
#include "api/exception.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

using pages::testing::settle;

state::FormSpec noteForm()
{
    state::FormSpec spec;
    spec.fields = {state::textField(QStringLiteral("label"), QStringLiteral("common.name"))};
    return spec;
}

// Decides its layout while it is made, as a dialog whose rows are built from data it already
// holds does.
class LaidOutDialog final : public FormDialog
{
public:
    LaidOutDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route)
        : FormDialog(container, route, noteForm(), spec(), FormDialogSpec{})
    {
        auto *section = new QWidget;
        column()->addWidget(section);
        phoneWhenMade = kit::DashBreakpoints::isPhone(section);
    }
    bool phoneWhenMade = false;

private:
    static FormHostSpec spec()
    {
        FormHostSpec host;
        host.name = QStringLiteral("note");
        return host;
    }
};

TEST(FormDialog, ItsContentIsMadeAtTheWidthOfTheWindowItOpensOver)
{
    for (const int width : {1280, 700}) {
        SCOPED_TRACE(width);
        pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
        fixture.start();
        QMainWindow window;
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        window.resize(width, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
        for (const char *open : {"first open", "reopen"}) {
            SCOPED_TRACE(open);
            std::optional<bool> phone;
            kit::DashOverlayRoute *route = showFormDialog(
                window.centralWidget(), [&fixture, &phone](kit::DashOverlayRoute *at) {
                    auto *dialog = new LaidOutDialog(*fixture.container, at);
                    phone = dialog->phoneWhenMade;
                    return dialog;
                });
            settle();
            // Made unplaced, the dialog's body read its own default width (640) as the window's.
            EXPECT_EQ(phone, width < kit::DashBreakpoints::kPhoneWidth);
            route->pop();
            settle();
        }
    }
}

// A dialog open over a routed page, as the discount dialog over /discounts.
struct OverPage : pages::testing::AreaFixture
{
    QMainWindow window;

    OverPage()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        auto *page = new QWidget;
        page->setProperty(shell::kPageKeyProperty, QStringLiteral("/discounts"));
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // The page's leave answer, as the router asks it before navigating away.
    QCoro::Task<void> leave(const QString &pageKey, std::optional<bool> &answer)
    {
        auto guards = container->read(shell::dashLeaveGuardsProvider);
        answer = co_await guards->leave(pageKey);
    }
    [[nodiscard]] kit::DashButton *button(const QString &key) const
    {
        const QString label = container->read(state::tProvider)(key);
        for (auto *button : window.findChildren<kit::DashButton *>())
            if (button->isVisible() && button->label() == label)
                return button;
        return nullptr;
    }
};

// Navigation away from the page under a dialog with edits asks the dialog's leave question
// first: "keep editing" keeps the page and the dialog, "leave" drops both. Without edits, or
// for another page than the one under the dialog, nothing is asked.
TEST(FormDialog, NavigatingAwayAsksTheDialogsLeaveQuestionWhileItHoldsEdits)
{
    struct Case
    {
        const char *name;
        QString typed;
        QString leavingPage;
        const char *press; // the question's button, none when no question is expected
        bool leaves;
    };
    const std::vector<Case> cases = {
        {"edits, keep editing", QStringLiteral("T9"), QStringLiteral("/discounts"),
         "common.forms.keepEditing", false},
        {"edits, leave", QStringLiteral("T9"), QStringLiteral("/discounts"), "common.forms.leave",
         true},
        {"no edits", QString(), QStringLiteral("/discounts"), nullptr, true},
        {"another page", QStringLiteral("T9"), QStringLiteral("/orders"), nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OverPage h;
        kit::DashOverlayRoute *route
            = showFormDialog(h.window.centralWidget(), [&h](kit::DashOverlayRoute *at) {
                  return new LaidOutDialog(*h.container, at);
              });
        QPointer<kit::DashOverlayRoute> open(route);
        settle();
        auto *dialog
            = dynamic_cast<FormDialog *>(h.window.findChild<QWidget *>(QStringLiteral("note")));
        ASSERT_NE(dialog, nullptr);
        if (!c.typed.isEmpty()) {
            QLineEdit *line
                = dialog->form()->textField(QStringLiteral("label"))->input()->lineEdit();
            line->setFocus();
            QTest::keyClicks(line, c.typed);
        }
        std::optional<bool> answer;
        auto asking = h.leave(c.leavingPage, answer);
        settle();
        if (c.press) {
            EXPECT_FALSE(answer.has_value());
            kit::DashButton *press = h.button(QString::fromLatin1(c.press));
            ASSERT_NE(press, nullptr);
            press->activate();
            settle();
        } else {
            EXPECT_EQ(h.button(QStringLiteral("common.forms.keepEditing")), nullptr);
        }
        EXPECT_EQ(answer, std::optional<bool>(c.leaves));
        if (c.press) {
            EXPECT_EQ(open.isNull() || open->isFinished(), c.leaves);
        }
        if (open && !open->isFinished())
            open->pop();
        settle();
    }
}

// A note saved through the service, its success told by the dialog or, once it is closed, by the
// page that opened it when it names one.
class SavedNoteDialog final : public FormDialog
{
public:
    SavedNoteDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                    QWidget *opener)
        : FormDialog(container, route, refusedNoteForm(), spec(opener), FormDialogSpec{})
    {}

private:
    static state::FormSpec refusedNoteForm()
    {
        state::FormSpec form = noteForm();
        form.refusals = {{QStringLiteral("NOTE_TAKEN"), QStringLiteral("label"),
                          QStringLiteral("common.requiredField")}};
        return form;
    }
    static FormHostSpec spec(QWidget *opener)
    {
        FormHostSpec host;
        host.name = QStringLiteral("note");
        host.stale = {QStringLiteral("/notes")};
        host.successText = QStringLiteral("Note saved");
        host.toastFallback = opener;
        host.save = [](std::shared_ptr<api::DashboardApi> api,
                       boost::json::object body) -> QCoro::Task<FormSaved> {
            api::ApiRequest request;
            request.method = QStringLiteral("PUT");
            request.path = QStringLiteral("/notes/n1");
            request.body = boost::json::value(std::move(body));
            (void)co_await api->transport()->send(std::move(request));
            co_return FormSaved{};
        };
        return host;
    }
};

// The page that opened the dialog keeps its own field's focus through the close, and the answer,
// whether it comes before the closed dialog's deferred delete or after, marks the reads once the
// service took the save, tells the success only on the opener's page when the dialog names it,
// tells no failure, and takes the focus nowhere.
TEST(FormDialog, ClosedWhileItsSaveRunsItsAnswerMarksTheReadsAndTellsOnlyTheOpener)
{
    struct Case
    {
        const char *name;
        int status; // the service's answer: 200 takes the save
        bool opener;
        std::vector<QString> toasts;
    };
    const std::vector<Case> cases = {
        {"saved", 200, false, {}},
        {"saved, the opener tells", 200, true, {QStringLiteral("Note saved")}},
        {"refused for its field", 409, true, {}},
        {"failed", 503, false, {}},
    };
    for (const Case &c : cases)
        for (const bool answerFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (answerFirst ? ", answer first" : ", delete first"));
            OverPage h;
            h.routes[QStringLiteral("PUT /notes/n1")] = [&c](const api::ApiRequest &) {
                if (c.status == 409)
                    throw api::ApiException(409, QStringLiteral("NOTE_TAKEN"),
                                            QStringLiteral("taken"));
                if (c.status != 200)
                    throw api::ApiException(c.status, QStringLiteral("UNAVAILABLE"),
                                            QStringLiteral("down"));
                return state::testing::jsonAnswer("{}");
            };
            state::testing::StaleLog stale(*h.container);
            auto *search = new QLineEdit(h.window.centralWidget());
            search->show();
            search->setFocus();
            QWidget *opener = c.opener ? h.window.centralWidget() : nullptr;
            kit::DashOverlayRoute *route
                = showFormDialog(h.window.centralWidget(), [&h, opener](kit::DashOverlayRoute *at) {
                      return new SavedNoteDialog(*h.container, at, opener);
                  });
            settle();
            QPointer<FormDialog> dialog
                = dynamic_cast<FormDialog *>(h.window.findChild<QWidget *>(QStringLiteral("note")));
            ASSERT_FALSE(dialog.isNull());
            QLineEdit *line
                = dialog->form()->textField(QStringLiteral("label"))->input()->lineEdit();
            line->setFocus();
            QTest::keyClicks(line, QStringLiteral("Call back"));
            dialog->saveButton()->activate();
            ASSERT_TRUE(dialog->busy());
            route->pop();
            EXPECT_EQ(QApplication::focusWidget(), search);
            if (answerFirst) {
                // The loop's turns without its deferred deletes: the answer reaches the dialog
                // while it is still there.
                for (int turn = 0; turn < 50 && dialog->busy(); ++turn) {
                    platform::runMicrotasks();
                    QCoreApplication::processEvents();
                }
                ASSERT_FALSE(dialog.isNull());
                EXPECT_FALSE(dialog->busy());
            } else {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_TRUE(dialog.isNull());
            }
            settle();
            EXPECT_TRUE(dialog.isNull());
            EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/notes/n1")).size(), 1u);
            EXPECT_EQ(stale.marksOf(QStringLiteral("/notes")), c.status == 200 ? 1 : 0);
            std::vector<QString> toasts;
            if (auto *layer = kit::DashToastLayer::of(&h.window, false))
                for (const auto &entry : layer->entries())
                    toasts.push_back(entry->title);
            EXPECT_EQ(toasts, c.toasts);
            EXPECT_EQ(QApplication::focusWidget(), search);
        }
}

} // namespace
} // namespace velto::pages
