// The operations report at "/reports/operations", on the report scaffold: six tabs (tables,
// overview, items, tellers, waiters, branches) for those who may read orders, the remembered tab,
// the warm-up of a tab on intent, and the export of the items, tellers, waiters and branches tabs
// read afresh.
#pragma once

#include "shell/area.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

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
} // namespace velto::kit

namespace velto::pages {
class ReportPage;
} // namespace velto::pages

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

    [[nodiscard]] const QString &shownTab() const;
    [[nodiscard]] kit::DashTabStrip *tabs() const;
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] QWidget *tabView() const;
    void selectTab(const QString &tab);
    void warmTab(const QString &tab);
    void runExport(bool excel);

private:
    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    pages::ReportPage *m_report = nullptr;
};

} // namespace velto::reports
