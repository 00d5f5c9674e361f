// The form host through a small form in a dialog and on a page: it sends the draft's declared
// body once under a double press, keeps one idempotency key for a submission and its retries,
// marks the stale paths only once the service took the save, puts a refusal under its field and
// focuses it, refills from a newer record only until the user edits, asks before leaving, and
// closes (or, on a page, stays clean) once saved. The declared presentation shows on the widgets.
#include "pages/form_dialog.h"
#include "pages/form_page.h"
#include "pages/form_step_row.h"
#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"

#include "api/client/facade.h"
#include "api/exception.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/data/header_transport.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/testing/run_task.h"
#include "state/testing/stale_log.h"

#include "platform/provider.h"
#include "platform/widgets/providers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json.hpp>

#include <memory>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

namespace json = boost::json;
using pages::testing::bodyOf;
using pages::testing::settle;

const QString kPath = QStringLiteral("/tables/t1");

namespace tableKeys {
inline constexpr state::FormKey<QString> label{"label"};
inline constexpr state::FormKey<QString> seats{"seats"};
inline constexpr state::FormKey<QString> notes{"notes"};
} // namespace tableKeys

state::FormSpec hostTableForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(tableKeys::label, QStringLiteral("common.name")).required(),
        state::numberField(tableKeys::seats, QStringLiteral("common.quantity"))
            .wireName(QStringLiteral("seat_count")),
        state::textField(tableKeys::notes, QStringLiteral("common.notes"))
            .emptyAs(state::EmptyAs::Null),
        // Shapes the form only: it never travels.
        state::switchField(QStringLiteral("more"), QStringLiteral("common.active")).notSent(),
    };
    spec.refusals = {{QStringLiteral("TABLE_LABEL_TAKEN"), QStringLiteral("label"),
                      QStringLiteral("common.requiredField")}};
    return spec;
}

// The table's save: the body as it is, to the service, the answer as the saved record.
QCoro::Task<FormSaved> saveTable(std::shared_ptr<api::DashboardApi> api, boost::json::object body)
{
    api::ApiRequest request;
    request.method = QStringLiteral("PUT");
    request.path = kPath;
    request.body = json::value(std::move(body));
    const api::ApiResponse answer = co_await api->transport()->send(std::move(request));
    co_return FormSaved{json::parse(answer.body.toStdString()).as_object(), {}, {}};
}

FormDialogSpec hostTableFrame(const QString &hint = {})
{
    FormDialogSpec spec;
    spec.title = QStringLiteral("Edit table");
    spec.hint = hint;
    return spec;
}

FormHostSpec hostTableSpec()
{
    FormHostSpec spec;
    spec.name = QStringLiteral("table");
    spec.stale = {QStringLiteral("/tables")};
    spec.successText = QStringLiteral("Table saved");
    spec.save = [](std::shared_ptr<api::DashboardApi> api, json::object body) {
        return saveTable(std::move(api), std::move(body));
    };
    return spec;
}

class RecordNotifier : public platform::Notifier<QString>
{
public:
    QString build() override { return QStringLiteral("T1"); }
    void set(const QString &label) { setState(label); }
};

const platform::NotifierProvider<RecordNotifier> tableRecordProvider{"formHostTableRecord"};

// A dialog that follows the service's record of the table.
class TableDialog final : public FormDialog
{
public:
    TableDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                const QString &hint = {})
        : FormDialog(container, route, hostTableForm(), hostTableSpec(), hostTableFrame(hint))
    {
        follow();
    }

    // What the page sets itself, not the user.
    void fillNotes(const QString &notes) { fill(QStringLiteral("notes"), notes); }
    bool ready = true;

protected:
    bool prepare() override { return ready; }
    void follow() override
    {
        const QString label = m_watcher.watch(tableRecordProvider);
        refill(json::object{{"label", label.toStdString()}, {"seat_count", 4}, {"notes", nullptr}});
    }
};

struct Host : pages::testing::AreaFixture
{
    QMainWindow window;
    kit::DashOverlayRoute *route = nullptr;
    std::optional<QVariant> result;
    int answered = 0;

    Host()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        routes[QStringLiteral("PUT ") + kPath] = [this](const api::ApiRequest &request) {
            ++answered;
            json::object saved = request.body->as_object();
            saved["id"] = "t1";
            return state::testing::jsonAnswer(json::serialize(saved));
        };
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1000, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
    }

    TableDialog *open(const QString &hint = {})
    {
        route = showFormDialog(window.centralWidget(), [this, hint](kit::DashOverlayRoute *at) {
            return new TableDialog(*container, at, hint);
        });
        route->onFinished(
            [this](const std::optional<QVariant> &value) { result = value.value_or(QVariant()); });
        settle();
        return dialog();
    }
    // The dialogs have no meta-object of their own: found by name, then cast.
    [[nodiscard]] TableDialog *dialog() const
    {
        return dynamic_cast<TableDialog *>(window.findChild<QWidget *>(QStringLiteral("table")));
    }
    [[nodiscard]] std::vector<api::ApiRequest> puts() const
    {
        return sent(QStringLiteral("PUT"), kPath);
    }
    [[nodiscard]] std::vector<QString> toasts() const
    {
        std::vector<QString> titles;
        if (auto *layer = kit::DashToastLayer::of(const_cast<QMainWindow *>(&window), false))
            for (const auto &entry : layer->entries())
                titles.push_back(entry->title);
        return titles;
    }
};

void typeInto(FormHost *host, const QString &key, const QString &text)
{
    QLineEdit *line = host->form()->textField(key)->input()->lineEdit();
    line->setFocus();
    line->selectAll();
    if (text.isEmpty())
        line->del();
    else
        QTest::keyClicks(line, text);
}

QString keyOf(const api::ApiRequest &request)
{
    return request.headers.value(state::kIdempotencyHeader);
}

TEST(FormDialog, ADoublePressSendsTheDeclaredBodyOnceAndClosesWithTheSuccessText)
{
    Host h;
    state::testing::StaleLog stale(*h.container);
    TableDialog *dialog = h.open();
    ASSERT_NE(dialog, nullptr);
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    dialog->saveButton()->activate();
    dialog->saveButton()->activate();
    EXPECT_TRUE(dialog->busy());
    // Nothing is marked while the save runs.
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 0);
    settle();
    const auto sent = h.puts();
    ASSERT_EQ(sent.size(), 1u);
    // The wire names and empty-as rules of the declaration; the form-only switch stays home.
    EXPECT_EQ(bodyOf(sent[0]), R"({"label":"T9","seat_count":4,"notes":null})");
    EXPECT_FALSE(keyOf(sent[0]).isEmpty());
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 1);
    EXPECT_EQ(h.result, QVariant(true));
    EXPECT_EQ(h.toasts(), std::vector<QString>{QStringLiteral("Table saved")});
}

// A failed save that is tried again unchanged is the same submission and keeps its key; a
// changed body is another and takes a new one.
TEST(FormDialog, ARetryOfTheSameBodyReusesItsKeyAndAChangedBodyTakesANewOne)
{
    Host h;
    int fails = 2;
    h.routes[QStringLiteral("PUT ") + kPath] = [&fails](const api::ApiRequest &request) {
        if (fails-- > 0)
            throw api::ApiException(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("down"));
        return state::testing::jsonAnswer(json::serialize(request.body->as_object()));
    };
    state::testing::StaleLog stale(*h.container);
    TableDialog *dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    dialog->saveButton()->activate();
    settle();
    ASSERT_EQ(h.dialog(), dialog);
    EXPECT_FALSE(dialog->busy());
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 0);
    EXPECT_EQ(h.toasts().size(), 1u);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("label")), QStringLiteral("T9"));
    dialog->saveButton()->activate();
    settle();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T10"));
    dialog->saveButton()->activate();
    settle();
    const auto sent = h.puts();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(keyOf(sent[0]), keyOf(sent[1]));
    EXPECT_NE(keyOf(sent[2]), keyOf(sent[1]));
    EXPECT_FALSE(keyOf(sent[2]).isEmpty());
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 1);
    EXPECT_EQ(h.result, QVariant(true));
}

TEST(FormDialog, ARefusalForAFieldShowsUnderItAndFocusesItWithoutAToast)
{
    Host h;
    h.routes[QStringLiteral("PUT ") + kPath] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(409, QStringLiteral("TABLE_LABEL_TAKEN"), QStringLiteral("taken"));
    };
    TableDialog *dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T2"));
    // The focus is elsewhere when the refusal comes back.
    dialog->form()->textField(QStringLiteral("notes"))->input()->lineEdit()->setFocus();
    dialog->saveButton()->activate();
    settle();
    ASSERT_EQ(h.dialog(), dialog);
    EXPECT_TRUE(dialog->draft().error(QStringLiteral("label")).has_value());
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(dialog->form()->textField(QStringLiteral("label"))->isAncestorOf(focus));
    EXPECT_TRUE(h.toasts().empty());
    EXPECT_FALSE(h.result.has_value());
}

TEST(FormDialog, AFailedCheckSendsNothingAndFocusesTheField)
{
    // With a hint too: the hint was shown before it had a place, as a window of its own that
    // took the activation, and the refused field then never had the focus.
    for (const QString &hint : {QString(), QStringLiteral("Tables seat four by default.")}) {
        SCOPED_TRACE(hint.toStdString());
        Host h;
        TableDialog *dialog = h.open(hint);
        EXPECT_EQ(QApplication::activeWindow(), &h.window);
        typeInto(dialog, QStringLiteral("label"), QString());
        dialog->saveButton()->activate();
        settle();
        EXPECT_TRUE(h.puts().empty());
        EXPECT_TRUE(dialog->draft().error(QStringLiteral("label")).has_value());
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(dialog->form()->textField(QStringLiteral("label"))->isAncestorOf(focus));
    }
}

TEST(FormDialog, ClosedWhileItsSaveRunsStillMarksTheReadsAndToastsNothing)
{
    Host h;
    state::testing::StaleLog stale(*h.container);
    TableDialog *dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    dialog->saveButton()->activate();
    dialog->route()->pop();
    settle();
    EXPECT_EQ(h.answered, 1);
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 1);
    EXPECT_TRUE(h.toasts().empty());
}

TEST(FormDialog, ANewerRecordRefillsOnlyUntilTheFirstEdit)
{
    Host h;
    TableDialog *dialog = h.open();
    EXPECT_EQ(dialog->draft().text(QStringLiteral("label")), QStringLiteral("T1"));
    h.container->notifier(tableRecordProvider).set(QStringLiteral("T2"));
    settle();
    EXPECT_EQ(dialog->draft().text(QStringLiteral("label")), QStringLiteral("T2"));
    EXPECT_FALSE(dialog->draft().dirty());
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("Mine"));
    h.container->notifier(tableRecordProvider).set(QStringLiteral("T3"));
    settle();
    EXPECT_EQ(dialog->draft().text(QStringLiteral("label")), QStringLiteral("Mine"));
    EXPECT_EQ(dialog->form()->textField(QStringLiteral("label"))->value(), QStringLiteral("Mine"));
    // The typing is compared with the newer record: typed back to it, nothing is unsaved.
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T3"));
    EXPECT_FALSE(dialog->draft().dirty());
}

TEST(FormDialog, LeavingWithUnsavedEditsAsksFirst)
{
    Host h;
    TableDialog *dialog = h.open();
    // Untouched, cancel just closes.
    dialog->cancelButton()->activate();
    settle();
    EXPECT_EQ(h.dialog(), nullptr);
    dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    dialog->cancelButton()->activate();
    settle();
    EXPECT_EQ(h.dialog(), dialog);
    // The question's own way to leave.
    const QString leave = h.container->read(state::tProvider)(QStringLiteral("common.forms.leave"));
    kit::DashButton *ask = nullptr;
    for (auto *button : h.window.findChildren<kit::DashButton *>())
        if (button->label() == leave && button->isVisible())
            ask = button;
    ASSERT_NE(ask, nullptr);
    ask->activate();
    settle();
    EXPECT_EQ(h.dialog(), nullptr);
    EXPECT_TRUE(h.puts().empty());
}

// A value the page filled is not the user's to lose, and a host not ready to save (a secret it
// could not draw) sends nothing and takes the press again later.
TEST(FormDialog, AFilledValueIsNoEditToLoseAndAHostNotReadySendsNothing)
{
    Host h;
    TableDialog *dialog = h.open();
    dialog->fillNotes(QStringLiteral("by the window"));
    EXPECT_EQ(dialog->draft().text(QStringLiteral("notes")), QStringLiteral("by the window"));
    dialog->cancelButton()->activate();
    settle();
    EXPECT_EQ(h.dialog(), nullptr);

    dialog = h.open();
    dialog->fillNotes(QStringLiteral("by the window"));
    dialog->ready = false;
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    dialog->saveButton()->activate();
    settle();
    EXPECT_TRUE(h.puts().empty());
    EXPECT_FALSE(dialog->busy());
    dialog->ready = true;
    dialog->saveButton()->activate();
    settle();
    const auto sent = h.puts();
    ASSERT_EQ(sent.size(), 1u);
    // The filled value travels like any other.
    EXPECT_EQ(bodyOf(sent[0]), R"({"label":"T9","seat_count":4,"notes":"by the window"})");
}

struct PageHost : Host
{
    FormPage *page = nullptr;

    PageHost()
    {
        page = new FormPage(*container, hostTableForm(), hostTableSpec());
        window.setCentralWidget(page);
        page->load(json::object{{"label", "T1"}, {"seat_count", 4}, {"notes", "window"}});
        settle();
    }
};

TEST(FormPage, TheBarAndTheLeaveGuardFollowTheEditsAndASaveLeavesThePageClean)
{
    PageHost h;
    EXPECT_FALSE(h.page->leaveGuard()->dirty());
    typeInto(h.page, QStringLiteral("label"), QStringLiteral("T9"));
    EXPECT_TRUE(h.page->leaveGuard()->dirty());
    EXPECT_EQ(h.page->saveBar()->message(),
              h.container->read(state::tProvider)(QStringLiteral("common.forms.unsaved")));
    // Discard goes back to the record.
    h.page->saveBar()->discardButton()->activate();
    settle();
    EXPECT_EQ(h.page->draft().text(QStringLiteral("label")), QStringLiteral("T1"));
    EXPECT_FALSE(h.page->leaveGuard()->dirty());

    typeInto(h.page, QStringLiteral("label"), QStringLiteral("T9"));
    h.page->saveBar()->saveButton()->activate();
    h.page->saveBar()->saveButton()->activate();
    settle();
    ASSERT_EQ(h.puts().size(), 1u);
    EXPECT_FALSE(h.page->draft().dirty());
    EXPECT_FALSE(h.page->leaveGuard()->dirty());
    EXPECT_EQ(h.page->draft().text(QStringLiteral("label")), QStringLiteral("T9"));
    EXPECT_EQ(h.toasts(), std::vector<QString>{QStringLiteral("Table saved")});

    // The page stays: its next save is another submission, with a key of its own.
    typeInto(h.page, QStringLiteral("label"), QStringLiteral("T1"));
    h.page->saveBar()->saveButton()->activate();
    settle();
    const auto sent = h.puts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(keyOf(sent[0]), keyOf(sent[1]));
}

// The leave question's "leave" drops the edits at once: asked before a language switch, which
// makes the page again and hands it what is still typed, the edits used to come back unsaved and
// the next way out asked again. "Keep editing" keeps them.
TEST(FormPage, LeavingThroughItsQuestionDropsTheEditsAndStayingKeepsThem)
{
    for (const bool leaves : {true, false}) {
        SCOPED_TRACE(leaves);
        PageHost h;
        h.window.setProperty(shell::kPageKeyProperty, QStringLiteral("/tables"));
        h.page->leaveGuard()->syncRegistration();
        typeInto(h.page, QStringLiteral("label"), QStringLiteral("T9"));
        std::optional<bool> answer;
        const auto ask = [](std::shared_ptr<shell::DashLeaveGuards> guards,
                            std::optional<bool> *into) -> QCoro::Task<void> {
            *into = co_await guards->leave(QStringLiteral("/tables"));
        };
        auto asking = ask(h.container->read(shell::dashLeaveGuardsProvider), &answer);
        settle();
        ASSERT_FALSE(answer.has_value());
        const QString press = h.container->read(state::tProvider)(
            leaves ? QStringLiteral("common.forms.leave")
                   : QStringLiteral("common.forms.keepEditing"));
        kit::DashButton *button = nullptr;
        for (auto *candidate : h.window.findChildren<kit::DashButton *>())
            if (candidate->isVisible() && candidate->label() == press)
                button = candidate;
        ASSERT_NE(button, nullptr);
        button->activate();
        settle();
        EXPECT_EQ(answer, std::optional<bool>(leaves));
        EXPECT_EQ(h.page->draft().text(QStringLiteral("label")),
                  leaves ? QStringLiteral("T1") : QStringLiteral("T9"));
        EXPECT_EQ(h.page->draft().dirty(), !leaves);
        EXPECT_EQ(h.page->leaveGuard()->dirty(), !leaves);
        EXPECT_TRUE(h.puts().empty());
    }
}

// The look a form declares reaches its widgets: no page patches them after building.
TEST(FormView, DeclaredPresentationShowsOnTheWidgets)
{
    state::FormSpec spec;
    spec.fields = {
        state::selectField(
            QStringLiteral("role"), QStringLiteral("common.type"),
            {state::fieldOption(QStringLiteral("till"), QStringLiteral("common.none")),
             state::fieldOption(QStringLiteral("office"), QStringLiteral("common.all"))})
            .startingAt(QStringLiteral("till"))
            .segmented(),
        state::textField(QStringLiteral("pin"), QStringLiteral("common.name"))
            .mono()
            .leftToRight()
            .placeholderAsIs(QStringLiteral("••••••"))
            .trailingAction(QStringLiteral("make-pin"), QStringLiteral("common.save"))
            .labelFollows([](const state::FormDraft &draft) {
                return draft.text(QStringLiteral("role")) == QLatin1String("till")
                           ? QStringLiteral("common.quantity")
                           : QStringLiteral("common.notes");
            }),
        state::textField(QStringLiteral("password"), QStringLiteral("common.name"))
            .obscured()
            .placeholder(QStringLiteral("common.optional")),
        state::textField(QStringLiteral("email"), QStringLiteral("common.name")).inCard(),
    };
    spec.sideBySide = {{{QStringLiteral("password"), QStringLiteral("email")}, 300}};
    const state::Translator t(pages::testing::bundledAreaStrings(), QStringLiteral("en"));
    state::FormDraft draft(std::move(spec), t);
    draft.loadNew();
    QMainWindow window;
    auto *view = new FormView(draft, t, QStringLiteral("u"));
    window.setCentralWidget(view);
    window.resize(700, 700);
    window.show();
    settle();

    kit::DashSegmentedControl *role = view->segments(QStringLiteral("role"));
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(view->selectField(QStringLiteral("role")), nullptr);
    kit::DashTextField *pin = view->textField(QStringLiteral("pin"));
    EXPECT_EQ(pin->input()->lineEdit()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(pin->input()->lineEdit()->placeholderText(), QStringLiteral("••••••"));
    EXPECT_TRUE(pin->labelWidget()->text().contains(t(QStringLiteral("common.quantity"))));
    kit::DashTextField *password = view->textField(QStringLiteral("password"));
    EXPECT_EQ(password->input()->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->input()->lineEdit()->placeholderText(),
              t(QStringLiteral("common.optional")));
    EXPECT_NE(window.findChild<kit::DashCard *>(QStringLiteral("u-email-card")), nullptr);
    // Side by side at this width, the email's card along with it.
    EXPECT_EQ(password->mapTo(view, QPoint()).y(),
              window.findChild<kit::DashCard *>(QStringLiteral("u-email-card"))
                  ->mapTo(view, QPoint())
                  .y());
    EXPECT_TRUE(window.findChild<kit::DashCard *>(QStringLiteral("u-email-card"))
                    ->isAncestorOf(view->fieldWidget(QStringLiteral("email"))));

    int pressed = 0;
    view->setOnAction(QStringLiteral("make-pin"), [&pressed] { ++pressed; });
    kit::DashButton *action = view->actionButton(QStringLiteral("make-pin"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName(), QStringLiteral("u-make-pin"));
    action->activate();
    EXPECT_EQ(pressed, 1);

    // A segment writes the draft, and the label that follows it changes.
    role->segments().at(1)->activate();
    settle();
    EXPECT_EQ(draft.text(QStringLiteral("role")), QStringLiteral("office"));
    EXPECT_TRUE(pin->labelWidget()->text().contains(t(QStringLiteral("common.notes"))));
}

// Every way out of a dialog with edits asks the one question: cancel, the surface's ×, Escape.
TEST(FormDialog, CancelCloseAndEscapeAskAlikeWithEdits)
{
    const std::vector<std::pair<const char *, std::function<void(TableDialog *)>>> ways = {
        {"cancel", [](TableDialog *dialog) { dialog->cancelButton()->activate(); }},
        {"close",
         [](TableDialog *dialog) {
             for (auto *button : dialog->findChildren<kit::DashIconButton *>())
                 if (button->isVisible())
                     button->activate();
         }},
        {"escape",
         [](TableDialog *) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(QApplication::focusWidget(), &escape);
         }},
    };
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        Host h;
        TableDialog *dialog = h.open();
        typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
        leave(dialog);
        settle();
        EXPECT_EQ(h.dialog(), dialog);
        const QString title
            = h.container->read(state::tProvider)(QStringLiteral("common.forms.leaveTitle"));
        bool asked = false;
        for (auto *label : h.window.findChildren<QLabel *>())
            asked = asked || (label->isVisible() && label->text() == title);
        EXPECT_TRUE(asked);
    }
}

// After the service refused a save, the same form is not sent again: the press points at the
// refused field until the user changes something. A failure to reach the service is no refusal.
TEST(FormDialog, ASecondPressAfterARefusalSendsNothingUntilTheFormChanges)
{
    Host h;
    h.routes[QStringLiteral("PUT ") + kPath] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(409, QStringLiteral("TABLE_LABEL_TAKEN"), QStringLiteral("taken"));
    };
    TableDialog *dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T2"));
    dialog->saveButton()->activate();
    settle();
    ASSERT_EQ(h.puts().size(), 1u);
    EXPECT_TRUE(dialog->refused());
    dialog->form()->textField(QStringLiteral("notes"))->input()->lineEdit()->setFocus();
    dialog->saveButton()->activate();
    settle();
    EXPECT_EQ(h.puts().size(), 1u);
    // The press went to the refused field, whose reason is under it.
    EXPECT_TRUE(dialog->form()
                    ->textField(QStringLiteral("label"))
                    ->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(dialog->form()->textField(QStringLiteral("label"))->message().has_value());
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T3"));
    EXPECT_FALSE(dialog->refused());
    dialog->saveButton()->activate();
    settle();
    EXPECT_EQ(h.puts().size(), 2u);
}

TEST(FormDialog, TheSaveButtonIsBusyFromThePressUntilTheAnswer)
{
    Host h;
    TableDialog *dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    EXPECT_FALSE(dialog->saveButton()->loading());
    dialog->saveButton()->activate();
    EXPECT_TRUE(dialog->saveButton()->loading());
    settle();
    EXPECT_EQ(h.puts().size(), 1u);
}

// The press that saved and closed the dialog has a twin (a double click): it must not reach
// the button the dialog stood over.
TEST(FormDialog, APressLandingJustAfterTheCloseReachesNothingBehind)
{
    Host h;
    int behind = 0;
    auto *under = new kit::DashButton(QStringLiteral("Open"), h.window.centralWidget());
    under->setAction([&behind] { ++behind; });
    under->setGeometry(400, 380, 200, 40);
    under->show();
    TableDialog *dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    dialog->saveButton()->activate();
    settle();
    ASSERT_EQ(h.dialog(), nullptr);
    QTest::mouseClick(under, Qt::LeftButton);
    EXPECT_EQ(behind, 0);
    // Later on the card takes presses again.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(under, Qt::LeftButton);
    EXPECT_EQ(behind, 1);
}

// A wizard: Next checks only the step's fields; the last press saves; a refusal for a field of
// an earlier step brings that step back with its reason, and pressing again sends nothing.
struct WizardDialog final : FormDialog
{
    WizardDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route)
        : FormDialog(container, route, hostTableForm(), hostTableSpec(), frame())
    {}
    static FormDialogSpec frame()
    {
        FormDialogSpec spec = hostTableFrame();
        spec.steps = {{QStringLiteral("Name"), {tableKeys::label}},
                      {QStringLiteral("Seats"), {tableKeys::seats, tableKeys::notes}}};
        return spec;
    }
};

TEST(FormDialog, StepsCheckEachStepAndARefusalBringsItsStepBack)
{
    Host h;
    h.routes[QStringLiteral("PUT ") + kPath] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(409, QStringLiteral("TABLE_LABEL_TAKEN"), QStringLiteral("taken"));
    };
    h.route = showFormDialog(h.window.centralWidget(), [&h](kit::DashOverlayRoute *at) {
        return new WizardDialog(*h.container, at);
    });
    settle();
    auto *wizard
        = dynamic_cast<WizardDialog *>(h.window.findChild<QWidget *>(QStringLiteral("table")));
    ASSERT_NE(wizard, nullptr);
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(wizard->saveButton()->label(), t(QStringLiteral("common.next")));
    EXPECT_FALSE(wizard->backButton()->isVisible());
    EXPECT_FALSE(wizard->form()->fieldWidget(QStringLiteral("seats"))->isVisible());
    // The name is required: Next stays, with the reason under the field.
    wizard->saveButton()->activate();
    settle();
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_TRUE(wizard->form()->textField(QStringLiteral("label"))->message().has_value());
    typeInto(wizard, QStringLiteral("label"), QStringLiteral("T2"));
    wizard->saveButton()->activate();
    settle();
    EXPECT_EQ(wizard->step(), 1);
    EXPECT_TRUE(wizard->form()->fieldWidget(QStringLiteral("seats"))->isVisible());
    EXPECT_FALSE(wizard->form()->fieldWidget(QStringLiteral("label"))->isVisible());
    EXPECT_EQ(wizard->saveButton()->label(), t(QStringLiteral("common.save")));
    EXPECT_TRUE(h.puts().empty());
    // The row of steps: the first done, filled in the accent; the second the current one.
    FormStepRow *row = wizard->stepRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->accessibleName(), t(QStringLiteral("common.forms.progress")));
    ASSERT_EQ(row->entries().size(), 2u);
    FormStepEntry *done = row->entries()[0];
    EXPECT_EQ(done->stage(), FormStepEntry::Stage::Done);
    EXPECT_EQ(row->entries()[1]->stage(), FormStepEntry::Stage::Current);
    EXPECT_EQ(done->height(), FormStepEntry::kCircle);
    // Equal shares, to the pixel the row's odd width leaves over.
    EXPECT_NEAR(done->width(), row->entries()[1]->width(), 1);
    EXPECT_EQ(done->accessibleName(), QStringLiteral("Name"));
    const QImage face = done->grab().toImage();
    EXPECT_EQ(face.pixelColor(7, 7).rgb(), design::VeltoTheme::of(done).colors().accent.rgb());
    wizard->saveButton()->activate();
    settle();
    ASSERT_EQ(h.puts().size(), 1u);
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_TRUE(wizard->form()->textField(QStringLiteral("label"))->message().has_value());
    EXPECT_EQ(row->entries()[0]->stage(), FormStepEntry::Stage::Current);
    EXPECT_EQ(row->entries()[1]->stage(), FormStepEntry::Stage::Later);
    // Next on the refused step holds it; nothing is sent however often it is pressed.
    wizard->saveButton()->activate();
    wizard->saveButton()->activate();
    settle();
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_EQ(h.puts().size(), 1u);
}

// A field the user cannot see (hidden by the page) that fails its check is named in the failure.
TEST(FormDialog, ARefusedFieldOutOfSightIsNamedWithItsReason)
{
    Host h;
    TableDialog *dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QString());
    dialog->form()->setFieldVisible(QStringLiteral("label"), false);
    dialog->saveButton()->activate();
    settle();
    EXPECT_TRUE(h.puts().empty());
    const state::Translator t = h.container->read(state::tProvider);
    const std::vector<QString> toasts = h.toasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].startsWith(t(QStringLiteral("common.name")) + QStringLiteral(": ")))
        << toasts[0].toStdString();
}

// The order's names then its lines, each under its own key: a retry after the lines failed sends
// only the lines again, with the same key; the saved record gathers both answers. The names that
// went through before the lines failed are out of date in the reads at once, not after the retry.
TEST(FormHost, SeveralWritesSendWhatTheirMembersChangedEachUnderItsKey)
{
    Host h;
    state::testing::StaleLog stale(*h.container);
    int lineFails = 1;
    h.routes[QStringLiteral("PUT /tables/t1/notes")] = [&lineFails](const api::ApiRequest &) {
        if (lineFails-- > 0)
            throw api::ApiException(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("down"));
        return state::testing::jsonAnswer(R"({"notes":"by the door"})");
    };
    const auto put = [](QString path, std::shared_ptr<api::DashboardApi> api,
                        json::object body) -> QCoro::Task<FormSaved> {
        api::ApiRequest request;
        request.method = QStringLiteral("PUT");
        request.path = path;
        request.body = json::value(std::move(body));
        const api::ApiResponse answer = co_await api->transport()->send(std::move(request));
        co_return FormSaved{json::parse(answer.body.toStdString()).as_object(), {}, {}};
    };
    FormHostSpec spec = hostTableSpec();
    spec.save = severalWrites({
        {{QStringLiteral("label"), QStringLiteral("seat_count")},
         [put](auto api, json::object body) {
             body.erase("notes");
             return put(kPath, std::move(api), std::move(body));
         }},
        {{QStringLiteral("notes")},
         [put](auto api, json::object body) {
             return put(kPath + QStringLiteral("/notes"), std::move(api),
                        json::object{{"notes", body.at("notes")}});
         }},
    });
    auto *page = new FormPage(*h.container, hostTableForm(), std::move(spec));
    h.window.setCentralWidget(page);
    settle();
    typeInto(page, QStringLiteral("label"), QStringLiteral("T9"));
    typeInto(page, QStringLiteral("notes"), QStringLiteral("by the door"));
    page->save();
    settle();
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 1);
    EXPECT_TRUE(page->draft().dirty());
    page->save();
    settle();
    EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 2);
    const auto names = h.puts();
    const auto lines = h.sent(QStringLiteral("PUT"), kPath + QStringLiteral("/notes"));
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(lines.size(), 2u);
    // Two writes are two keys (a service that answers a repeated key with its first answer
    // would answer the lines with the names'); the retry of the same line keeps its own.
    EXPECT_NE(keyOf(names[0]), keyOf(lines[0]));
    EXPECT_FALSE(keyOf(lines[0]).isEmpty());
    EXPECT_EQ(keyOf(lines[0]), keyOf(lines[1]));
    EXPECT_FALSE(page->draft().dirty());
    EXPECT_EQ(page->draft().text(QStringLiteral("notes")), QStringLiteral("by the door"));
    EXPECT_EQ(page->draft().text(QStringLiteral("label")), QStringLiteral("T9"));
}

// A refusal stops the writes where it came: it stands under the field it names as the service
// gave it, and the reads are marked only when a write went through before it.
TEST(FormHost, SeveralWritesStoppedByARefusalPlaceItAndMarkOnlyWhatWentThrough)
{
    const struct
    {
        const char *name;
        QString refusedPath;
        int marks;
    } cases[] = {
        {"the first write refused", kPath, 0},
        {"the second write refused", kPath + QStringLiteral("/notes"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        state::testing::StaleLog stale(*h.container);
        for (const QString &path : {kPath, kPath + QStringLiteral("/notes")})
            h.routes[QStringLiteral("PUT ") + path]
                = [refused = path == c.refusedPath](const api::ApiRequest &) {
                      if (refused)
                          throw api::ApiException(409, QStringLiteral("TABLE_LABEL_TAKEN"),
                                                  QStringLiteral("taken"));
                      return state::testing::jsonAnswer("{}");
                  };
        const auto put = [](QString path, std::shared_ptr<api::DashboardApi> api,
                            json::object body) -> QCoro::Task<FormSaved> {
            api::ApiRequest request;
            request.method = QStringLiteral("PUT");
            request.path = path;
            request.body = json::value(std::move(body));
            (void)co_await api->transport()->send(std::move(request));
            co_return FormSaved{};
        };
        FormHostSpec spec = hostTableSpec();
        spec.save = severalWrites({
            {{QStringLiteral("label")},
             [put](auto api, json::object body) { return put(kPath, std::move(api), body); }},
            {{QStringLiteral("notes")},
             [put](auto api, json::object body) {
                 return put(kPath + QStringLiteral("/notes"), std::move(api), body);
             }},
        });
        auto *page = new FormPage(*h.container, hostTableForm(), std::move(spec));
        h.window.setCentralWidget(page);
        settle();
        typeInto(page, QStringLiteral("label"), QStringLiteral("T9"));
        typeInto(page, QStringLiteral("notes"), QStringLiteral("by the door"));
        page->save();
        settle();
        EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), c.marks);
        EXPECT_TRUE(page->refused());
        EXPECT_EQ(page->refusedKey(), QStringLiteral("label"));
        EXPECT_TRUE(page->draft().error(QStringLiteral("label")).has_value());
        EXPECT_TRUE(h.toasts().empty());
    }
}

// A write that answers `stays` (one action among a dialog's) was dropped by the writes it was
// part of, so the dialog closed after it.
TEST(FormHost, SeveralWritesKeepTheHostOpenWhenAWriteStays)
{
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second);
        const auto write = [](bool stays) {
            return [stays](std::shared_ptr<api::DashboardApi>,
                           json::object) -> QCoro::Task<FormSaved> {
                FormSaved saved;
                saved.stays = stays;
                co_return saved;
            };
        };
        const FormSave save = severalWrites({{{}, write(false)}, {{}, write(second)}});
        const FormSaved saved = state::testing::runTask(save(nullptr, json::object()));
        EXPECT_EQ(saved.stays, second);
    }
}

// Writes of records of their own (rows of an import): a failed one does not stop those after
// it, the host tells once how many stand saved and how many failed with the first failure's
// reason (naming its row when no field shows it, in the page's own words when it has them), a
// row that names its field has its reason under it, the reads are marked for those that went
// through, and a retry sends only the failed one under the key its first try had, so a row whose
// answer was lost is not recorded twice. Each row has a key of its own: under one key a service
// would answer every row after the first with the first row's record.
TEST(FormHost, WritesOnTheirOwnGoOnPastAFailureAndARetrySendsOnlyTheFailed)
{
    const struct
    {
        const char *name;
        bool underFields;
        bool ownWords;
        const char *title;
        const char *reason;
    } cases[] = {
        {"rows of no field", false, false, "2 saved, 1 failed", "Row 2: That phone is taken"},
        {"rows under fields", true, true, "2 of 3 in", "That phone is taken"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        state::testing::StaleLog stale(*h.container);
        int rowTwoFails = 1;
        for (const char *row : {"1", "2", "3"}) {
            h.routes[QStringLiteral("PUT /rows/") + QLatin1String(row)]
                = [&rowTwoFails, row](const api::ApiRequest &) {
                      if (QLatin1String(row) == QLatin1String("2") && rowTwoFails-- > 0)
                          throw api::ApiException(409, QStringLiteral("PHONE_TAKEN"),
                                                  QStringLiteral("That phone is taken"));
                      return state::testing::jsonAnswer(R"({})");
                  };
        }
        const auto put = [](QString path, std::shared_ptr<api::DashboardApi> api,
                            json::object) -> QCoro::Task<FormSaved> {
            api::ApiRequest request;
            request.method = QStringLiteral("PUT");
            request.path = path;
            request.body = json::value(json::object());
            (void)co_await api->transport()->send(std::move(request));
            co_return FormSaved{};
        };
        const QStringList fields{QStringLiteral("label"), QStringLiteral("seats"),
                                 QStringLiteral("notes")};
        std::vector<FormWrite> writes;
        for (const QString &row : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            FormWrite write{{},
                            [put, row](auto api, json::object body) {
                                return put(QStringLiteral("/rows/") + row, std::move(api),
                                           std::move(body));
                            },
                            QStringLiteral("Row ") + row};
            if (c.underFields)
                write.field = fields[row.toInt() - 1];
            writes.push_back(std::move(write));
        }
        FormHostSpec spec = hostTableSpec();
        spec.save = severalWrites(std::move(writes), FormWritesMode::EachOnItsOwn);
        if (c.ownWords)
            spec.writesFailedTitle = [](std::size_t saved, std::size_t failed) {
                return QStringLiteral("%1 of %2 in").arg(saved).arg(saved + failed);
            };
        auto *page = new FormPage(*h.container, hostTableForm(), std::move(spec));
        h.window.setCentralWidget(page);
        settle();
        typeInto(page, QStringLiteral("label"), QStringLiteral("T9"));
        const auto keysOf = [&h](const char *row) {
            QStringList keys;
            for (const auto &request :
                 h.sent(QStringLiteral("PUT"), QStringLiteral("/rows/") + QLatin1String(row)))
                keys.append(keyOf(request));
            return keys;
        };

        page->save();
        settle();
        EXPECT_EQ(keysOf("1").size(), 1);
        EXPECT_EQ(keysOf("2").size(), 1);
        EXPECT_EQ(keysOf("3").size(), 1);
        const auto *layer = kit::DashToastLayer::of(&h.window, false);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->entries().size(), 1u);
        EXPECT_EQ(layer->entries().front()->kind, kit::DashToastKind::Error);
        EXPECT_EQ(layer->entries().front()->title, QString::fromUtf8(c.title));
        EXPECT_EQ(layer->entries().front()->description, QString::fromUtf8(c.reason));
        EXPECT_EQ(page->draft().error(QStringLiteral("seats")),
                  c.underFields ? std::optional(QStringLiteral("That phone is taken"))
                                : std::nullopt);
        EXPECT_EQ(page->draft().error(QStringLiteral("label")), std::nullopt);
        EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 1);
        EXPECT_FALSE(page->busy());
        EXPECT_TRUE(page->draft().dirty());
        ASSERT_FALSE(keysOf("1").front().isEmpty());
        EXPECT_NE(keysOf("1").front(), keysOf("2").front());
        EXPECT_NE(keysOf("2").front(), keysOf("3").front());

        // Refused under its field, the same press is refused again until the form changes.
        if (c.underFields) {
            page->save();
            settle();
            EXPECT_EQ(keysOf("2").size(), 1);
            continue;
        }
        page->save();
        settle();
        EXPECT_EQ(keysOf("1").size(), 1);
        ASSERT_EQ(keysOf("2").size(), 2);
        EXPECT_EQ(keysOf("2")[0], keysOf("2")[1]);
        EXPECT_EQ(stale.marksOf(QStringLiteral("/tables")), 2);
        EXPECT_FALSE(page->draft().dirty());
    }
}

} // namespace
} // namespace velto::pages

namespace velto::pages {
namespace {

QString textOf(Host &h, const char *key)
{
    return h.container->read(state::tProvider)(QString::fromLatin1(key));
}

// Escape while a save was in flight offered "Discard your changes?": leaving now says the save
// is under way and the dialog stays until the answer closes it.
TEST(FormDialogInFlight, LeavingWhileTheSaveRunsSaysItIsUnderWayAndStays)
{
    Host h;
    TableDialog *dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    dialog->saveButton()->activate();
    ASSERT_TRUE(dialog->busy());
    dialog->route()->dismiss();
    EXPECT_EQ(h.dialog(), dialog);
    EXPECT_EQ(h.toasts(), std::vector<QString>{textOf(h, "common.forms.saveUnderWay")});
    EXPECT_EQ(h.window.findChild<kit::DashConfirmDialog *>(), nullptr);
    settle();
    EXPECT_EQ(h.result, QVariant(true));
    EXPECT_EQ(h.puts().size(), 1u);
}

// The first save's answer is lost after it went; the next ones are answered.
void loseTheFirstAnswer(Host &h)
{
    auto lost = std::make_shared<int>(1);
    h.routes[QStringLiteral("PUT ") + kPath] = [lost](const api::ApiRequest &request) {
        if ((*lost)-- > 0)
            throw api::ApiException(0, QStringLiteral("outcome_unknown"), QStringLiteral("none"));
        return state::testing::jsonAnswer(json::serialize(request.body->as_object()));
    };
}

// A save whose answer was lost may have been recorded: the toast says so (never "no
// connection"), and a new dialog of the same kind within a minute warns of it while its outcome
// stays unknown (here the entry was changed and saved as another write).
TEST(FormDialogInFlight, ALostAnswerIsSaidAsUnknownAndANewDialogWithinTheMinuteWarns)
{
    Host h;
    loseTheFirstAnswer(h);
    TableDialog *dialog = h.open();
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("table-unknown-outcome")), nullptr);
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    dialog->saveButton()->activate();
    settle();
    ASSERT_EQ(h.dialog(), dialog);
    EXPECT_EQ(h.toasts(), std::vector<QString>{textOf(h, "errors.codes.outcome_unknown")});
    const QString sentAt
        = h.container->read(state::formatProvider)
              .fmtTime(std::chrono::time_point_cast<std::chrono::microseconds>(h.clock->now()));
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T10"));
    dialog->saveButton()->activate();
    settle();
    const auto sent = h.puts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(keyOf(sent[0]), keyOf(sent[1]));
    EXPECT_EQ(h.result, QVariant(true));

    h.clock->advance(std::chrono::seconds(50));
    TableDialog *next = h.open();
    auto *warning = next->findChild<QLabel *>(QStringLiteral("table-unknown-outcome"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->text().contains(sentAt)) << warning->text().toStdString();
    next->route()->pop();
    settle();
    h.clock->advance(std::chrono::seconds(11));
    TableDialog *later = h.open();
    EXPECT_EQ(later->findChild<QLabel *>(QStringLiteral("table-unknown-outcome")), nullptr);
}

// A retry from the same dialog keeps its key; once it is answered the entry is known to be
// there once, and the next dialog has nothing to warn of.
TEST(FormDialogInFlight, ARetryWithTheSameKeyThatIsAnsweredSettlesTheLostAnswer)
{
    Host h;
    loseTheFirstAnswer(h);
    TableDialog *dialog = h.open();
    typeInto(dialog, QStringLiteral("label"), QStringLiteral("T9"));
    dialog->saveButton()->activate();
    settle();
    ASSERT_EQ(h.dialog(), dialog);
    dialog->saveButton()->activate();
    settle();
    const auto sent = h.puts();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(keyOf(sent[0]), keyOf(sent[1]));
    EXPECT_EQ(h.result, QVariant(true));
    h.clock->advance(std::chrono::seconds(5));
    TableDialog *next = h.open();
    EXPECT_EQ(next->findChild<QLabel *>(QStringLiteral("table-unknown-outcome")), nullptr);
}

// A 422 that names each field's error showed only its top message: each now stands under its
// field, the first taking the focus, and nothing goes to a toast, whether the errors come at the
// top of the body or under its "details".
TEST(FormDialogInFlight, EachFieldErrorOfARefusalStandsUnderItsField)
{
    const json::object fields{{"label", "is already used"},
                              {"seat_count", json::array{"must be above 0"}},
                              {"elsewhere", "not on this form"}};
    const json::object bodies[] = {
        {{"error", "Validation failed"}, {"fields", fields}},
        {{"error", "Validation failed"},
         {"code", "VALIDATION"},
         {"details", json::object{{"fields", fields}}}},
    };
    for (const json::object &body : bodies) {
        SCOPED_TRACE(json::serialize(body));
        Host h;
        h.routes[QStringLiteral("PUT ") + kPath]
            = [body](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(422, std::nullopt, QStringLiteral("Validation failed"), body);
        };
        TableDialog *dialog = h.open();
        typeInto(dialog, QStringLiteral("label"), QStringLiteral("T2"));
        dialog->saveButton()->activate();
        settle();
        EXPECT_EQ(dialog->draft().error(QStringLiteral("label")),
                  std::optional<QString>(QStringLiteral("is already used")));
        EXPECT_EQ(dialog->draft().error(QStringLiteral("seats")),
                  std::optional<QString>(QStringLiteral("must be above 0")));
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(dialog->form()->textField(QStringLiteral("label"))->isAncestorOf(focus));
        EXPECT_TRUE(h.toasts().empty());
    }
}

} // namespace
} // namespace velto::pages
