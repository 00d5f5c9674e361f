// The till sessions report at "/reports/tills", on the report scaffold: the sessions, sales and
// timing tabs over one read of the scope's sessions, the count of sessions under the title, the
// remembered tab, and the export of every session of the answer on screen.
#pragma once

#include "shell/area.h"

#include "api/client/reports_staff.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace velto::kit {
class DashTabStrip;
class DashExportButton;
} // namespace velto::kit

namespace velto::pages {
class ReportPage;
} // namespace velto::pages

namespace velto::reports {

[[nodiscard]] shell::DashRoute tillsReportRoute();

class TillsReportPage : public QWidget
{
public:
    TillsReportPage(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator,
                    QWidget *parent = nullptr);
    ~TillsReportPage() override;

    [[nodiscard]] const QString &shownTab() const;
    [[nodiscard]] kit::DashTabStrip *tabs() const;
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] QWidget *tabView() const;
    void selectTab(const QString &tab);
    void runExport(bool excel);

private:
    void apply();
    void runExport(bool excel, std::function<void()> done);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    pages::ReportPage *m_report = nullptr;
    bool m_hasRows = false;
    // The answer on screen, which the export writes.
    std::shared_ptr<const QList<api::TillSessionRow>> m_rows;
};

} // namespace velto::reports
