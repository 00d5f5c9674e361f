// The operations report's data: its tabs, payment slices, names, dwell times, the tables query's
// rows, sections and hours, and the exported tabs' sheets.

#include "reports/data/operations.h"
#include "reports/data/ops_tables.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

namespace json = boost::json;

// Takes the text of a whole query response; text that does not parse, or is not an object, throws
// before any expectation runs.
api::MetricsQueryResponse metricsOf(const char *text)
{
    return api::MetricsQueryResponse::fromJson(json::parse(text).as_object());
}

TEST(OperationsData, DwellAndPaymentSlicesReadWhatTheyAreGiven)
{
    // Minutes are rounded before they are split: 0.4 becomes 0 and shows a dash, 0.5 becomes 1,
    // and 59.5 becomes 60 and so "1h", never "60m". Beside hours, minutes take two digits (61
    // gives "1h 01m") and are left out when they are zero. Negative times count as missing.
    const struct
    {
        double minutes;
        const char *shown;
        // Arabic reads its own units, isolated right to left; a missing figure stays a dash.
        const char *arabic;
    } dwell[] = {{0.4, "—", "—"},
                 {0.5, "1m", "\u20671 د\u2069"},
                 {59.4, "59m", "\u206759 د\u2069"},
                 {59.5, "1h", "\u20671 س\u2069"},
                 {61, "1h 01m", "\u20671 س 01 د\u2069"},
                 {150, "2h 30m", "\u20672 س 30 د\u2069"},
                 {-3, "—", "—"}};
    for (const auto &row : dwell) {
        EXPECT_EQ(fmtDwell(row.minutes), QString::fromUtf8(row.shown)) << row.minutes;
        EXPECT_EQ(fmtDwell(row.minutes, true), QString::fromUtf8(row.arabic)) << row.minutes;
    }
    // Only positive numbers become slices, largest first, with fractions cut off: 1200.9 gives
    // 1200. Zero, the negative amount and the number written as a string are left out, which
    // leaves card before cash.
    const auto slices = opsPaymentSlices(
        json::parse(R"({"cash":1200.9,"card":5000,"mixed":0,"wallet":-5,"odd":"12"})"));
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0], std::make_pair(QStringLiteral("card"), qint64(5000)));
    EXPECT_EQ(slices[1], std::make_pair(QStringLiteral("cash"), qint64(1200)));
    EXPECT_TRUE(opsPaymentSlices(json::parse("[]")).empty());
    // A translation is used only when the names hold a non-empty text for the language asked for;
    // otherwise the base name stands.
    const json::value names = json::parse(R"({"ar":"لاتيه"})");
    EXPECT_EQ(translatedName(QStringLiteral("Latte"), names, QStringLiteral("ar")),
              QStringLiteral("لاتيه"));
    EXPECT_EQ(translatedName(QStringLiteral("Latte"), names, QStringLiteral("en")),
              QStringLiteral("Latte"));
    EXPECT_EQ(
        translatedName(QStringLiteral("Latte"), json::parse(R"({"ar":""})"), QStringLiteral("ar")),
        QStringLiteral("Latte"));
}

TEST(OperationsData, TheTablesQueryAsksForTheChosenBranchOnly)
{
    // Runs once with a branch and once without. Each of the four widgets must carry the same
    // choice, or one card would show figures for other branches.
    for (const std::optional<QString> &branch :
         {std::optional<QString>(QStringLiteral("b1")), std::optional<QString>()}) {
        const auto widgets = tablesWidgets(branch);
        ASSERT_EQ(widgets.size(), 4);
        for (const api::WidgetRequest &widget : widgets)
            EXPECT_EQ(widget.spec_.branch, branch);
        // Within one branch the second widget groups by section; across all branches it groups by
        // branch instead.
        EXPECT_EQ(widgets[1].spec_.dimensions->front(),
                  branch ? QStringLiteral("section") : QStringLiteral("branch"));
        // The richest tables are asked for by revenue, not cut from the busiest.
        EXPECT_EQ(widgets[3].spec_.sort->measure, QStringLiteral("table_revenue"));
        EXPECT_EQ(widgets[3].spec_.limit, 12);
    }
}

TEST(OperationsData, TableRowsSectionsAndHoursReadStrictly)
{
    // The first row has a number in quotes and a word where numbers belong, the sections differ
    // only in case, and one hour is blank. The summary is a failed result beside two good ones.
    const api::MetricsQueryResponse answer = metricsOf(R"({"scope":{"all_branches":false,
      "branches":[],"label":""},"timezone":"Africa/Cairo","results":{
      "byTable":{"status":"ok","columns":[],"grain":"table","period":{},"row_count":3,
       "truncated":false,"viz":"table","rows":[
        {"section":"terrace","table":"T1","turns":"7","covers":12.5,"table_revenue":"x"},
        {"section":"Terrace","table":"T2","turns":3},
        {"section":"Hall","table":"T1","turns":2}]},
      "byHour":{"status":"ok","columns":[],"grain":"table","period":{},"row_count":3,
       "truncated":false,"viz":"table","rows":[
        {"hour":"14:00","turns":5},{"hour":"11:00","turns":2},{"hour":"","turns":9}]},
      "summary":{"status":"error","error":"no"}}})");
    const QList<OpsTableRow> rows = opsTableRows(answer, QStringLiteral("byTable"));
    ASSERT_EQ(rows.size(), 3);
    // A quoted "7" is not read as 7: a value of the wrong type counts as 0, and the rest of the
    // row is kept.
    EXPECT_EQ(rows[0].turns, 0);
    EXPECT_EQ(rows[0].covers, 12.5);
    EXPECT_EQ(rows[0].tableRevenue, 0);
    // Sections differing in case stay separate. The order is not plain code-point order, which
    // would put "Terrace" before "terrace".
    EXPECT_EQ(opsSectionsOf(rows), (QStringList{QStringLiteral("Hall"), QStringLiteral("terrace"),
                                                QStringLiteral("Terrace")}));
    // Two tables both labelled T1, in two sections, are two rows and two bars.
    EXPECT_NE(rows[0].key(), rows[2].key());
    // The flags ask for the branch and the section in the label. With both set and a branch
    // present, the branch is the prefix and the section is left out.
    EXPECT_NE(opsTableLabel(rows[0], false, true), opsTableLabel(rows[2], false, true));
    EXPECT_EQ(opsTableLabel(rows[0], false, false), QStringLiteral("T1"));
    OpsTableRow elsewhere = rows[0];
    elsewhere.branch = QStringLiteral("Maadi");
    EXPECT_EQ(opsTableLabel(elsewhere, true, true), QStringLiteral("Maadi · T1"));
    // The series is sorted and its gaps are filled: 11:00 and 14:00 give four hours, with 12:00
    // and 13:00 at zero. The blank hour and its 9 turns are dropped.
    const auto hours = opsHourSeries(answer);
    ASSERT_EQ(hours.size(), 4u);
    EXPECT_EQ(hours.front(), std::make_pair(QStringLiteral("11:00"), 2.0));
    EXPECT_EQ(hours[1].second, 0.0);
    EXPECT_EQ(hours.back(), std::make_pair(QStringLiteral("14:00"), 5.0));
    // One failed widget is enough to mark the answer as failed, and asking for that widget's rows
    // gives null, so callers must check before reading.
    EXPECT_TRUE(opsAnswerFailed(answer));
    EXPECT_EQ(opsOutcomeRows(answer, QStringLiteral("summary")), nullptr);
}

TEST(OperationsData, TheWaitersSheetNamesTheCountsPlainly)
{
    const state::Translator t(
        std::make_shared<state::Strings>(state::StringTables{
            {QStringLiteral("en"), state::StringTable{{"reports.operations.waiters.coverage",
                                                       "{{attributed}} of {{total}}"}}}}),
        QStringLiteral("en"));
    api::WaiterStatsReport report;
    report.attributedOrders = 1200;
    report.totalOrders = 3400;
    report.waiters = {api::WaiterStats{}};
    const state::ExcelSheet sheet = opsWaitersSheet(t, report);
    // The counts go into the text without a thousands separator, 1200 and not 1,200.
    EXPECT_EQ(sheet.subtitle(), QStringLiteral("1200 of 3400"));
    EXPECT_TRUE(sheet.totals());
    EXPECT_EQ(sheet.rowCount(), 1);
    api::BranchComparison branch;
    // The report gives the rate in percent, but the cell holds a fraction: 12.5 becomes 0.125.
    branch.voidRatePct = 12.5;
    const auto rows = opsBranchesSheet(t, {branch}).rawRows();
    EXPECT_DOUBLE_EQ(std::get<double>(rows[0][4]), 0.125);
}

} // namespace
} // namespace velto::reports
