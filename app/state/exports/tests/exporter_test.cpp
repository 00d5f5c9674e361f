#include "test_support.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto::state;
using namespace velto::state::testing;

namespace {

// One row of the sample sheet. The fields are ExportValue rather than fixed types, so a test can
// put text, whole piastres, a double, an instant or nothing into any column. A row written as {}
// has three blank cells but still counts as a row.
struct Line
{
    ExportValue name;
    ExportValue amount;
    ExportValue day;
};

// Builds a sheet with a plain, a money and a date column over the given rows. The first header can
// be replaced so that a test can check how header text is escaped; the CSV tests rely on the other
// two staying "Amount" and "Day".
ExcelSheet lineSheet(QList<Line> rows, QString header = "Name")
{
    return ExcelSheet(ExcelSheetData<Line>{
        "Lines",
        "Lines",
        {},
        {{header, [](const Line &line) { return line.name; }},
         {"Amount", [](const Line &line) { return line.amount; }, ExcelColumnType::Money},
         {"Day", [](const Line &line) { return line.day; }, ExcelColumnType::Date}},
        rows});
}

class DashExporterTest : public ExporterFixture
{
};

TEST_F(DashExporterTest, NothingToExportTouchesNoGateway)
{
    const ExcelConfig noSheets{"Velto-X", {}, {}, {}};
    // Sheets without rows must answer the same as no sheets at all: what counts is whether some
    // sheet has a row, not whether a sheet exists.
    const ExcelConfig emptySheets{"Velto-X", {}, {}, {lineSheet({}), lineSheet({})}};
    for (const auto &config : {noSheets, emptySheets}) {
        for (auto outcome : {velto::platform::testing::runTask(exporter().exportToExcel(config)),
                             velto::platform::testing::runTask(exporter().exportToCsv(config))}) {
            ASSERT_NE(outcome.as<ExportNothing>(), nullptr);
            EXPECT_EQ(outcome.message(englishTranslator()), "Nothing to export");
        }
    }
    EXPECT_TRUE(exportGateway->specs.empty());
    EXPECT_TRUE(files->saved.empty());
}

TEST_F(DashExporterTest, ExcelBuildsSavesAndCountsEveryRow)
{
    const ExcelConfig config{
        "Velto-Sales", {}, {}, {lineSheet({{}, {}}), lineSheet({}), lineSheet({{}})}};
    const auto outcome = velto::platform::testing::runTask(exporter().exportToExcel(config));
    const auto *done = outcome.as<ExportDone>();
    ASSERT_NE(done, nullptr);
    // The count runs over all the sheets: 2 + 0 + 1 = 3.
    EXPECT_EQ(done->rows, 3);
    EXPECT_EQ(done->path, QString("/saved/Velto-Sales-2024-03-05.xlsx"));
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.message(englishTranslator()), "Exported 3 rows");
    ASSERT_EQ(exportGateway->specs.size(), 1u);
    // The sheet without rows still goes to the writer, so a workbook keeps its full set of sheets
    // as long as one of them has a row.
    EXPECT_EQ(exportGateway->specs[0].at("sheets").as_array().size(), 3u);
    ASSERT_EQ(files->saved.size(), 1u);
    EXPECT_EQ(files->saved[0].bytes, "PK-xlsx");
    EXPECT_EQ(files->saved[0].mimeType,
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

TEST_F(DashExporterTest, FileStampIsTheUtcDate)
{
    // 01:30 in Cairo is still the previous day in UTC.
    clockNow = instantAt("2024-03-04T23:30:00Z");
    const ExcelConfig config{"Velto-Users", {}, {}, {lineSheet({{}})}};
    (void)velto::platform::testing::runTask(exporter().exportToExcel(config));
    (void)velto::platform::testing::runTask(exporter().exportToCsv(config));
    ASSERT_EQ(files->saved.size(), 2u);
    EXPECT_EQ(files->saved[0].suggestedName, "Velto-Users-2024-03-04.xlsx");
    EXPECT_EQ(files->saved[1].suggestedName, "Velto-Users-2024-03-04.csv");
    // A prefix with its own dates is not stamped again ("…_to_2024-03-04-2024-03-04").
    ExcelConfig named{"orders-main-2024-03-01_to_2024-03-04", {}, {}, {lineSheet({{}})}};
    // Turns the date stamp off, so the prefix and the extension make up the whole name.
    named.datedName = false;
    (void)velto::platform::testing::runTask(exporter().exportToExcel(named));
    ASSERT_EQ(files->saved.size(), 3u);
    EXPECT_EQ(files->saved[2].suggestedName, "orders-main-2024-03-01_to_2024-03-04.xlsx");
}

// A name typed for the file or taken from a title reached the save dialog with "/", ":" and "*":
// a folder that does not exist, or a name Windows refuses; and with spaces, which a name handed
// on by mail or a script loses.
TEST_F(DashExporterTest, AFileNameIsOneNameOnEverySystem)
{
    clockNow = instantAt("2024-03-04T10:00:00Z");
    // A run of unsuitable characters becomes one "-", and none is left at either end: in "Sales /
    // March: *all*" the " / " and the ": *" each give one dash and the last "*" gives none.
    // Letters keep their case and script, unlike in exportNameSlug. A name with nothing left, such
    // as " .. ", falls back to "Velto-Export".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Sales / March: *all*"), QStringLiteral("Sales-March-all.xlsx")},
        {QStringLiteral("a\\b?c\"d<e>f|g"), QStringLiteral("a-b-c-d-e-f-g.xlsx")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("etc-passwd.xlsx")},
        {QStringLiteral("line\nbreak\ttab"), QStringLiteral("line-break-tab.xlsx")},
        {QStringLiteral(" .. "), QStringLiteral("Velto-Export.xlsx")},
        {QStringLiteral(u"مبيعات ٢٠٢٤"), QStringLiteral(u"مبيعات-٢٠٢٤.xlsx")},
        {QStringLiteral("Velto-Loyalty adjustments"),
         QStringLiteral("Velto-Loyalty-adjustments.xlsx")},
    };
    for (const auto &[typed, saved] : cases) {
        ExcelConfig config{typed, {}, {}, {lineSheet({{}})}};
        config.datedName = false;
        files->saved.clear();
        (void)velto::platform::testing::runTask(exporter().exportToExcel(config));
        ASSERT_EQ(files->saved.size(), 1u) << typed.toStdString();
        EXPECT_EQ(files->saved[0].suggestedName, saved) << typed.toStdString();
    }
    // The dated name is cleaned before its stamp.
    ExcelConfig dated{QStringLiteral("Velto-Analytics-Sales/Hour"), {}, {}, {lineSheet({{}})}};
    files->saved.clear();
    (void)velto::platform::testing::runTask(exporter().exportToCsv(dated));
    ASSERT_EQ(files->saved.size(), 1u);
    EXPECT_EQ(files->saved[0].suggestedName, "Velto-Analytics-Sales-Hour-2024-03-04.csv");
}

// Two branches or two periods exported on one day got one name, and the save dialog offered to
// overwrite the first: a covered file names its place and its period, and says them first on
// every sheet.
TEST_F(DashExporterTest, ACoveredFileNamesItsPlaceAndPeriod)
{
    // The first row has a place and a period, the second no period, so the clock's date follows
    // the place. The third covers a single day, which is still written as first and last so that
    // the name keeps one shape. The place is slugged to lower case while the prefix keeps its
    // capitals: "Velto-Tills" and "Zamalek" give "Velto-Tills-zamalek".
    const struct
    {
        const char *name;
        ExportCover cover;
        const char *file;
        const char *subtitle;
    } rows[] = {
        {"a branch over a period",
         {QStringLiteral("Zamalek"), QStringLiteral("Branch: Zamalek"),
          QStringLiteral("2026-09-09"), QStringLiteral("2026-10-08")},
         "Velto-Tills-zamalek-2026-09-09_to_2026-10-08.xlsx",
         "Branch: Zamalek  ·  09 Sept 2026 → 08 Oct 2026  ·  Generated: 05 Mar 2024, 02:00 PM"},
        {"all branches on the day it was made",
         {QStringLiteral("all branches"), QStringLiteral("All branches")},
         "Velto-Tills-all-branches-2024-03-05.xlsx",
         "All branches  ·  Generated: 05 Mar 2024, 02:00 PM"},
        {"an Arabic branch name keeps its letters",
         {QStringLiteral(u"مصر الجديدة"), QStringLiteral(u"الفرع: مصر الجديدة"),
          QStringLiteral("2026-10-01"), QStringLiteral("2026-10-01")},
         "Velto-Tills-مصر-الجديدة-2026-10-01_to_2026-10-01.xlsx",
         "الفرع: مصر الجديدة  ·  01 Oct 2026 → 01 Oct 2026  ·  Generated: 05 Mar 2024, 02:00 PM"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ExcelConfig config{"Velto-Tills", {}, {}, {lineSheet({{}})}};
        config.cover = row.cover;
        files->saved.clear();
        (void)velto::platform::testing::runTask(exporter().exportToExcel(config));
        ASSERT_EQ(files->saved.size(), 1u);
        EXPECT_EQ(files->saved[0].suggestedName, QString::fromUtf8(row.file));
        // The spec is built a second time here, apart from the saved workbook. The "Generated"
        // part can be compared as fixed text because workbookSpec reads the fixture's clock.
        EXPECT_EQ(exporter().workbookSpec(config).sheets[0].subtitle,
                  QString::fromUtf8(row.subtitle));
    }
}

// Cancelling is neither a failure nor "nothing to export": the rows are still counted and just the
// path is missing. Since succeeded() tests for ExportDone alone, it is true here as well, so code
// that needs to know whether a file was written has to look at the path.
TEST_F(DashExporterTest, CancelledDialogIsDoneWithoutPath)
{
    files->cancelSave = true;
    const ExcelConfig config{"Velto-X", {}, {}, {lineSheet({{}, {}})}};
    for (auto outcome : {velto::platform::testing::runTask(exporter().exportToExcel(config)),
                         velto::platform::testing::runTask(exporter().exportToCsv(config))}) {
        const auto *done = outcome.as<ExportDone>();
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->rows, 2);
        EXPECT_EQ(done->path, std::nullopt);
    }
    EXPECT_TRUE(files->saved.empty());
}

TEST_F(DashExporterTest, FailuresBecomeExportFailed)
{
    const ExcelConfig config{"Velto-X", {}, {}, {lineSheet({{}})}};
    // Replaces two of the texts, to show that messages go through the translator; the plain
    // englishTranslator() further down shows the built-in wording. The "_other" ending is the
    // plural form that counts such as 5 and 1932 select.
    const auto translator = englishTranslator(
        {{"excel.failed", "Could not export"}, {"excel.done_other", "{{count}} rows out"}});

    exportGateway->failBuild = true;
    auto outcome = velto::platform::testing::runTask(exporter().exportToExcel(config));
    ASSERT_NE(outcome.as<ExportFailed>(), nullptr);
    EXPECT_EQ(outcome.as<ExportFailed>()->errorText,
              "Cannot build the workbook: writer refused it");
    EXPECT_EQ(outcome.message(translator), "Could not export");
    EXPECT_EQ(outcome.message(englishTranslator()), "Export failed");
    // Nothing reaches the save dialog when the workbook could not be built.
    EXPECT_TRUE(files->saved.empty());

    // The build has to work again before the save is made to fail; otherwise the Excel export
    // would stop at the writer and never reach the "disk full" error.
    exportGateway->failBuild = false;
    files->failSave = true;
    for (auto failed : {velto::platform::testing::runTask(exporter().exportToExcel(config)),
                        velto::platform::testing::runTask(exporter().exportToCsv(config))}) {
        ASSERT_NE(failed.as<ExportFailed>(), nullptr);
        EXPECT_EQ(failed.as<ExportFailed>()->errorText, "Cannot write the file: disk full");
        // The outcome carries the original exception next to its text, so a caller can rethrow it
        // and still tell its type.
        EXPECT_THROW(std::rethrow_exception(failed.as<ExportFailed>()->error), std::runtime_error);
    }

    // A value getter that throws fails the export instead of escaping it.
    files->failSave = false;
    // The sheet needs its single row: without one the export would answer ExportNothing and the
    // getter would never be called.
    ExcelConfig throwing{"Velto-X", {}, {}, {}};
    throwing.sheets.append(ExcelSheet(ExcelSheetData<int>{
        "S",
        "T",
        {},
        {{"A", [](const int &) -> ExportValue { throw std::logic_error("bad row"); }}},
        {1}}));
    for (auto failed : {velto::platform::testing::runTask(exporter().exportToExcel(throwing)),
                        velto::platform::testing::runTask(exporter().exportToCsv(throwing))}) {
        ASSERT_NE(failed.as<ExportFailed>(), nullptr);
        EXPECT_EQ(failed.as<ExportFailed>()->errorText, "bad row");
    }
    // Saving works again at this point, so an empty list shows that the getter's error ended both
    // exports before the save dialog.
    EXPECT_TRUE(files->saved.empty());

    EXPECT_EQ(ExportOutcome(ExportDone{5, {}}).message(translator), "5 rows out");
    // Grouped like every other figure; the plural count had overwritten the grouped text.
    EXPECT_EQ(ExportOutcome(ExportDone{1932, {}}).message(translator), "1,932 rows out");
}

TEST_F(DashExporterTest, CsvTextOfTheFirstSheet)
{
    // Each row pairs an escaping case with a conversion case. Numbers in the money column are
    // piastres, so 1250 gives 12.5, 1200 gives 12 and the double 99.0 gives 0.99, without padding
    // zeros, while the text "12" stays 12. A day without a time becomes midnight UTC, and text
    // that is no date leaves the cell empty.
    ExcelConfig config{"Velto-X", {}, {}, {}};
    config.sheets.append(
        lineSheet({{QString("Tea \"hot\""), std::int64_t(1250), QString("2024-03-05")},
                   {QString("a,b"), std::int64_t(1200), QString("not a date")},
                   {QString("two\nlines"), QString("12"), instantAt("2024-03-05T10:20:30.456Z")},
                   {QString("cr\ronly"), {}, {}},
                   // A number in a date column is read from its text, which is no date.
                   {std::int64_t(7), 99.0, std::int64_t(0)}},
                  "Amount, EGP"));
    // This sheet must leave no trace in the expected text, since CSV holds the first sheet alone.
    config.sheets.append(lineSheet({{QString("ignored"), {}, {}}}));
    const QString expected = QStringLiteral("\"Amount, EGP\",Amount,Day\r\n"
                                            "\"Tea \"\"hot\"\"\",12.5,2024-03-05T00:00:00.000Z\r\n"
                                            "\"a,b\",12,\r\n"
                                            "\"two\nlines\",12,2024-03-05T10:20:30.456Z\r\n"
                                            // A lone carriage return ends a line in
                                            // spreadsheets too: quoted like a line feed.
                                            "\"cr\ronly\",,\r\n"
                                            "7,0.99,");
    EXPECT_EQ(exporter().csvText(config).toStdString(), expected.toStdString());
}

// Whole piastres past what a double holds exactly come out to the piastre.
TEST_F(DashExporterTest, CsvMoneyOfWholePiastresIsExactAcrossTheRange)
{
    ExcelConfig config{"Velto-X", {}, {}, {}};
    // The first amount is 2^53 + 1, which a double would round to an even neighbour, changing the
    // last piastre from 93 to 92. The smallest 64-bit value has no positive counterpart, so code
    // that simply negates it before splitting off the piastres would overflow. With -5 the whole
    // part is zero, and the minus sign must survive that.
    config.sheets.append(lineSheet({{QString("a"), std::int64_t(9'007'199'254'740'993), {}},
                                    {QString("b"), std::numeric_limits<std::int64_t>::min(), {}},
                                    {QString("c"), std::int64_t(-5), {}}}));
    EXPECT_EQ(exporter().csvText(config).toStdString(),
              "Name,Amount,Day\r\na,90071992547409.93,\r\nb,-92233720368547758.08,\r\nc,-0.05,");
}

TEST_F(DashExporterTest, CsvTextThatWouldRunAsAFormulaStaysText)
{
    // An apostrophe goes before text that starts like a formula, and a leading tab counts as such
    // a start. A leading "+" or "-" is left alone when the rest reads as a phone number or a plain
    // number, and an "=" further in does not matter. The first case shows the order: the
    // apostrophe is added first and the quoting wraps it, so it ends up inside the quotes.
    const std::vector<std::pair<QString, QString>> cases = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-2+3+cmd|x", "'-2+3+cmd|x"},
        {"\tlead", "'\tlead"},
        {"+20 100 123 4567", "+20 100 123 4567"},
        {"-12.50", "-12.50"},
        {"a=b", "a=b"},
    };
    for (const auto &[typed, written] : cases) {
        ExcelConfig config{"Velto-X", {}, {}, {}};
        config.sheets.append(lineSheet({{typed, {}, {}}}, "Name"));
        const QString csv = exporter().csvText(config);
        EXPECT_EQ(csv.toStdString(), ("Name,Amount,Day\r\n" + written + ",,").toStdString())
            << typed.toStdString();
    }
}

TEST_F(DashExporterTest, CsvTypesWithoutWorkbookFormatting)
{
    struct Flags
    {
        bool paid;
        double share;
        double whole;
    };
    ExcelConfig config{"Velto-X", {}, {}, {}};
    // CSV carries raw values for other programs to read: a share of 0.125 stays a fraction instead
    // of becoming 12.5%, a whole double loses its ".0", and booleans are written as true and
    // false.
    config.sheets.append(ExcelSheet(ExcelSheetData<Flags>{
        "S",
        "T",
        {},
        {{"Paid", [](const Flags &row) -> ExportValue { return row.paid; }, ExcelColumnType::Bool},
         {"Share", [](const Flags &row) -> ExportValue { return row.share; },
          ExcelColumnType::Percent},
         {"Whole", [](const Flags &row) -> ExportValue { return row.whole; },
          ExcelColumnType::Number}},
        {{true, 0.125, 3.0}, {false, 1.5, -2.0}}}));
    EXPECT_EQ(exporter().csvText(config), "Paid,Share,Whole\r\ntrue,0.125,3\r\nfalse,1.5,-2");
}

// Excel on Windows opened an Arabic CSV without the byte-order mark in the code page and showed
// "ط·ظ„ط¨" for "طلب": every CSV starts with the mark.
TEST_F(DashExporterTest, CsvExportSavesUtf8WithTheByteOrderMark)
{
    ExcelConfig config{"Velto-Report", {}, {}, {}};
    config.sheets.append(lineSheet({}, QStringLiteral(u"الاسم")));
    config.sheets.append(lineSheet({{QString("later"), {}, {}}}));
    // The first sheet is empty while a later one has rows: only its header line is written.
    const auto outcome = velto::platform::testing::runTask(exporter().exportToCsv(config));
    ASSERT_NE(outcome.as<ExportDone>(), nullptr);
    // Zero rows, yet the outcome is ExportDone: the check for something to export looks at all the
    // sheets, while the count covers just the sheet that was written.
    EXPECT_EQ(outcome.as<ExportDone>()->rows, 0);
    EXPECT_EQ(outcome.as<ExportDone>()->path, QString("/saved/Velto-Report-2024-03-05.csv"));
    ASSERT_EQ(files->saved.size(), 1u);
    EXPECT_EQ(files->saved[0].bytes,
              QByteArray("\xEF\xBB\xBF") + QStringLiteral(u"الاسم,Amount,Day").toUtf8());
    EXPECT_EQ(files->saved[0].mimeType, "text/csv;charset=utf-8");
    EXPECT_TRUE(exportGateway->specs.empty());
}

TEST_F(DashExporterTest, CsvUnderItsPlainName)
{
    ExcelConfig config{"attendance", {}, {}, {}};
    config.datedName = false;
    config.sheets.append(lineSheet({{QStringLiteral(u"منى"), std::int64_t(123456), {}},
                                    {QString("Omar"), std::int64_t(-250), {}}}));
    // The amounts are piastres again, 123456 giving 1234.56 and -250 giving -2.5, and the header
    // line is not part of the row count.
    const auto outcome = velto::platform::testing::runTask(exporter().exportToCsv(config));
    ASSERT_NE(outcome.as<ExportDone>(), nullptr);
    EXPECT_EQ(outcome.as<ExportDone>()->rows, 2);
    ASSERT_EQ(files->saved.size(), 1u);
    EXPECT_EQ(files->saved[0].suggestedName, "attendance.csv");
    EXPECT_EQ(files->saved[0].bytes,
              QByteArray("\xEF\xBB\xBF")
                  + QStringLiteral(u"Name,Amount,Day\r\nمنى,1234.56,\r\nOmar,-2.5,").toUtf8());
}

// A text that already starts with the mark (a service's CSV saved as it came) keeps one.
TEST_F(DashExporterTest, ATextWithItsOwnMarkKeepsOne)
{
    (void)velto::platform::testing::runTask(
        saveText(*files, QStringLiteral(u"\uFEFFa,b"), QStringLiteral("x.csv")));
    (void)velto::platform::testing::runTask(
        saveText(*files, QStringLiteral("a,b"), QStringLiteral("y.csv")));
    ASSERT_EQ(files->saved.size(), 2u);
    // The literal is split after the mark because a hex escape takes in all the hex digits that
    // follow: written as one piece, the "a" would be read as part of the last escape.
    EXPECT_EQ(files->saved[0].bytes, QByteArray("\xEF\xBB\xBF"
                                                "a,b"));
    EXPECT_EQ(files->saved[1].bytes, QByteArray("\xEF\xBB\xBF"
                                                "a,b"));
}

} // namespace
