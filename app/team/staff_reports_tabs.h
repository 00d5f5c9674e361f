// What each tab of the staff reports shows: its summary cards and its tables, made from the
// data at hand (the last answer, kept through reloads and failed refreshes) and the read's state.
#pragma once

#include "team/data/staff_reports.h"
#include "team/staff_reports_table.h"

#include "kit/stats.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "api/client/branches.h"
#include "api/client/staff_attendance.h"
#include "api/client/staff_reports.h"

#include <QList>
#include <QString>

#include <vector>

namespace velto::team {

struct ReportTabTable
{
    QString heading; // none when empty
    ReportModel model;
    QString emptyText;
};

struct ReportTabContent
{
    int perRow = 4;
    std::vector<kit::DashStatCardSpec> cards;
    std::vector<ReportTabTable> tables;
    int spacing = 16;
};

struct ReportTexts
{
    state::Translator t;
    state::DashFormat format;
};

// `rows` null while no answer arrived.
[[nodiscard]] ReportTabContent attendanceReport(const ReportTexts &texts,
                                                const QList<api::AttendanceSummary> *rows,
                                                const ReportReadState &state);
[[nodiscard]] ReportTabContent labourReport(const ReportTexts &texts,
                                            const QList<api::LabourDay> *rows,
                                            const QList<api::Branch> &branches,
                                            const ReportReadState &state);
[[nodiscard]] ReportTabContent payrollReport(const ReportTexts &texts,
                                             const QList<api::PayrollHistoryRow> *rows,
                                             const ReportReadState &state);
[[nodiscard]] ReportTabContent advancesReport(const ReportTexts &texts,
                                              const api::AdvancesReport *report,
                                              const ReportReadState &state);

} // namespace velto::team
