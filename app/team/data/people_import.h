// The people import's reading: a picked CSV or XLSX file turned into rows of cells, and the rows
// into people to create and rejected rows with their reasons. Nothing here talks to the service.
// readPeople does the work of a whole file on the application's pool; the rest runs on any thread.
#pragma once

#include "team/data/employee_rules.h"

#include "state/format/piastres.h"
#include "state/gateways/files.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velto::state {
class ExportGateway;
} // namespace velto::state

namespace velto::team {

// A ZIP local file header at the start.
[[nodiscard]] bool looksLikeXlsx(const QByteArray &bytes);
// The rows of a comma-separated text: quotes may open anywhere in a field, two quotes inside
// quotes are one, and CR, LF and CR LF each end a line.
[[nodiscard]] boost::json::array readCsv(const QString &text);
// A file named ".csv" as CSV (UTF-8, a byte-order mark dropped), else the first sheet of an
// XLSX workbook; raises state::FormatError("Not a spreadsheet") for anything else.
[[nodiscard]] QCoro::Task<boost::json::array> readSheet(state::PickedFile file,
                                                        state::ExportGateway &gateway);
// A cell as text: "" for none, a number as a script prints it (4500, not 4500.0).
[[nodiscard]] QString cellText(const boost::json::value &cell);

struct NewPerson
{
    int row = 0; // the header is row 1
    QString name;
    QString phone; // canonical
    QString branchId;
    std::optional<state::Piastres> salaryPiastres;
    bool operator==(const NewPerson &) const = default;
};

struct RowError
{
    int row = 0;
    QString key; // "importNoName", "importBadPhone", "importDuplicatePhone", …
    std::optional<QString> value;
    bool operator==(const RowError &) const = default;
};

struct PeopleParse
{
    QList<RowError> errors;
    QList<NewPerson> people;
};

// Branches as (id, name) in the scope's order.
[[nodiscard]] PeopleParse parsePeople(const boost::json::array &rows,
                                      const QList<std::pair<QString, QString>> &branches,
                                      const PhoneRule &phoneRule);

// One line of the preview: a rejected row or a person, by its place in the parse's list.
struct ImportLine
{
    int row = 0;
    bool rejected = false;
    qsizetype index = 0; // into errors when rejected, else into people
    bool operator==(const ImportLine &) const = default;
};

// The parse's rejected rows and people merged in row order (each list is in row order already).
[[nodiscard]] std::vector<ImportLine> importLines(const PeopleParse &parse);

// A picked file read for the import: its parse, its lines and whether anyone has a salary.
struct PeopleRead
{
    PeopleParse parse;
    std::vector<ImportLine> lines;
    bool anySalary = false;
};

// readSheet and parsePeople of the file, with the CSV's decoding and parsing and the mapping of
// the rows to people done on the application's pool, so a large file never holds the UI thread;
// the answer comes back on the application's thread. `phoneRule` is called on a pool thread.
// Fails as readSheet does, or with what the phone rule throws. Needs a running application.
[[nodiscard]] QCoro::Task<PeopleRead> readPeople(state::PickedFile file,
                                                 state::ExportGateway &gateway,
                                                 QList<std::pair<QString, QString>> branches,
                                                 PhoneRule phoneRule);

} // namespace velto::team
