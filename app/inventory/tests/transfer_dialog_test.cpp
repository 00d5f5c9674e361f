// The transfer dialog against a recording service: the request switch pressed on the option
// already chosen keeps the sides, a line over the source's stock blocks Send but not a draft,
// and a create whose answer was lost says the transfer may exist and retries with the same key;
// the mode switch stays where it was pressed as the mode changes the form's height.
#include "inventory/transfer_dialog.h"
#include "kit/select.h"

#include "pages/form_lines.h"

#include "pages/form_rows.h"
#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/header_transport.h"
#include "state/ports/catalog.h"
#include "state/session/state.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"
#include "state/testing/stale_log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace transfer_dialog_tests {

using pages::testing::settle;

std::string dialogTransfer(const std::string &status)
{
    return R"({"id":"t9","reference":"TR-9","org_id":"o1","status":")" + status
           + R"(","source_branch_id":"b1","source_branch_name":"Maadi","source_kind":"branch",)"
             R"("destination_branch_id":"b2","destination_branch_name":"Zamalek",)"
             R"("destination_kind":"branch","note":null,"lines":[)"
             R"({"id":"l1","org_ingredient_id":"milk","ingredient_name":"Oat milk","unit":"ml",)"
             R"("qty_sent":5,"qty_received":null,"unit_cost":null,"note":null}],)"
             R"("created":{"at":"2026-05-06T09:30:00Z","by":"u1","by_name":"Karim Adel"}})";
}

const std::string kDialogBranches
    = R"([{"id":"b1","name":"Maadi","address":"","org_id":"o1","is_active":true,"kind":"branch",)"
      R"("old_bill_hours":12,"timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z",)"
      R"("updated_at":"2026-01-01T10:00:00Z"},)"
      R"({"id":"b2","name":"Zamalek","address":"","org_id":"o1","is_active":true,"kind":"branch",)"
      R"("old_bill_hours":12,"timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z",)"
      R"("updated_at":"2026-01-01T10:00:00Z"}])";

struct Harness : pages::testing::AreaFixture
{
    QMainWindow window;
    QPointer<kit::DashOverlayRoute> route;
    bool loseCreate = false;

    explicit Harness(const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("inventory")))
    {
        answer(QStringLiteral("GET /branches"), kDialogBranches);
        answer(
            QStringLiteral("GET /authz/me"),
            R"({"ask_manager":[],"branch_id":"b1","capabilities":["inventory.transfers.create",)"
            R"("inventory.transfers.read","inventory.transfers.edit"],"epoch":1,"everywhere":null,"limits":{},)"
            R"("owner":false,"platform":false,"role_kinds":[],"spec_version":1,"user_id":"u1"})");
        answer(QStringLiteral("GET /inventory/orgs/o1/transfer-locations"),
               R"([{"id":"b1","kind":"branch","name":"Maadi"},)"
               R"({"id":"b2","kind":"branch","name":"Zamalek"},)"
               R"({"id":"w1","kind":"warehouse","name":"Obour warehouse"}])");
        answer(QStringLiteral("GET /inventory/branches/b1/stock"),
               R"([{"branch_id":"b1","org_ingredient_id":"milk","ingredient_name":"Oat milk",)"
               R"("unit":"ml","category_id":"c1","category_name":"Milk","category_slug":"milk",)"
               R"("on_hand":4,"par_min":1,"par_max":null,"cost_per_unit":12,"below_par":false,)"
               R"("has_activity":true,"last_counted_at":null}])");
        answer(QStringLiteral("GET /inventory/branches/b1/transfers"), "[]");
        routes[QStringLiteral("POST /inventory/transfers")] = [this](const api::ApiRequest &) {
            if (loseCreate)
                throw api::ApiException(0, std::nullopt, QStringLiteral("lost"));
            return state::testing::jsonAnswer(dialogTransfer("draft"));
        };
        routes[QStringLiteral("POST /inventory/transfers/t9/dispatch")]
            = [](const api::ApiRequest &) {
                  return state::testing::jsonAnswer(dialogTransfer("dispatched"));
              };
        state::SessionInfo session;
        session.user.id = QStringLiteral("u1");
        session.user.name = QStringLiteral("Karim Adel");
        session.user.role = QStringLiteral("branch_manager");
        start(language,
              {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
                   std::make_shared<state::testing::LocalCatalogPort>())),
               state::currentSessionProvider.overrideWithValue(state::SessionValue(session))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        settle();
    }

    TransferDialog *open(TransferDialogOptions options)
    {
        // The page behind has the viewer's branches, so a preset source of its own is a send.
        auto *behind
            = new platform::widgets::ProviderWatcher(window.centralWidget(), *container, [] {});
        (void)behind->watch(state::activeBranchesProvider);
        settle();
        route = showTransferDialog(window.centralWidget(), *container, std::move(options));
        settle();
        return window.findChild<TransferDialog *>(QStringLiteral("transfer-dialog"));
    }

    TransferDialog *openSend(const QString &quantity)
    {
        TransferDialogOptions options;
        options.defaultSourceId = QStringLiteral("b1");
        options.defaultDestinationId = QStringLiteral("b2");
        api::TransferLineInput line;
        line.orgIngredientId = QStringLiteral("milk");
        line.quantity = quantity.toDouble();
        options.prefillLines = {line};
        return open(std::move(options));
    }
};

TEST(TransferDialog, PressingTheChosenRequestOptionAgainKeepsBothSides)
{
    Harness h;
    TransferDialog *dialog = h.openSend(QStringLiteral("2"));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->sides().asRequest);
    dialog->chooseRequest(false);
    dialog->chooseRequest(false);
    settle();
    EXPECT_EQ(dialog->sides().sourceId, QStringLiteral("b1"));
    EXPECT_EQ(dialog->sides().destinationId, QStringLiteral("b2"));
    // Request pressed twice: one swap, not two.
    dialog->chooseRequest(true);
    dialog->chooseRequest(true);
    settle();
    EXPECT_TRUE(dialog->sides().asRequest);
    EXPECT_EQ(dialog->sides().sourceId, QStringLiteral("b2"));
    EXPECT_EQ(dialog->sides().destinationId, QStringLiteral("b1"));
    ASSERT_TRUE(dialog->saveButton());
    EXPECT_FALSE(dialog->sendButton());
}

// Leaning towards the other mode warms what it will list from: a request the catalogue, a send the
// stock of the side that becomes its source. Receiving at once sits on a muted panel of its own.
TEST(TransferDialog, LeaningTowardsAModeWarmsWhatItListsFrom)
{
    Harness h;
    h.answer(QStringLiteral("GET /inventory/orgs/o1/catalog"), "[]");
    h.answer(QStringLiteral("GET /inventory/branches/w1/stock"), "[]");
    TransferDialog *dialog = h.openSend(QStringLiteral("2"));
    ASSERT_TRUE(dialog);
    auto *now = dialog->findChild<QWidget *>(QStringLiteral("transfer-receive-now"));
    ASSERT_TRUE(now);
    EXPECT_TRUE(dynamic_cast<pages::FormPanel *>(now->parentWidget()));
    // The body is made again on each change: its segments are looked up each time.
    const auto segment = [dialog](int index) -> kit::DashPressable * {
        auto *mode
            = dialog->findChild<kit::DashSegmentedControl *>(QStringLiteral("transfer-mode"));
        const auto found
            = mode ? mode->findChildren<kit::DashPressable *>() : QList<kit::DashPressable *>();
        return found.size() == 2 ? found[index] : nullptr;
    };
    const auto reads = [&h](const char *path) {
        return h.sent(QStringLiteral("GET"), QString::fromLatin1(path)).size();
    };
    ASSERT_TRUE(segment(1));
    const std::size_t catalog = reads("/inventory/orgs/o1/catalog");
    QTest::mouseMove(segment(1));
    QTest::qWait(200);
    settle();
    EXPECT_GT(reads("/inventory/orgs/o1/catalog"), catalog);
    // A request from Zamalek to the warehouse: sent instead, the warehouse gives the stock.
    dialog->chooseRequest(true);
    dialog->setDestination(QStringLiteral("w1"));
    settle();
    ASSERT_TRUE(segment(0));
    QTest::mouseMove(segment(1));
    settle();
    EXPECT_EQ(reads("/inventory/branches/w1/stock"), 0u);
    QTest::mouseMove(segment(0));
    QTest::qWait(200);
    settle();
    EXPECT_EQ(reads("/inventory/branches/w1/stock"), 1u);
}

// The destination list offered the source branch and refused it once picked: it is not offered,
// in a send and in a request, and follows the source when that changes.
TEST(TransferDialog, TheDestinationListLeavesTheSourceOut)
{
    Harness h;
    TransferDialog *dialog = h.openSend(QStringLiteral("2"));
    ASSERT_TRUE(dialog);
    const auto offered = [&](const char *side) {
        QStringList values;
        auto *select = h.window.findChild<kit::DashSelect *>(QString::fromLatin1(side));
        if (select)
            for (const kit::DashOption &option : select->options())
                values << option.value.toString();
        return values;
    };
    for (const bool request : {false, true}) {
        SCOPED_TRACE(request ? "request" : "send");
        dialog->chooseRequest(request);
        settle();
        const QString source = dialog->sides().sourceId;
        ASSERT_FALSE(source.isEmpty());
        EXPECT_FALSE(offered("transfer-destination").contains(source));
        EXPECT_TRUE(offered("transfer-destination").contains(dialog->sides().destinationId));
    }
}

TEST(TransferDialog, TheModeSwitchStaysPutWhenTheModeChanges)
{
    // Send and Request differ in height (hint, on-hand line, receive now): the dialog keeps its
    // top, so the switch just pressed is still under the pointer.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        Harness h(language);
        TransferDialog *dialog = h.openSend(QStringLiteral("2"));
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->modeSwitch());
        // The dialog fades and scales in: it is measured once it stands at its place.
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        settle();
        // Its leading corner: a scroll bar coming in narrows the body from the trailing side.
        const auto corner = [dialog, &language] {
            kit::DashSegmentedControl *control = dialog->modeSwitch();
            return control->mapToGlobal(
                language == QStringLiteral("ar") ? control->rect().topRight() : QPoint(0, 0));
        };
        const QPoint start = corner();
        for (const bool asRequest : {true, false, true}) {
            SCOPED_TRACE(asRequest ? "request" : "send");
            dialog->chooseRequest(asRequest);
            settle();
            ASSERT_EQ(dialog->sides().asRequest, asRequest);
            ASSERT_TRUE(dialog->modeSwitch());
            const QPoint now = corner();
            EXPECT_LE(std::abs(now.x() - start.x()), 1);
            EXPECT_LE(std::abs(now.y() - start.y()), 1);
        }
    }
}

TEST(TransferDialog, ALineOverTheSourcesStockBlocksSendButNotADraft)
{
    Harness h;
    TransferDialog *dialog = h.openSend(QStringLiteral("5"));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->sendButton());
    EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("transfer-lines-0-mark")));
    EXPECT_FALSE(dialog->sendButton()->isActive());
    EXPECT_TRUE(dialog->saveButton()->isActive());
    dialog->setLine(0, QStringLiteral("milk"), QStringLiteral("٣"));
    settle();
    EXPECT_TRUE(dialog->sendButton()->isActive());
    // An unreadable quantity blocks every save.
    dialog->setLine(0, QStringLiteral("milk"), QStringLiteral("."));
    settle();
    EXPECT_FALSE(dialog->saveButton()->isActive());
    EXPECT_FALSE(dialog->sendButton()->isActive());
}

TEST(TransferDialog, ALostCreateAnswerRefreshesTheListsAndTheRetryCarriesTheSameKey)
{
    Harness h;
    TransferDialog *dialog = h.openSend(QStringLiteral("2"));
    ASSERT_TRUE(dialog);
    const state::testing::StaleLog marks(*h.container);
    h.loseCreate = true;
    dialog->save(true);
    settle();
    ASSERT_TRUE(h.route && !h.route->isFinished());
    EXPECT_FALSE(dialog->locked());
    EXPECT_GT(marks.marksOf(QStringLiteral("/inventory/branches/b1/transfers")), 0);
    h.loseCreate = false;
    dialog->save(true);
    settle();
    const auto creates = h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/transfers"));
    ASSERT_EQ(creates.size(), 2u);
    const QString key = creates[0].headers.value(state::kIdempotencyHeader);
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(creates[1].headers.value(state::kIdempotencyHeader), key);
    EXPECT_EQ(
        h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/transfers/t9/dispatch")).size(),
        1u);
    EXPECT_TRUE(!h.route || h.route->isFinished());
}

// Save draft makes the transfer only; Send makes and dispatches it. Pressed twice before the
// answer, either sends its steps once, and the dialog closes with the saved transfer.
TEST(TransferDialog, EachPressSendsItsStepsOnce)
{
    struct Case
    {
        const char *name;
        bool dispatch;
        std::size_t dispatches;
        const char *toast;
    };
    // Each toast names the transfer it saved ("Transfer sent" named none).
    const Case cases[] = {
        {"draft", false, 0, "Transfer TR-9 saved"},
        {"send", true, 1, "Transfer TR-9 sent"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        TransferDialog *dialog = h.openSend(QStringLiteral("2"));
        ASSERT_TRUE(dialog);
        std::optional<QVariant> answer;
        h.route->onFinished([&answer](const std::optional<QVariant> &value) { answer = value; });
        dialog->save(c.dispatch);
        dialog->save(c.dispatch);
        settle();
        EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/transfers")).size(),
                  1u);
        EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/transfers/t9/dispatch"))
                      .size(),
                  c.dispatches);
        ASSERT_TRUE(answer && answer->canConvert<api::StockTransfer>());
        EXPECT_EQ(answer->value<api::StockTransfer>().id, QStringLiteral("t9"));
        QStringList toasts;
        if (const auto *layer = kit::DashToastLayer::of(&h.window, false))
            for (const auto &entry : layer->entries())
                toasts.append(entry->title);
        EXPECT_EQ(toasts, QStringList{QString::fromLatin1(c.toast)});
    }
}

// A refusal the service names the lines by shows under them, and the dialog stays.
TEST(TransferDialog, ARefusalOfTheLinesShowsUnderThem)
{
    Harness h;
    h.routes[QStringLiteral("POST /inventory/transfers")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(422, QStringLiteral("VALIDATION_ERROR"),
                                QStringLiteral("Not stocked here"),
                                boost::json::object{{"vars", {{"field", "lines"}}}});
    };
    TransferDialog *dialog = h.openSend(QStringLiteral("2"));
    ASSERT_TRUE(dialog);
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("transfer-lines-error"));
    ASSERT_TRUE(error);
    dialog->save(true);
    settle();
    EXPECT_TRUE(h.route && !h.route->isFinished());
    EXPECT_FALSE(error->isHidden());
    EXPECT_FALSE(error->text().isEmpty());
}

// Opened with a prefilled line, Cancel closes at once; a changed line, a note or another side
// is the user's and Cancel asks first.
TEST(TransferDialog, CancelAsksOnlyOnceSomethingWasChanged)
{
    struct Case
    {
        const char *name;
        std::function<void(TransferDialog *)> change;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"as opened", [](TransferDialog *) {}, false},
        {"a quantity",
         [](TransferDialog *dialog) {
             dialog->setLine(0, QStringLiteral("milk"), QStringLiteral("3"));
         },
         true},
        {"a note", [](TransferDialog *dialog) { dialog->setNote(QStringLiteral("Urgent")); }, true},
        {"the destination",
         [](TransferDialog *dialog) { dialog->setDestination(QStringLiteral("w1")); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        TransferDialog *dialog = h.openSend(QStringLiteral("2"));
        ASSERT_TRUE(dialog);
        c.change(dialog);
        settle();
        dialog->cancelButton()->activate();
        settle();
        EXPECT_EQ(h.route.isNull() || h.route->isFinished(), !c.asks);
        EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/transfers")).empty());
    }
}

// A line's quantity is read as it is typed: a minus, a decimal comma or a letter stays with its
// reason under the field and blocks every save, never dropped ("1e3" was kept as 13).
TEST(TransferDialog, ALineQuantityTheGrammarRefusesSaysWhyUnderItsField)
{
    struct Row
    {
        const char *typed;
        const char *shown;
        const char *standing;
    };
    const Row rows[] = {
        {"-5", "-5", "Cannot be below zero"},
        {"12,50", "12,50", "Use a point for decimals"},
        {"1e3", "1e3", "Enter a number"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        Harness h;
        TransferDialog *dialog = h.openSend(QStringLiteral("2"));
        ASSERT_TRUE(dialog);
        auto *quantity
            = h.window.findChild<kit::DashTextField *>(QStringLiteral("transfer-lines-0-quantity"));
        ASSERT_TRUE(quantity);
        kit::DashTextInput *input = quantity->input();
        input->lineEdit()->selectAll();
        QTest::keyClick(input->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(input->lineEdit(), QString::fromLatin1(row.typed));
        settle();
        EXPECT_EQ(input->text(), QString::fromLatin1(row.shown));
        const kit::DashFormField *field = nullptr;
        for (QWidget *at = input; at && !field; at = at->parentWidget())
            field = qobject_cast<const kit::DashFormField *>(at);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->message().value_or(QString()), QString::fromUtf8(row.standing));
        EXPECT_FALSE(dialog->saveButton()->isActive());
    }
}

// The lines follow one rule: the last line cannot go, a line asking more than the source holds
// says so in the danger tone under it, and two lines of one ingredient are refused under the
// lines and hold back every save.
TEST(TransferDialog, TheLinesSayWhatTheSourceHoldsAndRefuseAnIngredientTwice)
{
    Harness h;
    TransferDialog *dialog = h.openSend(QStringLiteral("5"));
    ASSERT_TRUE(dialog);
    pages::FormLines *lines = dialog->lineEditor();
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_FALSE(lines->removeButton(0)->isVisibleTo(dialog));
    const QLabel *mark = lines->markLabel(0);
    ASSERT_TRUE(mark && mark->isVisibleTo(dialog));
    EXPECT_TRUE(mark->text().contains(QStringLiteral("Maadi"))) << mark->text().toStdString();
    const QColor over = mark->palette().color(QPalette::WindowText);
    dialog->setLine(0, QStringLiteral("milk"), QStringLiteral("3"));
    settle();
    EXPECT_NE(lines->markLabel(0)->palette().color(QPalette::WindowText), over);

    lines->addButton()->activate();
    settle();
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_TRUE(lines->removeButton(0)->isVisibleTo(dialog));
    auto *second
        = dynamic_cast<kit::DashSelectField *>(lines->field(1, transferLineKeys::ingredient));
    ASSERT_TRUE(second);
    ASSERT_TRUE(pages::testing::choose(second->select(), QStringLiteral("milk")));
    EXPECT_FALSE(dialog->saveButton()->isActive());
    dialog->save(false);
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/inventory/transfers")).empty());
    EXPECT_TRUE(lines->errorLabel()->isVisibleTo(dialog));
    EXPECT_EQ(lines->errorLabel()->text(), h.container->read(state::tProvider)(QStringLiteral(
                                               "inventory.transfers.duplicateItem")));
    lines->removeButton(1)->activate();
    settle();
    EXPECT_FALSE(lines->errorLabel()->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->saveButton()->isActive());
}

} // namespace transfer_dialog_tests
} // namespace velto::inventory
