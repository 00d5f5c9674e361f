// The workbook description handed to the native spreadsheet writer, and its JSON form. Keys are
// written in a fixed order; the writer places the header in row 7 and the data from row 8.
#pragma once

#include "state/exports/excel.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <variant>

namespace velto::state {

inline constexpr int kExcelHeaderRow = 7;
inline constexpr int kExcelFirstDataRow = 8;

// A totals cell holding a formula, written without the leading "=".
struct ExcelFormula
{
    QString formula;
    [[nodiscard]] boost::json::object toJson() const;
};

using ExcelTotalsCell = std::variant<boost::json::value, ExcelFormula>;

struct ColumnSpec
{
    QString header;
    double width = 20.0;
    std::optional<QString> numFmt{};
    [[nodiscard]] boost::json::object toJson() const;
};

struct StatSpec
{
    QString label;
    boost::json::value value;
    QString fromCol;
    QString toCol;
    std::optional<QString> numFmt{};
    [[nodiscard]] boost::json::object toJson() const;
};

struct SheetSpec
{
    QString name;
    QString title;
    QString subtitle;
    QList<ColumnSpec> columns{};
    QList<double> paddingWidths{};
    QList<StatSpec> stats{};
    boost::json::array rows{};
    std::optional<QList<ExcelTotalsCell>> totalsRow{};
    [[nodiscard]] boost::json::object toJson() const &;
    // The same, the rows moved into it rather than copied.
    [[nodiscard]] boost::json::object toJson() &&;
};

struct WorkbookSpec
{
    std::optional<QString> logoUrl{};
    // The sheets read from the right (an Arabic workbook).
    bool rtl = false;
    QList<SheetSpec> sheets{};
    [[nodiscard]] boost::json::object toJson() const &;
    // The same, the sheets' rows moved into it rather than copied.
    [[nodiscard]] boost::json::object toJson() &&;
};

// Money shows `currency` after its figure, as the app writes it in the sheet's language.
[[nodiscard]] std::optional<QString> excelNumFmt(std::optional<ExcelColumnType> type,
                                                 const QString &currency = QStringLiteral("EGP"));
[[nodiscard]] QString cleanSheetName(const QString &name);
// "A" for 0, "Z" for 25, "AA" for 26.
[[nodiscard]] QString excelColumnLetters(int index);
// Dates and times become spreadsheet serials of their wall-clock time in `zone`; a date column
// holds whole days (a day's own text is that day in every zone).
[[nodiscard]] boost::json::value excelCellValue(TimePort &rules, const ExportValue &value,
                                                std::optional<ExcelColumnType> type,
                                                const std::string &zone);

} // namespace velto::state
