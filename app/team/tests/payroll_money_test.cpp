/*
 * Drives the payroll page's money dialogs from opening to the request they send. A test opens a
 * dialog, edits it by keystrokes or through its draft, saves, and compares the recorded request
 * with the toasts and stale marks left behind. Steps are separated by settle(), which lets
 * requests, refreshes and closing run their course. Where a second save or an early close has to
 * overlap the first save, there is no settle() in between.
 */
#include "pages/form_dialog.h"
#include "team/payroll_dialogs.h"
#include "team/payroll_page.h"
#include "team/payroll_tabs.h"
#include "team/tests/payroll_money_harness.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/stale_log.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <string>

namespace velto::team {

// The rule is held in two places, the button and reopen() itself, and each case checks both
// against a page of its own.
TEST(PayrollReopen, OfferedUntilAPayslipIsPaidByHand)
{
    struct Case
    {
        const char *method;
        bool offered;
    };
    for (const Case &c : {Case{nullptr, true}, Case{"none", true}, Case{"cash", false}}) {
        // The paid count is 1 for any method given, "none" included. That case still offers
        // reopening, so it is the payslip's method that decides and not the count: cash blocks it,
        // "none" does not.
        MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, c.method), c.method ? 1 : 0));
        auto *reopen = h.find<kit::DashButton>(QStringLiteral("payroll-reopen"));
        // The button exists in each case; when reopening is not offered it is hidden, not missing.
        ASSERT_NE(reopen, nullptr);
        EXPECT_EQ(reopen->isVisible(), c.offered) << (c.method ? c.method : "unpaid");
        // Asked for directly, a period with a hand-paid payslip opens no prompt either.
        h.body->reopen();
        settle();
        EXPECT_EQ(h.dialog(QStringLiteral("payroll-reopen-prompt")) != nullptr, c.offered);
    }
}

// Guards against a double click: two activations of Save must lead to one write, one stale mark
// and a closed dialog.
TEST(PayrollMoneyFrame, TwoQuickSavesSendOneRequestWithTheTypedReason)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0));
    // Set up before the save, so that the marks the save causes are counted.
    state::testing::StaleLog stale(*h.container);
    h.body->reopen();
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-reopen-prompt"));
    ASSERT_NE(dialog, nullptr);
    // Typed and saved straight away, the field still focused.
    typeInto(dialog, QStringLiteral("reason"), QStringLiteral("  wrong hours  "));
    dialog->saveButton()->activate();
    // No settle() stands between the two calls, so the second one comes before the first save has
    // run its course.
    dialog->saveButton()->activate();
    settle();
    const auto sent
        = h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/payroll/periods/oct/status"));
    ASSERT_EQ(sent.size(), 1u);
    // The spaces around the typed reason are trimmed and the one inside stays. The status is added
    // by the dialog, not typed.
    EXPECT_EQ(bodyOf(sent[0]), R"({"reason":"wrong hours","status":"draft"})");
    // One key for the dialog's write.
    EXPECT_FALSE(sent[0].headers.value(QStringLiteral("Idempotency-Key")).isEmpty());
    EXPECT_EQ(stale.marksOf(QStringLiteral("/staff")), 1);
    EXPECT_EQ(h.dialog(QStringLiteral("payroll-reopen-prompt")), nullptr);
}

// Three spaces trim to nothing, so the required reason counts as missing. The dialog stops before
// any request is made.
TEST(PayrollMoneyFrame, ARequiredReasonOfSpacesSendsNothing)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0));
    h.body->reopen();
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-reopen-prompt"));
    ASSERT_NE(dialog, nullptr);
    typeInto(dialog, QStringLiteral("reason"), QStringLiteral("   "));
    dialog->saveButton()->activate();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/payroll/periods/oct/status"))
                    .empty());
    // Save stays enabled, so the user can type a reason and go on in the same dialog.
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    // The error belongs to the reason field, and is read from the draft under that key.
    EXPECT_EQ(dialog->draft().error(QStringLiteral("reason")),
              h.text(QStringLiteral("sulvane.reasonRequired")));
}

// The write must finish its work without the dialog that started it. If the refresh hung on the
// dialog's life, the page would go on showing the period as it was before the write.
TEST(PayrollMoneyFrame, ClosedWhileItsRequestRunsStillRefreshesTheStaffReads)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0));
    state::testing::StaleLog stale(*h.container);
    h.body->reopen();
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-reopen-prompt"));
    ASSERT_NE(dialog, nullptr);
    typeInto(dialog, QStringLiteral("reason"), QStringLiteral("late sheet"));
    dialog->saveButton()->activate();
    // Popped straight after Save, before settle() lets the answer be handled.
    dialog->route()->pop();
    settle();
    // Closing does not withdraw the request: it went out once, and its success marks the staff
    // reads stale below.
    EXPECT_EQ(
        h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/payroll/periods/oct/status")).size(),
        1u);
    EXPECT_EQ(stale.marksOf(QStringLiteral("/staff")), 1);
    // The user has left the dialog, so its outcome is not announced.
    EXPECT_TRUE(h.toasts().empty());
}

// Follows one dialog through a refusal, an unchanged second try and an edited third try. The
// counts of requests and toasts are running totals over the whole test.
TEST(PayrollMoneyFrame, ARefusalKeepsTheDialogWithItsValuesAndTakesSaveAgain)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0));
    state::testing::StaleLog stale(*h.container);
    // Replaces the harness's answer after the page is up, which works because the route is looked
    // up when the request is made.
    h.routes[QStringLiteral("PATCH /staff/payroll/periods/oct/status")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(409, QStringLiteral("CONFLICT"), QStringLiteral("no"));
    };
    h.body->reopen();
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-reopen-prompt"));
    ASSERT_NE(dialog, nullptr);
    typeInto(dialog, QStringLiteral("reason"), QStringLiteral("late sheet"));
    dialog->saveButton()->activate();
    settle();
    // The pointer is compared, not just the presence of a dialog: a new one built after the
    // refusal would have lost the typed values.
    ASSERT_EQ(h.dialog(QStringLiteral("payroll-reopen-prompt")), dialog);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("reason")), QStringLiteral("late sheet"));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(h.toasts().size(), 1u);
    // A refused write changed nothing, so there is nothing to read again.
    EXPECT_EQ(stale.marksOf(QStringLiteral("/staff")), 0);
    // Unchanged, the refused form is not sent again; once the user edits it, it is.
    dialog->saveButton()->activate();
    settle();
    EXPECT_EQ(
        h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/payroll/periods/oct/status")).size(),
        1u);
    // The try that was held back adds no second toast.
    EXPECT_EQ(h.toasts().size(), 1u);
    // The same words count as an edit. Selecting all and typing takes the field through "l", "la"
    // and so on, so the draft has changed even though it ends where it began.
    typeInto(dialog, QStringLiteral("reason"), QStringLiteral("late sheet"));
    dialog->saveButton()->activate();
    settle();
    // Two in all: the refused request and the one after the edit.
    EXPECT_EQ(
        h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/payroll/periods/oct/status")).size(),
        2u);
}

// Traces the method through three states. It starts at "bank" from the employee's record, moves to
// "wallet" when the record changes, and stays at "cash" once chosen, although the record then says
// "bank" again.
TEST(PayrollMarkPaid, FollowsTheLiveReadUntilTouched)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0),
                   "[" + moneyEmployee("e1", "Mona", "bank") + "]");
    // What the page knew when the dialog was asked for. The name and the net here are soon out of
    // date, and the checks below make sure the dialog shows the read's values instead.
    SlipRow row;
    row.employeeId = QStringLiteral("e1");
    row.name = QStringLiteral("Mona");
    row.netPiastres = state::Piastres(600000);
    h.body->markPaid(row);
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-mark-paid"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("method")), QStringLiteral("bank"));
    // A recomputed net and another method arrive before the user touches anything.
    h.answer(QStringLiteral("GET /staff/payroll/current"),
             moneyApproved(moneySlip("e1", "Mona Adel", 650000, nullptr), 0));
    h.answer(QStringLiteral("GET /staff/employees"),
             "[" + moneyEmployee("e1", "Mona", "wallet") + "]");
    // The new answers must be in place before this call, which makes the page read again. The
    // payslip now says Mona Adel while the employee list still says Mona, so the title can only
    // match if it takes the name from the payslip.
    state::markStale(*h.container, {QStringLiteral("/staff")});
    settle();
    EXPECT_EQ(dialog->draft().text(QStringLiteral("method")), QStringLiteral("wallet"));
    // The title names the person as the read has them now.
    const QString title = h.container->read(state::tProvider)(
        QStringLiteral("sulvane.markPaidTitle"), textArgs({{"name", QStringLiteral("Mona Adel")}}));
    // Any label with exactly this text will do, wherever it stands in the dialog.
    bool titled = false;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        titled = titled || label->text() == title;
    EXPECT_TRUE(titled) << title.toStdString();
    auto *hint = h.find<QLabel>(QStringLiteral("payroll-mark-paid-hint"));
    ASSERT_NE(hint, nullptr);
    // 650000 piastres divided by 100 is 6,500.00. The row's own 600000 would have shown 6,000.00.
    EXPECT_TRUE(hint->text().contains(QStringLiteral("6,500.00"))) << hint->text().toStdString();
    // Once the user chose, a refresh leaves the choice alone.
    (void)dialog->draft().setValue(QStringLiteral("method"), QStringLiteral("cash"));
    h.answer(QStringLiteral("GET /staff/employees"),
             "[" + moneyEmployee("e1", "Mona", "bank") + "]");
    state::markStale(*h.container, {QStringLiteral("/staff")});
    settle();
    EXPECT_EQ(dialog->draft().text(QStringLiteral("method")), QStringLiteral("cash"));
    // The write needs an answer of its own before save(), since the harness sets none for this
    // address.
    h.answer(QStringLiteral("PATCH /staff/payroll/periods/oct/payslips/e1/paid"),
             moneySlip("e1", "Mona", 650000, "cash"));
    dialog->save();
    settle();
    const auto sent = h.sent(QStringLiteral("PATCH"),
                             QStringLiteral("/staff/payroll/periods/oct/payslips/e1/paid"));
    ASSERT_EQ(sent.size(), 1u);
    // The method alone is sent. The net shown in the hint is not part of the request.
    EXPECT_EQ(bodyOf(sent[0]), R"({"method":"cash"})");
}

// The refusal tells that the advance is over the cap but brings no amounts with it. For a user who
// holds hr.advances.decide, as the harness grants, the toast is then the code's owner text.
TEST(PayrollAdvances, AnAdvanceOverTheCapWithoutFiguresIsTheOwnersToDecide)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0),
                   "[" + moneyEmployee("e1", "Mona", "bank") + "]");
    h.routes[QStringLiteral("POST /staff/advances/record")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        // The flag sits one level down, under "vars", and there is no figure beside it.
        boost::json::object details{{"vars", boost::json::object{{"over_cap", true}}}};
        throw api::ApiException(422, QStringLiteral("ADVANCE_OVER_CAP"), QStringLiteral("over"),
                                details);
    };
    (void)showRecordAdvanceDialog(&h.window, *h.container);
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-record-advance"));
    ASSERT_NE(dialog, nullptr);
    // A new advance starts with a single installment, and the test sends that default untouched.
    EXPECT_EQ(dialog->draft().text(QStringLiteral("installments")), QStringLiteral("1"));
    (void)dialog->draft().setValue(QStringLiteral("employee"), QStringLiteral("e1"));
    // The field takes whole currency units: 5000 typed becomes 500000 piastres in the body.
    typeInto(dialog, QStringLiteral("amount"), QStringLiteral("5000"));
    // The reason is optional here. Three spaces are sent as null, while the reopen prompt treats
    // the same input as an error.
    typeInto(dialog, QStringLiteral("reason"), QStringLiteral("   "));
    dialog->save();
    settle();
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/advances/record"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]),
              R"({"amount_piastres":500000,"employee_id":"e1","installments":1,"reason":null})");
    ASSERT_EQ(h.toasts().size(), 1u);
    // The key is looked up in the page's own strings, so the check names the message without
    // copying its wording.
    EXPECT_EQ(h.toasts().front(), h.text(QStringLiteral("errors.codes.ADVANCE_OVER_CAP_owner")));
}

// A pay line is never for oneself: the adjustment's picker leaves the signed-in user's own record
// out, while an advance may still be recorded for anyone.
TEST(PayrollAdjustment, ThePickerLeavesOutOnlyOnesOwnRecord)
{
    // The three records cover the three cases: e1 belongs to the signed-in user, e2 to another
    // account and e3 to none. The last one guards against taking a missing user id for a match.
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0),
                   "[" + moneyEmployee("e1", "Mona", "bank", "me") + ","
                       + moneyEmployee("e2", "Omar", "cash", "u2") + ","
                       + moneyEmployee("e3", "Hana", "cash") + "]",
                   QStringLiteral("me"));
    // Gives an empty list when the dialog or its field is absent, so that the comparison fails
    // plainly instead of following a null pointer.
    const auto offered = [&h](const QString &name) {
        QStringList values;
        pages::FormDialog *dialog = h.dialog(name);
        if (!dialog || !dialog->form()->selectField(QStringLiteral("employee")))
            return values;
        for (const kit::DashOption &option :
             dialog->form()->selectField(QStringLiteral("employee"))->select()->options())
            values << option.value.toString();
        return values;
    };
    (void)showAdjustmentDialog(&h.window, *h.container, true);
    settle();
    // The order is compared too: the picker keeps the order of the employees' answer.
    EXPECT_EQ(offered(QStringLiteral("payroll-adjustment")),
              (QStringList{QStringLiteral("e2"), QStringLiteral("e3")}));
    h.dialog(QStringLiteral("payroll-adjustment"))->close();
    settle();
    (void)showRecordAdvanceDialog(&h.window, *h.container);
    settle();
    EXPECT_EQ(offered(QStringLiteral("payroll-record-advance")),
              (QStringList{QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3")}));
}

// The file must reach the user byte for byte. Reading the answer as text and writing it again
// could change its encoding mark or its line ends.
TEST(PayrollExports, ThePeriodCsvIsSavedAsTheServiceWroteIt)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0));
    // Holds what a round trip through text tends to alter: a UTF-8 byte order mark, CRLF line
    // ends, Arabic letters, a comma inside quotes and a bare line feed inside quotes.
    const QByteArray csv = QByteArray("\xEF\xBB\xBFname,net\r\n")
                           + QStringLiteral("منى,\"6,000.00\"\r\n\"a\nb\",1\r\n").toUtf8();
    // A full route rather than answer(), because the response needs its own content type.
    h.routes[QStringLiteral("GET /staff/payroll/periods/oct/export.csv")]
        = [csv](const api::ApiRequest &) {
              api::ApiResponse response;
              response.status = 200;
              response.headers.insert(QStringLiteral("content-type"),
                                      QStringLiteral("text/csv; charset=utf-8"));
              response.body = csv;
              return response;
          };
    auto *button = h.find<kit::DashButton>(QStringLiteral("payroll-csv"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    button->activate();
    settle();
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_EQ(h.files->saved[0].bytes, csv);
    // The suggested name is made from the period's start and end dates, not from its name,
    // October.
    EXPECT_EQ(h.files->saved[0].suggestedName,
              QStringLiteral("payroll-2026-05-01_to_2026-05-31.csv"));
}

// Two cases send the same fields with a different one of amount and percentage filled. The bonus
// sends 12.5 percent and a null amount; the deduction sends 10.01 as 1001 piastres and a null
// percentage.
TEST(PayrollAdjustment, TheBodyFollowsTheKindAndTheWayItIsWorkedOut)
{
    // An empty amount means that the test leaves that field alone.
    struct Case
    {
        const char *kind;
        const char *mode;
        const char *amount;
        const char *percent;
        const char *body;
    };
    // A deduction is always an amount, whatever mode was chosen before.
    for (const Case &c :
         {Case{"bonus", "percent", "", "12.5",
               R"({"amount_piastres":null,"effective_date":"2026-06-01","employee_id":"e1",)"
               R"("kind":"bonus","percent_of_base":12.5,"reason":"Good month","recurring":true})"},
          Case{"deduction", "percent", "10.01", "12.5",
               R"({"amount_piastres":1001,"effective_date":"2026-06-01","employee_id":"e1",)"
               R"("kind":"deduction","percent_of_base":null,"reason":"Good month",)"
               R"("recurring":true})"}}) {
        MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0));
        // One reply serves both cases. Its status, pending, goes with the toast checked below,
        // while its kind and dates need not match what was sent.
        h.answer(QStringLiteral("POST /staff/adjustments"),
                 R"({"id":"a9","kind":"bonus","status":"pending","employee_id":"e1",
                 "employee_name":"Mona","effective_date":"2026-05-01","reason":"x",
                 "recurring":true,"source":"manual","created_at":"2026-05-01T00:00:00Z",
                 "value_piastres":0})");
        (void)showAdjustmentDialog(&h.window, *h.container, true, QStringLiteral("e1"));
        settle();
        pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-adjustment"));
        ASSERT_NE(dialog, nullptr);
        // Mode and percentage are set before the kind, so the deduction case turns a percent draft
        // into a deduction. The 12.5 still in the draft must then not reach the request.
        state::FormDraft &draft = dialog->draft();
        (void)draft.setValue(QStringLiteral("mode"), QString::fromLatin1(c.mode));
        (void)draft.setValue(QStringLiteral("percent"), QString::fromLatin1(c.percent));
        (void)draft.setValue(QStringLiteral("kind"), QString::fromLatin1(c.kind));
        // Skipped when empty, so the bonus case keeps the amount field as the dialog made it.
        if (*c.amount)
            (void)draft.setValue(QStringLiteral("amount"), QString::fromLatin1(c.amount));
        (void)draft.setValue(QStringLiteral("reason"), QStringLiteral("  Good month "));
        (void)draft.setValue(QStringLiteral("recurring"), true);
        // The month proposed is the first one still open: the one after the approved period.
        EXPECT_EQ(draft.text(QStringLiteral("month")), QStringLiteral("2026-06"));
        dialog->save();
        settle();
        const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/adjustments"));
        ASSERT_EQ(sent.size(), 1u) << c.kind;
        // Both sides are parsed first, so the order of keys and the way a number is written do not
        // matter. The month 2026-06 goes out as its first day, 2026-06-01.
        EXPECT_EQ(boost::json::parse(bodyOf(sent[0])), boost::json::parse(c.body));
        ASSERT_EQ(h.toasts().size(), 1u);
        EXPECT_EQ(h.toasts().front(), h.text(QStringLiteral("sulvane.payLinePending")));
    }
}

// Null tells the service to keep the amount asked for, so the dialog has to recognise an amount
// that is equal in value even when its text is not.
TEST(PayrollReviewAdvance, AnUnchangedAmountIsSentAsNullAndAPartMonthIsRefused)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0));
    h.answer(QStringLiteral("GET /staff/payroll/advances"), "[]");
    h.routes[QStringLiteral("PATCH /staff/advances/v1/review")]
        = [](const api::ApiRequest &) { return state::testing::jsonAnswer(R"({"id":"v1"})"); };
    api::SalaryAdvance advance;
    advance.id = QStringLiteral("v1");
    // 300000 piastres in three installments, the request as the employee made it. The dialog turns
    // the amount into editable text, 3000.00, with no thousands separator.
    advance.amountPiastres = state::Piastres(300000);
    advance.installments = 3;
    (void)showReviewAdvanceDialog(&h.window, *h.container, advance);
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-review-advance"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("amount")), QStringLiteral("3000.00"));
    // Installments are whole months. 2.4 is neither rounded nor cut to 2: the save is stopped and
    // nothing is sent.
    typeInto(dialog, QStringLiteral("installments"), QStringLiteral("2.4"));
    dialog->save();
    settle();
    EXPECT_TRUE(
        h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/advances/v1/review")).empty());
    // Changed and changed back: still the amount asked for.
    typeInto(dialog, QStringLiteral("amount"), QStringLiteral("2500"));
    // "3000" is not the text the dialog opened with, "3000.00", but it is the same 300000
    // piastres. A comparison of texts would send an amount here.
    typeInto(dialog, QStringLiteral("amount"), QStringLiteral("3000"));
    typeInto(dialog, QStringLiteral("installments"), QStringLiteral("4"));
    // As with an optional reason, a note of nothing but spaces is sent as null.
    typeInto(dialog, QStringLiteral("note"), QStringLiteral("   "));
    dialog->save();
    settle();
    const auto sent = h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/advances/v1/review"));
    ASSERT_EQ(sent.size(), 1u);
    // The installments did change, from 3 to 4, so they are sent as a number beside the null
    // amount.
    EXPECT_EQ(boost::json::parse(bodyOf(sent[0])),
              boost::json::parse(
                  R"({"amount_piastres":null,"approve":true,"installments":4,"note":null})"));
}

} // namespace velto::team
