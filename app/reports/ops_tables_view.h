// The operations report's tables tab: six figures of the period's sittings, the busiest hours and
// the twelve tables that took most, and every table with its turns, covers, revenue and dwell,
// filtered by section (remembered) and searchable.
#pragma once

#include "reports/data/ops_tables.h"
#include "shell/table_history_opener.h"

#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace velto::state {
class DashRememberedState;
struct Scope;
} // namespace velto::state

namespace velto::kit {
class DashDataTable;
class DashOverlayRoute;
class DashLedgerStrip;
class DashSelect;
} // namespace velto::kit

namespace velto::reports {

class OpsTablesView : public QWidget
{
public:
    explicit OpsTablesView(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~OpsTablesView() override;

    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    [[nodiscard]] kit::DashLedgerStrip *strip() const { return m_strip; }
    [[nodiscard]] kit::DashSelect *sectionFilter() const { return m_section; }
    [[nodiscard]] const QList<OpsTableRow> &shownRows() const { return m_shown; }
    [[nodiscard]] const std::vector<std::pair<QString, double>> &hours() const { return m_hours; }
    [[nodiscard]] const QList<OpsTableRow> &topRevenue() const { return m_top; }
    void setSection(const QString &section);
    // The row's table history in a side panel.
    kit::DashOverlayRoute *openTable(int row);
    // Reads ahead the history the row would open (a branch chosen, its tables at hand).
    void warmTable(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void fillQueuedTable();
    void rebuildCharts(bool waiting);
    void applyStrip(const api::MetricsQueryResponse *answer, bool waiting);
    void applyTable(const QList<OpsTableRow> &visible, bool allBranches, bool waiting);

    // The table history's target of a row of the branch.
    [[nodiscard]] shell::TableHistoryTarget historyTarget(const state::Scope &scope,
                                                          const OpsTableRow &table) const;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_preparedBranch; // the branch whose tables were read ahead
    QString m_sectionChoice = kAllSections;
    // The rows the table holds, which its columns read by position.
    std::shared_ptr<QList<OpsTableRow>> m_rows;
    // The rows of the section shown, the table's once it has them.
    QList<OpsTableRow> m_shown;
    // The table shows its loading rows; its first rows wait for the turn after the figures.
    bool m_tableWaiting = false;
    bool m_tableQueued = false;
    std::vector<std::pair<QString, double>> m_hours;
    QList<OpsTableRow> m_top;
    bool m_allBranches = false;
    bool m_manySections = false;
    QString m_chartSignature;
    QString m_stateSignature;
    QWidget *m_filterHost = nullptr;
    kit::DashSelect *m_section = nullptr;
    QLabel *m_limitNote = nullptr;
    QVBoxLayout *m_bodyBox = nullptr;
    QWidget *m_failure = nullptr;
    QWidget *m_content = nullptr;
    kit::DashLedgerStrip *m_strip = nullptr;
    QVBoxLayout *m_chartsBox = nullptr;
    kit::DashDataTable *m_table = nullptr;
};

} // namespace velto::reports
