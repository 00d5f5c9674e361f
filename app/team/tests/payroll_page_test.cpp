/*
 * Tests the payroll page as a whole: the steps card, approving, the history sheet, long lists,
 * failed reads and the column menu. Canned JSON feeds a harness that shows the page in a window,
 * and tests then act through buttons, the address or the view's notifier. The selected tab and
 * opened period live in a shared view provider, while the history sheet is also named in the
 * address, so several tests check that the two agree. After a change, settle() must run before the
 * widgets are looked at.
 */
#include "team/data/payroll_queries.h"
#include "team/payroll_page.h"
#include "team/payroll_steps.h"
#include "team/tests/payroll_money_harness.h"

#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/many_rows.h"

#include "api/exception.h"
#include "design/tokens/motion.h"
#include "kit/buttons.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "kit/saved_note.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/stale_log.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <string>

namespace velto::team {
namespace {

using pages::testing::settle;

// The runner may approve a period and the reader may only look, so the two lists differ in
// hr.payroll.run alone.
const QList<QString> kRunner{QStringLiteral("hr.payroll.read"), QStringLiteral("hr.payroll.run")};
const QList<QString> kReader{QStringLiteral("hr.payroll.read")};

// One person's row in the preview of an open period. missing changes the flag alone: the salary
// and the net stay at 600000, so a test of missing salaries depends on the flag and not on a zero
// figure.
std::string previewJson(const char *id, const char *name, bool missing)
{
    return std::string(R"({"employee_id":")") + id + R"(","name":")" + name
           + R"(","base_piastres":600000,"base_salary_piastres":600000,"absent_days":0,)"
           + R"("late_minutes":0,"leave_days":0,"worked_days":30,"overtime_piastres":0,)"
           + R"("overtime_minutes":0,)"
           + R"("bonuses_piastres":0,"deductions_piastres":0,"advance_installment_piastres":0,)"
           + R"("net_piastres":600000,"carry_out_piastres":0,"salary_missing":)"
           + (missing ? "true" : "false") + R"(,"breakdown":{}})";
}

// The current period: October, open, with its preview rows.
std::string currentJson(const std::string &preview, int missing, const std::string &history = "[]")
{
    // preview is a bare comma-joined list, while history is a whole JSON array with its brackets.
    // missing must be given to match the flagged rows, as it is not counted here. The totals are
    // fixed at two people and 1200000 piastres, even when the preview holds one row.
    return R"({"period":{"id":"oct","org_id":"o1","name":"October","status":"draft",
        "start_date":"2026-05-01","end_date":"2026-05-31","employee_count":2,
        "total_net_piastres":1200000,"created_at":"2026-05-01T00:00:00Z",
        "updated_at":"2026-05-01T00:00:00Z"},
        "history":)"
           + history + R"(,"payslips":[],"unsettled":[],"paid_count":0,
        "missing_salary_count":)"
           + std::to_string(missing) + R"(,
        "totals":{"advances_piastres":0,"deductions_piastres":0,"net_piastres":1200000,"people":2,
        "base_piastres":1200000,"bonuses_piastres":0,"carry_out_piastres":0,"overtime_piastres":0},
        "preview":[)"
           + preview + "]}";
}

// A period for the history list. The dates are the same whatever the name, so tests tell periods
// apart by id and status. The id is pasted in as it stands, which lets a placeholder such as p{i}
// through for manyRows().
std::string periodJson(const char *id, const char *name, const char *status)
{
    return std::string(R"({"id":")") + id + R"(","org_id":"o1","name":")" + name + R"(","status":")"
           + status + R"(","start_date":"2026-04-01","end_date":"2026-04-30",)"
           + R"("employee_count":1,"total_net_piastres":500000,)"
           + R"("created_at":"2026-04-01T00:00:00Z","updated_at":"2026-04-01T00:00:00Z"})";
}

// Shows the page for an open period, with the rights and the language chosen by the test.
// Everything the page reads at first is answered before start().
struct PayrollHarness : pages::testing::AreaFixture
{
    // Destroyed before the fixture's container, as derived members go before the base.
    QMainWindow window;
    // Kept by the harness as well as by the page, so that a test can both change the address and
    // read what the page wrote to it.
    std::shared_ptr<pages::testing::FakeNavigator> navigator
        = std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/payroll"));

    PayrollHarness(QList<QString> caps, const std::string &current,
                   const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /staff/payroll/current"), current);
        answer(QStringLiteral("GET /staff/employees"), "[]");
        answer(QStringLiteral("GET /staff/adjustments"), "[]");
        // Approving needs an answer too. An empty list is enough, since the tests count the
        // request and do not look at its result.
        answer(QStringLiteral("POST /staff/payroll/periods/oct/generate"), "[]");
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        window.setCentralWidget(payrollPage(*container, navigator, &window));
        window.show();
        settle();
    }
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
};

} // namespace

// Checks the two rules without a page. Steps are numbered from 0, and the current one moves from 0
// while open to 1 once approved; a paid period has none left.
TEST(PayrollSteps, StatesAndTheNextThingToDo)
{
    EXPECT_EQ(payrollStepState(0, PayPhase::Open), StepState::Current);
    EXPECT_EQ(payrollStepState(2, PayPhase::Open), StepState::ToCome);
    EXPECT_EQ(payrollStepState(0, PayPhase::Approved), StepState::Done);
    EXPECT_EQ(payrollStepState(1, PayPhase::Approved), StepState::Current);
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(payrollStepState(step, PayPhase::Paid), StepState::Done);
    // The numbers after the phase are the missing salaries, the payslips paid and the payslips in
    // all. While open, 2 missing salaries block approval. Once approved, 0 of 5 paid asks for the
    // first payment and 3 of 5 for the rest.
    EXPECT_EQ(payrollNextKey(PayPhase::Open, 2, 0, 5), QStringLiteral("sulvaneOps.payNextBlocked"));
    EXPECT_EQ(payrollNextKey(PayPhase::Open, 0, 0, 5), QStringLiteral("sulvaneOps.payNextApprove"));
    EXPECT_EQ(payrollNextKey(PayPhase::Approved, 0, 0, 5),
              QStringLiteral("sulvaneOps.payNextPayFirst"));
    EXPECT_EQ(payrollNextKey(PayPhase::Approved, 0, 3, 5),
              QStringLiteral("sulvaneOps.payNextPayRest"));
    // Five of five paid gives a different text from a period in the Paid phase. The counts alone
    // do not turn Approved into Paid.
    EXPECT_EQ(payrollNextKey(PayPhase::Approved, 0, 5, 5),
              QStringLiteral("sulvaneOps.payNextDone"));
    EXPECT_EQ(payrollNextKey(PayPhase::Paid, 0, 5, 5), QStringLiteral("sulvaneOps.payNextClosed"));
}

// Each step's marker is filled once done or current and only ringed while to come; the current
// step is told as selected, none once the period is paid; the next thing stands under a line.
TEST(PayrollSteps, MarkersAndTheStepToldAsCurrent)
{
    // The harness serves here for its strings and application set-up; the cards under test are
    // built apart from its window.
    PayrollHarness h(kRunner, currentJson(previewJson("e1", "Mona", false), 0));
    const state::Translator t = h.container->read(state::tProvider);
    const struct
    {
        PayPhase phase;
        int current; // -1: none
    } cases[] = {{PayPhase::Open, 0}, {PayPhase::Approved, 1}, {PayPhase::Paid, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.phase));
        // The card is built without a parent, so the unique_ptr is its one owner.
        std::unique_ptr<QWidget> card(payrollSteps(t, c.phase, 0, 1, 2));
        // The card is not shown, so it is given a size by hand for its children to be laid out and
        // painted.
        card->resize(900, card->sizeHint().height());
        for (int i = 0; i < 3; ++i) {
            auto *marker
                = card->findChild<QWidget *>(QStringLiteral("payroll-step-marker-%1").arg(i));
            ASSERT_NE(marker, nullptr);
            QImage image(marker->size(), QImage::Format_ARGB32);
            // A new QImage holds undefined pixels. Without the clearing, a ringed marker could
            // seem filled.
            image.fill(Qt::transparent);
            // DrawChildren without DrawWindowBackground keeps the window's background out of the
            // image, so an alpha above zero comes from what the marker paints.
            marker->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The middle of a ringed circle stays empty; a filled one is painted there.
            const bool filled = qAlpha(image.pixel(4, 12)) > 0;
            EXPECT_EQ(filled, payrollStepState(i, c.phase) != StepState::ToCome) << i;
            // The selected state is told by the whole step, the marker's parent, not by the
            // marker.
            QWidget *step = marker->parentWidget();
            QAccessibleInterface *told = QAccessible::queryAccessibleInterface(step);
            ASSERT_NE(told, nullptr);
            // For a paid period current is -1, which equals no index, so no step may be told as
            // selected.
            EXPECT_EQ(told->state().selected, i == c.current) << i;
        }
        EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("payroll-step-current")) != nullptr,
                  c.current >= 0);
        auto *line = card->findChild<QWidget *>(QStringLiteral("payroll-steps-line"));
        auto *next = card->findChild<QLabel *>(QStringLiteral("payroll-next"));
        ASSERT_TRUE(line && next);
        // y() is relative to a widget's own parent, so both are mapped to the card before they are
        // compared.
        EXPECT_LT(line->mapTo(card.get(), QPoint()).y(), next->mapTo(card.get(), QPoint()).y());
    }
}

// One missing salary out of two people is enough to hold back the whole period. The button, the
// notice and approve() must each respect that.
TEST(PayrollPage, NoApprovalWhileASalaryIsMissing)
{
    PayrollHarness h(
        kRunner,
        currentJson(previewJson("e1", "Mona", true) + "," + previewJson("e2", "Omar", false), 1));
    auto *approve = h.find<kit::DashButton>(QStringLiteral("payroll-approve"));
    ASSERT_NE(approve, nullptr);
    EXPECT_TRUE(approve->isVisible());
    // Shown but disabled, which differs from a reader's page, where the button is hidden.
    EXPECT_FALSE(approve->isEnabled());
    auto *notice = h.find<QLabel>(QStringLiteral("payroll-salary-missing-body"));
    ASSERT_NE(notice, nullptr);
    // The notice starts with the flagged person alone. Omar has a salary, so a list of everyone
    // would begin with both names and fail.
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Mona. ")));
    auto *body = dynamic_cast<PayrollBody *>(h.find<QWidget>(QStringLiteral("payroll-body")));
    ASSERT_NE(body, nullptr);
    // Called past the disabled button: approve() must hold to the rule by itself, opening no
    // question and sending nothing.
    body->approve();
    settle();
    EXPECT_EQ(h.window.findChild<kit::DashConfirmDialog *>(), nullptr);
    EXPECT_TRUE(
        h.sent(QStringLiteral("POST"), QStringLiteral("/staff/payroll/periods/oct/generate"))
            .empty());
}

// Follows an approval from the button through the question to the write. The question must show
// the period's totals, and confirming it sends one request and marks the staff reads stale once.
TEST(PayrollPage, ApprovingAsksThenGeneratesOnceAndMarksTheStaffReadsStale)
{
    PayrollHarness h(kRunner, currentJson(previewJson("e1", "Mona", false), 0));
    state::testing::StaleLog stale(*h.container);
    auto *approve = h.find<kit::DashButton>(QStringLiteral("payroll-approve"));
    ASSERT_NE(approve, nullptr);
    ASSERT_TRUE(approve->isEnabled());
    EXPECT_NE(h.find<QWidget>(QStringLiteral("payroll-payslips-table")), nullptr);
    approve->activate();
    settle();
    auto *dialog = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_NE(dialog, nullptr);
    // The count of people picks its plural form (the text had "1 people").
    const state::Translator t = h.container->read(state::tProvider);
    // count chooses the plural form and people is just the text put into it, so both have to be
    // given.
    state::TranslateOptions one;
    one.args["people"] = "1";
    one.args["net"] = "EGP 1.00";
    one.count = 1;
    EXPECT_EQ(t(QStringLiteral("sulvaneOps.approveTotals"), one),
              QStringLiteral("1 person, EGP 1.00 net."));
    // The dialog takes its figures from the period's totals: 2 people and 1200000 piastres, shown
    // as EGP 12,000.00. The preview holds one person with 600000, so summing its rows would give
    // another text.
    bool counted = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        counted = counted || label->text().contains(QStringLiteral("2 people, EGP 12,000.00 net."));
    EXPECT_TRUE(counted);
    static_cast<kit::DashButton *>(dialog->confirmButton())->activate();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/payroll/periods/oct/generate"))
                  .size(),
              1u);
    EXPECT_EQ(stale.marksOf(QStringLiteral("/staff")), 1);
}

// The cards count up once; after a write (a waiver) the page shows the new totals at once, not
// counting up again from nothing, whose slow end read as a wrong total for a moment.
TEST(PayrollPage, NewTotalsAfterAWriteShowAtOnce)
{
    // The motion setting is static and so shared with the tests that run later in the same
    // process. Its old value is kept here and put back in the last step.
    const bool reduced = design::DashMotion::reduced();
    // Motion has to be on, or there would be no counting up for the test to catch.
    design::DashMotion::setReduced(false);
    PayrollHarness h(kRunner, currentJson(previewJson("e1", "Mona", false), 0));
    // Searches again at each call, because a refresh may replace the cards. The label is matched
    // in English, the harness's default language.
    const auto total = [&h]() -> kit::DashAnimatedNumber * {
        for (auto *card : h.window.findChildren<kit::DashStatCard *>())
            if (card->isVisible() && card->figure()
                && card->spec().label == QStringLiteral("Total net pay"))
                return card->figure()->number();
        return nullptr;
    };
    ASSERT_NE(total(), nullptr);
    std::string later = currentJson(previewJson("e1", "Mona", false), 0);
    // The people field ties the match to the totals object. The text has to agree with
    // currentJson() character for character: if find() came back with npos, replace() would throw.
    const std::string before = R"("net_piastres":1200000,"people":2)";
    later.replace(later.find(before), before.size(), R"("net_piastres":1200305,"people":2)");
    h.answer(QStringLiteral("GET /staff/payroll/current"), later);
    // Stands for the refresh that follows a write. Invalidating the provider makes the page take
    // the new answer from the route.
    h.container->invalidate(payrollCurrentProvider);
    settle();
    kit::DashAnimatedNumber *shown = total();
    ASSERT_NE(shown, nullptr);
    // Read after a single settle(). A figure still counting up would be somewhere below 1200305.
    EXPECT_DOUBLE_EQ(shown->shownValue(), 1200305.0);
    design::DashMotion::setReduced(reduced);
}

// Lacking the right to run payroll takes away the approve button and nothing else checked here:
// the current step and the next thing to do remain.
TEST(PayrollPage, AReaderSeesThePeriodWithoutApproving)
{
    PayrollHarness h(kReader, currentJson(previewJson("e1", "Mona", false), 0));
    auto *approve = h.find<kit::DashButton>(QStringLiteral("payroll-approve"));
    ASSERT_NE(approve, nullptr);
    // The button is made for a reader too and then hidden, so a search by name still finds it.
    EXPECT_FALSE(approve->isVisible());
    EXPECT_NE(h.find<QWidget>(QStringLiteral("payroll-step-current")), nullptr);
    auto *next = h.find<QLabel>(QStringLiteral("payroll-next"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->text().isEmpty());
}

// The address, the view state and the open sheet have to agree in both directions. An address
// opens the sheet, closing the sheet clears the address, and a row's button opens the sheet by way
// of the address.
TEST(PayrollPage, ASettledPeriodsSheetIsNamedInTheAddress)
{
    // April is paid and March is only generated. This status decides which of them may open in the
    // sheet.
    PayrollHarness h(kReader,
                     currentJson(previewJson("e1", "Mona", false), 0,
                                 "[" + periodJson("apr", "April 2026", "paid") + ","
                                     + periodJson("mar", "March 2026", "generated") + "]"));
    h.answer(QStringLiteral("GET /staff/payroll/periods/apr/payslips"),
             R"([{"employee_id":"e1","employee_name":"Mona","net_piastres":500000,
                 "paid_method":"cash"}])");
    // Straight from an address: the sheet opens and the view records it.
    h.navigator->go(QStringLiteral("/staff/payroll?history=apr"));
    settle();
    auto *sheet = h.find<QWidget>(QStringLiteral("payroll-history-sheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(h.container->read(payrollViewProvider).history, QStringLiteral("apr"));
    auto *route = h.window.findChild<kit::DashOverlayRoute *>();
    ASSERT_NE(route, nullptr);
    // Closing has to clear the query as well as the view. A query left behind would go on asking
    // for the sheet the user has just closed.
    route->pop();
    settle();
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("payroll-history-sheet")), nullptr);
    EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("history")), std::nullopt);
    EXPECT_EQ(h.container->read(payrollViewProvider).history, std::nullopt);
    // A period still to settle is shown in the payslips tab, never in the sheet.
    h.navigator->go(QStringLiteral("/staff/payroll?history=mar"));
    settle();
    // March is in the history list and is named in the address, yet its status keeps the sheet
    // shut.
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("payroll-history-sheet")), nullptr);
    // The history tab's row names the sheet in the address.
    h.container->notifier(payrollViewProvider).setTab(PayrollTab::History);
    settle();
    auto *open = h.find<kit::DashButton>(QStringLiteral("history-open-apr"));
    ASSERT_NE(open, nullptr);
    // The other direction: the button is pressed, and the test expects both the query and the
    // sheet to follow.
    open->activate();
    settle();
    EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("history")), QStringLiteral("apr"));
    EXPECT_NE(h.find<QWidget>(QStringLiteral("payroll-history-sheet")), nullptr);
}

// Answers of 100,000 settled periods, advances, expense advances or an older period's payslips
// made a row each: each list shows the first and tells the rest.
TEST(PayrollPage, ListsOfAHundredThousandShowTheFirstAndTellTheRest)
{
    // The placeholder in the id is numbered by manyRows(), giving p0, p1 and so on, so each period
    // has an id of its own.
    PayrollHarness h(kRunner,
                     currentJson(previewJson("e1", "Mona", false), 0,
                                 pages::testing::manyRows(periodJson("p{i}", "April", "paid"))));
    // These answers are put in place before the tabs that list them are opened.
    h.answer(QStringLiteral("GET /staff/payroll/advances"),
             pages::testing::manyRows(
                 R"({"amount_piastres":300000,"created_at":"2026-05-01T00:00:00Z",)"
                 R"("employee_id":"e1","employee_name":"Mona","id":"v{i}","installments":3,)"
                 R"("monthly_installment_piastres":100000,"org_id":"o1","outstanding_piastres":0,)"
                 R"("remaining_piastres":0,"status":"pending",)"
                 R"("updated_at":"2026-05-01T00:00:00Z","within_cap":true})"));
    h.answer(QStringLiteral("GET /staff/expense-advances"),
             pages::testing::manyRows(
                 R"({"amount_piastres":5000,"created_at":"2026-05-01T00:00:00Z",)"
                 R"("employee_id":"e1","employee_name":"Mona","given_on":"2026-05-01",)"
                 R"("id":"x{i}","purpose":"Milk","via":"cash"})"));
    // Payslips are answered for p0 alone, the period whose sheet is opened at the end.
    h.answer(QStringLiteral("GET /staff/payroll/periods/p0/payslips"),
             pages::testing::manyRows(
                 R"({"id":"s{i}","org_id":"o1","payroll_period_id":"p0","employee_id":"e1",)"
                 R"("employee_name":"Mona","base_salary_piastres":600000,"worked_days":30,)"
                 R"("absent_days":0,"leave_days":0,"late_minutes":0,"overtime_minutes":0,)"
                 R"("overtime_piastres":0,"bonuses_piastres":0,"deductions_piastres":0,)"
                 R"("advance_installment_piastres":0,"net_piastres":600000,)"
                 R"("carry_out_piastres":0,"breakdown":{},"paid_method":"cash",)"
                 R"("generated_at":"2026-06-01T00:00:00Z"})"));
    // row is the start of the rows' object names: the list's own prefix and the first letter of
    // the ids above. With that letter, "history-p" does not take in the "history-open-" buttons.
    const struct
    {
        PayrollTab tab;
        const char *list;
        const char *row;
    } tabs[] = {{PayrollTab::History, "payroll-history-list", "history-p"},
                {PayrollTab::Advances, "payroll-advances-list", "advance-v"},
                {PayrollTab::Expenses, "payroll-expenses-list", "expense-x"}};
    for (const auto &each : tabs) {
        SCOPED_TRACE(each.list);
        h.container->notifier(payrollViewProvider).setTab(each.tab);
        settle();
        auto *list = h.find<QWidget>(QString::fromLatin1(each.list));
        ASSERT_NE(list, nullptr);
        pages::testing::expectFirstRowsAndTheRestTold(*list, QString::fromLatin1(each.row));
    }
    h.navigator->go(QStringLiteral("/staff/payroll?history=p0"));
    settle();
    auto *sheet = h.find<QWidget>(QStringLiteral("payroll-history-sheet"));
    ASSERT_NE(sheet, nullptr);
    // The sheet goes through the same check as the tabs, here without a row prefix.
    pages::testing::expectFirstRowsAndTheRestTold(*sheet);
}

// A failed refresh is worth a toast while its payslips are on the screen, and only then. The same
// failure is caused twice, once with March open and once after leaving it.
TEST(PayrollPage, AFailedRefreshOfAnOlderPeriodIsToldWhileItIsShown)
{
    PayrollHarness h(kReader,
                     currentJson(previewJson("e1", "Mona", false), 0,
                                 "[" + periodJson("mar", "March 2026", "generated") + "]"));
    // Declared outside the route because the lambda keeps it by reference and counts across calls.
    int reads = 0;
    h.routes[QStringLiteral("GET /staff/payroll/periods/mar/payslips")] =
        [&reads](const api::ApiRequest &) {
            if (++reads > 1)
                // Refused outright: no retry is under way.
                throw api::ApiException(422, std::nullopt, QStringLiteral("refused"));
            // The first read has to succeed, so that there are payslips on the screen when the
            // next one fails.
            return state::testing::jsonAnswer("[" + moneySlip("e1", "Mona", 500000, nullptr) + "]");
        };
    // No layer means no toast has been shown. The explicit size_t gives both branches the same
    // type.
    const auto toasts = [&h] {
        auto *layer = kit::DashToastLayer::of(&h.window, false);
        return layer ? layer->entries().size() : std::size_t(0);
    };
    const auto refresh = [&h] {
        // The key has to equal the one the page reads March with; another key would invalidate a
        // different entry.
        h.container->invalidate(payrollOlderSlipsProvider(OlderKey{false, QStringLiteral("mar")}));
        settle();
    };
    h.container->notifier(payrollViewProvider).openMonth(QStringLiteral("mar"));
    settle();
    ASSERT_NE(h.find<QWidget>(QStringLiteral("payroll-viewing-older")), nullptr);
    // The good first read tells nothing, so the toast counted next comes from the refresh.
    EXPECT_EQ(toasts(), 0u);
    refresh();
    EXPECT_EQ(toasts(), 1u);
    // Back on the current period, that period's reads are none of the page's business.
    h.container->notifier(payrollViewProvider).openMonth(std::nullopt);
    settle();
    // Compared with a fresh count rather than with zero, since the earlier toast may still be
    // standing.
    const std::size_t before = toasts();
    refresh();
    EXPECT_EQ(toasts(), before);
}

// The period read again in vain kept its figures and payslips unmarked: one line over them says
// they are kept from an earlier answer, with the time and Retry (the payslips list adds no note
// of its own); the open tab's own read is marked while the tab is open, in either language.
TEST(PayrollPage, FiguresKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    // Each language gets a page of its own, so a mark left by one cannot pass for the other's.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        PayrollHarness h(kReader, currentJson(previewJson("e1", "Mona", false), 0),
                         QString::fromLatin1(language));
        // The line is there from the start and carries a note only when something is marked. This
        // pointer is therefore kept through the whole round, and note() is asked again each time.
        auto *line = dynamic_cast<pages::ReadMarkLine *>(
            h.find<QWidget>(QStringLiteral("read-mark-line")));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->note(), nullptr);
        const auto down = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
        };
        // Waits until the note is there or gone as asked, giving up after 40 short rounds. It
        // checks nothing itself, so an assertion has to follow each call.
        const auto waitFor = [&line](bool marked) {
            for (int i = 0; i < 40 && (line->note() != nullptr) != marked; ++i)
                settle(20);
        };
        const state::Translator t = h.container->read(state::tProvider);

        // The working route is kept, so that it can be put back before Retry is pressed.
        const auto answered = h.routes[QStringLiteral("GET /staff/payroll/current")];
        h.routes[QStringLiteral("GET /staff/payroll/current")] = down;
        h.container->invalidate(payrollCurrentProvider);
        waitFor(true);
        ASSERT_NE(line->note(), nullptr);
        EXPECT_TRUE(line->isVisibleTo(&h.window));
        pages::testing::expectSaysHeld(line->note()->text(), t);
        // The steps card still stands, so the failed read did not empty the page.
        EXPECT_NE(h.find<QWidget>(QStringLiteral("payroll-steps")), nullptr);
        // One mark on the page is enough: a table with a note as well would say the same thing
        // twice.
        for (auto *table : h.window.findChildren<kit::DashDataTable *>())
            EXPECT_EQ(table->note(), nullptr);
        ASSERT_NE(line->note()->retryButton(), nullptr);
        // Put back before the button is pressed, or the retry would fail as well and the note
        // would stay.
        h.routes[QStringLiteral("GET /staff/payroll/current")] = answered;
        line->note()->retryButton()->activate();
        waitFor(false);
        EXPECT_EQ(line->note(), nullptr);

        // The adjustments are read for this tab. The period itself has recovered by now, so a note
        // that appears here comes from the adjustments alone.
        h.container->notifier(payrollViewProvider).setTab(PayrollTab::Lines);
        settle();
        h.routes[QStringLiteral("GET /staff/adjustments")] = down;
        h.container->invalidate(payrollAdjustmentsProvider);
        waitFor(true);
        ASSERT_NE(line->note(), nullptr);
        pages::testing::expectSaysHeld(line->note()->text(), t);
        // The payslips tab shows nothing of that read.
        h.container->notifier(payrollViewProvider).setTab(PayrollTab::Payslips);
        settle();
        // The adjustments route still fails at this point. The note is gone because another tab is
        // open, not because the read has recovered.
        EXPECT_EQ(line->note(), nullptr);
    }
}

// The figures in the payslips table must stay in view, so the menu for hiding columns offers the
// name and no other.
TEST(PayrollPage, OnlyTheNameColumnMayBeHidden)
{
    PayrollHarness h(kReader, currentJson(previewJson("e1", "Mona", false), 0));
    auto *table = h.find<kit::DashDataTable>(QStringLiteral("payroll-payslips-table"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->columnsButton(), nullptr);
    // The menu has to be opened and settled before its surface and rows are looked up.
    table->columnsButton()->activate();
    settle();
    QWidget *surface = table->columnsMenu()->surface();
    ASSERT_NE(surface, nullptr);
    QStringList offered;
    // Each pressable row of the menu stands for a column that may be hidden, and its accessible
    // name is the column's title.
    for (const kit::DashPressable *row : surface->findChildren<kit::DashPressable *>())
        offered.append(row->accessibleName());
    // The whole list is compared, so a second column that could be hidden would fail the test just
    // as a missing name column would.
    EXPECT_EQ(offered,
              QStringList{h.container->read(state::tProvider)(QStringLiteral("staff.name"))});
}

} // namespace velto::team
