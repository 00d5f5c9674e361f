// The financial report at "/reports/financial": the tabs the user's capabilities open
// (profitability, revenue, channels and the three stock tabs), the remembered tab, revenue
// granularity and stock scope (branch or organisation), the period under the title, the export of
// the channel and stock tabs, and the warm-up of a tab or scope on intent.
#pragma once

#include "reports/data/foundations.h"

#include "shell/area.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace velto::state {
class DashRememberedState;
class DashPrefetcher;
struct Scope;
} // namespace velto::state

namespace velto::kit {
class DashTabStrip;
class DashExportButton;
class DashSegmentedControl;
} // namespace velto::kit

namespace velto::reports {

// Warms the ledger the first tab shows; nothing without an organisation.
void prefetchFinancial(state::DashPrefetcher &prefetcher, const state::Scope &scope);
[[nodiscard]] shell::DashRoute financialRoute();

class FinancialPage : public QWidget
{
public:
    FinancialPage(platform::ProviderContainer &container,
                  std::shared_ptr<platform::widgets::PageNavigator> navigator,
                  QWidget *parent = nullptr);
    ~FinancialPage() override;

    // The tab shown; empty while no tab shows.
    [[nodiscard]] const QString &shownTab() const { return m_shownTab; }
    [[nodiscard]] const QString &rememberedTab() const { return m_tab; }
    [[nodiscard]] kit::DashTabStrip *tabs() const { return m_tabs; }
    [[nodiscard]] kit::DashExportButton *channelExport() const { return m_channelExport; }
    [[nodiscard]] kit::DashExportButton *inventoryExport() const { return m_inventoryExport; }
    [[nodiscard]] kit::DashSegmentedControl *scopeToggle() const { return m_scopeToggle; }
    [[nodiscard]] InventoryScope inventoryScope() const { return m_inv; }
    void selectInventoryScope(InventoryScope scope);
    [[nodiscard]] QWidget *tabView() const { return m_view; }
    void selectTab(const QString &tab);
    void warmTab(const QString &tab);
    void exportChannels(bool excel);
    void exportInventory(bool excel);

private:
    void apply();
    void restore(const QString &tab, const QString &gran, const QString &inv);
    [[nodiscard]] QWidget *buildView(const QString &tab);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_tab;
    QString m_gran;
    InventoryScope m_inv = InventoryScope::Org;
    bool m_channelBusy = false;
    bool m_inventoryBusy = false;
    QString m_signature;
    QString m_shownTab;
    QVBoxLayout *m_outer = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_view = nullptr;
    kit::DashTabStrip *m_tabs = nullptr;
    kit::DashExportButton *m_channelExport = nullptr;
    kit::DashExportButton *m_inventoryExport = nullptr;
    kit::DashSegmentedControl *m_scopeToggle = nullptr;
};

} // namespace velto::reports
