// The staff reports' data: the report query every read is keyed by, the tabs a user may see,
// the three report reads (the attendance one is attendanceSummaryProvider), the labour share
// texts, and the typed report tables with their CSV: every row in the order received, money in
// pounds, the formatters' bidirectional marks dropped.
#pragma once

#include "team/data/attendance_summary.h"

#include "state/exports/excel.h"

#include "api/client/staff_reports.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/format/piastres.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto::team {

struct ReportQuery
{
    std::optional<QString> branchId; // none: every branch
    QString from;                    // "YYYY-MM-DD", both inclusive
    QString to;
    bool operator==(const ReportQuery &) const = default;
};

// The attendance summary's filter of a report: every employee, every status.
[[nodiscard]] AttendanceFilter reportAttendanceFilter(const ReportQuery &query);

extern const platform::Family<platform::FutureProvider<QList<api::LabourDay>>, ReportQuery>
    labourVsSalesProvider;
extern const platform::Family<platform::FutureProvider<QList<api::PayrollHistoryRow>>, ReportQuery>
    payrollHistoryProvider;
extern const platform::Family<platform::FutureProvider<api::AdvancesReport>, ReportQuery>
    advancesReportProvider;

// "—" below 1 piastre of sales or for a sum that did not fit, else the share with one decimal and
// "%": 2,500 of 10,000 is "25.0%".
[[nodiscard]] QString labourShare(std::optional<state::Piastres> labour,
                                  std::optional<state::Piastres> sales);
// "—" when absent, else basis points as a percentage with one decimal: 1234 is "12.3%".
[[nodiscard]] QString labourShareBp(std::optional<qint64> basisPoints);

// The text without the isolation and direction marks the formatters wrap texts in.
[[nodiscard]] QString withoutBidiMarks(QString text);

// One column of a report: the cell is a number, a text or a ready-made text (hours).
struct ReportColumn
{
    QString key;
    QString label;
    bool money = false; // the value is piastres
    bool numeric = false;
    std::optional<double> width{}; // none: 160 for money, else 120

    [[nodiscard]] double shownWidth() const { return width.value_or(money ? 160 : 120); }
};

template<typename T> struct ReportCol
{
    ReportColumn column;
    std::function<state::ExportValue(const T &)> value;
};

// A report's rows and columns with the row type erased, for the table and its CSV.
class ReportModel
{
public:
    ReportModel() = default;
    template<typename T>
    ReportModel(QString name, std::vector<ReportCol<T>> columns, QList<T> rows,
                std::function<QString(const T &)> rowKey);

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const std::vector<ReportColumn> &columns() const { return m_columns; }
    [[nodiscard]] int rowCount() const { return m_rowCount; }
    [[nodiscard]] state::ExportValue cell(int row, int column) const { return m_cell(row, column); }
    [[nodiscard]] QString rowKey(int row) const { return m_rowKey(row); }

    // The CSV export of every row and column: the plain file name "<name>.csv", a byte-order
    // mark, money in pounds, texts that would run as formulas kept text.
    [[nodiscard]] state::ExcelConfig csvConfig() const;

private:
    QString m_name;
    std::vector<ReportColumn> m_columns;
    int m_rowCount = 0;
    std::function<state::ExportValue(int, int)> m_cell;
    std::function<QString(int)> m_rowKey;
};

template<typename T>
ReportModel::ReportModel(QString name, std::vector<ReportCol<T>> columns, QList<T> rows,
                         std::function<QString(const T &)> rowKey)
    : m_name(std::move(name))
    , m_rowCount(int(rows.size()))
{
    auto shared = std::make_shared<const std::pair<std::vector<ReportCol<T>>, QList<T>>>(
        std::move(columns), std::move(rows));
    for (const ReportCol<T> &column : shared->first)
        m_columns.push_back(column.column);
    m_cell = [shared](int row, int column) {
        const ReportCol<T> &col = shared->first[std::size_t(column)];
        return col.value ? col.value(shared->second[row]) : state::ExportValue{};
    };
    m_rowKey = [shared, rowKey = std::move(rowKey)](int row) {
        return rowKey ? rowKey(shared->second[row]) : QString::number(row);
    };
}

} // namespace velto::team

template<> struct std::hash<velto::team::ReportQuery>
{
    std::size_t operator()(const velto::team::ReportQuery &query) const noexcept;
};
