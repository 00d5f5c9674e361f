// The financial report at "/reports/financial": the tabs the user's capabilities open
// (profitability, revenue, channels), the remembered tab and revenue granularity, the period
// under the title, the channel export on the channel tab, and the warm-up of a tab on intent.
#pragma once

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
    [[nodiscard]] QWidget *tabView() const { return m_view; }
    void selectTab(const QString &tab);
    void warmTab(const QString &tab);
    void exportChannels(bool excel);

private:
    void apply();
    void restore(const QString &tab, const QString &gran);
    [[nodiscard]] QWidget *buildView(const QString &tab);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_tab;
    QString m_gran;
    bool m_channelBusy = false;
    QString m_signature;
    QString m_shownTab;
    QVBoxLayout *m_outer = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_view = nullptr;
    kit::DashTabStrip *m_tabs = nullptr;
    kit::DashExportButton *m_channelExport = nullptr;
};

} // namespace velto::reports
