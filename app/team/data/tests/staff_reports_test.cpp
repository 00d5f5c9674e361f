/*
 * Checks the labour share texts, the keys of report queries and the way from report rows to a
 * saved CSV file. The CSV tests build a small report with lines() and give its csvConfig() to an
 * exporter that saves into an in-memory gateway, so both the text and the saved bytes can be read
 * back. A run ends as a success, as nothing to export or as a failure, and only the success leaves
 * a file behind.
 */
#include "team/data/staff_reports.h"

#include "state/exports/exporter.h"
#include "state/testing/gateways.h"
#include "state/testing/time_port.h"

#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

struct Line
{
    QString id;
    QString name;
    // Money is held in whole piastres, 100 to the pound, and turned into pounds only in the
    // export: 123456 is written as 1234.56.
    qint64 piastres = 0;
    QString hours;
};

// Two text columns, a money column and a ready-made hours column, as a report builds them.
ReportModel lines(QList<Line> rows, QString nameLabel = QStringLiteral("Name"))
{
    // Each column pairs its heading with a function that reads one value from a row. The order
    // here is the order of the CSV columns.
    std::vector<ReportCol<Line>> columns{
        {ReportColumn{QStringLiteral("name"), std::move(nameLabel)},
         [](const Line &line) -> state::ExportValue { return line.name; }},
        {ReportColumn{QStringLiteral("amount"), QStringLiteral("Amount"), true},
         [](const Line &line) -> state::ExportValue { return std::int64_t(line.piastres); }},
        {ReportColumn{QStringLiteral("worked"), QStringLiteral("Worked"), false, true},
         [](const Line &line) -> state::ExportValue { return line.hours; }},
    };
    // The last argument gives a row its key, here the line's id, which rowKey() returns.
    return ReportModel(
        QStringLiteral("attendance"), std::move(columns), std::move(rows),
        std::function<QString(const Line &)>([](const Line &line) { return line.id; }));
}

} // namespace

struct ReportCsvTest : ::testing::Test
{
    // Members are built in the order they are declared. The exporter takes both the rules and the
    // gateway, so it has to stay last.
    state::testing::TzTime rules;
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    state::DashExporter exporter{
        nullptr, files, state::DashFormat("en", "Africa/Cairo", rules),
        state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", {}}}),
                          QStringLiteral("en"))};
};

TEST(StaffReports, LabourShareTexts)
{
    using state::Piastres;
    // The share has one decimal. Zero or negative sales give a dash, even where the division would
    // work: -5 over -100 would come out as a believable 5.0%.
    EXPECT_EQ(labourShare(Piastres(2500), Piastres(10000)), QStringLiteral("25.0%"));
    EXPECT_EQ(labourShare(Piastres(1), Piastres(3)), QStringLiteral("33.3%"));
    EXPECT_EQ(labourShare(Piastres(500), Piastres(0)), QStringLiteral(u"—"));
    EXPECT_EQ(labourShare(Piastres(-5), Piastres(-100)), QStringLiteral(u"—"));
    // A sum that did not fit has no share.
    EXPECT_EQ(labourShare(std::nullopt, Piastres(100)), QStringLiteral(u"—"));
    EXPECT_EQ(labourShare(Piastres(5), std::nullopt), QStringLiteral(u"—"));
    // Basis points are hundredths of a percent, so 1234 is 12.34% and shows as 12.3%. Zero is a
    // real share and differs from a missing one.
    EXPECT_EQ(labourShareBp(1234), QStringLiteral("12.3%"));
    EXPECT_EQ(labourShareBp(0), QStringLiteral("0.0%"));
    EXPECT_EQ(labourShareBp(std::nullopt), QStringLiteral(u"—"));
}

TEST(StaffReports, KeysOfEqualQueriesMatch)
{
    const ReportQuery query{QStringLiteral("b1"), QStringLiteral("2026-10-01"),
                            QStringLiteral("2026-10-31")};
    const AttendanceFilter filter = reportAttendanceFilter(query);
    EXPECT_EQ(filter.branchId, query.branchId);
    EXPECT_FALSE(filter.employeeId);
    EXPECT_FALSE(filter.status);
    // The two filters are built separately from one query. Equal keys must hash alike, or a lookup
    // by the second would miss what was stored under the first.
    EXPECT_EQ(std::hash<AttendanceFilter>()(filter),
              std::hash<AttendanceFilter>()(reportAttendanceFilter(query)));
    // All branches is not the branch of an empty id.
    ReportQuery all = query;
    all.branchId.reset();
    ReportQuery empty = query;
    empty.branchId = QString();
    EXPECT_NE(std::hash<ReportQuery>()(all), std::hash<ReportQuery>()(empty));
}

TEST_F(ReportCsvTest, ReportCsvIsEveryRowWithMoneyInPoundsAndNoBidiMarks)
{
    // The rows trace the cell rules. -250 piastres becomes -2.5 and 120000 becomes 1200, without
    // padding zeros. A comma, a quote or a carriage return puts the cell in quotes, and quotes
    // inside are doubled. A text starting with "=" gets an apostrophe in front, so that a
    // spreadsheet doesn't run it as a formula, while the negative amount gets none. Rows are
    // joined by CRLF with none after the last.
    const ReportModel model = lines(
        {
            {"e1", QStringLiteral("Mona"), 123456, QStringLiteral(u"\u20688h 30m\u2069")},
            {"e2", QStringLiteral("Omar, Jr."), -250, QStringLiteral(u"\u200F\u2067٣ س\u2069")},
            {"e3", QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), 5, QString()},
            // A carriage return alone still ends a spreadsheet row: quoted.
            {"e4", QStringLiteral("two\rparts"), 120000, QString()},
        },
        QStringLiteral("Name \"full\""));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.rowKey(1), QStringLiteral("e2"));
    const QString expected = QStringLiteral(u"\"Name \"\"full\"\"\",Amount,Worked\r\n"
                                            "Mona,1234.56,8h 30m\r\n"
                                            "\"Omar, Jr.\",-2.5,٣ س\r\n"
                                            "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",0.05,\r\n"
                                            "\"two\rparts\",1200,");
    EXPECT_EQ(exporter.csvText(model.csvConfig()).toStdString(), expected.toStdString());

    const auto outcome = platform::testing::runTask(exporter.exportToCsv(model.csvConfig()));
    ASSERT_TRUE(outcome.succeeded());
    ASSERT_EQ(files->saved.size(), 1u);
    EXPECT_EQ(files->saved[0].suggestedName, QStringLiteral("attendance.csv"));
    EXPECT_EQ(files->saved[0].mimeType, QStringLiteral("text/csv;charset=utf-8"));
    // The file starts with the UTF-8 byte order mark, which csvText() leaves out. Spreadsheets use
    // it to tell the encoding, and the Arabic text depends on that.
    EXPECT_EQ(files->saved[0].bytes, QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
}

TEST_F(ReportCsvTest, NoRowsGiveTheHeaderAloneAndSaveNothing)
{
    const ReportModel model = lines({});
    // The header stands without a line end, as no row follows it.
    EXPECT_EQ(exporter.csvText(model.csvConfig()), QStringLiteral("Name,Amount,Worked"));
    const auto outcome = platform::testing::runTask(exporter.exportToCsv(model.csvConfig()));
    // An empty report has a result of its own, so a caller can tell it from a failed save.
    EXPECT_NE(outcome.as<state::ExportNothing>(), nullptr);
    EXPECT_TRUE(files->saved.empty());
}

TEST_F(ReportCsvTest, AFailedSaveIsAFailureNotAFile)
{
    // The switch is set before the run. The report needs its one row, since an empty one would end
    // as nothing to export before any save.
    files->failSave = true;
    const auto outcome = platform::testing::runTask(
        exporter.exportToCsv(lines({{"e1", QStringLiteral("Mona"), 1, {}}}).csvConfig()));
    ASSERT_NE(outcome.as<state::ExportFailed>(), nullptr);
    EXPECT_TRUE(files->saved.empty());
}
