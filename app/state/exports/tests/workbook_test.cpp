/*
 * Checks the workbook description that an exporter builds from sheets, down to its exact JSON, and
 * the helpers that make column letters, sheet names, number formats and cell values. Sheets are
 * made from typed rows and columns with getters, wrapped as ExcelSheet so that different row types
 * fit in one config, and passed to workbookSpec(), whose result is read directly or through
 * toJson(). The fixture fixes the clock and the zone, which makes the generated time in the
 * subtitles predictable. Row numbers in the formulas rest on the data starting at row 8.
 */
#include "state/exports/values.h"
#include "state/exports/workbook.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <cmath>

using namespace velto::state;
using namespace velto::state::testing;

namespace {

struct Sale
{
    QString name;
    // In hundredths of the currency: a Money column divides by 100, so 1250 becomes 12.5 in the
    // cell.
    std::int64_t amount = 0;
    // Held as a loose value so that a row can carry an instant, a text that is no date, or
    // nothing.
    ExportValue day;
    bool paid = false;
};

QList<ExcelColumn<Sale>> saleColumns()
{
    // Each entry gives header, getter, type, width and whether the column is summed. Only "Name"
    // sets a width; the others fall back to 20. "Amount" is the one column with a formula in the
    // totals row.
    return {
        {"Name", [](const Sale &sale) -> ExportValue { return sale.name; }, ExcelColumnType::Text,
         30},
        {"Amount",
         [](const Sale &sale) -> ExportValue { return sale.amount; },
         ExcelColumnType::Money,
         {},
         true},
        {"Day", [](const Sale &sale) { return sale.day; }, ExcelColumnType::Date},
        {"Paid", [](const Sale &sale) -> ExportValue { return sale.paid; }, ExcelColumnType::Bool},
    };
}

// A sheet of one text column per header, each holding its row index.
ExcelSheet indexSheet(int columnCount, int rowCount, QList<ExcelStat> stats = {},
                      bool totals = false, QList<int> summed = {})
{
    QList<ExcelColumn<int>> columns;
    // The header is the column's index, and the column is summed when that index is listed in
    // `summed`. Getters ignore the column, so cells in one row are all equal.
    for (int index = 0; index < columnCount; ++index)
        columns.append({QString::number(index),
                        [](const int &row) -> ExportValue { return std::int64_t(row); },
                        ExcelColumnType::Integer,
                        {},
                        summed.contains(index)});
    QList<int> rows;
    for (int index = 0; index < rowCount; ++index)
        rows.append(index);
    // `totals` asks for a totals row, while `summed` picks the columns that get a formula in it;
    // either can be given without the other.
    return ExcelSheet(ExcelSheetData<int>{"Sheet", "Title", {}, columns, rows, stats, totals});
}

class WorkbookSpecTest : public ExporterFixture
{
};

TEST_F(WorkbookSpecTest, DescriptionIsExactJsonInKeyOrder)
{
    ExcelConfig config{"Velto-Sales",
                       QStringLiteral("Branch: Zamalek"),
                       QStringLiteral("https://cdn.velto.app/logo.png"),
                       {}};
    // The name holds characters that a sheet name can't carry, and the first row's instant is
    // 22:00 UTC, which is midnight of 5 March in Cairo, so its date cell is 45356. The second
    // row's text is no date and gives null.
    config.sheets.append(ExcelSheet(ExcelSheetData<Sale>{
        "Sales: Q1/Q2 [all]",
        "Sales",
        QStringLiteral("March"),
        saleColumns(),
        {{"Falafel, large", 1250, instantAt("2024-03-04T22:00:00Z"), true},
         {QStringLiteral(u"شاي \"ساخن\""), 500, QStringLiteral("not a date"), false}},
        {{"Revenue", 17.5, "money"}, {"Orders", 2, "number"}},
        true}));
    // Totals are asked for here too, but with no rows there is nothing to sum and the totals row
    // is null.
    config.sheets.append(ExcelSheet(
        ExcelSheetData<Sale>{"Empty", "Nothing here", {}, {saleColumns()[0]}, {}, {}, true}));

    // Parsing and serializing the expected text brings its numbers and spacing into the form that
    // toJson() output takes, while key order is kept. Stat money of 17.5 is written as given,
    // unlike the amounts in the rows, which are divided by 100. Two rows from row 8 on give the
    // formula SUM(B8:B9).
    const std::string expected = canonicalJson(R"j({
      "creator": "Velto",
      "logo_url": "https://cdn.velto.app/logo.png",
      "palette": {"brand": "FF0D6273", "accent": "FF2E94A6", "white": "FFFFFFFF", "zebra": "FFEDF2F3",
                  "border": "FFD7E0E1", "text": "FF14181E", "muted": "FF76828B"},
      "sheets": [
        {"name": "Sales Q1Q2 all", "title": "Sales",
         "subtitle": "March  ·  Branch: Zamalek  ·  Generated: 05 Mar 2024, 02:00 PM",
         "columns": [{"header": "Name", "width": 30.0, "num_fmt": null},
                     {"header": "Amount", "width": 20.0, "num_fmt": "#,##0.00 \"EGP\""},
                     {"header": "Day", "width": 20.0, "num_fmt": "dd mmm yyyy"},
                     {"header": "Paid", "width": 20.0, "num_fmt": null}],
         "padding_widths": [18.0, 18.0],
         "stats": [{"label": "Revenue", "value": 17.5, "from_col": "A", "to_col": "B", "num_fmt": "#,##0.00 \"EGP\""},
                   {"label": "Orders", "value": 2, "from_col": "C", "to_col": "D", "num_fmt": "#,##0"}],
         "rows": [["Falafel, large", 12.5, 45356, "✓"],
                  ["شاي \"ساخن\"", 5.0, null, "—"]],
         "totals_row": ["TOTALS", {"formula": "SUM(B8:B9)"}, "", ""],
         "header_row": 7, "first_data_row": 8},
        {"name": "Empty", "title": "Nothing here",
         "subtitle": "Branch: Zamalek  ·  Generated: 05 Mar 2024, 02:00 PM",
         "columns": [{"header": "Name", "width": 30.0, "num_fmt": null}],
         "padding_widths": [18.0, 18.0, 18.0, 18.0, 18.0],
         "stats": [], "rows": [], "totals_row": null,
         "header_row": 7, "first_data_row": 8}
      ]})j");
    // Here toJson() runs on a temporary, and below on a named constant; both must give the same
    // text.
    EXPECT_EQ(jsonText(exporter().workbookSpec(config).toJson()), expected);
    // A description kept after it is written keeps its rows.
    const WorkbookSpec kept = exporter().workbookSpec(config);
    EXPECT_EQ(jsonText(kept.toJson()), expected);
    // Checked after toJson() has run, so writing the description must copy the rows, not move them
    // out.
    EXPECT_EQ(kept.sheets[0].rows.size(), 2u);
    EXPECT_EQ(jsonText(kept.sheets[0].toJson()),
              jsonText(boost::json::parse(expected).at("sheets").at(0)));
}

TEST_F(WorkbookSpecTest, NoLogoAndTranslatedLabels)
{
    // Only the two labels are replaced. The translator's language stays "en", and the date keeps
    // its English form.
    const auto arabic = englishTranslator({{"excel.generated", QStringLiteral(u"أُنشئ")},
                                           {"excel.totals", QStringLiteral(u"الإجمالي")}});
    ExcelConfig config{"X", {}, {}, {indexSheet(2, 1, {}, true)}};
    const auto json = exporter(arabic).workbookSpec(config).toJson();
    EXPECT_TRUE(json.at("logo_url").is_null());
    const auto &sheet = json.at("sheets").at(0).as_object();
    // With neither a subtitle nor a branch, the line holds just the generated time, with no
    // separator before it.
    EXPECT_EQ(sheet.at("subtitle"),
              boost::json::value(QStringLiteral(u"أُنشئ: 05 Mar 2024, 02:00 PM").toStdString()));
    // Totals are on but no column is summed, so the row is the label followed by an empty cell.
    EXPECT_EQ(jsonText(sheet.at("totals_row")),
              QStringLiteral(u"[\"الإجمالي\",\"\"]").toStdString());
}

// An Arabic workbook reads from the right; an English one says nothing of it.
TEST_F(WorkbookSpecTest, AnArabicWorkbookReadsFromTheRight)
{
    // A translator whose language is "ar", with an empty table. The fixture's date format stays
    // English, so the direction must come from the translator.
    const Translator arabic(
        std::make_shared<Strings>(StringTables{{QStringLiteral("ar"), StringTable{}}}),
        QStringLiteral("ar"));
    ExcelConfig config{"X", {}, {}, {indexSheet(2, 1, {}, true)}};
    EXPECT_EQ(exporter(arabic).workbookSpec(config).toJson().at("rtl"), boost::json::value(true));
    // The key is left out altogether, not written as false, which keeps an English description's
    // JSON the same as the exact text tested above.
    EXPECT_FALSE(exporter().workbookSpec(config).toJson().contains("rtl"));
}

// An Arabic workbook wrote its money "EGP" where the app writes "ج.م".
TEST_F(WorkbookSpecTest, MoneyCarriesTheCurrencyOfTheSheetsLanguage)
{
    ExcelConfig config{"X", {}, {}, {}};
    config.sheets.append(ExcelSheet(ExcelSheetData<Sale>{
        "S", "S", {}, saleColumns(), {{"Tea", 500, {}, true}}, {{"Revenue", 5.0, "money"}}}));
    // The reverse of the direction test: the format is Arabic and the translator English, so the
    // currency must come from the format's language.
    const auto arabic
        = DashExporter(exportGateway, files, DashFormat("ar", "Africa/Cairo", rules, clock),
                       englishTranslator(), clock);
    const WorkbookSpec spec = arabic.workbookSpec(config);
    EXPECT_EQ(spec.sheets[0].columns[1].numFmt, QStringLiteral(u"#,##0.00 \"ج.م\""));
    // Stats build their number format apart from the columns, so both are checked.
    EXPECT_EQ(spec.sheets[0].stats[0].numFmt, QStringLiteral(u"#,##0.00 \"ج.م\""));
    EXPECT_EQ(exporter().workbookSpec(config).sheets[0].columns[1].numFmt,
              QStringLiteral(R"(#,##0.00 "EGP")"));
}

// A headline figure over a column sized for a count showed as "###": the columns under a figure
// are at least as wide as the figure, the last of them taking what is missing.
TEST_F(WorkbookSpecTest, StatFiguresFitTheirColumns)
{
    const struct
    {
        const char *name;
        ExcelStat stat;
        // The figure must fit as it is displayed, with separators, sign and currency. "-1,234,567"
        // takes 10 characters and pushes the column from 12 to 15, while "12" leaves it alone.
        double lastWidth; // of the stat's one column, first 12 wide
    } rows[] = {
        {"a small count fits as it is", {"Events", 12, "number"}, 12.0},
        // "1,234,567.89 EGP": 16 characters at the figure's size.
        {"money widens its column", {"Amount", 1234567.89, "money"}, 22.0},
        {"a negative count of thousands", {"Net", -1234567, "number"}, 15.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QList<ExcelColumn<int>> columns{
            {"Label", [](const int &) -> ExportValue { return QString("x"); }, {}, 28.0},
            {"Count", [](const int &) -> ExportValue { return std::int64_t(1); },
             ExcelColumnType::Integer, 12.0}};
        ExcelConfig config{"X", {}, {}, {}};
        // Two stats over two columns get one column each, so the stat under test sits on column B
        // alone and has to widen it.
        config.sheets.append(ExcelSheet(
            ExcelSheetData<int>{"S", "S", {}, columns, {1}, {{"First", 1, "number"}, row.stat}}));
        const WorkbookSpec spec = exporter().workbookSpec(config);
        ASSERT_EQ(spec.sheets[0].stats[1].fromCol, "B");
        // The neighbouring column must not change: only columns under a figure that doesn't fit
        // are widened.
        EXPECT_DOUBLE_EQ(spec.sheets[0].columns[0].width, 28.0);
        EXPECT_DOUBLE_EQ(spec.sheets[0].columns[1].width, row.lastWidth);
    }
}

TEST_F(WorkbookSpecTest, PaddingWidthsFollowColumnCount)
{
    const struct
    {
        int columns;
        // Padding fills a sheet up to six columns: 5 columns need one more, 2 need four, and 6 or
        // more need none. "1.8E1" is how the serializer writes the double 18.0.
        const char *padding;
    } cases[] = {{5, "[1.8E1]"}, {2, "[1.8E1,1.8E1,1.8E1,1.8E1]"}, {6, "[]"}, {8, "[]"}};
    for (const auto &row : cases) {
        ExcelConfig config{"X", {}, {}, {indexSheet(row.columns, 1)}};
        const auto sheet = exporter().workbookSpec(config).toJson().at("sheets").at(0);
        EXPECT_EQ(jsonText(sheet.at("padding_widths")), row.padding) << row.columns;
    }
}

TEST_F(WorkbookSpecTest, StatsSpreadOverColumns)
{
    const auto spans = [this](int columns, int stats) {
        QList<ExcelStat> list;
        // "other" is neither "money" nor "number", so the stat gets no number format.
        for (int index = 0; index < stats; ++index)
            list.append({"S", index, "other"});
        ExcelConfig config{"X", {}, {}, {indexSheet(columns, 1, list)}};
        QStringList out;
        const WorkbookSpec spec = exporter().workbookSpec(config);
        for (const auto &stat : spec.sheets[0].stats) {
            EXPECT_EQ(stat.numFmt, std::nullopt);
            out.append(stat.fromCol + "-" + stat.toCol);
        }
        return out.join(' ');
    };
    // Each stat spans the whole part of columns / stats: 7 / 3 gives 2, and the seventh column
    // stays uncovered.
    EXPECT_EQ(spans(7, 3), "A-B C-D E-F");
    EXPECT_EQ(spans(3, 2), "A-A B-B");
    // More stats than columns: span stays 1 and the end is cut back to the last column.
    EXPECT_EQ(spans(2, 3), "A-A B-B C-B");
    // One stat takes all 30 columns; the last has index 29, which is AD.
    EXPECT_EQ(spans(30, 1), "A-AD");
}

TEST_F(WorkbookSpecTest, TotalsRow)
{
    // Returns the serialized totals row of a single sheet, so a missing row reads as the text
    // "null".
    const auto totals = [this](ExcelSheet sheet) {
        ExcelConfig config{"X", {}, {}, {std::move(sheet)}};
        return jsonText(
            exporter().workbookSpec(config).toJson().at("sheets").at(0).at("totals_row"));
    };
    // Ten rows from row 8 end at row 17, since 8 + 10 - 1 = 17. Column 2 is C.
    EXPECT_EQ(totals(indexSheet(3, 10, {}, true, {2})),
              R"j(["TOTALS","",{"formula":"SUM(C8:C17)"}])j");
    // A summed first column carries its formula, no label.
    EXPECT_EQ(totals(indexSheet(2, 1, {}, true, {0})), R"j([{"formula":"SUM(A8:A8)"},""])j");
    // The label is checked apart from the formula, as 26 empty cells lie between them. Column 27
    // is the first tested here whose two letters differ, AB.
    EXPECT_EQ(totals(indexSheet(28, 2, {}, true, {27})).substr(0, 9), R"(["TOTALS")");
    EXPECT_NE(totals(indexSheet(28, 2, {}, true, {27})).find("SUM(AB8:AB9)"), std::string::npos);
    // No totals row comes without data rows, nor, in the next check, when it wasn't asked for,
    // even though a column is marked as summed.
    EXPECT_EQ(totals(indexSheet(3, 0, {}, true, {2})), "null");
    EXPECT_EQ(totals(indexSheet(3, 5, {}, false, {2})), "null");
}

TEST(ExcelColumnLettersTest, Letters)
{
    // The letters have no zero digit, so this is not plain base 26: after Z (25) comes AA (26).
    // One and two letters name 26 + 676 = 702 columns, which makes 701 ZZ and 702 AAA. XFD is the
    // last column Excel has.
    const std::pair<int, const char *> cases[]
        = {{0, "A"},   {25, "Z"},   {26, "AA"},   {27, "AB"},    {51, "AZ"},
           {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto &[index, letters] : cases)
        EXPECT_EQ(excelColumnLetters(index), letters) << index;
}

TEST(CleanSheetNameTest, RemovesForbiddenCharactersAndCuts)
{
    // Forbidden characters are dropped, not replaced, so "Q1/Q2" closes up to "Q1Q2".
    EXPECT_EQ(cleanSheetName("Sales: Q1/Q2 [all]"), "Sales Q1Q2 all");
    EXPECT_EQ(cleanSheetName(R"(a\b?c*d)"), "abcd");
    // Excel allows 31 characters in a sheet name; a name of exactly that length stays whole.
    EXPECT_EQ(cleanSheetName(QString(40, 'x')), QString(31, 'x'));
    EXPECT_EQ(cleanSheetName(QString(31, 'y')), QString(31, 'y'));
    // The cut counts what is left after cleaning; no trimming, an empty name stays empty.
    EXPECT_EQ(cleanSheetName(QString(10, ':') + QString(31, 'z')), QString(31, 'z'));
    EXPECT_EQ(cleanSheetName("  "), "  ");
    EXPECT_EQ(cleanSheetName("[]"), "");
    EXPECT_EQ(cleanSheetName(QStringLiteral(u"المبيعات: اليوم")),
              QStringLiteral(u"المبيعات اليوم"));
}

TEST(ExcelNumFmtTest, FormatPerType)
{
    EXPECT_EQ(excelNumFmt(ExcelColumnType::Money), R"(#,##0.00 "EGP")");
    // MoneyRaw looks the same as Money in the sheet. They differ in the cell value, which only
    // Money divides by 100.
    EXPECT_EQ(excelNumFmt(ExcelColumnType::MoneyRaw), R"(#,##0.00 "EGP")");
    EXPECT_EQ(excelNumFmt(ExcelColumnType::Number), "#,##0.00");
    EXPECT_EQ(excelNumFmt(ExcelColumnType::Integer), "#,##0");
    // A percent format shows the value times 100, so the cell holds the fraction: 0.125 is
    // displayed as 12.5%.
    EXPECT_EQ(excelNumFmt(ExcelColumnType::Percent), "0.0%");
    EXPECT_EQ(excelNumFmt(ExcelColumnType::Date), "dd mmm yyyy");
    EXPECT_EQ(excelNumFmt(ExcelColumnType::DateTime), "dd mmm yyyy hh:mm AM/PM");
    // Bool cells hold a mark as text, so they need no number format, like text columns and columns
    // without a type.
    EXPECT_EQ(excelNumFmt(ExcelColumnType::Bool), std::nullopt);
    EXPECT_EQ(excelNumFmt(ExcelColumnType::Text), std::nullopt);
    EXPECT_EQ(excelNumFmt(std::nullopt), std::nullopt);
    // The second argument replaces the default "EGP". Quotes in the format make Excel show the
    // currency as plain text.
    EXPECT_EQ(excelNumFmt(ExcelColumnType::Money, QStringLiteral(u"ج.م")),
              QStringLiteral(u"#,##0.00 \"ج.م\""));
}

TEST(ExcelCellValueTest, ConversionsByType)
{
    velto::state::testing::TzTime rules;
    using T = ExcelColumnType;
    // Number columns trim and parse text and fall back to 0 where that fails; Money takes only
    // numbers, so the text "12" gives 0 there. NaN becomes 0 too, as JSON has no way to write it.
    // Bool goes by whether a value is empty, zero or NaN, not by its meaning, so the text "no"
    // gets a check mark. A date that can't be read gives null instead of 0, which Excel would show
    // as a real day.
    const struct
    {
        ExportValue value;
        std::optional<ExcelColumnType> type;
        // The exact serialized text, so it also fixes the kind of number: Money gives a double
        // ("-3E0"), while a whole result in a Number column is an integer ("1000").
        const char *json;
    } cases[] = {
        {{}, T::Money, "null"},
        {{}, T::Text, "null"},
        {std::int64_t(1250), T::Money, "1.25E1"},
        {1250.0, T::Money, "1.25E1"},
        {QString("12"), T::Money, "0"},
        {true, T::Money, "0"},
        {std::int64_t(-300), T::Money, "-3E0"},
        {QString(" 7.5 "), T::Number, "7.5E0"},
        {QString("abc"), T::Number, "0"},
        {QString(""), T::Number, "0"},
        {QString("  "), T::Integer, "0"},
        {QString("12"), T::Integer, "12"},
        {true, T::Number, "1"},
        {false, T::Percent, "0"},
        {0.125, T::Percent, "1.25E-1"},
        {std::int64_t(42), T::MoneyRaw, "42"},
        {std::nan(""), T::Number, "0"},
        {QString("1e3"), T::Number, "1000"},
        {std::int64_t(0), T::Bool, "\"—\""},
        {QString("no"), T::Bool, "\"✓\""},
        {QString(""), T::Bool, "\"—\""},
        {std::nan(""), T::Bool, "\"—\""},
        {false, T::Bool, "\"—\""},
        {42.0, T::Text, "\"42\""},
        {1.5, T::Text, "\"1.5\""},
        {1e21, T::Text, "\"1e+21\""},
        {true, std::nullopt, "\"true\""},
        {std::int64_t(-7), std::nullopt, "\"-7\""},
        {QString("as is "), std::nullopt, "\"as is \""},
        {instantAt("2024-03-05T10:20:30.456Z"), T::Text, "\"2024-03-05T10:20:30.456Z\""},
        {QString("not a date"), T::Date, "null"},
        {true, T::DateTime, "null"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(jsonText(excelCellValue(rules, row.value, row.type, "Africa/Cairo")), row.json)
            << exportLooseText(row.value).toStdString();
}

// A date column held the day's midnight in UTC as Cairo reads it (2026-10-08 03:00), so a filter
// or a pivot by day found no day in it: a date is a whole day, a date and time keeps its time.
TEST(ExcelCellValueTest, DatesAreWholeDaysAndTimesAreSerialsInTheZone)
{
    velto::state::testing::TzTime rules;
    const struct
    {
        const char *name;
        ExportValue value;
        ExcelColumnType type;
        const char *zone;
        // Days since Excel's epoch, with the time as a fraction of a day. Cairo is two hours ahead
        // of UTC here: 22:30 UTC on 5 March is 00:30 on the 6th, hence 45357, and 10:30:00.5 UTC
        // is 12:30:00.5, that is 45000.5 of 86400 seconds.
        double serial;
    } rows[] = {
        {"a day's text in a zone ahead of UTC", QString("2024-03-05"), ExcelColumnType::Date,
         "Africa/Cairo", 45356.0},
        // Its midnight in UTC is the evening before in New York: still the day it names.
        {"a day's text in a zone behind UTC", QString("2024-03-05"), ExcelColumnType::Date,
         "America/New_York", 45356.0},
        {"an instant, as the day it falls on in the zone", instantAt("2024-03-05T22:30:00Z"),
         ExcelColumnType::Date, "Africa/Cairo", 45357.0},
        {"a date and time keeps its time in the zone", instantAt("2024-03-05T10:30:00.500Z"),
         ExcelColumnType::DateTime, "Africa/Cairo", 45356.0 + (12.5 * 3600 + 0.5) / 86400.0},
        {"a day's text as a date and time is its midnight in UTC", QString("2024-03-05"),
         ExcelColumnType::DateTime, "Africa/Cairo", 45356.0 + 2.0 / 24.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto cell = excelCellValue(rules, row.value, row.type, row.zone);
        ASSERT_TRUE(cell.is_number());
        // The tolerance is in days, so 1e-9 is under a tenth of a millisecond and the half second
        // in the table still counts.
        EXPECT_NEAR(cell.to_number<double>(), row.serial, 1e-9);
        if (row.type == ExcelColumnType::Date) {
            // A whole day must be an integer in the JSON, not just a double with no fraction.
            EXPECT_TRUE(cell.is_int64());
        }
    }
}

// A text cell is its text's UTF-8 whatever its length or script, short ASCII ones included.
TEST(ExcelCellValueTest, TextCellsAreTheirUtf8)
{
    velto::state::testing::TzTime rules;
    // The lengths sit on both sides of 64, with a two-byte character placed just before and just
    // after that point. 0x7F and 0x80 are the last character of one byte in UTF-8 and the first of
    // two.
    const QString texts[] = {
        QString(),
        QStringLiteral("Oat milk"),
        QString(64, u'a'),
        QString(65, u'a'),
        QString(63, u'a') + QStringLiteral(u"é"),
        QString(64, u'a') + QStringLiteral(u"é"),
        QStringLiteral(u"شاي ساخن"),
        QStringLiteral(u"Latte ☕ (Medium)"),
        QStringLiteral("tab\there \"quoted\""),
        QString(QChar(u'\0')) + QStringLiteral("after a nul"),
        QString(QChar(0x7F)) + QString(QChar(0x80)),
    };
    for (const QString &text : texts) {
        const auto cell = excelCellValue(rules, text, ExcelColumnType::Text, "Africa/Cairo");
        // A null QString must give an empty string cell too, unlike an empty ExportValue, which
        // becomes null.
        ASSERT_TRUE(cell.is_string()) << text.toStdString();
        // Comparing as std::string goes by length, so the text with a nul in front is compared to
        // its end.
        EXPECT_EQ(std::string(cell.as_string()), text.toStdString()) << text.toStdString();
    }
}

TEST(ExcelSheetTest, RawRowsReadLazily)
{
    // Declared before the sheet because the getter keeps a reference to it.
    int reads = 0;
    ExcelSheet sheet(ExcelSheetData<int>{"S",
                                         "T",
                                         {},
                                         {{"A",
                                           [&reads](const int &row) -> ExportValue {
                                               ++reads;
                                               return std::int64_t(row);
                                           }},
                                          {"B", {}, ExcelColumnType::Money}},
                                         {1, 2, 3}});
    // Building the sheet calls no getter.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.columnTypes(),
              (QList<std::optional<ExcelColumnType>>{std::nullopt, ExcelColumnType::Money}));
    const auto raw = sheet.rawRows();
    // Three reads in all, one for each row, so rowCount() and columnTypes() above added none.
    EXPECT_EQ(reads, 3);
    ASSERT_EQ(raw.size(), 3);
    EXPECT_EQ(raw[0][0], ExportValue(std::int64_t(1)));
    EXPECT_EQ(raw[2][0], ExportValue(std::int64_t(3)));
    // A column without a getter holds nothing.
    EXPECT_EQ(raw[2][1], ExportValue{});
}

} // namespace
