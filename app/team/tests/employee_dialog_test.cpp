/*
 * Opens the employee editor on one record against a fake service and checks which fields show,
 * when problems appear, and exactly what is sent. EditHarness wires the answers, opens the dialog
 * and offers lookups for the dialog, its two confirmations, the toasts and the PUTs. Most tests
 * change the draft or type into the widgets, call save(), settle and then read the request body.
 * The form's draft and the service's record are separate: a reload always renews the record, but
 * renews the draft only while nobody has changed it. Lookups run afresh on each call, because a
 * successful save closes the dialog.
 */
#include "team/data/employees_queries.h"
#include "team/data/staff_queries.h"
#include "team/employee_controls.h"
#include "team/employee_dialog.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "pages/form_choices.h"
#include "pages/form_dialog.h"
#include "pages/form_view.h"
#include "state/forms/form_draft.h"
#include "state/ports/sulvane.h"
#include "state/ports/till.h"
#include "state/testing/fake_transport.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"

#include "api/exception.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

// The base record has a device-free, salary-free employee in branch b1, paid in cash. extra is
// pasted in before the closing brace, so it must be empty or start with a comma.
std::string employeeJson(const std::string &name, const std::string &extra)
{
    return R"({"id":"e1","org_id":"o1","name":")" + name
           + R"(","kind":"app","employment_status":"active","branch_ids":["b1"],)"
             R"("phone":"201012345678","app_access":true,"pay_method":"cash","on_payroll":true,)"
             R"("advance_within_cap":false,"cant_work_days":[],)"
             R"("created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z")"
           + extra + "}";
}

// The usual record: a signed-in device, so the sign-out button shows, and a salary with its
// amount, so the salary field can show.
const std::string kMona = employeeJson(
    "Mona Adel", R"(,"device_model":"Galaxy A54","device_since":"2026-04-01T09:00:00Z",)"
                 R"("salary_set":true,"base_salary_piastres":520000)");

const char *kBranch = R"([
 {"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// Both rights together show the full form. Tests about missing rights pass a shorter list.
const QList<QString> kEditor{QStringLiteral("hr.staff.edit"), QStringLiteral("hr.payroll.edit")};

// One open editor per harness. The employees route below keeps a pointer to the harness, so it has
// to stay where it was built.
struct EditHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    EmployeeDialog *dialog = nullptr;
    // The body the employee list answers with. It is read anew at each request, so a test can
    // change it and mark the employees stale to play a change made elsewhere.
    std::string listed;

    EditHarness(QList<QString> caps, std::string employee = kMona, int width = 1280,
                const char *branches = kBranch, const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
        , listed("[" + employee + "]")
    {
        capabilities = std::move(caps);
        routes[QStringLiteral("GET /staff/employees")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(listed); };
        answer(QStringLiteral("GET /staff/departments"), "[]");
        answer(QStringLiteral("GET /branches"), branches);
        answer(QStringLiteral("GET /staff/attendance/settings"), "null");
        // The answer is the same record whatever was sent, so tests judge a save by the body of
        // the request and not by what comes back.
        answer(QStringLiteral("PUT /staff/employees/e1"), kMona);
        answer(QStringLiteral("DELETE /staff/employees/e1/device"), "{}");
        start(language);
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        // Parsed from the same JSON that the list serves, so the record the dialog opens with and
        // the first one it reads agree.
        const api::Employee record
            = api::Employee::fromJson(boost::json::parse(employee).as_object());
        showEmployeeDialog(window.centralWidget(), *container, record,
                           EmployeesFilter{std::nullopt, QStringLiteral("active")});
        settle();
        dialog = shown();
    }
    // Puts local ports in place of the till and the other port. Each is converted to a pointer to
    // its interface first, so the override holds the interface type and not the local class.
    std::vector<platform::Override> areaOverrides() const override
    {
        return {state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(
                    std::make_shared<state::testing::LocalTillPort>())),
                state::sulvanePortProvider.overrideWithValue(std::shared_ptr<state::SulvanePort>(
                    std::make_shared<state::testing::LocalSulvanePort>()))};
    }
    // Searches again on every call and gives null once the dialog is gone. The dialog member keeps
    // its old address after a close, so tests ask shown() first when a save may have closed it.
    [[nodiscard]] EmployeeDialog *shown() const
    {
        return dynamic_cast<EmployeeDialog *>(
            window.findChild<QWidget *>(QStringLiteral("employee-dialog")));
    }
    [[nodiscard]] std::vector<api::ApiRequest> puts() const
    {
        return sent(QStringLiteral("PUT"), QStringLiteral("/staff/employees/e1"));
    }
    // The question asked before a save that changes the phone number. It is found by its type, and
    // is null when nothing is asked.
    [[nodiscard]] kit::DashConfirmDialog *confirmation() const
    {
        return window.findChild<kit::DashConfirmDialog *>();
    }
    // A dialog whose route has finished may still be in the widget tree, so it counts as gone
    // here.
    [[nodiscard]] pages::FormDialog *revokeDialog() const
    {
        auto *dialog = dynamic_cast<pages::FormDialog *>(
            window.findChild<QWidget *>(QStringLiteral("employee-revoke-dialog")));
        return dialog && dialog->route() && !dialog->route()->isFinished() ? dialog : nullptr;
    }
    [[nodiscard]] std::vector<QString> toasts(kit::DashToastKind kind) const
    {
        std::vector<QString> titles;
        if (auto *layer = kit::DashToastLayer::of(const_cast<QMainWindow *>(&window), false))
            for (const auto &entry : layer->entries())
                if (entry->kind == kind)
                    titles.push_back(entry->title);
        return titles;
    }
    // The assertion ends this helper only, not the test that called it. The cast brings the two
    // buttons to one type, as both arms of the conditional need it.
    void answerConfirmation(bool yes)
    {
        auto *ask = confirmation();
        ASSERT_NE(ask, nullptr);
        static_cast<kit::DashButton *>(yes ? ask->confirmButton() : ask->cancelButton())
            ->activate();
        settle();
    }
};

TEST(EmployeeDialog, HalfControlsPairOnAWideScreenAndStackOnANarrowOne)
{
    EditHarness wide(kEditor);
    ASSERT_NE(wide.dialog, nullptr);
    const std::vector<QStringList> lines = wide.dialog->lines();
    ASSERT_GE(lines.size(), 4u);
    // At the default width of 1280, name and phone share a line, while the app access box has one
    // to itself.
    EXPECT_EQ(lines[0], (QStringList{QStringLiteral("name"), QStringLiteral("phone")}));
    EXPECT_EQ(lines[1], QStringList{QStringLiteral("appAccess")});
    // The status is alone before the payroll box: the termination date is hidden.
    EXPECT_NE(std::find(lines.begin(), lines.end(), QStringList{QStringLiteral("status")}),
              lines.end());
    // Both fields depend on other values: the record is active, so there is no termination date,
    // and it is paid in cash, so there is no account.
    EXPECT_FALSE(wide.dialog->showsField(QStringLiteral("terminationDate")));
    EXPECT_FALSE(wide.dialog->showsField(QStringLiteral("payAccount")));

    // The same record at 600 wide: no line may hold more than one field.
    EditHarness narrow(kEditor, kMona, 600);
    for (const QStringList &line : narrow.dialog->lines())
        EXPECT_EQ(line.size(), 1) << line.join(QLatin1Char(',')).toStdString();
}

TEST(EmployeeDialog, TheSalaryAndPayrollFollowTheRightAndWhatTheServiceShows)
{
    struct Row
    {
        const char *name;
        QList<QString> caps;
        std::string employee;
        bool salary;
        bool payroll;
    };
    // A salary is set but its amount is absent, as when the service withholds it. The salary field
    // must then stay away even from someone who may edit pay, while the payroll box still shows.
    const std::string hidden = employeeJson("Hany", R"(,"salary_set":true)");
    for (const Row &row : std::vector<Row>{
             {"may edit pay", kEditor, kMona, true, true},
             {"a salary withheld from this user", kEditor, hidden, false, true},
             {"may not edit pay", {QStringLiteral("hr.staff.edit")}, kMona, false, false},
         }) {
        SCOPED_TRACE(row.name);
        EditHarness h(row.caps, row.employee);
        EXPECT_EQ(h.dialog->showsField(QStringLiteral("salary")), row.salary);
        EXPECT_EQ(h.dialog->showsField(QStringLiteral("onPayroll")), row.payroll);
        // The change has nothing to do with pay, so any pay keys in the body are there by the
        // form's own choice of what to send.
        h.dialog->draft().setValue(QStringLiteral("notes"), QStringLiteral("n"));
        h.dialog->save();
        settle();
        ASSERT_EQ(h.puts().size(), 1u);
        const std::string body = bodyOf(h.puts()[0]);
        // What is not shown must be left out of the body altogether; sending it could overwrite an
        // amount the user never saw.
        EXPECT_EQ(body.find("base_salary_piastres") != std::string::npos, row.salary) << body;
        EXPECT_EQ(body.find("on_payroll") != std::string::npos, row.payroll) << body;
    }
}

TEST(EmployeeDialog, ProblemsShowAfterTheFirstSaveAndGoWhenMended)
{
    EditHarness h(kEditor);
    // Three separate problems: a name of one space, a termination without a date, and a phone of
    // 33 characters, one past the 32 that the message names.
    h.dialog->draft().setValue(QStringLiteral("name"), QStringLiteral(" "));
    h.dialog->draft().setValue(QStringLiteral("status"), QStringLiteral("terminated"));
    h.dialog->draft().setValue(QStringLiteral("phone"), QString(33, QLatin1Char('1')));
    // The draft is already wrong, yet nothing is reported before the first save. The termination
    // date, by contrast, appears as soon as the status changes.
    EXPECT_EQ(h.dialog->shownProblem(QStringLiteral("name")), std::nullopt);
    EXPECT_TRUE(h.dialog->showsField(QStringLiteral("terminationDate")));
    h.dialog->save();
    settle();
    EXPECT_TRUE(h.puts().empty());
    EXPECT_TRUE(h.dialog->shownProblem(QStringLiteral("name")).has_value());
    EXPECT_TRUE(h.dialog->shownProblem(QStringLiteral("terminationDate")).has_value());
    EXPECT_TRUE(h.dialog->shownProblem(QStringLiteral("phone"))->contains(QStringLiteral("32")));
    // After that first save each field is judged as it changes: mending the name clears its own
    // problem at once and leaves the one on the date.
    h.dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Mona"));
    EXPECT_EQ(h.dialog->shownProblem(QStringLiteral("name")), std::nullopt);
    EXPECT_TRUE(h.dialog->shownProblem(QStringLiteral("terminationDate")).has_value());
}

// The phone says why it does not read as the other fields of the host do, before any save: once
// typed and left, or as typed once whole; what the field shows is that reason, in the dialog's
// language and whichever digits were typed, and it goes as soon as the number reads. A phone the
// person never typed in is judged at the save only.
TEST(EmployeeDialog, ThePhoneSaysWhyItDoesNotReadOnceLeftOrWhole)
{
    // Only a number that is too long is judged while typing: 010 1234 56789 has 12 digits, and no
    // further digit can mend it. 010 1234 567 has 10 and may still be completed, so it waits until
    // the field is left. The wrong start and the stray digits wait too. The Arabic rows repeat the
    // same four cases in Arabic-Indic digits.
    const struct
    {
        const char *language;
        const char16_t *typed;
        bool judgedAsTyped;
        const char16_t *reason;
    } cases[] = {
        {"en", u"010 1234 567", false,
         u"Too short: an Egyptian mobile is 11 digits, like 010 1234 5678."},
        {"en", u"010 1234 56789", true,
         u"Too long: an Egyptian mobile is 11 digits, like 010 1234 5678."},
        {"en", u"0170 123", false, u"Egyptian mobiles start 010, 011, 012 or 015."},
        {"en", u"12345", false, u"Not a phone number. Type it like 010 1234 5678."},
        {"ar", u"٠١٠ ١٢٣٤ ٥٦٧", false,
         u"الرقم قصير: رقم المحمول المصري 11 رقمًا، مثل 010 1234 5678."},
        {"ar", u"٠١٠ ١٢٣٤ ٥٦٧٨٩", true,
         u"الرقم طويل: رقم المحمول المصري 11 رقمًا، مثل 010 1234 5678."},
        {"ar", u"٠١٧", false, u"تبدأ أرقام المحمول المصرية بـ 010 أو 011 أو 012 أو 015."},
        {"ar", u"١٢٣٤٥", false, u"هذا ليس رقم هاتف. اكتبه مثل 010 1234 5678."},
    };
    // A key of its own text for each character: Arabic-Indic digits have no Latin key.
    const auto type = [](QLineEdit *line, const QString &text) {
        line->setFocus();
        // Selecting everything makes the typed text replace the number already in the field.
        line->selectAll();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(c), Qt::NoModifier);
        settle();
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE((QLatin1String(c.language) + QLatin1Char(' ') + typed).toStdString());
        // A new dialog for each case, because the first check below needs a phone that nobody has
        // typed in.
        EditHarness h(kEditor, kMona, 1280, kBranch, QLatin1String(c.language));
        // Focus moves only in the active window.
        h.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
        auto *phoneInput = h.dialog->findChild<QWidget *>(QStringLiteral("phone-input"));
        ASSERT_NE(phoneInput, nullptr);
        QLineEdit *phone = phoneInput->findChild<QLineEdit *>();
        // The job title serves as somewhere for the focus to go, which is how the phone field is
        // left.
        QLineEdit *elsewhere
            = h.dialog->form()->textField(QStringLiteral("jobTitle"))->input()->lineEdit();
        ASSERT_TRUE(phone && elsewhere);
        QWidget *name = h.dialog->form()->fieldWidget(QStringLiteral("name"));
        ASSERT_NE(name, nullptr);
        // Passing through the field judges nothing.
        phone->setFocus();
        elsewhere->setFocus();
        settle();
        EXPECT_EQ(h.dialog->shownProblem(QStringLiteral("phone")), std::nullopt);

        type(phone, typed);
        // Makes sure the characters arrived as typed, spaces and Arabic-Indic digits included,
        // before the reasons are compared.
        ASSERT_EQ(phone->text(), typed);
        const std::optional<QString> reason(QString::fromUtf16(c.reason));
        EXPECT_EQ(h.dialog->shownProblem(QStringLiteral("phone")),
                  c.judgedAsTyped ? reason : std::nullopt);
        elsewhere->setFocus();
        settle();
        EXPECT_EQ(h.dialog->shownProblem(QStringLiteral("phone")), reason);
        // Climbs from the phone's own editor to the form field around it, to read the message
        // actually shown to the user as well as the one the dialog reports.
        auto *field = phoneInput->parentWidget();
        while (field && !dynamic_cast<kit::DashFormField *>(field))
            field = field->parentWidget();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(static_cast<kit::DashFormField *>(field)->message(), reason);
        // A reason under one half of a pair leaves the halves alike: the other does not narrow.
        EXPECT_LE(std::abs(name->width() - field->width()), 1);
        EXPECT_TRUE(h.puts().empty());

        // A whole valid number clears the reason while the focus is still in the phone. The digits
        // are Latin in the Arabic cases too, and must read just as well.
        type(phone, QStringLiteral("010 1234 5678"));
        EXPECT_EQ(h.dialog->shownProblem(QStringLiteral("phone")), std::nullopt);
    }
}

TEST(EmployeeDialog, ANewNumberAsksBeforeSigningThePhoneOutAndFormattingDoesNot)
{
    {
        // The record holds 201012345678, and 010 1234 5678 is that number written locally: drop
        // the leading 0 and put 20 in front. Nothing has changed, so no question is asked and the
        // save closes the dialog.
        EditHarness h(kEditor);
        h.dialog->draft().setValue(QStringLiteral("phone"), QStringLiteral("010 1234 5678"));
        h.dialog->save();
        settle();
        EXPECT_EQ(h.confirmation(), nullptr);
        EXPECT_EQ(h.puts().size(), 1u);
        EXPECT_EQ(h.shown(), nullptr);
    }
    EditHarness h(kEditor);
    // Here the number does differ: 011 1234 5678 becomes 201112345678, so the save must wait for
    // an answer.
    h.dialog->draft().setValue(QStringLiteral("phone"), QStringLiteral("011 1234 5678"));
    h.dialog->save();
    settle();
    // Cancelling sends nothing and keeps the change in the form.
    h.answerConfirmation(false);
    EXPECT_TRUE(h.puts().empty());
    ASSERT_NE(h.shown(), nullptr);
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("phone")), QStringLiteral("011 1234 5678"));
    h.dialog->save();
    settle();
    h.answerConfirmation(true);
    // Two saves but one PUT, since the first was cancelled. The number goes out in its
    // international form, not as it was typed.
    ASSERT_EQ(h.puts().size(), 1u);
    EXPECT_NE(bodyOf(h.puts()[0]).find(R"("phone":"201112345678")"), std::string::npos);
}

TEST(EmployeeDialog, AReloadRefreshesAnUntouchedFormAndKeepsTyping)
{
    EditHarness h(kEditor);
    // The new list has another name and no device. Marking the employees stale makes the dialog
    // read it, and the untouched form takes it over.
    h.listed = "[" + employeeJson("Mona Samir", R"(,"salary_set":false)") + "]";
    state::markStale(*h.container, stale::employees());
    settle();
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("name")), QStringLiteral("Mona Samir"));
    // The record lost its device: no sign-out button any more.
    EXPECT_FALSE(h.dialog->revokeButton()->isVisible());
    EXPECT_EQ(h.dialog->deviceText(), QStringLiteral("No phone signed in yet"));

    // One change is enough to protect the whole draft: the next reload keeps the name Mona Samir
    // in the form, though that was not the field typed in, while record() moves on to Mona Hassan.
    h.dialog->draft().setValue(QStringLiteral("notes"), QStringLiteral("typed"));
    h.listed = "[" + employeeJson("Mona Hassan", R"(,"salary_set":false)") + "]";
    state::markStale(*h.container, stale::employees());
    settle();
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("name")), QStringLiteral("Mona Samir"));
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("notes")), QStringLiteral("typed"));
    EXPECT_EQ(h.dialog->record().name, QStringLiteral("Mona Hassan"));
    // The title follows the newest record even while the form keeps the typing.
    auto *surface = h.window.findChild<kit::DashSurface *>();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->title(), QStringLiteral("Mona Hassan"));
}

TEST(EmployeeDialog, CashSendsNoAccountAndThePhoneIsSignedOutOnItsOwn)
{
    EditHarness h(kEditor);
    ASSERT_TRUE(h.dialog->revokeButton()->isVisible());
    // The account is filled in while it shows, then hidden by the switch to cash. The save further
    // down must send null for it and not the value left behind.
    h.dialog->draft().setValue(QStringLiteral("payMethod"), QStringLiteral("bank"));
    h.dialog->draft().setValue(QStringLiteral("payAccount"),
                               QStringLiteral("EG380019000500000000263180002"));
    EXPECT_TRUE(h.dialog->showsField(QStringLiteral("payAccount")));
    h.dialog->draft().setValue(QStringLiteral("payMethod"), QStringLiteral("cash"));
    EXPECT_FALSE(h.dialog->showsField(QStringLiteral("payAccount")));
    // The sign-out is sent by its own confirmation, apart from save(), so it runs while the form
    // still holds unsaved changes.
    h.dialog->revokeButton()->activate();
    settle();
    ASSERT_NE(h.revokeDialog(), nullptr);
    h.revokeDialog()->press();
    settle();
    EXPECT_EQ(h.revokeDialog(), nullptr);
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/staff/employees/e1/device")).size(),
              1u);
    // The dialog stays open, the typing kept.
    ASSERT_NE(h.shown(), nullptr);
    h.dialog->save();
    settle();
    ASSERT_EQ(h.puts().size(), 1u);
    EXPECT_NE(bodyOf(h.puts()[0]).find(R"("pay_account":null)"), std::string::npos);
    // Each success names the person (the newest first).
    EXPECT_EQ(h.toasts(kit::DashToastKind::Success),
              (std::vector<QString>{QStringLiteral("Mona Adel saved"),
                                    QStringLiteral("Mona Adel's phone signed out")}));
}

TEST(EmployeeDialog, ARefusedSignOutKeepsItsConfirmationAndAPressAgainSendsNothing)
{
    EditHarness h(kEditor);
    // Replaced after the dialog opened, so only the sign-out is refused and everything before it
    // went as usual.
    h.routes[QStringLiteral("DELETE /staff/employees/e1/device")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(409, QStringLiteral("CONFLICT"), QStringLiteral("no"));
    };
    h.dialog->revokeButton()->activate();
    settle();
    pages::FormDialog *ask = h.revokeDialog();
    ASSERT_NE(ask, nullptr);
    ask->press();
    settle();
    // The same confirmation must still be there, not a second one. Pressing it again then adds
    // neither a request nor another error toast.
    ASSERT_EQ(h.revokeDialog(), ask);
    ask->press();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), QStringLiteral("/staff/employees/e1/device")).size(),
              1u);
    EXPECT_EQ(h.toasts(kit::DashToastKind::Error).size(), 1u);
    EXPECT_TRUE(h.toasts(kit::DashToastKind::Success).empty());
}

// A refusal naming a field shows under it and the dialog stays with the typing; a second press
// while the sign-out question is open asks nothing more and sends once.
TEST(EmployeeDialog, ARefusalLandsUnderItsFieldAndOneSaveRunsAtATime)
{
    EditHarness h(kEditor);
    h.routes[QStringLiteral("PUT /staff/employees/e1")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        // The service names the field in its own spelling, employee_code, inside the error's vars.
        // The dialog has to match that to its own field, employeeCode.
        throw api::ApiException(422, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("taken"),
                                boost::json::object{{"vars", {{"field", "employee_code"}}}});
    };
    h.dialog->draft().setValue(QStringLiteral("employeeCode"), QStringLiteral("EMP-7"));
    // The new number makes save() stop at the sign-out question, which is where the second save()
    // finds the first one.
    h.dialog->draft().setValue(QStringLiteral("phone"), QStringLiteral("011 1234 5678"));
    h.dialog->save();
    h.dialog->save();
    settle();
    h.answerConfirmation(true);
    // If the second save had asked as well, its question would still be standing after this one
    // answer.
    EXPECT_EQ(h.confirmation(), nullptr);
    ASSERT_EQ(h.puts().size(), 1u);
    ASSERT_EQ(h.shown(), h.dialog);
    // A refused save must end the busy state, or the user could not correct the field and try
    // again.
    EXPECT_FALSE(h.dialog->busy());
    EXPECT_TRUE(h.dialog->shownProblem(QStringLiteral("employeeCode")).has_value());
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("employeeCode")), QStringLiteral("EMP-7"));
    // Typing again takes the refusal away.
    h.dialog->draft().setValue(QStringLiteral("employeeCode"), QStringLiteral("EMP-8"));
    EXPECT_FALSE(h.dialog->shownProblem(QStringLiteral("employeeCode")).has_value());
}

// The branches are the form's choices: a chip's tick is what is sent, and the service's refusal
// of the branches stands under the chips, gone with the next tick.
// Warehouses are not offered as a person's branches, except one the record already holds: it
// shows, so what is saved is what the chips show, and can be unticked.
// Nobody works at a warehouse nor at a closed branch: neither is offered unless the record holds
// it already, and then it can be unticked.
TEST(EmployeeDialog, TheBranchChipsOfferAWarehouseOrAClosedBranchOnlyWhenTheRecordHoldsIt)
{
    // One open branch, two warehouses and two closed branches. The record below holds the first of
    // each pair (w1, c1) and not the second (w2, c2), so each kind is tried both ways.
    const char *branches = R"([
 {"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"w1","org_id":"o1","name":"Obour","is_active":true,"kind":"warehouse","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"w2","org_id":"o1","name":"Badr","is_active":true,"kind":"warehouse","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"c1","org_id":"o1","name":"Downtown","is_active":false,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"c2","org_id":"o1","name":"Zamalek","is_active":false,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";
    std::string held = kMona;
    const std::string from = R"("branch_ids":["b1"])";
    // The text searched for must match employeeJson() to the letter. If it were not found,
    // replace() would throw for a position out of range.
    held.replace(held.find(from), from.size(), R"("branch_ids":["b1","w1","c1"])");
    EditHarness h(kEditor, held, 1280, branches);
    auto *chips = h.dialog->findChild<pages::FormChoices *>();
    ASSERT_NE(chips, nullptr);
    for (const char *id : {"b1", "w1", "c1"})
        EXPECT_NE(chips->chip(QLatin1String(id)), nullptr) << id;
    for (const char *id : {"w2", "c2"})
        EXPECT_EQ(chips->chip(QLatin1String(id)), nullptr) << id;
    // Activating a ticked chip unticks it. The chips must stay on show afterwards, so that a tick
    // taken away by mistake can be put back.
    chips->chip(QStringLiteral("w1"))->activate();
    chips->chip(QStringLiteral("c1"))->activate();
    settle();
    EXPECT_EQ(chips->ticked(), QStringList{QStringLiteral("b1")});
    EXPECT_NE(chips->chip(QStringLiteral("w1")), nullptr);
    EXPECT_NE(chips->chip(QStringLiteral("c1")), nullptr);
}

TEST(EmployeeDialog, TheBranchesSendWhatTheChipsShowAndHoldTheirRefusal)
{
    EditHarness h(kEditor);
    auto *branches = h.dialog->findChild<pages::FormChoices *>();
    ASSERT_NE(branches, nullptr);
    // The ticks come from the record, so this is b1 alone, and the body is later compared with
    // that one id.
    const QStringList before = branches->ticked();
    ASSERT_FALSE(before.isEmpty());
    kit::DashCheckChip *chip = branches->chip(before.front());
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->checked().value_or(false));

    h.routes[QStringLiteral("PUT /staff/employees/e1")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(422, QStringLiteral("VALIDATION_ERROR"),
                                QStringLiteral("not a branch of yours"),
                                boost::json::object{{"vars", {{"field", "branch_ids"}}}});
    };
    h.dialog->draft().setValue(QStringLiteral("notes"), QStringLiteral("n"));
    h.dialog->save();
    settle();
    ASSERT_EQ(h.puts().size(), 1u);
    // Only the notes were changed, yet the branches are sent too, exactly as the chips show them.
    EXPECT_NE(bodyOf(h.puts()[0]).find("\"branch_ids\":[\"" + before.front().toStdString() + "\"]"),
              std::string::npos)
        << bodyOf(h.puts()[0]);
    const std::optional<QString> refused = branches->field()->message();
    ASSERT_TRUE(refused.has_value());

    // Unticked, the service's refusal goes and the form's own check, a save having been tried,
    // says a branch is needed.
    chip->activate();
    settle();
    EXPECT_FALSE(chip->checked().value_or(false));
    EXPECT_TRUE(branches->ticked().isEmpty());
    const std::optional<QString> checked = branches->field()->message();
    ASSERT_TRUE(checked.has_value());
    // A message is there before and after the untick, so presence alone proves little; the texts
    // must differ to show that the form's own check has taken the refusal's place.
    EXPECT_NE(*checked, *refused);
}

// Tab goes through the form as it reads, whatever order its widgets were made in (the phone's
// own editor, the salary and the branch chips are given after the rest): from the name to the
// phone beside it, then down line by line, never back up.
TEST(EmployeeDialog, TabGoesThroughTheFormAsItReads)
{
    EditHarness h(kEditor);
    ASSERT_NE(h.dialog, nullptr);
    h.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window));
    auto *view = h.dialog->findChild<pages::FormView *>();
    ASSERT_NE(view, nullptr);
    // Taken as the name's editor and used as the starting point. The next stop is checked below to
    // lie inside the phone field.
    auto *name = view->findChild<QLineEdit *>();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    settle();
    std::vector<QWidget *> visited;
    // Records each focused widget and presses Tab until the focus leaves the form. The limit of 60
    // ends the walk if Tab goes round in circles; the last check then fails, because the focus is
    // still inside.
    for (QWidget *at = QApplication::focusWidget();
         at && view->isAncestorOf(at) && visited.size() < 60; at = QApplication::focusWidget()) {
        visited.push_back(at);
        QTest::keyClick(at, Qt::Key_Tab);
    }
    ASSERT_GE(visited.size(), 10u);
    QWidget *phone = view->fieldWidget(QStringLiteral("phone"));
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(phone->isAncestorOf(visited[1]));
    for (std::size_t i = 1; i < visited.size(); ++i) {
        const QPoint before = visited[i - 1]->mapTo(view, QPoint());
        const QPoint here = visited[i]->mapTo(view, QPoint());
        // Tops within 8 pixels count as one line, where the next widget must lie further right;
        // otherwise it must be lower. From (0, 100), a step to (300, 104) or to (0, 140) is
        // onward, while one to (0, 90) is not.
        const bool onward = here.y() > before.y() + 8
                            || (std::abs(here.y() - before.y()) <= 8 && here.x() > before.x());
        EXPECT_TRUE(onward) << i << " " << visited[i]->objectName().toStdString() << " after "
                            << visited[i - 1]->objectName().toStdString();
    }
    // Out of the form's last field, on to the dialog's own buttons.
    EXPECT_TRUE(QApplication::focusWidget() && !view->isAncestorOf(QApplication::focusWidget()));
}

} // namespace
} // namespace velto::team
