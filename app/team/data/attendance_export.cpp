/*
 * Builds the attendance workbook: exportAttendance fetches the rows for a filter, and
 * attendanceExcel puts them on one sheet behind a cover, with the columns of
 * attendanceExportColumns reading the cells from each record. Both steps need the same filter,
 * since it picks the rows in the first and supplies the subtitle and the cover's period in the
 * second. Cells carry typed values, so times stay instants and minutes stay numbers.
 */
#include "team/data/attendance_export.h"

#include "team/data/attendance_data.h"

#include "state/exports/gather.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

#include <cmath>

namespace velto::team {

namespace {

using AttendanceColumn = state::ExcelColumn<api::AttendanceRecord>;

// An empty instant becomes the variant's empty state, which keeps a missing punch apart from any
// real time.
state::ExportValue instantCell(const std::optional<api::ApiDateTime> &at)
{
    if (!at)
        return std::monostate{};
    return state::Instant(*at);
}

} // namespace

QList<state::ExcelColumn<api::AttendanceRecord>> attendanceExportColumns(const state::Translator &t)
{
    using Type = state::ExcelColumnType;
    // This helper holds t by reference because it is used only while the function runs. The cell
    // readers outlive the call inside the returned columns, so those that need the translator
    // capture a copy. The sum flag is off unless given: the minute columns at the end set it,
    // while the distance, also an integer, does not.
    const auto text = [&t](const char *key,
                           std::function<state::ExportValue(const api::AttendanceRecord &)> value,
                           Type type, double width, bool sum = false) {
        return AttendanceColumn{t(QString::fromLatin1(key)), std::move(value), type, width, sum};
    };
    const auto minutes = [](qint64 api::AttendanceRecord::*member) {
        return [member](const api::AttendanceRecord &r) -> state::ExportValue {
            // qint64 and std::int64_t can be different types of the same width, so the conversion
            // names the exact one the cell value is to hold.
            return std::int64_t(r.*member);
        };
    };
    return {
        text(
            "staff.name",
            [](const api::AttendanceRecord &r) -> state::ExportValue {
                // A missing name shows the shared missing mark, while a missing reason further
                // down stays an empty text.
                return r.employeeName.value_or(state::kMissingText);
            },
            Type::Text, 24),
        text(
            "staff.workShift",
            [t](const api::AttendanceRecord &r) -> state::ExportValue {
                return r.workShiftName.value_or(t(QStringLiteral("staff.unscheduled")));
            },
            Type::Text, 20),
        text(
            "staff.date",
            [](const api::AttendanceRecord &r) -> state::ExportValue { return r.businessDate; },
            Type::Date, 14),
        text(
            "staff.attendanceStatus",
            [t](const api::AttendanceRecord &r) -> state::ExportValue {
                return attendanceStatusText(t, r.status);
            },
            Type::Text, 14),
        text(
            "staff.checkIn",
            [](const api::AttendanceRecord &r) { return instantCell(r.checkInAt); }, Type::DateTime,
            22),
        text(
            "staff.checkInDistance",
            [](const api::AttendanceRecord &r) -> state::ExportValue {
                // A missing distance stays empty, since 0 would read as a punch made right at the
                // spot. Known distances go to the nearest whole metre, halves away from zero: 12.5
                // becomes 13.
                if (!r.checkInDistanceMeters)
                    return std::monostate{};
                return std::int64_t(std::llround(*r.checkInDistanceMeters));
            },
            Type::Integer, 16),
        text(
            "staff.checkOut",
            [](const api::AttendanceRecord &r) { return instantCell(r.checkOutAt); },
            Type::DateTime, 22),
        text(
            "staff.autoClosedColumn",
            [](const api::AttendanceRecord &r) -> state::ExportValue {
                // A record without a check-out method compares unequal to "auto", so a shift still
                // open reads false here, not empty.
                return r.checkOutMethod == u"auto";
            },
            Type::Bool, 14),
        text(
            "staff.inMethodColumn",
            [t](const api::AttendanceRecord &r) -> state::ExportValue {
                // An unset method and a code unknown to punchMethodText both come out as an empty
                // text, so the sheet does not tell them apart.
                return punchMethodText(t, r.checkInMethod);
            },
            Type::Text, 16),
        text(
            "staff.outMethodColumn",
            [t](const api::AttendanceRecord &r) -> state::ExportValue {
                return punchMethodText(t, r.checkOutMethod);
            },
            Type::Text, 16),
        text(
            "staff.inReasonColumn",
            [](const api::AttendanceRecord &r) -> state::ExportValue {
                return r.punchReason.value_or(QString());
            },
            Type::Text, 24),
        text(
            "staff.outReasonColumn",
            [](const api::AttendanceRecord &r) -> state::ExportValue {
                return r.checkOutReason.value_or(QString());
            },
            Type::Text, 24),
        text("staff.workedMinutes", minutes(&api::AttendanceRecord::workedMinutes), Type::Integer,
             16, true),
        text("staff.lateMinutes", minutes(&api::AttendanceRecord::lateMinutes), Type::Integer, 16,
             true),
        text("sulvaneOps.leftEarlyMinutes", minutes(&api::AttendanceRecord::earlyLeaveMinutes),
             Type::Integer, 18, true),
        text("staff.overtimeMinutes", minutes(&api::AttendanceRecord::overtimeMinutes),
             Type::Integer, 18, true),
    };
}

state::ExcelConfig attendanceExcel(const state::Translator &t, const AttendanceFilter &filter,
                                   QList<api::AttendanceRecord> rows, state::ExportCover place)
{
    state::ExcelSheetData<api::AttendanceRecord> sheet{t(QStringLiteral("staff.attendance")),
                                                       t(QStringLiteral("staff.attendance"))};
    // Only the status is named in the subtitle; a branch or employee in the filter leaves no trace
    // here.
    sheet.subtitle = filter.status ? attendanceStatusText(t, *filter.status)
                                   : t(QStringLiteral("staff.allStatuses"));
    sheet.columns = attendanceExportColumns(t);
    sheet.rows = std::move(rows);
    // Works together with the sum flags of the columns, which pick the ones to add up.
    sheet.totals = true;
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Attendance");
    // The filter's days replace whatever period the caller's cover held, so the cover states the
    // range that was asked for. The cover is a copy taken by value and is moved on only after
    // this.
    place.firstDay = filter.from;
    place.lastDay = filter.to;
    config.cover = std::move(place);
    config.sheets = {state::ExcelSheet(std::move(sheet))};
    return config;
}

QCoro::Task<QList<api::AttendanceRecord>> exportAttendance(api::ApiTransportPtr transport,
                                                           AttendanceFilter filter)
{
    // The client is a local of the coroutine and so lives in its frame until the awaited call has
    // finished.
    const std::shared_ptr<api::DashboardApi> api = state::apiWithHeaders(std::move(transport));
    // Only the five general filters are passed, so the export is not narrowed to records with a
    // pending cover or overtime.
    auto call = api->staff().listAttendance(filter.from, filter.to, filter.branchId,
                                            filter.employeeId, filter.status);
    co_return co_await std::move(call);
}

} // namespace velto::team
