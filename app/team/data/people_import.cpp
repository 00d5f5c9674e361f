/*
 * Turns a picked CSV or XLSX file into people to create and rows refused with a reason. A CSV is
 * decoded and split here, a workbook is read by the gateway, and both end as the same JSON array
 * of rows, so parsePeople need not know the file's kind. importLines then merges the two result
 * lists by index for the preview. readPeople takes a file the whole way, moving its inputs into a
 * job that owns them and awaiting it on the pool, while readSheet stops at the rows. No function
 * keeps mutable state between calls.
 */
#include "team/data/people_import.h"

#include "platform/pool_job.h"
#include "state/format/amount_text.h"
#include "state/format/dash_format.h"
#include "state/gateways/export.h"
#include "state/i18n/strings.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace velto::team {

namespace {

// The value must hold a string; cellText tests the kind first. The length is passed along because
// the text may itself contain a zero character.
QString jsonText(const boost::json::value &value)
{
    const auto &text = value.get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Used for headers and for the blank-row test, so "  Phone " equals the alias "phone". Aliases in
// the table must therefore be lower case and trimmed, or they never match.
QString normCell(const boost::json::value &cell)
{
    return cellText(cell).trimmed().toLower();
}

// Unused places in the array are null pointers, which columnOf skips.
struct FieldAliases
{
    const char *field;
    std::array<const char *, 8> aliases;
};

// The order is a contract: parsePeople reads fields by position, 0 name, 1 phone, 2 branch, 3
// salary. The phone entry fills its eight places, so a ninth alias needs a larger array.
const FieldAliases kAliases[] = {
    {"name", {"name", "full name", "employee", "الاسم", "اسم الموظف"}},
    {"phone",
     {"whatsapp", "phone", "mobile", "whatsapp number", "رقم الواتساب", "الموبايل", "الهاتف",
      "رقم الهاتف"}},
    {"branch", {"branch", "الفرع"}},
    {"salary", {"salary", "monthly salary", "الراتب", "المرتب"}},
};

// Columns are the outer loop, so the leftmost matching column wins, whatever the order of the
// aliases. With the header "Mobile, Phone" the phone is read from column 0.
std::optional<qsizetype> columnOf(const boost::json::array &header, const FieldAliases &field)
{
    for (qsizetype column = 0; column < qsizetype(header.size()); ++column) {
        const QString cell = normCell(header[std::size_t(column)]);
        for (const char *alias : field.aliases) {
            if (alias && cell == QString::fromUtf8(alias))
                return column;
        }
    }
    return std::nullopt;
}

// A salary cell: none when it says nothing; an error when it is no positive amount.
std::optional<std::optional<state::Piastres>> readSalary(const QString &text)
{
    // Read as a typed amount ("1,250.50" grouped; "12,50" and "1e3" refused); a salary worth no
    // piastre, or past what a JSON number carries, is refused like a bad one.
    const state::TypedAmount amount = state::readAmount(
        text, state::AmountRules{false, false, std::nullopt, state::kMaxPiastres});
    // The outer optional says whether the cell is acceptable, the inner one whether it holds a
    // salary. A blank cell is thus an engaged outer value around an empty inner one, and the
    // person is kept without a salary.
    if (amount.blank())
        return std::optional<state::Piastres>();
    if (!amount.ok())
        return std::nullopt;
    return state::optionalPiastres(amount.piastres);
}

bool isCsvName(const QString &name)
{
    return name.toLower().endsWith(QStringLiteral(".csv"));
}

// UTF-8 with malformed sequences as U+FFFD, one byte-order mark dropped.
boost::json::array csvRows(const QByteArray &bytes)
{
    // Stateless decoding treats the bytes as complete, so a character cut off at the end of the
    // file counts as malformed and is not held back for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return readCsv(text);
}

// The lines hold indexes into the parse's two lists, so they are built after parsing and must stay
// with that same parse. Reordering either list afterwards would make them point at the wrong rows.
PeopleRead peopleRead(const boost::json::array &rows,
                      const QList<std::pair<QString, QString>> &branches,
                      const PhoneRule &phoneRule)
{
    PeopleRead read;
    read.parse = parsePeople(rows, branches, phoneRule);
    read.lines = importLines(read.parse);
    read.anySalary
        = std::any_of(read.parse.people.cbegin(), read.parse.people.cend(),
                      [](const NewPerson &person) { return person.salaryPiastres.has_value(); });
    return read;
}

} // namespace

// Not in the anonymous namespace: the frame of the exported task below holds the awaiter.
namespace detail {

// The pool's work for a CSV file: decoding, parsing and checking. What it holds goes with it.
struct CsvPeopleJob
{
    QByteArray bytes;
    QList<std::pair<QString, QString>> branches;
    PhoneRule phoneRule;
    PeopleRead operator()() const { return peopleRead(csvRows(bytes), branches, phoneRule); }
};

// The pool's work for a workbook read: checking the first sheet's rows; the others go with it.
struct SheetPeopleJob
{
    QList<state::SheetData> sheets;
    QList<std::pair<QString, QString>> branches;
    PhoneRule phoneRule;
    PeopleRead operator()() const
    {
        // A workbook without sheets is checked as an empty table, which gives no people and no
        // errors.
        static const boost::json::array noRows;
        return peopleRead(sheets.isEmpty() ? noRows : sheets.front().rows, branches, phoneRule);
    }
};

} // namespace detail

bool looksLikeXlsx(const QByteArray &bytes)
{
    // The test covers only the ZIP signature, so other ZIP-based files pass it too and are left to
    // the gateway's reader. The length is given explicitly so that exactly these four bytes are
    // compared.
    return bytes.size() >= 4 && bytes.startsWith(QByteArray("PK\x03\x04", 4));
}

// A one-pass scanner whose only states are inside and outside quotes. The text "a""b",c gives the
// two cells a"b and c. A quote left open takes in the rest of the text, line ends included, as one
// field.
boost::json::array readCsv(const QString &text)
{
    boost::json::array rows;
    boost::json::array row;
    QString field;
    bool quoted = false;
    // Cells stay strings exactly as typed, with no trimming and no number conversion, so a phone
    // number keeps its leading zero.
    const auto endField = [&] {
        const QByteArray utf8 = field.toUtf8();
        row.emplace_back(boost::json::string_view(utf8.constData(), std::size_t(utf8.size())));
        field.clear();
    };
    const auto endRow = [&] {
        // The last field has no comma after it, so ending a row must first end that field. An
        // empty line therefore becomes a row with one empty cell, which keeps later row numbers in
        // step.
        endField();
        rows.emplace_back(std::move(row));
        row = boost::json::array();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one literal quote; the index skips the second
                // so that it does not close the field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is consumed as one line end; otherwise each such line would be followed by an
            // empty row and the row numbers would drift.
            if (c == QLatin1Char('\r') && i + 1 < text.size()
                && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            field.append(c);
        }
    }
    // Finishes a last line that has no line end. After "a,b" and a line end both are empty, so no
    // extra row appears, while a text ending in "a," still gives the cells "a" and "".
    if (!field.isEmpty() || !row.empty())
        endRow();
    return rows;
}

QCoro::Task<boost::json::array> readSheet(state::PickedFile file, state::ExportGateway &gateway)
{
    // The name decides before the content does: a file named .csv is never tested for the ZIP
    // signature.
    if (isCsvName(file.name))
        co_return csvRows(file.bytes);
    if (!looksLikeXlsx(file.bytes))
        throw state::FormatError(QStringLiteral("Not a spreadsheet"), file.name);
    const QList<state::SheetData> sheets = co_await gateway.readXlsx(file.bytes);
    if (sheets.isEmpty())
        co_return boost::json::array();
    co_return sheets.front().rows;
}

QString cellText(const boost::json::value &cell)
{
    switch (cell.kind()) {
    case boost::json::kind::null:
        return {};
    case boost::json::kind::string:
        return jsonText(cell);
    case boost::json::kind::int64:
        return QString::number(cell.get_int64());
    case boost::json::kind::uint64:
        return QString::number(cell.get_uint64());
    case boost::json::kind::double_:
        return state::jsNumberString(cell.get_double());
    case boost::json::kind::bool_:
        return cell.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    // Arrays and objects have no text as a cell and read as empty.
    default:
        return {};
    }
}

// Each refused row gets one error, from the first check that fails in the order name, phone,
// duplicate, branch, salary. Rows are visited top to bottom, so both lists come out in ascending
// row order, which importLines relies on.
PeopleParse parsePeople(const boost::json::array &rows,
                        const QList<std::pair<QString, QString>> &branches,
                        const PhoneRule &phoneRule)
{
    static const boost::json::array noCells;
    // Without a usable header no column is found, and each later row that is not blank is refused
    // for its missing name.
    const boost::json::array &header
        = rows.empty() || !rows.front().is_array() ? noCells : rows.front().get_array();
    std::array<std::optional<qsizetype>, std::size(kAliases)> columns;
    for (std::size_t i = 0; i < std::size(kAliases); ++i)
        columns[i] = columnOf(header, kAliases[i]);
    // Names are matched trimmed and in lower case. If two branches share a name, the later one in
    // the list replaces the earlier.
    QHash<QString, QString> branchByName;
    for (const auto &[id, name] : branches)
        branchByName.insert(name.trimmed().toLower(), id);
    // With exactly one branch an empty branch cell means that branch. It does not rescue a cell
    // naming an unknown branch, which is still refused.
    const std::optional<QString> defaultBranch
        = branches.size() == 1 ? std::optional<QString>(branches.front().first) : std::nullopt;

    PeopleParse parse;
    QSet<QString> phones;
    for (std::size_t index = 1; index < rows.size(); ++index) {
        // Index 0 is the header, so index 1 is reported as row 2, as a spreadsheet numbers it.
        // Blank rows are skipped but still counted.
        const int rowNumber = int(index) + 1;
        const boost::json::array &cells
            = rows[index].is_array() ? rows[index].get_array() : noCells;
        // Looks at all cells, not just the mapped columns: a row with only a remark in some other
        // column is not blank and is refused for having no name. A row that is no array has no
        // cells and counts as blank.
        const bool blank = std::all_of(cells.begin(), cells.end(),
                                       [](const auto &cell) { return normCell(cell).isEmpty(); });
        if (blank)
            continue;
        const auto read = [&](std::size_t field) {
            const auto column = columns[field];
            // A row may be shorter than the header, so a missing cell reads as empty, the same as
            // a column that was not found.
            if (!column || *column >= qsizetype(cells.size()))
                return QString();
            return cellText(cells[std::size_t(*column)]).trimmed();
        };
        const QString name = read(0);
        const QString phoneText = read(1);
        const QString branchText = read(2);
        const QString salaryText = read(3);
        if (name.isEmpty()) {
            parse.errors.append({rowNumber, QStringLiteral("importNoName"), std::nullopt});
            continue;
        }
        const auto phone = phoneText.isEmpty() ? std::nullopt : phoneRule(phoneText);
        if (!phone) {
            parse.errors.append({rowNumber, QStringLiteral("importBadPhone"), phoneText});
            continue;
        }
        // Compares the canonical form, so two spellings of one number clash when the rule maps
        // them to the same text. The error shows the number as typed.
        if (phones.contains(*phone)) {
            parse.errors.append({rowNumber, QStringLiteral("importDuplicatePhone"), phoneText});
            continue;
        }
        const std::optional<QString> branch
            = branchText.isEmpty()
                  ? defaultBranch
                  : (branchByName.contains(branchText.toLower())
                         ? std::optional<QString>(branchByName.value(branchText.toLower()))
                         : std::nullopt);
        if (!branch) {
            parse.errors.append({rowNumber, QStringLiteral("importNoBranch"), branchText});
            continue;
        }
        const auto salary = readSalary(salaryText);
        if (!salary) {
            parse.errors.append({rowNumber, QStringLiteral("importBadSalary"), salaryText});
            continue;
        }
        parse.people.append({rowNumber, name, *phone, *branch, *salary});
        // Recorded only once the row is accepted. A row refused for its branch or salary does not
        // make a later row with the same phone a duplicate.
        phones.insert(*phone);
    }
    return parse;
}

std::vector<ImportLine> importLines(const PeopleParse &parse)
{
    std::vector<ImportLine> lines;
    lines.reserve(std::size_t(parse.errors.size() + parse.people.size()));
    qsizetype error = 0;
    qsizetype person = 0;
    // While the loop runs at least one list has an entry left, so once the people are used up the
    // error index is still valid. Errors in rows 3 and 5 with people in rows 2 and 4 give 2, 3, 4,
    // 5.
    while (error < parse.errors.size() || person < parse.people.size()) {
        // A rejected row first on a tie, as a stable sort of errors then people puts it.
        const bool takeError = person == parse.people.size()
                               || (error < parse.errors.size()
                                   && parse.errors[error].row <= parse.people[person].row);
        if (takeError) {
            lines.push_back({parse.errors[error].row, true, error});
            ++error;
        } else {
            lines.push_back({parse.people[person].row, false, person});
            ++person;
        }
    }
    return lines;
}

QCoro::Task<PeopleRead> readPeople(state::PickedFile file, state::ExportGateway &gateway,
                                   QList<std::pair<QString, QString>> branches, PhoneRule phoneRule)
{
    // One await per statement, on a named awaiter: GCC 12 mishandles temporaries there.
    if (isCsvName(file.name)) {
        // The bytes, branches and rule are moved into the job, so the pool thread works on data of
        // its own and this coroutine must not use them afterwards.
        platform::PoolJob job(
            detail::CsvPeopleJob{std::move(file.bytes), std::move(branches), std::move(phoneRule)});
        co_return co_await job;
    }
    if (!looksLikeXlsx(file.bytes))
        throw state::FormatError(QStringLiteral("Not a spreadsheet"), file.name);
    // The bytes are given away here, so the signature check has to come first.
    auto reading = gateway.readXlsx(std::move(file.bytes));
    QList<state::SheetData> sheets = co_await std::move(reading);
    platform::PoolJob job(
        detail::SheetPeopleJob{std::move(sheets), std::move(branches), std::move(phoneRule)});
    co_return co_await job;
}

} // namespace velto::team
