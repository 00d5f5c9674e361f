// The tills page: for the selected branch a KPI strip, the tills open now and the till history;
// for all branches the history alone with a branch column. Filters and the till whose report
// panel is open live in the address's query; the page opens tills, exports the listed tills and
// leads to every till action.
#pragma once

#include "tills/report.h"
#include "tills/sections.h"

#include "pages/shown_values.h"

#include "kit/foundation/popover.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/data/query_cache.h"
#include "state/exports/excel.h"
#include "state/scope/state.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace velto::kit {
class DashExportButton;
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
class AddressPanel;
class ListFilterBar;
class ListFilters;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::tills {

// The columns of the tills workbook.
[[nodiscard]] QList<state::ExcelColumn<api::Till>>
tillsExportColumns(platform::ProviderContainer &container);

class TillsPage : public QWidget
{
public:
    TillsPage(platform::ProviderContainer &container,
              std::shared_ptr<platform::widgets::PageNavigator> navigator,
              QWidget *parent = nullptr);
    ~TillsPage() override;

    [[nodiscard]] TillsSearch search() const;
    [[nodiscard]] TillsListKey listKey(const TillsSearch &search) const;
    [[nodiscard]] std::vector<kit::DashMenuItem> rowMenu(const api::Till &till);
    // Applies a change to the address's query; nothing once the user has left "/tills".
    void setSearch(const TillsQueryPatch &patch);
    void openReport(const QString &tillId);

    [[nodiscard]] std::optional<QString> report() const;
    [[nodiscard]] kit::DashOverlayRoute *reportRoute() const;
    [[nodiscard]] const QList<api::Till> &rows() const { return m_rows; }
    [[nodiscard]] const std::optional<api::Till> &currentTill() const { return m_currentTill; }
    [[nodiscard]] QWidget *kpis() const { return m_kpisHost; }
    [[nodiscard]] QWidget *kpisError() const { return m_kpisError; }
    [[nodiscard]] OpenNowSection *openNow() const { return m_openNow; }
    [[nodiscard]] AllTillsSection *history() const { return m_history; }
    [[nodiscard]] pages::ListFilterBar *filters() const;
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }
    [[nodiscard]] kit::DashButton *openTillButton() const { return m_openTill; }

    static void prefetch(state::DashPrefetcher &prefetcher, const state::Scope &scope);

private:
    using List = pages::ListPage<api::Till, TillsListKey, api::PaginatedTills>;

    void apply();
    void forceClose(const api::Till &till);
    void deleteTill(const api::Till &till);
    void showKpisError(const state::Translator &t, const QString &branchId, bool failed,
                       bool retrying);
    void rebuildKpis(const std::vector<kit::DashLedgerItem> &items,
                     const std::optional<api::OpenBillsNotice> &notice);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::unique_ptr<pages::AddressPanel> m_report;
    QList<api::Till> m_rows;
    std::optional<api::Till> m_currentTill;
    pages::ShownValues m_kpiShown;
    QWidget *m_kpisHost = nullptr;
    QVBoxLayout *m_kpisLayout = nullptr;
    QWidget *m_kpis = nullptr;
    // Below the strip while one of its reads failed: what failed, with retry.
    QWidget *m_kpisError = nullptr;
    QString m_kpisErrorShown;
    OpenNowSection *m_openNow = nullptr;
    AllTillsSection *m_history = nullptr;
    pages::ListExport *m_export = nullptr;
    kit::DashButton *m_openTill = nullptr;
};

} // namespace velto::tills
