// The export description a page builds for a spreadsheet or CSV export: sheets of typed columns
// over the page's own rows, plus summary figures. Cell values are read lazily so a failing value
// getter surfaces while exporting, not while the page builds the description.
#pragma once

#include "state/format/piastres.h"
#include "state/format/time_zones.h"

#include <QList>
#include <QString>

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace velto::state {

enum class ExcelColumnType {
    Text,
    Number,
    Integer,
    Money,
    MoneyRaw,
    Percent,
    Date,
    DateTime,
    Bool
};

// A plain value of a cell as a page hands it over; monostate is "nothing".
using ExportValue = std::variant<std::monostate, bool, std::int64_t, double, QString, Instant>;
using ExportRow = QList<ExportValue>;

// A money cell: its whole piastres, which a Money column writes as pounds; none is an empty cell.
[[nodiscard]] inline ExportValue moneyCell(std::optional<Piastres> amount)
{
    return amount ? ExportValue(amount->value()) : ExportValue();
}

template<typename T> struct ExcelColumn
{
    QString header;
    std::function<ExportValue(const T &)> value;
    std::optional<ExcelColumnType> type{};
    std::optional<double> width{}; // 20 when absent
    bool sum = false;              // the totals row sums this column
    // The row's figure is only a lower bound (a cost with a part unknown): written "≥ " before
    // it, and a total it takes part in says so too.
    std::function<bool(const T &)> lowerBound{};
};

// What the exporter needs of a column once the row type is erased.
struct ExcelColumnInfo
{
    QString header;
    std::optional<ExcelColumnType> type{};
    std::optional<double> width{};
    bool sum = false;
};

struct ExcelStat
{
    QString label;
    boost::json::value value; // a number or a text, written unchanged (money already in pounds)
    QString format{};         // "money", "number", anything else: no number format
};

template<typename T> struct ExcelSheetData
{
    QString name;
    QString title;
    std::optional<QString> subtitle{};
    QList<ExcelColumn<T>> columns{};
    QList<T> rows{};
    QList<ExcelStat> stats{};
    bool totals = false;
};

class ExcelSheet
{
public:
    template<typename T> ExcelSheet(ExcelSheetData<T> data);

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const std::optional<QString> &subtitle() const { return m_subtitle; }
    [[nodiscard]] const QList<ExcelColumnInfo> &columns() const { return m_columns; }
    [[nodiscard]] const QList<ExcelStat> &stats() const { return m_stats; }
    [[nodiscard]] bool totals() const { return m_totals; }
    [[nodiscard]] qsizetype rowCount() const { return m_rowCount; }
    [[nodiscard]] QList<std::optional<ExcelColumnType>> columnTypes() const;
    // Every column's value of every row, in column order; value getters may throw.
    [[nodiscard]] QList<ExportRow> rawRows() const;
    // The same values handed over a row at a time, in one row's room reused for the next: an
    // export converts each row as it comes rather than holding a copy of every row.
    void visitRows(const std::function<void(const ExportRow &)> &visit) const
    {
        m_visitRows(visit);
    }
    // For every row, which of its cells hold only a lower bound; empty when no column can.
    [[nodiscard]] QList<QList<bool>> lowerBounds() const
    {
        return m_lowerBounds ? m_lowerBounds() : QList<QList<bool>>();
    }

private:
    QString m_name;
    QString m_title;
    std::optional<QString> m_subtitle;
    QList<ExcelColumnInfo> m_columns;
    QList<ExcelStat> m_stats;
    bool m_totals = false;
    qsizetype m_rowCount = 0;
    std::function<void(const std::function<void(const ExportRow &)> &)> m_visitRows;
    std::function<QList<QList<bool>>()> m_lowerBounds;
};

// What a file covers, said in its file name and on every sheet's first rows, so that two files
// of two branches or two periods never share a name: the place (a branch, all branches or the
// organisation) and the first and last day of its period. A file of no period is dated by the day
// it was made.
struct ExportCover
{
    QString place;                     // "Zamalek", "all branches", "Oakrun Coffee"
    QString placeLabel;                // the first rows' words for it: "Branch: Zamalek"
    std::optional<QString> firstDay{}; // "YYYY-MM-DD", with lastDay
    std::optional<QString> lastDay{};
};

struct ExcelConfig
{
    QString filePrefix;            // "Velto-Users"
    std::optional<QString> meta{}; // one line added to every sheet's subtitle
    std::optional<QString> logoUrl{};
    QList<ExcelSheet> sheets{};
    // The day of the export after the prefix; off for a prefix that names its own dates.
    bool datedName = true;
    std::optional<ExportCover> cover{};
};

template<typename T>
ExcelSheet::ExcelSheet(ExcelSheetData<T> data)
    : m_name(std::move(data.name))
    , m_title(std::move(data.title))
    , m_subtitle(std::move(data.subtitle))
    , m_stats(std::move(data.stats))
    , m_totals(data.totals)
    , m_rowCount(data.rows.size())
{
    bool bounded = false;
    for (const ExcelColumn<T> &column : data.columns) {
        m_columns.append({column.header, column.type, column.width, column.sum});
        bounded = bounded || bool(column.lowerBound);
    }
    auto columns = std::make_shared<const QList<ExcelColumn<T>>>(std::move(data.columns));
    auto rows = std::make_shared<const QList<T>>(std::move(data.rows));
    if (bounded)
        m_lowerBounds = [columns, rows] {
            QList<QList<bool>> flags;
            flags.reserve(rows->size());
            for (const T &row : *rows) {
                QList<bool> cells;
                cells.reserve(columns->size());
                for (const ExcelColumn<T> &column : *columns)
                    cells.append(column.lowerBound && column.lowerBound(row));
                flags.append(std::move(cells));
            }
            return flags;
        };
    m_visitRows = [columns, rows](const std::function<void(const ExportRow &)> &visit) {
        ExportRow cells;
        cells.reserve(columns->size());
        for (const T &row : *rows) {
            cells.clear();
            for (const ExcelColumn<T> &column : *columns)
                cells.append(column.value ? column.value(row) : ExportValue{});
            visit(cells);
        }
    };
}

inline QList<ExportRow> ExcelSheet::rawRows() const
{
    QList<ExportRow> raw;
    raw.reserve(m_rowCount);
    visitRows([&raw](const ExportRow &cells) { raw.append(cells); });
    return raw;
}

} // namespace velto::state
