// The payroll page over 500 payslips of 12 breakdown lines each, decoded before timing.
// First, from the current period's answer at hand to the payslips tab's first page painted, next
// to the kit's data table over the same rows as eight plain text columns, one label per cell,
// its texts formatted while it paints with the same DashFormat. Second, the override dialog's
// rescan of every payslip's lines for one deduction id, next to one loop over the same breakdowns
// comparing each deduction's "id". Medians of several runs.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "team/data/payroll_forms.h"
#include "team/data/payroll_queries.h"
#include "team/data/setup_data.h"
#include "team/payroll_tabs.h"

#include "api/client/call.h"
#include "kit/table.h"
#include "pages/testing/area_fixture.h"
#include "state/format/dash_format.h"
#include "state/testing/fake_transport.h"
#include "state/testing/time_port.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>

#include <boost/json/serialize.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace velto;
namespace json = boost::json;

namespace {

// A change here also moves the middle id "d250-3" that main searches for: with 250 slips or fewer
// no payslip would hold it, and loopScan would return its fallback.
constexpr int kSlips = 500;
constexpr int kRuns = 7;
// One scan is short, so each run times 200 together and divides, e.g. 40 ms for the batch is
// reported as 0.2 ms a scan.
constexpr int kScans = 200;

using velto::bench::medianOf;

// Four bonuses, six deductions and two advances a payslip.
json::object breakdownOf(int slip)
{
    // Ids carry the slip and the line index, as in "d250-3", so each deduction id occurs once in
    // the whole set. A search by id therefore has exactly one match.
    json::array bonuses;
    json::array deductions;
    json::array advances;
    // Amounts run 1000 to 1003 and sum to 4006, the bonuses_piastres that decodedAnswer writes by
    // hand. Changing the count or the amounts means changing that figure too.
    for (int i = 0; i < 4; ++i)
        bonuses.push_back(json::object{{"id", "b" + std::to_string(slip) + "-" + std::to_string(i)},
                                       {"piastres", 1000 + i},
                                       {"reason", "Cover"},
                                       {"source", "manual"}});
    for (int i = 0; i < 6; ++i)
        deductions.push_back(
            json::object{{"id", "d" + std::to_string(slip) + "-" + std::to_string(i)},
                         {"piastres", 250 + i},
                         {"reason", "Late 20 min"},
                         {"reason_code", "late"},
                         {"reason_vars", json::object{{"minutes", 20}}},
                         {"source", "late_penalty"}});
    for (int i = 0; i < 2; ++i)
        advances.push_back(json::object{
            {"id", "a" + std::to_string(slip) + "-" + std::to_string(i)}, {"piastres", 5000}});
    return json::object{{"bonuses", bonuses},
                        {"deductions", deductions},
                        {"advances", advances},
                        {"salary_piastres", 600000}};
}

// Builds the answer as JSON, serializes it and runs it through the client's own decoder, so the
// rows hold what decoding yields and not hand-filled structs.
api::CurrentPayroll decodedAnswer()
{
    json::array preview;
    // The net follows from the other figures: 600000 + 1500 + 4006 - 1515 - 10000 = 593991. Adding
    // the slip number gives each row a different net, so only slip 0 balances exactly. Every
    // seventh slip, from 0 to 497, carries 500 out; the others carry 0.
    for (int slip = 0; slip < kSlips; ++slip)
        preview.push_back(json::object{{"employee_id", "e" + std::to_string(slip)},
                                       {"name", "Person " + std::to_string(slip)},
                                       {"base_piastres", 600000},
                                       {"base_salary_piastres", 600000},
                                       {"absent_days", 0},
                                       {"late_minutes", 120},
                                       {"leave_days", 0},
                                       {"worked_days", 30},
                                       {"overtime_piastres", 1500},
                                       {"overtime_minutes", 60},
                                       {"bonuses_piastres", 4006},
                                       {"deductions_piastres", 1515},
                                       {"advance_installment_piastres", 10000},
                                       {"net_piastres", 593991 + slip},
                                       {"carry_out_piastres", slip % 7 == 0 ? 500 : 0},
                                       {"salary_missing", false},
                                       {"breakdown", breakdownOf(slip)}});
    json::object period{{"id", "oct"},
                        {"org_id", "o1"},
                        {"name", "October"},
                        {"status", "draft"},
                        {"start_date", "2026-05-01"},
                        {"end_date", "2026-05-31"},
                        {"employee_count", kSlips},
                        {"total_net_piastres", 0},
                        {"created_at", "2026-05-01T00:00:00Z"},
                        {"updated_at", "2026-05-01T00:00:00Z"}};
    // The rows travel in "preview", with "payslips" left empty. The money totals are plain zeros
    // and don't sum the preview, so nothing here can be checked against them.
    json::object answer{{"period", period},
                        {"history", json::array()},
                        {"payslips", json::array()},
                        {"unsettled", json::array()},
                        {"paid_count", 0},
                        {"missing_salary_count", 0},
                        {"totals", json::object{{"advances_piastres", 0},
                                                {"deductions_piastres", 0},
                                                {"net_piastres", 0},
                                                {"people", kSlips},
                                                {"base_piastres", 0},
                                                {"bonuses_piastres", 0},
                                                {"carry_out_piastres", 0},
                                                {"overtime_piastres", 0}}},
                        {"preview", preview}};
    const api::ApiResponse response = state::testing::jsonAnswer(json::serialize(answer));
    return api::AnswerDecoder<api::CurrentPayroll>::decode(response, "current");
}

// Paints the window and its children into an image before returning, so the caller's timer covers
// the painting without waiting for the screen to refresh.
void render(QWidget *window)
{
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    window->render(&image);
}

// The answer is at hand: the tab is built, its rows read and its first page painted.
double tabMs(const api::CurrentPayroll &answer)
{
    // Declared before the window, and so destroyed after it: the tab keeps working against the
    // fixture's container until the window has deleted it.
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("team")));
    fixture.capabilities = QList<QString>{QStringLiteral("hr.payroll.read")};
    // The payroll provider is overridden with the decoded answer, so neither fetching nor decoding
    // it is part of the measured time. The employees provider gets an empty optional.
    fixture.start(QStringLiteral("en"), {team::payrollCurrentProvider.overrideWithValue(
                                             std::optional<api::CurrentPayroll>(answer)),
                                         team::staffActiveEmployeesProvider.overrideWithValue(
                                             std::optional<team::StaffEmployees>())});
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    // The clock starts once the empty window is shown and its events are handled. Moving it up
    // would add window and fixture setup to the tab's figure; plainMs starts its clock at the same
    // point.
    QElapsedTimer timer;
    timer.start();
    auto *tab = new team::PayslipsTab(
        *fixture.container,
        std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/payroll")),
        [](const team::SlipRow &) {}, [](const team::SlipRow &) {});
    // The window takes ownership of the tab here, which is why it is created with new and never
    // deleted by hand.
    window.setCentralWidget(tab);
    // Bounded: a tab that never lists the rows fails the run rather than hanging.
    for (int turn = 0; tab->table()->shown().empty(); ++turn) {
        if (turn > 100000) {
            std::fprintf(stderr, "team_payroll: the payslips never showed\n");
            std::exit(1);
        }
        // Rows appear only as events are processed, so each turn lets the fixture settle and then
        // looks again. This waiting counts towards the measured time.
        pages::testing::settle(1);
    }
    render(&window);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same rows as eight plain text columns of the kit's table.
double plainMs(const std::vector<team::SlipRow> &rows, const state::DashFormat &format)
{
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    auto *table = new kit::DashDataTable;
    table->setPageSize(10);
    std::vector<kit::DashColumn> columns;
    const auto money
        = [&](const char *key,
              std::function<std::optional<state::Piastres>(const team::SlipRow &)> value) {
              kit::DashColumn column;
              column.key = QString::fromLatin1(key);
              column.label = column.key;
              column.numeric = true;
              // The cell function outlives this call, so value is captured by copy; a reference to
              // the parameter would dangle. rows and format are references to the caller's
              // objects, which outlive the table.
              column.value = [&rows, &format, value](int row) {
                  return format.fmtMoney(value(rows[std::size_t(row)]));
              };
              columns.push_back(column);
          };
    kit::DashColumn name;
    name.key = QStringLiteral("name");
    name.label = name.key;
    name.value = [&rows](int row) { return rows[std::size_t(row)].name; };
    columns.push_back(name);
    // A missing base turns into a default amount before formatting, while the columns below hand
    // their field or the takenAway result straight to fmtMoney.
    money("base",
          [](const team::SlipRow &r) { return r.basePiastres.value_or(state::Piastres()); });
    money("ot", [](const team::SlipRow &r) { return r.overtimePiastres; });
    money("bonuses", [](const team::SlipRow &r) { return r.bonusesPiastres; });
    money("deductions",
          [](const team::SlipRow &r) { return team::takenAway(r.deductionsPiastres); });
    money("advance", [](const team::SlipRow &r) { return team::takenAway(r.advancePiastres); });
    money("net", [](const team::SlipRow &r) { return r.netPiastres; });
    kit::DashColumn paid;
    paid.key = QStringLiteral("paid");
    paid.label = paid.key;
    paid.value = [](int) { return QStringLiteral("Estimate"); };
    columns.push_back(paid);
    // The money lambda holds columns by reference and pushes into it, so every column must be
    // added before this move.
    table->setColumns(std::move(columns));
    table->setRows(int(rows.size()),
                   [&rows](int row) { return QVariant(rows[std::size_t(row)].employeeId); });
    window.setCentralWidget(table);
    // Handles the events queued by the new central widget before painting, still inside the
    // timing.
    QApplication::processEvents();
    render(&window);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The least a rescan reads: each breakdown's deductions, comparing their "id".
qint64 loopScan(const std::vector<team::SlipRow> &rows, const std::string &id, qint64 fallback)
{
    // Stays at the fallback when no deduction matches.
    qint64 amount = fallback;
    for (const team::SlipRow &row : rows) {
        const json::object *breakdown = row.breakdown.if_object();
        const json::value *deductions = breakdown ? breakdown->if_contains("deductions") : nullptr;
        if (!deductions || !deductions->is_array())
            continue;
        // There is no early exit after a match, so each call compares all 500 x 6 = 3000
        // deductions wherever the id sits. Were an id repeated, the last one would win.
        for (const json::value &deduction : deductions->get_array()) {
            const json::object *d = deduction.if_object();
            const json::value *key = d ? d->if_contains("id") : nullptr;
            // A deduction without a string "id" is skipped, but a matching one must have a numeric
            // "piastres": at and to_number throw otherwise.
            if (key && key->is_string() && key->get_string() == id)
                amount = d->at("piastres").to_number<qint64>();
        }
    }
    return amount;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget is created, so this stays first.
    velto::bench::BenchWidgetApp app(argc, argv);
    const api::CurrentPayroll answer = decodedAnswer();
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    // Built once and shared by the plain table and both scans, so making the rows is not in their
    // times. The tab works from the answer itself.
    std::vector<team::SlipRow> rows;
    for (const api::ComputedPayslip &slip : answer.preview)
        rows.push_back(team::SlipRow::computed(slip, QString()));

    std::vector<double> tab;
    std::vector<double> plain;
    // Both sides run in each turn, so a gradual change in machine load falls on both and largely
    // cancels in the ratio.
    for (int run = 0; run < kRuns; ++run) {
        tab.push_back(tabMs(answer));
        plain.push_back(plainMs(rows, format));
    }
    const double tabMedian = medianOf(tab);
    const double plainMedian = medianOf(plain);
    std::printf("team_payroll payslips tab first page: %d payslips x 12 lines, tab %.1f ms, plain "
                "table %.1f ms, ratio %.2f (target <= 1.5)\n",
                kSlips, tabMedian, plainMedian, tabMedian / plainMedian);
    velto::bench::Targets targets("team_payroll");
    // The bound is inclusive: 30 ms against 20 ms is exactly 1.5 and holds.
    targets.hold(tabMedian / plainMedian <= 1.5, "payslips tab first page");

    const QString id = QStringLiteral("d250-3");
    std::vector<double> rescan;
    std::vector<double> loop;
    // Adding up the results and printing them keeps the scans from being optimized away. The
    // loop's share is 7 x 200 x 253 = 354200, so a total of 708400 means both scans found the same
    // amount.
    qint64 sink = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kScans; ++i)
            sink += team::overrideAmountOf(rows, id, state::Piastres()).value();
        rescan.push_back(double(timer.nsecsElapsed()) / 1e6 / kScans);
        timer.restart();
        for (int i = 0; i < kScans; ++i)
            sink += loopScan(rows, id.toStdString(), 0);
        // Includes one conversion of the id to std::string per scan, since toStdString is called
        // inside the timed loop.
        loop.push_back(double(timer.nsecsElapsed()) / 1e6 / kScans);
    }
    const double rescanMedian = medianOf(rescan);
    const double loopMedian = medianOf(loop);
    std::printf("team_payroll override rescan: one deduction id over %d payslips, rescan %.3f ms, "
                "one loop %.3f ms, ratio %.2f (target <= 2) [%lld]\n",
                kSlips, rescanMedian, loopMedian, rescanMedian / loopMedian, (long long)sink);
    targets.hold(rescanMedian / loopMedian <= 2, "override rescan");
    // Read after both holds, so the process result can reflect either ratio.
    return targets.exitCode();
}
