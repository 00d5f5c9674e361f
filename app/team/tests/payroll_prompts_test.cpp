/*
 * Drives the payroll dialogs and the month field as a user would, against a fake service, and
 * checks what is sent, what is shown and whether the dialog stays open. A dialog test builds a
 * MoneyHarness, registers answers under a "METHOD /path" key, opens a dialog on the harness window
 * and finds it by object name. It then edits the form's draft or widgets, saves, and reads back
 * the recorded requests, the toasts and the draft's field errors. Routes have to be in place
 * before the save that uses them, and settle() stands between an action and the checks that depend
 * on it. The month field is also tested by itself, without a harness.
 */
#include "pages/form_dialog.h"
#include "team/payroll_dialogs.h"
#include "team/payroll_month_field.h"
#include "team/tests/payroll_money_harness.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "state/forms/form_draft.h"
#include "state/testing/fake_transport.h"

#include "api/exception.h"

#include <QDate>
#include <QLabel>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace velto::team {
namespace {

// Two people are enough for these tests: e1 is the one the pay slip and the advances belong to,
// and e2 is somebody else to choose.
std::string promptPeopleJson()
{
    return "[" + moneyEmployee("e1", "Mona", "cash") + "," + moneyEmployee("e2", "Karim", "bank")
           + "]";
}

// Chooses a segment the way a press does.
void chooseSegment(pages::FormDialog *dialog, const QString &key, int segment)
{
    // A field's control is named after its dialog, so key "via" in "payroll-expense" is looked up
    // as "payroll-expense-via". A renamed dialog or field key makes this lookup return null.
    auto *control
        = dialog->findChild<kit::DashSegmentedControl *>(dialog->objectName() + u'-' + key);
    // A failed ASSERT leaves only this helper, not the test that called it; the caller goes on
    // with the segment unchanged, so its later checks may fail as well.
    ASSERT_NE(control, nullptr) << key.toStdString();
    ASSERT_LT(std::size_t(segment), control->segments().size());
    control->segments()[std::size_t(segment)]->activate();
    settle();
}

// Whole answers: the client reads what the service sends back even where the dialog ignores it.
const char *const kAdjustmentAnswer
    = R"({"id":"a1","kind":"bonus","status":"approved","employee_id":"e1","employee_name":"Mona",
         "effective_date":"2026-05-01","reason":"x","recurring":true,"source":"manual",
         "created_at":"2026-05-01T00:00:00Z","value_piastres":0})";
// Used for both waive and unwaive. The status reads "waived" in either case, which does not matter
// here because the tests look at the toast and at the dialog closing.
const char *const kDeductionAnswer
    = R"({"id":"d1","org_id":"o1","employee_id":"e1","effective_date":"2026-05-01","reason":"x",
         "source":"late_penalty","status":"waived","created_at":"2026-05-01T00:00:00Z",
         "updated_at":"2026-05-01T00:00:00Z"})";
// Answers both the logging of an advance and its move to another person, so it names e2, the
// person chosen in both tests.
const char *const kExpenseAnswer
    = R"({"id":"x1","amount_piastres":1,"employee_id":"e2","employee_name":"Karim",
         "given_on":"2026-05-12","purpose":"Ice","via":"bank",
         "created_at":"2026-05-12T10:00:00Z"})";

// A route handler that refuses whatever it is sent. It throws instead of returning a response, so
// the dialog's save takes its error path.
api::ApiResponse prReasonRequired(const api::ApiRequest &)
{
    // The code is what the expected texts are keyed on: "errors.codes.REASON_REQUIRED", with a
    // suffix such as "_stopLine" or "_correctAdvance" where a dialog has its own wording.
    throw api::ApiException(422, QStringLiteral("REASON_REQUIRED"), QStringLiteral("reason"));
}

} // namespace

// Takes each prompt through four saves in one dialog: a blank reason held back locally, a reason
// the service refuses, an unchanged form that is not sent again, and a retyped reason that
// succeeds. The order matters, since the request and toast counts build up from step to step.
TEST(PayrollPrompts, StopWaiveAndRestoreSendTheTrimmedReasonAndTellARefusalInTheirWords)
{
    struct Case
    {
        // Both the object name the dialog is found by and the trace label of a failure.
        const char *name;
        std::function<void(QWidget *, platform::ProviderContainer &)> open;
        const char *method;
        const char *path;
        const char *done;
        const char *refusal; // the text of a reason the service still wants
        const char *answer;
    };
    // Stopping a line puts its kind and id in the path and has its own refusal text; waiving and
    // restoring share the general one.
    const Case cases[] = {
        {"payroll-stop-prompt",
         [](QWidget *w, platform::ProviderContainer &c) {
             (void)showStopDialog(w, c, QStringLiteral("a1"), QStringLiteral("bonus"),
                                  QStringLiteral("Night shift"));
         },
         "POST", "/staff/adjustments/bonus/a1/stop", "sulvane.stoppedToast",
         "errors.codes.REASON_REQUIRED_stopLine", kAdjustmentAnswer},
        {"payroll-waive-prompt",
         [](QWidget *w, platform::ProviderContainer &c) {
             (void)showWaiveDialog(w, c, QStringLiteral("d1"), QStringLiteral("Late 20 min"));
         },
         "PATCH", "/staff/payroll/deductions/d1/waive", "sulvane.waived",
         "errors.codes.REASON_REQUIRED", kDeductionAnswer},
        {"payroll-unwaive-prompt",
         [](QWidget *w, platform::ProviderContainer &c) {
             (void)showUnwaiveDialog(w, c, QStringLiteral("d1"), QStringLiteral("Late 20 min"));
         },
         "PATCH", "/staff/payroll/deductions/d1/unwaive", "sulvane.unwaived",
         "errors.codes.REASON_REQUIRED", kDeductionAnswer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the counts of requests and toasts below start from zero.
        MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0));
        const QString route = QString::fromLatin1(c.method) + u' ' + QString::fromLatin1(c.path);
        h.routes[route] = prReasonRequired;
        c.open(&h.window, *h.container);
        settle();
        pages::FormDialog *dialog = h.dialog(QString::fromLatin1(c.name));
        ASSERT_NE(dialog, nullptr);
        // Spaces are no reason.
        typeInto(dialog, QStringLiteral("reason"), QStringLiteral("   "));
        dialog->save();
        settle();
        // The blank reason must be caught before any request: the route would refuse it too, and
        // the toast alone would not tell the two apart.
        EXPECT_TRUE(h.sent(QString::fromLatin1(c.method), QString::fromLatin1(c.path)).empty());
        EXPECT_EQ(dialog->draft().error(QStringLiteral("reason")),
                  h.text(QStringLiteral("sulvane.reasonRequired")));

        typeInto(dialog, QStringLiteral("reason"), QStringLiteral("  Forgot to punch "));
        dialog->save();
        settle();
        // A refusal leaves the same dialog open, so what was typed is not lost.
        ASSERT_EQ(h.dialog(QString::fromLatin1(c.name)), dialog);
        // Exactly one toast also shows that the blank reason was reported at its field only.
        ASSERT_EQ(h.toasts().size(), 1u);
        EXPECT_EQ(h.toasts().back().toStdString(),
                  h.text(QString::fromLatin1(c.refusal)).toStdString());

        // Replaces the refusing handler under the same key, so from here on a request that does go
        // out would succeed. The handler keeps its own copy of the answer text.
        h.routes[route] = [answer = std::string(c.answer)](const api::ApiRequest &) {
            return state::testing::jsonAnswer(answer);
        };
        // The refused form goes again only once the user changed it.
        dialog->save();
        settle();
        // The refused request is counted as sent, so one means that this save added nothing.
        EXPECT_EQ(h.sent(QString::fromLatin1(c.method), QString::fromLatin1(c.path)).size(), 1u);
        // The text is the same as before; typing it again is enough to count as a change and let
        // the form go.
        typeInto(dialog, QStringLiteral("reason"), QStringLiteral("  Forgot to punch "));
        dialog->save();
        settle();
        const auto sent = h.sent(QString::fromLatin1(c.method), QString::fromLatin1(c.path));
        ASSERT_EQ(sent.size(), 2u);
        // Comparing parsed JSON makes the order of keys irrelevant, while a missing or extra key
        // still fails. The second request is the accepted one, with the outer spaces gone and the
        // inner ones kept.
        EXPECT_EQ(boost::json::parse(bodyOf(sent[1])),
                  boost::json::parse(R"({"reason":"Forgot to punch"})"));
        // The refusal's toast is in this list too, so the success text is searched for among them
        // all.
        const std::vector<QString> toasts = h.toasts();
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), h.text(QString::fromLatin1(c.done))),
                  toasts.end());
        EXPECT_EQ(h.dialog(QString::fromLatin1(c.name)), nullptr);
    }
}

// Saves three times: untouched, with an amount of zero, and complete. Only the last may reach the
// service.
TEST(PayrollExpense, AllFieldsAreAskedForAndTheSafeOrBankIsChosenBySegment)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0), promptPeopleJson());
    h.answer(QStringLiteral("GET /branches"),
             R"([{"id":"b1","name":"Zamalek","org_id":"o1","is_active":true,"kind":"branch",
                  "old_bill_hours":12,"timezone":"Africa/Cairo",
                  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])");
    h.answer(QStringLiteral("POST /staff/expense-advances"), kExpenseAnswer);
    (void)showExpenseAdvanceDialog(&h.window, *h.container);
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-expense"));
    ASSERT_NE(dialog, nullptr);
    state::FormDraft &draft = dialog->draft();
    // The date and the safe are filled in on opening, which is why neither is among the errors
    // expected below.
    EXPECT_EQ(draft.text(QStringLiteral("given_on")), QStringLiteral("2026-05-12"));
    EXPECT_EQ(draft.text(QStringLiteral("via")), QStringLiteral("safe"));
    dialog->save();
    settle();
    // One save has to mark all four empty fields together, not stop at the first.
    for (const auto &[key, message] : {std::pair{"employee", "staff.pickEmployee"},
                                       std::pair{"amount", "sulvane.amountRequired"},
                                       std::pair{"purpose", "sulvane.purposeRequired"},
                                       std::pair{"branch", "sulvane.pickBranch"}})
        EXPECT_EQ(draft.error(QString::fromLatin1(key)), h.text(QString::fromLatin1(message)))
            << key;

    (void)draft.setValue(QStringLiteral("employee"), QStringLiteral("e2"));
    (void)draft.setValue(QStringLiteral("branch"), QStringLiteral("b1"));
    typeInto(dialog, QStringLiteral("purpose"), QStringLiteral("  Ice for the bar "));
    // Nothing handed over is nothing to log; one piastre is.
    typeInto(dialog, QStringLiteral("amount"), QStringLiteral("0"));
    // Everything but the amount is valid by now, so the zero alone holds the request back.
    dialog->save();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/expense-advances")).empty());
    // Amounts are typed in pounds and sent in piastres, a hundred to the pound: "0.01" goes out as
    // 1.
    typeInto(dialog, QStringLiteral("amount"), QStringLiteral("0.01"));
    chooseSegment(dialog, QStringLiteral("via"), 1);
    EXPECT_EQ(draft.text(QStringLiteral("via")), QStringLiteral("bank"));
    dialog->save();
    settle();
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/expense-advances"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(boost::json::parse(bodyOf(sent[0])),
              boost::json::parse(R"({"amount_piastres":1,"branch_id":"b1","employee_id":"e2",)"
                                 R"("given_on":"2026-05-12","purpose":"Ice for the bar",)"
                                 R"("via":"bank"})"));
    EXPECT_EQ(h.toasts().back().toStdString(),
              h.text(QStringLiteral("sulvane.expenseLogged")).toStdString());
}

// The advance belongs to e1. Reassigning needs a different person and goes out as a PATCH with a
// body; clearing goes out as a DELETE with the reason in the query.
TEST(PayrollCorrectTag, MovedToSomeoneElseOrClearedWithTheReason)
{
    api::ExpenseAdvance advance;
    advance.id = QStringLiteral("x1");
    advance.employeeId = QStringLiteral("e1");
    advance.employeeName = QStringLiteral("Mona");
    struct Case
    {
        const char *label;
        int mode;             // the segment: 0 reassign, 1 clear
        const char *employee; // chosen in the person field
        bool sends;
    };
    // The last case keeps e1 chosen, the very value the first case is refused for, so it passes
    // only if clearing really drops the person check.
    for (const Case &c : {Case{"the same person", 0, "e1", false}, Case{"nobody", 0, "", false},
                          Case{"someone else", 0, "e2", true}, Case{"cleared", 1, "e1", true}}) {
        SCOPED_TRACE(c.label);
        MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0),
                       promptPeopleJson());
        h.answer(QStringLiteral("PATCH /staff/expense-advances/x1"), kExpenseAnswer);
        h.routes[QStringLiteral("DELETE /staff/expense-advances/x1")]
            = [](const auto &) { return state::testing::jsonAnswer("{}"); };
        (void)showCorrectExpenseTagDialog(&h.window, *h.container, advance);
        settle();
        pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-correct-tag"));
        ASSERT_NE(dialog, nullptr);
        (void)dialog->draft().setValue(QStringLiteral("employee"), QString::fromLatin1(c.employee));
        // The person is set first, so in the clearing case the draft still holds a value when its
        // field is hidden.
        chooseSegment(dialog, QStringLiteral("mode"), c.mode);
        // Clearing asks for nobody: the person field goes, and its check with it.
        EXPECT_EQ(dialog->form()->fieldWidget(QStringLiteral("employee"))->isVisibleTo(dialog),
                  c.mode == 0);
        // A reason is given in every case, so only the person field can stop the save.
        typeInto(dialog, QStringLiteral("reason"), QStringLiteral(" Logged on the wrong name "));
        dialog->save();
        settle();
        const auto moved
            = h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/expense-advances/x1"));
        const auto cleared
            = h.sent(QStringLiteral("DELETE"), QStringLiteral("/staff/expense-advances/x1"));
        // Choosing the present holder and choosing nobody are refused with the same text, and
        // neither route may be called.
        if (!c.sends) {
            EXPECT_TRUE(moved.empty() && cleared.empty());
            EXPECT_EQ(dialog->draft().error(QStringLiteral("employee")),
                      h.text(QStringLiteral("sulvane.pickSomeoneElse")));
        } else if (c.mode == 0) {
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_TRUE(cleared.empty());
            EXPECT_EQ(
                boost::json::parse(bodyOf(moved[0])),
                boost::json::parse(R"({"employee_id":"e2","reason":"Logged on the wrong name"})"));
            EXPECT_EQ(h.toasts().back().toStdString(),
                      h.text(QStringLiteral("sulvane.tagReassigned")).toStdString());
        } else {
            ASSERT_EQ(cleared.size(), 1u);
            EXPECT_TRUE(moved.empty());
            // The reason is trimmed here as well, although it travels in the query and not in a
            // JSON body.
            EXPECT_EQ(pages::testing::queryValue(cleared[0], QStringLiteral("reason")),
                      QStringLiteral("Logged on the wrong name"));
            EXPECT_EQ(h.toasts().back().toStdString(),
                      h.text(QStringLiteral("sulvane.tagCleared")).toStdString());
        }
    }
}

// The reason and the person both pass the dialog's own checks, so the request does reach the
// refusing route. The toast must then use the wording for corrections, not the general text that
// the waive prompts show.
TEST(PayrollCorrectTag, AReasonTheServiceStillWantsIsToldAsTheCorrectionsOwn)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0), promptPeopleJson());
    h.routes[QStringLiteral("PATCH /staff/expense-advances/x1")] = prReasonRequired;
    api::ExpenseAdvance advance;
    advance.id = QStringLiteral("x1");
    advance.employeeId = QStringLiteral("e1");
    (void)showCorrectExpenseTagDialog(&h.window, *h.container, advance);
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-correct-tag"));
    ASSERT_NE(dialog, nullptr);
    (void)dialog->draft().setValue(QStringLiteral("employee"), QStringLiteral("e2"));
    typeInto(dialog, QStringLiteral("reason"), QStringLiteral("x"));
    dialog->save();
    settle();
    ASSERT_EQ(h.toasts().size(), 1u);
    EXPECT_EQ(h.toasts().back().toStdString(),
              h.text(QStringLiteral("errors.codes.REASON_REQUIRED_correctAdvance")).toStdString());
}

// Stepping back from 2024-01 must give 2023-12, and forward from 2024-12 must give 2025-01. A
// value such as "2024-1" is no whole month: it shows no name and cannot be stepped.
TEST(PayrollMonthField, StepsAcrossTheYearAndNamesOnlyAWholeMonth)
{
    MoneyMonthField field;
    QString told;
    field.setOnChanged([&told](const QString &month) { told = month; });
    struct Case
    {
        const char *value;
        bool forward;
        const char *stepped; // empty: the buttons are off
        const char *shown;
    };
    for (const Case &c : {Case{"2024-01", false, "2023-12", "Dec 2023"},
                          Case{"2024-12", true, "2025-01", "Jan 2025"},
                          Case{"2024-1", true, "", ""}, Case{"", false, "", ""}}) {
        SCOPED_TRACE(c.value);
        // The string outlives each round; without clearing it, a month told earlier would still be
        // there when a switched-off button is expected to tell nothing.
        told.clear();
        // Setting a value from code must not call the change callback: for "2024-1" that would
        // leave text in told and fail the check below.
        field.setValue(QString::fromLatin1(c.value));
        kit::DashIconButton *button = c.forward ? field.nextButton() : field.previousButton();
        // The first character of an empty string is the terminating zero, so this asks whether a
        // step is expected at all.
        EXPECT_EQ(button->isEnabled(), *c.stepped != 0);
        // Pressed even when it is off, to show that a disabled button reports no month.
        button->activate();
        EXPECT_EQ(told, QString::fromLatin1(c.stepped));
        EXPECT_EQ(field.monthText()->text(), QString::fromLatin1(c.shown));
    }
}

TEST(PayrollMonthField, NamesTheMonthInTheLanguageOfWhereItIsShown)
{
    // Built before the dialog stands in the window, as a form's fields are.
    QWidget window;
    // The Arabic texts and formats are installed on the window only, so the field can find them
    // only once it stands inside it.
    kit::DashKitLocalizations::install(
        &window, kit::DashKitLocalizations(kit::DashKitStrings::forLanguage(QStringLiteral("ar")),
                                           kit::dashFormatIn(QStringLiteral("ar")), nullptr, {}));
    // Has no parent yet, so the month is set while Arabic is out of reach. A field that fixed its
    // text at that moment would keep the wrong language. The window owns the form, and with it the
    // field, from setParent on.
    auto *form = new QWidget;
    auto *field = new MoneyMonthField(form);
    field->setValue(QStringLiteral("2026-06"));
    form->setParent(&window);
    window.show();
    settle();
    EXPECT_EQ(field->monthText()->text(), QStringLiteral("يونيو 2026"));
}

// Follows one deduction from opening to sending, checking that the month, its label and the repeat
// switch stay in step with each other.
TEST(PayrollAdjustment, TheMonthIsSteppedAndItsLabelSaysWhetherItRepeats)
{
    MoneyHarness h(moneyApproved(moneySlip("e1", "Mona", 600000, nullptr), 0));
    h.answer(QStringLiteral("POST /staff/adjustments"), kAdjustmentAnswer);
    (void)showAdjustmentDialog(&h.window, *h.container, false, QStringLiteral("e1"));
    settle();
    pages::FormDialog *dialog = h.dialog(QStringLiteral("payroll-adjustment"));
    ASSERT_NE(dialog, nullptr);
    // The form hands out a general widget; the cast reaches the month field's own buttons and
    // label, and gives null if the form ever uses another kind of field here.
    auto *month
        = dynamic_cast<MoneyMonthField *>(dialog->form()->fieldWidget(QStringLiteral("month")));
    ASSERT_NE(month, nullptr);
    // Opened as a deduction: no bonus-only choice of amount or percent.
    EXPECT_FALSE(dialog->form()->fieldWidget(QStringLiteral("mode"))->isVisibleTo(dialog));
    EXPECT_EQ(month->value(), QStringLiteral("2026-06"));
    EXPECT_EQ(month->labelWidget()->text(), h.text(QStringLiteral("sulvane.effectiveMonth")));
    // One step from 2026-06 gives 2026-07, which is sent below as the first day of that month,
    // "2026-07-01".
    month->nextButton()->activate();
    settle();
    (void)dialog->draft().setValue(QStringLiteral("recurring"), true);
    settle();
    // Turning the repeat on changes the label from the month it takes effect to the month it
    // starts from; the chosen month stays.
    EXPECT_EQ(month->labelWidget()->text(), h.text(QStringLiteral("sulvane.recurringFrom")));
    typeInto(dialog, QStringLiteral("amount"), QStringLiteral("50"));
    typeInto(dialog, QStringLiteral("reason"), QStringLiteral("Broken glass"));
    dialog->save();
    settle();
    const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/adjustments"));
    ASSERT_EQ(sent.size(), 1u);
    // The typed 50 becomes 5000 piastres. The percentage is sent as an explicit null, so leaving
    // the key out would fail this comparison.
    EXPECT_EQ(boost::json::parse(bodyOf(sent[0])),
              boost::json::parse(R"({"amount_piastres":5000,"effective_date":"2026-07-01",)"
                                 R"("employee_id":"e1","kind":"deduction","percent_of_base":null,)"
                                 R"("reason":"Broken glass","recurring":true})"));
    EXPECT_EQ(h.toasts().back().toStdString(),
              h.text(QStringLiteral("sulvane.payLineAdded")).toStdString());
}

} // namespace velto::team
