// The financial report at "/reports/financial", on the report scaffold: the tabs the user's
// capabilities open (profitability, revenue, channels and the three stock tabs), the remembered
// tab, revenue granularity and stock scope (branch or organisation), the period under the title,
// the export of the channel and stock tabs, and the warm-up of a tab or scope on intent.
#pragma once

#include "reports/data/fin_sheets.h"

#include "reports/data/foundations.h"

#include "shell/area.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace velto::state {
class DashPrefetcher;
struct Scope;
} // namespace velto::state

namespace velto::kit {
class DashTabStrip;
class DashExportButton;
class DashSegmentedControl;
} // namespace velto::kit

namespace velto::pages {
class ReportPage;
} // namespace velto::pages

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
    [[nodiscard]] const QString &shownTab() const;
    [[nodiscard]] const QString &rememberedTab() const;
    [[nodiscard]] kit::DashTabStrip *tabs() const;
    // The shown tab's export, when it is the channel tab or a stock tab.
    [[nodiscard]] kit::DashExportButton *channelExport() const;
    [[nodiscard]] kit::DashExportButton *inventoryExport() const;
    [[nodiscard]] kit::DashSegmentedControl *scopeToggle() const;
    [[nodiscard]] InventoryScope inventoryScope() const { return m_inv; }
    void selectInventoryScope(InventoryScope scope);
    [[nodiscard]] QWidget *tabView() const;
    void selectTab(const QString &tab);
    void warmTab(const QString &tab);
    // Exports the shown tab, when it has an export.
    void runExport(bool excel);

private:
    // The branch or organisation choice of a stock tab.
    [[nodiscard]] QWidget *scopeFilter(FinStock tab);
    void exportChannels(bool excel, std::function<void()> done);
    void exportInventory(FinStock tab, bool excel, std::function<void()> done);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QString m_gran = QStringLiteral("daily");
    InventoryScope m_inv = InventoryScope::Org;
    pages::ReportPage *m_report = nullptr;
    QPointer<kit::DashSegmentedControl> m_scopeToggle;
};

} // namespace velto::reports
