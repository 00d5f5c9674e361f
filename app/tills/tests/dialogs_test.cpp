/*
 * Drives the dialogs that open a till, move cash and close a till, from typed keys down to the
 * JSON body and headers of the request. A harness shows a real window over a fake transport; a
 * test registers its routes, opens the window, shows a dialog, acts on it and settles before it
 * looks at the result. Many routes fail their first write, so that a retry can be compared with
 * the first send. A dialog is gone once its write succeeds, so whatever a test needs from it is
 * read before that.
 */
#include "test_support.h"

#include "tills/close_dialog.h"
#include "tills/dialogs.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"
#include "state/data/header_transport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::tills {
namespace {

using testing::bodyOf;

// Replaces the field's whole text through key events, so the field's own handling of input runs as
// it would for a person typing. An empty text would send no key at all, so it is turned into one
// Backspace over the selection.
void type(kit::DashTextField *field, const QString &text)
{
    QLineEdit *line = field->input()->lineEdit();
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);
    // Key by key; a digit past ASCII goes as its text, which QTest's key table lacks.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(line, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Routes have to be registered before open(), since the dialogs start reading as soon as they are
// shown. The window is a member here and the container belongs to the base, so the widgets are
// destroyed before the container they read from.
struct DialogHarness : testing::TillsFixture
{
    QMainWindow window;
    // Owned by the window once it becomes the central widget; the dialogs are shown over it.
    QWidget *host = nullptr;
    int failures = 0;

    explicit DialogHarness(const QString &language) { language_ = language; }
    void open()
    {
        start(language_);
        window.setLayoutDirection(language_ == QStringLiteral("ar") ? Qt::RightToLeft
                                                                    : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        host = new QWidget;
        window.setCentralWidget(host);
        window.resize(1280, 800);
        window.show();
        testing::settle();
    }
    // Fails the first `failures` writes with a lost answer, then answers.
    void write(const QString &route, const std::string &json)
    {
        // The JSON is captured by value because the handler outlives this call. The failure count
        // is read through the harness at each request, so a test may set it after registering the
        // route, and all routes registered this way share it.
        routes[route] = [this, json](const api::ApiRequest &) -> api::ApiResponse {
            if (failures > 0) {
                --failures;
                throw api::ApiException(0, std::nullopt, QString());
            }
            return velto::state::testing::jsonAnswer(json);
        };
    }
    // Returns the first visible widget of the type, or null. Hidden widgets are skipped, so a null
    // result after a save means that the dialog has left the screen, even if its object were still
    // waiting to be deleted. With no name given, the type alone decides.
    template<typename W> W *overlay(const QString &name = {}) const
    {
        for (auto *widget : window.findChildren<QWidget *>(name)) {
            if (auto *typed = dynamic_cast<W *>(widget); typed && typed->isVisible())
                return typed;
        }
        return nullptr;
    }
    QString language_;
};

// The parameter is the language code. The harness starts with it and lays the window out right to
// left for "ar", so each test runs in both directions.
class TillDialogsTest : public ::testing::TestWithParam<const char *>
{
};

// The suggestion of 150000 piastres fills the field as 1500 pounds and can be saved without
// typing. The first answer is lost, so the service may or may not have opened the till; the retry
// must repeat the same id, body and key to count as the same request.
TEST_P(TillDialogsTest, OpenTillIsPrefilledWithTheSuggestionAndARetryKeepsTheTillId)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /tills/branches/b1/current"),
                   testing::preFillJson({}, 150000));
    harness.write(QStringLiteral("POST /tills/branches/b1/open"), testing::tillJson("t-new"));
    harness.failures = 1;
    harness.open();
    showOpenTillDialog(harness.host, *harness.container, QStringLiteral("b1"));
    testing::settle();
    auto *dialog = harness.overlay<OpenTillDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cashField()->value(), QStringLiteral("1500"));
    EXPECT_TRUE(dialog->submitButton()->isActive());
    // Read now: the dialog is gone once the second send succeeds.
    const QString tillKey = dialog->tillKey();
    dialog->save();
    testing::settle();
    EXPECT_FALSE(dialog->busy()); // the lost answer leaves the dialog open with its entry
    ASSERT_EQ(harness.overlay<OpenTillDialog>(), dialog);
    // Read between the two sends, then compared with both, which shows that the failure did not
    // replace the key.
    const QString key = dialog->idempotencyKey();
    dialog->save();
    testing::settle();
    const auto sent
        = harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/branches/b1/open"));
    ASSERT_EQ(sent.size(), 2u);
    const std::string expected
        = R"({"id":")" + tillKey.toStdString() + R"(","opening_cash":150000})";
    EXPECT_EQ(bodyOf(sent[0]), expected);
    EXPECT_EQ(bodyOf(sent[1]), expected);
    // The retry is the same submission to the service too.
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(sent[0].headers.value(state::kIdempotencyHeader), key);
    EXPECT_EQ(sent[1].headers.value(state::kIdempotencyHeader), key);
    EXPECT_EQ(harness.overlay<OpenTillDialog>(), nullptr);
}

// A suggestion of 0 leaves the field empty and does not fill in a zero, so an opening cash of 0
// has to be typed. The rows then go through one dialog, each replacing the text of the row before.
TEST_P(TillDialogsTest, OpenTillReadsTheCashAsTheMoneyKindAndRefusesUnderTheField)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /tills/branches/b1/current"), testing::preFillJson({}, 0));
    harness.write(QStringLiteral("POST /tills/branches/b1/open"), testing::tillJson("t-new"));
    harness.open();
    showOpenTillDialog(harness.host, *harness.container, QStringLiteral("b1"));
    testing::settle();
    auto *dialog = harness.overlay<OpenTillDialog>();
    ASSERT_NE(dialog, nullptr);
    const state::Translator t = harness.container->read(state::tProvider);
    const auto sent = [&] {
        return harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/branches/b1/open"));
    };
    EXPECT_TRUE(dialog->cashField()->value().isEmpty());
    // Nothing typed and no suggestion: the save says so under the field and sends nothing.
    dialog->save();
    testing::settle();
    EXPECT_TRUE(dialog->cashField()->invalid());
    struct Row
    {
        const char *typed;
        const char *shown; // what the field holds: every key typed
        // The amount is read as the text changes, before any save: 12,555 is 12555 pounds, or
        // 1255500 piastres, while 12,50 gives no amount because its comma does not set off three
        // digits.
        std::optional<std::int64_t> piastres;
        const char *refusal; // the reason under the field once saved
    };
    for (const Row &row : {
             // Letters and a trailing sign stay and are refused, never read as the grouped
             // pounds before them.
             Row{"12,555abc-", "12,555abc-", std::nullopt, "common.forms.notAnAmount"},
             Row{"12,555", "12,555", 1255500, nullptr},
             // A decimal comma stays on screen, refused with its reason.
             Row{"12,50", "12,50", std::nullopt, "common.forms.commaDecimal"},
             // A number the service could not hold is refused in the field.
             Row{"99999999999999999999", "99999999999999999999", std::nullopt,
                 "tills.amountTooLarge"},
             Row{"0", "0", 0, nullptr},
         }) {
        SCOPED_TRACE(row.typed);
        type(dialog->cashField(), QString::fromUtf8(row.typed));
        EXPECT_EQ(dialog->cashText(), QString::fromUtf8(row.shown));
        EXPECT_EQ(dialog->amount(), row.piastres);
        // An acceptable amount is not saved inside the loop, because that would send it and close
        // the dialog the later rows still need.
        if (!row.refusal)
            continue;
        dialog->save();
        testing::settle();
        EXPECT_EQ(dialog->cashField()->message(), t(QString::fromLatin1(row.refusal)));
        EXPECT_TRUE(sent().empty());
    }
    const QString tillKey = dialog->tillKey(); // the dialog goes once saved
    // The field still holds the 0 of the last row, so this save sends an opening cash of 0. The
    // rows must therefore end with an acceptable amount.
    dialog->save();
    testing::settle();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(bodyOf(sent()[0]), R"({"id":")" + tillKey.toStdString() + R"(","opening_cash":0})");
}

// Once the field has been edited, a new suggestion must not write over it, even when the edit left
// it empty. Otherwise a person who cleared the suggested cash could send an amount they had
// removed.
TEST_P(TillDialogsTest, ClearingThePrefilledCashKeepsItEmpty)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /tills/branches/b1/current"),
                   testing::preFillJson({}, 12550));
    harness.open();
    showOpenTillDialog(harness.host, *harness.container, QStringLiteral("b1"));
    testing::settle();
    auto *dialog = harness.overlay<OpenTillDialog>();
    ASSERT_NE(dialog, nullptr);
    // 12550 piastres fill in as 125.5, without the trailing zero.
    EXPECT_EQ(dialog->cashText(), QStringLiteral("125.5"));
    // Untouched, the field follows a newer suggestion.
    harness.answer(QStringLiteral("GET /tills/branches/b1/current"),
                   testing::preFillJson({}, 20000));
    harness.container->invalidate(tillPreFillProvider(QStringLiteral("b1")));
    testing::settle();
    EXPECT_EQ(dialog->cashText(), QStringLiteral("200"));
    QLineEdit *line = dialog->cashField()->input()->lineEdit();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_TRUE(dialog->cashText().isEmpty());
    // The route still answers 20000, so a field that counted as untouched would be filled with 200
    // again.
    harness.container->invalidate(tillPreFillProvider(QStringLiteral("b1")));
    testing::settle();
    EXPECT_TRUE(dialog->cashText().isEmpty());
    EXPECT_EQ(dialog->amount(), std::nullopt);
}

// The amount is typed without a sign and the direction supplies it: 20.5 with cash out is sent as
// -2050. The note is sent trimmed, and a note of spaces alone counts as missing.
TEST_P(TillDialogsTest, CashOutSendsANegativeAmountWithOneClientRefForEveryTry)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.write(
        QStringLiteral("POST /tills/t1/cash-movements"),
        R"({"amount":-2050,"created_at":"2026-05-12T10:00:00Z","id":"m1","kind":"pay_out","moved_by":"u",)"
        R"("moved_by_name":"U","note":"float","shift_id":"s","till_id":"t1"})");
    // The save refused for its blank note sends nothing and so does not use up this failure; it
    // falls on the first save that has a real note.
    harness.failures = 1;
    harness.open();
    std::vector<std::vector<QString>> announced;
    // Records each announcement as its own list of paths, so the test can tell one announcement of
    // two paths from two announcements. The subscription is kept for the length of the test.
    auto subscription = harness.container->read(state::realtimeBusProvider)
                            ->listenInvalidations([&](const std::vector<QString> &paths) {
                                announced.push_back(paths);
                            });
    showCashMovementDialog(harness.host, *harness.container, QStringLiteral("t1"));
    testing::settle();
    auto *dialog = harness.overlay<CashMovementDialog>();
    ASSERT_NE(dialog, nullptr);
    // Cash in is the choice at the start, so the cash-out button has to be pressed before the
    // amount counts as negative.
    EXPECT_TRUE(dialog->cashInButton()->selectedTile());
    dialog->cashOutButton()->activate();
    EXPECT_EQ(dialog->direction(), CashDirection::CashOut);
    EXPECT_TRUE(dialog->cashOutButton()->checked().value_or(false));
    EXPECT_FALSE(dialog->cashInButton()->selectedTile());
    type(dialog->amountField(), QStringLiteral("20.5"));
    type(dialog->noteField(), QStringLiteral("   "));
    const auto sent = [&] {
        return harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/t1/cash-movements"));
    };
    dialog->save(); // a blank note cannot be saved
    testing::settle();
    EXPECT_TRUE(dialog->noteField()->invalid());
    EXPECT_TRUE(sent().empty());
    type(dialog->noteField(), QStringLiteral("  float  "));
    // Read now: the dialog is gone once the second send succeeds.
    const QString clientRef = dialog->clientRef();
    dialog->save();
    testing::settle();
    EXPECT_TRUE(announced.empty()); // nothing changed yet
    dialog->save();
    testing::settle();
    ASSERT_EQ(sent().size(), 2u);
    const std::string expected
        = R"({"amount":-2050,"client_ref":")" + clientRef.toStdString() + R"(","note":"float"})";
    EXPECT_EQ(bodyOf(sent()[0]), expected);
    EXPECT_EQ(bodyOf(sent()[1]), expected);
    EXPECT_EQ(sent()[0].headers.value(state::kIdempotencyHeader),
              sent()[1].headers.value(state::kIdempotencyHeader));
    // Only the accepted send announces a change, and it names both the tills and the reports.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0],
              (std::vector<QString>{QStringLiteral("/tills"), QStringLiteral("/reports")}));
    EXPECT_EQ(harness.overlay<CashMovementDialog>(), nullptr);
}

// A lost answer followed by an edit. The amount goes from 4 to 5 pounds, so the second body
// carries 500 piastres and gets a new idempotency key, while client_ref stays as it was.
TEST_P(TillDialogsTest, CashTypedAfterAFailureIsANewSubmissionOfTheSameMovement)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.write(
        QStringLiteral("POST /tills/t1/cash-movements"),
        R"({"amount":500,"created_at":"2026-05-12T10:00:00Z","id":"m1","kind":"pay_in",)"
        R"("moved_by":"u","moved_by_name":"U","note":"tip","shift_id":"s","till_id":"t1"})");
    harness.failures = 1;
    harness.open();
    showCashMovementDialog(harness.host, *harness.container, QStringLiteral("t1"));
    testing::settle();
    auto *dialog = harness.overlay<CashMovementDialog>();
    ASSERT_NE(dialog, nullptr);
    type(dialog->amountField(), QStringLiteral("4"));
    type(dialog->noteField(), QStringLiteral("tip"));
    // Read before the first send and expected in the second body, which shows that neither the
    // failure nor the edit renewed it.
    const QString clientRef = dialog->clientRef();
    dialog->save();
    testing::settle();
    type(dialog->amountField(), QStringLiteral("5"));
    dialog->save();
    testing::settle();
    const auto sent
        = harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/t1/cash-movements"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bodyOf(sent[1]),
              R"({"amount":500,"client_ref":")" + clientRef.toStdString() + R"(","note":"tip"})");
    // Another body is another submission, but still the one movement the service records once.
    EXPECT_NE(sent[0].headers.value(state::kIdempotencyHeader),
              sent[1].headers.value(state::kIdempotencyHeader));
}

INSTANTIATE_TEST_SUITE_P(BothDirections, TillDialogsTest, ::testing::Values("en", "ar"));

// Takes the methods as the text of a JSON array. The expected cash is fixed at 98000 piastres,
// which the close dialog's hint shows as 980.00.
std::string previewJson(const std::string &methods)
{
    return R"({"expected_cash":98000,"methods":)" + methods + R"(,"till":)"
           + testing::tillJson("t1") + "}";
}

// One cash method and two others. The cash is counted in its own field, so only card and
// digital_wallet become rows, in this order; the tests rely on card being row 0.
const std::string kMethods
    = R"([{"is_cash":true,"method":"cash","order_count":9,"system_total":98000},)"
      R"({"is_cash":false,"method":"card","order_count":4,"system_total":52000},)"
      R"({"is_cash":false,"method":"digital_wallet","order_count":1,"system_total":7000}])";

// The warning is put in right after the till's object, so a text that is not empty must begin with
// its own comma to keep the JSON valid.
std::string closeAnswer(const std::string &warning = {})
{
    return R"({"reconciliation":[],"till":)" + testing::tillJson("t1", "closed") + warning + "}";
}

// The parameter is the language code, as in the suite above.
class CloseTillTest : public ::testing::TestWithParam<const char *>
{
};

// Walks through one close from the first refused press to the accepted retry. Each refusal is
// checked by its message and by the absence of a request, so that the two sends at the end are the
// lost one and its repeat.
TEST_P(CloseTillTest, ValidatesTheRowsThenSendsTheCloseWithOneKeyForEveryTry)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /tills/t1/close-preview"), previewJson(kMethods));
    harness.write(QStringLiteral("POST /tills/t1/close"), closeAnswer());
    harness.failures = 1;
    harness.open();
    api::Till till;
    till.id = QStringLiteral("t1");
    showCloseTillDialog(harness.host, *harness.container, till);
    testing::settle();
    auto *dialog = harness.overlay<CloseTillDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->shownBody(), QStringLiteral("close-form"));
    ASSERT_EQ(dialog->rows().size(), 2u); // the cash method has no row
    // What the count is held against stays above the fields, refused or not.
    auto *expectedCash = dialog->findChild<QLabel *>(QStringLiteral("close-till-dialog-hint"));
    ASSERT_NE(expectedCash, nullptr);
    EXPECT_TRUE(expectedCash->text().contains(QStringLiteral("980.00")));
    EXPECT_EQ(dialog->rows()[0].method, QStringLiteral("card"));
    EXPECT_NE(dialog->findChild<QWidget *>(QStringLiteral("reconcile-row-digital_wallet")),
              nullptr);

    // The first press shows what is missing and sends nothing.
    const state::Translator t = harness.container->read(state::tProvider);
    dialog->submit();
    EXPECT_TRUE(dialog->attempted());
    EXPECT_EQ(dialog->cashField()->message(), t(QStringLiteral("tills.cashRequired")));
    dialog->setCashText(QStringLiteral("1,250.5"));
    // After the first press the message follows the text: a readable amount clears it without
    // another press.
    EXPECT_EQ(dialog->cashField()->message(), std::nullopt);
    dialog->setDisagreed(QStringLiteral("card"), true);
    dialog->setRowAmount(QStringLiteral("card"), QStringLiteral("515"));
    dialog->setRowNote(QStringLiteral("card"), QStringLiteral("   "));
    auto *cardError = dialog->findChild<QWidget *>(QStringLiteral("reconcile-row-card"))
                          ->findChild<QLabel *>(QStringLiteral("reconcile-error"));
    EXPECT_FALSE(cardError->isHidden()); // amount without a note
    // The card row has an amount but only spaces for a note, so the whole close is held back
    // although the cash is readable.
    dialog->submit();
    testing::settle();
    EXPECT_TRUE(harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/t1/close")).empty());
    dialog->setRowNote(QStringLiteral("card"), QStringLiteral(" terminal reprint "));
    EXPECT_TRUE(cardError->isHidden());
    // A disagreed row toggled back to checked keeps its text but is sent as checked.
    dialog->setDisagreed(QStringLiteral("digital_wallet"), true);
    dialog->setRowAmount(QStringLiteral("digital_wallet"), QStringLiteral("60"));
    dialog->setDisagreed(QStringLiteral("digital_wallet"), false);
    // A cash note of spaces alone is sent as null, as the expected body shows.
    dialog->setNoteText(QStringLiteral("   "));
    dialog->submit();
    testing::settle();
    EXPECT_FALSE(dialog->busy());
    // The lost answer left the dialog open and no longer busy, which is what lets this second
    // submit go out.
    dialog->submit();
    testing::settle();
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/t1/close"));
    ASSERT_EQ(sent.size(), 2u);
    // 1,250.5 pounds become 125050 and the card's 515 becomes 51500, with its note trimmed. The
    // digital_wallet row carries neither the 60 typed earlier nor a note, because it was set back
    // to checked.
    const std::string expected
        = R"({"cash_note":null,"closing_cash_declared":125050,"reconciliation":[)"
          R"({"declared_amount":51500,"method":"card","note":"terminal reprint","status":"disagreed"},)"
          R"({"method":"digital_wallet","status":"checked"}]})";
    EXPECT_EQ(bodyOf(sent[0]), expected);
    EXPECT_EQ(bodyOf(sent[1]), expected);
    EXPECT_FALSE(sent[0].headers.value(QStringLiteral("Idempotency-Key")).isEmpty());
    EXPECT_EQ(sent[0].headers.value(QStringLiteral("Idempotency-Key")),
              sent[1].headers.value(QStringLiteral("Idempotency-Key")));
    EXPECT_EQ(harness.overlay<CloseTillDialog>(), nullptr);
    EXPECT_EQ(harness.overlay<QWidget>(QStringLiteral("last-till-warning")),
              nullptr); // no warning in the answer
}

// The closing cash and a row's amount keep every key typed; once the close was pressed, what the
// money kind does not read says why it is refused.
TEST_P(CloseTillTest, TheCountedCashTakesWhatTheMoneyKindReads)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /tills/t1/close-preview"), previewJson(kMethods));
    harness.open();
    api::Till till;
    till.id = QStringLiteral("t1");
    showCloseTillDialog(harness.host, *harness.container, till);
    testing::settle();
    auto *dialog = harness.overlay<CloseTillDialog>();
    ASSERT_NE(dialog, nullptr);
    auto *cash = dialog->cashField();
    ASSERT_NE(cash, nullptr);
    const state::Translator t = harness.container->read(state::tProvider);
    // Pressed once with the cash still empty, because the reasons appear only after an attempt.
    // From here on the message changes with each edit, so the loop needs no further submit.
    dialog->submit();
    testing::settle();
    struct Row
    {
        const char *typed;
        const char *shown; // the form shows the digits it reads in their Latin form
        std::optional<QString> message;
    };
    for (const Row &row :
         {Row{"12,555abc-", "12,555abc-", t(QStringLiteral("common.forms.notAnAmount"))},
          Row{"12,50", "12,50", t(QStringLiteral("common.forms.commaDecimal"))},
          Row{"99999999999999999999", "99999999999999999999",
              t(QStringLiteral("tills.amountTooLarge"))},
          Row{"\u0661\u0662.5", "12.5", std::nullopt}}) {
        SCOPED_TRACE(row.typed);
        type(cash, QString::fromUtf8(row.typed));
        EXPECT_EQ(cash->value(), QString::fromUtf8(row.shown));
        EXPECT_EQ(cash->message(), row.message);
    }
    EXPECT_TRUE(harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/t1/close")).empty());
    dialog->setDisagreed(QStringLiteral("card"), true);
    auto *amount = dialog->findChild<kit::DashTextField *>(QStringLiteral("reconcile-amount-card"));
    ASSERT_NE(amount, nullptr);
    // Text that is no amount stays as typed both in the editor and in the row's state, so neither
    // copy drops the characters it cannot read.
    type(amount, QStringLiteral("5x1"));
    EXPECT_EQ(amount->input()->lineEdit()->text(), QStringLiteral("5x1"));
    EXPECT_EQ(dialog->rows()[0].amountText, QStringLiteral("5x1"));
}

// A row's amount has a tighter limit than the counted cash: 21474836.47 pounds are 2147483647
// piastres, the last value that fits a signed 32-bit count, and one piastre more makes the row
// invalid.
TEST_P(CloseTillTest, ADisagreedRowNeedsAnAmountTheBridgeCanCarry)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /tills/t1/close-preview"), previewJson(kMethods));
    harness.open();
    api::Till till;
    till.id = QStringLiteral("t1");
    showCloseTillDialog(harness.host, *harness.container, till);
    testing::settle();
    auto *dialog = harness.overlay<CloseTillDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->setCashText(QStringLiteral("0"));
    dialog->setDisagreed(QStringLiteral("card"), true);
    // The row gets a note first, so the amount alone decides whether it is valid.
    dialog->setRowNote(QStringLiteral("card"), QStringLiteral("count"));
    struct Row
    {
        const char *amount;
        bool valid;
    };
    for (const Row row :
         {Row{"", false}, Row{"abc", false}, Row{"21474836.48", false}, Row{"21474836.47", true}}) {
        SCOPED_TRACE(row.amount);
        dialog->setRowAmount(QStringLiteral("card"), QString::fromLatin1(row.amount));
        EXPECT_EQ(dialog->rows()[0].valid(*harness.tillRules), row.valid);
    }
    // An empty amount is sent as an explicit null by the row's input.
    CheckRow empty{QStringLiteral("card"), true, QString(), QStringLiteral("x")};
    EXPECT_FALSE(empty.toInput().declaredAmount);
    EXPECT_TRUE(empty.toInput().explicitNulls.contains(QStringLiteral("declared_amount")));
}

// With cash as the only method there is nothing to reconcile: the group is hidden and the list is
// sent empty. A counted cash of 0 is an answer and not a missing one, so the close goes through.
TEST_P(CloseTillTest, AWarningInTheAnswerIsShownAfterTheClose)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(
        QStringLiteral("GET /tills/t1/close-preview"),
        previewJson(R"([{"is_cash":true,"method":"cash","order_count":1,"system_total":0}])"));
    harness.write(
        QStringLiteral("POST /tills/t1/close"),
        closeAnswer(R"(,"last_till_warning":{"is_last_open_till":false,"open_bills_amount":45000,)"
                    R"("open_bills_count":3,"seated_tables_count":2})"));
    harness.open();
    api::Till till;
    till.id = QStringLiteral("t1");
    showCloseTillDialog(harness.host, *harness.container, till);
    testing::settle();
    auto *dialog = harness.overlay<CloseTillDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->rows().empty());
    // isHidden() tells whether the group itself was hidden, whatever the state of the widgets
    // around it.
    EXPECT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("reconciliation-group"))->isHidden());
    dialog->setCashText(QStringLiteral("0"));
    dialog->submit();
    testing::settle();
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/t1/close"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]),
              R"({"cash_note":null,"closing_cash_declared":0,"reconciliation":[]})");
    // The warning is looked up in the window and not in the dialog, since the dialog closes on
    // success and the warning comes after it.
    auto *warning = harness.overlay<QWidget>(QStringLiteral("last-till-warning"));
    ASSERT_NE(warning, nullptr); // shown though is_last_open_till is false
    auto *body = warning->findChild<QLabel *>(QStringLiteral("last-till-body"));
    // The 3 is the open_bills_count of the answer.
    EXPECT_TRUE(body->text().contains(QStringLiteral("3")));
}

// Without a preview there are no methods to check and no expected cash to compare with, so the
// dialog offers no save.
TEST_P(CloseTillTest, APreviewThatFailsShowsTheErrorAndNoActions)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.routes[QStringLiteral("GET /tills/t1/close-preview")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: till t1"));
    };
    harness.open();
    api::Till till;
    till.id = QStringLiteral("t1");
    showCloseTillDialog(harness.host, *harness.container, till);
    testing::settle();
    auto *dialog = harness.overlay<CloseTillDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->shownBody(), QStringLiteral("close-preview-error"));
    EXPECT_TRUE(dialog->saveButton()->isHidden());
    // Called directly, past the hidden button, to show that submit() itself also holds back when
    // the form did not load.
    dialog->submit();
    testing::settle();
    EXPECT_TRUE(harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/t1/close")).empty());
}

// The service's refusal of the counted cash lands under that field; a row changed afterwards is
// another submission; and leaving with a row answered asks first.
TEST_P(CloseTillTest, ARefusalLandsUnderTheCashAndLeavingAfterARowEditAsks)
{
    DialogHarness harness(QString::fromLatin1(GetParam()));
    harness.answer(QStringLiteral("GET /tills/t1/close-preview"), previewJson(kMethods));
    // Counts down in the handler, so the first close is refused and the later one is accepted. It
    // is captured by reference and has to live as long as closes can be sent.
    int refusals = 1;
    harness.routes[QStringLiteral("POST /tills/t1/close")]
        = [&refusals](const api::ApiRequest &) -> api::ApiResponse {
        // The refusal names closing_cash_declared in its vars, and that is the field under which
        // the dialog is expected to show it.
        if (refusals-- > 0)
            throw api::ApiException(
                400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Check the cash"),
                boost::json::object{
                    {"vars", boost::json::object{{"field", "closing_cash_declared"}}}});
        return velto::state::testing::jsonAnswer(closeAnswer());
    };
    harness.open();
    api::Till till;
    till.id = QStringLiteral("t1");
    showCloseTillDialog(harness.host, *harness.container, till);
    testing::settle();
    auto *dialog = harness.overlay<CloseTillDialog>();
    ASSERT_NE(dialog, nullptr);
    // A row answered and answered back is nothing to lose.
    dialog->setDisagreed(QStringLiteral("card"), true);
    dialog->setDisagreed(QStringLiteral("card"), false);
    EXPECT_FALSE(dialog->unsaved());
    // Only a row answered: leaving asks, and the dialog stays.
    dialog->setDisagreed(QStringLiteral("card"), true);
    dialog->cancelButton()->activate();
    testing::settle();
    EXPECT_EQ(harness.overlay<CloseTillDialog>(), dialog);
    const QString leave
        = harness.container->read(state::tProvider)(QStringLiteral("common.forms.leave"));
    // The question's staying button is found by elimination: visible, outside the close dialog and
    // not labelled with the leave text. Should several match, the last one found is taken.
    kit::DashButton *stay = nullptr;
    for (auto *button : harness.window.findChildren<kit::DashButton *>())
        if (button->isVisible() && !dialog->isAncestorOf(button) && button->label() != leave)
            stay = button;
    ASSERT_NE(stay, nullptr);
    stay->activate();
    testing::settle();
    ASSERT_EQ(harness.overlay<CloseTillDialog>(), dialog);
    // Set back to checked, so that the first send carries the card as checked and the later edit
    // really changes the body.
    dialog->setDisagreed(QStringLiteral("card"), false);
    type(dialog->cashField(), QStringLiteral("980"));
    dialog->submit();
    testing::settle();
    // The refused close leaves the dialog open with its entries and not busy, so the row can be
    // changed and sent again.
    EXPECT_TRUE(dialog->cashField()->message().has_value());
    EXPECT_FALSE(dialog->busy());
    dialog->setDisagreed(QStringLiteral("card"), true);
    dialog->setRowAmount(QStringLiteral("card"), QStringLiteral("510"));
    dialog->setRowNote(QStringLiteral("card"), QStringLiteral("short"));
    dialog->submit();
    testing::settle();
    const auto sent = harness.sent(QStringLiteral("POST"), QStringLiteral("/tills/t1/close"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(bodyOf(sent[0]).find(R"("method":"card","status":"checked")"), std::string::npos);
    EXPECT_NE(bodyOf(sent[1]).find(R"("declared_amount":51000,"method":"card","note":"short")"),
              std::string::npos);
    // The first send was answered with a refusal and the second has another body, so the two must
    // not share a key.
    EXPECT_NE(sent[0].headers.value(state::kIdempotencyHeader),
              sent[1].headers.value(state::kIdempotencyHeader));
    EXPECT_EQ(harness.overlay<CloseTillDialog>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, CloseTillTest, ::testing::Values("en", "ar"));

// The new rows take the preview's methods in the preview's order. Cash is left out, a method the
// preview no longer lists is dropped, a new one starts as checked, and one that stays keeps its
// entries. Here card moves from the first place to the second and is still disagreed with its
// amount of 5.
TEST(CheckRows, FollowThePreviewKeepingTheEntriesOfMethodsThatStay)
{
    const auto method = [](const char *code, bool cash) {
        api::CloseTillMethod m;
        m.method = QString::fromLatin1(code);
        m.isCash = cash;
        return m;
    };
    // Each row is given as method, disagreed, amount text and note.
    std::vector<CheckRow> rows{
        {QStringLiteral("card"), true, QStringLiteral("5"), QStringLiteral("n")},
        {QStringLiteral("talabat_online"), false, {}, {}}};
    const auto next = syncCheckRows(
        rows, {method("cash", true), method("digital_wallet", false), method("card", false)});
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].method, QStringLiteral("digital_wallet"));
    EXPECT_FALSE(next[0].disagreed);
    EXPECT_EQ(next[1].method, QStringLiteral("card"));
    EXPECT_TRUE(next[1].disagreed);
    EXPECT_EQ(next[1].amountText, QStringLiteral("5"));
}

} // namespace
} // namespace velto::tills
