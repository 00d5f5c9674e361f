// The operations report at "/reports/operations": six tabs (tables, overview, items, tellers,
// waiters, branches) for those who may read orders, the remembered tab, the warm-up of a tab on
// intent, and the export of the items, tellers, waiters and branches tabs read afresh.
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

// Warms the overview's sales of a chosen branch; nothing without one.
void prefetchOperations(state::DashPrefetcher &prefetcher, const state::Scope &scope);
[[nodiscard]] shell::DashRoute operationsRoute();

class OperationsPage : public QWidget
{
public:
    OperationsPage(platform::ProviderContainer &container,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                   QWidget *parent = nullptr);
    ~OperationsPage() override;

    [[nodiscard]] const QString &shownTab() const { return m_shownTab; }
    [[nodiscard]] kit::DashTabStrip *tabs() const { return m_tabs; }
    [[nodiscard]] kit::DashExportButton *exportButton() const { return m_export; }
    [[nodiscard]] QWidget *tabView() const { return m_view; }
    void selectTab(const QString &tab);
    void warmTab(const QString &tab);
    void exportTab(bool excel);

private:
    void apply();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_tab;
    bool m_exporting = false;
    QString m_signature;
    QString m_shownTab;
    QVBoxLayout *m_outer = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_view = nullptr;
    kit::DashTabStrip *m_tabs = nullptr;
    kit::DashExportButton *m_export = nullptr;
};

} // namespace velto::reports
