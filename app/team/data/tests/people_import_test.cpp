/*
 * Runs the people import from raw bytes to finished people, without a server or a real workbook
 * reader. CSV text or a faked workbook first becomes a JSON array of rows, then the rows become
 * people or row errors, checked against a list of branches and a phone rule that brings numbers to
 * one form. The early tests take these two steps apart, and the last compares readPeople, which
 * does both on the pool, with the same steps called by hand. Row numbers tie the results together:
 * the header is row 1, so the first data row is 2.
 */
#include "team/data/people_import.h"

#include "platform/testing/run_task.h"
#include "state/gateways/export.h"
#include "state/testing/till_port.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

using namespace velto;
using namespace velto::team;

namespace {

// The port is a function static, made on the first call and shared by all the tests here. The
// lambda therefore captures nothing, and the port is still alive when readPeople calls the rule on
// a pool thread.
PhoneRule importPhones()
{
    static auto till = std::make_shared<state::testing::LocalTillPort>();
    return [](const QString &raw) { return till->phoneCanonical(raw); };
}

// Stands in for the workbook reader: it answers with the sheets a test has set, whatever bytes it
// gets, and records those bytes so a test can tell whether the workbook path was taken.
class OneSheetGateway : public state::ExportGateway
{
public:
    // Needed to satisfy the interface; the import reads sheets and builds none.
    QCoro::Task<QByteArray> buildXlsx(boost::json::object) override { co_return {}; }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray bytes) override
    {
        read = bytes;
        co_return sheets;
    }
    QList<state::SheetData> sheets;
    QByteArray read;
};

// Pairs of id and name. A sheet writes the name and the parsed person carries the id, so "Zamalek"
// comes out as "b2".
const QList<std::pair<QString, QString>> kTwoBranches
    = {{QStringLiteral("b1"), QStringLiteral("Main")},
       {QStringLiteral("b2"), QStringLiteral("Zamalek")}};

// Goes straight to readCsv, so the choice by file name and the dropping of a byte-order mark in
// readSheet play no part in tests that use it.
PeopleParse parse(const char *csv, const QList<std::pair<QString, QString>> &branches)
{
    return parsePeople(readCsv(QString::fromUtf8(csv)), branches, importPhones());
}

// Gives "row key" or "row key=value". An error without a value and one with an empty value stay
// apart: "3 importNoName" against "8 importNoBranch=".
QStringList errorLines(const PeopleParse &result)
{
    QStringList lines;
    for (const RowError &error : result.errors)
        lines.append(QString::number(error.row) + QLatin1Char(' ') + error.key
                     + (error.value ? QLatin1Char('=') + *error.value : QString()));
    return lines;
}

} // namespace

TEST(PeopleImport, CsvFieldsQuotesAndLineEnds)
{
    struct Row
    {
        const char *name;
        const char *csv;
        const char *rows;
    };
    // A CR LF pair is one line end, so "a\rb\nc\r\nd" gives four rows and not five. A quote in the
    // middle of a field also opens a quoted part: in ab"c,d"e the comma stays inside the field and
    // both quotes go, which leaves "abc,de".
    for (const Row &row : {
             Row{"quoted comma and line break", "a,\"b,c\nd\"\n", R"([["a","b,c\nd"]])"},
             Row{"doubled quote", "\"say \"\"hi\"\"\"", R"([["say \"hi\""]])"},
             Row{"text after the closing quote", "\"ab\"cd,e", R"([["abcd","e"]])"},
             Row{"quote inside an unquoted field", "ab\"c,d\"e", R"([["abc,de"]])"},
             Row{"CR, LF and CR LF", "a\rb\nc\r\nd", R"([["a"],["b"],["c"],["d"]])"},
             Row{"a final line end adds no row", "a,b\r\n", R"([["a","b"]])"},
             Row{"an empty line is a row of one empty field", "a\n\nb", R"([["a"],[""],["b"]])"},
             Row{"an unclosed quote takes the rest", "a,\"b\nc", R"([["a","b\nc"]])"},
             Row{"empty text", "", "[]"},
             Row{"a trailing comma keeps an empty field", "a,", R"([["a",""]])"},
         }) {
        SCOPED_TRACE(row.name);
        // Comparing serialized JSON checks the number of rows, the number of fields and their text
        // in one go.
        EXPECT_EQ(boost::json::serialize(readCsv(QString::fromUtf8(row.csv))),
                  std::string(row.rows));
    }
}

TEST(PeopleImport, ReadSheetByNameAndContent)
{
    OneSheetGateway gateway;
    // A byte-order mark is dropped and a capital extension still reads as CSV.
    const auto csv = platform::testing::runTask(readSheet(
        {QStringLiteral("PEOPLE.CSV"), QByteArray("\xEF\xBB\xBFname,phone\nA,1\n")}, gateway));
    // CSV cells stay strings, so the phone is "1" and not the number 1.
    EXPECT_EQ(boost::json::serialize(csv), R"([["name","phone"],["A","1"]])");
    // No recorded bytes means the gateway was not asked for a CSV file.
    EXPECT_TRUE(gateway.read.isEmpty());

    // CSV text under another name is tested as a workbook and refused.
    EXPECT_THROW(platform::testing::runTask(
                     readSheet({QStringLiteral("people.txt"), QByteArray("name\nA\n")}, gateway)),
                 state::FormatError);

    // Two sheets, so that the result shows the first one was taken.
    gateway.sheets
        = {{QStringLiteral("First"), boost::json::parse(R"([["Name"],[4500]])").as_array()},
           {QStringLiteral("Second"), boost::json::parse(R"([["x"]])").as_array()}};
    // "PK\x03\x04" is the signature a ZIP file, and so an .xlsx file, starts with. The length is 4
    // + 4 bytes. A hex escape swallows any hex digits after it, so the text that follows must not
    // begin with 0-9 or a-f.
    const QByteArray zip("PK\x03\x04rest", 8);
    const auto sheet
        = platform::testing::runTask(readSheet({QStringLiteral("people.xlsx"), zip}, gateway));
    // A number in a workbook stays a number in the row; cellText below is what turns it into text.
    EXPECT_EQ(boost::json::serialize(sheet), R"([["Name"],[4500]])");
    EXPECT_EQ(gateway.read, zip);
    // A whole double must lose its fraction, or a salary or phone typed as a number would not read
    // like the same digits in a CSV file.
    EXPECT_EQ(cellText(boost::json::value(4500.0)), QStringLiteral("4500"));
    EXPECT_EQ(cellText(boost::json::value(12.5)), QStringLiteral("12.5"));
    // JSON null reads as empty text. QString compares null and empty strings as equal, so this
    // does not tell the two apart.
    EXPECT_EQ(cellText(nullptr), QString());
    // A workbook without sheets gives no rows instead of an error.
    gateway.sheets.clear();
    EXPECT_EQ(
        platform::testing::runTask(readSheet({QStringLiteral("a.xlsx"), zip}, gateway)).size(), 0u);
}

TEST(PeopleImport, RowsBecomePeopleOrErrorsInRowOrder)
{
    // Headings and branch names match despite outer spaces and capitals, and the Notes column is
    // passed over. The blank line counts as row 4 but gives neither a person nor an error, so the
    // rows after it keep the numbers seen in the file.
    const PeopleParse result = parse(" Full Name ,WhatsApp Number,Branch,Salary,Notes\n"
                                     "Omar,010 1234 5678, MAIN ,\"5,000\",x\n"
                                     ",010 1111 1111,Main,,\n"
                                     "\n"
                                     "Mona,0101234,Main,,\n"
                                     "Hany,+20 10 1234 5678,Main,,\n"
                                     "Sara,011 1234 5678,Heliopolis,,\n"
                                     "Nour,012 1234 5678,,,\n"
                                     "Aya,015 1234 5678,Zamalek,-100,\n"
                                     "Aya again,015 1234 5678,Zamalek,\"1,250.5\",\n"
                                     "Zero,010 2222 3333,Main,0,\n"
                                     "Commas,010 4444 5555,Main,\",,\",\n",
                                     kTwoBranches);
    // Duplicates are found on the canonical phone: "010 1234 5678" and "+20 10 1234 5678" both
    // become 201012345678, so row 6 clashes with row 2. The error still carries the text as typed,
    // for the user to find in the sheet.
    EXPECT_EQ(
        errorLines(result),
        (QStringList{QStringLiteral("3 importNoName"), QStringLiteral("5 importBadPhone=0101234"),
                     QStringLiteral("6 importDuplicatePhone=+20 10 1234 5678"),
                     QStringLiteral("7 importNoBranch=Heliopolis"),
                     // Two branches: an empty branch cell finds none.
                     QStringLiteral("8 importNoBranch="), QStringLiteral("9 importBadSalary=-100"),
                     QStringLiteral("11 importBadSalary=0"),
                     // A comma only groups thousands: commas alone are no salary.
                     QStringLiteral("12 importBadSalary=,,")}));
    // The indexes below would run past the end of a shorter list, so the test must stop here.
    ASSERT_EQ(result.people.size(), 2);
    // " MAIN " finds b1, and "5,000" pounds become 5000 × 100 = 500000 piastres.
    EXPECT_EQ(result.people[0],
              (NewPerson{2, QStringLiteral("Omar"), QStringLiteral("201012345678"),
                         QStringLiteral("b1"), state::Piastres(500000)}));
    // The row rejected for its salary took no phone, so the next row with it is accepted.
    EXPECT_EQ(result.people[1],
              (NewPerson{10, QStringLiteral("Aya again"), QStringLiteral("201512345678"),
                         QStringLiteral("b2"), state::Piastres(125050)}));
}

// With a single branch an empty or missing branch cell falls to it, while a name that matches
// nothing is still an error. Checks stop at the first failure of a row: the semicolon file has
// neither name nor phone, yet reports the name alone.
TEST(PeopleImport, HeadersAndTheOnlyBranch)
{
    const QList<std::pair<QString, QString>> one = {{QStringLiteral("b1"), QStringLiteral("main")}};
    // "Phone Number" is no alias: every named row fails on its phone with an empty value.
    EXPECT_EQ(errorLines(parse("Name,Phone Number\nOmar,010 1234 5678\n", one)),
              QStringList{QStringLiteral("2 importBadPhone=")});
    // A semicolon file is one column that matches nothing.
    EXPECT_EQ(errorLines(parse("name;phone\nOmar;010 1234 5678\n", one)),
              QStringList{QStringLiteral("2 importNoName")});
    // Arabic headings are recognized like the English ones. Row 2 leaves the branch empty and gets
    // b1; row 3 names an unknown branch and is refused.
    const PeopleParse arabic = parse("الاسم,رقم الواتساب,الفرع\nعمر,010 1234 5678,\n"
                                     "منى,011 1234 5678,المعادي\n",
                                     one);
    ASSERT_EQ(arabic.people.size(), 1);
    EXPECT_EQ(arabic.people[0].branchId, QStringLiteral("b1"));
    EXPECT_EQ(errorLines(arabic), QStringList{QStringLiteral("3 importNoBranch=المعادي")});
    // A salary worth no whole piastre, or past what a JSON number carries, is refused rather
    // than sent as 0 or converted out of range.
    EXPECT_EQ(errorLines(parse("name,phone,salary\nOmar,010 1234 5678,0.004\n"
                               "Mona,011 1234 5678,1e300\n",
                               one)),
              (QStringList{QStringLiteral("2 importBadSalary=0.004"),
                           QStringLiteral("3 importBadSalary=1e300")}));
    // A header with no rows below it is an empty import, not a failure.
    const PeopleParse header = parse("name,phone\n", one);
    EXPECT_TRUE(header.people.isEmpty());
    EXPECT_TRUE(header.errors.isEmpty());
}

// The read that runs on the pool gives what readSheet and parsePeople give on the caller's thread,
// with its lines merged in row order; a file that is no spreadsheet fails the same way, and a
// failure of the phone rule on the pool thread comes back to the caller.
TEST(PeopleImport, ReadPeopleOnThePoolMatchesTheReadItStandsFor)
{
    OneSheetGateway gateway;
    // A fake's co_return of its member moves it out under QCoro 0.8: set before every read.
    const QList<state::SheetData> sheets
        = {{QStringLiteral("First"), boost::json::parse(R"([["Name","WhatsApp","Branch"],
            ["Omar","010 1234 5678","Main"],[null,"011 1234 5678"],["Mona","011 1234 5678"]])")
                                         .as_array()},
           {QStringLiteral("Second"), boost::json::parse(R"([["x"]])").as_array()}};
    // Row 2 has no name and row 3 is complete, so an error comes before a person. Lines listed as
    // people first and errors after would be out of row order.
    const char *csv = "\xEF\xBB\xBFName,WhatsApp,Salary,Branch\n,1\n"
                      "Omar,010 1234 5678,\"5,000\",Main\nHany,123\nMona,011 1234 5678,,Zamalek\n";
    struct Case
    {
        const char *name;
        state::PickedFile file;
    };
    const Case cases[] = {
        {"CSV", {QStringLiteral("people.CSV"), QByteArray(csv)}},
        {"workbook", {QStringLiteral("people.xlsx"), QByteArray("PK\x03\x04", 4)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gateway.sheets = sheets;
        const PeopleParse expected = parsePeople(
            platform::testing::runTask(readSheet(c.file, gateway)), kTwoBranches, importPhones());
        gateway.sheets = sheets;
        const PeopleRead read
            = platform::testing::runTask(readPeople(c.file, gateway, kTwoBranches, importPhones()));
        // Two empty results would match trivially, so both lists must hold something before they
        // are compared.
        ASSERT_FALSE(expected.people.isEmpty() || expected.errors.isEmpty());
        EXPECT_EQ(read.parse.people, expected.people);
        EXPECT_EQ(read.parse.errors, expected.errors);
        QList<int> rows;
        for (const ImportLine &line : read.lines) {
            rows.append(line.row);
            // The index points into errors for a rejected line and into people otherwise; the row
            // found there must be the line's own.
            EXPECT_EQ(line.rejected ? read.parse.errors[line.index].row
                                    : read.parse.people[line.index].row,
                      line.row);
        }
        QList<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(rows, sorted);
        // Sorted order alone would not reveal a dropped line, so the count is checked too.
        EXPECT_EQ(rows.size(), expected.people.size() + expected.errors.size());
        // The CSV has a salary on row 3 and the workbook has no salary column, so the flag is
        // tested both ways.
        EXPECT_EQ(read.anySalary,
                  std::any_of(expected.people.begin(), expected.people.end(),
                              [](const NewPerson &p) { return p.salaryPiastres.has_value(); }));
    }

    EXPECT_THROW(platform::testing::runTask(readPeople({QStringLiteral("people.txt"), "Name\n"},
                                                       gateway, kTwoBranches, importPhones())),
                 state::FormatError);
    // The return type is spelled out because a body that just throws would be deduced as void.
    const PhoneRule failing = [](const QString &) -> std::optional<QString> {
        throw std::runtime_error("the rule failed");
    };
    // The row has a name and a phone cell, so parsing gets as far as calling the rule.
    EXPECT_THROW(platform::testing::runTask(
                     readPeople({QStringLiteral("people.csv"), "Name,WhatsApp\nOmar,1\n"}, gateway,
                                kTwoBranches, failing)),
                 std::runtime_error);
}
