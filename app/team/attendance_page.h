// The attendance records at "/staff/attendance": one row per person and business day with its
// punches, lateness, early leave, worked time and overtime, filtered by period, person and status,
// under the period's totals.
#pragma once

#include "pages/resume_clock.h"
#include "team/attendance_cells.h"
#include "team/data/attendance_summary.h"

#include "pages/list_page.h"

#include "state/format/dash_format.h"

#include "api/client/staff_attendance.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

namespace velto::kit {
class DashButton;
class DashDateRangeField;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
class ReadMarkLine;
} // namespace velto::pages

namespace velto::team {

class SulvaneRefreshButton;

class AttendancePage : public QWidget
{
public:
    AttendancePage(platform::ProviderContainer &container,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                   QWidget *parent = nullptr);
    ~AttendancePage() override;

    // The filter of the records and totals shown.
    [[nodiscard]] AttendanceFilter filter() const;
    void setPeriod(const QString &from, const QString &to);
    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] pages::ListFilterBar *filters() const;
    // The add-record button; shown only to those who may add records.
    [[nodiscard]] kit::DashButton *addButton() const { return m_add; }
    // The painted cells of the row shown at a position, or none.
    [[nodiscard]] const AtRowCells *cellsAt(int position) const;
    // The filter's records fetched anew into the workbook.
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }
    void resumed();

private:
    // The export's run: every record of the filter, read whole first.
    [[nodiscard]] QCoro::Task<> exportRecords();
    using List
        = pages::ListPage<api::AttendanceRecord, AttendanceFilter, QList<api::AttendanceRecord>>;

    void addTextColumns(std::vector<pages::ListColumn<api::AttendanceRecord>> &columns);
    void addFigureColumns(std::vector<pages::ListColumn<api::AttendanceRecord>> &columns);
    // Late and early, and overtime.
    void addLatenessColumns(std::vector<pages::ListColumn<api::AttendanceRecord>> &columns);
    [[nodiscard]] QString punchText(const std::optional<api::ApiDateTime> &at,
                                    const api::AttendanceRecord &record) const;
    [[nodiscard]] QStringList lateLines(const api::AttendanceRecord &record) const;
    [[nodiscard]] AtRowCells makeCells(const api::AttendanceRecord &record) const;
    // A record's cells, made once while its answer, language and zones hold.
    [[nodiscard]] const AtRowCells &cellsOf(const api::AttendanceRecord &record) const;
    void paintCells(pages::ListColumn<api::AttendanceRecord> &column,
                    kit::DashCellPieces AtRowCells::*cell);
    [[nodiscard]] List::Spec
    listSpec(std::vector<pages::ListColumn<api::AttendanceRecord>> columns);
    void apply();
    void showCards();
    [[nodiscard]] std::optional<std::string> zoneOf(const api::AttendanceRecord &record) const;
    // A business day as the date column shows and searches it.
    [[nodiscard]] QString dayText(const QString &day);
    // Keeps the day texts made in `format`; another language, zone or rules drops them.
    void useDayFormat(const state::DashFormat &format);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_period;
    QString m_from;
    QString m_to;
    QList<api::AttendanceRecord> m_rows;
    QHash<QString, QString> m_zones;
    // Each business day's text, made once per format: a search reads every row's date on each
    // keystroke, while a month of records has only a few dozen days.
    std::optional<state::DashFormat> m_dayFormat;
    QHash<QString, QString> m_dayTexts;
    // The painted cells of the records drawn, by id.
    mutable QHash<QString, AtRowCells> m_cells;
    std::unique_ptr<List> m_list;
    pages::ResumeClock m_resume{this, [this] { resumed(); }};
    SulvaneRefreshButton *m_refresh = nullptr;
    pages::ListExport *m_export = nullptr;
    kit::DashButton *m_add = nullptr;
    kit::DashDateRangeField *m_range = nullptr;
    // The pay-period start day the quick ranges were built on; none yet.
    qint64 m_quickAnchor = 0;
    QWidget *m_cards = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QString m_cardsSignature;
};

} // namespace velto::team
