#include "team/data/staff_reports.h"

#include "state/data/stale_paths.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

namespace velto::team {

namespace {

QCoro::Task<QList<api::LabourDay>> loadLabour(platform::Ref ref, ReportQuery query)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/reports/labour-vs-sales"));
    // The sales side counts the orders: a voided order leaves it.
    state::readsPaths(ref, {QStringLiteral("/orders")});
    co_return co_await api->staff().labourVsSales(query.branchId, query.from, query.to);
}

QCoro::Task<QList<api::PayrollHistoryRow>> loadPayrollHistory(platform::Ref ref, ReportQuery query)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/reports/payroll-history"));
    co_return co_await api->staff().payrollHistory(query.branchId, query.from, query.to);
}

QCoro::Task<api::AdvancesReport> loadAdvancesReport(platform::Ref ref, ReportQuery query)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/reports/advances"));
    co_return co_await api->staff().advances(query.branchId, query.from, query.to);
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1) + QLatin1Char('%');
}

} // namespace

AttendanceFilter reportAttendanceFilter(const ReportQuery &query)
{
    return AttendanceFilter{query.branchId, std::nullopt, query.from, std::nullopt, query.to};
}

const platform::Family<platform::FutureProvider<QList<api::LabourDay>>, ReportQuery>
    labourVsSalesProvider{"labourVsSalesProvider", loadLabour, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::PayrollHistoryRow>>, ReportQuery>
    payrollHistoryProvider{"payrollHistoryProvider", loadPayrollHistory, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::AdvancesReport>, ReportQuery>
    advancesReportProvider{"advancesReportProvider", loadAdvancesReport, platform::kAutoDispose};

QString labourShare(std::optional<state::Piastres> labour, std::optional<state::Piastres> sales)
{
    if (!labour || !sales || !sales->isPositive())
        return QStringLiteral(u"—");
    return oneDecimal(*state::moneyRatio(*labour, *sales) * 100.0);
}

QString labourShareBp(std::optional<qint64> basisPoints)
{
    if (!basisPoints)
        return QStringLiteral(u"—");
    return oneDecimal(double(*basisPoints) / 100.0);
}

QString withoutBidiMarks(QString text)
{
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F;
    });
    return text;
}

state::ExcelConfig ReportModel::csvConfig() const
{
    state::ExcelConfig config;
    config.filePrefix = m_name;
    config.datedName = false;
    QList<int> rows;
    rows.reserve(m_rowCount);
    for (int i = 0; i < m_rowCount; ++i)
        rows.append(i);
    QList<state::ExcelColumn<int>> columns;
    for (int index = 0; index < int(m_columns.size()); ++index) {
        const ReportColumn &column = m_columns[std::size_t(index)];
        columns.append(state::ExcelColumn<int>{
            withoutBidiMarks(column.label),
            [cell = m_cell, index](const int &row) -> state::ExportValue {
                state::ExportValue value = cell(row, index);
                if (auto *text = std::get_if<QString>(&value))
                    *text = withoutBidiMarks(std::move(*text));
                return value;
            },
            // Every other cell goes as text, so one that would run as a formula stays text.
            column.money ? state::ExcelColumnType::Money : state::ExcelColumnType::Text});
    }
    config.sheets.append(state::ExcelSheet(
        state::ExcelSheetData<int>{m_name, m_name, {}, std::move(columns), std::move(rows)}));
    return config;
}

} // namespace velto::team

std::size_t std::hash<velto::team::ReportQuery>::operator()(
    const velto::team::ReportQuery &query) const noexcept
{
    return velto::state::hashKey(query.branchId, query.from, query.to);
}
