// The stock counts page at "/inventory/counts": a branch's counts, newest first, with who started
// each, what it covered and how far it got; without a branch every branch's counts with the
// branch named. A branch that never finished a count is told so.
#pragma once

#include "inventory/data/inventory_queries.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace velto::kit {
class DashDataTable;
} // namespace velto::kit

namespace velto::pages {
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::inventory {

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

private:
    using List = pages::ListPage<api::Stocktake, QString, QList<api::Stocktake>>;

    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::optional<QString> m_branchId;
    QWidget *m_firstRun = nullptr;
    QLabel *m_pickBranch = nullptr;
};

} // namespace velto::inventory
