// The inventory reports' tab views: a period table (consumption, shrinkage or waste) for the
// scope's branch or organisation, the lead time with its overall figure, and low stock with its
// own export, for the branch chosen or else the whole organisation.
// Their words are the reports area's own (reports.inventory.*), not the inventory area's
// inventory.reports.* and inventory.today.*: an area reads only its own keys and the core's.
#pragma once

#include "reports/data/inventory.h"

#include "reports/fin_export.h"

#include "reports/data/foundations.h"

#include "state/exports/excel.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

namespace velto::kit {
class DashDataTable;
class DashExportButton;
class DashLedgerStrip;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
} // namespace velto::pages

namespace velto::reports {

// The config as it is, for the exports that take a task making it.
[[nodiscard]] QCoro::Task<state::ExcelConfig> invExportConfig(state::ExcelConfig config);

class InvPeriodTable : public QWidget
{
public:
    // One of the consumption, shrinkage and waste tabs (the lead time has a view of its own).
    InvPeriodTable(platform::ProviderContainer &container, InvPeriodTab tab, InventoryScope of,
                   QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    void retry();

private:
    void apply();

    platform::ProviderContainer &m_container;
    InvPeriodTab m_tab;
    InventoryScope m_of;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashDataTable *m_table = nullptr;
};

class InvLeadTimeView : public QWidget
{
public:
    InvLeadTimeView(platform::ProviderContainer &container, InventoryScope of,
                    QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    [[nodiscard]] kit::DashLedgerStrip *strip() const { return m_strip; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();

    platform::ProviderContainer &m_container;
    InventoryScope m_of;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashLedgerStrip *m_strip = nullptr;
    kit::DashDataTable *m_table = nullptr;
};

class InvLowStockTab : public QWidget
{
public:
    explicit InvLowStockTab(platform::ProviderContainer &container, QWidget *parent = nullptr);
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }

private:
    void apply();
    // The low stock of the scope; none while there is nothing to write.
    [[nodiscard]] std::optional<FinSheets> sheets() const;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashDataTable *m_table = nullptr;
    pages::ListExport *m_export = nullptr;
    QString m_shape;
};

} // namespace velto::reports
