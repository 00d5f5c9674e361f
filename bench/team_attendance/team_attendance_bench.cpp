// The attendance records of 200 people over 31 days (6,200 records), decoded before timing.
// First, from the answer at hand to the attendance page's first page painted, next to the kit's
// data table over the same rows with eight plain text columns, one label per cell, formatted
// while it paints with the same DashFormat. Second, one search keystroke on each, until painted,
// each searching the same three columns (name, date as shown, status); the baseline's is a bare
// filter over those columns' texts (made once its first page is out, untimed), the rows found
// handed to its table and the first page of them painted.
// Third, the workbook: the records to XLSX bytes through the exporter's description and the
// bridge's writer, next to bare libxlsxwriter in constant-memory mode writing the same 6,200 x 16
// cells with the same formats, widths, title rows and totals formulas, each side converting the
// records to cells inside its timing. Medians of several runs, each beside its baseline.

#include "common/bare_xlsx.h"
#include "common/benchmarks.h"
#include "common/painted.h"
#include "common/widget_app.h"

#include "team/attendance_page.h"
#include "team/data/approvals_queries.h"
#include "team/data/attendance_data.h"
#include "team/data/attendance_export.h"
#include "team/data/attendance_summary.h"

#include "bridge/sheets/workbook_writer.h"

#include "api/client/call.h"
#include "kit/table.h"
#include "pages/testing/area_fixture.h"
#include "state/exports/exporter.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/time_port.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QVBoxLayout>

#include <boost/json/serialize.hpp>
#include <xlsxwriter.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace velto;
namespace json = boost::json;

namespace {

constexpr int kPeople = 200;
constexpr int kDays = 31;
constexpr int kRuns = 5;
// Each row against its baseline, and the keystroke over ten times the records within a frame.
constexpr double kTargetRatio = 1.5;
constexpr double kFrameMs = 16;

using velto::bench::bareFormat;
using velto::bench::medianOf;
using Records = QList<api::AttendanceRecord>;

std::string twoDigitText(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

Records decodedRecords(int people = kPeople)
{
    json::array list;
    for (int day = 1; day <= kDays; ++day) {
        const std::string date = "2026-10-" + twoDigitText(day);
        for (int person = 0; person < people; ++person) {
            const int late = (person * 7 + day) % 23;
            json::object r{
                {"id", "a" + std::to_string(day) + "-" + std::to_string(person)},
                {"org_id", "o1"},
                {"branch_id", person % 2 ? "b1" : "b2"},
                {"employee_id", "e" + std::to_string(person)},
                {"employee_name", "Person " + std::to_string(person)},
                {"business_date", date},
                {"work_shift_id", "morning"},
                {"work_shift_name", "Morning"},
                {"status", late > 15 ? "late" : "present"},
                {"check_in_at", date + "T06:" + twoDigitText(late) + ":00Z"},
                {"check_out_at", date + "T14:" + twoDigitText((person + day) % 60) + ":00Z"},
                {"check_in_method", person % 5 ? "mobile_gps" : "manual"},
                {"check_out_method", person % 9 ? "mobile_gps" : "auto"},
                {"check_in_distance_meters", 12.4 + person % 30},
                {"late_minutes", late > 15 ? late : 0},
                {"early_leave_minutes", 0},
                {"worked_minutes", 480 - late},
                {"overtime_minutes", person % 11 ? 0 : 45},
                {"is_manual", person % 5 == 0},
                {"tracking_off", false},
                {"created_at", date + "T06:00:00Z"},
                {"updated_at", date + "T14:00:00Z"}};
            list.push_back(std::move(r));
        }
    }
    const api::ApiResponse response = state::testing::jsonAnswer(json::serialize(list));
    return api::AnswerDecoder<Records>::decode(response, "attendance");
}

QCoro::Task<Records> recordsAnswer(std::shared_ptr<const Records> records)
{
    co_return *records;
}

QCoro::Task<QList<api::AttendanceSummary>> noSummaryAnswer()
{
    co_return QList<api::AttendanceSummary>();
}

void renderNow(QWidget *window)
{
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    window->render(&image);
}

struct Timings
{
    double page = 0;
    double keystroke = 0;
};

// The answer is at hand: the page is built, its rows read and its first page painted; then one
// letter typed into its search.
Timings pageRun(const std::shared_ptr<const Records> &records)
{
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("team")));
    fixture.capabilities = QList<QString>{QStringLiteral("hr.attendance.read")};
    fixture.answer(QStringLiteral("GET /staff/employees"), "[]");
    fixture.start(
        QStringLiteral("en"),
        {team::attendanceListProvider.overrideWith(
             [records](platform::Ref, team::AttendanceFilter) { return recordsAnswer(records); }),
         team::attendanceSummaryProvider.overrideWith(
             [](platform::Ref, team::AttendanceFilter) { return noSummaryAnswer(); })});
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    Timings out;
    QElapsedTimer timer;
    timer.start();
    auto *page = new team::AttendancePage(
        *fixture.container,
        std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/attendance")));
    window.setCentralWidget(page);
    // Bounded: a page that never lists the rows fails the run rather than hanging.
    for (int turn = 0; page->table()->shown().empty(); ++turn) {
        if (turn > 100000) {
            std::fprintf(stderr, "team_attendance: the records never showed\n");
            std::exit(1);
        }
        pages::testing::settle(1);
    }
    renderNow(&window);
    out.page = double(timer.nsecsElapsed()) / 1e6;
    pages::testing::settle(20);
    out.keystroke = bench::untilPainted(&window, [page] { page->table()->setQuery("7"); });
    if (out.keystroke < 0 || page->table()->shown().size() >= std::size_t(records->size())) {
        std::fprintf(stderr, "team_attendance: the search changed nothing on the page\n");
        std::exit(1);
    }
    return out;
}

// The same rows as eight plain text columns of the kit's table. Its keystroke is a bare filter:
// the three searched columns' texts (made once its first page is out, untimed) read for the
// letter, case-blind as the table's search reads, and the rows found handed to the table, whose
// first page is then painted.
Timings plainRun(const Records &rows, const state::DashFormat &format)
{
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    Timings out;
    QElapsedTimer timer;
    timer.start();
    auto *table = new kit::DashDataTable;
    table->setPageSize(10);
    table->setSearchHint(QStringLiteral("Search"));
    std::vector<kit::DashColumn> columns;
    // The rows the table shows, by their place among the records: all of them until the search.
    std::vector<int> shown(std::size_t(rows.size()));
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = int(i);
    std::vector<std::vector<QString>> searched;
    std::vector<std::function<QString(const api::AttendanceRecord &)>> made;
    const auto column = [&](const char *key,
                            std::function<QString(const api::AttendanceRecord &)> text,
                            bool numeric = false) {
        kit::DashColumn c;
        c.key = QString::fromLatin1(key);
        c.label = c.key;
        c.numeric = numeric;
        c.searchable = false;
        // The page searches its name, date and status columns: so does this one.
        if (c.key == u"name" || c.key == u"date" || c.key == u"status")
            made.push_back(text);
        c.value = [&rows, &shown, text](int row) { return text(rows[shown[std::size_t(row)]]); };
        columns.push_back(c);
    };
    const auto at = [&format](const std::optional<api::ApiDateTime> &value) {
        return value ? format.fmtTime(state::Instant(*value)) : QString();
    };
    column("name",
           [](const api::AttendanceRecord &r) { return r.employeeName.value_or(QString()); });
    // The formatted date, drawn and searched as the page shows it.
    column("date", [&format](const api::AttendanceRecord &r) {
        return format.fmtDate(state::readDateText(r.businessDate));
    });
    column("shift",
           [](const api::AttendanceRecord &r) { return r.workShiftName.value_or(QString()); });
    column("status", [](const api::AttendanceRecord &r) { return r.status; });
    column("in", [&at](const api::AttendanceRecord &r) { return at(r.checkInAt); });
    column("out", [&at](const api::AttendanceRecord &r) { return at(r.checkOutAt); });
    column(
        "worked",
        [&format](const api::AttendanceRecord &r) {
            return format.fmtNumber(double(r.workedMinutes));
        },
        true);
    column(
        "late",
        [&format](const api::AttendanceRecord &r) {
            return format.fmtNumber(double(r.lateMinutes));
        },
        true);
    table->setColumns(std::move(columns));
    table->setRows(int(rows.size()), [&rows](int row) { return QVariant(rows[row].id); });
    window.setCentralWidget(table);
    QApplication::processEvents();
    renderNow(&window);
    out.page = double(timer.nsecsElapsed()) / 1e6;
    for (const auto &text : made) {
        std::vector<QString> texts;
        texts.reserve(std::size_t(rows.size()));
        for (const api::AttendanceRecord &record : rows)
            texts.push_back(text(record));
        searched.push_back(std::move(texts));
    }
    pages::testing::settle(20);
    out.keystroke = bench::untilPainted(&window, [&] {
        const QString needle = QStringLiteral("7");
        std::vector<int> found;
        for (std::size_t row = 0; row < std::size_t(rows.size()); ++row)
            for (const std::vector<QString> &texts : searched)
                if (texts[row].contains(needle, Qt::CaseInsensitive)) {
                    found.push_back(int(row));
                    break;
                }
        shown = std::move(found);
        table->setRows(int(shown.size()), {});
    });
    if (out.keystroke < 0 || shown.size() >= std::size_t(rows.size())) {
        std::fprintf(stderr, "team_attendance: the bare search changed nothing\n");
        std::exit(1);
    }
    return out;
}

// ---- The workbook ------------------------------------------------------------------------

std::size_t oursBytes(const Records &records, const state::DashFormat &format,
                      const state::Translator &t)
{
    const state::DashExporter exporter(nullptr, nullptr, format, t);
    team::AttendanceFilter filter;
    filter.from = QStringLiteral("2026-10-01");
    filter.to = QStringLiteral("2026-10-31");
    const std::string description = json::serialize(
        exporter.workbookSpec(team::attendanceExcel(t, filter, records)).toJson());
    auto file = bridge::write_workbook(description, std::nullopt);
    if (!file) {
        std::fprintf(stderr, "team_attendance: export failed: %s\n", file.error().text().c_str());
        std::exit(1);
    }
    return file->size();
}

struct BareColumn
{
    double width;
    const char *numFmt;
};

// The sixteen columns' widths and number formats as the exporter describes them.
constexpr BareColumn kBareColumns[16] = {
    {24, nullptr},
    {20, nullptr},
    {14, "dd mmm yyyy"},
    {14, nullptr},
    {22, "dd mmm yyyy hh:mm AM/PM"},
    {16, "#,##0"},
    {22, "dd mmm yyyy hh:mm AM/PM"},
    {14, nullptr},
    {16, nullptr},
    {16, nullptr},
    {24, nullptr},
    {24, nullptr},
    {16, "#,##0"},
    {16, "#,##0"},
    {18, "#,##0"},
    {18, "#,##0"},
};

// The words the bare writer is handed, as the writer is handed its description: headers, the
// title rows and each status's and punch method's text, made before it is timed.
struct BareTexts
{
    std::vector<std::string> headers;
    std::string title;
    std::string subtitle;
    std::string totals;
    std::string unscheduled;
    std::map<QString, std::string> statuses;
    std::map<QString, std::string> methods;
    std::string noMethod;
};

BareTexts bareTexts(const state::Translator &t)
{
    BareTexts texts;
    for (const auto &column : team::attendanceExportColumns(t))
        texts.headers.push_back(column.header.toStdString());
    texts.title = t(QStringLiteral("staff.attendance")).toStdString();
    texts.subtitle = (t(QStringLiteral("staff.allStatuses"))
                      + QStringLiteral(" · 2026-10-01 → 2026-10-31 · Generated: 12 May 2026"))
                         .toStdString();
    texts.totals = "TOTALS";
    texts.unscheduled = t(QStringLiteral("staff.unscheduled")).toStdString();
    for (const char *status : {"present", "late"})
        texts.statuses[QString::fromLatin1(status)]
            = team::attendanceStatusText(t, QString::fromLatin1(status)).toStdString();
    for (const char *method : {"manual", "auto", "mobile_gps"})
        texts.methods[QString::fromLatin1(method)]
            = team::punchMethodText(t, QString::fromLatin1(method)).toStdString();
    texts.noMethod = team::punchMethodText(t, std::nullopt).toStdString();
    return texts;
}

// "YYYY-MM-DD" as the instant of its UTC midnight, as a script's Date reads a bare date.
state::Instant bareMidnight(const QString &date)
{
    using namespace std::chrono;
    const year_month_day day{year(date.left(4).toInt()), month(unsigned(date.mid(5, 2).toInt())),
                             std::chrono::day(unsigned(date.mid(8, 2).toInt()))};
    return state::Instant(sys_days(day));
}

// The same workbook straight through libxlsxwriter into an in-memory file: each record's cells
// made as it is written (the same serial dates in the branch's zone), the totals as cached sums.
std::size_t bareBytes(const Records &records, const BareTexts &words, state::TimePort &rules,
                      const std::string &zone)
{
    bench::BareWorkbook file("bench-attendance");
    lxw_workbook *wb = file.book();
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Attendance");
    constexpr lxw_color_t kBrand = 0x0D6273, kWhite = 0xFFFFFF, kZebra = 0xF4F7F8, kText = 0x1F2933,
                          kMuted = 0x6B7780;
    lxw_format *title = bareFormat(wb, 16, true, kBrand, std::nullopt, LXW_ALIGN_RIGHT, nullptr);
    format_set_indent(title, 2);
    lxw_format *subtitle
        = bareFormat(wb, 9, false, kMuted, std::nullopt, LXW_ALIGN_CENTER, nullptr);
    lxw_format *header = bareFormat(wb, 10, true, kWhite, kBrand, LXW_ALIGN_CENTER, nullptr);
    // Each look made once, as the app's writer makes it.
    bench::BareFormats looks(wb);
    std::vector<lxw_format *> even, odd, totals;
    for (const BareColumn &c : kBareColumns) {
        even.push_back(looks.get(10, false, kText, kZebra, LXW_ALIGN_CENTER, c.numFmt));
        odd.push_back(looks.get(10, false, kText, kWhite, LXW_ALIGN_CENTER, c.numFmt));
        totals.push_back(looks.get(10, true, kWhite, kBrand, LXW_ALIGN_CENTER, c.numFmt));
    }
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_freeze_panes(ws, 7, 0);
    for (lxw_col_t c = 0; c < 16; ++c)
        worksheet_set_column(ws, c, c, kBareColumns[c].width, nullptr);
    worksheet_set_row(ws, 0, 80 * 0.75, nullptr);
    worksheet_merge_range(ws, 0, 0, 0, 15, words.title.c_str(), title);
    worksheet_merge_range(ws, 1, 0, 1, 15, words.subtitle.c_str(), subtitle);
    worksheet_set_row(ws, 2, 8 * 0.75, nullptr);
    worksheet_set_row(ws, 5, 8 * 0.75, nullptr);
    worksheet_set_row(ws, 6, 35 * 0.75, nullptr);
    for (lxw_col_t c = 0; c < 16; ++c)
        worksheet_write_string(ws, 6, c, words.headers[c].c_str(), header);
    double sums[4] = {0, 0, 0, 0};
    const auto serial = [&](const std::optional<api::ApiDateTime> &at) {
        return state::toExcelDateSerial(rules, state::Instant(*at), zone);
    };
    const auto text = [](const std::optional<QString> &value) {
        return value ? value->toStdString() : std::string();
    };
    const auto method = [&words](const std::optional<QString> &value) -> const std::string & {
        if (!value)
            return words.noMethod;
        const auto found = words.methods.find(*value);
        return found == words.methods.end() ? words.noMethod : found->second;
    };
    const auto status = [&words](const QString &value) {
        const auto found = words.statuses.find(value);
        return found == words.statuses.end() ? value.toStdString() : found->second;
    };
    for (qsizetype i = 0; i < records.size(); ++i) {
        const api::AttendanceRecord &r = records[i];
        const auto row = lxw_row_t(7 + i);
        worksheet_set_row(ws, row, 27 * 0.75, nullptr);
        const auto &f = i % 2 == 0 ? even : odd;
        worksheet_write_string(ws, row, 0, text(r.employeeName).c_str(), f[0]);
        worksheet_write_string(ws, row, 1,
                               r.workShiftName ? r.workShiftName->toStdString().c_str()
                                               : words.unscheduled.c_str(),
                               f[1]);
        worksheet_write_number(
            ws, row, 2, state::toExcelDateSerial(rules, bareMidnight(r.businessDate), zone), f[2]);
        worksheet_write_string(ws, row, 3, status(r.status).c_str(), f[3]);
        if (r.checkInAt)
            worksheet_write_number(ws, row, 4, serial(r.checkInAt), f[4]);
        if (r.checkInDistanceMeters)
            worksheet_write_number(ws, row, 5, double(std::llround(*r.checkInDistanceMeters)),
                                   f[5]);
        if (r.checkOutAt)
            worksheet_write_number(ws, row, 6, serial(r.checkOutAt), f[6]);
        worksheet_write_string(ws, row, 7, r.checkOutMethod == u"auto" ? "✓" : "—", f[7]);
        worksheet_write_string(ws, row, 8, method(r.checkInMethod).c_str(), f[8]);
        worksheet_write_string(ws, row, 9, method(r.checkOutMethod).c_str(), f[9]);
        worksheet_write_string(ws, row, 10, text(r.punchReason).c_str(), f[10]);
        worksheet_write_string(ws, row, 11, text(r.checkOutReason).c_str(), f[11]);
        const double minutes[4] = {double(r.workedMinutes), double(r.lateMinutes),
                                   double(r.earlyLeaveMinutes), double(r.overtimeMinutes)};
        for (int k = 0; k < 4; ++k) {
            worksheet_write_number(ws, row, lxw_col_t(12 + k), minutes[k], f[12 + k]);
            sums[k] += minutes[k];
        }
    }
    const auto totalsRow = lxw_row_t(7 + records.size());
    worksheet_set_row(ws, totalsRow, 32 * 0.75, nullptr);
    worksheet_write_string(ws, totalsRow, 0, words.totals.c_str(), totals[0]);
    for (lxw_col_t c = 1; c < 12; ++c)
        worksheet_write_string(ws, totalsRow, c, "", totals[c]);
    const char *letters[4] = {"M", "N", "O", "P"};
    for (int k = 0; k < 4; ++k) {
        const std::string formula = std::string("SUM(") + letters[k] + "8:" + letters[k]
                                    + std::to_string(7 + records.size()) + ")";
        worksheet_write_formula_num(ws, totalsRow, lxw_col_t(12 + k), formula.c_str(),
                                    totals[12 + k], sums[k]);
    }
    return file.finish();
}

template<typename F> double millisecondsOf(F &&run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Printed with its target and held to it.
void printRatioLine(velto::bench::Targets &targets, const char *what, double ours, double baseline)
{
    const double ratio = baseline > 0 ? ours / baseline : 0.0;
    std::printf("team_attendance %s: ours %.1f ms, baseline %.1f ms, ratio %.2f (target <= %.1f)\n",
                what, ours, baseline, ratio, kTargetRatio);
    targets.hold(baseline > 0 && ratio <= kTargetRatio, what);
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    const auto records = std::make_shared<const Records>(decodedRecords());
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    const state::Translator t(pages::testing::areaStrings(QStringLiteral("team")),
                              QStringLiteral("en"));
    const BareTexts words = bareTexts(t);

    std::vector<double> page, plain, pageKey, plainKey, ours, bare;
    for (int run = 0; run < kRuns; ++run) {
        const Timings p = pageRun(records);
        const Timings q = plainRun(*records, format);
        page.push_back(p.page);
        pageKey.push_back(p.keystroke);
        plain.push_back(q.page);
        plainKey.push_back(q.keystroke);
        std::size_t oursSize = 0;
        std::size_t bareSize = 0;
        ours.push_back(millisecondsOf([&] { oursSize = oursBytes(*records, format, t); }));
        bare.push_back(
            millisecondsOf([&] { bareSize = bareBytes(*records, words, rules, "Africa/Cairo"); }));
        std::printf(
            "run %d: page %.1f / %.1f ms, keystroke %.1f / %.1f ms, workbook %.1f / %.1f ms "
            "(%zu / %zu bytes)\n",
            run + 1, p.page, q.page, p.keystroke, q.keystroke, ours.back(), bare.back(), oursSize,
            bareSize);
    }
    std::printf("team_attendance: %d people x %d days = %d records, medians of %d runs\n", kPeople,
                kDays, kPeople * kDays, kRuns);
    velto::bench::Targets targets("team_attendance");
    printRatioLine(targets, "table first page", medianOf(page), medianOf(plain));
    printRatioLine(targets, "search keystroke", medianOf(pageKey), medianOf(plainKey));
    printRatioLine(targets, "workbook", medianOf(ours), medianOf(bare));

    // The keystroke again over ten times the records: it must stay within a frame.
    const auto many = std::make_shared<const Records>(decodedRecords(10 * kPeople));
    std::vector<double> manyKey, manyPlainKey;
    for (int run = 0; run < kRuns; ++run) {
        manyKey.push_back(pageRun(many).keystroke);
        manyPlainKey.push_back(plainRun(*many, format).keystroke);
    }
    std::printf("team_attendance search keystroke at %lld records (10x): ours %.1f ms (target <= "
                "%.0f ms), baseline %.1f ms, ratio %.2f; %.1fx the keystroke at %d records\n",
                static_cast<long long>(many->size()), medianOf(manyKey), kFrameMs,
                medianOf(manyPlainKey), medianOf(manyKey) / medianOf(manyPlainKey),
                medianOf(manyKey) / medianOf(pageKey), kPeople * kDays);
    targets.hold(medianOf(manyKey) <= kFrameMs, "search keystroke at 10x the records");
    return targets.exitCode();
}
