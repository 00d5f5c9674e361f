// The stock counts page at "/inventory/counts": a branch's open count in its editor, then its
// closed counts, newest first, with who started each, what it covered and how far it got, and
// each finalised count's variance report; without a branch every branch's counts with the
// branch named. A branch that never finished a count is told so; one without an open count may
// start one. The closed counts export to a workbook.
#pragma once

#include "inventory/data/inventory_queries.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashExportButton;
} // namespace velto::kit

namespace velto::pages {
class ListExport;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::inventory {

class CountEditor;

class CountsPage : public QWidget
{
public:
    CountsPage(platform::ProviderContainer &container,
               std::shared_ptr<platform::widgets::PageNavigator> navigator,
               QWidget *parent = nullptr);
    ~CountsPage() override;

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] QWidget *firstRunCard() const { return m_firstRun; }
    [[nodiscard]] QLabel *pickBranchNotice() const { return m_pickBranch; }
    [[nodiscard]] CountEditor *editor() const { return m_editor; }
    [[nodiscard]] kit::DashButton *startButton() const { return m_start; }
    [[nodiscard]] kit::DashExportButton *exportButton() const;
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }

private:
    using List = pages::ListPage<api::Stocktake, QString, QList<api::Stocktake>>;

    void apply();
    void start();
    void warmStart();
    void report(const QString &stocktakeId);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::optional<QString> m_branchId;
    QWidget *m_firstRun = nullptr;
    QLabel *m_pickBranch = nullptr;
    QWidget *m_editorHolder = nullptr;
    CountEditor *m_editor = nullptr;
    std::optional<QString> m_editorId;
    kit::DashButton *m_start = nullptr;
    pages::ListExport *m_export = nullptr;
    QList<api::Stocktake> m_closed;
};

} // namespace velto::inventory
