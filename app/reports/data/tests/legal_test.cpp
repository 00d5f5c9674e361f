// The legal report's workbooks: which columns and statistics each kind of trail writes, the
// history sheet only when there is a history, and sheet names cut to what spreadsheets take.
#include "reports/data/legal.h"
#include "reports/data/legal_sheets.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

// Builds an English-only translator for the tests. The heading for the reason breakdown is a
// parameter because one test needs a heading longer than a sheet name may be; the other texts stay
// fixed, so expected headers can be spelled out in the cases.
state::Translator legalSheetTexts(const QString &reasonHeading = QStringLiteral("By reason"))
{
    const state::StringTable table{
        {QStringLiteral("reports.legal.byReason"), reasonHeading},
        {QStringLiteral("reports.legal.byIssuer"), QStringLiteral("By who did it")},
        {QStringLiteral("reports.legal.eventCount"), QStringLiteral("Events")},
        {QStringLiteral("reports.legal.eventAmount"), QStringLiteral("Amount")},
        {QStringLiteral("reports.legal.eventPoints"), QStringLiteral("Net adjustment")},
        {QStringLiteral("reports.legal.colAmount"), QStringLiteral("Amount (EGP)")},
        {QStringLiteral("reports.legal.colLabel"), QStringLiteral("Line")},
        {QStringLiteral("reports.legal.history"), QStringLiteral("History of changes")},
        {QStringLiteral("reports.legal.historyUnwaived"), QStringLiteral("Waiver undone")},
        {QStringLiteral("reports.legal.reason.unspecified"), QStringLiteral("No reason given")},
    };
    // The strings are handed over in a shared pointer, so they outlive this function's local
    // table.
    return state::Translator(
        std::make_shared<const state::Strings>(state::StringTables{{QStringLiteral("en"), table}}),
        QStringLiteral("en"));
}

// Malformed JSON, or JSON whose top level is not an object, throws here, so a mistake in a fixture
// shows as an exception and not as an empty report.
api::AuditReport legalReportOf(const char *json)
{
    return api::AuditReport::fromJson(boost::json::parse(json).as_object());
}

QStringList legalHeaders(const state::ExcelSheet &sheet)
{
    QStringList out;
    for (const state::ExcelColumnInfo &column : sheet.columns())
        out << column.header;
    return out;
}

TEST(LegalSheets, EachKindOfTrailWritesItsOwnAmountColumnAndStatistic)
{
    // The totals agree with the lines: 2 + 1 events make 3, and 4000 + 550 piastres make 4550.
    // There is no "history" key, which is why two sheets are expected below.
    const api::AuditReport report = legalReportOf(
        R"({"total_count":3,"total_amount_minor":4550,
            "by_reason":[{"label":"unspecified","count":2,"amount_minor":4000},
                         {"label":"Spilt","count":1,"amount_minor":550}],
            "by_issuer":[{"label":"Nour","count":3,"amount_minor":4550}]})");
    const state::Translator t = legalSheetTexts();
    // One report is written three ways. Money divides the total for its statistic, 4550 piastres
    // to 45.5, while Points shows the same 4550 as it is. None drops both the third column and the
    // second statistic; its empty format means there is no format to compare.
    const struct
    {
        const char *name;
        LegalAmount amount;
        QStringList headers;
        std::vector<std::pair<QString, double>> stats;
        QString format;
    } cases[] = {
        {"money",
         LegalAmount::Money,
         {QStringLiteral("Line"), QStringLiteral("Events"), QStringLiteral("Amount (EGP)")},
         {{QStringLiteral("Events"), 3}, {QStringLiteral("Amount"), 45.5}},
         QStringLiteral("money")},
        {"points",
         LegalAmount::Points,
         {QStringLiteral("Line"), QStringLiteral("Events"), QStringLiteral("Net adjustment")},
         {{QStringLiteral("Events"), 3}, {QStringLiteral("Net adjustment"), 4550}},
         QStringLiteral("number")},
        {"none",
         LegalAmount::None,
         {QStringLiteral("Line"), QStringLiteral("Events")},
         {{QStringLiteral("Events"), 3}},
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<state::ExcelSheet> sheets = legalAuditSheets(
            t, c.amount, QStringLiteral("Voids"), QStringLiteral("By reason"), report);
        // No history: the breakdowns only.
        ASSERT_EQ(sheets.size(), 2);
        EXPECT_EQ(legalHeaders(sheets[0]), c.headers);
        EXPECT_EQ(legalHeaders(sheets[1]), c.headers);
        // The size is asserted before the loop because the loop indexes the sheet's statistics by
        // the expected ones; a shorter list would be read past its end.
        ASSERT_EQ(sheets[0].stats().size(), qsizetype(c.stats.size()));
        for (std::size_t i = 0; i < c.stats.size(); ++i) {
            EXPECT_EQ(sheets[0].stats()[qsizetype(i)].label, c.stats[i].first);
            // The value is a JSON number that may be held as an integer (3 events) or a fraction
            // (45.5), so it is converted to double before the comparison.
            EXPECT_DOUBLE_EQ(sheets[0].stats()[qsizetype(i)].value.to_number<double>(),
                             c.stats[i].second);
        }
        // The amount's statistic comes after the event count, so the last one carries the format
        // under test.
        if (!c.format.isEmpty()) {
            EXPECT_EQ(sheets[0].stats().back().format, c.format);
        }
        // The statistics describe the whole report, so they stand on the first sheet and are not
        // repeated on the second.
        EXPECT_TRUE(sheets[1].stats().isEmpty());
        const QList<state::ExportRow> rows = sheets[0].rawRows();
        ASSERT_EQ(rows.size(), 2);
        // A known reason in words; the amounts stay in piastres for the writer.
        EXPECT_EQ(std::get<QString>(rows[0][0]), QStringLiteral("No reason given"));
        // Under None the rows have no third cell, so index 2 may be read for the other two kinds
        // only. The cell holds 4000 piastres undivided, unlike the statistic above, which is
        // already in pounds.
        if (c.amount != LegalAmount::None) {
            EXPECT_EQ(std::get<std::int64_t>(rows[0][2]), 4000);
        }
    }
}

TEST(LegalSheets, AHistoryIsItsOwnSheetAndLongHeadingsAreCutOnlyInTheTabName)
{
    // The heading has 43 characters, and spreadsheets take at most 31 in a sheet name. Cut there
    // it reads "By the reason the manager wrote". The assertion keeps a later, shorter wording
    // from making the test pass without any cut.
    const QString heading = QStringLiteral("By the reason the manager wrote down for it");
    ASSERT_GT(heading.size(), 31);
    const state::Translator t = legalSheetTexts(heading);
    // Both breakdowns are empty, so whatever rows appear must come from the history. The second
    // event leaves out the names, the reason and both amounts, and its action has no text in the
    // table.
    const api::AuditReport report = legalReportOf(
        R"({"total_count":0,"total_amount_minor":0,"by_reason":[],"by_issuer":[],
            "history":[{"action":"unwaive","at":"2026-10-02T09:00:00Z","deduction_id":"d1",
                        "employee_name":"Omar","actor_name":"Layla","reason":"Wrong person",
                        "amount_before_piastres":0,"amount_after_piastres":5000},
                       {"action":"rescind","at":"2026-10-01T09:00:00Z","deduction_id":"d1"}]})");
    // The order is fixed: reasons, issuers, then the history, so the history is at index 2.
    const QList<state::ExcelSheet> sheets = legalAuditSheets(
        t, LegalAmount::Money, QStringLiteral("Deduction overrides"), heading, report);
    ASSERT_EQ(sheets.size(), 3);
    // The tab name loses its end, but the subtitle inside the sheet keeps the full heading, so no
    // wording is lost to the reader.
    EXPECT_EQ(sheets[0].name(), heading.left(31));
    EXPECT_EQ(sheets[0].subtitle(), heading);
    // An empty breakdown still gets its sheet, with no rows; only the history sheet is left out
    // when it has nothing to show.
    EXPECT_EQ(sheets[0].rowCount(), 0);
    EXPECT_EQ(sheets[2].name(), QStringLiteral("History of changes"));
    // Cells are read by position: 1 is the employee, 2 the change in words, and 6 the amount after
    // it. Adding or moving a history column shifts these indexes.
    const QList<state::ExportRow> rows = sheets[2].rawRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(std::get<QString>(rows[0][1]), QStringLiteral("Omar"));
    EXPECT_EQ(std::get<QString>(rows[0][2]), QStringLiteral("Waiver undone"));
    EXPECT_EQ(std::get<std::int64_t>(rows[0][6]), 5000);
    // An unknown change as it came; absent names and amounts stay empty.
    EXPECT_EQ(std::get<QString>(rows[1][2]), QStringLiteral("rescind"));
    EXPECT_EQ(std::get<QString>(rows[1][1]), QString());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[1][5]));

    // A history that is present but has no events gives the same two sheets as a report without
    // one.
    api::AuditReport emptyHistory = report;
    emptyHistory.history = QList<api::DeductionOverrideEvent>{};
    EXPECT_EQ(
        legalAuditSheets(t, LegalAmount::Money, QStringLiteral("x"), heading, emptyHistory).size(),
        2);
}

// The legal exports were named "Velto-Manual deductions-2026-10-08.xlsx", a space among hyphens.
TEST(LegalSheets, AFileNameJoinsTheLabelsWordsWithHyphens)
{
    // Outer spaces are dropped and each inner run of spaces becomes a single hyphen, so "
    // Deduction   overrides " has one hyphen between its words. The Arabic label follows the same
    // rule and keeps its letters.
    const struct
    {
        const char *label;
        const char *prefix;
    } rows[] = {{"Voids", "Velto-Voids"},
                {"Manual deductions", "Velto-Manual-deductions"},
                {"  Deduction   overrides ", "Velto-Deduction-overrides"},
                {"الخصومات اليدوية", "Velto-الخصومات-اليدوية"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(legalFilePrefix(QString::fromUtf8(row.label)), QString::fromUtf8(row.prefix));
    }
}

TEST(LegalSheets, BasisPointsReadAsAPercentageWithNoTrailingZero)
{
    // A basis point is a hundredth of a percent: 1250 / 100 gives 12.5, and 5 / 100 gives 0.05,
    // which needs its leading zero. Whole results such as 1000 lose the decimal point too.
    const struct
    {
        qint64 bps;
        const char *text;
    } cases[] = {{1000, "10%"}, {1250, "12.5%"}, {1234, "12.34%"}, {5, "0.05%"}, {0, "0%"}};
    for (const auto &c : cases)
        EXPECT_EQ(legalBpsLabel(c.bps), QLatin1String(c.text)) << c.bps;
}

} // namespace
} // namespace velto::reports
