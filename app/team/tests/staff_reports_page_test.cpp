/*
 * Drives the staff reports page against canned HTTP answers and checks the tabs it offers, the
 * range it asks for, and what its cards, tables, toasts and CSV files then show. Page tests build
 * a ReportsHarness, whose constructor registers default answers; a test may replace some of them
 * before open(), which starts the container, seeds the remembered tab and range, and shows the
 * page. Cards and tables appear only after the page's first frame, so settleReports() has to run
 * between an action and the checks on what it made. Requests pile up in the harness's transport
 * for its whole life, so the counts checked are totals since the start. The read state test stands
 * apart and needs no page.
 */
#include "team/staff_reports_page.h"

#include "team/data/setup_data.h"
#include "team/refresh_button.h"
#include "team/staff_reports_table.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"

#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/table.h"
#include "kit/tabs.h"
#include "kit/toast.h"
#include "shell/kit_localization.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/modules/state.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/sulvane_port.h"

#include "platform/testing/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace velto::team {
namespace {

using pages::testing::queryValue;
using Tabs = state::tabs::StaffReports;

// Whether a shown tab's body still holds its cards and tables for the page's first frame.
bool bodyHeld()
{
    // Looks through every top-level window, not just the harness's own, so a second window opened
    // by a test is waited for as well. A body counts only while it is both visible and held.
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QWidget *widget : window->findChildren<QWidget *>())
            if (auto *body = dynamic_cast<StaffReportTabBody *>(widget);
                body && body->isVisible() && body->held())
                return true;
    return false;
}

// The page settled, with the cards and tables its first frame holds back.
void settleReports()
{
    pages::testing::settle();
    // Polls until no visible body is held. Without this wait a test could look for a table or a
    // card before it exists and get null or an empty list.
    platform::testing::settleUntil([] { return !bodyHeld(); });
    // What the view made then shows a posted turn later.
    pages::testing::settle();
}

// Both rights together; with the pos module on, they open all four tabs.
const QList<QString> kOwner{QStringLiteral("hr.attendance.read"),
                            QStringLiteral("hr.payroll.read")};

// Chosen so that the card sums differ from each other: 2 people, 3 + 1 = 4 late days and 1 + 2 = 3
// absent days. A card that summed the wrong column would show a different number.
const char *const kSummary = R"([
    {"employee_id":"e1","employee_name":"Mona","present_days":20,"late_days":3,"absent_days":1,
     "leave_days":2,"half_days":0,"total_worked_minutes":9630,"total_late_minutes":45,
     "total_overtime_minutes":90},
    {"employee_id":"e2","employee_name":"Omar","present_days":18,"late_days":1,"absent_days":2,
     "leave_days":0,"half_days":1,"total_worked_minutes":8640,"total_late_minutes":10,
     "total_overtime_minutes":30}])";

// The first row is complete: 250000 of 1000000 is 25%, sent as 2500 basis points. The second
// covers the gaps, with a branch id that GET /branches does not list, zero sales and no share
// field at all.
const char *const kLabour = R"([
    {"date":"2026-05-02","branch_id":"b1","sales_piastres":1000000,"labour_piastres":250000,
     "labour_share_bp":2500},
    {"date":"2026-05-03","branch_id":"gone","sales_piastres":0,"labour_piastres":5000}])";

// One period for each of the statuses draft, generated and closed, newest first. The tests read
// rows by index, so the order of these entries matters.
const char *const kHistory = R"([
    {"period_id":"p3","name":"May","start_date":"2026-05-01","end_date":"2026-05-31",
     "status":"draft","people":2,"base_piastres":1200000,"overtime_minutes":120,
     "overtime_piastres":10000,"bonuses_piastres":0,"deductions_piastres":2500,
     "advances_piastres":0,"net_piastres":1207500},
    {"period_id":"p2","name":"April","start_date":"2026-04-01","end_date":"2026-04-30",
     "status":"generated","people":2,"base_piastres":1200000,"overtime_minutes":0,
     "overtime_piastres":0,"bonuses_piastres":5000,"deductions_piastres":0,
     "advances_piastres":10000,"net_piastres":1195000},
    {"period_id":"p1","name":"March","start_date":"2026-03-01","end_date":"2026-03-31",
     "status":"closed","people":1,"base_piastres":600000,"overtime_minutes":0,
     "overtime_piastres":0,"bonuses_piastres":0,"deductions_piastres":0,
     "advances_piastres":0,"net_piastres":600000}])";

// One answer holds both lists and their totals. The totals agree with the rows: 300000 + 100000
// given, 200000 + 0 outstanding and 12000 in expenses. "written_off" is there as a status that has
// no translated text.
const char *const kAdvances = R"({
    "salary":[{"id":"a1","employee_id":"e1","employee_name":"Mona","given_on":"2026-05-04",
               "amount_piastres":300000,"installments":3,"remaining_piastres":200000,
               "status":"approved"},
              {"id":"a2","employee_id":"e2","employee_name":"Omar","given_on":"2026-05-05",
               "amount_piastres":100000,"installments":1,"remaining_piastres":0,
               "status":"written_off"}],
    "expense":[{"id":"x1","employee_id":"e1","employee_name":"Mona","given_on":"2026-05-06",
                "purpose":"Milk, ice","via":"till","amount_piastres":12000}],
    "salary_given_piastres":400000,"salary_outstanding_piastres":200000,
    "expense_given_piastres":12000})";

// Builds a full settings answer in which only the day the pay period starts varies. The raw string
// is cut at period_start_day so that the number can be put in, and goes on right after it.
std::string settingsWithStartDay(int day)
{
    return R"({"id":"s1","org_id":"o1","absence_deduction_days":1.0,"working_days_per_month":30.0,
        "auto_checkout_buffer_minutes":120,"excused_time_paid_default":true,
        "overtime_mode":"off","overtime_day_multiplier":1.35,"overtime_night_multiplier":1.7,
        "holiday_multiplier":2.0,"advance_cap_percent":50.0,"period_start_day":)"
           + std::to_string(day) + R"(,
        "half_day_leave_counts":"half_shift","night_start":"22:00:00","night_end":"06:00:00",
        "gender_mode":"soft","limit_day_hours":8.0,"limit_week_hours":48.0,
        "limit_presence_hours":10.0,"limit_rest_hours":12.0,"limit_overtime_day_hours":2.0,
        "orders_per_staff":12,"cover_pay_mode":"minute_rate","default_overtime_multiplier":1.5,
        "require_geofence":true,"overridden":[],"late_deduction_tiers":[],"suggested_tiers":[],
        "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})";
}

// The fixture for the page tests: it owns the window, answers the page's requests and keeps the
// files it saves. The container is inherited, so the window and the page inside it are destroyed
// before the container the page reads from.
struct ReportsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Owned by the window as its central widget, and null until open() has run.
    StaffReportsPage *page = nullptr;
    bool pos = true;
    // Shared with the gateway override below, so a test can read what the page saved.
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();

    // Registers an answer for each report and for the branches, but none for the attendance
    // settings, so the page falls back to a period starting on day 1. A test that calls answer()
    // again for the same route replaces the default.
    explicit ReportsHarness(QList<QString> caps, bool withPos = true)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
        , pos(withPos)
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /staff/attendance/summary"), kSummary);
        answer(QStringLiteral("GET /staff/reports/labour-vs-sales"), kLabour);
        answer(QStringLiteral("GET /staff/reports/payroll-history"), kHistory);
        answer(QStringLiteral("GET /staff/reports/advances"), kAdvances);
        // Only b1 is listed, so a report row that names any other branch has no name to show.
        answer(QStringLiteral("GET /branches"),
               R"([{"id":"b1","org_id":"o1","name":"Zamalek","is_active":true,"kind":"branch",
                    "old_bill_hours":12,"timezone":"Africa/Cairo",
                    "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])");
    }
    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        state::OrgModulesState modules;
        // Marked as loaded even when the list stays empty, so a missing pos module reads as "not
        // enabled" rather than "not known yet".
        modules.loaded = true;
        if (pos)
            modules.modules = {QStringLiteral("pos")};
        return {
            state::orgModulesProvider.overrideWithValue(modules),
            state::fileGatewayProvider.overrideWithValue(
                std::shared_ptr<state::FileGateway>(files)),
            state::exportGatewayProvider.overrideWithValue(std::shared_ptr<state::ExportGateway>()),
            shell::dashKitRulesProvider.overrideWithValue(
                shell::dashKitRules(rules, std::make_shared<state::testing::LocalSulvanePort>(),
                                    std::make_shared<state::testing::LocalCatalogPort>())),
        };
    }
    void open(const QString &language = QStringLiteral("en"), const QVariantMap &remembered = {})
    {
        // Has to come first: the lines below read the container and write to its list memory.
        start(language);
        // Written before the page is made, so that the page finds its tab and range there when it
        // opens. An empty map leaves the memory alone and the page takes its defaults.
        if (!remembered.isEmpty())
            container->read(state::dashListMemoryProvider)
                ->remember(QStringLiteral("team.reports"), remembered);
        page = place(window, language);
        settleReports();
    }
    // A page shown in `target` as the shell gives it its window, not settled.
    StaffReportsPage *place(QMainWindow &target, const QString &language)
    {
        // The window gets its direction, container, language and size before the page is
        // constructed, since the page is built inside it and looks these up from its parent. Only
        // "ar" is laid out from right to left.
        target.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&target, container.get());
        // The language, formats and rules the shell gives the window the page lands in.
        const state::Translator t = container->read(state::tProvider);
        shell::installAppLanguage(&target, t, *container->read(shell::dashKitStringsProvider),
                                  container->read(shell::dashKitFormatProvider),
                                  container->read(shell::dashKitRulesProvider));
        target.resize(1280, 900);
        // The window is the parent and owns the page. The pointer handed back is valid only as
        // long as that window lives.
        auto *made = new StaffReportsPage(*container, &target);
        target.setCentralWidget(made);
        target.show();
        return made;
    }
    // Lists the GET requests recorded for one path since the harness started. A read answered from
    // the cache sends nothing and so adds nothing here.
    [[nodiscard]] std::vector<api::ApiRequest> gets(const char *path) const
    {
        return sent(QStringLiteral("GET"), QString::fromLatin1(path));
    }
    // The tabs the strip offers, by their ids.
    [[nodiscard]] QStringList tabIds() const
    {
        QStringList ids;
        // Without a strip, as for a user who may open no tab, the list stays empty. Otherwise each
        // button's object name loses its prefix: "reports-tabs-labour" gives "labour".
        if (kit::DashTabStrip *strip = page->tabStrip())
            for (const kit::DashPressable *button : strip->buttons())
                ids << button->objectName().mid(QStringLiteral("reports-tabs-").size());
        return ids;
    }
    // Finds a table by its object name in the harness's own window, and gives null when the shown
    // tab has no such table. A page placed in another window has to be searched through that
    // window.
    [[nodiscard]] ReportTable *table(const char *name) const
    {
        return window.findChild<ReportTable *>(QStringLiteral("report-table-")
                                               + QString::fromLatin1(name));
    }
    // The cell texts of a table's row as it shows them.
    [[nodiscard]] QStringList rowTexts(const char *name, int row) const
    {
        // Takes the visible columns in order, so an index into the result is a column's position
        // on screen and shifts if a column is added, moved or hidden. The table must exist, as
        // table() is not checked for null here.
        QStringList texts;
        for (const kit::DashColumn *column : table(name)->table()->visibleColumns())
            texts.append(column->value(row));
        return texts;
    }
};

// Reads the number behind each card. A card that shows only a text, or has no figure, gives -1,
// which the sums in these tests never reach, so an absent value cannot be mistaken for a zero.
std::vector<double> cardFigures(QWidget *cards)
{
    std::vector<double> figures;
    for (const kit::DashStatCard *card : cards->findChildren<kit::DashStatCard *>())
        figures.push_back(card->spec().value.value_or(-1));
    return figures;
}

} // namespace

TEST(StaffReportsPage, EachTabShowsItsCardsAndTable)
{
    // Runs the whole walk in both languages, with a new harness each time so that the request
    // counts start from zero.
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        ReportsHarness h(kOwner);
        h.open(language);
        ASSERT_NE(h.page, nullptr);
        EXPECT_EQ(h.tabIds(), QStringList({"attendance", "labour", "payroll", "advances"}));
        EXPECT_EQ(h.page->shownTab(), Tabs::attendance);
        // The range field under the header offers its quick ranges once it is in place.
        ASSERT_NE(h.page->rangeField(), nullptr);
        // The group of quick ranges is recognised by its accessible name, taken from the field's
        // own strings, so the check holds in either language.
        const QString quick = kit::dashStrings(h.page->rangeField()).quickRanges();
        bool chips = false;
        for (const QWidget *child : h.page->rangeField()->findChildren<QWidget *>())
            chips = chips || child->accessibleName() == quick;
        EXPECT_TRUE(chips);
        // No settings answer: the period of start day 1 that holds 12 May.
        EXPECT_EQ(h.page->range(),
                  std::pair(QStringLiteral("2026-05-01"), QStringLiteral("2026-05-31")));
        const auto summary = h.gets("/staff/attendance/summary");
        // Opening the page reads the summary exactly once. The range and branch go along as query
        // values, while employee and status, which nobody chose, stay empty.
        ASSERT_EQ(summary.size(), 1u);
        EXPECT_EQ(queryValue(summary[0], QStringLiteral("from")), QStringLiteral("2026-05-01"));
        EXPECT_EQ(queryValue(summary[0], QStringLiteral("to")), QStringLiteral("2026-05-31"));
        EXPECT_EQ(queryValue(summary[0], QStringLiteral("branch_id")), QStringLiteral("b1"));
        EXPECT_TRUE(queryValue(summary[0], QStringLiteral("employee_id")).isEmpty());
        EXPECT_TRUE(queryValue(summary[0], QStringLiteral("status")).isEmpty());

        ASSERT_NE(h.table("attendance"), nullptr);
        EXPECT_EQ(h.table("attendance")->model().rowCount(), 2);
        EXPECT_EQ(h.rowTexts("attendance", 0).first(), QStringLiteral("Mona"));
        // People, late days, absent days; the overtime card is a text.
        const auto figures = cardFigures(h.page->tabView()->cards());
        ASSERT_EQ(figures.size(), 4u);
        EXPECT_EQ(figures[0], 2);
        EXPECT_EQ(figures[1], 4);
        EXPECT_EQ(figures[2], 3);

        h.page->selectTab(Tabs::labour);
        settleReports();
        ASSERT_NE(h.table("labour-vs-sales"), nullptr);
        // Columns are read by position: 1 is the branch's name and 4 is labour's share of sales.
        // The 2500 basis points of the first row show as 25.0%.
        const QStringList known = h.rowTexts("labour-vs-sales", 0);
        EXPECT_EQ(known[1], QStringLiteral("Zamalek"));
        EXPECT_EQ(known[4], QStringLiteral("25.0%"));
        // A branch not in the scope's list, and a day without sales.
        const QStringList unknown = h.rowTexts("labour-vs-sales", 1);
        EXPECT_EQ(unknown[1], QStringLiteral(u"—"));
        EXPECT_EQ(unknown[4], QStringLiteral(u"—"));

        h.page->selectTab(Tabs::payroll);
        settleReports();
        const state::Translator t = h.container->read(state::tProvider);
        const QString phases[]
            = {t(QStringLiteral("sulvane.phase_open")), t(QStringLiteral("sulvane.phase_approved")),
               t(QStringLiteral("sulvane.phase_paid"))};
        // Rows follow the answer's order, so draft, generated and closed must read as open,
        // approved and paid. The status is the last visible column.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(h.rowTexts("payroll-history", row).last(), phases[row]) << row;
        // The first figure is the net of all three periods: 1207500 + 1195000 + 600000 = 3002500.
        // The last, 2500, comes from May alone, the only period with deductions.
        EXPECT_EQ(cardFigures(h.page->tabView()->cards()),
                  (std::vector<double>{3002500, 10000, 2500}));

        h.page->selectTab(Tabs::advances);
        settleReports();
        ASSERT_NE(h.table("salary-advances"), nullptr);
        ASSERT_NE(h.table("expense-advances"), nullptr);
        // Both tables are filled from one answer, so a second request here would mean that each
        // table reads for itself.
        EXPECT_EQ(h.gets("/staff/reports/advances").size(), 1u);
        // A status without a text shows as it came; the till has one.
        EXPECT_EQ(h.rowTexts("salary-advances", 0).last(), t(QStringLiteral("staff.req_approved")));
        EXPECT_EQ(h.rowTexts("salary-advances", 1).last(), QStringLiteral("written_off"));
        EXPECT_EQ(h.rowTexts("expense-advances", 0)[3], t(QStringLiteral("sulvane.via_till")));
        EXPECT_EQ(cardFigures(h.page->tabView()->cards()),
                  (std::vector<double>{400000, 200000, 12000}));
    }
}

// Opened again with the answer at hand, the click's run makes the range field with its quick
// ranges but holds the cards and tables back: they follow the page's first frame.
TEST(StaffReportsPage, WithTheAnswerAtHandTheCardsAndTablesFollowTheFirstFrame)
{
    ReportsHarness h(kOwner);
    h.open(QStringLiteral("ar"));
    ASSERT_NE(h.table("attendance"), nullptr);
    QMainWindow again;
    // A second page on the same container finds the summary already cached. It is deliberately not
    // settled, because the state before its first frame is what the next checks look at.
    StaffReportsPage *page = h.place(again, QStringLiteral("ar"));
    ASSERT_NE(page->tabBody(), nullptr);
    EXPECT_TRUE(page->tabBody()->held());
    EXPECT_EQ(page->tabView(), nullptr);
    // Searched in the second window, since the first one still shows its own table.
    EXPECT_EQ(again.findChild<ReportTable *>(), nullptr);
    ASSERT_NE(page->rangeField(), nullptr);
    ASSERT_NE(page->rangeField()->fromField(), nullptr);
    EXPECT_EQ(page->rangeField()->chips().size(), 5u);
    EXPECT_TRUE(page->rangeField()->chips().front().widget->isVisibleTo(page->rangeField()));

    settleReports();
    ASSERT_NE(page->tabView(), nullptr);
    const auto *table = again.findChild<ReportTable *>(QStringLiteral("report-table-attendance"));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisibleTo(page));
    EXPECT_EQ(table->model().rowCount(), 2);
    // The same sums as on a first open. The -1 is the overtime card, which carries a text instead
    // of a number.
    EXPECT_EQ(cardFigures(page->tabView()->cards()), (std::vector<double>{2, 4, 3, -1}));
}

// Each row gives a set of rights and whether pos is on, with the tabs expected and the one shown.
// The attendance tab is remembered in every case, so a user with only the payroll right must land
// on payroll, the first tab still offered.
TEST(StaffReportsPage, TabsFollowTheRightsAndThePosModuleAndARememberedTabFallsBack)
{
    const QString attendance = QStringLiteral("hr.attendance.read");
    const QString payroll = QStringLiteral("hr.payroll.read");
    struct Row
    {
        const char *name;
        QList<QString> caps;
        bool pos;
        QStringList tabs;
        // An empty id stands for no tab at all, as in the last row.
        state::DashTabId shown;
    };
    const Row rows[] = {
        {"everything",
         {attendance, payroll},
         true,
         {"attendance", "labour", "payroll", "advances"},
         Tabs::attendance},
        {"payroll only, no pos", {payroll}, false, {"payroll", "advances"}, Tabs::payroll},
        {"attendance only", {attendance}, true, {"attendance"}, Tabs::attendance},
        // Labour needs the payroll right even with the module.
        {"pos without payroll", {attendance}, true, {"attendance"}, Tabs::attendance},
        {"nothing", {}, true, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ReportsHarness h(row.caps, row.pos);
        h.open(QStringLiteral("en"), {{QStringLiteral("tab"), QStringLiteral("attendance")}});
        EXPECT_EQ(h.tabIds(), row.tabs);
        EXPECT_EQ(h.page->shownTab(), row.shown);
        // A user who may open no tab sees the page's refusal in place of the tabs.
        EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("reports-restricted")) != nullptr,
                  row.tabs.isEmpty());
    }
}

TEST(StaffReportsPage, ASumPastSixtyFourBitsShowsAsMissingRatherThanWrapping)
{
    ReportsHarness h(kOwner);
    // The first labour cost is the largest signed 64-bit value, so adding the 1 of the second row
    // no longer fits. Sales stay small, 100 + 100, to show that one failed sum does not spoil the
    // other.
    h.answer(QStringLiteral("GET /staff/reports/labour-vs-sales"), R"([
        {"date":"2026-05-02","branch_id":"b1","sales_piastres":100,
         "labour_piastres":9223372036854775807},
        {"date":"2026-05-03","branch_id":"b1","sales_piastres":100,"labour_piastres":1}])");
    h.open(QStringLiteral("en"), {{QStringLiteral("tab"), QStringLiteral("labour")}});
    ASSERT_NE(h.page->tabView(), nullptr);
    const auto cards = h.page->tabView()->cards()->findChildren<kit::DashStatCard *>();
    ASSERT_EQ(cards.size(), 3);
    // Sales still sum; the labour cost and its share cannot be told.
    EXPECT_EQ(cards[0]->spec().value, 200.0);
    // No number at all may be left on this card: a wrapped sum would turn up as a huge negative
    // cost. The share on the next card depends on that sum, so it has to show a dash as well.
    EXPECT_FALSE(cards[1]->spec().value);
    EXPECT_EQ(cards[1]->spec().valueText, state::kMissingText);
    EXPECT_EQ(cards[2]->spec().valueText.value_or(QString()).contains(QStringLiteral(u"—")), true);
}

TEST(StaffReportsPage, TheRangeComesFromThePayPeriodOrTheMemory)
{
    {
        SCOPED_TRACE("start day 25");
        ReportsHarness h(kOwner);
        // Given before open(), since the page derives its first range from the settings. With
        // start day 25, 12 May falls in the period from 25 April to 24 May.
        h.answer(QStringLiteral("GET /staff/attendance/settings"), settingsWithStartDay(25));
        h.open();
        EXPECT_EQ(h.page->range(),
                  std::pair(QStringLiteral("2026-04-25"), QStringLiteral("2026-05-24")));
    }
    {
        SCOPED_TRACE("remembered, and a new choice remembered");
        ReportsHarness h(kOwner);
        // A remembered range wins over the pay period, and the remembered tab is opened along with
        // it.
        h.open(QStringLiteral("en"), {{QStringLiteral("from"), QStringLiteral("2026-02-01")},
                                      {QStringLiteral("to"), QStringLiteral("2026-02-10")},
                                      {QStringLiteral("tab"), QStringLiteral("payroll")}});
        EXPECT_EQ(h.page->range(),
                  std::pair(QStringLiteral("2026-02-01"), QStringLiteral("2026-02-10")));
        EXPECT_EQ(h.page->shownTab(), Tabs::payroll);
        h.page->chooseRange(QDate(2026, 3, 1), QDate(2026, 3, 5));
        settleReports();
        // The new range is written back under the same key, and the tab remembered earlier must
        // survive that write.
        const state::DashMemo memo = h.container->read(state::dashListMemoryProvider)
                                         ->recall(QStringLiteral("team.reports"));
        EXPECT_EQ(memo.string(QStringLiteral("from")), QStringLiteral("2026-03-01"));
        EXPECT_EQ(memo.string(QStringLiteral("to")), QStringLiteral("2026-03-05"));
        EXPECT_EQ(memo.string(QStringLiteral("tab")), QStringLiteral("payroll"));
        const auto history = h.gets("/staff/reports/payroll-history");
        ASSERT_FALSE(history.empty());
        // The last request is the one for the new range; earlier ones may still carry the
        // remembered dates.
        EXPECT_EQ(queryValue(history.back(), QStringLiteral("from")), QStringLiteral("2026-03-01"));
    }
}

TEST(StaffReportsPage, ABackwardsRangeShowsItsStateAndReadsNothing)
{
    ReportsHarness h(kOwner);
    h.open();
    // Counts requests to all paths, taken once the page has settled, so that any read set off by
    // the backwards range shows up as a difference.
    const std::size_t before = h.transport->requests.size();
    // From 10 March back to 1 March. The page swaps its table for a message instead of asking the
    // server for an impossible range.
    h.page->chooseRange(QDate(2025, 3, 10), QDate(2025, 3, 1));
    settleReports();
    auto *empty = h.window.findChild<QWidget *>(QStringLiteral("reports-backwards"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(h.table("attendance"), nullptr);
    EXPECT_EQ(h.transport->requests.size(), before);
    // Switching tabs in a backwards range reads nothing either.
    h.page->selectTab(Tabs::payroll);
    settleReports();
    EXPECT_TRUE(h.gets("/staff/reports/payroll-history").empty());
}

TEST(StaffReportsPage, AnIntentOnATabWarmsItsReadUnlessTheRangeIsBackwards)
{
    ReportsHarness h(kOwner);
    h.open();
    const auto &buttons = h.page->tabStrip()->buttons();
    ASSERT_EQ(buttons.size(), 4u);
    // Index 2 is the payroll tab. The intent fetches its report ahead of a click with the range
    // now shown, but must not switch tabs, so attendance is still the one shown.
    buttons[2]->fireIntent();
    settleReports();
    const auto history = h.gets("/staff/reports/payroll-history");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(queryValue(history[0], QStringLiteral("from")), QStringLiteral("2026-05-01"));
    EXPECT_EQ(h.page->shownTab(), Tabs::attendance);

    h.page->chooseRange(QDate(2026, 5, 10), QDate(2026, 5, 1));
    settleReports();
    // Index 3 is advances, which has not been read so far, so an empty list proves that the intent
    // sent nothing while the range was backwards.
    h.page->tabStrip()->buttons()[3]->fireIntent();
    settleReports();
    EXPECT_TRUE(h.gets("/staff/reports/advances").empty());
}

// Checks how an async value maps to the three flags a report is drawn from. A failure counts as
// first only if no data came before it, and an error that is being retried counts as waiting, not
// as failed.
TEST(ReportReadState, ARetryUnderWayIsNoFailureYet)
{
    using Value = platform::AsyncValue<int>;
    const auto error = std::make_exception_ptr(std::runtime_error("down"));
    struct Row
    {
        const char *name;
        Value value;
        bool awaitingFirst, failed, failedFirst;
    };
    const Row rows[] = {
        {"first load", Value::loading(), true, false, false},
        {"data", Value::data(1), false, false, false},
        // The table stays drawn (loading) while the query cache tries again on its own.
        {"retrying after a first failure", Value::error(error).withRetrying(true).asLoading(), true,
         false, false},
        {"failed for good", Value::error(error), false, true, true},
        {"failed after data", Value::error(error).withPrevious(Value::data(1)), false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ReportReadState state = reportReadStateOf(row.value);
        EXPECT_EQ(state.awaitingFirst, row.awaitingFirst);
        EXPECT_EQ(state.failed, row.failed);
        EXPECT_EQ(state.failedFirst, row.failedFirst);
    }
}

TEST(StaffReportsPage, AMalformedAnswerShowsTheReportsErrorWithRetry)
{
    ReportsHarness h(kOwner);
    // An object where the report expects a list: the request itself succeeds, and it is reading
    // the answer that fails.
    h.answer(QStringLiteral("GET /staff/reports/payroll-history"), R"({"rows":"not a list"})");
    h.open(QStringLiteral("en"), {{QStringLiteral("tab"), QStringLiteral("payroll")}});
    // The fixture's container retries nothing: the failure is final at once.
    ReportTable *table = h.table("payroll-history");
    ASSERT_NE(table, nullptr);
    kit::DashErrorState *error = table->errorState();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(h.table("payroll-history")->table()->isVisible());
    // No answer ever arrived: the cards show no figures.
    EXPECT_EQ(cardFigures(h.page->tabView()->cards()), (std::vector<double>{-1, -1, -1}));
    // Taken before the retry, so that the check below proves that one press sends exactly one more
    // request. The good answer has to be in place before the button is pressed.
    const std::size_t asked = h.gets("/staff/reports/payroll-history").size();
    h.answer(QStringLiteral("GET /staff/reports/payroll-history"), kHistory);
    ASSERT_NE(error->retryButton(), nullptr);
    error->retryButton()->activate();
    settleReports();
    EXPECT_EQ(h.gets("/staff/reports/payroll-history").size(), asked + 1);
    // The same table object goes back from its error to its rows; it is not made anew.
    EXPECT_EQ(table->errorState(), nullptr);
    EXPECT_EQ(h.table("payroll-history")->model().rowCount(), 3);
    EXPECT_TRUE(h.table("payroll-history")->table()->isVisible());
}

TEST(StaffReportsPage, AFailedRefreshShowsTheErrorKeepsTheCardsAndTellsOnce)
{
    ReportsHarness h(kOwner);
    h.open();
    // Replaced only after open(), so the first read succeeds and leaves figures for the cards to
    // keep when the refresh fails.
    h.routes[QStringLiteral("GET /staff/attendance/summary")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("Internal error"));
    };
    auto *refresh = h.window.findChild<SulvaneRefreshButton *>(QStringLiteral("reports-refresh"));
    ASSERT_NE(refresh, nullptr);
    refresh->activate();
    settleReports();
    ReportTable *table = h.table("attendance");
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->errorState(), nullptr);
    EXPECT_FALSE(table->table()->isVisible());
    // The cards keep the last answer's figures.
    EXPECT_EQ(cardFigures(h.page->tabView()->cards())[0], 2);
    auto *layer = kit::DashToastLayer::of(&h.window, false);
    ASSERT_NE(layer, nullptr);
    // One failed refresh gives a single toast, although the table shows the error too.
    EXPECT_EQ(layer->entries().size(), 1u);
}

TEST(StaffReportsPage, TheCsvButtonSavesTheWholeReportAndIsOffWithoutRows)
{
    ReportsHarness h(kOwner);
    // Run in Arabic to check that nothing of the right-to-left display leaks into the file.
    h.open(QStringLiteral("ar"));
    ReportTable *table = h.table("attendance");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->csvButton()->isActive());
    table->csvButton()->activate();
    settleReports();
    ASSERT_EQ(h.files->saved.size(), 1u);
    // Named by its table, its branch's name and the days shown.
    EXPECT_EQ(h.files->saved[0].suggestedName.toStdString(),
              "attendance-zamalek-" + h.page->range().first.toStdString() + "_to_"
                  + h.page->range().second.toStdString() + ".csv");
    const QByteArray &bytes = h.files->saved[0].bytes;
    // The file opens with the three-byte UTF-8 byte order mark, which is skipped below before the
    // text is split.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A heading and two people. A line break after the last row would give a fourth, empty piece
    // and fail this.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Mona,20,3,1,2,")));
    // These are Unicode's direction isolates and left-to-right and right-to-left marks. They are
    // invisible on screen, but in a file they would become part of the cell values.
    for (const QChar mark :
         {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069), QChar(0x200E), QChar(0x200F)})
        EXPECT_FALSE(text.contains(mark)) << int(mark.unicode());

    h.answer(QStringLiteral("GET /staff/attendance/summary"), "[]");
    // Changing the answer alone does not make the page ask again; a new range does. The table
    // stays in place without rows, and only its CSV button goes inactive.
    h.page->chooseRange(QDate(2026, 1, 1), QDate(2026, 1, 31));
    settleReports();
    ASSERT_NE(h.table("attendance"), nullptr);
    EXPECT_FALSE(h.table("attendance")->csvButton()->isActive());
}

// A file saved while the branches are not in is named by the branch's id; once they come, by the
// branch's name, in the view already shown.
TEST(StaffReportsPage, AFileFollowsTheBranchesComingIn)
{
    ReportsHarness h(kOwner);
    const std::string branches = R"([{"id":"b1","org_id":"o1","name":"Zamalek","is_active":true,
        "kind":"branch","old_bill_hours":12,"timezone":"Africa/Cairo",
        "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";
    // The branches fail while the report itself loads, so the table has rows to save but no name
    // for b1.
    h.routes[QStringLiteral("GET /branches")] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(503, std::nullopt, QStringLiteral("Unavailable"));
    };
    h.open();
    ReportTable *table = h.table("attendance");
    ASSERT_NE(table, nullptr);
    table->csvButton()->activate();
    settleReports();
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_TRUE(h.files->saved[0].suggestedName.startsWith(QStringLiteral("attendance-b1-")))
        << h.files->saved[0].suggestedName.toStdString();

    h.answer(QStringLiteral("GET /branches"), branches);
    // Makes the provider read the branches again, this time with the good answer set just above.
    h.container->invalidate(state::branchesProvider);
    settleReports();
    // The same pointer as before, so the view was not rebuilt and the new name has to reach the
    // table already shown.
    ASSERT_EQ(h.table("attendance"), table);
    table->csvButton()->activate();
    settleReports();
    ASSERT_EQ(h.files->saved.size(), 2u);
    EXPECT_TRUE(h.files->saved[1].suggestedName.startsWith(QStringLiteral("attendance-zamalek-")))
        << h.files->saved[1].suggestedName.toStdString();
}

TEST(StaffReportsPage, ResumingReloadsOnlyAfterThirtySeconds)
{
    ReportsHarness h(kOwner);
    h.open();
    ASSERT_EQ(h.gets("/staff/attendance/summary").size(), 1u);
    // One second short of the limit, so resuming must not read again.
    h.clock->advance(std::chrono::seconds(29));
    h.page->tabBody()->resumed();
    settleReports();
    EXPECT_EQ(h.gets("/staff/attendance/summary").size(), 1u);
    // Makes it exactly 30 seconds since the first load, which is already enough for a reload.
    h.clock->advance(std::chrono::seconds(1));
    h.page->tabBody()->resumed();
    settleReports();
    EXPECT_EQ(h.gets("/staff/attendance/summary").size(), 2u);
    // The clock starts again from that reload.
    h.clock->advance(std::chrono::seconds(10));
    h.page->tabBody()->resumed();
    settleReports();
    EXPECT_EQ(h.gets("/staff/attendance/summary").size(), 2u);
}

} // namespace velto::team
