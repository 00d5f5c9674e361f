/*
 * Drives the add-employee dialog and its salary calculator inside a real window, with the server
 * replaced by canned answers keyed by method and path. Each test builds an AddHarness, which sets
 * rights and routes before it starts the container and shows the window, then calls open() to
 * bring the dialog up. Input goes through the form draft, the branch chips, the calculator or
 * typed keys, and a settle lets the queued work finish before the checks. Those read the dialog's
 * own state, the toasts and the recorded POST bodies. A harness has its own container and window,
 * so nothing carries over between tests.
 */
#include "team/add_employee_dialog.h"
#include "team/employee_controls.h"

#include "pages/form_choices.h"
#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/ports/sulvane.h"
#include "state/ports/till.h"
#include "state/testing/fake_transport.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

// With two selling branches the dialog has no lone branch to tick by itself, so "a branch" stays
// on its list of missing things until a test ticks one.
const char *kTwoBranches = R"([
 {"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"b2","org_id":"o1","name":"Zamalek","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// A single branch, which the dialog ticks on its own and refuses to untick.
const char *kOneBranch = R"([
 {"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// A selling branch and the warehouse that stocks it.
const char *kBranchesAndWarehouse = R"([
 {"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"w1","org_id":"o1","name":"Obour warehouse","is_active":true,"kind":"warehouse",
  "old_bill_hours":12,"timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z",
  "updated_at":"2026-01-01T10:00:00Z"}])";

// Accounts that can be linked to an employee. The first has a phone, which the linked test expects
// to find copied into the draft; the second shows that the phone may be absent.
const char *kUsers = R"([{"user_id":"u1","name":"Hala","role":"teller","phone":"01098765432"},
 {"user_id":"u2","name":"Tarek","role":"chef"}])";

// The reply to an accepted create is fixed whatever was sent: even a manual employee without a
// phone gets this app employee back. What the dialog sent has to be read from the recorded
// request.
const char *kCreated = R"({"id":"e9","org_id":"o1","name":"Omar","kind":"app",
 "employment_status":"active","branch_ids":["b1"],"app_access":true,"salary_set":false,
 "pay_method":"cash","on_payroll":true,"advance_within_cap":false,"cant_work_days":[],
 "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})";

// The right to create staff plus the right to edit payroll. Without the second the calculator is
// hidden and a salary in the draft is not sent.
const QList<QString> kAddRights{QStringLiteral("hr.staff.create"),
                                QStringLiteral("hr.payroll.edit")};

// One dialog in one window over canned answers. Set `refuse` or extra routes first, call open(),
// then work through `dialog`.
struct AddHarness : pages::testing::AreaFixture
{
    // Being a member of the derived struct, the window and its child widgets are destroyed before
    // the container, which belongs to the base.
    QMainWindow window;
    // Set by open() and not owned. It is not cleared when the dialog closes, so after a save or a
    // cancel ask shown() instead.
    AddEmployeeDialog *dialog = nullptr;
    // Read by the POST route when a request arrives, so it can be set after construction as long
    // as that comes before the save.
    bool refuse = false;

    // start() is called from this constructor's body, where a virtual call reaches areaOverrides()
    // below; during the base's own construction it would not.
    explicit AddHarness(QList<QString> caps, const char *branches = kTwoBranches,
                        const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        // The rights are in place before start(), and so before any dialog is built from them.
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /branches"), branches);
        answer(QStringLiteral("GET /staff/employees/linkable"), kUsers);
        answer(QStringLiteral("GET /staff/attendance/settings"), "null");
        routes[QStringLiteral("POST /staff/employees")] = [this](const api::ApiRequest &) {
            // Throwing from the route plays a refused call. The request still counts as sent, so
            // the refusal test finds one create.
            if (refuse)
                throw api::ApiException(409, QStringLiteral("PHONE_TAKEN"),
                                        QStringLiteral("phone taken"));
            return state::testing::jsonAnswer(kCreated);
        };
        start(language);
        // The window's direction is set by hand from the language, since the layout tests compare
        // both reading directions.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        // The container is tied to the window before the central widget exists, so no widget under
        // it is built without one.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        // Qt calls a child visible only when its ancestors are shown, so the isVisible() checks in
        // the tests depend on this.
        window.show();
    }
    std::vector<platform::Override> areaOverrides() const override
    {
        // Both ports are replaced by local test ones, new for each call. The explicit shared_ptr
        // conversions give overrideWithValue the interface type instead of the test class.
        return {state::tillPortProvider.overrideWithValue(std::shared_ptr<state::TillPort>(
                    std::make_shared<state::testing::LocalTillPort>())),
                state::sulvanePortProvider.overrideWithValue(std::shared_ptr<state::SulvanePort>(
                    std::make_shared<state::testing::LocalSulvanePort>()))};
    }
    // Shows the dialog and then looks it up in the window by name. The fatal assertion leaves only
    // this helper, not the calling test, and needs the void return type.
    void open(std::optional<QString> userId = std::nullopt, QString title = {})
    {
        showAddEmployeeDialog(window.centralWidget(), *container, std::move(userId),
                              std::move(title));
        settle();
        dialog = shown();
        ASSERT_NE(dialog, nullptr);
    }
    // The dialog classes carry no meta-object, so they are found by name.
    [[nodiscard]] AddEmployeeDialog *shown() const
    {
        // A dynamic_cast of null is null, so a closed dialog and one never opened both read as
        // null here.
        return dynamic_cast<AddEmployeeDialog *>(
            window.findChild<QWidget *>(QStringLiteral("add-employee-dialog")));
    }
    [[nodiscard]] std::vector<api::ApiRequest> creates() const
    {
        // Refused creates are counted along with accepted ones.
        return sent(QStringLiteral("POST"), QStringLiteral("/staff/employees"));
    }
    [[nodiscard]] std::vector<QString> toastTitles() const
    {
        std::vector<QString> titles;
        // A null layer gives an empty list, so "no toast yet" needs no special case. The
        // const_cast is there because this reader is const while the layer is asked for with a
        // non-const window.
        if (auto *layer = kit::DashToastLayer::of(const_cast<QMainWindow *>(&window), false)) {
            for (const auto &entry : layer->entries())
                titles.push_back(entry->title);
        }
        return titles;
    }
    void fillOmar()
    {
        // Fills just what an app employee must have, and no salary. The second branch is ticked
        // before the first, so that the sent branch_ids show the order of ticking, b2 then b1, and
        // not the order of the list.
        dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Omar"));
        dialog->draft().setValue(QStringLiteral("phone"), QStringLiteral("010 1234 5678"));
        dialog->branches()->tick(QStringLiteral("b2"), true);
        dialog->branches()->tick(QStringLiteral("b1"), true);
    }
};

// The attendance settings answer null, so the calculator works on its default basis. Whichever
// input is typed into, the draft's salary holds the monthly figure, and the inputs not typed into
// are worked out from it.
TEST(SalaryCalculator, RatesComeFromThePayRulesAndARateTypedSetsTheMonthly)
{
    AddHarness h(kAddRights);
    h.open();
    SalaryCalculator *calculator = h.dialog->calculator();
    ASSERT_TRUE(calculator->isVisible());
    calculator->typeMonthly(QStringLiteral("5200"));
    settle();
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("salary")), QStringLiteral("5200"));
    // 5,200 / 26 days = 200 a day, and 200 / 8 hours = 25 an hour.
    EXPECT_EQ(calculator->shownText(SalaryKind::Daily), QStringLiteral("200"));
    EXPECT_EQ(calculator->shownText(SalaryKind::Hourly), QStringLiteral("25"));
    EXPECT_EQ(calculator->basisText(),
              QStringLiteral("Worked out on 26 working days a month of 8 hours each."));

    // 150 a day on the default basis: 3,900 a month and 18.75 an hour; the typed text stays.
    calculator->typeRate(SalaryKind::Daily, QStringLiteral("150"));
    settle();
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("salary")), QStringLiteral("3900"));
    EXPECT_EQ(calculator->shownText(SalaryKind::Daily), QStringLiteral("150"));
    EXPECT_EQ(calculator->shownText(SalaryKind::Hourly), QStringLiteral("18.75"));
    calculator->typeRate(SalaryKind::Daily, QString());
    // Erasing the rate that set the monthly clears the monthly and the other rate too, so 3,900 is
    // not left behind as a salary nobody typed.
    settle();
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("salary")), QString());
    EXPECT_EQ(calculator->shownText(SalaryKind::Hourly), QString());

    // 3,000 from 17 March: 15 of 31 days.
    h.dialog->draft().setValue(QStringLiteral("hireDate"), QStringLiteral("2025-03-17"));
    calculator->typeMonthly(QStringLiteral("3000"));
    settle();
    // The first pay counts calendar days and not the 26 working days: 31 - 17 + 1 = 15 with the
    // hire day included, and 3,000 x 15 / 31 = 1,451.61.
    EXPECT_TRUE(calculator->firstPayText().contains(QStringLiteral("1,451.61")))
        << calculator->firstPayText().toStdString();
    // The employee dialog hides a first pay that has ended (the fixture's today is 2026).
    calculator->setHidePast(true);
    EXPECT_EQ(calculator->firstPayText(), QString());
}

// Typed keys go somewhere: the name has the keyboard when the dialog opens.
TEST(AddEmployeeDialog, OpensWithTheKeyboardInTheName)
{
    AddHarness h(kAddRights);
    h.open();
    settle();
    // The object name belongs to the field's frame; the line that takes the keys is a child of it,
    // hence the second lookup.
    auto *field = h.dialog->findChild<QWidget *>(QStringLiteral("employee-name"));
    ASSERT_NE(field, nullptr);
    auto *name = field->findChild<QLineEdit *>();
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->hasFocus());
}

TEST(AddEmployeeDialog, SavesTheKindsRequestAndClosesWithItsToast)
{
    AddHarness h(kAddRights);
    h.open();
    // Nothing typed: the line says what is missing, and a press sends nothing but shows each
    // missing field's reason under it.
    EXPECT_EQ(h.dialog->missingText(),
              QStringLiteral("Still needed: a name, a phone number, a branch"));
    // The line above already lists the phone as missing, but an untouched field shows no reason of
    // its own until a press on save.
    EXPECT_EQ(h.dialog->shownProblem(QStringLiteral("phone")), std::nullopt);
    h.dialog->saveButton()->activate();
    settle();
    EXPECT_TRUE(h.creates().empty());
    EXPECT_TRUE(h.dialog->shownProblem(QStringLiteral("name")).has_value());
    EXPECT_TRUE(h.dialog->shownProblem(QStringLiteral("phone")).has_value());
    h.fillOmar();
    // The thousands comma is accepted, and the amount goes out in piastres: 5,200 x 100 = 520000.
    h.dialog->draft().setValue(QStringLiteral("salary"), QStringLiteral("5,200"));
    settle();
    EXPECT_EQ(h.dialog->missingText(), QString());
    ASSERT_TRUE(h.dialog->saveButton()->isActive());
    h.dialog->save();
    settle();
    // Fatal, because the next check indexes the first create.
    ASSERT_EQ(h.creates().size(), 1u);
    // The body is compared whole, so the nulls for blank optional fields and the alphabetical keys
    // are part of the check. The phone loses its spaces, and its leading 0 gives way to the
    // country code: 010 1234 5678 becomes 201012345678.
    EXPECT_EQ(bodyOf(h.creates()[0]),
              R"({"app_access":true,"base_salary_piastres":520000,"branch_ids":["b2","b1"],)"
              R"("gender":null,"hire_date":null,"job_title":null,"name":"Omar",)"
              R"("phone":"201012345678"})");
    // The dialog closes on success, so h.dialog must not be used from here on.
    EXPECT_EQ(h.shown(), nullptr);
    EXPECT_EQ(h.toastTitles(),
              std::vector<QString>{QStringLiteral(
                  "Omar added. They can sign in to the staff app with their phone.")});
}

// After a refusal the person must be able to correct the form and send again: the dialog stays,
// the text is kept, the busy state ends and the button is active.
TEST(AddEmployeeDialog, ARefusedCreateKeepsTheFormAndShowsTheRefusal)
{
    AddHarness h(kAddRights);
    h.refuse = true;
    h.open();
    h.fillOmar();
    h.dialog->save();
    settle();
    ASSERT_NE(h.shown(), nullptr);
    // Exactly one request: a refused create is not sent again by itself.
    EXPECT_EQ(h.creates().size(), 1u);
    EXPECT_FALSE(h.dialog->busy());
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("name")), QStringLiteral("Omar"));
    EXPECT_TRUE(h.dialog->saveButton()->isActive());
    EXPECT_EQ(h.toastTitles().size(), 1u);
}

// Typing into a field of the dialog as a user does, and leaving it for the job title.
QLineEdit *inputOf(AddEmployeeDialog *dialog, const char *field)
{
    // A missing frame, or a frame without a line edit, ends in null, which the table of cases
    // below asserts on before it types.
    auto *frame = dialog->findChild<QWidget *>(QLatin1String(field));
    return frame ? frame->findChild<QLineEdit *>() : nullptr;
}

// Selecting everything first makes the keys replace the old text. Erasing has its own branch,
// because keyClicks with an empty text sends no key and would leave the old value standing.
void typeInto(QLineEdit *line, const QString &text)
{
    line->setFocus();
    line->selectAll();
    if (text.isEmpty())
        line->del();
    else
        QTest::keyClicks(line, text);
    settle();
}

// A field says why it does not read once the person typed there and left it, or as typed once no
// more typing can mend it, and the reason goes as soon as the value reads.
TEST(AddEmployeeDialog, AFieldsReasonShowsAsItIsLeftOrWholeAndGoesAsItReads)
{
    // Each step types into the case's field (null: leaves it) and tells what shows under it.
    struct Step
    {
        // Null and empty differ: u"" erases the field and stays in it, null moves the focus away.
        const char16_t *typed;
        const char16_t *shown;
    };
    // A local phone is whole at 11 digits: "010 1234 567" has 10 and waits, "010 1234 56789" has
    // 12 and is refused at once. "+20 10 1234 567" has 11 too, but with its country code it needs
    // 12, so it also waits. In the salary "12,5" may still grow into "12,500", while no further
    // typing mends "5k".
    const struct
    {
        const char *name;
        // `field` is the widget's object name and `key` the draft's name for the same value; they
        // can differ, as salary-monthly and salary do.
        const char *field;
        const char *key;
        // The steps run in order on one dialog, each starting from what the one before it left.
        std::vector<Step> steps;
    } cases[] = {
        {"a phone short of its digits waits to be left",
         "employee-phone",
         "phone",
         {{u"010 1234 567", nullptr},
          {nullptr, u"\"010 1234 567\" is not a phone number"},
          {u"010 1234 5678", nullptr}}},
        {"a phone of all its digits is judged as typed",
         "employee-phone",
         "phone",
         {{u"010 1234 56789", u"\"010 1234 56789\" is not a phone number"},
          {u"010 1234 5678", nullptr}}},
        {"a phone with its country code is not whole a digit early",
         "employee-phone",
         "phone",
         {{u"+20 10 1234 567", nullptr}, {nullptr, u"\"+20 10 1234 567\" is not a phone number"}}},
        {"a phone typed and erased needs one for the app",
         "employee-phone",
         "phone",
         {{u"0", nullptr}, {u"", nullptr}, {nullptr, u"The staff app needs a phone number"}}},
        {"a name erased",
         "employee-name",
         "name",
         {{u"Omar", nullptr}, {u"", nullptr}, {nullptr, u"Type a name"}, {u"O", nullptr}}},
        {"a decimal comma in the salary",
         "salary-monthly",
         "salary",
         {{u"12,5", nullptr}, {nullptr, u"Use a point for decimals"}, {u"12.5", nullptr}}},
        {"a salary with a letter",
         "salary-monthly",
         "salary",
         {{u"5k", u"Type the salary in pounds, like 5000 or 5,250.50"}, {u"5", nullptr}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case: whether a field was already typed in and left must not pass
        // on to the next case.
        AddHarness h(kAddRights);
        h.open();
        QLineEdit *line = inputOf(h.dialog, c.field);
        // Moving the focus to the job title is what counts as leaving the field under test.
        QLineEdit *elsewhere = inputOf(h.dialog, "employee-job-title");
        ASSERT_TRUE(line && elsewhere);
        for (const Step &step : c.steps) {
            SCOPED_TRACE(step.typed ? QString::fromUtf16(step.typed).toStdString() : "(left)");
            if (step.typed) {
                typeInto(line, QString::fromUtf16(step.typed));
            } else {
                elsewhere->setFocus();
                settle();
            }
            const std::optional<QString> shown
                = step.shown ? std::optional(QString::fromUtf16(step.shown)) : std::nullopt;
            EXPECT_EQ(h.dialog->shownProblem(QLatin1String(c.key)), shown);
            // The phone field shows the host's reason and no other.
            if (QLatin1String(c.key) == QLatin1String("phone")) {
                EXPECT_EQ(h.dialog->phoneField()->shownMessage(), shown);
            }
        }
    }
}

// A phone someone already signs in with is said under the phone once the typing pauses, from the
// active employees the team pages read, before any save; a manual employee, who signs in with
// nothing, is not told so.
TEST(AddEmployeeDialog, APhoneSomeoneSignsInWithIsSaidOnceTheTypingPauses)
{
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        AddHarness h(kAddRights);
        // Set before open(), so the first read already has it. The stored phone is +201012345678
        // and the typed one 010 1234 5678, so the match has to hold across the two ways of writing
        // a number.
        h.answer(QStringLiteral("GET /staff/employees"),
                 R"([{"id":"e1","org_id":"o1","name":"Hala","kind":"app",
                      "employment_status":"active","branch_ids":["b1"],"app_access":true,
                      "phone":"+201012345678","salary_set":false,"pay_method":"cash",
                      "on_payroll":true,"advance_within_cap":false,"cant_work_days":[],
                      "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])");
        h.open();
        if (manual)
            h.dialog->setKind(QStringLiteral("manual"));
        typeInto(inputOf(h.dialog, "employee-phone"), QStringLiteral("010 1234 5678"));
        // The number is whole and reads well, so nothing shows until the pause has passed.
        EXPECT_EQ(h.dialog->shownProblem(QStringLiteral("phone")), std::nullopt);
        // The wait is the pause constant plus 100 ms, so it follows the constant if that changes.
        QTest::qWait(int(pages::kTypedAskPause.count()) + 100);
        settle();
        EXPECT_EQ(h.dialog->shownProblem(QStringLiteral("phone")),
                  manual ? std::nullopt
                         : std::optional(QStringLiteral(
                             "Hala already signs in to the staff app with this number")));
        EXPECT_TRUE(h.creates().empty());
    }
}

// The kind decides the phone: a manual employee needs none and sends none.
TEST(AddEmployeeDialog, AManualEmployeeSendsNoPhoneAndNoBlankSalary)
{
    AddHarness h(kAddRights);
    h.open();
    h.dialog->setKind(QStringLiteral("manual"));
    h.dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Sayed"));
    h.dialog->branches()->tick(QStringLiteral("b1"), true);
    h.dialog->save();
    settle();
    ASSERT_EQ(h.creates().size(), 1u);
    const std::string body = bodyOf(h.creates()[0]);
    EXPECT_NE(body.find(R"("app_access":false)"), std::string::npos);
    EXPECT_NE(body.find(R"("phone":null)"), std::string::npos);
    // A blank salary is left out of the body, unlike the phone, which goes as null. The harness
    // holds the payroll right, so it is the blank and not a missing right that drops the key.
    EXPECT_EQ(body.find("base_salary_piastres"), std::string::npos);
}

// The three inputs were bottom-aligned: the monthly's reason under it lifted that input above
// the two rates, and the row jumped as the reason came and went.
TEST(SalaryCalculator, AReasonUnderTheMonthlyLeavesTheThreeInputsInOneLine)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        AddHarness h(kAddRights, kTwoBranches, language);
        h.open();
        SalaryCalculator *calculator = h.dialog->calculator();
        ASSERT_TRUE(calculator->isVisible());
        // Tops are measured in the calculator's own coordinates, so a move of the calculator as a
        // whole does not count. An input that is not found gives -1.
        const auto tops = [calculator] {
            std::vector<int> out;
            for (const char *name : {"salary-monthly", "salary-daily", "salary-hourly"}) {
                auto *field = calculator->findChild<QWidget *>(QLatin1String(name));
                auto *input = field ? field->findChild<QLineEdit *>() : nullptr;
                out.push_back(input ? input->mapTo(calculator, QPoint(0, 0)).y() : -1);
            }
            return out;
        };
        const std::vector<int> before = tops();
        // "12,50" is no thousands group, so it does not read as an amount, and the save below
        // brings its reason up without the field being left.
        calculator->typeMonthly(QStringLiteral("12,50"));
        h.dialog->save();
        settle();
        // Fatal, because without a reason on show the comparison that follows would prove nothing.
        ASSERT_TRUE(h.dialog->shownProblem(QStringLiteral("salary")).has_value());
        const std::vector<int> after = tops();
        EXPECT_EQ(after[0], after[1]);
        EXPECT_EQ(after[1], after[2]);
        // The three must also stand where they stood before; sliding down together would satisfy
        // the two checks above.
        EXPECT_EQ(after, before);
    }
}

TEST(AddEmployeeDialog, OpenedForAUserLinksItAndFillsItsPhoneUnlessOneWasTyped)
{
    AddHarness h(kAddRights);
    // Opened for an account, the dialog takes the opening page's words for its title.
    h.open(QStringLiteral("u1"), QStringLiteral("Make an employee"));
    // Opened for an account, the kind is settled as linked, so the control for choosing it is not
    // there.
    EXPECT_EQ(h.window.findChild<kit::DashSegmentedControl *>(QStringLiteral("employee-kind")),
              nullptr);
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("kind")), QStringLiteral("linked"));
    EXPECT_EQ(h.dialog->draft().text(QStringLiteral("phone")), QStringLiteral("01098765432"));
    EXPECT_EQ(h.dialog->saveButton()->label(), QStringLiteral("Make an employee"));

    // The other half of the rule: the phone is set first and the account chosen after it, and the
    // typed number wins.
    AddHarness typed(kAddRights);
    typed.open();
    typed.dialog->setKind(QStringLiteral("linked"));
    typed.dialog->draft().setValue(QStringLiteral("phone"), QStringLiteral("011 1111 2222"));
    typed.dialog->draft().setValue(QStringLiteral("user"), QStringLiteral("u1"));
    EXPECT_EQ(typed.dialog->draft().text(QStringLiteral("phone")), QStringLiteral("011 1111 2222"));
}

// A warehouse keeps stock and has no staff: its chip is not offered, so beside it the one selling
// branch is the only branch, ticked as such, and the create sends it alone.
TEST(AddEmployeeDialog, TheBranchChipsLeaveOutTheWarehouse)
{
    AddHarness h(kAddRights, kBranchesAndWarehouse);
    h.open();
    EXPECT_EQ(h.dialog->branches()->chip(QStringLiteral("w1")), nullptr);
    ASSERT_NE(h.dialog->branches()->chip(QStringLiteral("b1")), nullptr);
    // The test has ticked nothing; the tick is the dialog's own.
    EXPECT_EQ(h.dialog->branches()->ticked(), QStringList{QStringLiteral("b1")});
    h.dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Omar"));
    h.dialog->draft().setValue(QStringLiteral("phone"), QStringLiteral("010 1234 5678"));
    h.dialog->save();
    settle();
    ASSERT_EQ(h.creates().size(), 1u);
    EXPECT_NE(bodyOf(h.creates()[0]).find(R"("branch_ids":["b1"])"), std::string::npos)
        << bodyOf(h.creates()[0]);
}

TEST(AddEmployeeDialog, TheOnlyBranchStaysTickedAndPayIsForThoseWhoMayEditIt)
{
    AddHarness h({QStringLiteral("hr.staff.create")}, kOneBranch);
    h.open();
    // Read from the draft and not from the chips, since the draft is what a save sends.
    EXPECT_EQ(state::textsOf(h.dialog->draft().value(QStringLiteral("branches"))),
              QStringList{QStringLiteral("b1")});
    // Unticking the only branch has no effect, so the branch list cannot become empty this way.
    h.dialog->branches()->tick(QStringLiteral("b1"), false);
    settle();
    EXPECT_EQ(state::textsOf(h.dialog->draft().value(QStringLiteral("branches"))),
              QStringList{QStringLiteral("b1")});
    EXPECT_FALSE(h.dialog->calculator()->isVisible());
    EXPECT_TRUE(
        h.window.findChild<QWidget *>(QStringLiteral("employee-salary-no-access"))->isVisible());
    // A salary set before the right was known never goes.
    h.dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Omar"));
    h.dialog->draft().setValue(QStringLiteral("phone"), QStringLiteral("010 1234 5678"));
    h.dialog->draft().setValue(QStringLiteral("salary"), QStringLiteral("4000"));
    h.dialog->save();
    settle();
    ASSERT_EQ(h.creates().size(), 1u);
    EXPECT_EQ(bodyOf(h.creates()[0]).find("base_salary_piastres"), std::string::npos);
}

// Leaving asks first only once the person changed something: the only branch ticked by the
// dialog itself is nothing of theirs to lose.
TEST(AddEmployeeDialog, LeavingAsksOnlyAfterThePersonTyped)
{
    // Presses the dialog's cancel; answers whether one was there.
    const auto cancel = [](AddHarness &h) {
        // The button is found by its translated label, read from the same container as the
        // dialog's texts.
        const QString label = h.container->read(state::tProvider)(QStringLiteral("common.cancel"));
        for (auto *button : h.dialog->findChildren<kit::DashButton *>()) {
            if (button->label() == label) {
                button->activate();
                settle();
                return true;
            }
        }
        return false;
    };
    AddHarness h({QStringLiteral("hr.staff.create")}, kOneBranch);
    h.open();
    ASSERT_TRUE(cancel(h));
    EXPECT_EQ(h.shown(), nullptr);

    AddHarness typed({QStringLiteral("hr.staff.create")}, kOneBranch);
    typed.open();
    typed.dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Omar"));
    ASSERT_TRUE(cancel(typed));
    // The dialog stays open beneath the question, so the typed name is still there if the person
    // decides to stay.
    EXPECT_NE(typed.shown(), nullptr);
    EXPECT_NE(typed.window.findChild<kit::DashConfirmDialog *>(), nullptr);
}

TEST(EmployeeControls, ThePhoneFieldShowsTheNumberAsStoredAndTheMonthCardListsYears)
{
    AddHarness h(kAddRights, kTwoBranches, QStringLiteral("ar"));
    h.open();
    PhoneField *phone = h.dialog->phoneField();
    // Takes off the input's change callback, so the steps below test the field by itself without
    // the dialog answering each change.
    phone->input()->setOnChanged({});
    // Arabic-Indic digits for 010 1234 5678; the field reads them and shows the number in Latin
    // digits with the country code in place of the 0.
    phone->setPhone(QString::fromUtf8("٠١٠ ١٢٣٤ ٥٦٧٨"));
    EXPECT_EQ(phone->shownMessage(), std::nullopt);
    EXPECT_EQ(phone->shownNumber(), QStringLiteral("+20 101 234 5678"));
    // A reason under the field takes the number's place.
    phone->setError(QStringLiteral("taken"));
    EXPECT_EQ(phone->shownMessage(), std::optional<QString>(QStringLiteral("taken")));
    EXPECT_TRUE(phone->shownNumber().isEmpty());

    // Years run newest first, from five past the second argument (2025 + 5 = 2030). A first
    // argument of 1950 ends the list there, while one of 2025 still reaches sixty years back, to
    // 1965.
    EXPECT_EQ(monthCardYears(1950, 2025).front(), 2030);
    EXPECT_EQ(monthCardYears(1950, 2025).back(), 1950);
    EXPECT_EQ(monthCardYears(2025, 2025).back(), 1965);
}

} // namespace
} // namespace velto::team
