// The bundles report at "/reports/bundles", on the report scaffold: a tab per kind (combos,
// deals) remembered per page, the totals strip over the table of the scope's answer, a combo's
// mix in a dialog, and the export of every row of the answer on screen.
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
class DashDataTable;
class DashLedgerStrip;
} // namespace velto::kit

namespace velto::pages {
class ReportPage;
} // namespace velto::pages

namespace velto::reports {

struct BundlesKey;

[[nodiscard]] shell::DashRoute bundlesReportRoute();

// The report query of the scope for a kind ("combo", "deal"); none while the period's days do
// not read.
[[nodiscard]] std::optional<BundlesKey> bundlesKeyOf(platform::ProviderContainer &container,
                                                     const QString &kind);

class BundlesView : public QWidget
{
public:
    BundlesView(platform::ProviderContainer &container, QString kind, QWidget *parent = nullptr);

    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    [[nodiscard]] kit::DashLedgerStrip *strip() const { return m_strip; }
    // Opens the mix of a combo row (deals have none).
    void openMix(int row);

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_kind;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashLedgerStrip *m_strip;
    kit::DashDataTable *m_table;
    QString m_builtFor;
    std::shared_ptr<const QList<api::BundlesRow>> m_rows;
};

// The mix of one combo over the report's branch and period.
class BundlesMixView : public QWidget
{
public:
    BundlesMixView(platform::ProviderContainer &container, QString name, QString comboId,
                   QWidget *parent = nullptr);

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_name;
    QString m_comboId;
    platform::widgets::ProviderWatcher m_watcher;
    QWidget *m_body = nullptr;
    QString m_builtFor;
};

class BundlesReportPage : public QWidget
{
public:
    BundlesReportPage(platform::ProviderContainer &container,
                      std::shared_ptr<platform::widgets::PageNavigator> navigator,
                      QWidget *parent = nullptr);
    ~BundlesReportPage() override;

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
    std::shared_ptr<const QList<api::BundlesRow>> m_rows;
};

} // namespace velto::reports
