/*
 * Builds the real payroll page in a window over canned JSON answers and checks what it shows and
 * sends, finding widgets by object name. A test makes a TabsHarness with a set of rights and a
 * current-period answer, then acts through the navigator, the payroll view provider or a widget,
 * and calls settle() before it looks at the result. To play a change on the server it first
 * replaces the canned answer, then marks "/staff" stale so the page reads again. The payslip sheet
 * hangs on the address: the "slip" query entry names the employee whose payslip is open.
 */
#include "team/data/payroll_forms.h"
#include "team/data/team_format.h"
#include "team/payroll_page.h"
#include "team/payroll_sheet.h"
#include "team/payroll_tabs.h"

#include "pages/form_dialog.h"
#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "state/authz/state.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/stale_log.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace velto::team {
namespace {

using pages::testing::settle;

// These rights let the user mark payslips paid and waive or override deductions. They leave out
// hr.adjustments.create, so a test that needs the add-bonus button appends it to a copy.
const QList<QString> kTabsRunner{QStringLiteral("hr.payroll.read"),
                                 QStringLiteral("hr.payroll.run"),
                                 QStringLiteral("hr.deductions.create")};
// Read-only rights, used to show that a generated period offers no mark-paid button without
// hr.payroll.run.
const QList<QString> kTabsReader{QStringLiteral("hr.payroll.read")};

// Gives one bonus line as a bare JSON object. The same text answers the decision request as it is
// and, wrapped in brackets, the adjustments list. The id and status go in unescaped, so they must
// not hold quotes or backslashes.
std::string tabsLine(const char *id, const char *status)
{
    return std::string(R"({"id":")") + id + R"(","kind":"bonus","status":")" + status
           + R"(","employee_id":"e1","employee_name":"Mona","amount_piastres":150000,)"
           + R"("effective_date":"2026-05-01","reason":"Covered the AC week","recurring":false,)"
           + R"("source":"manual","created_at":"2026-05-01T00:00:00Z","value_piastres":150000})";
}

// Wraps a current-period answer around the given payslips. Both string arguments are the inside of
// a JSON array, without brackets, so an empty string gives an empty list. The period "oct" takes
// the given status, and "sep" stands in the history as paid. The totals are fixed and do not
// follow the payslips passed in: they say 600000 net even beside kPreview's 597500.
std::string tabsCurrent(const char *status, const std::string &slips, const std::string &preview)
{
    return std::string(R"({"period":{"id":"oct","org_id":"o1","name":"October","status":")")
           + status + R"(","start_date":"2026-05-01","end_date":"2026-05-31","employee_count":1,
        "total_net_piastres":600000,"created_at":"2026-05-01T00:00:00Z",
        "updated_at":"2026-05-01T00:00:00Z"},
        "history":[{"id":"sep","org_id":"o1","name":"September 2026","status":"paid",
        "start_date":"2026-04-01","end_date":"2026-04-30","employee_count":1,
        "total_net_piastres":600000,"created_at":"2026-04-01T00:00:00Z",
        "updated_at":"2026-04-01T00:00:00Z"}],"unsettled":[],"paid_count":0,
        "missing_salary_count":0,
        "totals":{"advances_piastres":0,"deductions_piastres":0,"net_piastres":600000,"people":1,
        "base_piastres":600000,"bonuses_piastres":0,"carry_out_piastres":0,"overtime_piastres":0},
        "payslips":[)"
           + slips + R"(],"preview":[)" + preview + "]}";
}

// The payslip of an open period, with no id or period of its own. Its figures add up: 600000 base
// less the 2500 deduction is 597500 net. The deduction's id "d1" becomes part of widget names, as
// in "payslip-line-d|d1".
const char *kPreview = R"({"employee_id":"e1","name":"Mona","base_piastres":600000,
    "base_salary_piastres":600000,"absent_days":0,"late_minutes":0,"leave_days":0,
    "worked_days":30,"overtime_piastres":0,"overtime_minutes":0,"bonuses_piastres":0,
    "deductions_piastres":2500,"advance_installment_piastres":0,"net_piastres":597500,
    "carry_out_piastres":0,"salary_missing":false,
    "breakdown":{"deductions":[{"id":"d1","piastres":2500,"reason":"Late 25 min"}]}})";

// The same employee's payslip as a generated period stores it, tied to "oct". Its breakdown is
// empty, so a test that needs a deduction line in a generated period brings its own JSON.
const char *kStored = R"({"id":"s1","org_id":"o1","payroll_period_id":"oct","employee_id":"e1",
    "employee_name":"Mona","base_salary_piastres":600000,"worked_days":30,"absent_days":0,
    "leave_days":0,"late_minutes":0,"overtime_minutes":0,"overtime_piastres":0,
    "bonuses_piastres":0,"deductions_piastres":0,"advance_installment_piastres":0,
    "net_piastres":600000,"carry_out_piastres":0,"breakdown":{},"generated_at":"2026-06-01T00:00:00Z"})";

// Holds the window and the fake navigator over the area fixture. As a member of the derived struct
// the window is destroyed before the base's members, so the page in it is gone before the
// container it was built on.
struct TabsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Starts on the payroll page with no "slip" entry, so no payslip is asked for until a test
    // goes to an address with one. Tests also read `current` back to see what the page did to the
    // address.
    std::shared_ptr<pages::testing::FakeNavigator> navigator
        = std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/payroll"));

    // `sidebar` pixels of the window stand beside the page, as the app's sidebar does.
    TabsHarness(QList<QString> caps, const std::string &current,
                const QString &language = QStringLiteral("en"), int sidebar = 0)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        // The rights and answers are put in place before start() and before the page is built, so
        // the page's first reads already find them. A test that wants another answer replaces it
        // afterwards and has the page read again.
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /staff/payroll/current"), current);
        answer(QStringLiteral("GET /staff/employees"), "[]");
        answer(QStringLiteral("GET /staff/adjustments"), "[" + tabsLine("a1", "pending") + "]");
        // The decision answers "approved" while the list above goes on saying "pending" until a
        // test replaces it. That gap is what the double-press test works in.
        answer(QStringLiteral("PATCH /staff/adjustments/bonus/a1/decision"),
               tabsLine("a1", "approved"));
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        auto *frame = new QWidget(&window);
        auto *row = new QHBoxLayout(frame);
        // With no margins or spacing the page gets exactly the window's width less `sidebar`: 1280
        // - 256 leaves it 1024.
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addSpacing(sidebar);
        row->addWidget(payrollPage(*container, navigator, frame), 1);
        window.setCentralWidget(frame);
        window.show();
        settle();
    }
    // Searches all descendants of the window and gives null when none has that name and type. It
    // returns a single match even if several share the name, so a check for leftovers has to count
    // with findChildren instead.
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    // Switches the tab through the view's state rather than by a click, then lets the page
    // rebuild. Widgets of the new tab can be looked up only after this returns.
    void tab(PayrollTab tab)
    {
        container->notifier(payrollViewProvider).setTab(tab);
        settle();
    }
};

} // namespace

// A decision is sent once per line for as long as the list has not caught up with it. The guard
// has to live in the tab and not just in the button, since the test also calls approve() directly.
TEST(PayrollPayLines, TwoPressesOfApproveSendOneDecision)
{
    TabsHarness h(kTabsRunner, tabsCurrent("draft", "", kPreview));
    h.tab(PayrollTab::Lines);
    auto *tab = dynamic_cast<PayLinesTab *>(h.find<QWidget>(QStringLiteral("payroll-lines-tab")));
    ASSERT_NE(tab, nullptr);
    auto *approve = h.find<kit::DashButton>(QStringLiteral("payline-bonus-a1-approve"));
    ASSERT_NE(approve, nullptr);
    // Only the fields set here are filled in. The kind and id show up in the request's path,
    // "bonus/a1", which is the one counted below.
    api::Adjustment line;
    line.id = QStringLiteral("a1");
    line.kind = QStringLiteral("bonus");
    line.status = QStringLiteral("pending");
    // No settle() stands between the press and the call, so the second approval comes before the
    // test has let the first one's work run.
    approve->activate();
    tab->approve(line);
    settle();
    // The read still says pending until it reloads: a press meanwhile sends nothing either.
    tab->approve(line);
    settle();
    EXPECT_EQ(
        h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/adjustments/bonus/a1/decision"))
            .size(),
        1u);
    // The new answer has to be in place before the mark, or the reload would read "pending" once
    // more and the line would keep its button.
    h.answer(QStringLiteral("GET /staff/adjustments"), "[" + tabsLine("a1", "approved") + "]");
    state::markStale(*h.container, {QStringLiteral("/staff")});
    settle();
    // Once the list itself says approved the line no longer counts as being decided, and its
    // approve button is gone.
    EXPECT_FALSE(tab->deciding(QStringLiteral("a1")));
    EXPECT_EQ(h.find<kit::DashButton>(QStringLiteral("payline-bonus-a1-approve")), nullptr);
}

// The counterpart of the test above: a failed request must release the line, or the user could
// never approve it without a reload. Nothing is marked stale here, so the release comes from the
// failure alone.
TEST(PayrollPayLines, AFailedDecisionCanBeTriedAgain)
{
    TabsHarness h(kTabsRunner, tabsCurrent("draft", "", kPreview));
    // Set under the same key as the harness's approving answer, and before the tab opens, so both
    // attempts meet the error.
    h.routes[QStringLiteral("PATCH /staff/adjustments/bonus/a1/decision")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, QStringLiteral("SERVER"), QStringLiteral("down"));
    };
    h.tab(PayrollTab::Lines);
    auto *tab = dynamic_cast<PayLinesTab *>(h.find<QWidget>(QStringLiteral("payroll-lines-tab")));
    ASSERT_NE(tab, nullptr);
    api::Adjustment line;
    line.id = QStringLiteral("a1");
    line.kind = QStringLiteral("bonus");
    line.status = QStringLiteral("pending");
    tab->approve(line);
    settle();
    EXPECT_FALSE(tab->deciding(QStringLiteral("a1")));
    tab->approve(line);
    settle();
    EXPECT_EQ(
        h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/adjustments/bonus/a1/decision"))
            .size(),
        2u);
}

// Marking paid needs both a generated period and the right to run payroll; the three cases hold
// one pair that has both and two that lack one of them.
TEST(PayrollPayslips, ThePaidColumnByPhaseAndRight)
{
    struct Case
    {
        const char *status;
        QList<QString> caps;
        bool markPaid;
    };
    for (const Case &c : {Case{"draft", kTabsRunner, false}, Case{"generated", kTabsRunner, true},
                          Case{"generated", kTabsReader, false}}) {
        // An open period carries its payslips as previews and a generated one as stored slips, so
        // the row has to be put in the list that fits the status. Either way it is the one
        // employee "e1".
        const bool open = std::string(c.status) == "draft";
        TabsHarness h(c.caps, tabsCurrent(c.status, open ? "" : kStored, open ? kPreview : ""));
        auto *table = h.find<kit::DashDataTable>(QStringLiteral("payroll-payslips-table"));
        ASSERT_NE(table, nullptr) << c.status;
        EXPECT_EQ(h.find<kit::DashButton>(QStringLiteral("payroll-mark-paid-e1")) != nullptr,
                  c.markPaid)
            << c.status;
        // The paid cell is reckoned as wide as the cell it builds; the figures are painted and
        // ask for the room they paint in.
        kit::DashTableGrid *grid = table->grid();
        // Taking front() of an empty list is undefined, so the test stops here if no row is shown.
        // The entry taken is what the column's callbacks are given, while cellWidget() is asked by
        // place in the grid, hence 0.
        ASSERT_FALSE(table->shown().empty());
        const int row = table->shown().front();
        for (const kit::DashColumn *column : grid->shownColumns()) {
            if (column->key == u"paid") {
                QWidget *cell = grid->cellWidget(0, column->key);
                ASSERT_NE(cell, nullptr) << c.status;
                // The size hint is in whole pixels, so a reckoned width with a fraction may stand
                // up to a pixel away from it.
                EXPECT_NEAR(column->cellWidth(row, cell->parentWidget()), cell->sizeHint().width(),
                            1)
                    << c.status;
            } else if (column->key == u"base" || column->key == u"net") {
                EXPECT_EQ(grid->cellWidget(0, column->key), nullptr) << c.status;
                // Both callbacks are checked to be set before paintedWidth is called on the next
                // line.
                ASSERT_TRUE(column->paint && column->paintedWidth);
                EXPECT_GT(column->paintedWidth(row), 0);
            }
        }
    }
}

// The entry's widget is named after the period's id, "sep", while the user sees the period's name,
// so the test looks for that name among the entry's labels.
TEST(PayrollHistory, ASettledPeriodIsListedByName)
{
    TabsHarness h(kTabsRunner, tabsCurrent("draft", "", kPreview));
    h.tab(PayrollTab::History);
    EXPECT_NE(h.find<QWidget>(QStringLiteral("history-sep")), nullptr);
    bool named = false;
    for (QLabel *label : h.find<QWidget>(QStringLiteral("history-sep"))->findChildren<QLabel *>())
        named = named || label->text() == u"September 2026";
    EXPECT_TRUE(named);
}

// Runs the sheet's whole life from the address: the "slip" entry opens it, and a later read
// without that employee closes it and takes the entry away.
TEST(PayslipSheet, TheAddressOpensItAndItClosesOnceWhenItsRowLeaves)
{
    TabsHarness h(kTabsRunner, tabsCurrent("draft", "", kPreview));
    h.navigator->go(QStringLiteral("/staff/payroll?slip=e1"));
    settle();
    auto *sheet = dynamic_cast<PayslipSheet *>(h.find<QWidget>(QStringLiteral("payslip-sheet")));
    ASSERT_NE(sheet, nullptr);
    // A rule's deduction of an open period can be waived or overridden.
    EXPECT_NE(h.find<QWidget>(QStringLiteral("payslip-line-d|d1-waive")), nullptr);
    EXPECT_NE(h.find<QWidget>(QStringLiteral("payslip-line-d|d1-override")), nullptr);
    // A successful read of the same open period, now with neither stored slips nor previews. That
    // is a plain answer that the payslip is gone, unlike the failed reads in the next test.
    h.answer(QStringLiteral("GET /staff/payroll/current"), tabsCurrent("draft", "", ""));
    state::markStale(*h.container, {QStringLiteral("/staff")});
    settle();
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("payslip-sheet")), nullptr);
    const auto query = h.navigator->current.query();
    // The entry must leave with the sheet, or the address would go on naming a payslip that is no
    // longer there.
    EXPECT_TRUE(std::none_of(query.begin(), query.end(),
                             [](const auto &entry) { return entry.first == u"slip"; }));
}

// A read that cannot tell whether the payslip is still there leaves the sheet, and the reason a
// manager typed into an override over it, as they were: the rights read emptied by a refresh that
// failed (the payroll then reads as none) and another month's first read failing.
TEST(PayslipSheet, OnlyASettledReadOfItsPeriodWithoutItsRowClosesIt)
{
    // Each case pairs a name for the trace with the step that makes the payslip's presence
    // unknowable. The step runs once the sheet and the override dialog are open and the reason is
    // typed.
    const std::vector<std::pair<const char *, std::function<void(TabsHarness &)>>> cases = {
        {"the rights read fails",
         [](TabsHarness &h) {
             // Puts in a state with no rights value and an error, as a failed refresh would leave
             // it.
             h.container->notifier(state::authzProvider)
                 .setState(state::Authz::from(
                     std::nullopt, std::make_exception_ptr(std::runtime_error("offline"))));
         }},
        {"another month's first read fails",
         [](TabsHarness &h) {
             // The failing route is set before the month is opened, because opening it is what
             // starts the read.
             h.routes[QStringLiteral("GET /staff/payroll/periods/sep/payslips")]
                 = [](const api::ApiRequest &) -> api::ApiResponse {
                 throw api::ApiException(422, std::nullopt, QStringLiteral("refused"));
             };
             h.container->notifier(payrollViewProvider).openMonth(QStringLiteral("sep"));
         }},
    };
    for (const auto &[name, happen] : cases) {
        SCOPED_TRACE(name);
        TabsHarness h(kTabsRunner, tabsCurrent("draft", "", kPreview));
        h.navigator->go(QStringLiteral("/staff/payroll?slip=e1"));
        settle();
        // A QPointer turns null when its widget is destroyed, so a sheet that was closed reads as
        // false below instead of as a dangling pointer.
        QPointer<QWidget> sheet = h.find<QWidget>(QStringLiteral("payslip-sheet"));
        ASSERT_TRUE(sheet);
        auto *opener = h.find<kit::DashPressable>(QStringLiteral("payslip-line-d|d1-override"));
        ASSERT_NE(opener, nullptr);
        opener->activate();
        settle();
        QPointer<pages::FormDialog> dialog = dynamic_cast<pages::FormDialog *>(
            h.find<QWidget>(QStringLiteral("payroll-override")));
        ASSERT_TRUE(dialog);
        QLineEdit *reason = dialog->form()->textField(payrollKeys::reason)->input()->lineEdit();
        reason->setFocus();
        QTest::keyClicks(reason, QStringLiteral("Covered the AC week"));
        happen(h);
        settle();
        EXPECT_TRUE(sheet);
        // This stops the test if the dialog is gone, since `reason` is a plain pointer to a field
        // inside it and could not be read then.
        ASSERT_TRUE(dialog);
        EXPECT_EQ(reason->text(), QStringLiteral("Covered the AC week"));
        EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("slip")),
                  std::optional<QString>(QStringLiteral("e1")));
    }
}

// The sheet follows the month the page shows: that month's payslip, read-only as an older month's
// is, or closed once that month's settled payslips lack its employee.
TEST(PayslipSheet, FollowsTheShownMonth)
{
    // The full answer of the month's payslips, so unlike kPreview it brings its own brackets. Its
    // net is 597500, the same as the open period's, so it is the deduction's id, "d9" against
    // "d1", that tells which month the sheet shows.
    const std::string september = R"([{"id":"s9","org_id":"o1","payroll_period_id":"sep",
        "employee_id":"e1","employee_name":"Mona","base_salary_piastres":600000,"worked_days":30,
        "absent_days":0,"leave_days":0,"late_minutes":25,"overtime_minutes":0,
        "overtime_piastres":0,"bonuses_piastres":0,"deductions_piastres":2500,
        "advance_installment_piastres":0,"net_piastres":597500,"carry_out_piastres":0,
        "generated_at":"2026-10-01T00:00:00Z",
        "breakdown":{"deductions":[{"id":"d9","piastres":2500,"reason":"Late 25 min"}]}}])";
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present);
        TabsHarness h(kTabsRunner, tabsCurrent("draft", "", kPreview));
        h.navigator->go(QStringLiteral("/staff/payroll?slip=e1"));
        settle();
        ASSERT_NE(h.find<QWidget>(QStringLiteral("payslip-sheet")), nullptr);
        // An empty list is a settled answer that nobody has a payslip that month, so the sheet
        // closes. A failed read of the same path would leave it open.
        h.answer(QStringLiteral("GET /staff/payroll/periods/sep/payslips"),
                 present ? september : std::string("[]"));
        h.container->notifier(payrollViewProvider).openMonth(QStringLiteral("sep"));
        settle();
        QWidget *sheet = h.find<QWidget>(QStringLiteral("payslip-sheet"));
        if (!present) {
            EXPECT_EQ(sheet, nullptr);
            EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("slip")), std::nullopt);
            continue;
        }
        ASSERT_NE(sheet, nullptr);
        // The new month's line has taken the old one's place, and though the user may override
        // deductions, the line offers no override because that period is paid.
        EXPECT_NE(h.find<QWidget>(QStringLiteral("payslip-line-d|d9")), nullptr);
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("payslip-line-d|d1")), nullptr);
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("payslip-line-d|d9-override")), nullptr);
    }
}

// After a bonus was saved the sheet drew itself anew, and the buttons of the row it replaced stayed
// behind the net pay card, their outlines showing: only the new ones are left.
TEST(PayslipSheet, ANewLookLeavesNoOldButtonBehind)
{
    // The right to create adjustments is added so that the sheet has an add-bonus button to count.
    QList<QString> rights = kTabsRunner;
    rights.append(QStringLiteral("hr.adjustments.create"));
    TabsHarness h(rights, tabsCurrent("draft", "", kPreview));
    h.navigator->go(QStringLiteral("/staff/payroll?slip=e1"));
    settle();
    QWidget *sheet = h.find<QWidget>(QStringLiteral("payslip-sheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->findChildren<QWidget *>(QStringLiteral("payslip-add-bonus")).size(), 1);
    // The bonus saved: the period reads again with a new net.
    std::string saved = kPreview;
    const std::string net = "\"net_piastres\":597500";
    // A bonus of 150000 on 597500 gives 747500. Only the net is changed, which is enough to make
    // the answer differ. The text searched for must match kPreview to the letter: if it is not
    // found, replace() throws std::out_of_range.
    saved.replace(saved.find(net), net.size(), "\"net_piastres\":747500");
    h.answer(QStringLiteral("GET /staff/payroll/current"), tabsCurrent("draft", "", saved));
    state::markStale(*h.container, {QStringLiteral("/staff")});
    settle();
    // It must be the very same widget, drawn anew in place. A sheet closed and opened again would
    // have no old buttons to leave behind, and the counts below would prove nothing.
    ASSERT_EQ(h.find<QWidget>(QStringLiteral("payslip-sheet")), sheet);
    // findChildren also counts hidden widgets, so exactly one means the old button is gone and the
    // new one is there.
    for (const char *name : {"payslip-add-bonus", "payslip-add-deduction", "payslip-pdf"})
        EXPECT_EQ(sheet->findChildren<QWidget *>(QString::fromLatin1(name)).size(), 1) << name;
}

// What each line of an open payslip offers follows its kind and the user's rights: a rule
// deduction is waived or overridden by one who may deduct, a waived one restored, a manual line
// deleted by one who may create its kind; the salary line offers nothing.
TEST(PayslipSheet, EachLineOffersWhatItsKindAndTheRightsAllow)
{
    // One line for each situation: "d1" is a rule's deduction already overridden, "d2" is waived,
    // "d3" is manual by its source, and the bonus "b1" is manual by its kind. The net is 600000 +
    // 10000 - 5000 = 605000.
    const char *preview = R"({"employee_id":"e1","name":"Mona","base_piastres":600000,
        "base_salary_piastres":600000,"absent_days":0,"late_minutes":0,"leave_days":0,
        "worked_days":30,"overtime_piastres":0,"overtime_minutes":0,"bonuses_piastres":10000,
        "deductions_piastres":5000,"advance_installment_piastres":0,"net_piastres":605000,
        "carry_out_piastres":0,"salary_missing":false,
        "breakdown":{"bonuses":[{"kind":"manual","id":"b1","reason":"Eid","piastres":10000}],
        "deductions":[{"id":"d1","kind":"late","piastres":2500,"reason":"Late 25 min",
        "override_reason":"Traffic"},
        {"id":"d2","kind":"late","piastres":1000,"reason":"Late 10 min","waived":true},
        {"id":"d3","source":"manual","piastres":1500,"reason":"Broken cup"}]}})";
    const struct
    {
        const char *name;
        QList<QString> caps;
        std::vector<const char *> offered;
    } cases[] = {
        {"deducts and adds",
         {QStringLiteral("hr.payroll.read"), QStringLiteral("hr.deductions.create"),
          QStringLiteral("hr.adjustments.create")},
         {"d|d1-waive", "d|d1-override", "d|d2-unwaive", "d|d3-delete", "b|b1-delete"}},
        {"deducts only",
         {QStringLiteral("hr.payroll.read"), QStringLiteral("hr.deductions.create")},
         {"d|d1-waive", "d|d1-override", "d|d2-unwaive", "d|d3-delete"}},
        {"adds only",
         {QStringLiteral("hr.payroll.read"), QStringLiteral("hr.adjustments.create")},
         {"b|b1-delete"}},
        {"reads", {QStringLiteral("hr.payroll.read")}, {}},
    };
    // Besides the offers the cases expect, this lists some that must never appear, such as waiving
    // a line already waived, waiving a manual one or deleting the salary. Without them a button
    // too many would go unseen.
    const char *all[]
        = {"d|d1-waive",  "d|d1-override", "d|d2-waive",  "d|d2-override", "d|d2-unwaive",
           "d|d3-delete", "d|d3-waive",    "b|b1-delete", "salary-delete", "salary-waive"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TabsHarness h(c.caps, tabsCurrent("draft", "", preview));
        h.navigator->go(QStringLiteral("/staff/payroll?slip=e1"));
        settle();
        ASSERT_NE(h.find<QWidget>(QStringLiteral("payslip-sheet")), nullptr);
        for (const char *action : all) {
            const bool shown
                = h.find<QWidget>(QStringLiteral("payslip-line-") + QString::fromLatin1(action))
                  != nullptr;
            // The names are C strings from different arrays, so one side is made a string_view to
            // compare the text and not the addresses.
            const bool wanted
                = std::find_if(c.offered.begin(), c.offered.end(),
                               [action](const char *o) { return std::string_view(o) == action; })
                  != c.offered.end();
            EXPECT_EQ(shown, wanted) << action;
        }
        // The notes say why each line is there.
        const auto note = [&h](const char *key) -> QString {
            // A line that is not found and a line without a note both read as an empty string, so
            // the lookup never follows a null pointer.
            QWidget *line = h.find<QWidget>(QStringLiteral("payslip-line-") + QLatin1String(key));
            const QLabel *label
                = line ? line->findChild<QLabel *>(QStringLiteral("payslip-line-note")) : nullptr;
            return label ? label->text() : QString();
        };
        // The expected notes come from the same translator the page's container gives, so the test
        // holds to the keys and not to the wording.
        const state::Translator t = h.container->read(state::tProvider);
        EXPECT_EQ(note("d|d1"), t(QStringLiteral("sulvane.lineOverriddenWhy"),
                                  textArgs({{"reason", QStringLiteral("Traffic")}})));
        EXPECT_EQ(note("d|d3"), t(QStringLiteral("sulvane.manualLine")));
        EXPECT_EQ(note("salary"), QString());
        auto *waived = h.find<QWidget>(QStringLiteral("payslip-line-d|d2"));
        ASSERT_NE(waived, nullptr);
        // A waived deduction stays in the list with its amount struck through, whatever the user's
        // rights: this runs for the read-only case too.
        EXPECT_TRUE(
            waived->findChild<QLabel *>(QStringLiteral("payslip-line-amount"))->font().strikeOut());
    }
}

TEST(PayslipSheet, AnApprovedPeriodShowsItsLinesReadOnly)
{
    // Stored with a deduction, as kStored has none. In a draft period the same rights do offer
    // waive and override on "d1", so here it is the period's status that takes them away.
    const std::string stored = R"({"id":"s1","org_id":"o1","payroll_period_id":"oct",
        "employee_id":"e1","employee_name":"Mona","base_salary_piastres":600000,"worked_days":30,
        "absent_days":0,"leave_days":0,"late_minutes":25,"overtime_minutes":0,
        "overtime_piastres":0,"bonuses_piastres":0,"deductions_piastres":2500,
        "advance_installment_piastres":0,"net_piastres":597500,"carry_out_piastres":0,
        "generated_at":"2026-06-01T00:00:00Z",
        "breakdown":{"deductions":[{"id":"d1","piastres":2500,"reason":"Late 25 min"}]}})";
    TabsHarness h(kTabsRunner, tabsCurrent("generated", stored, ""));
    h.navigator->go(QStringLiteral("/staff/payroll?slip=e1"));
    settle();
    ASSERT_NE(h.find<QWidget>(QStringLiteral("payslip-sheet")), nullptr);
    EXPECT_NE(h.find<QWidget>(QStringLiteral("payslip-line-d|d1")), nullptr);
    EXPECT_NE(h.find<QWidget>(QStringLiteral("payslip-pdf")), nullptr);
    for (const char *name : {"payslip-line-d|d1-waive", "payslip-line-d|d1-override",
                             "payslip-add-bonus", "payslip-add-deduction"})
        EXPECT_EQ(h.find<QWidget>(QString::fromLatin1(name)), nullptr) << name;
    // The net stands under the lines' amounts, its card inset as they are.
    QWidget *sheet = h.find<QWidget>(QStringLiteral("payslip-sheet"));
    // Gives a widget's right edge in the sheet's coordinates. The two widgets compared may have
    // different parents, so their own positions could not be set side by side.
    const auto right
        = [sheet](QWidget *widget) { return widget->mapTo(sheet, widget->rect().topRight()).x(); };
    QWidget *line = h.find<QWidget>(QStringLiteral("payslip-line-d|d1"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(right(line->findChild<QWidget *>(QStringLiteral("payslip-line-amount"))),
              right(h.find<QWidget>(QStringLiteral("payslip-net"))));
}

} // namespace velto::team

namespace velto::team {

// Beside the sidebar at 1280 the advance column gave way and the columns menu could not bring it
// back, so a row's figures no longer added up to its net: every figure stands, at any width.
TEST(PayrollPayslips, EveryFigureOfARowStandsBesideTheSidebar)
{
    // Very long figures, so the columns press on one another. They still add up: 1234567800 +
    // 12345600 + 23456700 - 3456700 - 4567800 = 1262345600. With a column left out, a reader could
    // not get to the net.
    const std::string wide = R"({"employee_id":"e1","name":"Mona Abdelrahman El-Sayed",
        "base_piastres":1234567800,"base_salary_piastres":1234567800,"absent_days":0,
        "late_minutes":0,"leave_days":0,"worked_days":30,"overtime_piastres":12345600,
        "overtime_minutes":600,"bonuses_piastres":23456700,"deductions_piastres":3456700,
        "advance_installment_piastres":4567800,"net_piastres":1262345600,
        "carry_out_piastres":0,"salary_missing":false,"breakdown":{}})";
    // No sidebar space is asked for, so the page has the window's full width. The window starts at
    // 1280 and is then narrowed, which makes the table share out its columns again.
    for (const int width : {1040, 760}) {
        SCOPED_TRACE(width);
        TabsHarness h(kTabsRunner, tabsCurrent("draft", "", wide));
        h.window.resize(width, 900);
        settle();
        auto *table = h.find<kit::DashDataTable>(QStringLiteral("payroll-payslips-table"));
        ASSERT_NE(table, nullptr);
        QStringList keys;
        for (const kit::DashColumn *column : table->grid()->shownColumns())
            keys << column->key;
        // Compares the order as well as the presence of the columns. Whether they fit without
        // scrolling is left to the test further down.
        EXPECT_EQ(keys, (QStringList{QStringLiteral("name"), QStringLiteral("base"),
                                     QStringLiteral("ot"), QStringLiteral("bonuses"),
                                     QStringLiteral("deductions"), QStringLiteral("advance"),
                                     QStringLiteral("net"), QStringLiteral("paid")}));
    }
}

} // namespace velto::team

namespace velto::team {

// Beside the sidebar at 1280 the payslips scrolled sideways to reach the paid column. Every column
// fits there, in either language and whatever the paid cell holds, and no figure is cut: only a
// name too long for its column is, with the whole name as the cell's hint.
TEST(PayrollPayslips, TheColumnsFitBesideTheSidebarWithEveryFigureWhole)
{
    // The figures add up to the net: 4500000 + 1234500 + 250000 - 345600 - 500000 = 5138900. The
    // stored slip below repeats them, so between the cases only the language and the paid cell
    // differ.
    const std::string slip = R"({"employee_id":"e1","name":"Mona Abdelrahman El-Sayed Mostafa",
        "base_piastres":4500000,"base_salary_piastres":4500000,"absent_days":0,
        "late_minutes":0,"leave_days":0,"worked_days":30,"overtime_piastres":1234500,
        "overtime_minutes":600,"bonuses_piastres":250000,"deductions_piastres":345600,
        "advance_installment_piastres":500000,"net_piastres":5138900,
        "carry_out_piastres":0,"salary_missing":false,"breakdown":{}})";
    const std::string stored = R"({"id":"s1","org_id":"o1","payroll_period_id":"oct",
        "employee_id":"e1","employee_name":"Mona Abdelrahman El-Sayed Mostafa",
        "base_salary_piastres":4500000,"worked_days":30,"absent_days":0,"leave_days":0,
        "late_minutes":0,"overtime_minutes":600,"overtime_piastres":1234500,
        "bonuses_piastres":250000,"deductions_piastres":345600,
        "advance_installment_piastres":500000,"net_piastres":5138900,"carry_out_piastres":0,
        "breakdown":{},"generated_at":"2026-06-01T00:00:00Z"})";
    struct Case
    {
        const char *language;
        const char *status;
        // The paid cell: an estimate, a mark-paid button.
        const char *paid;
    };
    const Case cases[] = {{"en", "draft", "estimate"},
                          {"ar", "draft", "estimate"},
                          {"en", "generated", "mark paid"},
                          {"ar", "generated", "mark paid"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.paid);
        const bool open = std::string(c.status) == "draft";
        // The 256 pixels kept for the sidebar leave the page 1024 of the window's 1280.
        TabsHarness h(kTabsRunner, tabsCurrent(c.status, open ? "" : stored, open ? slip : ""),
                      QString::fromLatin1(c.language), 256);
        auto *table = h.find<kit::DashDataTable>(QStringLiteral("payroll-payslips-table"));
        ASSERT_NE(table, nullptr);
        kit::DashTableGrid *grid = table->grid();
        ASSERT_FALSE(table->shown().empty());
        const int row = table->shown().front();
        const kit::DashTableWidths &widths = grid->widths();
        EXPECT_FALSE(widths.scrolls);
        const QList<QString> keys{QStringLiteral("name"),       QStringLiteral("base"),
                                  QStringLiteral("ot"),         QStringLiteral("bonuses"),
                                  QStringLiteral("deductions"), QStringLiteral("advance"),
                                  QStringLiteral("net"),        QStringLiteral("paid")};
        // The loop uses one index for the shown columns, the expected keys and the widths, so a
        // differing count has to stop the test here.
        ASSERT_EQ(grid->shownColumns().size(), std::size_t(keys.size()));
        const QFontMetricsF mono(design::DashType::mono().font());
        for (std::size_t i = 0; i < grid->shownColumns().size(); ++i) {
            const kit::DashColumn *column = grid->shownColumns()[i];
            SCOPED_TRACE(column->key.toStdString());
            EXPECT_EQ(column->key, keys[qsizetype(i)]);
            // The room for content is the column's width less the padding on both sides; the
            // figures and the paid cell must fit in this and not in the full width.
            const double room = widths.widths[i] - 2 * design::VeltoSpace::lg;
            const QRectF cell(0, 0, room, 24);
            if (column->key == u"name") {
                ASSERT_TRUE(column->hint);
                // Cut here, so the hint gives it whole; a cell with room for it has no hint.
                EXPECT_EQ(column->hint(row, cell, cell.center(), false),
                          QStringLiteral("Mona Abdelrahman El-Sayed Mostafa"));
                // The same name in a cell 1000 pixels wide is not cut, so the hint must come back
                // empty.
                const QRectF whole(0, 0, 1000, 24);
                EXPECT_EQ(column->hint(row, whole, whole.center(), false), QString());
            } else if (column->key == u"paid") {
                QWidget *widget = grid->cellWidget(0, column->key);
                ASSERT_NE(widget, nullptr);
                EXPECT_LE(column->cellWidth(row, widget->parentWidget()), room);
            } else {
                // A column that paints itself tells its own width. For the others the text of the
                // value is measured in the mono font.
                const double content = column->paintedWidth
                                           ? column->paintedWidth(row)
                                           : mono.horizontalAdvance(column->value(row));
                EXPECT_LE(content, room) << column->value(row).toStdString();
            }
        }
    }
}

} // namespace velto::team
