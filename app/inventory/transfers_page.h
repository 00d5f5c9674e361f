// The transfers page at "/inventory/transfers": the branch's (or every branch's) transfers by
// status and direction, newest as the service lists them, with where each goes, what it carries
// and where it stands; a seventh tab shows the period's receiving differences with their value.
// The tab and the direction are remembered; the listed transfers export line by line.
#pragma once

#include "inventory/data/transfers_data.h"
#include "inventory/replenish_dialog.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashExportButton;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
template<typename Row, typename Key, typename Answer> class ListPage;
class ListFilterBar;
} // namespace velto::pages

namespace velto::inventory {

class TransfersPage : public QWidget
{
public:
    TransfersPage(platform::ProviderContainer &container,
                  std::shared_ptr<platform::widgets::PageNavigator> navigator,
                  QWidget *parent = nullptr);
    ~TransfersPage() override;

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] kit::DashDataTable *differencesTable() const;
    [[nodiscard]] pages::ListFilterBar *filterBar() const;
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }
    // The selected tab: "all", a status or "differences".
    [[nodiscard]] QString tab() const;
    [[nodiscard]] std::optional<QString> direction() const;
    // Present on a warehouse the viewer may send from, with a branch to restock.
    [[nodiscard]] kit::DashButton *replenishButton() const { return m_replenish; }
    // Present while the viewer may make transfers in the organisation.
    [[nodiscard]] kit::DashButton *newTransferButton() const { return m_create; }
    void replenish();
    // The transfer's drawer over the list the filters show.
    void openTransfer(const api::StockTransfer &transfer);

private:
    // The export's run: the whole list of the filters, read a page at a time.
    [[nodiscard]] QCoro::Task<> exportList();
    using List = pages::ListPage<api::StockTransfer, TransfersKey, QList<api::StockTransfer>>;
    using Differences = pages::ListPage<api::TransferDifferenceRow, TransferDifferencesKey,
                                        QList<api::TransferDifferenceRow>>;

    void apply();
    void restockTargets();
    [[nodiscard]] std::optional<TransfersKey> listKey() const;

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    state::Scope m_scope;
    std::unique_ptr<List> m_list;
    std::unique_ptr<Differences> m_differences;
    pages::ListExport *m_export = nullptr;
    kit::DashButton *m_replenish = nullptr;
    kit::DashButton *m_create = nullptr;
    std::optional<ReplenishLocation> m_warehouse;
    std::vector<ReplenishLocation> m_restockable;
    // The direction of the list tabs, kept while the differences tab hides it.
    std::optional<QString> m_listDirection;
    bool m_onDifferences = false;
};

} // namespace velto::inventory
